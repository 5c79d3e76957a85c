/*
 * Helpers for the booking tests: rows are written straight into the tables, and .xls files are
 * read back by running a Python dump script and parsing the JSON it prints. dumpXls yields the
 * whole dump, firstSheet picks the first sheet, and cellOf, valueOf, mergesOf and boxed read that
 * sheet's cells, merged ranges and borders with rows and columns counted from 1. addSitting writes
 * the booking together with an empty result row and an empty absence row, which the booking tests
 * compare against.
 */
#include "tests/exams/bookingfixture.h"

#include "platform/spreadsheet.h"

#include <QJsonDocument>
#include <QProcess>

namespace bookingtest {

qint64 BookingTest::addSite(const QString& name, const QString& address, int limit)
{
    exec(QStringLiteral("insert into 考点信息表(考点名称,地址,限报人数)values('%s','%s',%d)"), {name, address, limit});
    // The new site's id is read back as the table's largest id right after the insert.
    return scalar(QStringLiteral("select max(id) from 考点信息表")).toLongLong();
}

qint64 BookingTest::addStudentWith(const StudentValues& v, bool waiting)
{
    // addStudent sets the name, stage and phone; the other booking values are updated afterwards.
    const qint64 id = addStudent(v.name, v.stage, v.phone);
    exec(QStringLiteral("update 学员信息表 set 身份证号码='%s',驾照类型='%s',技能编号='%s' where id=%d"),
         {v.idNumber, v.licenceType, v.skillNumber, id});
    if (waiting)
        exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'%s')"), {id, QStringLiteral("2012-05-01")});
    return id;
}

void BookingTest::addSitting(qint64 student, const QString& date, const QString& subject, const QString& site,
                             const QString& address)
{
    // The booking copies the student's current values through insert-select, so it is written only
    // when the student row exists, while the result and absence rows below are written anyway.
    exec(QStringLiteral("insert into 约考记录表(姓名,联系电话,身份证号码,驾照类型,技能编号,考点名称,学员,考试日期,进度状态,地址) "
                        "select 姓名,联系电话,身份证号码,驾照类型,技能编号,'%s',id,'%s','%s','%s' from 学员信息表 where id=%d"),
         {site, date, subject, address, student});
    exec(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称)values(%d,'%s','%s','%s')"),
         {student, subject, date, site});
    exec(QStringLiteral("insert into 约考未参加学员表(学员,进度状态,考试日期,考点名称)values(%d,'%s','%s','%s')"),
         {student, subject, date, site});
}

QStringList BookingTest::waitingIds()
{
    return rows(QStringLiteral("select 学员 from 约考学员信息表 order by 学员"));
}

QJsonObject dumpXls(const QString& path, bool valuesOnly)
{
    QStringList args{rvtest::fixturePath(QStringLiteral("xls_dump.py")), path};
    if (valuesOnly)
        args << QStringLiteral("--values");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    // The script gets two minutes; on timeout it is killed and awaited before the test fails with
    // an empty object.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "python did not finish";
        return {};
    }
    // A non-zero exit shows the script's stderr, and a parse error names the file; either way the
    // parsed object is still returned, empty if parsing failed.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << path.toStdString();
    return doc.object();
}

QJsonObject firstSheet(const QJsonObject& dump)
{
    return dump[QStringLiteral("sheets")].toArray().at(0).toObject();
}

QJsonObject cellOf(const QJsonObject& sheet, int row, int column)
{
    // A row or column beyond the arrays gives an empty object, so valueOf returns "" for it.
    return sheet[QStringLiteral("cells")].toArray().at(row - 1).toArray().at(column - 1).toObject();
}

QString valueOf(const QJsonObject& sheet, int row, int column)
{
    const QJsonValue v = cellOf(sheet, row, column)[QStringLiteral("v")];
    // Numbers go through numberText so that a whole number reads without decimals.
    if (v.isDouble())
        return rv::numberText(v.toDouble());
    return v.toString();
}

QStringList mergesOf(const QJsonObject& sheet)
{
    QStringList out;
    for (const QJsonValue& m : sheet[QStringLiteral("merged")].toArray()) {
        const QJsonArray a = m.toArray();
        // xlrd gives each range as first row, row past the end, first column, column past the end,
        // counted from 0, so only the first row and column get +1: (0, 2, 1, 5) becomes B1:E2.
        out << rv::cellName(a[0].toInt() + 1, a[2].toInt() + 1) + QLatin1Char(':') + rv::cellName(a[1].toInt(), a[3].toInt());
    }
    return out;
}

bool boxed(const QJsonObject& cell)
{
    const QJsonArray b = cell[QStringLiteral("border")].toArray();
    // A cell counts as boxed only when all four border entries are 1.
    if (b.size() != 4)
        return false;
    for (const QJsonValue& v : b)
        if (v.toInt() != 1)
            return false;
    return true;
}

} // namespace bookingtest
