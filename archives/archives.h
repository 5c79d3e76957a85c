#pragma once
// Each student's paper archive: where it is stored and, per stage, whether
// its papers are in ('0') or taken out ('1'), with the history of every
// retrieval and filing.
#include "students/picker.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace rv {

// The archive types, numbered 1 to 4 in this order: 理论, 倒桩, 场内, 场外;
// each has its status column (codes::archiveStatusColumn).
QStringList archiveTypeNames();

// What 查找 of an archive window looks for. False, after the message, when
// the visible search field is empty.
bool archiveSearch(const StudentPicker& picker, PickerSearch* out);

// Enters an archive of student `student`. True when the row was written (a
// failure is shown by the runner).
bool enterArchive(qint64 student, const QString& number, const QString& place, const QString& clerk);

enum class ArchiveAction { Retrieve, File };   // 提档 / 归档

enum class ArchiveMoveOutcome {
    Done,        // history row and status written
    NoArchive,   // the student has no archive (any more): nothing written
    Failed,      // the database refused: nothing written (the failure was shown)
};

// Records one retrieval or filing of the papers of archive type `type`
// (1..4): the history row and the status of the student's archives, in one
// transaction.
ArchiveMoveOutcome moveArchive(ArchiveAction action, qint64 student, const QString& person, const QDate& day, int type,
                               const QString& clerk);

// The text of a stage's status: "档案在档", "档案被提走", or "无记录" (no
// movement yet: empty or NULL).
QString archiveStatusText(const QVariant& status);

} // namespace rv
