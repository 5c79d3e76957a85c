#pragma once
// The paged rosters of the exams: a list of students written as a series of
// workbooks of a fixed number of lines each, all in one layout — a merged
// title, a row of heads, a heading row and a bordered, numbered table. The
// exam roster (20 lines) and the name list (30) of 生成约考单 and the
// passed-student roster (30) of 学员考试情况 are three layouts of it.
//
//     const RosterLayout layout = examRosterLayout(school, subject, date);
//     QStringList written;
//     QString error;
//     if (!writeRosterPages(layout, lines, homePath("约考单"),
//                           [&](int page) { return examRosterFileName(date, page, subject); }, &written, &error))
//         prompter().warn(error);
#include "exams/subjects.h"
#include "platform/spreadsheet.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace rv {

// One line of a roster.
struct RosterLine {
    QString name;
    QString idNumber;
    QString licenceType;
    QString skillNumber;
    QString phone;
};

// One kind of roster page. Row 4 holds the headings from column A; the lines
// follow from row 5: A the number, B..F name, ID number, licence type, skill
// number, phone, the other columns left for the hand. A4 to the last heading
// column of the last line is bordered.
struct RosterLayout {
    int linesPerPage = 20;
    double rowHeight = 15;                         // every row of the sheet
    CellRange titleRange;                          // merged, bold, 18 pt, centred both ways
    QString title;
    QList<QPair<CellRange, QString>> heads;        // the texts of row 3
    QList<CellRange> headMerges;                   // merged ranges of row 3
    QStringList headings;                          // row 4
    bool numberAcrossPages = true;                 // line j of page p is p × lines + j; else j on every page
    bool landscape = false;
};

// The pages `count` lines take: one per full page and one for the rest,
// also when the rest is empty (a blank numbered page after a full one).
int rosterPageCount(int count, int linesPerPage);

// Page `page` (from 0) holding `lines` (at most linesPerPage of them).
Workbook rosterPage(const RosterLayout& layout, const QList<RosterLine>& lines, int page);

// Writes every page of `lines` into `folder` (made when missing) under
// fileName(page). Stops at the first file that cannot be written, with the
// reason in `error`. `written` gets the paths in page order; `progress` is
// told after each page.
bool writeRosterPages(const RosterLayout& layout, const QList<RosterLine>& lines, const QString& folder,
                      const std::function<QString(int page)>& fileName, QStringList* written, QString* error,
                      const std::function<void(int done, int total)>& progress = {});

// 驾驶人考试花名册及回访登记: 20 lines, landscape.
RosterLayout examRosterLayout(const QString& school, const ExamSubject& subject, const QString& date);
// date_p_科一_学员登记花名册.xls
QString examRosterFileName(const QString& date, int page, const ExamSubject& subject);

// <school><subject>考试约考人员名单 with the totals per licence type: 30 lines.
RosterLayout nameListLayout(const QString& school, const ExamSubject& subject, const QString& date,
                            const QString& totals);
// date_p_科一约考人员名单.xls
QString nameListFileName(const QString& date, int page, const ExamSubject& subject);

// <school> <subject name>考试合格人员花名册: 30 lines numbered 1-30 on every page.
RosterLayout passedRosterLayout(const QString& school, const QString& subjectName, const QString& date);
// date_p_<subject name>_合格学员花名册.xls (the name made safe for a file name)
QString passedRosterFileName(const QString& date, int page, const QString& subjectName);

} // namespace rv
