// The report renderer: the default templates filled and written to PDF, read
// back with poppler's pdftotext and pdfinfo; pictures and text boxes checked
// on pages drawn into images; the preview and a printer.
#include "platform/report.h"
#include "tests/support/temphome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString templatesDir()
{
    // RAVADAZA_FIXTURES is a path given at build time; the default templates are two folders above
    // it, under resources/home/报表.
    return QDir(QString::fromUtf8(RAVADAZA_FIXTURES "/../../resources/home/报表")).absolutePath();
}

QString templatePath(const QString& name) { return templatesDir() + QLatin1Char('/') + name; }

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that runs past 60 s is recorded as a failure and yields an empty string. A
    // non-zero exit is a non-fatal failure that shows stderr.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return QString();
    }
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What a PDF file says about itself.
struct PdfFacts {
    int pages = 0;
    QSizeF sizePt;
};

PdfFacts pdfInfo(const QString& file)
{
    // Fields whose line is missing from the pdfinfo output stay at 0 pages and an empty size.
    PdfFacts f;
    const QString out = run(QStringLiteral("pdfinfo"), {file});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch())
        f.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (size.hasMatch())
        f.sizePt = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return f;
}

// The text of one page (1-based) or, with page 0, of every page.
QString pdfText(const QString& file, int page = 0)
{
    QStringList args;
    // -f and -l set to the same number limit the output to that page; "-" writes to stdout.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << file << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

// Text without blanks and line ends, so that a wrapped or spaced-out line
// still matches.
QString flat(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// 72 points per inch over 25.4 mm, so 210 mm comes to about 595.3 pt.
double mmToPt(double mm) { return mm / 25.4 * 72; }

QString exportToPdf(const rv::Report& r, const rvtest::TempHome& home, const QString& name = QStringLiteral("out.pdf"))
{
    const QString file = home.file(name);
    QString err;
    // On failure the path is still returned, and the pdfinfo call after it then reports the
    // missing file as well.
    EXPECT_TRUE(r.exportPdf(file, &err)) << err.toStdString();
    return file;
}

// A fixed moment, 2024-03-05 14:07:09, so the date and time fields print a known text.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(14, 7, 9));

struct FilledCase {
    const char* file;
    QSizeF sizeMM;
    std::vector<std::pair<const char*, const char*>> fields;
    std::vector<const char*> headings;
    // Rows made of one cell are lines of the one-column table, as in all_info and jiaolian.
    std::vector<std::vector<const char*>> rows;  // a row of one cell is a line
    std::vector<const char*> expected;            // on the page, blanks ignored
};

TEST(ReportDefaultTemplates, EachFilledWithSampleValuesPrintsItsFormOnOnePage)
{
    // Expected texts are compared with blanks removed, so "日期：2024-03-0514:07:09" stands for the
    // date and the time separated by a space.
    const std::vector<FilledCase> cases = {
        {"sfxd.fr3", {100, 150},
         {{"mXueYuan", "曾鑫淼"}, {"mXiangMu", "科目二课时费"}, {"mJin", "1200"}, {"MJBR", "王芳"},
          {"mJiaXiao", "松石坊驾校"}},
         {},
         {},
         {"松石坊驾校", "收据", "学员", "曾鑫淼", "收费项目", "科目二课时费", "收费金额", "1200", "元", "经办人", "王芳",
          "日期：2024-03-0514:07:09"}},
        {"xysfxd.fr3", {210, 297},
         {},
         {"收费项", "收费额", "经办人"},
         {{"报名费", "1500", "王芳"}, {"追加12个课时", "1200", "李强"}, {"体检费", "60", "王芳"}},
         {"收费详单", "收费项", "收费额", "经办人", "报名费", "1500", "追加12个课时", "体检费", "李强", "第1页共1页",
          "打印时间：2024-03-0514:07:09"}},
        {"xueyuan.fr3", {210, 297},
         {{"mxingming", "欧阳娜娜"}, {"mdianhua", "13812345678"}, {"mdangan", "20240012"},
          {"msfz", "110101199001011234"}, {"mjzlx", "C1"}},
         {},
         {},
         {"学员基本信息", "姓名", "欧阳娜娜", "联系电话", "13812345678", "档案编号", "20240012", "身份证号码",
          "110101199001011234", "驾照类型", "C1", "打印日期：2024-03-05"}},
        {"all_info.fr3", {210, 297},
         {{"mxueyuan", "张三分类信息详单"}},
         {},
         {{"考试情况："}, {"张三 进度：倒桩 通过日期：2024-01-10 考点名称：北郊考场 考试日期：2024-01-10"},
          {"交费记录："}, {"报名费:1500元缴费人:张三交费日期2024-01-02经办人:王芳"},
          {"练车记录："}, {"张三在倒桩阶段于2024-01-05 跟随李强使用京A1234进行了练车"}},
         {"张三分类信息详单", "考试情况：", "考点名称：北郊考场", "交费记录：", "报名费:1500元缴费人:张三",
          "练车记录：", "跟随李强使用京A1234进行了练车", "第1页共1页"}},
        {"jiaolian.fr3", {210, 297},
         {{"mjiaolian", "李强"}, {"mjiaxiao", "松石坊驾校"}},
         {},
         {{"倒桩合格率统计："}, {"考试总人数3"}, {"考试通过人数2"}, {"合格率66.6666666666667%"},
          {"场内合格率统计："}, {"考试总人数0"}, {"考试通过人数0"}, {"合格率：无记录"},
          {"场外合格率统计："}, {"合格率：无记录"}, {"综合合格率统计："}, {"总人数：3"}, {"综合合格率66.6666666666667%"}},
         {"教练合格率统计", "驾校：", "松石坊驾校", "教练：", "李强", "倒桩合格率统计：", "合格率66.6666666666667%",
          "场内合格率统计：", "合格率：无记录", "场外合格率统计：", "综合合格率统计：", "总人数：3"}},
    };
    rvtest::TempHome home;
    for (const FilledCase& c : cases) {
        SCOPED_TRACE(c.file);
        rv::Report r;
        QString err;
        const QString path = templatePath(QString::fromUtf8(c.file));
        ASSERT_TRUE(rv::Report::exists(path));
        ASSERT_TRUE(r.load(path, &err)) << err.toStdString();
        r.setDateTime(kWhen);
        for (const auto& [name, value] : c.fields)
            EXPECT_TRUE(r.setField(QString::fromUtf8(name), QString::fromUtf8(value))) << name;
        QStringList headings;
        for (const char* h : c.headings)
            headings << QString::fromUtf8(h);
        // Headings are set even when the list is empty, so templates without a grid get an empty
        // one.
        r.crossTable().setHeadings(headings);
        for (const auto& row : c.rows) {
            QStringList cells;
            for (const char* cell : row)
                cells << QString::fromUtf8(cell);
            r.crossTable().addRow(cells);
        }
        const QString pdf = exportToPdf(r, home, QString::fromUtf8(c.file) + QStringLiteral(".pdf"));
        const PdfFacts facts = pdfInfo(pdf);
        EXPECT_EQ(facts.pages, 1);
        // The page size must match the template's millimetres within 1 pt, whatever paper the
        // system prefers.
        EXPECT_NEAR(facts.sizePt.width(), mmToPt(c.sizeMM.width()), 1.0);
        EXPECT_NEAR(facts.sizePt.height(), mmToPt(c.sizeMM.height()), 1.0);
        const QString text = flat(pdfText(pdf));
        // Both sides are flattened, so wrapping and spacing in the PDF do not matter.
        for (const char* e : c.expected)
            EXPECT_TRUE(text.contains(flat(QString::fromUtf8(e)))) << "missing: " << e << "\nin: " << text.toStdString();
    }
}

TEST(ReportDefaultTemplates, ReceiptCaptionsAndUnnamedFieldsKeepTheTemplateText)
{
    rvtest::TempHome home;
    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("sfxd.fr3"))));
    r.setDateTime(kWhen);
    // Only mXueYuan is given, so every other field prints the text written in the template.
    r.setField(QStringLiteral("mXueYuan"), QStringLiteral("赵六"));  // only this one
    QString text = flat(pdfText(exportToPdf(r, home)));
    EXPECT_TRUE(text.contains(QStringLiteral("赵六")));
    EXPECT_TRUE(text.contains(QStringLiteral("驾驶员培训学校"))) << "mJiaXiao keeps its text";
    EXPECT_TRUE(text.contains(QStringLiteral("收据")));
    EXPECT_TRUE(text.contains(QStringLiteral("收费项目")));

    // Naming it replaces the template's text entirely; clearing brings it back.
    r.setField(QStringLiteral("mJiaXiao"), QStringLiteral("顺达驾校"));
    text = flat(pdfText(exportToPdf(r, home)));
    EXPECT_TRUE(text.contains(QStringLiteral("顺达驾校")));
    EXPECT_FALSE(text.contains(QStringLiteral("驾驶员培训学校")));
    // clearFields drops every given value, mXueYuan included, and puts the template texts back.
    r.clearFields();
    text = flat(pdfText(exportToPdf(r, home)));
    EXPECT_TRUE(text.contains(QStringLiteral("驾驶员培训学校")));
    EXPECT_FALSE(text.contains(QStringLiteral("赵六")));
}

// Occurrences of `what` in `text`.
int count(const QString& text, const QString& what) { return int(text.count(what)); }

TEST(ReportCrossTablePages, LongGridGoesOnOverPagesWithItsHeadingsRepeated)
{
    rvtest::TempHome home;
    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("xysfxd.fr3"))));
    r.crossTable().setHeadings({QStringLiteral("收费项"), QStringLiteral("收费额"), QStringLiteral("经办人")});
    const int rows = 150;
    // Zero-padding to four digits keeps a short name from matching inside a longer one: "项目1"
    // would also match within "项目10".
    for (int i = 0; i < rows; ++i)
        r.crossTable().addRow({QStringLiteral("项目%1").arg(i, 4, 10, QLatin1Char('0')), QString::number(100 + i),
                               QStringLiteral("王芳")});
    const QString pdf = exportToPdf(r, home);
    const int pages = pdfInfo(pdf).pages;
    // pageCount() computed by the report has to agree with the pages actually written.
    EXPECT_EQ(pages, r.pageCount());
    ASSERT_GE(pages, 3);

    // Walks the rows in order: each page must carry an unbroken run that starts where the previous
    // page stopped. Presence is all that is checked, so one sample row is also counted to make
    // sure it was not printed twice.
    int next = 0;  // every row once, in order, across the pages
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString text = flat(pdfText(pdf, p));
        // The headings appear once on each page; the title appears only on the first.
        EXPECT_EQ(count(text, QStringLiteral("收费项")), 1) << "headings on every page";
        EXPECT_EQ(count(text, QStringLiteral("收费额")), 1);
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%2页").arg(p).arg(pages)));
        EXPECT_EQ(count(text, QStringLiteral("收费详单")), p == 1 ? 1 : 0) << "the title is on the first page";
        const int first = next;
        while (next < rows && text.contains(QStringLiteral("项目%1").arg(next, 4, 10, QLatin1Char('0'))))
            ++next;
        EXPECT_GT(next, first) << "rows on this page";
    }
    EXPECT_EQ(next, rows);
    EXPECT_EQ(count(flat(pdfText(pdf)), QStringLiteral("项目0075")), 1);
}

TEST(ReportCrossTablePages, LongListOfOneValuePerLineKeepsItsOrderWithoutHeadings)
{
    rvtest::TempHome home;
    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("all_info.fr3"))));
    r.setField(QStringLiteral("mxueyuan"), QStringLiteral("李四分类信息详单"));
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("记录%1号").arg(i, 3, 10, QLatin1Char('0'));
    r.crossTable().addLines(lines);
    // addLines yields a table of a single column with no headings.
    EXPECT_EQ(r.crossTable().columnCount(), 1);
    const QString pdf = exportToPdf(r, home);
    const int pages = pdfInfo(pdf).pages;
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pages, r.pageCount());
    const QString all = flat(pdfText(pdf));
    int at = -1;
    for (const QString& line : lines) {
        const int here = int(all.indexOf(line));
        ASSERT_GE(here, 0) << line.toStdString();
        EXPECT_GT(here, at) << "order of " << line.toStdString();
        EXPECT_EQ(count(all, line), 1) << line.toStdString();
        at = here;
    }
    EXPECT_EQ(count(all, QStringLiteral("李四分类信息详单")), 1);
    // The last page's footer names it as the last of all pages.
    EXPECT_TRUE(flat(pdfText(pdf, pages)).contains(QStringLiteral("第%1页共%1页").arg(pages)));
}

TEST(ReportCrossTablePages, EmptyTableAndShortTableMakeOnePage)
{
    rvtest::TempHome home;
    // Zero, one and twenty rows all fit on a single page, and the headings print even when there
    // are no rows.
    for (int rows : {0, 1, 20}) {
        SCOPED_TRACE(rows);
        rv::Report r;
        ASSERT_TRUE(r.load(templatePath(QStringLiteral("xysfxd.fr3"))));
        r.crossTable().setHeadings({QStringLiteral("收费项"), QStringLiteral("收费额")});
        for (int i = 0; i < rows; ++i)
            r.crossTable().addRow({QStringLiteral("体检费"), QStringLiteral("60")});
        const QString pdf = exportToPdf(r, home);
        EXPECT_EQ(pdfInfo(pdf).pages, 1);
        EXPECT_EQ(count(flat(pdfText(pdf)), QStringLiteral("体检费")), rows);
        EXPECT_TRUE(flat(pdfText(pdf)).contains(QStringLiteral("收费项")));
    }
}

// A template written for one case, in the documented format.
rv::Report fromXml(const QString& body, const QString& page = QStringLiteral("width=\"100\" height=\"100\""))
{
    // Builds a one-page template of the given size with 10 mm margins, so a body item at (0, 0)
    // sits at (10, 10) mm on the page. A load error fails the test, but the Report is returned all
    // the same.
    rv::Report r;
    QString err;
    // The two-argument arg() replaces %1 and %2 in one pass, so a "%" inside the body is never
    // substituted.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><report version=\"1\"><page %1 "
                                       "left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>%2</report>")
                            .arg(page, body);
    EXPECT_TRUE(r.loadFromData(xml.toUtf8(), &err)) << err.toStdString();
    return r;
}

TEST(ReportVariables, DateTimeAndPageNumbersAreFilledInTemplateTextOnly)
{
    rvtest::TempHome home;
    // [DATE], [TIME], [DATETIME], [PAGE] and [PAGES] are replaced in template text. An unknown
    // [FOO] and a lowercase [date] stay as written, and a value given through setField is printed
    // literally, brackets and all.
    rv::Report r = fromXml(QStringLiteral(
        "<body>"
        "<text name=\"a\" x=\"0\" y=\"0\" w=\"80\" h=\"8\">D[DATE]T[TIME]</text>"
        "<text name=\"b\" x=\"0\" y=\"10\" w=\"80\" h=\"8\">DT[DATETIME]</text>"
        "<text name=\"c\" x=\"0\" y=\"20\" w=\"80\" h=\"8\">P[PAGE]/[PAGES]</text>"
        "<text name=\"d\" x=\"0\" y=\"30\" w=\"80\" h=\"8\">keep[FOO][date]</text>"
        "<text name=\"e\" x=\"0\" y=\"40\" w=\"80\" h=\"8\">x</text>"
        "</body>"));
    r.setDateTime(kWhen);
    r.setField(QStringLiteral("e"), QStringLiteral("given[DATE]"));
    const QString text = flat(pdfText(exportToPdf(r, home)));
    for (const char* e : {"D2024-03-05T14:07:09", "DT2024-03-0514:07:09", "P1/1", "keep[FOO][date]", "given[DATE]"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e << " in " << text.toStdString();
}

// The bounding box of the dark pixels in `rect` of `image`.
QRect inkIn(const QImage& image, const QRect& rect)
{
    // Starts null and grows to the union of every pixel with a grey level below 128; it stays null
    // when there is no ink.
    QRect ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Draws the first page into a white image of `dpi`.
QImage pageImage(const rv::Report& r, int dpi = 100)
{
    const QSizeF mm = r.pageSizeMM();
    // Pixel size is millimetres / 25.4 × dpi, rounded: 100 mm at 100 dpi gives 393.7, so 394 px.
    // The dots per metre, 100 / 0.0254 ≈ 3937, make the image report 100 dpi to the painter.
    QImage image(int(mm.width() / 25.4 * dpi + 0.5), int(mm.height() / 25.4 * dpi + 0.5), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter p(&image);
    // Page index 0 is the first page.
    r.renderPage(p, 0);
    p.end();
    return image;
}

TEST(ReportText, WrapsInsideItsBoxAndDropsLinesThatDoNotFit)
{
    rvtest::TempHome home;
    // Box 30 × 40 mm at (10, 10) mm of the page.
    rv::Report r = fromXml(QStringLiteral(
        "<body><text name=\"memo\" x=\"0\" y=\"0\" w=\"30\" h=\"40\" size=\"10\" padding=\"0\"></text>"
        "<text name=\"two\" x=\"40\" y=\"0\" w=\"40\" h=\"9\" size=\"10\" padding=\"0\"></text></body>"));
    const QString memo = QStringLiteral("驾驶员培训学校学员分类信息详单考试情况交费记录练车记录");
    r.setField(QStringLiteral("memo"), memo);
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    r.setField(QStringLiteral("two"), lines.join(QLatin1Char('\n')));

    const QString text = pdfText(exportToPdf(r, home));
    EXPECT_TRUE(flat(text).contains(memo)) << "every character printed";
    // The raw text, not flattened, must not hold the memo on one line, because pdftotext breaks
    // lines where the box wrapped.
    EXPECT_FALSE(text.contains(memo)) << "not on one line";
    EXPECT_TRUE(flat(text).contains(QStringLiteral("第1行第2行")));
    // Of the ten lines only the first two fit in the 9 mm box; the rest are not printed at all.
    EXPECT_FALSE(flat(text).contains(QStringLiteral("第3行"))) << "a 9 mm box holds two lines of 10 pt";
    EXPECT_FALSE(flat(text).contains(QStringLiteral("第10行")));

    const int dpi = 100;
    const QImage image = pageImage(r, dpi);
    // 10 mm at 100 dpi is 39.37 px, which rounds to 39.
    auto px = [&](double mm) { return int(mm / 25.4 * dpi + 0.5); };
    const QRect box(px(10), px(10), px(30), px(40));
    const QRect ink = inkIn(image, QRect(0, 0, px(45), image.height()));  // left of the second box
    ASSERT_FALSE(ink.isNull());
    // Allows 2 px of slack around the box for antialiased edges.
    EXPECT_TRUE(box.adjusted(-2, -2, 2, 2).contains(ink)) << "ink " << ink.x() << "," << ink.y() << " "
                                                         << ink.width() << "x" << ink.height();
    // Ink taller than 10 mm means more than one line was drawn.
    EXPECT_GT(ink.height(), px(10)) << "several lines";
}

TEST(ReportText, AlignmentPlacesTheTextInItsBox)
{
    // Limits are millimetres inside an 80 × 40 mm box. Centred and middle, for example, the ink
    // must stay within 25–55 mm across and 16–24 mm down.
    struct Case { const char* align; const char* valign; double left, right, top, bottom; };  // expected ink, mm of the box
    const Case cases[] = {
        {"left", "top", 0, 20, 0, 8},
        {"right", "top", 60, 80, 0, 8},
        {"center", "middle", 25, 55, 16, 24},
        {"left", "bottom", 0, 20, 32, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.align) + "/" + c.valign);
        rv::Report r = fromXml(QStringLiteral("<body><text x=\"0\" y=\"0\" w=\"80\" h=\"40\" size=\"12\" padding=\"0\" "
                                              "align=\"%1\" valign=\"%2\">收据</text></body>")
                                   .arg(QLatin1String(c.align), QLatin1String(c.valign)));
        const int dpi = 100;
        const QImage image = pageImage(r, dpi);
        auto px = [&](double mm) { return int(mm / 25.4 * dpi + 0.5); };
        const QRect ink = inkIn(image, image.rect());
        ASSERT_FALSE(ink.isNull());
        // 10 + offset turns a position inside the box into page millimetres, because of the
        // margin; each bound allows 2 px.
        EXPECT_GE(ink.left(), px(10 + c.left) - 2);
        EXPECT_LE(ink.right(), px(10 + c.right) + 2);
        EXPECT_GE(ink.top(), px(10 + c.top) - 2);
        EXPECT_LE(ink.bottom(), px(10 + c.bottom) + 2);
    }
}

TEST(ReportPicture, FitModesPlaceTheImage)
{
    // A QImage with no resolution set defaults to 96 dpi.
    QImage wide(200, 100, QImage::Format_RGB32);  // 2:1, no resolution of its own: 96 dpi
    wide.fill(Qt::red);
    QImage small(76, 38, QImage::Format_RGB32);  // about 20 × 10 mm at 96 dpi
    small.fill(Qt::red);
    QImage large(2000, 1000, QImage::Format_RGB32);
    large.fill(Qt::red);
    // The box is at (10, 10) in the body, which puts it at (20, 20) mm on the page; the 20 + p.x
    // below comes from this.
    struct Probe { double x, y; bool red; };  // mm inside the 40 × 40 box
    struct Case { const char* fit; QImage image; std::vector<Probe> probes; };
    const std::vector<Case> cases = {
        {"scale", wide, {{20, 20, true}, {2, 20, true}, {38, 20, true}, {20, 3, false}, {20, 37, false}}},
        {"stretch", wide, {{20, 20, true}, {2, 2, true}, {38, 38, true}}},
        {"auto", small, {{3, 3, true}, {18, 8, true}, {25, 5, false}, {5, 15, false}, {30, 30, false}}},
        {"auto", large, {{3, 3, true}, {37, 17, true}, {20, 25, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fit) + " " + std::to_string(c.image.width()));
        rv::Report r = fromXml(
            QStringLiteral("<body><picture name=\"photo\" x=\"10\" y=\"10\" w=\"40\" h=\"40\" fit=\"%1\"/></body>")
                .arg(QLatin1String(c.fit)));
        ASSERT_TRUE(r.hasPicture());
        r.setPicture(c.image);
        const int dpi = 100;
        const QImage page = pageImage(r, dpi);
        for (const Probe& p : c.probes) {
            const QRgb rgb = page.pixel(int((20 + p.x) / 25.4 * dpi), int((20 + p.y) / 25.4 * dpi));
            // A pixel counts as red when its red channel is above 200 and its green is below 80,
            // which leaves room for JPEG-free antialiasing at the edges.
            const bool red = qRed(rgb) > 200 && qGreen(rgb) < 80;
            EXPECT_EQ(red, p.red) << "at " << p.x << "," << p.y;
        }
    }
}

TEST(ReportPicture, StudentPrintoutCarriesThePhotoFromAFile)
{
    rvtest::TempHome home;
    QImage photo(102, 126, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 200));
    ASSERT_TRUE(photo.save(home.file(QStringLiteral("temp.jpg")), "JPG"));

    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("xueyuan.fr3"))));
    QString err;
    ASSERT_TRUE(r.loadPicture(home.file(QStringLiteral("temp.jpg")), &err)) << err.toStdString();
    r.setField(QStringLiteral("mxingming"), QStringLiteral("张三"));
    const QString pdf = exportToPdf(r, home);
    // pdfimages -list prints two heading lines and then one line per image. Columns 3 and 4 are
    // width and height, so the photo is embedded at its own 102 × 126 pixels.
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // Heading lines, then one line per image: page num type width height ...
    const QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 1) << list.toStdString();
    const QStringList cols = rows[0].simplified().split(QLatin1Char(' '));
    EXPECT_EQ(cols.value(3), QStringLiteral("102"));
    EXPECT_EQ(cols.value(4), QStringLiteral("126"));

    // Without a photo nothing is drawn there.
    rv::Report bare;
    ASSERT_TRUE(bare.load(templatePath(QStringLiteral("xueyuan.fr3"))));
    const QString none = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), exportToPdf(bare, home)});
    // Only the two heading lines come back, so no image was embedded.
    EXPECT_EQ(none.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2) << none.toStdString();
}

TEST(ReportOutput, PrinterWritingAFileGetsEveryPageAtTheTemplatesSize)
{
    rvtest::TempHome home;
    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("jiaolian.fr3"))));
    r.setField(QStringLiteral("mjiaolian"), QStringLiteral("李强"));
    // 120 lines overflow one A4 page, so the printer must receive every page.
    for (int i = 0; i < 120; ++i)
        r.crossTable().addLine(QStringLiteral("第%1条").arg(i));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(home.file(QStringLiteral("printed.pdf")));
    QString err;
    ASSERT_TRUE(r.print(&printer, &err)) << err.toStdString();
    const PdfFacts facts = pdfInfo(home.file(QStringLiteral("printed.pdf")));
    EXPECT_EQ(facts.pages, r.pageCount());
    EXPECT_GE(facts.pages, 2);
    // The printer takes the template's A4 size, not a paper size of its own.
    EXPECT_NEAR(facts.sizePt.width(), mmToPt(210), 1.0);
    EXPECT_NEAR(facts.sizePt.height(), mmToPt(297), 1.0);
    const QString text = flat(pdfText(home.file(QStringLiteral("printed.pdf"))));
    EXPECT_TRUE(text.contains(QStringLiteral("李强")));
    EXPECT_TRUE(text.contains(QStringLiteral("第119条")));
}

TEST(ReportOutput, PdfIntoAFolderThatCannotBeWrittenIsReported)
{
    rvtest::TempHome home;
    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("sfxd.fr3"))));
    QString err;
    // The folder does not exist, so the export fails and the error begins with a fixed prefix.
    EXPECT_FALSE(r.exportPdf(home.file(QStringLiteral("no/such/folder/out.pdf")), &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("无法写入PDF文件"))) << err.toStdString();
}

TEST(ReportOutput, LandscapePageKeepsItsWidthAndHeight)
{
    rvtest::TempHome home;
    rv::Report r = fromXml(QStringLiteral("<body><text x=\"0\" y=\"0\" w=\"100\" h=\"10\">横向</text></body>"),
                           QStringLiteral("width=\"297\" height=\"210\""));
    const PdfFacts facts = pdfInfo(exportToPdf(r, home));
    EXPECT_NEAR(facts.sizePt.width(), mmToPt(297), 1.0);
    EXPECT_NEAR(facts.sizePt.height(), mmToPt(210), 1.0);
}

TEST(ReportPreview, ShowsEveryPageAndClosesWithTheOperator)
{
    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("xysfxd.fr3"))));
    r.crossTable().setHeadings({QStringLiteral("收费项"), QStringLiteral("收费额"), QStringLiteral("经办人")});
    for (int i = 0; i < 100; ++i)
        r.crossTable().addRow({QStringLiteral("报名费"), QStringLiteral("1500"), QStringLiteral("王芳")});
    int shown = -1;
    QString title;
    // The single-shot fires once the preview's modal loop is running. It looks up the dialog as
    // the active modal widget or as a visible top-level named reportPreview, reads the page count,
    // and rejects the dialog. If no dialog is found, shown stays -1 and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("reportPreview") && w->isVisible())
                    dialog = qobject_cast<QPrintPreviewDialog*>(w);
        }
        if (!dialog)
            return;
        title = dialog->windowTitle();
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) {
            view->updatePreview();
            shown = view->pageCount();
        }
        dialog->reject();
    });
    // The checks after this rely on preview() returning only once the dialog has closed.
    r.preview(nullptr);
    EXPECT_EQ(shown, r.pageCount());
    EXPECT_GE(shown, 2);
    EXPECT_TRUE(title.contains(QStringLiteral("收费详单"))) << title.toStdString();
}

} // namespace
