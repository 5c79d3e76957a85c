/*
 * Routes every operator dialog through one Prompter. prompter() returns the installed one, or a
 * static QtPrompter built on its first call, and installPrompter swaps it without taking
 * ownership. QtPrompter maps the program's Icon to QMessageBox icons and opens each box or dialog
 * modally over the active window. An empty caption is replaced by the application name.
 */
#include "platform/prompter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace rv {

namespace {
Prompter* g_installed = nullptr;

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    // None, and any value outside the enum, falls through to NoIcon.
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString captionOrTitle(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}
} // namespace

Prompter& prompter()
{
    static QtPrompter qt;
    return g_installed ? *g_installed : qt;
}

// The pointer is kept as given, so p must outlive its installation.
void installPrompter(Prompter* p) { g_installed = p; }

void QtPrompter::message(const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box(toQt(icon), captionOrTitle(caption), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QMessageBox::StandardButton QtPrompter::question(const QString& text, const QString& caption,
    QMessageBox::StandardButtons buttons, Icon icon)
{
    QMessageBox box(toQt(icon), captionOrTitle(caption), text, buttons, QApplication::activeWindow());
    // exec() returns the chosen standard button as an int, which is cast back here.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtPrompter::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString QtPrompter::saveFileName(const QString& caption, const QString& dir, const QString& filter,
                                 const QString& defaultSuffix)
{
    QFileDialog dlg(QApplication::activeWindow(), caption, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Whether to overwrite is the caller's decision (some commands refuse it).
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    // Cancelling, or accepting with no selection, gives an empty string, which callers read as
    // cancelled.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

QString QtPrompter::directory(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

QString QtPrompter::inputText(const QString& caption, const QString& label, const QString& text, bool* ok)
{
    return QInputDialog::getText(QApplication::activeWindow(), caption, label, QLineEdit::Normal, text, ok);
}

bool QtPrompter::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace rv
