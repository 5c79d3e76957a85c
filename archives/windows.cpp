// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "archives/archiveentrydialog.h"
#include "archives/archivefilingdialog.h"
#include "archives/archiveretrievaldialog.h"
#include "archives/archivestatusdialog.h"

namespace rv {

void registerArchivesWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmlrdoc"), windowOf<ArchiveEntryDialog>());
    r.add(QStringLiteral("Tfrmtqdoc"), windowOf<ArchiveRetrievalDialog>());
    r.add(QStringLiteral("Tfrmgddoc"), windowOf<ArchiveFilingDialog>());
    r.add(QStringLiteral("Tfrmxydocinf"), windowOf<ArchiveStatusDialog>());
}

} // namespace rv
