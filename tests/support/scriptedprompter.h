#pragma once
// A prompter for tests: answers questions in the order scripted, returns the
// file names given, records every message and question, and fails the test on
// a question or file dialog that nobody scripted.
#include "platform/prompter.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace rvtest {

struct Said {
    enum Kind { Message, Question, OpenFile, SaveFile, Directory, Input };
    Kind kind;
    QString text;    // message or question text; filter for file dialogs
    QString caption;
    rv::Icon icon;
};

class ScriptedPrompter : public rv::Prompter {
public:
    ScriptedPrompter();            // installs itself
    ~ScriptedPrompter() override;  // and restores the previous one

    // Script.
    ScriptedPrompter& answer(QMessageBox::StandardButton b) { answers.push_back(b); return *this; }
    ScriptedPrompter& yes() { return answer(QMessageBox::Yes); }
    ScriptedPrompter& no() { return answer(QMessageBox::No); }
    ScriptedPrompter& file(const QString& name) { files.push_back(name); return *this; }
    ScriptedPrompter& input(const QString& text, bool ok = true) { inputs.push_back({text, ok}); return *this; }

    // What was said.
    std::vector<Said> said;
    std::vector<QUrl> opened;
    QStringList messageTexts() const;          // the texts of the messages only, in order
    QString lastMessage() const;               // "" when none
    const Said* lastSaid(Said::Kind kind) const;
    bool saidText(const QString& text) const;  // any message or question with exactly this text
    void clear() { said.clear(); opened.clear(); }
    bool scriptUsedUp() const { return answers.empty() && files.empty() && inputs.empty(); }

    // Runs before each scripted answer is given: what happens while the
    // question is open (another workstation at work, the operator away).
    std::function<void(const QString& question)> whileAsking;

    // Whether openUrl reports success.
    bool openUrlResult = true;

    void message(const QString& text, const QString& caption, rv::Icon icon) override;
    QMessageBox::StandardButton question(const QString& text, const QString& caption,
        QMessageBox::StandardButtons buttons, rv::Icon icon) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
    QString directory(const QString& caption, const QString& dir) override;
    QString inputText(const QString& caption, const QString& label, const QString& text, bool* ok) override;
    bool openUrl(const QUrl& url) override;

private:
    QString nextFile(Said::Kind kind, const QString& caption, const QString& filter);
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> files;
    std::deque<std::pair<QString, bool>> inputs;
};

} // namespace rvtest
