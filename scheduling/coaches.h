#pragma once
// The coaches, cars and training grounds that scheduling works with.
//
// Other tables name a coach by his 姓名 (执勤教练信息表.教练姓名, 排课记录.教练,
// 课程表.教练), so a name belongs to one coach only, and a renamed coach takes
// his duty and his coming lessons with him.
#include <QString>
#include <QStringList>

namespace rv {

struct CoachFields {
    QString name;     // 姓名
    QString car;      // 教练车
    QString phone;    // 联系电话
    QString ground;   // 训练场地
};

// The entry checks of a coach (trimmed fields): the message that refuses the
// entry ("姓名为必填项", "联系电话为必填项"), "" when it passes.
QString coachEntryProblem(const CoachFields& c);

// The text shown when the name belongs to another coach.
inline QString coachExistsText() { return QStringLiteral("该教练已存在"); }

enum class CoachWrite {
    Done,        // the row was written
    NameTaken,   // another coach has the name; nothing written
    Missing,     // the coach is no longer there (another workstation); nothing written
    Failed,      // a statement failed; reported, nothing written
};

// Adds a coach (fields as entered, trimmed by the caller).
CoachWrite addCoach(const CoachFields& c);
// Saves coach `id`; when the name changes, his duty rows and his lessons from
// today on (排课记录 and 课程表) take the new name in the same transaction.
CoachWrite updateCoach(qint64 id, const CoachFields& c);
// Deletes coach `id` and, in the same transaction, his duty rows.
CoachWrite deleteCoach(qint64 id);
// The coach's fields; false when there is no such coach.
bool readCoach(qint64 id, CoachFields* c);

// The names offered for a coach's car and ground, in entry order.
QStringList carPlates();
QStringList groundNames();
// Every coach's name, in entry order.
QStringList coachNames();

} // namespace rv
