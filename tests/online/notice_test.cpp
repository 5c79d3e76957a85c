/*
 * Tests the notice window: the marker-based cut of the page, the fetch from a local HTTP server,
 * the two files kept in the home folder, the view, and the failure and pending cases.
 * cutNoticePage is checked on its own with byte-counted cases. The fixture opens a dialog and
 * waits for noticeLoaded, whose first argument tells whether the fetch succeeded. Before opening,
 * LocalHttp is given the status and body to answer with, or is told to stay silent.
 */
#include "online/noticesdialog.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "tests/online/localhttp.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/temphome.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file never equals a non-empty
    // body.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page of the vendor's kind around the notice.
QString page(const QString& notice)
{
    // The header, the old section and the footer around the notice are the parts the cut has to
    // drop.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>通告</title></head><body><header>导航 菜单</header>"
                          "<section>旧的栏目</section><div class=\"n\">%1</div><footer>版权所有</footer></body></html>")
        .arg(notice);
}

} // namespace

// The expected cuts show the rule: keep the text before the first "<header" plus its "<". Then
// keep from the first "</section" onward, without that word, so its ">" stays. The result ends 28
// GBK bytes after the first "#发布". A character that crosses byte 28 is dropped.
TEST(NoticeCut, CutsOnGbkPositions)
{
    struct Case {
        const char* name;
        QString page;
        QString cut;
    };
    const QString head = QStringLiteral("<html><head><title>t</title></head><body>");
    // Worked example from the second case: "#" is 1 byte and "发布" is 4 (5 in all), "一" to "十" add
    // 20 (25), and "甲" makes 27. The first byte of "乙" would be byte 28, so "乙" is left out. In
    // the third case, the emoji counts 4 bytes: 1+4+10+4+9 = 28 ends at "i".
    const std::vector<Case> cases = {
        {"every marker",
         head + QStringLiteral("<header>菜单</header><section>旧</section><p>通告：考试安排</p>#发布时间：2024-05-01 09:00</p>其余"),
         // "#发布时间：" is 11 bytes, the date 16, then one more: 28.
         head + QStringLiteral("<><p>通告：考试安排</p>#发布时间：2024-05-01 09:00<")},
        {"the 28th byte inside a Chinese character",
         QStringLiteral("<header></section>#发布一二三四五六七八九十甲乙丙"),
         QStringLiteral("<>#发布一二三四五六七八九十甲")},
        {"a four-byte character in the counted part",
         QStringLiteral("<header></section>x#发布0123456789😀abcdefghijklm"),
         QStringLiteral("<>x#发布0123456789😀abcdefghi")},
        {"the page ends before 28 bytes",
         QStringLiteral("abc<header>def</section>gh#发布ij"), QStringLiteral("abc<>gh#发布ij")},
        {"the first of each marker counts",
         QStringLiteral("a<header>b<header></section>1</section>2#发布3#发布4"), QStringLiteral("a<>1</section>2#发布3#发布4")},
        {"no <header", QStringLiteral("<body></section>正文#发布x"), QStringLiteral(">正文#发布x")},
        {"no </section", QStringLiteral("<body><header>x</header>正文#发布x"), QStringLiteral("<body><")},
        {"no #发布", QStringLiteral("<body><header>x</header></section>正文"), QStringLiteral("<body><")},
        // The end lies 28 bytes after "#发布", wherever that is.
        {"#发布 shortly before </section", QStringLiteral("<header>#发布abc</section>def"), QStringLiteral("<>def")},
        {"#发布 long before </section", QStringLiteral("<header>#发布") + QString(30, QLatin1Char('x')) + QStringLiteral("</section>def"),
         QStringLiteral("<")},
        {"no marker", QStringLiteral("<html><body>维护中</body></html>"), QString()},
        {"empty", QString(), QString()},
    };
    // The cases show that a missing "</section" or "#发布" leaves only the prefix, a missing
    // "<header" leaves no prefix at all, and an empty or marker-free page gives an empty cut.
    for (const Case& c : cases)
        EXPECT_EQ(rv::cutNoticePage(c.page), c.cut) << c.name;
}

class NoticeWindow : public ::testing::Test {
protected:
    rvtest::TempHome home;
    rvtest::ScriptedPrompter prompter;
    rvtest::LocalHttp http;

    // Opens the window and waits until its fetch has ended.
    bool open(rv::NoticesDialog*& w, std::unique_ptr<rv::NoticesDialog>& owner)
    {
        // The dialog is owned by the caller's unique_ptr, so it outlives this helper and the test
        // can still inspect it.
        owner = std::make_unique<rv::NoticesDialog>();
        w = owner.get();
        // The spy exists before show(). The count check first catches a signal already emitted
        // during show(), which wait() would not see.
        QSignalSpy loaded(w, &rv::NoticesDialog::noticeLoaded);
        w->show();
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        // The result is false when no signal came within 10 s; otherwise it is the first argument
        // of the first emission.
        return !loaded.isEmpty() && loaded.first().first().toBool();
    }
};

TEST_F(NoticeWindow, FetchesThePageKeepsItsFilesAndShowsTheCut)
{
    // The notice includes a relative link and the publication marker, so the cut ends after the
    // date.
    const QString notice = QStringLiteral("<h2>五一放假通知</h2><p>5月1日至5日休息，<a href=\"/more\">详情</a>。</p>#发布时间：2024-04-28 10:00</p>");
    const QByteArray body = page(notice).toUtf8();
    http.body = body;
    rv::setSetting(QStringLiteral("online/notice"), http.url());

    rv::NoticesDialog* w = nullptr;
    std::unique_ptr<rv::NoticesDialog> owner;
    ASSERT_TRUE(open(w, owner));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾木桥通告"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbltitle"))->text(), QStringLiteral("通    告"));

    // Exactly one request was made, a GET of the path in the setting that carries both the Accept
    // and Content-Type headers.
    ASSERT_EQ(http.requests.size(), 1);
    const QByteArray request = http.requests.first();
    EXPECT_TRUE(request.startsWith("GET /notice HTTP/1.1")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nAccept: text/html, */*")) << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nContent-Type: text/html")) << request.toStdString();

    // 1.txt holds the body bytes exactly as received, and 1.html holds the cut written as UTF-8.
    EXPECT_EQ(readAll(home.file(QStringLiteral("1.txt"))), body);
    const QString cut = rv::cutNoticePage(QString::fromUtf8(body));
    EXPECT_TRUE(cut.contains(QStringLiteral("五一放假通知")));
    EXPECT_FALSE(cut.contains(QStringLiteral("旧的栏目")));
    EXPECT_FALSE(cut.contains(QStringLiteral("版权所有")));
    EXPECT_EQ(readAll(home.file(QStringLiteral("1.html"))), cut.toUtf8());

    auto* view = w->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isReadOnly());
    const QString shown = view->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("五一放假通知"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("5月1日至5日休息"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<h2>")));

    // A link of the notice opens in the web browser, resolved against the page.
    emit view->anchorClicked(QUrl(QStringLiteral("/more")));
    ASSERT_EQ(prompter.opened.size(), 1u);
    EXPECT_EQ(prompter.opened.front(), QUrl(http.url(QStringLiteral("/more"))));
}

TEST_F(NoticeWindow, AFailedFetchLeavesTheViewEmpty)
{
    struct Case {
        const char* name;
        std::function<QString()> setUp;   // the address of the page
    };
    const std::vector<Case> cases = {
        {"nobody listens",
         [] {
             // The port is read and the server closed, so a connection there is refused straight
             // away.
             QTcpServer closed;
             closed.listen(QHostAddress::LocalHost);
             const quint16 port = closed.serverPort();
             closed.close();
             return QStringLiteral("http://127.0.0.1:%1/notice").arg(port);
         }},
        {"not found",
         [this] {
             http.status = 404;
             // A 404 fails the fetch even though its body contains the markers; no 1.html is
             // written.
             http.body = page(QStringLiteral("<p>x</p>#发布abc")).toUtf8();
             return http.url();
         }},
        {"the server never answers",
         [this] {
             http.silent = true;
             // The timeout is lowered to 300 so the silent server ends the fetch quickly.
             rv::setSetting(QStringLiteral("online/noticeTimeout"), 300);
             return http.url();
         }},
        {"no address", [] { return QString(); }},
    };
    // The fixture's http server is shared across cases, so its 404 status stays set when the
    // silent case runs.
    for (const Case& c : cases) {
        rv::setSetting(QStringLiteral("online/notice"), c.setUp());
        rv::NoticesDialog* w = nullptr;
        std::unique_ptr<rv::NoticesDialog> owner;
        EXPECT_FALSE(open(w, owner)) << c.name;
        // fetchFinished() is true after each failure as well, and the failure raises no prompt.
        EXPECT_TRUE(w->fetchFinished()) << c.name;
        EXPECT_TRUE(w->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"))->toPlainText().isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("1.html")))) << c.name;
        EXPECT_TRUE(prompter.said.empty()) << c.name;   // no message box interrupts the operator
    }
}

TEST_F(NoticeWindow, TheWindowAnswersWhileTheFetchIsPending)
{
    http.silent = true;
    rv::setSetting(QStringLiteral("online/notice"), http.url());
    rv::NoticesDialog w;
    w.show();
    // With a silent server the request arrives but no answer ever comes, so the fetch is still
    // pending when the window closes.
    QTRY_COMPARE_WITH_TIMEOUT(http.requests.size(), 1, 5000);
    EXPECT_FALSE(w.fetchFinished());
    // Closing it while the page is on its way is fine.
    w.close();
    EXPECT_FALSE(w.isVisible());
}
