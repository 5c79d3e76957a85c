#pragma once
// The exam sites of 考点信息表 (name, address, the most students one
// assignment run puts on the site) as the site windows check and write them.
#include <QString>

#include <optional>

namespace rv {

// A site as entered (the windows trim the texts).
struct SiteFields {
    QString name;
    QString address;
    QString limit;
};

enum class SiteProblem { None, Blank, Limit };

// The limit of a site: a whole number from 0 to 999 written in digits
// (blanks around it ignored); nothing for anything else.
std::optional<int> siteLimit(const QString& text);
// The first problem of the fields: a blank name, address or limit, then a
// limit that is no whole number 0–999.
SiteProblem checkSite(const SiteFields& f);
// "不允许存在空值,请填写完整后再加添" / "限报人数必须是0到999的整数".
QString siteProblemText(SiteProblem p);

// Writes of checked fields; a refusal is reported by the runner. The rows
// changed, −1 when refused.
int addExamSite(const SiteFields& f);
int updateExamSite(qint64 id, const SiteFields& f);
int deleteExamSite(qint64 id);

} // namespace rv
