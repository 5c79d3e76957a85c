/*
 * A group of radio buttons with ids 1 to 4, one per archive type name, laid out two per row;
 * type() is the id of the checked button.
 */
#include "archives/archivetypechoice.h"

#include "archives/archives.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace rv {

ArchiveTypeChoice::ArchiveTypeChoice(QWidget* parent) : QGroupBox(QStringLiteral("档案类型"), parent)
{
    setObjectName(QStringLiteral("rdgdalx"));
    buttons_ = new QButtonGroup(this);
    auto* grid = new QGridLayout(this);
    const QStringList names = archiveTypeNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QRadioButton(names[i], this);
        buttons_->addButton(b, i + 1);
        // With four names, i=2 gives row 1, column 0.
        grid->addWidget(b, i / 2, i % 2);
    }
    setType(1);
}

int ArchiveTypeChoice::type() const { return buttons_->checkedId(); }

void ArchiveTypeChoice::setType(int type)
{
    // An id with no button leaves the choice as it was.
    if (QAbstractButton* b = buttons_->button(type))
        b->setChecked(true);
}

} // namespace rv
