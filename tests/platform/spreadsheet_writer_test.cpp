// The .xls writer, checked by reading its files with an independent reader
// (python3-xlrd, through tests/fixtures/xls_dump.py).
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_cfb.h"
#include "platform/spreadsheetreader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// RAVADAZA_FIXTURES is pasted next to a string literal, so it must itself expand to a string
// literal naming the fixtures folder.
QString fixture(const QString& name) { return QStringLiteral(RAVADAZA_FIXTURES "/") + name; }

// Runs python3 and returns what it printed. A run still going after timeoutMs (300000 ms, five
// minutes, by default) is killed and reaped. It is recorded as a non-fatal failure and yields an
// empty result, which the JSON parse in dumpXls then reports as well.
QByteArray runPython(const QStringList& args, int timeoutMs = 300000)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "python did not finish";
        return {};
    }
    // These are EXPECT and not ASSERT, so the output is still returned and the stderr text shows
    // in the failure message.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// What xlrd finds in the file.
QJsonObject dumpXls(const QString& path, bool valuesOnly = false)
{
    // The --values flag is passed only when valuesOnly is set; the large-file tests use it.
    QStringList args{fixture(QStringLiteral("xls_dump.py")), path};
    if (valuesOnly)
        args << QStringLiteral("--values");
    QJsonParseError e;
    // A parse failure is recorded here; doc.object() is then an empty object, so later lookups
    // give default values and the test's own checks fail too.
    const QJsonDocument doc = QJsonDocument::fromJson(runPython(args), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
    return doc.object();
}

QJsonObject sheetOf(const QJsonObject& dump, int index = 0)
{
    // sheets lists the sheet objects in the file's order, so index 0 is the first sheet.
    return dump[QStringLiteral("sheets")].toArray().at(index).toObject();
}

// The cell (row, column), counted from 1, as xlrd describes it.
QJsonObject cellOf(const QJsonObject& sheet, int row, int column)
{
    // xlrd counts rows and columns from 0, hence the minus ones: cellOf(sh, 1, 2), the B1 title,
    // reads cells[0][1].
    return sheet[QStringLiteral("cells")].toArray().at(row - 1).toArray().at(column - 1).toObject();
}

// xlrd's cell types.
constexpr int kEmpty = 0, kText = 1, kNumber = 2, kBlank = 6;

// Turns a QString into std::string for gtest failure messages.
std::string s(const QString& q) { return q.toStdString(); }

// Collects the numbers of the cell's border entry in the order the dump script lists them.
std::vector<int> borders(const QJsonObject& cell)
{
    std::vector<int> out;
    for (const QJsonValue& v : cell[QStringLiteral("border")].toArray())
        out.push_back(v.toInt());
    return out;
}

// Line style 1 on each of the four sides for a thin border; kNone has no line on any side.
const std::vector<int> kAllThin{1, 1, 1, 1};
const std::vector<int> kNone{0, 0, 0, 0};

// An exam roster page as the exam-booking dialog writes it: a merged bold
// title, a heading row, 20 numbered lines in a bordered table, Chinese text,
// digit strings that must stay text, a cell with line breaks, landscape.
void fillRoster(rv::Worksheet& sheet)
{
    // 15 pt rows are stored as 15 × 20 = 300 twentieths of a point, the value checked against
    // default_row_height and each row below.
    sheet.setAllRowsHeight(15);
    sheet.setText("B1", QStringLiteral("驾驶人考试花名册及回访登记"));
    // Merge, bold, size and centring all take the same range, so every cell of B1:H2 carries the
    // format, not only B1.
    sheet.merge("B1:H2");
    sheet.setBold("B1:H2");
    sheet.setFontSize("B1:H2", 18);
    sheet.setCentered("B1:H2");
    sheet.setText("B3", QStringLiteral("驾校："));
    sheet.setText("C3", QStringLiteral("松石坊驾校"));
    const QStringList head{"序号", "学员姓名", "身份证号码", "车型", "技能编号", "学员联系方式", "教练员姓名", "对考试工作是否满意", "意见和建议"};
    for (int c = 0; c < head.size(); ++c)
        sheet.setText(4, c + 1, head[c]);
    // Numbers 1 to 20 fill column A of rows 5 to 24; with the heading in row 4 this gives the 24
    // rows, and the nine headings the 9 columns, checked later.
    for (int j = 1; j <= 20; ++j)
        sheet.setNumber(4 + j, 1, j);
    sheet.setText(5, 2, QStringLiteral("张三"));
    sheet.setText(5, 3, QStringLiteral("110101199001011234"));
    sheet.setText(5, 4, QStringLiteral("C1"));
    sheet.setText(5, 5, QStringLiteral("123456789012"));
    // The leading carriage return must be dropped and must not make the cell wrap.
    sheet.setText(5, 6, QStringLiteral("\r13800138000"));  // the old way of forcing text
    // These line breaks must turn on wrapping for this cell.
    sheet.setText(5, 7, QStringLiteral(" \n \n"));
    // Covers the heading row and all 20 numbered lines, nine columns wide, whether the cells hold
    // anything or not.
    sheet.setBorders("A4:I24");
    sheet.fitColumns();
    sheet.setLandscape();
}

} // namespace

TEST(SpreadsheetWriter, RosterLayoutReadsBackInXlrd)
{
    QTemporaryDir dir;
    // A file name with non-ASCII characters, so saving must cope with such paths.
    const QString path = dir.filePath(QStringLiteral("2012-05-20_0_科一_学员登记花名册.xls"));
    rv::Workbook book;
    fillRoster(book.firstSheet());
    QString error;
    ASSERT_TRUE(book.save(path, &error)) << s(error);

    const QJsonObject dump = dumpXls(path);
    // An empty warnings string means xlrd logged nothing while reading the file.
    EXPECT_EQ(dump[QStringLiteral("warnings")].toString(), QString());
    ASSERT_EQ(dump[QStringLiteral("nsheets")].toInt(), 1);
    const QJsonObject sh = sheetOf(dump);
    EXPECT_EQ(sh[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    EXPECT_EQ(sh[QStringLiteral("nrows")].toInt(), 24);
    EXPECT_EQ(sh[QStringLiteral("ncols")].toInt(), 9);

    // The title: merged B1:H2, bold, 18 pt, centred both ways.
    const QJsonArray merged = sh[QStringLiteral("merged")].toArray();
    ASSERT_EQ(merged.size(), 1);
    // xlrd gives a merge as first row, row past the end, first column, column past the end, all
    // from 0: B1:H2 is rows 0-1 and columns 1-7, so {0, 2, 1, 8}.
    EXPECT_EQ(merged.at(0).toArray(), (QJsonArray{0, 2, 1, 8}));
    const QJsonObject title = cellOf(sh, 1, 2);
    EXPECT_EQ(title[QStringLiteral("t")].toInt(), kText);
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("驾驶人考试花名册及回访登记"));
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 18.0);
    EXPECT_TRUE(title[QStringLiteral("hc")].toBool());
    EXPECT_TRUE(title[QStringLiteral("vc")].toBool());
    EXPECT_EQ(title[QStringLiteral("font")].toString(), QStringLiteral("宋体"));
    EXPECT_TRUE(cellOf(sh, 2, 8)[QStringLiteral("bold")].toBool());  // the whole range carries the format
    // B3 lies outside the title range, so it keeps the plain format: not bold, 11 pt, not centred.
    const QJsonObject plain = cellOf(sh, 3, 2);
    EXPECT_FALSE(plain[QStringLiteral("bold")].toBool());
    EXPECT_EQ(plain[QStringLiteral("size")].toDouble(), 11.0);
    EXPECT_FALSE(plain[QStringLiteral("hc")].toBool());

    // The table: numbers, texts, digit strings kept as text, line breaks.
    EXPECT_EQ(cellOf(sh, 4, 8)[QStringLiteral("v")].toString(), QStringLiteral("对考试工作是否满意"));
    // Column A holds real numbers, not digit text: row 5 starts the count at 1 and row 24 ends it
    // at 20.
    EXPECT_EQ(cellOf(sh, 5, 1)[QStringLiteral("t")].toInt(), kNumber);
    EXPECT_EQ(cellOf(sh, 5, 1)[QStringLiteral("v")].toDouble(), 1.0);
    EXPECT_EQ(cellOf(sh, 24, 1)[QStringLiteral("v")].toDouble(), 20.0);
    struct Expected { int row, column; QString text; };
    // Each of these must come back as text, the 18- and 12-digit strings included, so they are
    // neither turned into numbers nor rounded; F5 comes back without its leading carriage return.
    for (const Expected& e : {Expected{5, 2, QStringLiteral("张三")}, Expected{5, 3, QStringLiteral("110101199001011234")},
                              Expected{5, 5, QStringLiteral("123456789012")}, Expected{5, 6, QStringLiteral("13800138000")},
                              Expected{5, 7, QStringLiteral(" \n \n")}}) {
        const QJsonObject c = cellOf(sh, e.row, e.column);
        EXPECT_EQ(c[QStringLiteral("t")].toInt(), kText) << s(rv::cellName(e.row, e.column));
        EXPECT_EQ(c[QStringLiteral("v")].toString(), e.text) << s(rv::cellName(e.row, e.column));
    }
    EXPECT_TRUE(cellOf(sh, 5, 7)[QStringLiteral("wrap")].toBool());
    // F5's dropped carriage return does not count as a line break, while G5's \n breaks do.
    EXPECT_FALSE(cellOf(sh, 5, 6)[QStringLiteral("wrap")].toBool());

    // Borders on every cell of A4:I24, empty ones included, and nowhere else.
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{4, 1}, {4, 9}, {24, 1}, {24, 9}, {15, 5}, {20, 8}})
        EXPECT_EQ(borders(cellOf(sh, r, c)), kAllThin) << s(rv::cellName(r, c));
    // E15 was never given a value yet exists as a blank cell (type 6), which carries its border,
    // unlike an empty cell (type 0).
    EXPECT_EQ(cellOf(sh, 15, 5)[QStringLiteral("t")].toInt(), kBlank);
    // A3 lies just above the table and B1 is the title; neither may pick up borders.
    EXPECT_EQ(borders(cellOf(sh, 3, 1)), kNone);
    EXPECT_EQ(borders(cellOf(sh, 1, 2)), kNone);

    // Every row 15 pt: the default row height and each written row.
    EXPECT_EQ(sh[QStringLiteral("default_row_height")].toInt(), 300);
    // Besides the 300 default, xlrd's mismatch flag for the default row height must come out set.
    EXPECT_EQ(sh[QStringLiteral("default_row_height_mismatch")].toInt(), 1);
    // Rows are keyed by their 0-based index: the first row, the heading and the last row each
    // carry height 300 with a true flag, not only the default.
    const QJsonObject rows = sh[QStringLiteral("rows")].toObject();
    for (const QString& r : {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("23")})
        EXPECT_EQ(rows[r].toArray(), (QJsonArray{300, true})) << s(r);

    // Columns fitted: Chinese counts double, the merged title is left out.
    const QJsonObject cols = sh[QStringLiteral("cols")].toObject();
    // Widths come back in 1/256 of a character and keyed from 0, so width(3) reads key "2", column
    // C.
    auto width = [&](int column) { return cols[QString::number(column - 1)].toInt(); };
    // C holds the 18-digit ID, so at least 18 × 256 = 4608.
    EXPECT_GE(width(3), 18 * 256);              // 18 digits
    // H's heading has nine Chinese characters, each counting two, so 18 as well.
    EXPECT_GE(width(8), 18 * 256);              // 9 Chinese characters
    EXPECT_GE(width(2), 8 * 256);               // "学员姓名"
    // Counting the merged title's 13 Chinese characters would give 26; staying below 12 shows only
    // B's own texts were measured.
    EXPECT_LT(width(2), 12 * 256);              // not the 13-character title of B1:H2
    // A's one- and two-digit numbers are narrower than B's names, and D's short codes narrower
    // than F's six-character heading.
    EXPECT_LT(width(1), width(2));
    EXPECT_LT(width(4), width(6));

    // setLandscape must reach the sheet's page setup.
    EXPECT_TRUE(sh[QStringLiteral("landscape")].toBool());
}

TEST(SpreadsheetWriter, CellValuesSurviveXlrd)
{
    // One row per case: column A names the case, column B holds the value written by setNumber or
    // by setText.
    struct Case {
        const char* what;
        bool number;
        QString text;
        double value;
        int type;          // what xlrd sees
        QString expected;  // text cells
    };
    const QString chinese = QStringLiteral("张三李四王五赵六");
    // Traced per case: every leading carriage return is dropped, not only the first; CR LF is
    // stored as one LF; characters beyond the BMP, surrogate pairs in UTF-16, survive; empty text
    // writes no cell, so xlrd sees type 0 rather than a blank; the numbers must come back as
    // exactly the same doubles, the 11-digit one included.
    const std::vector<Case> cases = {
        {"ID number", false, QStringLiteral("110101199001011234"), 0, kText, QStringLiteral("110101199001011234")},
        {"ID number ending in X", false, QStringLiteral("11010119900101123X"), 0, kText, QStringLiteral("11010119900101123X")},
        {"leading zeros", false, QStringLiteral("007"), 0, kText, QStringLiteral("007")},
        {"carriage return prefix dropped", false, QStringLiteral("\r\r13800138000"), 0, kText, QStringLiteral("13800138000")},
        {"CR LF becomes LF", false, QStringLiteral("甲\r\n乙"), 0, kText, QStringLiteral("甲\n乙")},
        {"Latin-1 accents", false, QStringLiteral("café ÿ"), 0, kText, QStringLiteral("café ÿ")},
        {"outside the BMP", false, QStringLiteral("𠀀名字😀"), 0, kText, QStringLiteral("𠀀名字😀")},
        {"Chinese", false, chinese, 0, kText, chinese},
        {"empty text is an empty cell", false, QString(), 0, kEmpty, QString()},
        {"integer", true, {}, 42, kNumber, {}},
        {"negative decimal", true, {}, -7.25, kNumber, {}},
        {"large number", true, {}, 13800138000.0, kNumber, {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.xls"));
    rv::Workbook book;
    rv::Worksheet& sheet = book.firstSheet();
    // Row i + 1 holds case i, so a failing row points straight at its case.
    for (size_t i = 0; i < cases.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        sheet.setText(row, 1, QString::fromLatin1(cases[i].what));
        if (cases[i].number)
            sheet.setNumber(row, 2, cases[i].value);
        else
            sheet.setText(row, 2, cases[i].text);
    }
    ASSERT_TRUE(book.save(path));
    const QJsonObject sh = sheetOf(dumpXls(path));
    for (size_t i = 0; i < cases.size(); ++i) {
        const QJsonObject c = cellOf(sh, static_cast<int>(i) + 1, 2);
        EXPECT_EQ(c[QStringLiteral("t")].toInt(), cases[i].type) << cases[i].what;
        if (cases[i].number)
            EXPECT_EQ(c[QStringLiteral("v")].toDouble(), cases[i].value) << cases[i].what;
        else
            EXPECT_EQ(c[QStringLiteral("v")].toString(), cases[i].expected) << cases[i].what;
    }
}

// A width given to a column keeps it whether the column holds anything or
// not; fitting widens only the used columns.
TEST(SpreadsheetWriter, ColumnWidthsOfUnusedColumnsAreKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("widths.xls"));
    rv::Workbook book;
    rv::Worksheet& sheet = book.firstSheet();
    sheet.setText(1, 1, QStringLiteral("学员姓名"));
    // Column B is never filled, yet its width of 2 must stay 2 × 256 = 512 after fitColumns.
    sheet.setColumnWidth(2, 2);
    // Column E likewise keeps 30 × 256 = 7680.
    sheet.setColumnWidth(5, 30);
    sheet.fitColumns();
    ASSERT_TRUE(book.save(path));
    const QJsonObject cols = sheetOf(dumpXls(path))[QStringLiteral("cols")].toObject();
    // A was fitted to its four Chinese characters, counted as 8.
    EXPECT_GE(cols[QStringLiteral("0")].toInt(), 8 * 256);
    EXPECT_EQ(cols[QStringLiteral("1")].toInt(), 2 * 256);
    EXPECT_EQ(cols[QStringLiteral("4")].toInt(), 30 * 256);
    // C has neither text nor a set width, so no width entry is written for it.
    EXPECT_FALSE(cols.contains(QStringLiteral("2")));  // nothing to fit: the default width
}

// Enough strings to need many CONTINUE records, strings split across them in
// both encodings, and strings longer than one record.
TEST(SpreadsheetWriter, LargeSharedStringTableReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sst.xls"));
    rv::Workbook book;
    rv::Worksheet& sheet = book.firstSheet();
    std::vector<QString> texts;
    // Every third string is Latin, Chinese or mixed, so strings in both encodings land on record
    // boundaries.
    for (int i = 0; i < 3000; ++i) {
        switch (i % 3) {
        case 0: texts.push_back(QStringLiteral("row %1 latin text").arg(i)); break;
        case 1: texts.push_back(QStringLiteral("第%1行学员张三李四").arg(i)); break;
        default: texts.push_back(QStringLiteral("mixed %1 混合").arg(i)); break;
        }
    }
    // 20000 characters at two bytes each make about 40 KB, more than one record holds, so it spans
    // several CONTINUE records.
    texts.push_back(QString(20000, QChar(u'驾')));                  // ~40 KB in UTF-16
    texts.push_back(QString(17000, QLatin1Char('x')) + QStringLiteral("end"));
    // 40000 exceeds the 32767-character limit, so the writer cuts it; the expected text is cut the
    // same way below.
    texts.push_back(QString(40000, QLatin1Char('y')));              // cut to 32767
    for (size_t i = 0; i < texts.size(); ++i) {
        sheet.setText(static_cast<int>(i) + 1, 1, texts[i]);
        // Column B repeats the first seven strings, so the table holds each text once and every
        // reference must still resolve to it.
        sheet.setText(static_cast<int>(i) + 1, 2, texts[i % 7]);  // repeated strings share entries
    }
    ASSERT_TRUE(book.save(path));

    const QJsonObject dump = dumpXls(path, true);
    EXPECT_EQ(dump[QStringLiteral("warnings")].toString(), QString());
    const QJsonObject sh = sheetOf(dump);
    ASSERT_EQ(sh[QStringLiteral("nrows")].toInt(), static_cast<int>(texts.size()));
    // Cut here to the length the writer keeps, so the comparison matches.
    texts.back().truncate(32767);
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(cellOf(sh, static_cast<int>(i) + 1, 1)[QStringLiteral("v")].toString(), texts[i]) << "row " << i + 1;
        ASSERT_EQ(cellOf(sh, static_cast<int>(i) + 1, 2)[QStringLiteral("v")].toString(), texts[i % 7]) << "row " << i + 1;
    }

    // The program's own reader agrees, on strings spanning several CONTINUE
    // records and on one split over a single CONTINUE record.
    {
        QString error;
        const auto back = rv::SheetReader::readFirstSheet(path, &error);
        ASSERT_TRUE(back) << s(error);
        // The program's reader gives trimmed text, so the expectation is trimmed too.
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(back->cell(static_cast<int>(i) + 1, 1), texts[i].left(32767).trimmed()) << "row " << i + 1;
    }
    rv::Workbook second;
    // 7000 Chinese characters, 14000 bytes in UTF-16, followed by a marker, so a lost or doubled
    // character at the split shows at the end.
    const QString split = QString(7000, QChar(u'驾')) + QStringLiteral("尾");
    // The 3000 earlier strings come first, so the long string starts part way into a record and is
    // split over a single CONTINUE record.
    for (int i = 0; i < 3000; ++i)
        second.firstSheet().setText(i + 1, 1, texts[static_cast<size_t>(i)]);
    second.firstSheet().setText(3001, 1, split);
    // A short string after the split one checks that reading resumes at the right place.
    second.firstSheet().setText(3002, 1, QStringLiteral("after"));
    const QString path2 = dir.filePath(QStringLiteral("sst2.xls"));
    ASSERT_TRUE(second.save(path2));
    QString error;
    const auto back = rv::SheetReader::readFirstSheet(path2, &error);
    ASSERT_TRUE(back) << s(error);
    ASSERT_EQ(back->rowCount(), 3002);
    // Each of the 3000 earlier strings must still read back, trimmed, in its own row.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(back->cell(i + 1, 1), texts[static_cast<size_t>(i)].trimmed()) << "row " << i + 1;
    EXPECT_EQ(back->cell(3001, 1), split);
    EXPECT_EQ(back->cell(3002, 1), QStringLiteral("after"));
}

TEST(SpreadsheetWriter, TenThousandRowsOpenInXlrd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    rv::Workbook book;
    rv::Worksheet& sheet = book.firstSheet();
    const QStringList head{"姓名", "身份证号码", "联系电话", "驾照类型", "进度", "记录日期"};
    for (int c = 0; c < head.size(); ++c)
        sheet.setText(1, c + 1, head[c]);
    // Rows 2 to 10001: one heading plus 10000 lines.
    for (int r = 2; r <= 10001; ++r) {
        sheet.setText(r, 1, QStringLiteral("学员%1").arg(r));
        // arg(r, 8, 10, '0') pads r to eight digits, so row 2 gives 110101199000000002, an
        // 18-digit string that must stay text.
        sheet.setText(r, 2, QStringLiteral("1101011990%1").arg(r, 8, 10, QLatin1Char('0')));
        sheet.setText(r, 3, QStringLiteral("138%1").arg(r, 8, 10, QLatin1Char('0')));
        sheet.setText(r, 4, QStringLiteral("C1"));
        sheet.setText(r, 5, QStringLiteral("科目二"));
        sheet.setText(r, 6, QStringLiteral("2012-05-20"));
    }
    sheet.fitColumns();
    ASSERT_TRUE(book.save(path));
    // A 512-byte FAT sector holds 128 four-byte sector numbers, mapping 128 × 512 = 65536 bytes,
    // so a larger file needs more than one FAT sector.
    EXPECT_GT(QFileInfo(path).size(), 512 * 128);  // more than one FAT sector's worth

    const QJsonObject dump = dumpXls(path, true);
    EXPECT_EQ(dump[QStringLiteral("warnings")].toString(), QString());
    const QJsonObject sh = sheetOf(dump);
    ASSERT_EQ(sh[QStringLiteral("nrows")].toInt(), 10001);
    ASSERT_EQ(sh[QStringLiteral("ncols")].toInt(), 6);
    // The first, a middle and the last data row.
    for (int r : {2, 5000, 10001}) {
        EXPECT_EQ(cellOf(sh, r, 1)[QStringLiteral("v")].toString(), QStringLiteral("学员%1").arg(r));
        EXPECT_EQ(cellOf(sh, r, 2)[QStringLiteral("t")].toInt(), kText);
        EXPECT_EQ(cellOf(sh, r, 2)[QStringLiteral("v")].toString(), QStringLiteral("1101011990%1").arg(r, 8, 10, QLatin1Char('0')));
        EXPECT_EQ(cellOf(sh, r, 3)[QStringLiteral("v")].toString(), QStringLiteral("138%1").arg(r, 8, 10, QLatin1Char('0')));
    }
}

TEST(SpreadsheetWriter, SeveralSheetsKeepOrderAndGetValidNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheets.xls"));
    rv::Workbook book;
    book.firstSheet().setText(1, 1, QStringLiteral("第一"));
    book.addSheet(QStringLiteral("a/b[c]:d*e?f\\g")).setText(1, 1, QStringLiteral("第二"));
    // A name already in use gets (2) added.
    book.addSheet(QStringLiteral("Sheet1")).setText(2, 2, QStringLiteral("第三"));
    // 40 characters are cut to the 31 a sheet name may have.
    book.addSheet(QString(40, QChar(u'名')));
    ASSERT_TRUE(book.save(path));
    const QJsonObject dump = dumpXls(path);
    EXPECT_EQ(dump[QStringLiteral("warnings")].toString(), QString());
    ASSERT_EQ(dump[QStringLiteral("nsheets")].toInt(), 4);
    EXPECT_EQ(sheetOf(dump, 0)[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    EXPECT_EQ(sheetOf(dump, 1)[QStringLiteral("name")].toString(), QStringLiteral("a_b_c__d_e_f_g"));
    EXPECT_EQ(sheetOf(dump, 2)[QStringLiteral("name")].toString(), QStringLiteral("Sheet1(2)"));
    EXPECT_EQ(sheetOf(dump, 3)[QStringLiteral("name")].toString(), QString(31, QChar(u'名')));
    EXPECT_EQ(cellOf(sheetOf(dump, 0), 1, 1)[QStringLiteral("v")].toString(), QStringLiteral("第一"));
    EXPECT_EQ(cellOf(sheetOf(dump, 1), 1, 1)[QStringLiteral("v")].toString(), QStringLiteral("第二"));
    EXPECT_EQ(cellOf(sheetOf(dump, 2), 2, 2)[QStringLiteral("v")].toString(), QStringLiteral("第三"));
    // An untouched sheet is written with no rows.
    EXPECT_EQ(sheetOf(dump, 3)[QStringLiteral("nrows")].toInt(), 0);
    // Landscape stays off unless set.
    EXPECT_FALSE(sheetOf(dump, 0)[QStringLiteral("landscape")].toBool());
}

// The absentee approval form: merged ranges that are bordered too, a note
// block of four rows, every row 18 pt.
TEST(SpreadsheetWriter, MergedBorderedBlocksOfApprovalForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.xls"));
    rv::Workbook book;
    rv::Worksheet& sh = book.firstSheet();
    sh.setAllRowsHeight(18);
    sh.setText("A4", QStringLiteral("姓名"));
    // Each range is both merged and bordered, A8:F11 being the four-row note block.
    for (const char* r : {"A4:B4", "C4:D4", "E4:F4", "A5:B5", "B6:C6", "A8:F11"}) {
        sh.merge(r);
        sh.setBorders(r);
    }
    sh.setText("B6", QStringLiteral(" \n \n"));
    sh.setText("A8", QStringLiteral("说明：第一行\n第二行\n第三行"));
    sh.fitColumns();
    ASSERT_TRUE(book.save(path));
    const QJsonObject s1 = sheetOf(dumpXls(path));
    EXPECT_EQ(s1[QStringLiteral("merged")].toArray().size(), 6);
    // A8:F11 in xlrd's form: rows 7 to 10 and columns 0 to 5, the ends exclusive.
    EXPECT_TRUE(s1[QStringLiteral("merged")].toArray().contains(QJsonArray{7, 11, 0, 6}));
    // F11, the far corner of the note block, and B4, a covered cell of A4:B4, carry borders
    // although only the first cell of a merge shows its value; A7, between blocks, has none.
    EXPECT_EQ(borders(cellOf(s1, 11, 6)), kAllThin);
    EXPECT_EQ(borders(cellOf(s1, 4, 2)), kAllThin);
    EXPECT_EQ(borders(cellOf(s1, 7, 1)), kNone);
    // The multi-line note turns on wrapping and keeps its breaks.
    EXPECT_TRUE(cellOf(s1, 8, 1)[QStringLiteral("wrap")].toBool());
    EXPECT_EQ(cellOf(s1, 8, 1)[QStringLiteral("v")].toString(), QStringLiteral("说明：第一行\n第二行\n第三行"));
    // 18 pt × 20 = 360.
    EXPECT_EQ(s1[QStringLiteral("default_row_height")].toInt(), 360);
}

// Files bigger than the 109 FAT sectors the header maps need DIFAT sectors.
TEST(SpreadsheetWriter, CompoundFileBeyondHeaderFatUsesDifat)
{
    // The header lists 109 FAT sectors, each mapping 128 sectors of 512 bytes: 109 × 128 × 512 =
    // 7143424 bytes, less than this stream of 9437307 bytes; the extra 123 also leaves the last
    // sector part filled.
    QByteArray big(9 * 1024 * 1024 + 123, '\0');
    // A varying pattern rather than zeros, so a sector put in the wrong place changes the SHA-1
    // checked below.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 5);
    const QByteArray small("short stream");
    // Builds the compound file straight from two named streams, without a workbook.
    const QByteArray file = rv::cfb::build({{QStringLiteral("Workbook"), big}, {QStringLiteral("Other"), small}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.cfb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    // Reads both streams through xlrd's compound-file reader and prints the big stream's length
    // and SHA-1, the small stream's first 12 bytes and its length, and whatever xlrd logged.
    const QString script = QStringLiteral(
        "import hashlib, io, sys, xlrd.compdoc\n"
        "log = io.StringIO()\n"
        "d = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=log)\n"
        "w = d.get_named_stream('Workbook'); o = d.get_named_stream('Other')\n"
        "print(len(w), hashlib.sha1(w).hexdigest(), o[:12].decode(), len(o), repr(log.getvalue()))\n");
    const QString out = QString::fromUtf8(runPython({QStringLiteral("-c"), script, path})).trimmed();
    // The 12-byte stream is expected back 4096 bytes long with its text first, and the log empty.
    const QString expected = QStringLiteral("%1 %2 short stream 4096 ''")
                                 .arg(big.size())
                                 .arg(QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha1).toHex()));
    EXPECT_EQ(out, expected);
}

TEST(SpreadsheetWriter, SheetBeyondFormatLimitsIsRefused)
{
    struct Case { const char* what; int row, column; const char* inError; };
    // Row 65536 and column 256 are the format's limits; one past either is refused with the limit
    // named in the error.
    for (const Case& c : {Case{"row 65537", 65537, 1, "65536"}, Case{"column 257", 1, 257, "256"}}) {
        rv::Workbook book;
        book.firstSheet().setText(c.row, c.column, QStringLiteral("x"));
        QString error;
        // A refused workbook yields no bytes.
        EXPECT_TRUE(book.toXls(&error).isEmpty()) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.inError))) << c.what << ": " << s(error);
    }
    rv::Workbook fits;
    // IV65536, the last cell the format allows, must still produce a file.
    fits.firstSheet().setText(65536, 256, QStringLiteral("last cell"));
    EXPECT_FALSE(fits.toXls().isEmpty());
}

TEST(SpreadsheetWriter, FailedSaveLeavesNoFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    rv::Workbook tooBig;
    // Row 70000 is past 65536, so the save must fail.
    tooBig.firstSheet().setText(70000, 1, QStringLiteral("x"));
    QString error;
    EXPECT_FALSE(tooBig.save(path, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    // Hidden is included so that a leftover temporary dotfile would show up as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xls")});

    rv::Workbook good;
    good.firstSheet().setText(1, 1, QStringLiteral("新"));
    ASSERT_TRUE(good.save(path, &error)) << s(error);
    // Even after a good save only the target file remains, now with the new content.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xls")});
    EXPECT_EQ(rv::SheetReader::readFirstSheet(path)->cell(1, 1), QStringLiteral("新"));
}

TEST(SpreadsheetWriter, UnwritableTargetsGiveChineseErrors)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    // Read and enter only: nothing can be created inside.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case { const char* what; QString path; const char* inError; bool needsNonRoot; };
    const std::vector<Case> cases = {
        {"folder missing", dir.filePath(QStringLiteral("missing/a.xls")), "不存在", false},
        {"target is a folder", dir.filePath(QStringLiteral("folder")), "文件夹", false},
        {"empty name", QString(), "文件名", false},
        {"folder without write permission", dir.filePath(QStringLiteral("locked/a.xls")), "权限", true},
    };
    rv::Workbook book;
    book.firstSheet().setText(1, 1, QStringLiteral("x"));
    for (const Case& c : cases) {
        if (c.needsNonRoot && geteuid() == 0)
            continue;  // permissions do not bind root
        QString error;
        EXPECT_FALSE(book.save(c.path, &error)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.inError))) << c.what << ": " << s(error);
    }
    // Write permission is given back so that QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// ------------------------------------------------------------ the model alone

TEST(SpreadsheetModel, CellRangesFromA1Notation)
{
    // CellRange(row, column) and CellRange(top, left, bottom, right): b3 is row 3, column 2, so
    // lowercase is accepted; AA is column 27; F3:A1 is put in order as rows 1-3, columns 1-6;
    // IV65536 is the last cell.
    struct Case { const char* a1; rv::CellRange expected; };
    for (const Case& c : {Case{"A1", rv::CellRange(1, 1)}, Case{"b3", rv::CellRange(3, 2)},
                          Case{"AA10:AB12", rv::CellRange(10, 27, 12, 28)}, Case{"F3:A1", rv::CellRange(1, 1, 3, 6)},
                          Case{"IV65536", rv::CellRange(65536, 256)}}) {
        const rv::CellRange r(c.a1);
        EXPECT_TRUE(r.isValid()) << c.a1;
        EXPECT_EQ(r, c.expected) << c.a1;
    }
    // Empty text, digits first, a missing row, row 0, a range open at either end, a sign and a
    // non-Latin column letter are all invalid.
    for (const char* bad : {"", "1A", "A", "A0", "A1:", ":B2", "A-1", "中1"})
        EXPECT_FALSE(rv::CellRange(bad).isValid()) << bad;
    EXPECT_EQ(rv::cellName(24, 9), QStringLiteral("I24"));
    EXPECT_EQ(rv::columnName(27), QStringLiteral("AA"));
    EXPECT_EQ(rv::columnName(256), QStringLiteral("IV"));
}

TEST(SpreadsheetModel, NumbersAsAPersonReadsThem)
{
    struct Case { double value; const char* text; };
    // 0.1 + 0.2 is slightly more than 0.3 as a double but must read 0.3; 1e20 is written out in
    // full, not in exponent form; the 18-digit ID keeps its first 15 digits and then zeros, while
    // the 16-digit 9007199254740991 comes out whole.
    for (const Case& c : {Case{0, "0"}, Case{42, "42"}, Case{-7, "-7"}, Case{13800138000.0, "13800138000"},
                          Case{123456789012.0, "123456789012"}, Case{3.14, "3.14"}, Case{0.5, "0.5"},
                          Case{-7.25, "-7.25"}, Case{0.00001, "0.00001"}, Case{1234567.5, "1234567.5"},
                          Case{0.1 + 0.2, "0.3"}, Case{1e20, "100000000000000000000"},
                          Case{110101199001011234.0, "110101199001011000"}, Case{9007199254740991.0, "9007199254740991"}})
        EXPECT_EQ(rv::numberText(c.value), QString::fromLatin1(c.text)) << c.text;
    // NaN gives empty text.
    EXPECT_EQ(rv::numberText(std::nan("")), QString());
}

TEST(SpreadsheetModel, FittedWidthCountsChineseDouble)
{
    struct Case { const char* what; QString text; double chars; };
    // Chinese and full-width punctuation count two each; with several lines the longest counts, so
    // 张三丰 gives 6.
    for (const Case& c : {Case{"Latin", QStringLiteral("abc"), 3}, Case{"Chinese", QStringLiteral("张三"), 4},
                          Case{"full-width punctuation", QStringLiteral("（：）"), 6},
                          Case{"longest line", QStringLiteral("ab\n张三丰\nc"), 6}, Case{"empty", QString(), 0}})
        EXPECT_EQ(rv::textDisplayWidth(c.text), c.chars) << c.what;

    rv::Worksheet sheet(QStringLiteral("s"));
    sheet.setText(1, 1, QStringLiteral("ab"));
    sheet.setText(2, 1, QStringLiteral("张三"));
    sheet.setText(1, 2, QStringLiteral("a very long title over two columns"));
    sheet.merge("B1:C1");
    sheet.setText(2, 2, QStringLiteral("xy"));
    sheet.setNumber(1, 4, 13800138000.0);
    // Column A's widest text is 张三 at 4; the bounds allow some margin but not much.
    EXPECT_GT(sheet.fittedWidth(1), 4);
    EXPECT_LT(sheet.fittedWidth(1), 7);
    // Column B counts only xy, not the title merged over B1:C1.
    EXPECT_LT(sheet.fittedWidth(2), 5);  // the merged title does not count
    // C lies inside the merge but has no text of its own.
    EXPECT_EQ(sheet.fittedWidth(3), 0);  // nothing of its own: default width
    // The number is measured as its 11-digit text.
    EXPECT_GE(sheet.fittedWidth(4), 11);
    sheet.setFontSize("A2", 22);
    EXPECT_GE(sheet.fittedWidth(1), 8);  // twice the size, twice the width
}
