/*
 * Builds a borderless tip window whose texts come from the tips table, read once at construction
 * in id order. The Next button cycles through them and wraps back to the first. The reminder check
 * box mirrors database parameter "19": it is checked when that parameter reads "T", and done
 * writes "T" or "F" back. Because the window has no frame, showEvent places it itself.
 */
#include "online/dailytipdialog.h"

#include "data/database.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace rv {

DailyTipDialog::DailyTipDialog(QWidget* parent) : QDialog(parent)
{
    // The object names are what the style sheet's #frmmryt and #lbltitle selectors match.
    setObjectName(QStringLiteral("frmmryt"));
    setWindowTitle(QStringLiteral("每日一贴"));
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("#frmmryt { border: 1px solid #6a8caf; background: #f7f9fc; }"
                                 "#lbltitle { background: #2f6ea5; color: white; padding: 4px; font-weight: bold; }"));
    lbltitle = new QLabel(QStringLiteral("每日一贴"), this);
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    memtip = new QTextEdit(this);
    memtip->setObjectName(QStringLiteral("memtip"));
    memtip->setReadOnly(true);
    memtip->setAccessibleName(QStringLiteral("每日一贴"));
    suiButton1 = new QPushButton(QStringLiteral("下一条"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiCheckBox1 = new QCheckBox(QStringLiteral("启动提醒"), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    btnclose = new QPushButton(QStringLiteral("关闭"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(suiCheckBox1);
    bottom->addStretch();
    bottom->addWidget(suiButton1);
    bottom->addWidget(btnclose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 8);
    layout->addWidget(lbltitle);
    layout->addWidget(memtip, 1);
    layout->addLayout(bottom);
    resize(420, 260);

    connect(suiButton1, &QPushButton::clicked, this, &DailyTipDialog::showNextTip);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::accept);

    Database& d = db();
    suiCheckBox1->setChecked(d.param(QStringLiteral("19")) == QStringLiteral("T"));
    SqlQuery q(d.connection());
    const int n = runSql(q, QStringLiteral("select 内容 from 每日一贴表 where 1=1 order by id"), true, true);
    // Reads column 0 of each of the n rows runSql reports, advancing the query after each read;
    // with no rows tips_ stays empty and showTip shows an empty text.
    for (int i = 0; i < n; ++i, q.next())
        tips_ << q.str(0);
    showTip();
}

void DailyTipDialog::showEvent(QShowEvent* e)
{
    // Borderless: nothing else places it, so centre it on its parent or the screen.
    const QRect area = parentWidget() && parentWidget()->isVisible() ? parentWidget()->frameGeometry()
                       : screen() ? screen()->availableGeometry() : QRect();
    // With no visible parent and no screen the rectangle is invalid and the window keeps its
    // position. Example: a parent frame centred at (500,400) and a 420×260 dialog whose rect
    // centre is (209,129) put the window at (291,271).
    if (area.isValid())
        move(area.center() - rect().center());
    QDialog::showEvent(e);
}

void DailyTipDialog::showTip() { memtip->setPlainText(tips_.isEmpty() ? QString() : tips_.at(current_)); }

void DailyTipDialog::showNextTip()
{
    if (tips_.isEmpty())
        return;
    // Wraps around: with three tips, index 2 goes to 0.
    current_ = (current_ + 1) % tips_.size();
    showTip();
}

void DailyTipDialog::done(int r)
{
    // accept and reject both end here, so the check box is saved however the dialog closes.
    db().setParam(QStringLiteral("19"), suiCheckBox1->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    QDialog::done(r);
}

} // namespace rv
