#pragma once
// Rows of one student in every table that names him, and a table made to
// refuse a statement: what the tests of deleting students share.
#include "data/database.h"
#include "data/schema.h"
#include "data/sqlrunner.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace rvtest {

// One insert per table that names a student; %d is the student.
struct StudentRowTable {
    const char* table;
    const char* insert;
    bool keptWhenDeleted;   // stays when the student is deleted
};

inline const std::vector<StudentRowTable>& studentRowInserts()
{
    static const std::vector<StudentRowTable> rows{
        {"排课记录", "insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values('李教练','2026-01-05',%d,'2','粤A1000学')", false},
        {"其他收费表", "insert into 其他收费表(收费项,收费额,学员,经办人,日期) values('报名费',3000,%d,'测试员','2026-01-05')", false},
        {"学时更新记录", "insert into 学时更新记录(学员,新增学时,经办人,日期) values(%d,10,'测试员','2026-01-05')", false},
        {"预考成绩表", "insert into 预考成绩表(学员,进度状态,预考成绩) values(%d,'1','0')", false},
        {"约考成绩表", "insert into 约考成绩表(学员,进度状态,考试日期,考点名称,通过标志) values(%d,'1','2026-01-05','考点1','0')", false},
        {"约考记录表", "insert into 约考记录表(姓名,学员,考试日期,进度状态,考点名称) values('某人',%d,'2026-01-05','1','考点1')", false},
        {"约考未参加学员表", "insert into 约考未参加学员表(学员,进度状态,考试日期,考点名称,记录日期) values(%d,'2','2026-01-06','考点1','')", false},
        {"课程表", "insert into 课程表(教练,训练日期,学员,进度状态,教练车) values('李教练','2026-01-05',%d,'2','粤A1000学')", false},
        {"学员档案信息表", "insert into 学员档案信息表(学员,档案编号,存放位置,录入员) values(%d,'26010500001','一号柜','测试员')", false},
        {"存取档案记录表", "insert into 存取档案记录表(学员,提档人,日期,进度状态,经办人,执行动作) values(%d,'张','2026-01-05','1','测试员','0')", false},
        {"预约学员信息表", "insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(%d,'2026-01-05','2','0','2026-01-06')", true},
        {"约考学员信息表", "insert into 约考学员信息表(学员,记录日期) values(%d,'2026-01-05')", true},
        {"学员领证记录表", "insert into 学员领证记录表(学员,领证日期,经办人) values(%d,'2020-01-05','测试员')", true},
    };
    return rows;
}

// Gives student `id` one row in every table of studentRowInserts().
inline void giveEveryRow(qint64 id)
{
    rv::SqlQuery q(rv::db().connection());
    for (const StudentRowTable& t : studentRowInserts()) {
        rv::runSqlFormat(q, QString::fromUtf8(t.insert), {id}, false, false);
        EXPECT_TRUE(rv::lastRunError().isEmpty()) << rv::lastRunError().toStdString();
    }
}

// How many rows name student `id`, per table (学员信息表 included).
inline QMap<QString, int> rowsOfStudent(qint64 id)
{
    QMap<QString, int> out;
    rv::SqlQuery q(rv::db().connection());
    auto count = [&](const QString& table, const QString& column) {
        rv::runSqlFormat(q, QStringLiteral("select count(*) from %1 where %2=%d").arg(table, column), {id}, true, false);
        out[table] = int(q.integer(0));
    };
    count(QStringLiteral("学员信息表"), QStringLiteral("id"));
    for (const StudentRowTable& t : studentRowInserts())
        count(QString::fromUtf8(t.table), QStringLiteral("学员"));
    return out;
}

// What a student's rows look like after he was deleted (`deleted`) or not.
inline QMap<QString, int> expectedRows(bool deleted)
{
    QMap<QString, int> out;
    out[QStringLiteral("学员信息表")] = deleted ? 0 : 1;
    for (const StudentRowTable& t : studentRowInserts())
        out[QString::fromUtf8(t.table)] = !deleted || t.keptWhenDeleted ? 1 : 0;
    return out;
}

// Makes `table` refuse the statements `op` ("delete", "insert" or
// "update"), on both engines, by a trigger that raises "refused"; with
// `column` and `value` only for the rows whose column holds that value.
// Returns the trigger's name, for stopRefusing().
inline QString refuse(rv::Engine engine, const QString& op, const QString& table, const QString& column = {},
                   qint64 value = 0)
{
    static int serial = 0;
    const QString name = QStringLiteral("rv_refuse_%1").arg(++serial);
    const QString row = op == QStringLiteral("delete") ? QStringLiteral("old") : QStringLiteral("new");
    QStringList statements;
    if (engine == rv::Engine::Sqlite) {
        const QString when = column.isEmpty() ? QString() : QStringLiteral(" when %1.%2 = %3").arg(row, column).arg(value);
        statements << QStringLiteral("create trigger %1 before %2 on %3 for each row%4 begin select raise(abort, 'refused'); end")
                          .arg(name, op, table, when);
    } else {
        const QString test = column.isEmpty() ? QStringLiteral("true")
                                              : QStringLiteral("(to_jsonb(%1) ->> '%2') = '%3'").arg(row, column).arg(value);
        statements << QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin "
                                     "if %2 then raise exception 'refused'; end if; return %3; end $$")
                          .arg(name, test, row)
                   << QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()").arg(name, op, table);
    }
    QSqlQuery q(rv::db().connection());
    for (const QString& st : statements)
        EXPECT_TRUE(q.exec(st)) << st.toStdString() << ": " << q.lastError().text().toStdString();
    return name;
}

// Drops a trigger made by refuse() on `table`.
inline void stopRefusing(rv::Engine engine, const QString& name, const QString& table)
{
    QSqlQuery q(rv::db().connection());
    const QString st = engine == rv::Engine::Sqlite ? QStringLiteral("drop trigger %1").arg(name)
                                                    : QStringLiteral("drop trigger %1 on %2").arg(name, table);
    EXPECT_TRUE(q.exec(st)) << st.toStdString() << ": " << q.lastError().text().toStdString();
}

} // namespace rvtest
