#pragma once
// "提取档案": records that the papers of one stage of a student's archive
// were taken out.
#include "archives/archivemovementdialog.h"

namespace rv {

class ArchiveRetrievalDialog : public ArchiveMovementDialog {
    Q_OBJECT
public:
    explicit ArchiveRetrievalDialog(QWidget* parent = nullptr) : ArchiveMovementDialog(ArchiveAction::Retrieve, parent) {}
};

} // namespace rv
