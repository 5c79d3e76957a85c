// The windows of this folder, as the main window's menu opens them.
#include "admin/uEditPws.h"
#include "admin/ubjjs.h"
#include "admin/udcrs.h"
#include "admin/ufpqx.h"
#include "admin/ufxinfo.h"
#include "admin/uglry.h"
#include "admin/ujzlxinf.h"
#include "app/windowregistry.h"

namespace rv {

void registerAdminWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmjiaose"), windowOf<Tfrmjiaose>());
    r.add(QStringLiteral("Tfrmfpqx"), windowOf<Tfrmfpqx>());
    r.add(QStringLiteral("Tfrmglry"), windowOf<Tfrmglry>());
    r.add(QStringLiteral("TfrmeditPws"), windowOf<TfrmeditPws>());
    r.add(QStringLiteral("Tfrmxfinfo"), windowOf<Tfrmxfinfo>(), true);
    r.add(QStringLiteral("Tfrmjzlx"), windowOf<Tfrmjzlx>());
    r.add(QStringLiteral("Tfrmdcrs"), windowOf<Tfrmdcrs>());
}

} // namespace rv
