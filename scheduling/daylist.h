#pragma once
// A coach's day list: his students of one day and stage, from 课程表, as the
// spreadsheet the office prints (one file per coach in the folder 排课表).
#include "platform/spreadsheet.h"

#include <QString>
#include <vector>

namespace rv {

struct DayListStudent {
    QString name;
    QString sex;        // 性别 code
    QString licence;    // 驾照类型, shown as the car type
    QString idNumber;
    QString phone;
};

struct DayList {
    QString coach;
    QString day;         // 'yyyy-mm-dd'
    QString stageName;   // statename of the stage ("" when he has no lessons)
    std::vector<DayListStudent> students;
};

// Reads coach `coach`'s lessons of `day` in stage `stage`, in the order of
// the students' names. False when the select failed (reported).
bool readDayList(const QString& coach, const QString& day, const QString& stage, DayList* list);

// The sheet: the title over A1:F3, the school in F4, the headings in row 5,
// one numbered row per student, thin borders round every cell, columns fitted.
Workbook dayListWorkbook(const DayList& list, const QString& school);

// The folder of the day lists and a list's file in it: "<coach>_<day><stage>.xls",
// the name made safe for a file name (it never leaves the folder).
QString dayListFolder();
QString dayListPath(const DayList& list);

} // namespace rv
