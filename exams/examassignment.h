#pragma once
// Taking waiting students of one subject to an exam date and sites: the
// students and sites as records, the placement worked out in memory, and the
// writing of the sittings in one transaction.
//
//     QList<WaitingStudent> ticked = ...;            // in list order
//     QList<ExamSite> sites = ...;                   // in list order
//     const PlacementPlan plan = planPlacements(ticked, sites);
//     if (!plan.fits) { prompter().info(capacityRefusal(plan.places, ticked.size())); return; }
//     if (!prompter().ask(...)) return;              // no transaction is open while asking
//     const AssignmentOutcome o = writePlacements(plan.placements, date, subject);
//
// A sitting is (学员, 进度状态, 考试日期). Each placed student gets a booking
// record (约考记录表, with his name, phone, ID number, licence type and skill
// number as they are at that moment) and, unless the sitting has them already
// (a student withdrawn from that day and booked again), a result row
// (约考成绩表) and an absence row (约考未参加学员表); he leaves the waiting
// list in the same transaction.
#include <QList>
#include <QMetaType>
#include <QString>

namespace rv {

// One student of the waiting list as the list shows him.
struct WaitingStudent {
    qint64 id = 0;
    QString name;
    QString phone;
    QString idNumber;
    QString licenceType;
    QString skillNumber;
};

// One exam site.
struct ExamSite {
    qint64 id = 0;
    QString name;
    QString address;
    int limit = 0;   // students put on the site in one run; 0 still takes one
};

// The waiting students of subject '1'..'4' in the order they are placed
// (special type, deadline, theory pass day, then id). False when the select
// failed (the runner has said so).
bool loadWaitingStudents(const QString& subject, QList<WaitingStudent>* out);
// Every exam site, in the order they were entered.
bool loadExamSites(QList<ExamSite>* out);

// How many students the sites take in one run (a limit below 1 counts one).
int sitePlaces(const QList<ExamSite>& sites);

struct ExamPlacement {
    WaitingStudent student;
    ExamSite site;
};

struct PlacementPlan {
    QList<ExamPlacement> placements;   // in the students' order; empty when it does not fit
    int places = 0;                    // sitePlaces(sites)
    bool fits = false;                 // every student has a place
};

// Fills the sites in their order, each up to its limit, with the students in
// theirs. Nothing is placed when the students outnumber the places.
PlacementPlan planPlacements(const QList<WaitingStudent>& students, const QList<ExamSite>& sites);

// "所选考点的限报人数共<m>人，少于所选的<n>名学员"
QString capacityRefusal(int places, int students);

struct AssignmentOutcome {
    enum State {
        Written,    // committed
        Failed,     // a statement or the transaction failed: rolled back, reported once
        Taken,      // a student had left the waiting list (or been deleted) meanwhile:
                    // rolled back, nothing reported
    } state = Failed;
    QString takenName;   // Taken: the first student no longer waiting
};

// Writes the placements for `date` ('yyyy-mm-dd') and `subject` in one
// transaction: all or nothing. A statement takes the students of one site,
// at most `rowsPerStatement` of them.
AssignmentOutcome writePlacements(const QList<ExamPlacement>& placements, const QString& date, const QString& subject,
                                  int rowsPerStatement = 1);

// The message for AssignmentOutcome::Taken.
QString takenMessage(const QString& name);

} // namespace rv

Q_DECLARE_METATYPE(rv::WaitingStudent)
Q_DECLARE_METATYPE(rv::ExamSite)
