#pragma once
// The four exam subjects and what each is called where: the menu line that
// opens a per-subject window, the word in the roster's heading, the name in
// file names and titles, and the column of its study-hour flag. A window
// takes its subject code from the menu line and looks everything else up
// here; the flag column is an identifier from this table, never input.
#include <QString>

#include <optional>

namespace rv {

struct ExamSubject {
    QString code;            // '1'..'4' (进度状态)
    QString menuCaption;     // 科目一, 科二桩杆, 科二项目路, 科三
    QString rosterWord;      // 一, 二桩杆, 二项目路, 三
    QString fileWord;        // 科一, 科二桩杆, 科二项目路, 科三
    QString studyHourColumn; // 理论消耗学时, 倒桩消耗学时, 场内消耗学时, 场外消耗学时
};

// The subject of a code '1'..'4'; nothing for any other text.
std::optional<ExamSubject> examSubject(const QString& code);

} // namespace rv
