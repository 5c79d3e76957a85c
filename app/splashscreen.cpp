/*
 * Shows a frameless, partly transparent splash dialog centred on the primary screen that accepts
 * itself after two seconds through a single-shot timer. Whenever it is resized its shape is
 * clipped to a rounded rectangle, and each paint fills a vertical blue gradient and draws three
 * centred lines of white text.
 */
#include "app/splashscreen.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>

namespace rv {

SplashScreen::SplashScreen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmhyhm"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(387, 286);
    // Opacity is given on a 0 to 255 scale and divided down, so 180 becomes about 0.71.
    setWindowOpacity(180.0 / 255.0);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    // Accepting ends exec(), so a caller that runs the splash modally resumes after the two
    // seconds.
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    Timer1->start();
}

void SplashScreen::resizeEvent(QResizeEvent*)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);   // corner ellipses of 20 × 20
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(20, 80, 150));
    g.setColorAt(1, QColor(110, 180, 230));
    p.fillRect(rect(), g);
    QFont f = font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 70, width(), 60), Qt::AlignCenter, QStringLiteral("禾木桥驾校助手"));
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 140, width(), 30), Qt::AlignCenter, QStringLiteral("ravadaza"));
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRect(0, height() - 50, width(), 30), Qt::AlignCenter, QStringLiteral("正在启动，请稍候……"));
}

} // namespace rv
