#pragma once
// "添加约考学员": the exam waiting list. A found student is put on it when
// the booking rules let him sit the exam of his stage; entries are removed
// and the list is exported.
#include "data/bookingcandidate.h"
#include "data/sqlrunner.h"

#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;


// The booking rules, in the order they are checked: the ban, the study
// hours of the stage (when parameter '14' is '1'), the school's pre-exam
// (main-school students from stage '2' on), the waiting list itself.
enum class BookingCheck { Allowed, Banned, StudyHours, NoPreExam, FailedPreExam, AlreadyWaiting };
BookingCheck checkExamBooking(const BookingCandidate& c);
// The refusal's message ("" for Allowed).
QString bookingCheckText(BookingCheck check, const QString& name);

// Whether the student has a row on the waiting list.
bool isWaiting(qint64 id);

// Puts the student on the waiting list with today's date. AlreadyWaiting when
// the list's unique index refused him (another workstation was quicker);
// Failed for any other refusal (reported by the runner).
enum class WaitingAdd { Added, AlreadyWaiting, Failed };
WaitingAdd addToWaitingList(qint64 id);

class ExamWaitingListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamWaitingListDialog(QWidget* parent = nullptr);

    StudentPicker* picker;
    QPushButton* btnxg;
    QPushButton* btnsc;
    QPushButton* btndc;
    QTableView* dbgrdxy;
    QSqlQueryModel* aqxy;
    QTableView* DBGrid1;
    QSqlQueryModel* aqyyxy;

public slots:
    void search();
    void addCurrentStudent();
    void removeCurrentEntry();
    void exportWaitingList();
    // Reads the waiting list again.
    void loadWaitingList();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Shows `text`, then selects and focuses the search edit.
    void refuse(const QString& text);
    bool searched_ = false;
    bool listOpen_ = false;
};

} // namespace rv
