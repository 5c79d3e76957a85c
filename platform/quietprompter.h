#pragma once
// A prompter for unattended runs (benchmarks, scripted maintenance): shows
// nothing, counts the messages, agrees to every question and cancels every
// file dialog and input.
#include "platform/prompter.h"

namespace rv {

class QuietPrompter : public Prompter {
public:
    int messages = 0;
    int questions = 0;
    void message(const QString&, const QString&, Icon) override { ++messages; }
    QMessageBox::StandardButton question(const QString&, const QString&, QMessageBox::StandardButtons buttons,
                                         Icon) override
    {
        ++questions;
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
    QString inputText(const QString&, const QString&, const QString&, bool* ok) override
    {
        if (ok)
            *ok = false;
        return {};
    }
    bool openUrl(const QUrl&) override { return true; }
};

} // namespace rv
