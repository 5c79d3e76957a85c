/*
 * Provides the about dialog: a painted product picture, the version label, an upgrade link whose
 * address comes from a setting, and a panel that scrolls the product note. ScrollingNote renders
 * all the note lines once into a pixmap taller than the panel, then paints a panel-sized slice at
 * offset_. A 100 ms timer calls step, which moves the slice down one pixel and wraps it to the
 * top. Each resize repaints the pixmap at the new size, and the helper functions compute its
 * height, the first line's position and the wrap point.
 */
#include "online/aboutdialog.h"

#include "platform/osservices.h"
#include "platform/prompter.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

QString upgradePageUrl()
{
    // The setting overrides the built-in default address.
    return setting(QStringLiteral("online/upgrade"), QStringLiteral("https://www.hemuqiao.cn/upgrade")).toString();
}

QStringList productNote()
{
    return {
        QStringLiteral("禾木桥驾校助手"),
        QStringLiteral(""),
        QStringLiteral("为驾校办公室打造的管理系统："),
        QStringLiteral("学员报名、批量导入、身份证读卡，"),
        QStringLiteral("约车、排课、教练日程表，"),
        QStringLiteral("约考、考试成绩、禁考与解禁，"),
        QStringLiteral("收费、收据、学时充值，"),
        QStringLiteral("学员档案的提档与归档，"),
        QStringLiteral("练车、考试、领证短信通知，"),
        QStringLiteral("各类名单导出与统计报表。"),
        QStringLiteral(""),
        QStringLiteral("单机使用内置数据库，"),
        QStringLiteral("多台电脑可共用数据库服务器。"),
        QStringLiteral(""),
        QStringLiteral("请每天备份数据库，"),
        QStringLiteral("并把备份文件另存一份。"),
        QStringLiteral(""),
        QStringLiteral("感谢您选用禾木桥驾校助手！"),
    };
}

QPixmap productPicture()
{
    // The sky (rows 0-90) and the ground (rows 90-150) together cover the whole unfilled pixmap.
    QPixmap pm(240, 150);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 90);
    sky.setColorAt(0, QColor(90, 150, 215));
    sky.setColorAt(1, QColor(200, 225, 245));
    p.fillRect(0, 0, 240, 90, sky);
    p.fillRect(0, 90, 240, 60, QColor(110, 170, 90));
    // The road to the horizon with its centre line.
    QPainterPath road;
    road.moveTo(70, 150);
    road.lineTo(112, 90);
    road.lineTo(128, 90);
    road.lineTo(170, 150);
    road.closeSubpath();
    p.fillPath(road, QColor(70, 70, 75));
    p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    p.drawLine(120, 92, 120, 150);
    // A steering wheel.
    p.setPen(QPen(QColor(40, 40, 45), 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(190, 50), 30, 30);
    p.setPen(QPen(QColor(40, 40, 45), 5));
    p.drawLine(QPointF(162, 52), QPointF(218, 52));
    p.drawLine(QPointF(190, 52), QPointF(190, 80));
    p.setBrush(QColor(40, 40, 45));
    p.drawEllipse(QPointF(190, 52), 7, 7);
    // The name.
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 10, 150, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("禾木桥"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(10, 48, 150, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("驾校助手"));
    return pm;
}

// With 18 lines, a line height of 20 and a panel height of 200, the picture is 18*20+200+100 = 660
// pixels tall.
int notePictureHeight(int lines, int lineHeight, int panelHeight) { return lines * lineHeight + panelHeight + 100; }

// The first line starts 100 pixels above the panel's bottom edge, so at offset 0 the text begins
// low in the panel.
int noteFirstLineTop(int panelHeight) { return panelHeight - 100; }

int nextNoteOffset(int offset, int pictureHeight, int panelHeight)
{
    const int next = offset + 1;
    // Wraps once the slice would reach past the picture's bottom: 660-200 = 460, so offsets run
    // from 0 to 459 and the last line has scrolled out before the restart.
    return next >= pictureHeight - panelHeight ? 0 : next;
}

ScrollingNote::ScrollingNote(const QStringList& lines, QWidget* parent) : QWidget(parent), lines_(lines)
{
    setMinimumSize(200, 120);
    // paintEvent covers the whole widget with the pixmap, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    redraw();
}

void ScrollingNote::redraw()
{
    const QFontMetrics fm(font());
    const int lineHeight = fm.height() + 4;
    // At least 1 pixel in each direction, so no null pixmap is built before layout sizes the
    // widget.
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    picture_ = QPixmap(w, notePictureHeight(int(lines_.size()), lineHeight, h));
    picture_.fill(Qt::white);
    QPainter p(&picture_);
    // A cross-hatch over the white fill forms the backdrop behind the centred lines.
    p.fillRect(picture_.rect(), QBrush(QColor(100, 100, 50), Qt::CrossPattern));
    p.setPen(QColor(20, 30, 110));
    p.setFont(font());
    int y = noteFirstLineTop(h);
    for (const QString& line : lines_) {
        p.drawText(QRect(0, y, w, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    // After a resize shrinks the picture, an offset past the new wrap point restarts at the top,
    // so the slice stays inside the pixmap.
    if (offset_ >= picture_.height() - h)
        offset_ = 0;
}

void ScrollingNote::step()
{
    offset_ = nextNoteOffset(offset_, picture_.height(), height());
    update();
}

void ScrollingNote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, picture_, 0, offset_, width(), height());
}

void ScrollingNote::resizeEvent(QResizeEvent*) { redraw(); }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmruanjian"));
    setWindowTitle(QStringLiteral("关于禾木桥驾校助手"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(productPicture());
    Image1->setAccessibleName(QStringLiteral("禾木桥驾校助手"));
    lblversion = new QLabel(QStringLiteral("版本号：3.2.8"), this);
    lblversion->setObjectName(QStringLiteral("lblversion"));
    lblupgrade = new QLabel(this);
    lblupgrade->setObjectName(QStringLiteral("lblupgrade"));
    lblupgrade->setText(QStringLiteral("<a href=\"upgrade\">点我进行升级</a>"));
    lblupgrade->setAccessibleName(QStringLiteral("点我进行升级"));
    lblupgrade->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The href is only a marker: activation goes to openUpgradePage, which reads the real address
    // from the setting.
    lblupgrade->setOpenExternalLinks(false);
    lblupgrade->setCursor(Qt::PointingHandCursor);
    connect(lblupgrade, &QLabel::linkActivated, this, &AboutDialog::openUpgradePage);

    Panel1 = new ScrollingNote(productNote(), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The note exists only as painted pixels, so its text is also given as the accessible name.
    Panel1->setAccessibleName(productNote().join(QLatin1Char('\n')));
    auto* close = new QPushButton(QStringLiteral("确定"), this);
    close->setObjectName(QStringLiteral("btnok"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* info = new QVBoxLayout;
    info->addWidget(Image1);
    info->addWidget(lblversion);
    info->addWidget(lblupgrade);
    info->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(info);
    top->addWidget(Panel1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Combined with step's 1 pixel per tick, the note moves 10 pixels a second, one 460-offset
    // cycle taking about 46 seconds.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &AboutDialog::scrollNote);
    Timer1->start();
}

void AboutDialog::openUpgradePage() { prompter().openUrl(QUrl(upgradePageUrl())); }

void AboutDialog::scrollNote() { Panel1->step(); }

} // namespace rv
