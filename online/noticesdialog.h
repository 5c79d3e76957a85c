#pragma once
// The vendor's notices: the notice page fetched from the web, cut to its
// notice and shown in a read-only view.
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;

namespace rv {

// The address of the notice page (setting online/notice).
QString noticePageUrl();

// The part of the notice page that is shown: from the start up to and
// including the first character of the first "<header", followed by the part
// that starts right after the first "</section" and ends 28 characters after
// the start of the first "#发布". Positions are counted on the GBK (GB18030)
// encoding of the text, where a Chinese character counts two; a cut that
// falls inside a character leaves that character out. A part whose markers
// are missing is left out (the second part also when it would end before it
// starts).
QString cutNoticePage(const QString& page);

class NoticesDialog : public QDialog {
    Q_OBJECT
public:
    explicit NoticesDialog(QWidget* parent = nullptr);

    QLabel* lbltitle;            // 通    告
    QTextBrowser* WebBrowser1;   // the notice

    // Whether the fetch has ended (successfully or not).
    bool fetchFinished() const { return finished_; }

signals:
    // The fetch has ended; `ok` false when nothing could be fetched.
    void noticeLoaded(bool ok);

public slots:
    void WebBrowser1AnchorClicked(const QUrl& url);

private:
    void fetch();
    void fetched(QNetworkReply* reply);
    void finish(bool ok);
    QNetworkAccessManager* net_;
    QUrl pageUrl_;
    bool finished_ = false;
};

} // namespace rv
