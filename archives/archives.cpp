/*
 * Archive rules shared by the archive windows: the search check, entering an archive row, writing
 * one retrieval or filing, and turning a stored status flag into text. Writes go through the main
 * query or one write batch. A refusal by the database is left to the runner to report, so callers
 * show only their own messages.
 */
#include "archives/archives.h"

#include "data/codes.h"
#include "data/database.h"
#include "data/dates.h"
#include "data/studentdeletion.h"
#include "data/writebatch.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QLineEdit>

namespace rv {

QStringList archiveTypeNames() { return codes::stageShortNames(); }

bool archiveSearch(const StudentPicker& picker, PickerSearch* out)
{
    *out = picker.search();
    // A search with text goes on. An empty one stops with a message, which names the name field
    // when the picker searches by name.
    if (!out->text.isEmpty())
        return true;
    prompter().message(picker.searchesByName() ? QStringLiteral("请先输入学员的姓名再执行查找")
                                               : QStringLiteral("请先输入检索条件再执行查找"),
                       QStringLiteral("提示"), Icon::Information);
    return false;
}

bool enterArchive(qint64 student, const QString& number, const QString& place, const QString& clerk)
{
    // Only for a student who is still there (not deregistered or purged at
    // another workstation meanwhile).
    const int n = runSqlFormat(*db().mainQuery,
                               QStringLiteral("insert into 学员档案信息表(学员,档案编号,存放位置,录入员) "
                                              "select id,'%s','%s','%s' from 学员信息表 where id=%d"),
                               {number, place, clerk, student}, false, true);
    if (!lastRunError().isEmpty())
        return false;
    // The insert takes its id from the student table, so zero rows written means the student row
    // no longer exists.
    if (n == 0) {
        prompter().message(studentGoneMessage(), QStringLiteral("提示"), Icon::Information);
        return false;
    }
    return true;
}

ArchiveMoveOutcome moveArchive(ArchiveAction action, qint64 student, const QString& person, const QDate& day, int type,
                               const QString& clerk)
{
    // The type doubles as the stage code. For example, type 3 gives "3", which is stored in the
    // history row's 进度状态 and also picks the status column.
    const QString code = QString::number(type);
    const QString column = codes::archiveStatusColumn(code);
    const bool retrieve = action == ArchiveAction::Retrieve;
    bool noArchive = false;
    const bool committed = writeInOneTransaction([&](WriteBatch& w) {
        w.run(retrieve ? QStringLiteral("insert into 存取档案记录表(学员,提档人,日期,进度状态,经办人,执行动作)"
                                        "values(%d,'%s','%s','%s','%s','%s')")
                       : QStringLiteral("insert into 存取档案记录表(学员,归档人,日期,进度状态,经办人,执行动作)"
                                        "values(%d,'%s','%s','%s','%s','%s')"),
              {student, person, dateText(day), code, clerk, retrieve ? codes::kArchiveRetrieve : codes::kArchiveFile});
        // Every archive row of the student (a student entered twice has two).
        const int changed = w.run(QStringLiteral("update 学员档案信息表 set %s='%s' where 学员=%d"),
                                  {Ident{column}, retrieve ? codes::kFlagOn : codes::kFlagOff, student});
        // Zero changed rows makes the batch return false, so nothing is committed, not even the
        // history row. noArchive tells this case apart from a database failure.
        noArchive = changed == 0;
        return changed > 0;
    });
    if (committed)
        return ArchiveMoveOutcome::Done;
    return noArchive ? ArchiveMoveOutcome::NoArchive : ArchiveMoveOutcome::Failed;
}

QString archiveStatusText(const QVariant& status)
{
    const QString s = status.toString().trimmed();
    if (s == codes::kFlagOff)
        return QStringLiteral("档案在档");
    if (s == codes::kFlagOn)
        return QStringLiteral("档案被提走");
    return QStringLiteral("无记录");
}

} // namespace rv
