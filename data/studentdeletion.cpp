/*
 * Deletes students in parts of at most kIdsPerStatement ids. Each part clears the students' rows
 * from every table of studentRowTables in turn, then their own 学员信息表 rows. All statements go
 * through one WriteBatch, and the first failure stops the rest. idMarkers builds the "in (…)"
 * markers that each part's ids are bound to.
 */
#include "data/studentdeletion.h"

namespace rv {

const QStringList& studentRowTables()
{
    static const QStringList tables{
        QStringLiteral("排课记录"),   QStringLiteral("其他收费表"),     QStringLiteral("学时更新记录"),
        QStringLiteral("预考成绩表"), QStringLiteral("约考成绩表"),     QStringLiteral("约考记录表"),
        QStringLiteral("约考未参加学员表"), QStringLiteral("课程表"), QStringLiteral("学员档案信息表"),
        QStringLiteral("存取档案记录表"),
    };
    return tables;
}

QString idMarkers(int n)
{
    QString s;
    s.reserve(n * 3);
    for (int i = 0; i < n; ++i)
        s += i ? QStringLiteral(",%d") : QStringLiteral("%d");
    return s;
}

int deleteStudentCascade(WriteBatch& w, const QList<qint64>& ids, const std::function<void(int, int)>& afterStatement)
{
    int deleted = 0;
    const int perPart = int(studentRowTables().size()) + 1;
    // 1200 ids make parts of 500, 500 and 200. Each part has 11 statements (10 tables and the
    // student row), 33 in all. With no ids there are no statements and the result is 0.
    const int statements = int((ids.size() + kIdsPerStatement - 1) / kIdsPerStatement) * perPart;
    int done = 0;
    auto step = [&] {
        if (afterStatement)
            afterStatement(++done, statements);
    };
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const QList<qint64> part = ids.mid(from, kIdsPerStatement);
        const QString in = QStringLiteral(" in (") + idMarkers(int(part.size())) + QLatin1Char(')');
        SqlArgs args;
        args.reserve(size_t(part.size()));
        for (qint64 id : part)
            args.emplace_back(id);
        for (const QString& table : studentRowTables()) {
            // A student's dependent rows are deleted before his own row, part by part.
            if (w.run(QStringLiteral("delete from ") + table + QStringLiteral(" where 学员") + in, args) < 0)
                return -1;
            step();
        }
        const int n = w.run(QStringLiteral("delete from 学员信息表 where id") + in, args);
        if (n < 0)
            return -1;
        step();
        deleted += n;
    }
    return deleted;
}

QString studentGoneMessage()
{
    return QStringLiteral("该学员已不存在（可能已被其他工作站注销或清除），没有保存");
}

} // namespace rv
