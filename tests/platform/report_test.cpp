// Report templates: loading, broken and missing files, named fields, the cross
// table's contents, and laying the default templates into a home folder.
#include "platform/home.h"
#include "platform/report.h"
#include "tests/support/temphome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Resolves the shipped template folder by going two levels up from the fixtures root into
// resources/home. absolutePath collapses the ".." steps, so later path joins and comparisons see a
// plain path.
QString templatesDir()
{
    return QDir(QString::fromUtf8(RAVADAZA_FIXTURES "/../../resources/home/报表")).absolutePath();
}

// Joins with a literal slash, which Qt accepts on every platform it supports.
QString templatePath(const QString& name) { return templatesDir() + QLatin1Char('/') + name; }

// Parent folders are made first, so a template can be written into a home that has no report
// folder yet. Truncate matters because the broken-template loop reuses one path, and a shorter
// case must not keep the tail of a longer one. ASSERT_TRUE in a void helper returns only from this
// helper, so the calling test goes on after a failed open.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty array both when the file cannot be opened and when it is empty. Callers therefore
// compare contents rather than test for failure.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ReportLoad, MissingTemplateIsReportedWithItsName)
{
    rvtest::TempHome home;
    // The path lies inside a fresh TempHome, where no template has been laid down, so this name
    // does not exist there.
    const QString path = rv::homePath(QStringLiteral("报表/sfxd.fr3"));
    EXPECT_FALSE(rv::Report::exists(path));
    EXPECT_FALSE(rv::Report::exists(rv::homePath(QStringLiteral("报表"))));  // a folder is no template
    rv::Report r;
    QString err;
    EXPECT_FALSE(r.load(path, &err));
    EXPECT_FALSE(r.isLoaded());
    // The message is checked only by its leading words and by the file name it contains, so the
    // wording after the name may change freely.
    EXPECT_TRUE(err.startsWith(QStringLiteral("报表文件不存在"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("sfxd.fr3")));
    // On a report that has not loaded, setField is expected to refuse any name.
    EXPECT_FALSE(r.setField(QStringLiteral("mXueYuan"), QStringLiteral("张三")));
    EXPECT_EQ(r.pageCount(), 1);  // drawing an empty report is harmless
}

TEST(ReportLoad, BrokenTemplatesAreReportedWithTheLineNeverACrash)
{
    // Each case pairs a template body with the text its error message must contain.
    struct Case {
        const char* what;
        const char* xml;
        int line;            // the line named in the message; 0: not checked
        const char* reason;  // part of the message
    };
    // The declaration is prepended only to bodies that begin with '<', which pushes every line
    // down by one. The line check further down adds that shift back.
    const char* head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const Case cases[] = {
        {"empty file", "", 0, "文件是空的"},
        {"not XML", "这不是报表\x01", 0, "XML 语法错误"},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0", 0, "XML 语法错误"},
        {"cut short", "<report version=\"1\">\n<body>\n<text x=\"0\" y=\"0\" w=\"1\" h=\"1\">收据", 0, "XML 语法错误"},
        {"cut inside <page>", "<report version=\"1\">\n<page width=\"100\">", 0, "XML 语法错误"},
        {"cut inside <line>", "<report>\n<body>\n<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\">", 0, "XML 语法错误"},
        {"other root", "<html>\n</html>", 1, "根元素应为 <report>"},
        {"version too new", "<report version=\"2\"/>", 1, "太新"},
        {"unknown element", "<report>\n<body>\n<memo name=\"x\"/>\n</body>\n</report>", 3, "未知的元素 <memo>"},
        {"unknown band", "<report>\n<summary/>\n</report>", 2, "未知的元素 <summary>"},
        {"not a number", "<report>\n<body>\n<text x=\"1O\" y=\"0\" w=\"5\" h=\"5\"/>\n</body>\n</report>", 3,
         "属性 x 的值“1O”不是数字"},
        {"no width", "<report>\n<body>\n<text x=\"0\" y=\"0\" h=\"5\">a</text>\n</body>\n</report>", 3, "必须大于 0"},
        {"name used twice (any case)",
         "<report>\n<body>\n<text name=\"mJin\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>\n"
         "<text name=\"MJIN\" x=\"0\" y=\"9\" w=\"5\" h=\"5\"/>\n</body>\n</report>",
         4, "对象名称“MJIN”重复"},
        {"bad name", "<report>\n<body>\n<text name=\"m Jin\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>\n</body>\n</report>", 3,
         "名称“m Jin”无效"},
        {"two pictures",
         "<report>\n<body>\n<picture x=\"0\" y=\"0\" w=\"5\" h=\"5\"/>\n<picture x=\"0\" y=\"9\" w=\"5\" h=\"5\"/>\n"
         "</body>\n</report>",
         4, "只能有一个图片对象"},
        {"two cross tables",
         "<report>\n<body>\n<crosstable x=\"0\" y=\"0\" w=\"50\"/>\n<crosstable x=\"0\" y=\"50\" w=\"50\"/>\n"
         "</body>\n</report>",
         4, "只能有一个交叉表对象"},
        {"cross table in the header", "<report>\n<header height=\"20\">\n<crosstable x=\"0\" y=\"0\" w=\"50\"/>\n"
                                      "</header>\n</report>",
         3, "只能放在 <body> 中"},
        {"cross table below the body", "<report>\n<body>\n<crosstable x=\"0\" y=\"400\" w=\"50\"/>\n</body>\n</report>",
         3, "不在正文中"},
        {"bad column width", "<report>\n<body>\n<crosstable x=\"0\" y=\"0\" w=\"50\" columns=\"20,x\"/>\n</body>\n</report>",
         3, "列宽“x”无效"},
        {"bad frame", "<report>\n<body>\n<text x=\"0\" y=\"0\" w=\"5\" h=\"5\" frame=\"around\"/>\n</body>\n</report>", 3,
         "边框“around”无效"},
        {"bad colour", "<report>\n<body>\n<text x=\"0\" y=\"0\" w=\"5\" h=\"5\" fill=\"#12\"/>\n</body>\n</report>", 3,
         "不是颜色"},
        {"bad alignment", "<report>\n<body>\n<text x=\"0\" y=\"0\" w=\"5\" h=\"5\" align=\"middle\"/>\n</body>\n</report>",
         3, "对齐方式“middle”无效"},
        {"bad flag", "<report>\n<body>\n<text x=\"0\" y=\"0\" w=\"5\" h=\"5\" bold=\"maybe\"/>\n</body>\n</report>", 3,
         "应为 0 或 1"},
        {"element inside a text", "<report>\n<body>\n<text x=\"0\" y=\"0\" w=\"5\" h=\"5\">a<b/>c</text>\n</body>\n</report>",
         3, "<text> 中只能有文字"},
        {"margins bigger than the page", "<report>\n<page width=\"100\" height=\"150\" left=\"60\" right=\"60\"/>\n</report>",
         2, "页面尺寸或页边距无效"},
        {"bands leave no body", "<report>\n<page height=\"100\"/>\n<header height=\"50\"/>\n<footer height=\"40\"/>\n</report>",
         0, "正文没有位置"},
        {"picture file missing",
         "<report>\n<body>\n<picture x=\"0\" y=\"0\" w=\"5\" h=\"5\" src=\"logo.png\"/>\n</body>\n</report>", 3,
         "图片文件“logo.png”无法读取"},
        {"bad fit", "<report>\n<body>\n<picture x=\"0\" y=\"0\" w=\"5\" h=\"5\" fit=\"cover\"/>\n</body>\n</report>", 3,
         "fit 值“cover”无效"},
    };
    // All cases are written to the same file name, so each message must name broken.fr3 whatever
    // the case.
    rvtest::TempHome home;
    const QString path = rv::homePath(QStringLiteral("报表/broken.fr3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QByteArray built from a char pointer stops at the first NUL, which would drop the binary
        // case's zeros. That case is rebuilt with an explicit length of 12: eleven written bytes
        // plus the literal's terminating NUL.
        QByteArray bytes(c.xml);
        if (QByteArray(c.what) == "binary")
            bytes = QByteArray(c.xml, 12);
        else if (bytes.startsWith('<'))
            bytes.prepend(head);
        write(path, bytes);
        // A fresh Report per case keeps state from one case out of the next.
        rv::Report r;
        ASSERT_TRUE(r.load(templatePath(QStringLiteral("sfxd.fr3"))));  // a failed load leaves nothing behind
        QString err;
        EXPECT_FALSE(r.load(path, &err));
        EXPECT_FALSE(r.isLoaded());
        EXPECT_TRUE(r.fieldNames().isEmpty());
        EXPECT_TRUE(err.startsWith(QStringLiteral("报表文件格式错误"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("broken.fr3"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << err.toStdString();
        if (c.line > 0) {
            const int shift = bytes.startsWith(head) ? 1 : 0;
            EXPECT_TRUE(err.contains(QStringLiteral("第 %1 行").arg(c.line + shift))) << err.toStdString();
        }
    }
}

TEST(ReportLoad, TheFormatsDocumentedExampleLoads)
{
    // The example in the header is what a school copies to start its own.
    const QByteArray header = readAll(QString::fromUtf8(RAVADAZA_FIXTURES "/../../platform/report.h"));
    // The example is read straight out of the installed header, so the test fails if the header's
    // example stops parsing.
    ASSERT_FALSE(header.isEmpty());
    QByteArray xml;
    bool inside = false;
    // The block starts at the line beginning with a comment marker and three spaces before
    // "<?xml". mid(5) strips exactly those five characters from each line taken.
    for (const QByteArray& line : header.split('\n')) {
        if (line.startsWith("//   <?xml"))
            inside = true;
        if (inside)
            xml += line.mid(5) + '\n';
        // The break comes after the append, so the closing tag is part of the extracted XML.
        if (inside && line.startsWith("//   </report>"))
            break;
    }
    // Guards against the header's layout changing so that no block, or only part of one, is found.
    ASSERT_TRUE(xml.contains("</report>"));
    rv::Report r;
    QString err;
    ASSERT_TRUE(r.loadFromData(xml, &err)) << err.toStdString();
    EXPECT_EQ(r.title(), QStringLiteral("收据"));
    // The example sets a 100 by 150 mm page, a cross table, a picture and a field named mXueYuan,
    // and it fits on one page.
    EXPECT_EQ(r.pageSizeMM(), QSizeF(100, 150));
    EXPECT_TRUE(r.hasCrossTable());
    EXPECT_TRUE(r.hasPicture());
    EXPECT_TRUE(r.hasField(QStringLiteral("mXueYuan")));
    EXPECT_EQ(r.pageCount(), 1);
}

TEST(ReportLoad, SmallestTemplateGetsTheDocumentedDefaults)
{
    rv::Report r;
    QString err;
    // The smallest accepted template has only a root element and no page, bands or objects.
    ASSERT_TRUE(r.loadFromData("<report/>", &err)) << err.toStdString();
    // Without a page element the size is expected to be A4 portrait, in millimetres.
    EXPECT_EQ(r.pageSizeMM(), QSizeF(210, 297));
    EXPECT_FALSE(r.hasCrossTable());
    EXPECT_FALSE(r.hasPicture());
    EXPECT_EQ(r.pageCount(), 1);
    r.crossTable().addLine(QStringLiteral("无处可放"));  // harmless without a cross table
    EXPECT_EQ(r.pageCount(), 1);
}

TEST(ReportLoad, PictureFromBesideTheTemplateIsShownUntilTheCallerGivesOne)
{
    rvtest::TempHome home;
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::green);
    QDir().mkpath(rv::homePath(QStringLiteral("报表")));
    // The template names its picture by a relative path that climbs out of the report folder and
    // back in. The test expects it to be resolved against the template's own folder.
    ASSERT_TRUE(logo.save(rv::homePath(QStringLiteral("报表/logo.png"))));
    write(rv::homePath(QStringLiteral("报表/logo.fr3")),
          "<report><body><picture name=\"logo\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" src=\"../报表/logo.png\"/>"
          "</body></report>");
    rv::Report r;
    QString err;
    ASSERT_TRUE(r.load(rv::homePath(QStringLiteral("报表/logo.fr3")), &err)) << err.toStdString();
    EXPECT_EQ(r.picture().size(), QSize(10, 10));
    EXPECT_EQ(r.picture().pixelColor(5, 5), QColor(Qt::green));

    // The data is not an image, so setPictureData is expected to fail with exactly this message.
    EXPECT_FALSE(r.setPictureData("not a picture", &err));
    EXPECT_EQ(err, QStringLiteral("图片无法读取"));
    EXPECT_EQ(r.picture().pixelColor(5, 5), QColor(Qt::green)) << "a failed picture changes nothing";
    // temp.jpg is never written, so loadPicture fails, and its message starts with the file-read
    // wording rather than the data wording.
    EXPECT_FALSE(r.loadPicture(rv::homePath(QStringLiteral("temp.jpg")), &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("图片文件无法读取"))) << err.toStdString();

    QImage photo(4, 6, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
    }
    // A picture given by the caller replaces the one from beside the template, here changing the
    // size to 4 by 6.
    ASSERT_TRUE(r.setPictureData(png, &err));
    EXPECT_EQ(r.picture().size(), QSize(4, 6));
}

// What one shipped template must offer: its page size in millimetres, its field names as spelt in
// the file, and whether it has a cross table and a picture.
struct TemplateCase {
    const char* file;
    QSizeF sizeMM;
    std::vector<const char*> fields;
    bool table;
    bool picture;
};

TEST(ReportDefaultTemplates, DeclareTheFieldsTheirCallersFill)
{
    // Order matters. seen is compared with reportTemplateNames() as a list, so these cases must
    // follow that order and cover every name once.
    const TemplateCase cases[] = {
        {"sfxd.fr3", {100, 150}, {"mXueYuan", "mXiangMu", "mJin", "MJBR", "mJiaXiao"}, false, false},
        {"xysfxd.fr3", {210, 297}, {}, true, false},
        {"xueyuan.fr3", {210, 297}, {"mxingming", "mdianhua", "mdangan", "msfz", "mjzlx"}, false, true},
        {"all_info.fr3", {210, 297}, {"mxueyuan"}, true, false},
        {"jiaolian.fr3", {210, 297}, {"mjiaolian", "mjiaxiao"}, true, false},
    };
    QStringList seen;
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.file);
        seen << QString::fromUtf8(c.file);
        rv::Report r;
        QString err;
        ASSERT_TRUE(r.load(templatePath(QString::fromUtf8(c.file)), &err)) << err.toStdString();
        EXPECT_EQ(r.pageSizeMM(), c.sizeMM);
        EXPECT_FALSE(r.title().isEmpty());
        for (const char* f : c.fields) {
            // fieldNames is searched with the exact spelling, so the names keep their case.
            // setField must then also accept them.
            EXPECT_TRUE(r.fieldNames().contains(QString::fromUtf8(f))) << f << " spelt as given";
            EXPECT_TRUE(r.setField(QString::fromUtf8(f), QStringLiteral("值"))) << f;
        }
        EXPECT_EQ(r.hasCrossTable(), c.table);
        EXPECT_EQ(r.hasPicture(), c.picture);
    }
    // Ties the test to the list of templates, so adding a template without a case here fails.
    EXPECT_EQ(seen, rv::reportTemplateNames());
}

TEST(ReportFields, NamesMatchWithoutRegardToCaseAndUnknownNamesChangeNothing)
{
    rv::Report r;
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("sfxd.fr3"))));
    // A field that is never set reads back the text written in the template.
    EXPECT_EQ(r.field(QStringLiteral("mJiaXiao")), QStringLiteral("驾驶员培训学校"));
    // "title" is expected to read the report title through the same field lookup.
    EXPECT_EQ(r.field(QStringLiteral("title")), QStringLiteral("收据"));
    // The lower-case name reaches the field declared as MJBR, and a later upper-case set
    // overwrites the same field.
    EXPECT_TRUE(r.setField(QStringLiteral("mjbr"), QStringLiteral("王芳")));
    EXPECT_EQ(r.field(QStringLiteral("MJBR")), QStringLiteral("王芳"));
    EXPECT_TRUE(r.setField(QStringLiteral("MJBR"), QStringLiteral("李强")));
    EXPECT_EQ(r.field(QStringLiteral("mJbr")), QStringLiteral("李强"));
    EXPECT_FALSE(r.setField(QStringLiteral("mNoSuchField"), QStringLiteral("x")));
    EXPECT_FALSE(r.hasField(QStringLiteral("mNoSuchField")));
    // A null name matches no field.
    EXPECT_FALSE(r.setField(QString(), QStringLiteral("x")));
    EXPECT_TRUE(r.setField(QStringLiteral("mJin"), QString()));  // an empty text is a text
    EXPECT_EQ(r.field(QStringLiteral("mJin")), QString());

    // A copy is independent.
    rv::Report copy = r;
    // Changing the copy must leave the original's value untouched.
    copy.setField(QStringLiteral("MJBR"), QStringLiteral("赵六"));
    EXPECT_EQ(r.field(QStringLiteral("MJBR")), QStringLiteral("李强"));
    EXPECT_EQ(copy.field(QStringLiteral("MJBR")), QStringLiteral("赵六"));

    // Loading again starts from the template's texts.
    ASSERT_TRUE(r.load(templatePath(QStringLiteral("sfxd.fr3"))));
    // After the reload MJBR is back to the template's text, which is empty in this template.
    EXPECT_EQ(r.field(QStringLiteral("MJBR")), QString());
}

TEST(ReportCrossTableData, HoldsHeadingsAndRowsAsGiven)
{
    // An empty table has no columns.
    rv::ReportCrossTable t;
    EXPECT_EQ(t.columnCount(), 0);
    t.setHeadings({QStringLiteral("收费项"), QStringLiteral("收费额")});
    t.addRow({QStringLiteral("报名费")});
    t.addRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // columnCount is the widest of headings and rows: two headings and rows of 1 and 3 cells give
    // 3.
    EXPECT_EQ(t.columnCount(), 3);
    EXPECT_EQ(t.rowCount(), 2);
    // clear drops the headings as well as the rows.
    t.clear();
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_TRUE(t.headings().isEmpty());
    // addLines makes one single-cell row per line, so the column count becomes 1.
    t.addLines({QStringLiteral("考试情况："), QString(), QStringLiteral("交费记录：")});
    EXPECT_EQ(t.columnCount(), 1);
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.rows()[1], QStringList{QString()});  // an empty line stays a line
}

TEST(ReportInstall, CopiesMissingTemplatesAndKeepsTheSchoolsOwn)
{
    rvtest::TempHome home;
    const QString target = rv::homePath(QStringLiteral("报表"));
    // Stands in for a template the school has edited. It must survive installation unchanged.
    const QByteArray edited = "<report title=\"本校收据\"/>";
    write(target + QStringLiteral("/sfxd.fr3"), edited);

    QString err;
    // Of the five template names, sfxd.fr3 is already present, so four files are copied.
    EXPECT_EQ(rv::installReportTemplates(templatesDir(), target, &err), 4) << err.toStdString();
    for (const QString& name : rv::reportTemplateNames())
        EXPECT_TRUE(rv::Report::exists(target + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_EQ(readAll(target + QStringLiteral("/sfxd.fr3")), edited);
    // A copied template is expected to be byte for byte the shipped one.
    EXPECT_EQ(readAll(target + QStringLiteral("/jiaolian.fr3")), readAll(templatePath(QStringLiteral("jiaolian.fr3"))));
    // A second run finds every file present and copies none.
    EXPECT_EQ(rv::installReportTemplates(templatesDir(), target, &err), 0) << "nothing left to copy";

    // Into itself, from nowhere, and into a place that cannot be a folder.
    EXPECT_EQ(rv::installReportTemplates(target, target, &err), 0);
    // A source folder that does not exist copies nothing, yet counts as zero rather than an error.
    EXPECT_EQ(rv::installReportTemplates(home.file(QStringLiteral("nowhere")), target, &err), 0);
    write(home.file(QStringLiteral("afile")), "x");
    // afile is a plain file, so no folder can be made beneath it. The call returns -1 and fills
    // the message.
    EXPECT_EQ(rv::installReportTemplates(templatesDir(), home.file(QStringLiteral("afile/报表")), &err), -1);
    EXPECT_FALSE(err.isEmpty());
}

TEST(ReportInstall, DefaultsComeFromBesideTheProgram)
{
    // The test program's folder has no "报表": nothing to copy, nothing made.
    rvtest::TempHome home;
    QString err;
    // The source here is the folder beside the test program. The call is expected to return 0 and
    // to leave no report folder in the home.
    EXPECT_EQ(rv::installDefaultReportTemplates(&err), 0);
    EXPECT_FALSE(QFileInfo::exists(rv::homePath(QStringLiteral("报表"))));
}

} // namespace
