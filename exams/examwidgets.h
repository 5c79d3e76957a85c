#pragma once
// Pieces the exam windows share: the two-column answer groups ("是否合格",
// "是否通过考试", ...), the green labels that name a stage, and the stage
// names of 进度状态表.
#include <QString>
#include <QStringList>

class QButtonGroup;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace rv {

// A group box `name` titled `title` holding one radio button per item, two
// to a row; the first item is chosen. The button group's ids are the item
// indexes.
struct AnswerGroup {
    QGroupBox* box = nullptr;
    QButtonGroup* buttons = nullptr;
    int chosen() const;
    void choose(int index);
};
AnswerGroup makeAnswerGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                            int chosen = 0);

// A label shown in green (the stage of the current student).
QLabel* makeGreenLabel(QWidget* parent, const char* name, const QString& accessibleName);



// Whether the picker's search has nothing to look for; then the message of
// its kind has been shown ("请先输入学员的姓名再执行查找" for a name,
// "请先输入检索条件再执行查找" for an identity or phone number).
struct PickerSearch;
bool searchTextMissing(const PickerSearch& s);

// Centres a fixed-size dialog on the window of its parent.
void centreOnParentWindow(QDialog* dialog);

// Selects the whole text of the search edit and gives it the focus (after a
// refusal or an addition in the waiting list).
void selectAndFocus(QLineEdit* edit);

} // namespace rv
