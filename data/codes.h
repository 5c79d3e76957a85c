#pragma once
// The codes stored in the tables, in one place.
#include <QString>
#include <QStringList>

namespace rv::codes {

// Training stage / exam subject (进度状态).
inline const QString kStageTheory = QStringLiteral("1");       // 科目一
inline const QString kStageStakes = QStringLiteral("2");       // 科二桩杆
inline const QString kStageCourse = QStringLiteral("3");       // 科二项目路
inline const QString kStageRoad = QStringLiteral("4");         // 科三
inline const QString kStageDone = QStringLiteral("5");         // every exam passed

// The stage names shown to the operator (index = code - 1).
inline QStringList stageNames()
{
    return {QStringLiteral("科目一"), QStringLiteral("科二桩杆"), QStringLiteral("科二项目路"), QStringLiteral("科三")};
}
// Other labels of the stages used in some windows: 理论, 倒桩, 场内, 场外.
inline QStringList stageShortNames()
{
    return {QStringLiteral("理论"), QStringLiteral("倒桩"), QStringLiteral("场内"), QStringLiteral("场外")};
}
// The stage name of a code '1'..'4', "" otherwise.
QString stageName(const QString& code);
// The flag column of the study hours of subject '1'..'4' (理论消耗学时 ...), "" otherwise.
QString studyHourColumn(const QString& subject);
// The archive status column of stage '1'..'4' (理论档案状态 ...), "" otherwise.
QString archiveStatusColumn(const QString& stage);

// Ban (禁考状态).
inline const QString kBanNone = QStringLiteral("0");
inline const QString kBanByResult = QStringLiteral("1");
inline const QString kBanByAbsence = QStringLiteral("2");

// Special-case type (特例类型).
inline const QString kSpecialStudent = QStringLiteral("0");    // 学生: 限定日期 = day of leaving school
inline const QString kSpecialNonResident = QStringLiteral("1"); // 外地人员: 限定日期 = end of residence permit
inline const QString kSpecialOrdinary = QStringLiteral("2");
inline const QString kSpecialBranch = QStringLiteral("3");     // 分校学员

// Sex (性别).
inline const QString kMale = QStringLiteral("0");
inline const QString kFemale = QStringLiteral("1");
// "男" gives '0', anything else '1'.
inline QString sexFromText(const QString& text) { return text == QStringLiteral("男") ? kMale : kFemale; }
inline QString sexText(const QString& code) { return code == kMale ? QStringLiteral("男") : QStringLiteral("女"); }

// Branch membership (分校学员).
inline const QString kYes = QStringLiteral("T");
inline const QString kNo = QStringLiteral("F");

// Flags stored as '0'/'1'.
inline const QString kFlagOff = QStringLiteral("0");
inline const QString kFlagOn = QStringLiteral("1");

// Archive actions (存取档案记录表.执行动作).
inline const QString kArchiveRetrieve = QStringLiteral("0"); // 提档
inline const QString kArchiveFile = QStringLiteral("1");     // 归档

// Exam result (约考成绩表.通过标志) and pre-exam result (预考成绩表.预考成绩).
inline const QString kPassed = QStringLiteral("0");
inline const QString kFailed = QStringLiteral("1");

// Booking period (预约学员信息表.时段类型).
inline const QString kWeekdays = QStringLiteral("0"); // 周一至周五
inline const QString kWeekend = QStringLiteral("1");  // 周六至周日

// 学员信息表.状态 of every student.
inline const QString kStudentState = QStringLiteral("00000");

} // namespace rv::codes
