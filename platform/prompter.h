#pragma once
// Everything the program says to the operator or asks of him goes through the
// prompter: message boxes, questions, file-name dialogs, "open this folder",
// "open this web page", "open this file with its program". The application
// installs the Qt implementation; the tests install a scripted one.
#include <QMessageBox>
#include <QString>
#include <QUrl>

namespace rv {

enum class Icon { None, Information, Warning, Error, Question };

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box with one OK button.
    virtual void message(const QString& text, const QString& caption, Icon icon) = 0;

    // A question box; returns the button chosen (Yes/No by default).
    virtual QMessageBox::StandardButton question(const QString& text, const QString& caption,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        Icon icon = Icon::Question) = 0;

    // File-name dialogs; an empty result means cancelled. `filter` uses Qt's
    // form ("excel文件 (*.xls)"); `defaultSuffix` is added when the name has none.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter,
                                 const QString& defaultSuffix = QString()) = 0;
    virtual QString directory(const QString& caption, const QString& dir) = 0;

    // A line of text from the operator; `ok` false when cancelled.
    virtual QString inputText(const QString& caption, const QString& label, const QString& text,
                              bool* ok) = 0;

    // Opens a web page, a folder or a file with the desktop's program for it.
    virtual bool openUrl(const QUrl& url) = 0;

    // Convenience forms.
    bool ask(const QString& text, const QString& caption, Icon icon = Icon::Question)
    {
        return question(text, caption, QMessageBox::Yes | QMessageBox::No, icon) == QMessageBox::Yes;
    }
    void info(const QString& text, const QString& caption = QStringLiteral("提示"))
    {
        message(text, caption, Icon::Information);
    }
    void warn(const QString& text, const QString& caption = QStringLiteral("提示"))
    {
        message(text, caption, Icon::Warning);
    }
    void error(const QString& text, const QString& caption = QStringLiteral("出错"))
    {
        message(text, caption, Icon::Error);
    }
    bool openLocalFile(const QString& path) { return openUrl(QUrl::fromLocalFile(path)); }
};

// The prompter in use. Never null: a Qt prompter is made on first use when
// none was installed.
Prompter& prompter();
// Installs `p` (not owned); nullptr restores the Qt prompter.
void installPrompter(Prompter* p);

// The dialogs and boxes of Qt.
class QtPrompter : public Prompter {
public:
    void message(const QString& text, const QString& caption, Icon icon) override;
    QMessageBox::StandardButton question(const QString& text, const QString& caption,
        QMessageBox::StandardButtons buttons, Icon icon) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
    QString directory(const QString& caption, const QString& dir) override;
    QString inputText(const QString& caption, const QString& label, const QString& text, bool* ok) override;
    bool openUrl(const QUrl& url) override;
};

} // namespace rv
