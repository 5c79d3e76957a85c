/*
 * Builds and drives the radio groups and tick lists of the scheduling windows, and reads their
 * choices from the database. makeChoiceGroup gives a box a grid layout, then places one radio
 * button per item, each carrying its code as the "code" property. refillChoiceGroup reuses that
 * grid, and chosenCode and chooseCode work through the property rather than through button ids.
 * readStages and readTexts run a select through runSqlFormat and copy its rows out.
 */
#include "scheduling/choicegroup.h"

#include "data/database.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

namespace rv {

namespace {
void addButtons(QButtonGroup* group, QGroupBox* box, const QList<ChoiceItem>& items, int columns)
{
    // The box must already hold a grid layout, as makeChoiceGroup gives it. Items fill rows from
    // left to right: with 2 columns, item 4 goes to row 2, column 0. A column count below 1 is
    // taken as 1.
    auto* grid = static_cast<QGridLayout*>(box->layout());
    columns = qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i).text, box);
        b->setProperty("code", items.at(i).code);
        group->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
}
} // namespace

QButtonGroup* makeChoiceGroup(QGroupBox* box, const QList<ChoiceItem>& items, int columns, int checked)
{
    auto* group = new QButtonGroup(box);
    // The layout has to exist before addButtons runs, because addButtons reads it back from the
    // box.
    new QGridLayout(box);
    addButtons(group, box, items, columns);
    if (checked >= 0 && group->button(checked))
        group->button(checked)->setChecked(true);
    return group;
}

void refillChoiceGroup(QButtonGroup* group, const QList<ChoiceItem>& items, int columns)
{
    // The buttons are children of the group's parent box, so a group not made by makeChoiceGroup
    // is left as it is. The new buttons get ids from 0 again.
    auto* box = qobject_cast<QGroupBox*>(group->parent());
    if (!box)
        return;
    for (QAbstractButton* b : group->buttons()) {
        group->removeButton(b);
        delete b;
    }
    addButtons(group, box, items, columns);
}

QString chosenCode(const QButtonGroup* group)
{
    const QAbstractButton* b = group->checkedButton();
    return b ? b->property("code").toString() : QString();
}

void chooseCode(QButtonGroup* group, const QString& code)
{
    if (code.isEmpty()) {
        // An exclusive group keeps one button checked: lift that for a moment.
        if (QAbstractButton* b = group->checkedButton()) {
            group->setExclusive(false);
            b->setChecked(false);
            group->setExclusive(true);
        }
        return;
    }
    // A code that matches no button changes nothing; when two buttons share a code, the first in
    // the group is chosen.
    for (QAbstractButton* b : group->buttons())
        if (b->property("code").toString() == code) {
            b->setChecked(true);
            return;
        }
}

QList<ChoiceItem> readStages(const QString& condition)
{
    QList<ChoiceItem> out;
    SqlQuery q(db().connection());
    QString pattern = QStringLiteral("select bh,statename from 进度状态表 where ") + condition + QStringLiteral(" order by bh");
    // Percent signs are doubled, in the printf manner, so a percent sign inside the condition
    // reaches the statement as written.
    pattern.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const int n = runSqlFormat(q, pattern, {}, true, true);
    // Reading stops early if a row cannot be reached.
    for (int r = 0; r < n && q.seek(r); ++r)
        out.push_back({q.str(0), q.str(1)});
    return out;
}

QStringList readTexts(const QString& pattern)
{
    QStringList out;
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, pattern, {}, true, true);
    for (int r = 0; r < n && q.seek(r); ++r)
        out << q.str(0);
    return out;
}

QListWidgetItem* addEntry(QListWidget* list, const QString& text, const QVariant& data, bool tickable)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, data);
    if (tickable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return item;
}


void tickAll(QListWidget* list, bool ticked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QList<int> tickedRows(const QListWidget* list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << i;
    return out;
}

} // namespace rv
