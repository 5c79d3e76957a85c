/*
 * Builds paged roster workbooks. A RosterLayout gives the title, the texts of row 3, the headings
 * and the lines per page; rosterPage fills one sheet from it, and writeRosterPages cuts the lines
 * into page-sized slices and saves each one under the name the caller's fileName returns. The
 * layout and file-name functions fix the three rosters: the exam roster, the name list and the
 * passed-student roster.
 */
#include "exams/rosterpages.h"

#include "platform/home.h"

#include <QDir>

namespace rv {

namespace {

// These six headings match the columns A to F that rosterPage fills; each layout appends further
// columns for the hand.
const QStringList kLineHeadings{QStringLiteral("序号"), QStringLiteral("学员姓名"), QStringLiteral("身份证号码"),
                                QStringLiteral("车型"), QStringLiteral("技能编号"), QStringLiteral("学员联系方式")};

} // namespace

int rosterPageCount(int count, int linesPerPage)
{
    // Example: 45 lines at 20 a page give 45/20+1 = 3 pages; 40 lines also give 3, the last one
    // blank; 0 lines give one page. qMax keeps the divisor at 1 or more.
    return count / qMax(1, linesPerPage) + 1;
}

Workbook rosterPage(const RosterLayout& layout, const QList<RosterLine>& lines, int page)
{
    Workbook book;
    Worksheet& s = book.firstSheet();
    s.setAllRowsHeight(layout.rowHeight);

    s.setText(layout.titleRange, layout.title);
    s.merge(layout.titleRange);
    s.setBold(layout.titleRange);
    s.setFontSize(layout.titleRange, 18);
    s.setCentered(layout.titleRange);

    for (const auto& [cell, text] : layout.heads)
        s.setText(cell, text);
    for (const CellRange& m : layout.headMerges)
        s.merge(m);

    const int columns = static_cast<int>(layout.headings.size());
    for (int c = 0; c < columns; ++c)
        s.setText(4, c + 1, layout.headings[c]);

    constexpr int kFirstLineRow = 5;
    for (int j = 1; j <= layout.linesPerPage; ++j) {
        const int row = kFirstLineRow + j - 1;
        s.setNumber(row, 1, layout.numberAcrossPages ? page * layout.linesPerPage + j : j);
        // Rows past the given lines keep only their number.
        if (j > lines.size())
            continue;
        const RosterLine& l = lines[j - 1];
        s.setText(row, 2, l.name);
        s.setText(row, 3, l.idNumber);
        s.setText(row, 4, l.licenceType);
        s.setText(row, 5, l.skillNumber);
        s.setText(row, 6, l.phone);
    }
    // The border runs from row 4 to the last line row over the heading columns; for the exam
    // roster's 9 headings at 20 lines that is A4:I24. qMax keeps a column when there are no
    // headings.
    s.setBorders(CellRange(4, 1, kFirstLineRow + layout.linesPerPage - 1, qMax(1, columns)));
    s.fitColumns();
    s.setLandscape(layout.landscape);
    return book;
}

bool writeRosterPages(const RosterLayout& layout, const QList<RosterLine>& lines, const QString& folder,
                      const std::function<QString(int page)>& fileName, QStringList* written, QString* error,
                      const std::function<void(int done, int total)>& progress)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法建立文件夹“%1”").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const int pages = rosterPageCount(static_cast<int>(lines.size()), layout.linesPerPage);
    for (int p = 0; p < pages; ++p) {
        // mid returns at most linesPerPage lines and an empty list past the end, which gives the
        // blank last page; the qsizetype product avoids int overflow.
        const QList<RosterLine> pageLines = lines.mid(qsizetype(p) * layout.linesPerPage, layout.linesPerPage);
        const QString path = QDir(folder).filePath(fileName(p));
        // A failed save stops here; the pages already saved stay on disk and in written.
        if (!rosterPage(layout, pageLines, p).save(path, error))
            return false;
        if (written)
            written->append(path);
        if (progress)
            progress(p + 1, pages);
    }
    return true;
}

RosterLayout examRosterLayout(const QString& school, const ExamSubject& subject, const QString& date)
{
    RosterLayout l;
    l.linesPerPage = 20;
    l.rowHeight = 15;
    l.titleRange = CellRange("B1:H2");
    l.title = QStringLiteral("驾驶人考试花名册及回访登记");
    l.heads = {{CellRange("B3"), QStringLiteral("驾校：")}, {CellRange("C3"), school},
               {CellRange("E3"), QStringLiteral("考试科目：")}, {CellRange("F3"), subject.rosterWord},
               {CellRange("H3"), QStringLiteral("考试日期：")}, {CellRange("I3"), date}};
    l.headings = kLineHeadings;
    l.headings << QStringLiteral("教练员姓名") << QStringLiteral("对考试工作是否满意") << QStringLiteral("意见和建议");
    l.numberAcrossPages = true;
    l.landscape = true;
    return l;
}

QString examRosterFileName(const QString& date, int page, const ExamSubject& subject)
{
    // Example: date, page 0 and the subject's file word are joined with underscores before the
    // suffix, then passed through safeFileName.
    return safeFileName(date + QLatin1Char('_') + QString::number(page) + QLatin1Char('_') + subject.fileWord
                        + QStringLiteral("_学员登记花名册.xls"));
}

RosterLayout nameListLayout(const QString& school, const ExamSubject& subject, const QString& date,
                            const QString& totals)
{
    RosterLayout l;
    l.linesPerPage = 30;
    l.rowHeight = 19;
    l.titleRange = CellRange("B1:F2");
    l.title = school + subject.fileWord + QStringLiteral("考试约考人员名单");
    l.heads = {{CellRange("A3"), totals}, {CellRange("F3"), QStringLiteral("考试日期:")}, {CellRange("G3"), date}};
    // The totals text takes A3, merged across A3:E3.
    l.headMerges = {CellRange("A3:E3")};
    l.headings = kLineHeadings;
    // The note heading is padded with 15 spaces, which lengthens its text.
    l.headings << QStringLiteral("备注") + QString(15, QLatin1Char(' '));
    l.numberAcrossPages = true;
    return l;
}

QString nameListFileName(const QString& date, int page, const ExamSubject& subject)
{
    return safeFileName(date + QLatin1Char('_') + QString::number(page) + QLatin1Char('_') + subject.fileWord
                        + QStringLiteral("约考人员名单.xls"));
}

RosterLayout passedRosterLayout(const QString& school, const QString& subjectName, const QString& date)
{
    RosterLayout l;
    l.linesPerPage = 30;
    l.rowHeight = 19;
    l.titleRange = CellRange("B1:F2");
    l.title = school + QLatin1Char(' ') + subjectName + QStringLiteral("考试合格人员花名册");
    l.heads = {{CellRange("F3"), QStringLiteral("考试日期:")}, {CellRange("G3"), date}};
    l.headings = kLineHeadings;
    l.headings << QStringLiteral("备注") + QString(7, QLatin1Char(' '));
    // Lines are numbered 1 to 30 on every page rather than continuing across pages.
    l.numberAcrossPages = false;
    return l;
}

QString passedRosterFileName(const QString& date, int page, const QString& subjectName)
{
    return safeFileName(date + QLatin1Char('_') + QString::number(page) + QLatin1Char('_') + subjectName
                        + QStringLiteral("_合格学员花名册.xls"));
}

} // namespace rv
