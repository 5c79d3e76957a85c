/*
 * Finds an exam subject by code in a fixed four-entry table. The table leaves each study-hour
 * column empty; the returned copy has that column filled from codes::studyHourColumn at lookup
 * time. A code not in the table gives nothing.
 */
#include "exams/subjects.h"

#include "data/codes.h"

#include <array>

namespace rv {

std::optional<ExamSubject> examSubject(const QString& code)
{
    static const std::array<ExamSubject, 4> subjects{{
        {QStringLiteral("1"), QStringLiteral("科目一"), QStringLiteral("一"), QStringLiteral("科一"), {}},
        {QStringLiteral("2"), QStringLiteral("科二桩杆"), QStringLiteral("二桩杆"), QStringLiteral("科二桩杆"), {}},
        {QStringLiteral("3"), QStringLiteral("科二项目路"), QStringLiteral("二项目路"), QStringLiteral("科二项目路"), {}},
        {QStringLiteral("4"), QStringLiteral("科三"), QStringLiteral("三"), QStringLiteral("科三"), {}},
    }};
    for (const ExamSubject& s : subjects) {
        if (s.code == code) {
            ExamSubject found = s;
            found.studyHourColumn = codes::studyHourColumn(code);
            return found;
        }
    }
    return std::nullopt;
}

} // namespace rv
