#pragma once
#include "widgets/windowutil.h"
// The student picker shared by every window that works on one student.
//
// HOW A WINDOW USES IT
//
//   // in the constructor: the picker makes its controls as children of the
//   // window, with their usual object names
//   picker = new StudentPicker(this, {PickerKinds::NameIdPhone, PickerMatch::Substring});
//   layout->addLayout(picker->layout());      // [cmbcztj] [edtssxm|edtqttj] [btnss]
//   connect(picker->btnss, &QPushButton::clicked, this, &SomeDialog::search);
//
//   // in showEvent: the window's name-list condition
//   picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
//
//   // in search: the picker says what to look for
//   const PickerSearch s = picker->search();
//   if (s.text.isEmpty()) ...                  // nothing typed (the window decides)
//   setGridQuery(model, QStringLiteral("select id,姓名 from 学员信息表 where ") + s.condition, s.args);
//
// Controls (object names as every window knows them):
//   edtssxm  QLineEdit, upper-case input (another name through
//            PickerOptions::editName, e.g. "edtxy", "edtxm")
//   lsbjs    QListView over a QStringListModel: the candidate names; a
//            floating child of the window (outside its layout), shown 2 px
//            below the edit while the edit has the focus
//   lsbpy    QListView, always hidden: the initials of lsbjs's names, same index
//   Timer1   QTimer (single shot, 100 ms): hides lsbjs after the edit is left
//   btnss    QPushButton "查找", tool tip "按姓名搜索"; Enter on it clicks it
//   cmbcztj  QComboBox "姓名", "身份证号码", "联系电话" (+ "档案编号"); only
//            made when the window searches by more than the name
//   edtqttj  QLineEdit, hidden until cmbcztj leaves "姓名"; takes the place
//            of edtssxm in the layout; only made with cmbcztj
//
// Behaviour: entering the edit shows the list; each key released in the
// edit selects the first name in list order whose initials begin with the
// typed text (upper case), or clears the selection; the confirming key
// (Enter, or Right arrow) puts the selected name into the edit, hides the
// list and moves the focus to 查找; leaving the edit takes the selected name
// and hides the list 100 ms later (so a click on the list lands first);
// clicking a name puts it into the edit.
//
// Initials (students/pinyin.h): the GB 2312 table's letter per character,
// ICU's pinyin where the table has none. lsbpy shows nameInitials() of each
// name; a typed letter matches a character by any of its readings (龚晟 is
// found by "GS" and "GC", 覃沁 by "QQ" and "TQ").
#include "data/sqlrunner.h"
#include "students/pinyin.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QListView;
class QPushButton;
class QSqlQueryModel;
class QStringListModel;
class QTableView;
class QTimer;
class QWidget;

namespace rv {

// What the search kind offers.
enum class PickerKinds {
    NameOnly,             // no cmbcztj / edtqttj
    NameIdPhone,          // "姓名", "身份证号码", "联系电话"
    NameIdPhoneArchive,   // and "档案编号" (searches 学号)
};
// How a name is searched.
enum class PickerMatch { Exact, Substring };
// The key that confirms the selected name.
enum class PickerConfirm { Enter, RightArrow };

struct PickerOptions {
    PickerKinds kinds = PickerKinds::NameIdPhone;
    PickerMatch match = PickerMatch::Exact;
    PickerConfirm confirm = PickerConfirm::Enter;
    QString editName = QStringLiteral("edtssxm");
};

// What 查找 looks for.
struct PickerSearch {
    enum Kind { Name, IdNumber, Phone, ArchiveNumber };
    Kind kind = Name;
    QString column;      // 姓名, 身份证号码, 联系电话 or 学号
    QString text;        // the visible edit's text, trimmed
    // The condition to put after "where" (a pattern for runSqlFormat) and its
    // argument: "姓名 = '%s'", "姓名 like '%s' escape '\'" (bound with
    // likeContains), "身份证号码='%s'", "联系电话='%s'", "学号='%s'".
    QString condition;
    SqlArgs args;
};

// The matching of typed initials against a list of names, without widgets.
class NameMatcher {
public:
    // Works out the initials of every name (per-character cache).
    void setNames(const QStringList& names);
    const QStringList& names() const { return names_; }
    // The initials shown in lsbpy, same index as names().
    const QStringList& initialsList() const { return initials_; }
    // The index of the first name (in list order) whose characters begin
    // with the typed letters (taken in upper case), each character by any of
    // its readings; −1 when none, when `typed` is empty or holds anything but
    // ASCII letters and digits.
    int firstMatch(const QString& typed) const;

private:
    QStringList names_;
    QStringList initials_;
    // The letter sets of every name's positions, one after another; name i
    // has letters_[starts_[i] .. starts_[i + 1]).
    std::vector<std::uint64_t> letters_;
    std::vector<std::uint32_t> starts_;
};

// The rows a search found, in a window's grid: runs the select (a runSqlFormat
// pattern) into `model` and makes the first row current. The row count, −1 on
// failure (shown in the runner's form).
int showFoundRows(QTableView* grid, QSqlQueryModel* model, const QString& pattern, const SqlArgs& args);
// Makes the row whose column "id" is `id` current; its index, −1 when the
// student is no longer among the rows.
int selectRowWithId(QTableView* grid, QSqlQueryModel* model, qint64 id);

class StudentPicker : public QObject {
    Q_OBJECT
public:
    StudentPicker(QDialog* window, const PickerOptions& options);

    // The row [cmbcztj] [edtssxm / edtqttj] [btnss] for the window's layout.
    QHBoxLayout* layout() const { return layout_; }

    // Fills the lists from "select DISTINCT 姓名 from 学员信息表 where
    // <condition> order by 姓名" (a fixed condition of the window, no values).
    void fill(const QString& condition);
    // Fills the lists with given names (in this order).
    void setNames(const QStringList& names);
    const QStringList& names() const { return matcher_.names(); }
    const NameMatcher& matcher() const { return matcher_; }

    // The selected name of lsbjs, "" when none / its row, −1 when none.
    QString selectedName() const;
    int selectedRow() const;
    // Whether the search kind is the name (edtssxm visible).
    bool searchesByName() const;
    // What 查找 looks for now.
    PickerSearch search() const;
    const PickerOptions& options() const { return options_; }

    QLineEdit* edtssxm = nullptr;
    QListView* lsbjs = nullptr;
    QListView* lsbpy = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* btnss = nullptr;
    QComboBox* cmbcztj = nullptr;   // null with PickerKinds::NameOnly
    QLineEdit* edtqttj = nullptr;   // null with PickerKinds::NameOnly

public slots:
    void searchEntered();
    void searchKeyReleased(int key);
    void searchLeft();
    void hideNameList();
    void nameListClicked();
    void searchKindChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectRow(int row);
    void placeList();
    QDialog* window_;
    PickerOptions options_;
    QHBoxLayout* layout_ = nullptr;
    QStringListModel* namesModel_ = nullptr;
    QStringListModel* initialsModel_ = nullptr;
    NameMatcher matcher_;
};

} // namespace rv
