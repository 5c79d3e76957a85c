#include "online/aboutdialog.h"
#include "platform/osservices.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/temphome.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(NoteScroll, OffsetArithmetic)
{
    EXPECT_EQ(rv::notePictureHeight(18, 20, 160), 18 * 20 + 160 + 100);
    EXPECT_EQ(rv::noteFirstLineTop(160), 60);
    struct Case {
        int offset, picture, panel, next;
    };
    const Case cases[] = {
        {0, 620, 160, 1},      // one pixel a tick
        {250, 620, 160, 251},
        {458, 620, 160, 459},  // the last offset before the end
        {459, 620, 160, 0},    // reaching picture − panel starts again at the top
        {700, 620, 160, 0},    // beyond it (the panel grew): the top
        {0, 100, 160, 0},      // a picture no higher than the panel stays put
    };
    for (const Case& c : cases)
        EXPECT_EQ(rv::nextNoteOffset(c.offset, c.picture, c.panel), c.next) << c.offset << " " << c.picture;
}

TEST(AboutBox, ShowsTheVersionOpensTheUpgradePageAndScrollsTheNote)
{
    rvtest::TempHome home;
    rvtest::ScriptedPrompter prompter;
    rv::setSetting(QStringLiteral("online/upgrade"), QStringLiteral("https://example.org/升级/ravadaza"));
    rv::AboutDialog w;
    w.resize(640, 320);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("关于禾木桥驾校助手"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblversion"))->text(), QStringLiteral("版本号：3.2.8"));
    auto* image = w.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->pixmap().isNull());

    auto* link = w.findChild<QLabel*>(QStringLiteral("lblupgrade"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->text().contains(QStringLiteral("点我进行升级")));
    EXPECT_TRUE(prompter.opened.empty());
    emit link->linkActivated(QStringLiteral("upgrade"));
    ASSERT_EQ(prompter.opened.size(), 1u);
    EXPECT_EQ(prompter.opened.front(), QUrl(QStringLiteral("https://example.org/升级/ravadaza")));

    // The note: a picture of the lines, the panel and 100 pixels, the cross-hatch colour, 100 ms ticks.
    auto* panel = w.findChild<rv::ScrollingNote*>(QStringLiteral("Panel1"));
    ASSERT_TRUE(panel);
    const int lineHeight = QFontMetrics(panel->font()).height() + 4;
    EXPECT_EQ(panel->pictureHeight(), rv::notePictureHeight(int(rv::productNote().size()), lineHeight, panel->height()));
    const QImage picture = panel->picture().toImage();
    bool hatch = false;
    for (int x = 0; x < 40 && !hatch; ++x)
        hatch = picture.pixelColor(x, 2) == QColor(100, 100, 50);
    EXPECT_TRUE(hatch);
    auto* timer = w.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(timer->isActive());
    const int before = panel->offset();
    w.scrollNote();
    w.scrollNote();
    EXPECT_EQ(panel->offset(), before + 2);
    // Round the whole picture and back to the top.
    const int limit = panel->pictureHeight() - panel->height();
    timer->stop();
    while (panel->offset() != 0)
        w.scrollNote();
    w.scrollNote();
    EXPECT_EQ(panel->offset(), 1);
    EXPECT_GT(limit, 0);
}
