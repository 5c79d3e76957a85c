// The rows of students leaving the school: licence collections spread over
// six years, paper archives with their retrieval and filing history, and the
// log of deregistrations.
#include "bench/support/generator.h"

#include "data/dates.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <random>

namespace rvbench {

namespace {

// One prepared insert, run row by row inside the caller's transaction.
class RowInsert {
public:
    // Builds "insert into table(columns) values(?,…)" with one mark per column; three columns give
    // values(?,?,?). The text is kept so errors can name the statement.
    RowInsert(QSqlDatabase& db, const QString& table, const QStringList& columns) : q_(db)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sql_ = QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        ok_ = q_.prepare(sql_);
    }
    // Binds `row` by position and runs the insert. `ok_` only records whether the prepare
    // succeeded, so after a failed prepare every add fails. On failure `error` gets the SQL text
    // followed by the driver's text, which tells the caller which table failed.
    bool add(const QVariantList& row, QString* error)
    {
        for (int i = 0; ok_ && i < row.size(); ++i)
            q_.bindValue(i, row[i]);
        if (ok_ && q_.exec())
            return true;
        if (error)
            *error = sql_ + QStringLiteral(": ") + q_.lastError().text();
        return false;
    }

private:
    QSqlQuery q_;
    QString sql_;
    bool ok_ = false;
};

} // namespace

// The students are read before the transaction opens; every row is then written in one transaction
// that is rolled back on any failure. The generator is seeded with seed + 16.
bool fillLeavingRows(QSqlDatabase& db, const DataSize& size, QString* error)
{
    std::mt19937 rng(size.seed + 16);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    const QDate today = QDate::currentDate();
    struct Student {
        qint64 id;
        QString number;
        // True when the student's 进度状态 text is "5".
        bool done;
    };
    std::vector<Student> students;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Ordered by id, so the random draws for each student always come in the same order and a
        // seed always gives the same rows.
        if (!q.exec(QStringLiteral("select id,学号,进度状态 from 学员信息表 order by id"))) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        while (q.next())
            students.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString() == QStringLiteral("5")});
    }
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The 经办人 and 录入员 columns are drawn uniformly from these three.
    const QString clerks[] = {QStringLiteral("管理员"), QStringLiteral("王文员"), QStringLiteral("李文员")};
    bool ok = true;
    {
        RowInsert licences(db, QStringLiteral("学员领证记录表"), {QStringLiteral("学员"), QStringLiteral("领证日期"), QStringLiteral("经办人")});
        RowInsert archives(db, QStringLiteral("学员档案信息表"),
                           QStringLiteral("学员,档案编号,存放位置,录入员,理论档案状态,倒桩档案状态,场内档案状态,场外档案状态").split(QLatin1Char(',')));
        RowInsert moves(db, QStringLiteral("存取档案记录表"),
                        QStringLiteral("学员,提档人,归档人,日期,进度状态,经办人,执行动作").split(QLatin1Char(',')));
        RowInsert log(db, QStringLiteral("注销记录表"),
                      QStringLiteral("注销经办人,注销原因,学员姓名,联系电话,家庭住址,注销日期").split(QLatin1Char(',')));
        // Each of the four archive-state columns independently gets null, "0" or "1".
        const QString states[] = {QString(), QStringLiteral("0"), QStringLiteral("1")};
        for (const Student& s : students) {
            if (!ok)
                break;
            // Every student who passed everything collected his licence, at
            // some day of the last six years; a few rows lack the day.
            if (s.done)
                ok = licences.add({s.id, chance(0.005) ? QString() : rv::dateText(today.addDays(-uniform(0, 6 * 365))),
                                   clerks[uniform(0, 2)]},
                                  error);
            // About 60% of students get an archive row, whatever their stage. Their 学号 is reused
            // as the archive number, and the location is cabinet 1..40, layer 1..6.
            if (ok && chance(0.6)) {
                ok = archives.add({s.id, s.number, QStringLiteral("%1号柜%2层").arg(uniform(1, 40)).arg(uniform(1, 6)),
                                   clerks[uniform(0, 2)], states[uniform(0, 2)], states[uniform(0, 2)], states[uniform(0, 2)],
                                   states[uniform(0, 2)]},
                                  error);
                // About 30% of archived students get one to four moves. Each move is, with equal
                // chance, a retrieval (提档人 set, action '0') or a filing (归档人 set, action '1').
                for (int m = chance(0.3) ? uniform(1, 4) : 0; ok && m > 0; --m) {
                    const bool out = chance(0.5);
                    ok = moves.add({s.id, out ? QStringLiteral("张教练") : QString(), out ? QString() : QStringLiteral("李文员"),
                                    rv::dateText(today.addDays(-uniform(0, 3 * 365))), QString::number(uniform(1, 4)),
                                    clerks[uniform(0, 2)], out ? QStringLiteral("0") : QStringLiteral("1")},
                                   error);
                }
            }
        }
        // This name stream is independent of the students read above. It gives one deregistration
        // per 50 students, so 100,000 students give 2,000 rows and fewer than 50 give none.
        NameGenerator names(size.seed + 17);
        const QString reasons[] = {QStringLiteral("退学"), QStringLiteral("出国"), QStringLiteral("搬家"), QStringLiteral("转校")};
        for (int i = 0; ok && i < size.students / 50; ++i)
            ok = log.add({clerks[uniform(0, 2)], reasons[uniform(0, 3)], names.next(), QStringLiteral("13") + QString::number(uniform(100000000, 999999999)),
                          QStringLiteral("幸福路%1号").arg(uniform(1, 999)),
                          today.addDays(-uniform(0, 3 * 365)).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:30")},
                         error);
    }
    // The commit is tried only when every insert succeeded. Both an insert failure and a failed
    // commit end in the rollback below.
    if (ok && !db.commit()) {
        ok = false;
        if (error)
            *error = db.lastError().text();
    }
    if (!ok)
        db.rollback();
    return ok;
}

} // namespace rvbench
