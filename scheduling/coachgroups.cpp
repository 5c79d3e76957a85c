/*
 * Turns an intake spreadsheet into coach groups. intakeEntriesFromSheet reads the rows, intakeAge
 * and intakeClassOf place each student in one of four age and sex classes, and dealIntoGroups
 * spreads each class over the groups. assignToCoachGroups runs the whole chain in order: ages
 * first, then dealing, then refilling 分派学员表 in a transaction, then one file per group in the home
 * folder, written only after the table is stored.
 */
#include "scheduling/coachgroups.h"

#include "data/database.h"
#include "platform/home.h"
#include "platform/spreadsheetreader.h"

#include <QSaveFile>

namespace rv {

IntakeEntry IntakeEntry::fromFields(const QStringList& f)
{
    // value() yields an empty string for a missing index, so a short list gives empty trailing
    // fields.
    return {f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5)};
}

QString intakeEntryText(const IntakeEntry& e) { return e.fields().join(QLatin1Char('_')); }

QList<IntakeEntry> intakeEntriesFromSheet(const Sheet& sheet)
{
    QList<IntakeEntry> out;
    for (int row = 2; row <= 1001; ++row) {
        if (sheet.cell(row, 1).isEmpty())
            break;
        IntakeEntry e;
        e.name = sheet.cell(row, 1);
        e.age = sheet.cell(row, 2);
        if (e.age.isEmpty())
            e.age = QStringLiteral("18");
        e.sex = sheet.cell(row, 3);
        e.phone = sheet.cell(row, 4);
        e.idNumber = sheet.cell(row, 5);
        e.date = sheet.cell(row, 6);
        out << e;
    }
    return out;
}

std::optional<int> intakeAge(const IntakeEntry& e)
{
    bool ok = false;
    // Blanks around the number are allowed: " 20 " gives 20, while "20岁" gives nothing.
    const int age = e.age.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return age;
}

int intakeClassOf(int age, const QString& sex)
{
    if (age < 18)
        return -1;
    // An age of 35 still counts as young, while 36 goes to the older class. The sex must be
    // exactly "0" or "1".
    const bool young = age <= 35;
    if (sex == QStringLiteral("0"))
        return young ? 0 : 1;
    if (sex == QStringLiteral("1"))
        return young ? 2 : 3;
    return -1;
}

CoachGroups dealIntoGroups(const QList<IntakeEntry>& students, int coaches)
{
    CoachGroups out;
    if (coaches <= 0)
        return out;
    out.groups.resize(coaches);
    QList<IntakeEntry> classes[4];
    for (const IntakeEntry& s : students) {
        // An unreadable age becomes -1 and so falls into no class.
        const int c = intakeClassOf(intakeAge(s).value_or(-1), s.sex);
        if (c < 0)
            ++out.leftOut;
        else
            classes[c] << s;
    }
    for (int c = 0; c < 4; ++c) {
        // With 3 coaches, four students of class 0 go to groups 0,1,2,0 and two of class 1 go to
        // groups 2,1, which leaves 2 students in each group.
        const bool ascending = c == 0 || c == 2;
        for (qsizetype j = 0; j < classes[c].size(); ++j) {
            const int place = int(j % coaches);
            out.groups[ascending ? place : coaches - 1 - place] << classes[c][j];
        }
    }
    return out;
}

QStringList groupFileLines(const QList<IntakeEntry>& group)
{
    auto oneLine = [](QString s) {
        // CR LF is replaced first, so it becomes one blank rather than two.
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    };
    QStringList lines{QStringLiteral(" ")};
    for (const IntakeEntry& e : group)
        lines << QStringList{oneLine(e.name), oneLine(e.phone), oneLine(e.idNumber), oneLine(e.date)}.join(QLatin1Char(','));
    return lines;
}

QString groupFileName(int number) { return QStringLiteral("第%1组.txt").arg(number); }

bool writeGroupFile(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any older file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QString groupRunMessage(int coaches, int leftOut)
{
    QString text = QStringLiteral("学员被平均分为：%1组,分派结果已保存到txt文件中，请打开第1组到第%1组查看分派结果").arg(coaches);
    if (leftOut > 0)
        text += QStringLiteral("\n有%1名学员不满18岁或性别不明，未分派到任何一组").arg(leftOut);
    return text;
}

GroupRunResult assignToCoachGroups(const QList<IntakeEntry>& students, int coaches)
{
    GroupRunResult r;
    if (coaches <= 0)
        return r;
    // Every age is checked before anything is written.
    for (const IntakeEntry& s : students) {
        // The first unreadable age stops the run with its message, so every later use of
        // *intakeAge has a value.
        if (!intakeAge(s)) {
            r.message = QStringLiteral("学员“%1”的年龄“%2”不是整数，请改正后再分派").arg(s.name, s.age);
            return r;
        }
    }
    r.groups = dealIntoGroups(students, coaches);

    Database& d = db();
    const bool stored = d.inTransaction([&] {
        SqlQuery q(d.connection());
        runSql(q, QStringLiteral("delete from 分派学员表 where 1=1"), false, true);
        // lastRunError is checked after each statement, so the first failure returns false and
        // inTransaction reports that the rows were not stored.
        if (!lastRunError().isEmpty())
            return false;
        for (const IntakeEntry& s : students) {
            runSqlFormat(q,
                         QStringLiteral("insert into 分派学员表(姓名,年龄,性别,电话,身份证号码,日期)"
                                        "values('%s',%d,'%s','%s','%s','%s')"),
                         {s.name, *intakeAge(s), s.sex, s.phone, s.idNumber, s.date}, false, true);
            if (!lastRunError().isEmpty())
                return false;
        }
        return true;
    });
    if (!stored)
        return r;   // the runner or the transaction has said why

    // Files are written only after the table is stored. A failing file stops the run there, and
    // the files written before it remain.
    for (int i = 0; i < coaches; ++i) {
        const QString name = groupFileName(i + 1);
        QString error;
        if (!writeGroupFile(homePath(name), groupFileLines(r.groups.groups[i]), &error)) {
            r.message = QStringLiteral("无法保存分派结果“%1”：%2").arg(name, error);
            return r;
        }
    }
    r.ok = true;
    r.message = groupRunMessage(coaches, r.groups.leftOut);
    return r;
}

} // namespace rv
