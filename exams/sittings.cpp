/*
 * Records what happens to an exam sitting after it is booked. recordExamResult and withdrawBooking
 * each run several statements through quietTransaction, which collects the first refusal in a
 * string and shows it only once the transaction has ended. recordAbsence and banStudent are single
 * statements whose runner reports errors itself. The write helper turns the shared lastRunError
 * into −1, so a transaction body can stop at the first refused statement. responsibleCoach and
 * licenceInterval only read or parse; they give the caller the coach and the day count that an
 * ExamResult carries into recordExamResult.
 */
#include "exams/sittings.h"

#include "data/codes.h"
#include "data/database.h"
#include "data/dates.h"
#include "platform/prompter.h"

#include <QRegularExpression>

#include <functional>

namespace rv {

namespace {

// Runs `work` in one transaction whose statements report nothing while it is
// open; a refusal is shown after the rollback. True when committed.
bool quietTransaction(const std::function<bool(QString* error)>& work)
{
    QString error;
    // The error text is filled only by write or by the body itself. So committed false with an
    // empty error means the body chose to roll back (no sitting, no booking) without any database
    // refusal, and nothing is shown.
    const bool committed = db().inTransaction([&] { return work(&error); });
    if (!error.isEmpty())
        prompter().message(error, QStringLiteral("出错"), Icon::Error);
    return committed;
}

// One statement of a transaction: the rows changed, or −1 with the reason in `error`.
int write(const QString& pattern, const SqlArgs& args, QString* error)
{
    // Unlike recordAbsence and banStudent, the last flag here is false, so a refusal stays in
    // lastRunError for the transaction to show after the rollback.
    const int n = runSqlFormat(*db().mainQuery, pattern, args, false, false);
    if (lastRunError().isEmpty())
        return n;
    *error = lastRunError();
    return -1;
}

} // namespace

QString responsibleCoach(qint64 id, const QString& subject)
{
    // Ordering by id with limit 1 picks the earliest lesson row of that subject for the student.
    SqlQuery q(db().connection());
    // Zero rows and a refused select (−1) both fall into this branch and give an empty coach.
    if (runSqlFormat(q, QStringLiteral("select 教练 from 排课记录 where 进度状态='%s' and 学员=%d order by id limit 1"),
                     {subject, id}, true, true) <= 0)
        return {};
    return q.str(0);
}

std::optional<int> licenceInterval(const QString& text)
{
    // The pattern is anchored, so after trimming '7' and ' 18 ' pass while '', '100', '-3' and
    // '1.5' fail; a result is therefore always 0..99.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

QString badLicenceIntervalText() { return QStringLiteral("领证间隔天数（参数18）设置有误"); }

ResultOutcome recordExamResult(const ExamResult& r)
{
    // This one date text is both the row filter and, on a pass, the stored 通过日期.
    const QString exam = dateText(r.examDate);
    bool noSitting = false;
    const bool committed = quietTransaction([&](QString* error) {
        const int n = write(QStringLiteral("update 约考成绩表 set 通过标志='%s',通过日期='%s',负责教练='%s' "
                                           "where 学员=%d and 进度状态='%s' and 考试日期='%s'"),
                            {r.passed ? codes::kPassed : codes::kFailed, r.passed ? exam : QString(), r.coach, r.id,
                             r.stage, exam},
                            error);
        // n is −1 on a refusal and 0 when no result row matches this student, stage and date. Only
        // the 0 case sets NoSitting, and both cases roll back.
        if (n <= 0) {
            noSitting = n == 0;
            return false;
        }
        // The ban is written for a failed result too, because it comes before the early return for
        // non-passes.
        if (r.ban && write(QStringLiteral("update 学员信息表 set 禁考状态='%s' where id=%d"), {codes::kBanByResult, r.id}, error) < 0)
            return false;
        // A failure ends here: the stage, 理论通过日期 and 下证日期 change only on a pass.
        if (!r.passed)
            return true;
        if (r.stage == codes::kStageTheory
            && write(QStringLiteral("update 学员信息表 set 理论通过日期='%s' where id =%d"), {exam, r.id}, error) < 0)
            return false;
        // Only from the sitting's stage: a student another workstation has
        // moved on meanwhile (or whose pass is recorded again) never goes
        // back a stage, and keeps his licence day.
        const int advanced = write(QStringLiteral("update 学员信息表 set 进度状态='%s' where id=%d and 进度状态='%s'"),
                                   {QString::number(r.stage.toInt() + 1), r.id, r.stage}, error);
        if (advanced < 0)
            return false;
        // Testing advanced > 0 ties the licence date to a stage move made by this call. With
        // licenceDays 15, a road pass gets 下证日期 fifteen days after the exam date.
        if (advanced > 0 && r.stage == codes::kStageRoad
            && write(QStringLiteral("update 学员信息表 set 下证日期='%s' where id=%d"),
                     {dateText(r.examDate.addDays(r.licenceDays)), r.id}, error)
                   < 0)
            return false;
        return true;
    });
    if (committed)
        return ResultOutcome::Recorded;
    // Any rollback other than the no-row case comes from a refused statement.
    return noSitting ? ResultOutcome::NoSitting : ResultOutcome::Failed;
}

int recordAbsence(qint64 id, const QString& stage, const QDate& examDate)
{
    const int n = runSqlFormat(*db().mainQuery,
                               QStringLiteral("update 约考未参加学员表 set 记录日期='%s' where 学员=%d and 进度状态='%s' and 考试日期='%s'"),
                               {todayText(), id, stage, dateText(examDate)}, false, true);
    // lastRunError decides the result: a refused update gives −1 whatever n holds.
    return lastRunError().isEmpty() ? n : -1;
}

int banStudent(qint64 id, const QString& code)
{
    const int n = runSqlFormat(*db().mainQuery, QStringLiteral("update 学员信息表 set 禁考状态='%s' where id=%d"), {code, id},
                               false, true);
    return lastRunError().isEmpty() ? n : -1;
}

WithdrawOutcome withdrawBooking(qint64 id, const QString& examDate)
{
    bool noBooking = false;
    const bool committed = quietTransaction([&](QString* error) {
        SqlQuery q(db().connection());
        // waiting counts the student's waiting-list rows, so he is re-added only when he has none
        // and is never listed twice.
        const int waiting = runSqlFormat(q, QStringLiteral("select 学员 from 约考学员信息表 where 学员=%d"), {id}, true, false);
        if (waiting < 0) {
            *error = lastRunError();
            return false;
        }
        q.close();
        if (waiting == 0
            && write(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'%s')"), {id, todayText()}, error) < 0)
            return false;
        // All of the student's bookings on that date are deleted. Zero rows returns false, which
        // also rolls back the waiting-list insert and gives NoBooking.
        const int n = write(QStringLiteral("delete from 约考记录表 where 学员=%d and 考试日期='%s'"), {id, examDate}, error);
        noBooking = n == 0;
        return n > 0;
    });
    if (committed)
        return WithdrawOutcome::Withdrawn;
    return noBooking ? WithdrawOutcome::NoBooking : WithdrawOutcome::Failed;
}

} // namespace rv
