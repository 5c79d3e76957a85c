/*
 * Stands in for the application's prompter while a test runs. The constructor installs it, and the
 * destructor uninstalls it and fails the test if scripted answers or file names remain. Every
 * message, question, file dialog and input request is appended to said. Questions, file dialogs
 * and inputs take the next item from their own queue, first in first out; one that nobody scripted
 * fails the test and gets a neutral reply.
 */
#include "tests/support/scriptedprompter.h"

#include <gtest/gtest.h>

namespace rvtest {

ScriptedPrompter::ScriptedPrompter() { rv::installPrompter(this); }

ScriptedPrompter::~ScriptedPrompter()
{
    rv::installPrompter(nullptr);
    EXPECT_TRUE(answers.empty()) << "scripted answers left over: " << answers.size();
    EXPECT_TRUE(files.empty()) << "scripted file names left over: " << files.size();
}

QStringList ScriptedPrompter::messageTexts() const
{
    QStringList out;
    for (const Said& s : said)
        if (s.kind == Said::Message)
            out << s.text;
    return out;
}

QString ScriptedPrompter::lastMessage() const
{
    const Said* s = lastSaid(Said::Message);
    return s ? s->text : QString();
}

const Said* ScriptedPrompter::lastSaid(Said::Kind kind) const
{
    // Searches from the end, so the most recent entry of that kind wins.
    for (auto it = said.rbegin(); it != said.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

// Only messages and questions count; file and input entries hold a filter or label, not a text.
bool ScriptedPrompter::saidText(const QString& text) const
{
    for (const Said& s : said)
        if ((s.kind == Said::Message || s.kind == Said::Question) && s.text == text)
            return true;
    return false;
}

void ScriptedPrompter::message(const QString& text, const QString& caption, rv::Icon icon)
{
    said.push_back({Said::Message, text, caption, icon});
}

QMessageBox::StandardButton ScriptedPrompter::question(const QString& text, const QString& caption,
    QMessageBox::StandardButtons buttons, rv::Icon icon)
{
    said.push_back({Said::Question, text, caption, icon});
    // An unscripted question returns No when No is offered, otherwise Cancel; a Yes|No question
    // gets No.
    if (answers.empty()) {
        ADD_FAILURE() << "question nobody scripted: " << caption.toStdString() << ": " << text.toStdString();
        return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
    }
    // The hook runs only when an answer is scripted, while the question is still open and before
    // the answer is taken.
    if (whileAsking)
        whileAsking(text);
    QMessageBox::StandardButton b = answers.front();
    answers.pop_front();
    return b;
}

QString ScriptedPrompter::nextFile(Said::Kind kind, const QString& caption, const QString& filter)
{
    // For file dialogs the text field records the filter.
    said.push_back({kind, filter, caption, rv::Icon::None});
    if (files.empty()) {
        ADD_FAILURE() << "file dialog nobody scripted: " << caption.toStdString();
        return {};
    }
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompter::openFileName(const QString& caption, const QString&, const QString& filter)
{
    return nextFile(Said::OpenFile, caption, filter);
}

QString ScriptedPrompter::saveFileName(const QString& caption, const QString&, const QString& filter, const QString&)
{
    return nextFile(Said::SaveFile, caption, filter);
}

QString ScriptedPrompter::directory(const QString& caption, const QString&)
{
    return nextFile(Said::Directory, caption, QString());
}

QString ScriptedPrompter::inputText(const QString& caption, const QString& label, const QString&, bool* ok)
{
    said.push_back({Said::Input, label, caption, rv::Icon::None});
    if (inputs.empty()) {
        ADD_FAILURE() << "input nobody scripted: " << label.toStdString();
        if (ok) *ok = false;
        return {};
    }
    auto [text, accepted] = inputs.front();
    inputs.pop_front();
    // ok may be null; the scripted flag says whether the input was accepted.
    if (ok) *ok = accepted;
    return text;
}

bool ScriptedPrompter::openUrl(const QUrl& url)
{
    opened.push_back(url);
    // Nothing is opened; the URL is only recorded.
    return openUrlResult;
}

} // namespace rvtest
