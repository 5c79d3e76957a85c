/*
 * Reads one student's records and turns them into the texts that the student details dialog shows
 * and prints. Each history function passes a select with a single %d slot to linesOf, which runs
 * it with the student's id and maps every returned row to one line through a lambda. The status
 * texts compare trimmed column values against the constants of codes. The photo is read as raw
 * bytes and decoded separately, with default.jpg as the fallback.
 */
#include "statistics/studentdetails.h"

#include "data/codes.h"
#include "data/database.h"
#include "platform/home.h"

#include <functional>

namespace rv {

namespace {

QStringList linesOf(const QString& pattern, qint64 student, const std::function<QString(const SqlQuery&)>& line)
{
    QStringList out;
    SqlQuery q(db().connection());
    // The student id fills the pattern's only %d; rows are read by position up to the returned
    // count and reading stops early if a seek fails.
    const int n = runSqlFormat(q, pattern, {student}, true, true);
    for (int r = 0; r < n && q.seek(r); ++r)
        out << line(q);
    return out;
}

} // namespace

QString preExamText(qint64 student, const QString& stage)
{
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("select 预考成绩 from 预考成绩表 where 学员=%d and 进度状态='%s'"),
                               {student, stage}, true, true);
    // With no row the result is empty and falls through to 还未参加预考, as does any value that matches
    // neither codes::kPassed nor codes::kFailed after trimming.
    const QString result = n > 0 ? q.str(0).trimmed() : QString();
    if (result == codes::kPassed)
        return QStringLiteral("预考:合格");
    if (result == codes::kFailed)
        return QStringLiteral("预考:不合格");
    return QStringLiteral("还未参加预考");
}

QString studyHoursText(const QString& stage, const StudyHourFlags& flags)
{
    const QString s = stage.trimmed();
    // Only codes::kStageStakes, kStageCourse and kStageRoad pick a flag; any other stage gets an
    // empty flag and so the plain 学时.
    const QString flag = (s == codes::kStageStakes ? flags.stakes
                          : s == codes::kStageCourse ? flags.course
                          : s == codes::kStageRoad ? flags.road
                                                   : QString())
                             .trimmed();
    if (flag == codes::kFlagOff)
        return QStringLiteral("学时:不够");
    if (flag == codes::kFlagOn)
        return QStringLiteral("学时:够");
    return QStringLiteral("学时");
}

QString schoolText(const QString& branchNumber)
{
    // Compared as trimmed text: " 0 " counts as the home school, but "00" or an empty number gives
    // 分校学员.
    return branchNumber.trimmed() == QStringLiteral("0") ? QStringLiteral("本校学员") : QStringLiteral("分校学员");
}


QStringList examLines(qint64 student)
{
    // The comma joins are inner joins, so a sitting whose student or 进度状态 has no matching row
    // produces no line.
    return linesOf(QStringLiteral("select a.姓名,b.statename,c.通过日期,c.考点名称,c.考试日期 from 约考成绩表 c, 学员信息表 a,"
                                  "进度状态表 b where c.学员=a.id and c.进度状态=b.bh and c.学员=%d "
                                  "order by c.考试日期,c.进度状态,c.考点名称"),
                   student, [](const SqlQuery& q) {
                       QString passed = q.str(2);
                       // An empty pass date is shown as 不合格未通过.
                       if (passed.isEmpty())
                           passed = QStringLiteral("不合格未通过");
                       return q.str(0) + QStringLiteral(" 进度：") + q.str(1) + QStringLiteral(" 通过日期：") + passed
                              + QStringLiteral(" 考点名称：") + q.str(3) + QStringLiteral(" 考试日期：") + q.str(4);
                   });
}

QStringList practiceLines(qint64 student)
{
    return linesOf(QStringLiteral("select a.预约日期,a.教练,a.教练车,b.姓名,c.statename from 排课记录 a,学员信息表 b,进度状态表 c "
                                  "where a.学员=b.id and a.进度状态=c.bh and a.学员=%d order by a.预约日期,a.id"),
                   student, [](const SqlQuery& q) {
                       return q.str(3) + QStringLiteral("在") + q.str(4) + QStringLiteral("阶段于") + q.str(0)
                              + QStringLiteral(" ") + QStringLiteral("跟随") + q.str(1) + QStringLiteral("使用")
                              + q.str(2) + QStringLiteral("进行了练车");
                   });
}

QStringList paymentLines(qint64 student)
{
    return linesOf(QStringLiteral("select a.收费项,a.收费额,b.姓名,a.日期,a.经办人 from 其他收费表 a,学员信息表 b "
                                  "where a.学员=b.id and a.学员=%d order by a.日期,a.收费项,a.id"),
                   student, [](const SqlQuery& q) {
                       return q.str(0) + QStringLiteral(":") + q.str(1) + QStringLiteral("元") + QStringLiteral("缴费人:")
                              + q.str(2) + QStringLiteral("交费日期") + q.str(3) + QStringLiteral("经办人:") + q.str(4);
                   });
}

QStringList classifiedLines(const QStringList& exams, const QStringList& payments, const QStringList& practice)
{
    QStringList out;
    // The three headings are written even when a history is empty.
    out << QStringLiteral("考试情况：") << exams << QStringLiteral("交费记录：") << payments << QStringLiteral("练车记录：")
        << practice;
    return out;
}

QByteArray storedPhoto(qint64 student)
{
    SqlQuery q(db().connection());
    // No row or a failed select gives an empty array, which photoOrDefault treats as no photo.
    if (runSqlFormat(q, QStringLiteral("select 照片 from 学员信息表 where id=%d"), {student}, true, true) <= 0)
        return {};
    return q.value(0).toByteArray();
}

QImage photoOrDefault(const QByteArray& stored)
{
    QImage image;
    // Bytes that fail to decode fall back to default.jpg just as missing bytes do.
    if (!stored.isEmpty() && image.loadFromData(stored) && !image.isNull())
        return image;
    image = QImage();
    image.load(homePath(QStringLiteral("default.jpg")));
    return image;
}

} // namespace rv
