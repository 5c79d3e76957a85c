#pragma once
// "归档": records that the papers of one stage of a student's archive were
// filed back.
#include "archives/archivemovementdialog.h"

namespace rv {

class ArchiveFilingDialog : public ArchiveMovementDialog {
    Q_OBJECT
public:
    explicit ArchiveFilingDialog(QWidget* parent = nullptr) : ArchiveMovementDialog(ArchiveAction::File, parent) {}
};

} // namespace rv
