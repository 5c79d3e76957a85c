#pragma once
// Students who collected their licence more than three years ago: the list,
// its export rows and the purge that deletes them with all their rows.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace rv {

// The first day that is not "more than three years ago": today − 1095 days.
// A licence collected on that day is kept, one collected the day before goes.
QDate purgeCutoff(const QDate& today);

struct OldStudent {
    QString name;
    QString idNumber;
    QString studentNumber;   // 学号, exported under "档案编号"
    QString address;
    QString phone;
    QString licenceDay;      // 领证日期
    qint64 id = 0;
};

// Whether a stored date text is a real date written "yyyy-mm-dd".
bool isWellFormedDate(const QString& text);

// The students at stage 5 whose licence row holds a real date before
// `cutoff`, oldest collection first. A row with an empty or malformed date
// (which text comparison would put before any date) is never listed. `ok`
// false when the database refused (shown by the runner).
QList<OldStudent> listOldStudents(const QDate& cutoff, bool* ok = nullptr);

// The export: the headings and one row per student.
QStringList oldStudentHeadings();
QList<QStringList> oldStudentRows(const QList<OldStudent>& students);

// The most students one transaction of the purge deletes.
constexpr int kPurgeBatch = 500;

struct PurgeOutcome {
    int deleted = 0;         // students deleted (committed)
    bool complete = false;   // every batch was committed
};

// Deletes the students `ids` with all their rows (deleteStudentCascade), in
// batches of at most `batchSize`, each batch one transaction. A failing batch
// is rolled back, shown, and stops the purge: the batches before it stay
// deleted, the rest stays untouched. `progress(done, total)` is called before
// the first batch and after each one, with no transaction open (the window
// may handle its events there); `inBatch(done, total)` after each statement
// of a batch, with its transaction open (the window may only repaint).
PurgeOutcome purgeStudents(const QList<qint64>& ids, const std::function<void(int done, int total)>& progress = {},
                           int batchSize = kPurgeBatch, const std::function<void(int done, int total)>& inBatch = {});

// The closing message: "已删除完毕", or "已删除 n 名，其余未删除".
QString purgeClosingText(const PurgeOutcome& outcome);

} // namespace rv
