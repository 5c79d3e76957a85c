#include "scheduling/querycontrols.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace rv {

QDateEdit* datePicker(QWidget* parent, const char* objectName)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(objectName));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QButtonGroup* choiceGroup(QGroupBox* box, const QStringList& items, int columns)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        b->setObjectName(box->objectName() + QStringLiteral("_%1").arg(i));
        group->addButton(b, i);
        layout->addWidget(b, i / columns, i % columns);
    }
    return group;
}

} // namespace rv
