#pragma once
// 预约学员: books a found student for practice (a row of 预约学员信息表 with
// the period and the threshold day), deletes bookings, exports them.
#include "data/bookingcandidate.h"
#include "data/sqlrunner.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

// Why the student may not be booked, in the order the office checks it: a
// branch student, a ban, the theory stage when parameter '12' is 'F', a
// booking he already has (asked of the table). "" when none applies.
QString bookingRefusal(const BookingCandidate& s);
// Whether he has practice records in his current stage already.
bool hasPracticeInStage(qint64 student, const QString& stage);

struct NewBooking {
    qint64 student = 0;
    QString stage;
    QString period;      // 时段类型 '0' / '1'
    QString threshold;   // 时间阀 'yyyy-mm-dd'
};
enum class BookingWrite { Done, AlreadyBooked, Failed };
// Inserts the booking, dated today. A booking that the unique index refuses
// (another workstation booked him a moment ago) gives AlreadyBooked; any
// other failure is reported in the runner's form.
BookingWrite bookPractice(const NewBooking& b);

// The text shown for a student who has a booking.
inline QString alreadyBookedText() { return QStringLiteral("该学员已经预约了"); }

class CarBookingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CarBookingsDialog(QWidget* parent = nullptr);
    ~CarBookingsDialog() override;

    StudentPicker* picker;
    QPushButton* btnxg;
    QPushButton* btnsc;
    QPushButton* Button1;
    QGroupBox* rgbsjd;
    QButtonGroup* rgbsjdItems;
    QDateEdit* dtpsjfz;
    QTableView* dbgrdxy;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxueyuan;
    QSqlQueryModel* aqyuyue;

public slots:
    void search();
    void bookCurrentStudent();
    void deleteCurrentBooking();
    void exportBookings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows a refusal, then selects the search text in use for the next name.
    void refuse(const QString& text);
    void selectSearchText();
    void reloadBookings();
    bool searched_ = false;
};

} // namespace rv
