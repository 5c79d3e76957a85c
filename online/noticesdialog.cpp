/*
 * Fetches the notice page named by the online/notice setting, cuts it with cutNoticePage and shows
 * the result in a read-only browser. The constructor only builds the widgets and queues fetch.
 * fetch sends one GET, whose finished signal leads to fetched. Every path, an unusable address
 * included, ends in finish, which marks the fetch over and emits noticeLoaded. Links are not
 * followed in the view: a click is resolved against the page address and passed on only for http
 * and https.
 */
#include "online/noticesdialog.h"

#include "platform/home.h"
#include "platform/osservices.h"
#include "platform/prompter.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

namespace {

// Downloads that grow past this size (4 MiB) are aborted in fetch.
constexpr qint64 kLargestPage = 4 * 1024 * 1024;

// The length in bytes of the GB18030 character that starts at `i`.
qsizetype gbCharLength(const QByteArray& b, qsizetype i)
{
    const auto c = uchar(b[i]);
    // An ASCII byte is one byte long, and so is a lead byte at the buffer's last position, which
    // keeps the caller from reading past the end.
    if (c < 0x80 || i + 1 >= b.size())
        return 1;
    const auto second = uchar(b[i + 1]);
    // In GB18030 a second byte from 0x30 to 0x39 marks a four-byte character; any other second
    // byte marks a two-byte one.
    return second >= 0x30 && second <= 0x39 ? 4 : 2;
}

bool save(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

} // namespace

QString noticePageUrl()
{
    return setting(QStringLiteral("online/notice"), QStringLiteral("https://www.hemuqiao.cn/notice")).toString();
}

QString cutNoticePage(const QString& page)
{
    QStringEncoder toGb("GB18030");
    const QByteArray gb = toGb.encode(page);
    // Every marker begins with an ASCII character that is never the second
    // byte of a GB18030 character, so a byte search finds whole characters.
    const qsizetype header = gb.indexOf("<header");
    const qsizetype section = gb.indexOf("</section");
    const qsizetype published = gb.indexOf(QByteArray(toGb.encode(QStringLiteral("#发布"))));

    QByteArray out = header >= 0 ? gb.left(header + 1) : QByteArray();
    if (section >= 0 && published >= 0) {
        // sizeof counts the string's terminating NUL, so subtracting one gives the marker's 9
        // bytes.
        const qsizetype start = section + qsizetype(sizeof("</section") - 1);
        const qsizetype end = std::min(published + 28, gb.size());
        qsizetype stop = start;
        // Steps by whole characters so the cut never splits one: with start 10, end 15 and
        // two-byte characters at 10, 12 and 14, stop goes 10, 12, 14 and halts because 14+2
        // exceeds 15, so bytes 10 to 13 are kept.
        while (stop < end && stop + gbCharLength(gb, stop) <= end)
            stop += gbCharLength(gb, stop);
        // When the end lies at or before the start nothing is appended.
        if (stop > start)
            out += gb.mid(start, stop - start);
    }
    QStringDecoder fromGb("GB18030");
    return fromGb.decode(out);
}

NoticesDialog::NoticesDialog(QWidget* parent) : QDialog(parent), net_(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("frmtonggao"));
    setWindowTitle(QStringLiteral("禾木桥通告"));
    lbltitle = new QLabel(QStringLiteral("通    告"), this);
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    lbltitle->setAlignment(Qt::AlignCenter);
    lbltitle->setStyleSheet(QStringLiteral("background: #2f6ea5; color: white; padding: 6px; font-size: 16px; font-weight: bold;"));
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAccessibleName(QStringLiteral("通告"));
    WebBrowser1->setReadOnly(true);
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &NoticesDialog::WebBrowser1AnchorClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lbltitle);
    layout->addWidget(WebBrowser1, 1);
    resize(640, 480);

    // Started from the event loop, so that whoever opens the window hears its end.
    QTimer::singleShot(0, this, &NoticesDialog::fetch);
}

void NoticesDialog::fetch()
{
    pageUrl_ = QUrl(noticePageUrl());
    if (!pageUrl_.isValid() || pageUrl_.scheme().isEmpty()) {
        finish(false);
        return;
    }
    QNetworkRequest request(pageUrl_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/html"));
    request.setRawHeader("Accept", "text/html, */*");
    // A silent server or a lost connection ends the fetch instead of leaving it pending.
    request.setTransferTimeout(setting(QStringLiteral("online/noticeTimeout"), 15000).toInt());
    QNetworkReply* reply = net_->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting ends the reply with an error, so finished still fires and fetched reports
        // failure.
        if (received > kLargestPage)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { fetched(reply); });
}

void NoticesDialog::fetched(QNetworkReply* reply)
{
    // Scheduled first so the reply is freed on both the error and the success path.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        finish(false);
        return;
    }
    const QByteArray bytes = reply->readAll();
    // The raw download and the cut page are written to 1.txt and 1.html in the home folder; a
    // failed write does not stop the notice being shown.
    save(homePath(QStringLiteral("1.txt")), bytes);
    const QString html = cutNoticePage(QString::fromUtf8(bytes));
    save(homePath(QStringLiteral("1.html")), html.toUtf8());
    // The base URL lets relative links and images in the cut page resolve against the page's own
    // address.
    WebBrowser1->document()->setBaseUrl(pageUrl_);
    WebBrowser1->setHtml(html);
    finish(true);
}

void NoticesDialog::finish(bool ok)
{
    // Set before the signal, so a slot that asks fetchFinished already sees true.
    finished_ = true;
    emit noticeLoaded(ok);
}

void NoticesDialog::WebBrowser1AnchorClicked(const QUrl& url)
{
    const QUrl target = pageUrl_.resolved(url);
    if (target.scheme() == QStringLiteral("http") || target.scheme() == QStringLiteral("https"))
        prompter().openUrl(target);
}

} // namespace rv
