#pragma once
// A test of one window on a fresh database: the window is made by open()
// (after the rows it should find are in) and goes before the database does.
#include "tests/support/dbfixture.h"

#include <memory>

namespace rvtest {

template <class Window>
class WindowTest : public DbTest {
protected:
    void TearDown() override
    {
        dlg.reset();
        DbTest::TearDown();
    }
    // Makes and shows the window (its show handler reads the database).
    void open()
    {
        dlg = std::make_unique<Window>();
        dlg->show();
    }
    // A control of the window by its object name.
    template <class T>
    T* w(const char* name)
    {
        T* c = dlg->template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << "no control " << name;
        return c;
    }
    std::unique_ptr<Window> dlg;
};

} // namespace rvtest
