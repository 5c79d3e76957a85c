#pragma once
// The radio groups, lists and date pickers of the scheduling windows.
//
// A radio group is a titled box whose buttons stand in a grid of `columns`
// columns; each button keeps its code (a stage's bh, a period's 时段类型) as
// its property "code", so a window reads the code of the chosen button
// instead of working it out from its position or text.
#include <QList>
#include <QString>
#include <QStringList>

#include <QVariant>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QWidget;

namespace rv {

struct ChoiceItem {
    QString code;
    QString text;
};

// Makes the buttons of `box` (which gets a grid layout) and returns their
// group; button i has id i. `checked` −1: none is chosen.
QButtonGroup* makeChoiceGroup(QGroupBox* box, const QList<ChoiceItem>& items, int columns, int checked = -1);
// Replaces the buttons of a group made by makeChoiceGroup (none chosen).
void refillChoiceGroup(QButtonGroup* group, const QList<ChoiceItem>& items, int columns);
// The code of the chosen button, "" when none is.
QString chosenCode(const QButtonGroup* group);
// Chooses the button whose code is `code`; with an empty code none.
void chooseCode(QButtonGroup* group, const QString& code);

// The stages of 进度状态表 whose bh satisfies `condition` (a fixed text such
// as "bh between '1' and '4'"), ordered by bh: code = bh, text = statename.
QList<ChoiceItem> readStages(const QString& condition);

// The texts of a query's first column, in order (empty on failure, which the
// runner reports).
QStringList readTexts(const QString& pattern);

// Appends an entry showing `text` and keeping `data` as its item data
// (Qt::UserRole); a tickable one starts unticked.
QListWidgetItem* addEntry(QListWidget* list, const QString& text, const QVariant& data, bool tickable = false);


// Tick lists (QListWidget with check boxes).
// Ticks or unticks every item.
void tickAll(QListWidget* list, bool ticked);
// The rows of the ticked items, in list order.
QList<int> tickedRows(const QListWidget* list);

} // namespace rv
