// The windows of this folder, as the main window's menu opens them.
#include "app/windowregistry.h"
#include "students/Ujiechujizhi.h"
#include "students/uModifyXueYuan.h"
#include "students/utjxy.h"
#include "students/uxgxyxx.h"

namespace rv {

void registerStudentsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("TfrmModifyXueYuan"), windowOf<TfrmModifyXueYuan>());
    r.add(QStringLiteral("Tfrmxgxy"), windowOf<Tfrmxgxy>());
    r.add(QStringLiteral("Tfrmjcjz"), windowOf<Tfrmjcjz>());
    r.add(QStringLiteral("Tfrmtjxy"), windowOf<Tfrmtjxy>());
}

} // namespace rv
