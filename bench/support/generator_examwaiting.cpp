// The rows of the students' road to the exams that the generator adds to a
// filled database: the school's pre-exam results, the exam waiting list and
// sittings of the coming days whose results are still to be entered.
#include "bench/support/generator.h"

#include "data/dates.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <random>

namespace rvbench {

namespace {

// One prepared insert, run once per row inside the caller's transaction.
class RowInsert {
public:
    RowInsert(QSqlDatabase& db, const QString& sql) : q_(db) { ok_ = q_.prepare(sql); }
    bool add(const QVariantList& row)
    {
        if (!ok_)
            return false;
        for (int i = 0; i < row.size(); ++i)
            q_.bindValue(i, row[i]);
        ok_ = q_.exec();
        return ok_;
    }
    QString error() const { return q_.lastError().text(); }

private:
    QSqlQuery q_;
    bool ok_ = false;
};

struct InTraining {
    int id;
    int stage;
    bool mainSchool;
    bool banned;
};

} // namespace

bool fillExamWaitingRows(QSqlDatabase& db, const DataSize& size, QString* error)
{
    std::mt19937 rng(size.seed + 11);
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const QDate today = QDate::currentDate();
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        db.rollback();
        return false;
    };

    std::vector<InTraining> students;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select id,进度状态,分校编号,禁考状态 from 学员信息表 where 进度状态 between '1' and '4' order by id")))
            return fail(q.lastError().text());
        while (q.next())
            students.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt() == 0, q.value(3).toString() != QStringLiteral("0")});
    }
    if (!db.transaction())
        return fail(db.lastError().text());
    RowInsert preExam(db, QStringLiteral("insert into 预考成绩表(学员,进度状态,预考成绩) values(?,?,?)"));
    RowInsert waiting(db, QStringLiteral("insert into 约考学员信息表(学员,记录日期) values(?,?)"));
    RowInsert record(db, QStringLiteral("insert into 约考记录表(姓名,联系电话,身份证号码,驾照类型,技能编号,考点名称,学员,考试日期,进度状态,地址) "
                                        "select 姓名,联系电话,身份证号码,驾照类型,技能编号,?,id,?,进度状态,? from 学员信息表 where id=?"));
    RowInsert result(db, QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称) values(?,?,?,?)"));
    RowInsert absent(db, QStringLiteral("insert into 约考未参加学员表(学员,进度状态,考试日期,考点名称) values(?,?,?,?)"));
    for (const InTraining& s : students) {
        // The pre-exams of the subjects behind him were passed; the one of his
        // stage is passed, failed or still to come.
        if (s.mainSchool) {
            for (int subject = 2; subject <= s.stage; ++subject) {
                const int roll = subject < s.stage ? 0 : uniform(0, 99);
                if (roll >= 70)
                    continue;
                if (!preExam.add({s.id, QString::number(subject), roll < 60 ? QStringLiteral("0") : QStringLiteral("1")}))
                    return fail(preExam.error());
            }
        }
        if (!s.banned && chance(0.03)
            && !waiting.add({s.id, rv::dateText(today.addDays(-uniform(0, 10)))}))
            return fail(waiting.error());
        if (chance(0.015)) {
            const QString day = rv::dateText(today.addDays(uniform(1, 7)));
            const QString site = QStringLiteral("考点%1").arg(uniform(1, 6));
            const QString stage = QString::number(s.stage);
            if (!record.add({site, day, QStringLiteral("考试路1号"), s.id}) || !result.add({s.id, stage, day, site})
                || !absent.add({s.id, stage, day, site}))
                return fail(record.error() + result.error() + absent.error());
        }
    }
    if (!db.commit())
        return fail(db.lastError().text());
    return true;
}

} // namespace rvbench
