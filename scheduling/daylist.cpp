/*
 * Reads one coach's students for one day and stage into a DayList, and turns that list into a
 * spreadsheet and a file path in the 排课表 folder. readDayList has to fill the list before
 * dayListWorkbook and dayListPath use it, because both rely on the stage name that readDayList
 * takes from the first row.
 */
#include "scheduling/daylist.h"

#include "data/codes.h"
#include "data/database.h"
#include "platform/home.h"

namespace rv {

bool readDayList(const QString& coach, const QString& day, const QString& stage, DayList* list)
{
    *list = DayList{coach, day, {}, {}};
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q,
                               QStringLiteral("select a.姓名,a.性别,a.驾照类型,a.身份证号码,a.联系电话,c.statename from 学员信息表 a,"
                                              "课程表 b,进度状态表 c where a.id=b.学员 and b.进度状态=c.bh and b.教练='%s' "
                                              "and b.训练日期 = '%s' and b.进度状态='%s' order by a.姓名,a.id"),
                               {coach, day, stage}, true, true);
    // A negative count means the select failed. Zero rows still count as success, with no
    // students.
    if (n < 0)
        return false;
    list->students.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n && q.seek(r); ++r) {
        // The stage name is taken from the first row only. Every row shares the same 进度状态 filter,
        // so all rows carry the same name.
        if (r == 0)
            list->stageName = q.str(5);
        list->students.push_back({q.str(0), q.str(1), q.str(2), q.str(3), q.str(4)});
    }
    return true;
}

Workbook dayListWorkbook(const DayList& list, const QString& school)
{
    Workbook book;
    Worksheet& s = book.firstSheet();
    s.setText(1, 1, list.day + QLatin1Char(' ') + list.coach + list.stageName + QStringLiteral("练车学员名单"));
    s.merge("A1:F3");
    s.setCentered("A1:F3", true, false);
    s.setText(4, 6, school);
    const QStringList headings = {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                  QStringLiteral("车型"), QStringLiteral("身份证号"), QStringLiteral("电话")};
    for (int c = 0; c < headings.size(); ++c)
        s.setText(5, c + 1, headings.at(c));
    int row = 6;
    for (const DayListStudent& st : list.students) {
        // Data starts in row 6, so row − 5 numbers the students 1, 2, 3 and so on.
        s.setNumber(row, 1, row - 5);
        s.setText(row, 2, st.name);
        s.setText(row, 3, codes::sexText(st.sex));
        s.setText(row, 4, st.licence);
        s.setText(row, 5, st.idNumber);   // digit strings stay text
        s.setText(row, 6, st.phone);
        ++row;
    }
    // row has moved one past the last student, so the borders end at the last data row. With no
    // students they cover rows 1 to 5.
    s.setBorders(CellRange(1, 1, row - 1, 6));
    s.fitColumns();
    return book;
}

QString dayListFolder() { return homePath(QStringLiteral("排课表")); }

QString dayListPath(const DayList& list)
{
    return dayListFolder() + QLatin1Char('/') + safeFileName(list.coach + QLatin1Char('_') + list.day + list.stageName)
           + QStringLiteral(".xls");
}

} // namespace rv
