/*
 * Lists students at stage 5 whose licence was collected before a cutoff, turns them into export
 * rows, and deletes them in batched transactions. listOldStudents joins the student and licence
 * tables by id and keeps only rows whose licence date text is a real yyyy-MM-dd date.
 * oldStudentHeadings and oldStudentRows give the export the same six columns in the same order.
 * purgeStudents deletes the ids batch by batch through writeInOneTransaction and
 * deleteStudentCascade, and purgeClosingText turns its outcome into the closing message.
 */
#include "students/oldstudents.h"

#include "data/database.h"
#include "data/dates.h"
#include "data/studentdeletion.h"

namespace rv {

QDate purgeCutoff(const QDate& today) { return today.addDays(-1095); }

bool isWellFormedDate(const QString& text)
{
    // A text counts only when it is ten characters long and writing its parsed date back with
    // dateText gives the same text, so a date that does not parse, or is written differently,
    // fails.
    return text.size() == 10 && dateText(QDate::fromString(text, QStringLiteral("yyyy-MM-dd"))) == text;
}

QList<OldStudent> listOldStudents(const QDate& cutoff, bool* ok)
{
    QList<OldStudent> out;
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q,
                               QStringLiteral("select a.姓名,a.身份证号码,a.学号,a.家庭住址,a.联系电话,b.领证日期,a.id "
                                              "from 学员信息表 a,学员领证记录表 b where a.进度状态='5' and a.id=b.学员 "
                                              "and b.领证日期<'%s' order by b.领证日期,a.id"),
                               {dateText(cutoff)}, true, true);
    if (ok)
        *ok = n >= 0;
    // A refused query gives a negative count, so no row is read; seek also stops the loop at the
    // first row it cannot reach.
    for (int r = 0; r < n && q.seek(r); ++r) {
        OldStudent s{q.str(0), q.str(1), q.str(2), q.str(3), q.str(4), q.str(5), q.integer(6)};
        if (isWellFormedDate(s.licenceDay))
            out << s;
    }
    return out;
}

QStringList oldStudentHeadings()
{
    return {QStringLiteral("姓名"), QStringLiteral("身份证号码"), QStringLiteral("档案编号"), QStringLiteral("家庭住址"),
            QStringLiteral("联系电话"), QStringLiteral("领证日期")};
}

QList<QStringList> oldStudentRows(const QList<OldStudent>& students)
{
    QList<QStringList> rows;
    rows.reserve(students.size());
    for (const OldStudent& s : students)
        rows << QStringList{s.name, s.idNumber, s.studentNumber, s.address, s.phone, s.licenceDay};
    return rows;
}

PurgeOutcome purgeStudents(const QList<qint64>& ids, const std::function<void(int, int)>& progress, int batchSize,
                           const std::function<void(int, int)>& inBatch)
{
    PurgeOutcome outcome;
    const int total = int(ids.size());
    // A batch size of zero or below becomes 1, so `from` always advances and the loop ends.
    batchSize = std::max(1, batchSize);
    if (progress)
        progress(0, total);
    for (int from = 0; from < total; from += batchSize) {
        int deleted = 0;
        const bool committed = writeInOneTransaction([&](WriteBatch& w) {
            const QList<qint64> batch = ids.mid(from, batchSize);
            // Example: from 500, with a batch of 500 and 3 of 6 statements done, the report is 500
            // + 500*3/6 = 750; the product is taken in qint64.
            deleted = deleteStudentCascade(w, batch, [&](int done, int statements) {
                if (inBatch)
                    inBatch(from + int(qint64(batch.size()) * done / statements), total);
            });
            // A negative count from the cascade makes the lambda return false, so the batch is not
            // committed.
            return deleted >= 0;
        });
        // On the first failed batch the purge stops: complete stays false, and deleted counts only
        // the batches committed before it.
        if (!committed)
            return outcome;
        outcome.deleted += deleted;
        // The last batch may be short: with 1200 ids in batches of 500, the reports are 500, 1000
        // and min(1200, 1500) = 1200.
        if (progress)
            progress(std::min(total, from + batchSize), total);
    }
    // With no ids the loop never runs, progress(0, 0) is the only report, and the purge counts as
    // complete.
    outcome.complete = true;
    return outcome;
}

QString purgeClosingText(const PurgeOutcome& outcome)
{
    return outcome.complete ? QStringLiteral("已删除完毕") : QStringLiteral("已删除 %1 名，其余未删除").arg(outcome.deleted);
}

} // namespace rv
