#pragma once
// What the student details show of one student: the pre-exam result, whether
// the hours of the stage are complete, the photo, the school, and the three
// histories (exam sittings, practice lessons, payments) as lines of text.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace rv {

// "预考:合格", "预考:不合格" or "还未参加预考" for the student's stage.
QString preExamText(qint64 student, const QString& stage);

// The study-hour flags of stages 2, 3 and 4 (倒桩, 场内, 场外消耗学时).
struct StudyHourFlags {
    QString stakes, course, road;
};
// "学时:不够" / "学时:够" for a student of stage 2 to 4 whose flag is '0' or
// '1'; otherwise "学时" (the text shows nothing about another student).
QString studyHoursText(const QString& stage, const StudyHourFlags& flags);

// "本校学员" for branch number 0, "分校学员" otherwise.
QString schoolText(const QString& branchNumber);


// The histories, one line per row, oldest first.
QStringList examLines(qint64 student);
QStringList practiceLines(qint64 student);
QStringList paymentLines(qint64 student);

// The lines of the classified printout: "考试情况：", the exams, "交费记录：",
// the payments, "练车记录：", the practice.
QStringList classifiedLines(const QStringList& exams, const QStringList& payments, const QStringList& practice);

// The stored photo of a student (照片), or nothing.
QByteArray storedPhoto(qint64 student);
// The picture to show: the stored photo when it decodes, else default.jpg
// of the home folder (a null image when that is missing too).
QImage photoOrDefault(const QByteArray& stored);

} // namespace rv
