#pragma once
// How the main window finds the windows of the subsystems. Each subsystem
// folder has a windows.cpp whose register function adds a factory for each of
// its window classes under the class name ("Tfrmtjxy"); the main window's
// menu names the class an item opens. Items whose class has no factory yet
// stay in the menu, disabled.
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

namespace rv {

// Makes the window; `subject` is the subject code '1'..'4' for the exam
// windows that take one, empty otherwise.
using WindowFactory = std::function<QDialog*(QWidget* parent, const QString& subject)>;

struct WindowEntry {
    WindowFactory create;
    bool keep = false;   // the instance is kept and shown again after closing
};

class WindowRegistry {
public:
    void add(const QString& className, WindowFactory factory, bool keep = false)
    {
        entries_.insert(className, WindowEntry{std::move(factory), keep});
    }
    const WindowEntry* find(const QString& className) const
    {
        auto it = entries_.constFind(className);
        return it == entries_.constEnd() ? nullptr : &it.value();
    }
    bool has(const QString& className) const { return entries_.contains(className); }

private:
    QHash<QString, WindowEntry> entries_;
};

// One per subsystem folder (its windows.cpp).
void registerStudentsWindows(WindowRegistry&);
void registerSchedulingWindows(WindowRegistry&);
void registerExamsWindows(WindowRegistry&);
void registerFeesWindows(WindowRegistry&);
void registerArchivesWindows(WindowRegistry&);
void registerStatisticsWindows(WindowRegistry&);
void registerMessagingWindows(WindowRegistry&);
void registerAdminWindows(WindowRegistry&);
void registerOnlineWindows(WindowRegistry&);

// Every subsystem's windows.
inline void registerAllWindows(WindowRegistry& r)
{
    registerStudentsWindows(r);
    registerSchedulingWindows(r);
    registerExamsWindows(r);
    registerFeesWindows(r);
    registerArchivesWindows(r);
    registerStatisticsWindows(r);
    registerMessagingWindows(r);
    registerAdminWindows(r);
    registerOnlineWindows(r);
}

// A factory for a window class whose constructor takes the parent.
template <class W>
WindowFactory windowOf()
{
    return [](QWidget* parent, const QString&) -> QDialog* { return new W(parent); };
}

} // namespace rv
