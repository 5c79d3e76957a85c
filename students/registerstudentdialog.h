#pragma once
// Registering a new student ("添加学员信息"): typed by the operator or read
// from an identity card, with the bulk import of a spreadsheet beside it.
#include "platform/cardreader.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rv {

class MaskedDateEdit;
class Database;

// A mobile number: eleven digits beginning with 13 to 19.
bool isMobileNumber(const QString& phone);

// The special case of a new student from the three check boxes: "学生" wins
// over "外地人员", which wins over "分校学员"; none ticked is the ordinary
// student. `deadline` is the school-leaving day or the end of the residence
// permit as typed, "" for the other types.
struct SpecialCase {
    QString type = QStringLiteral("2");
    QString deadline;
};
SpecialCase specialCaseOf(bool branch, bool nonResident, const QString& permitEnd, bool student,
                          const QString& leavingDay);

// The row of a new student, as the registration writes it.
struct NewStudent {
    QString name;
    QString address;
    QString phone;
    QDate enrolment;
    QString birthDate;        // "yyyy-mm-dd" or ""
    QString sex;              // '0' / '1'
    QString clerk;            // 经办人
    QString licenceType;
    QString idNumber;
    QString stage;            // '1'..'4'
    QString specialType;
    QString deadline;         // "yyyy-mm-dd" or ""
    bool branch = false;
    int branchNumber = 0;
    QString remark;
    QByteArray photo;         // JPEG, empty when none
    QString theoryDate;       // "yyyy-mm-dd" or ""
    QString cardNumber;
};

// Issues a new student number and inserts the student; returns the number,
// or "" when the database refused (already reported by the runner).
QString insertNewStudent(Database& dm, const NewStudent& s);

class RegisterStudentDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegisterStudentDialog(QWidget* parent = nullptr);
    ~RegisterStudentDialog() override;

    QLineEdit* edtxm;
    QLineEdit* edtlxdh;
    MaskedDateEdit* medtllrq;
    QComboBox* cmbjzlx;
    QDateEdit* medtbmrq;
    QLineEdit* edtxskh;
    MaskedDateEdit* medtcsrq;
    QLineEdit* edtsfzh;
    QLineEdit* edtjtzz;
    QLabel* imgxp;
    QCheckBox* ckfxxy;
    QComboBox* cmbfxmc;
    QComboBox* cmbfxbh;
    QCheckBox* ckzzey;
    MaskedDateEdit* medtsxrq;
    QCheckBox* ckxs;
    MaskedDateEdit* medtlxrq;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QGroupBox* rdgxb;
    QButtonGroup* rdgxbItems;
    QLineEdit* edtbz;
    QLineEdit* Ledtjbr;
    QLabel* StaticText1;
    QPushButton* btndk;
    QPushButton* btnsave;
    QPushButton* Button3;
    QPushButton* btndr;
    QPushButton* btnadd;

    // The photo that will be stored (JPEG from the last card read; empty
    // while the placeholder shows).
    QByteArray photo() const { return photo_; }

public slots:
    void prepareForm();
    void releaseCardReader();
    void saveStudent();
    void readCard();
    void resetForm();
    void closeWindow();
    void importFromSpreadsheet();
    void branchNameChosen(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPlaceholder();
    bool refuseDate(MaskedDateEdit* field, const QString& text);

    CardReader reader_;
    QByteArray photo_;
    bool shown_ = false;
};

} // namespace rv
