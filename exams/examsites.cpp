/*
 * Checks and writes the rows of 考点信息表 for both site windows. checkSite is meant to pass before
 * addExamSite or updateExamSite, because those fall back to a limit of 0 when the text is not a
 * number.
 */
#include "exams/examsites.h"

#include "data/database.h"

#include <QRegularExpression>

namespace rv {

std::optional<int> siteLimit(const QString& text)
{
    // Example: " 25 " trims to "25" and gives 25; "1000", "-1", "2.5" and "" give nothing.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

SiteProblem checkSite(const SiteFields& f)
{
    // Blanks are tested first, so a blank limit reports Blank rather than Limit.
    if (f.name.trimmed().isEmpty() || f.address.trimmed().isEmpty() || f.limit.trimmed().isEmpty())
        return SiteProblem::Blank;
    if (!siteLimit(f.limit))
        return SiteProblem::Limit;
    return SiteProblem::None;
}

QString siteProblemText(SiteProblem p)
{
    switch (p) {
    case SiteProblem::Blank: return QStringLiteral("不允许存在空值,请填写完整后再加添");
    case SiteProblem::Limit: return QStringLiteral("限报人数必须是0到999的整数");
    case SiteProblem::None: break;
    }
    return {};
}

namespace {
// Any error recorded by the last run turns the count into −1, whatever the count was.
int changed(int n) { return lastRunError().isEmpty() ? n : -1; }
} // namespace

int addExamSite(const SiteFields& f)
{
    // value_or(0) only takes effect when the fields were not checked first.
    return changed(runSqlFormat(*db().mainQuery, QStringLiteral("insert into 考点信息表(考点名称,地址,限报人数)values('%s','%s',%d)"),
                                {f.name.trimmed(), f.address.trimmed(), siteLimit(f.limit).value_or(0)}, false, true));
}

int updateExamSite(qint64 id, const SiteFields& f)
{
    return changed(runSqlFormat(*db().mainQuery,
                                QStringLiteral("update 考点信息表 set 考点名称='%s',限报人数=%d,地址='%s' where id=%d"),
                                {f.name.trimmed(), siteLimit(f.limit).value_or(0), f.address.trimmed(), id}, false, true));
}

int deleteExamSite(qint64 id)
{
    return changed(runSqlFormat(*db().mainQuery, QStringLiteral("delete from 考点信息表 where id=%d"), {id}, false, true));
}

} // namespace rv
