// The .xls and .xlsx readers, on files written by other writers: Perl's
// Spreadsheet::WriteExcel, python3-xlwt, LibreOffice Calc, python3-openpyxl
// and a hand-made zip (made at run time by tests/fixtures/make_spreadsheets.sh),
// on BIFF8 streams built record by record, and on files that are no
// spreadsheet, damaged, empty or protected by a password.
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_cfb.h"
#include "platform/spreadsheetreader.h"
#include "platform/xlsreader.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

std::string s(const QString& q) { return q.toStdString(); }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs make_spreadsheets.sh for one set of files into a new folder.
std::unique_ptr<QTemporaryDir> makeFixtures(const QString& set)
{
    auto dir = std::make_unique<QTemporaryDir>();
    QProcess p;
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral(RAVADAZA_FIXTURES "/make_spreadsheets.sh"), dir->path(), set});
    EXPECT_TRUE(p.waitForFinished(180000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return dir;
}

class SpreadsheetReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir_ = makeFixtures(QStringLiteral("small")); }
    static void TearDownTestSuite() { dir_.reset(); }

    static QString file(const QString& name) { return dir_->filePath(name); }

    // Runs a Python script given the fixtures' folder as its argument.
    static bool runPython(const QString& script)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, dir_->path()});
        const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
        EXPECT_TRUE(ok) << p.readAllStandardError().toStdString();
        return ok;
    }

    static std::optional<rv::Sheet> read(const QString& name)
    {
        QString error;
        auto sheet = rv::SheetReader::readFirstSheet(file(name), &error);
        EXPECT_TRUE(sheet) << s(name) << ": " << s(error);
        return sheet;
    }

    static std::unique_ptr<QTemporaryDir> dir_;
};

std::unique_ptr<QTemporaryDir> SpreadsheetReader::dir_;

struct Expect {
    int row, column;
    QString text;
};

// The cells make_spreadsheets.sh writes with WriteExcel and openpyxl.
std::vector<Expect> commonCells()
{
    return {
        {1, 1, QStringLiteral("姓名")},
        {1, 6, QStringLiteral("备注")},
        {2, 1, QStringLiteral("张三")},
        {2, 3, QStringLiteral("13800138000")},              // an 11-digit phone typed as a number
        {2, 4, QStringLiteral("3.14")},
        {2, 5, QStringLiteral("2012-02-15")},               // yyyy-mm-dd
        {2, 6, QStringLiteral("前后有空格")},               // trimmed
        {3, 2, QStringLiteral("110101199001011234")},       // typed as text
        {3, 3, QStringLiteral("13800138000")},
        {3, 4, QStringLiteral("0.5")},
        {3, 5, QStringLiteral("2013-05-20")},               // yyyy"年"m"月"d"日"
        {3, 6, QString()},
        {4, 1, QStringLiteral("42")},
        {4, 2, QStringLiteral("123456789012")},
        {4, 3, QStringLiteral("-7.25")},
        {4, 4, QStringLiteral("0.00001")},
        {4, 5, QStringLiteral("2012-05-20 10:30:00")},      // a date format showing the time
        {4, 6, QStringLiteral("08:15:30")},                 // a time format
        {5, 1, QStringLiteral("1234567.5")},
        {5, 5, QStringLiteral("2000-01-01")},               // midnight: the date alone
        {6, 1, QStringLiteral("两行\n文字")},
        {8, 3, QStringLiteral("最后")},
        {7, 2, QString()},                                  // an empty text
        {9, 1, QString()},                                  // beyond the sheet
        {1, 7, QString()},
        {0, 1, QString()},
        {-1, -1, QString()},
    };
}

TEST_F(SpreadsheetReader, WrittenByOtherWriters)
{
    struct File { const char* name; QString idAsNumber; };
    // An 18-digit number is more than a double holds: both writers store a
    // double, of which the 15 digits a spreadsheet shows come back.
    for (const File& f : {File{"writeexcel.xls", QStringLiteral("110101199001011000")},
                          File{"writeexcel1904.xls", QStringLiteral("110101199001011000")},
                          File{"xlwt.xls", QStringLiteral("110101199001011000")},
                          File{"openpyxl.xlsx", QStringLiteral("110101199001011000")},
                          File{"openpyxl1904.xlsx", QStringLiteral("110101199001011000")}}) {
        SCOPED_TRACE(f.name);
        const auto sheet = read(QString::fromLatin1(f.name));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->name(), QStringLiteral("学员"));
        EXPECT_EQ(sheet->rowCount(), 8);
        EXPECT_EQ(sheet->columnCount(), 6);
        for (const Expect& e : commonCells())
            EXPECT_EQ(sheet->cell(e.row, e.column), e.text) << "cell " << e.row << "," << e.column;
        EXPECT_EQ(sheet->cell(2, 2), f.idAsNumber);
    }
}

TEST_F(SpreadsheetReader, HandMadeXlsxParts)
{
    const auto sheet = read(QStringLiteral("handmade.xlsx"));
    ASSERT_TRUE(sheet);
    const QString may16 = QDate(1899, 12, 30).addDays(41045).toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_EQ(may16, QStringLiteral("2012-05-16"));
    const std::vector<Expect> cells = {
        {1, 1, QStringLiteral("普通")},
        {1, 2, QStringLiteral("粗体 接着")},          // rich text runs joined, phonetic run left out
        {1, 3, QStringLiteral("一\r二")},             // _x000D_ unescaped
        {2, 1, QStringLiteral("内联")},               // inline string, trimmed
        {2, 2, QStringLiteral("普通x")},              // formula string: its value
        {2, 3, QStringLiteral("TRUE")},
        {2, 4, QStringLiteral("#N/A")},
        {3, 1, QStringLiteral("7")},                  // cells without references follow each other
        {3, 2, may16},                                // built-in Chinese date format 31
        {3, 3, may16},                                // custom format with a locale prefix
        {3, 4, QStringLiteral("2.5")},                // "0.00" is no date
        {4, 1, QStringLiteral("13800138000")},        // a row without its number; exponent form
        {4, 2, QStringLiteral("2012-02-15")},         // an ISO date cell
        {4, 3, QString()},
    };
    for (const Expect& e : cells)
        EXPECT_EQ(sheet->cell(e.row, e.column), e.text) << "cell " << e.row << "," << e.column;
    EXPECT_EQ(sheet->name(), QStringLiteral("第一页"));
    EXPECT_EQ(sheet->rowCount(), 4);
    EXPECT_EQ(sheet->columnCount(), 4);
}

TEST_F(SpreadsheetReader, KindIsToldByContentNotName)
{
    ASSERT_TRUE(QFile::copy(file(QStringLiteral("openpyxl.xlsx")), file(QStringLiteral("renamed.xls"))));
    ASSERT_TRUE(QFile::copy(file(QStringLiteral("writeexcel.xls")), file(QStringLiteral("renamed.xlsx"))));
    EXPECT_EQ(read(QStringLiteral("renamed.xls"))->cell(2, 1), QStringLiteral("张三"));
    EXPECT_EQ(read(QStringLiteral("renamed.xlsx"))->cell(2, 1), QStringLiteral("张三"));
}

TEST_F(SpreadsheetReader, OurOwnWorkbookReadsBack)
{
    rv::Workbook book;
    rv::Worksheet& w = book.firstSheet();
    w.setText(1, 1, QStringLiteral("身份证号码"));
    w.setText(2, 1, QStringLiteral("110101199001011234"));
    w.setNumber(2, 2, 13800138000.0);
    w.setNumber(2, 3, 2.5);
    w.setText(3, 3, QStringLiteral("  空格  "));
    w.setBorders("A1:E5");
    w.merge("A4:B5");
    book.addSheet(QStringLiteral("第二页")).setText(1, 1, QStringLiteral("not read"));
    const QString path = file(QStringLiteral("ours.xls"));
    ASSERT_TRUE(book.save(path));
    const auto sheet = read(QStringLiteral("ours.xls"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->cell(1, 1), QStringLiteral("身份证号码"));
    EXPECT_EQ(sheet->cell(2, 1), QStringLiteral("110101199001011234"));
    EXPECT_EQ(sheet->cell(2, 2), QStringLiteral("13800138000"));
    EXPECT_EQ(sheet->cell(2, 3), QStringLiteral("2.5"));
    EXPECT_EQ(sheet->cell(3, 3), QStringLiteral("空格"));
    EXPECT_EQ(sheet->cell(5, 5), QString());  // bordered, empty
    EXPECT_EQ(sheet->rowCount(), 3);          // only rows with text count
}

// A workbook from WriteExcel whose only cell is an empty text reads as an
// empty sheet (libfreexl gave no workbook and no reason for it).
TEST_F(SpreadsheetReader, OnlyAnEmptyTextReadsAsAnEmptySheet)
{
    const auto sheet = read(QStringLiteral("writeexcel_blank.xls"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rowCount(), 0);
    EXPECT_EQ(sheet->cellCount(), 0);
}

// The large sheet of make_spreadsheets.sh, cell (row, column) counted from 1.
QString largeCell(int row, int column)
{
    const int r = row - 1, c = column - 1;
    if (r == 0)
        return QStringLiteral("列%1").arg(column);
    switch (c) {
    case 0: return QStringLiteral("学员%1").arg(r);
    case 1: return QString::number(13800000000LL + r);
    case 2: return r % 7 == 0 ? QString() : QStringLiteral("备注%1").arg(r);
    case 3: return QDate(1899, 12, 30).addDays(40000 + r).toString(QStringLiteral("yyyy-MM-dd"));
    case 4: return rv::numberText(r / 4.0);
    default: return (c % 2 ? QStringLiteral("行%1列%2") : QStringLiteral("r%1c%2")).arg(r).arg(c);
    }
}

void expectLargeSheet(const QString& path)
{
    SCOPED_TRACE(s(path));
    QString error;
    const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
    ASSERT_TRUE(sheet) << s(error);
    EXPECT_EQ(sheet->name(), QStringLiteral("大表"));
    EXPECT_EQ(sheet->rowCount(), 2000);
    EXPECT_EQ(sheet->columnCount(), 17);
    int wrong = 0;
    for (int r = 1; r <= 2001; ++r) {
        for (int c = 1; c <= 18; ++c) {
            const QString want = r <= 2000 && c <= 17 ? largeCell(r, c) : QString();
            if (sheet->cell(r, c) != want && ++wrong <= 5)
                ADD_FAILURE() << "cell " << r << "," << c << ": " << s(sheet->cell(r, c)) << " instead of " << s(want);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The types of the records of a BIFF stream up to its end.
std::vector<quint16> recordTypes(const QByteArray& stream)
{
    std::vector<quint16> types;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        types.push_back(qFromLittleEndian<quint16>(stream.constData() + at));
        at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
    }
    return types;
}

QByteArray workbookStream(const QString& path)
{
    QByteArray stream;
    EXPECT_EQ(rv::cfb::Reader(readAll(path)).read(QStringLiteral("Workbook"), &stream), rv::cfb::Reader::Ok);
    return stream;
}

// The tests of one set of make_spreadsheets.sh, made once for its suite.
template <typename Set>
class FixtureSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir_ = makeFixtures(QString::fromLatin1(Set::name)); }
    static void TearDownTestSuite() { dir_.reset(); }
    static inline std::unique_ptr<QTemporaryDir> dir_;
};
struct LargeSet { static constexpr const char* name = "large"; };
struct LibreOfficeSet { static constexpr const char* name = "libreoffice"; };
using LargeSpreadsheets = FixtureSet<LargeSet>;
using LibreOfficeSpreadsheets = FixtureSet<LibreOfficeSet>;

TEST_F(LargeSpreadsheets, EveryCellOfTwoThousandRowsReads)
{
    for (const char* name : {"writeexcel_large.xls", "xlwt_large.xls"}) {
        const QString path = dir_->filePath(QString::fromLatin1(name));
        // The shared strings go on in CONTINUE records.
        const std::vector<quint16> types = recordTypes(workbookStream(path));
        const auto sst = std::find(types.begin(), types.end(), quint16(0x00FC));
        ASSERT_NE(sst, types.end()) << name;
        EXPECT_EQ(sst[1], 0x003C) << name;
        expectLargeSheet(path);
    }
}

TEST_F(LibreOfficeSpreadsheets, SmallAndLargeWorkbooksRead)
{
    const QString small = dir_->filePath(QStringLiteral("libreoffice.xls"));
    // A small workbook's stream lies in the mini stream of the compound file.
    EXPECT_LT(workbookStream(small).size(), 4096);
    QString error;
    const auto sheet = rv::SheetReader::readFirstSheet(small, &error);
    ASSERT_TRUE(sheet) << s(error);
    EXPECT_EQ(sheet->name(), QStringLiteral("学员"));
    EXPECT_EQ(sheet->rowCount(), 8);
    EXPECT_EQ(sheet->columnCount(), 6);
    for (const Expect& e : commonCells())
        EXPECT_EQ(sheet->cell(e.row, e.column), e.text) << "cell " << e.row << "," << e.column;
    EXPECT_EQ(sheet->cell(2, 2), QStringLiteral("110101199001011000"));
    expectLargeSheet(dir_->filePath(QStringLiteral("libreoffice_large.xls")));
}

// ------------------------------------------------------------ BIFF8 records

QByteArray le16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

QByteArray le32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray le64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    return QByteArray(b, 8);
}

QByteArray u8(quint8 v) { return QByteArray(1, static_cast<char>(v)); }

QByteArray wide(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += le16(c.unicode());
    return out;
}

QByteArray rec(quint16 type, const QByteArray& body) { return le16(type) + le16(quint16(body.size())) + body; }

QByteArray bof(quint16 kind, quint16 version = 0x0600)
{
    return rec(0x0809, le16(version) + le16(kind) + QByteArray(12, '\0'));
}

QByteArray at(int row, int column, int xf = 0) { return le16(quint16(row)) + le16(quint16(column)) + le16(quint16(xf)); }

QByteArray formula(int row, int column, const QByteArray& result)
{
    return rec(0x0006, at(row, column) + result + le16(0) + le32(0) + le16(0));
}

// A workbook stream: BOF, `globals`, one BOUNDSHEET for a sheet of
// `sheetType`, EOF; then the sheet: BOF, `cells`, EOF.
QByteArray biffWorkbook(const QByteArray& globals, const QByteArray& cells, quint8 sheetType = 0)
{
    QByteArray s = bof(0x0005) + globals;
    const qsizetype offsetField = s.size() + 4;
    s += rec(0x0085, le32(0) + u8(0) + u8(sheetType) + u8(3) + u8(1) + wide(QStringLiteral("第一页")));
    s += rec(0x000A, {});
    qToLittleEndian<quint32>(quint32(s.size()), s.data() + offsetField);
    return s + bof(0x0010) + cells + rec(0x000A, {});
}

// Globals with number formats (XF 1: built-in date 14, XF 2: a custom
// Chinese date) and shared strings that run over three CONTINUE records,
// changing between 8- and 16-bit characters at the joins.
QByteArray sampleGlobals(quint32 announcedStrings = 6)
{
    const QByteArray formats = rec(0x041E, le16(164) + le16(11) + u8(1) + wide(QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")))
        + rec(0x00E0, le16(0) + le16(0) + QByteArray(16, '\0'))
        + rec(0x00E0, le16(0) + le16(14) + QByteArray(16, '\0'))
        + rec(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
    const QByteArray sst = rec(0x00FC, le32(announcedStrings) + le32(announcedStrings)
                                           + le16(3) + u8(0) + "abc"
                                           + le16(4) + u8(1) + wide(QStringLiteral("中文")))
        + rec(0x003C, u8(0) + "ab" + le16(3) + u8(0) + "xy")
        + rec(0x003C, u8(1) + wide(QStringLiteral("字")) + le16(2) + u8(0x08) + le16(1) + "RT" + le16(0))
        + rec(0x003C, le16(0) + le16(0) + u8(0) + le16(1) + u8(1) + wide(QStringLiteral("尾")));
    return formats + sst;
}

QByteArray sampleCells()
{
    QByteArray c;
    for (int i = 0; i < 6; ++i)
        c += rec(0x00FD, at(0, i) + le32(quint32(i)));                 // LABELSST
    c += rec(0x027E, at(1, 0) + le32((42u << 2) | 2));                  // RK integer
    c += rec(0x027E, at(1, 1) + le32((314u << 2) | 3));                 // RK integer / 100
    c += rec(0x027E, at(1, 2) + le32(0x3FE00000));                      // RK double 0.5
    c += rec(0x00BD, le16(2) + le16(0) + le16(0) + le32((1u << 2) | 2) + le16(0) + le32((2u << 2) | 2)
                         + le16(0) + le32(quint32(-3 * 4) | 2) + le16(2));  // MULRK
    c += rec(0x0203, at(3, 0) + le64(13800138000.0));                   // NUMBER
    c += rec(0x0203, at(3, 1, 1) + le64(40954));                        // a date by a built-in format
    c += rec(0x0203, at(3, 2, 2) + le64(40954));                        // a date by a custom format
    c += rec(0x0200, le32(0) + le32(65536) + le16(0) + le16(256) + le16(0));  // a second DIMENSION
    c += formula(4, 0, le64(84));
    c += formula(4, 1, QByteArray::fromHex("000000000000FFFF"));        // text result …
    c += rec(0x04BC, QByteArray(10, '\0'));                             // (a shared formula between)
    c += rec(0x0207, le16(5) + u8(0) + "hel") + rec(0x003C, u8(1) + wide(QStringLiteral("lo")));  // … continued
    c += formula(4, 2, QByteArray::fromHex("010001000000FFFF"));        // TRUE
    c += formula(4, 3, QByteArray::fromHex("020007000000FFFF"));        // #DIV/0!
    c += formula(4, 4, QByteArray::fromHex("030000000000FFFF"));        // empty text
    c += rec(0x0205, at(5, 0) + u8(0) + u8(0));                         // FALSE
    c += rec(0x0205, at(5, 1) + u8(0x2A) + u8(1));                      // #N/A
    c += rec(0x0204, at(5, 2) + le16(2) + u8(1) + wide(QStringLiteral("标签")));  // LABEL
    c += rec(0x00D6, at(5, 3) + le16(4) + u8(0) + "rich" + le16(1) + le32(0));      // RSTRING
    c += rec(0x0201, at(5, 4));                                         // BLANK
    c += rec(0x00BE, le16(5) + le16(5) + le16(0) + le16(0) + le16(6));  // MULBLANK
    c += bof(0x0020) + rec(0x0203, at(6, 0) + le64(1)) + rec(0x000A, {});  // a chart inside: not read
    c += rec(0x0203, at(65535, 255) + le64(7));                         // the last cell of the grid
    return c;
}

TEST(XlsRecords, EveryCellKindReads)
{
    rv::Sheet sheet;
    ASSERT_EQ(rv::xls::readWorkbookStream(biffWorkbook(sampleGlobals(), sampleCells()), &sheet), rv::xls::Outcome::Ok);
    const std::vector<Expect> cells = {
        {1, 1, QStringLiteral("abc")}, {1, 2, QStringLiteral("中文ab")}, {1, 3, QStringLiteral("xy字")},
        {1, 4, QStringLiteral("RT")}, {1, 5, QString()}, {1, 6, QStringLiteral("尾")},
        {2, 1, QStringLiteral("42")}, {2, 2, QStringLiteral("3.14")}, {2, 3, QStringLiteral("0.5")},
        {3, 1, QStringLiteral("1")}, {3, 2, QStringLiteral("2")}, {3, 3, QStringLiteral("-3")},
        {4, 1, QStringLiteral("13800138000")}, {4, 2, QStringLiteral("2012-02-15")}, {4, 3, QStringLiteral("2012-02-15")},
        {5, 1, QStringLiteral("84")}, {5, 2, QStringLiteral("hello")}, {5, 3, QStringLiteral("TRUE")},
        {5, 4, QStringLiteral("#DIV/0!")}, {5, 5, QString()},
        {6, 1, QStringLiteral("FALSE")}, {6, 2, QStringLiteral("#N/A")}, {6, 3, QStringLiteral("标签")},
        {6, 4, QStringLiteral("rich")}, {6, 5, QString()}, {6, 6, QString()}, {7, 1, QString()},
        {65536, 256, QStringLiteral("7")},
    };
    for (const Expect& e : cells)
        EXPECT_EQ(sheet.cell(e.row, e.column), e.text) << "cell " << e.row << "," << e.column;
    EXPECT_EQ(sheet.name(), QStringLiteral("第一页"));
    EXPECT_EQ(sheet.rowCount(), 65536);
    EXPECT_EQ(sheet.columnCount(), 256);
    EXPECT_EQ(sheet.cellCount(), 23);
}

TEST(XlsRecords, DamagedOrUnreadableStreamsAreRefused)
{
    using O = rv::xls::Outcome;
    const QByteArray globals = sampleGlobals();
    const QByteArray cells = sampleCells();
    QByteArray noEof = biffWorkbook(globals, cells);
    noEof.chop(4);
    QByteArray beyondEnd = biffWorkbook(globals, cells);
    beyondEnd.chop(4);
    beyondEnd += rec(0x0203, at(0, 0) + le64(1)).left(10);
    QByteArray offsetOutside = biffWorkbook(globals, cells);
    QByteArray offsetInside = offsetOutside;
    const qsizetype field = offsetOutside.indexOf(QByteArray("\x85\x00", 2)) + 4;
    qToLittleEndian<quint32>(0x7FFFFFF0, offsetOutside.data() + field);
    qToLittleEndian<quint32>(6, offsetInside.data() + field);  // inside the BOF record
    struct Case {
        const char* what;
        QByteArray stream;
        O outcome;
    };
    const std::vector<Case> cases = {
        {"a string index beyond the shared strings", biffWorkbook(globals, rec(0x00FD, at(0, 0) + le32(6))), O::Damaged},
        {"more strings announced than held", biffWorkbook(sampleGlobals(100000), cells), O::Ok},
        {"a MULRK of a broken length", biffWorkbook(globals, rec(0x00BD, le16(0) + le16(0) + le16(0) + le32(2) + le16(9) + u8(0))), O::Damaged},
        {"a LABEL longer than its record", biffWorkbook(globals, rec(0x0204, at(0, 0) + le16(200) + u8(0) + "abc")), O::Damaged},
        {"a NUMBER cut short", biffWorkbook(globals, rec(0x0203, at(0, 0) + le32(0))), O::Damaged},
        {"a FORMAT longer than its record", biffWorkbook(rec(0x041E, le16(164) + le16(0xFFFF) + u8(1) + "yy"), {}), O::Damaged},
        {"a STRING longer than its record", biffWorkbook(globals, formula(0, 0, QByteArray::fromHex("000000000000FFFF"))
                                                                       + rec(0x0207, le16(60000) + u8(1) + "ab")), O::Damaged},
        {"a character split at a join", biffWorkbook(rec(0x00FC, le32(1) + le32(1) + le16(2) + u8(1) + "\x41")
                                                         + rec(0x003C, u8(1) + wide(QStringLiteral("BC"))), {}), O::Damaged},
        {"a sheet offset outside the stream", offsetOutside, O::Damaged},
        {"a sheet offset inside another record", offsetInside, O::Damaged},
        {"a sheet without its EOF", noEof, O::Damaged},
        {"a record running past the stream", beyondEnd, O::Damaged},
        {"nothing but a chart sheet", biffWorkbook(globals, cells, 2), O::NoSheet},
        {"an encrypted workbook", biffWorkbook(rec(0x002F, le16(0) + le32(0)) + globals, cells), O::Encrypted},
        {"Excel 95", bof(0x0005, 0x0500) + rec(0x000A, {}), O::OldFormat},
        {"no BOF", rec(0x0203, at(0, 0) + le64(1)), O::Damaged},
        {"empty", QByteArray(), O::Damaged},
    };
    for (const Case& c : cases) {
        rv::Sheet sheet;
        EXPECT_EQ(rv::xls::readWorkbookStream(c.stream, &sheet), c.outcome) << c.what;
    }
}

// The faults fuzzing found in libfreexl, on WriteExcel's workbook: each
// damaged file gives a reason or reads, none crashes.
TEST_F(SpreadsheetReader, FaultsOfTheFormerReaderAreSurvived)
{
    const QByteArray xls = readAll(file(QStringLiteral("writeexcel.xls")));
    // WriteExcel lays its Workbook stream out from the first sector on.
    ASSERT_EQ(xls.mid(512, 2), QByteArray("\x09\x08", 2));
    auto recordOffset = [&](quint16 type, const QByteArray& head) {
        for (qsizetype at = 512; at + 4 <= xls.size();) {
            const quint16 t = qFromLittleEndian<quint16>(xls.constData() + at);
            const quint16 n = qFromLittleEndian<quint16>(xls.constData() + at + 2);
            if (t == type && xls.mid(at + 4, head.size()) == head)
                return at;
            at += 4 + n;
        }
        return qsizetype(-1);
    };
    // One changed byte: the NUMBER of C2 becomes a second DIMENSION.
    QByteArray dimension = xls;
    const qsizetype number = recordOffset(0x0203, at(1, 2).left(4));
    ASSERT_GT(number, 0);
    dimension[number] = '\x00';
    // The FORMAT of the first custom format claims more characters than it holds.
    QByteArray format = xls;
    const qsizetype fmt = recordOffset(0x041E, QByteArray());
    ASSERT_GT(fmt, 0);
    qToLittleEndian<quint16>(0xFFFF, format.data() + fmt + 6);
    // Name lengths far beyond the 64 bytes of the field.
    const qsizetype root = xls.indexOf(QByteArray("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20));
    const qsizetype book = xls.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    ASSERT_GT(root, 0);
    ASSERT_GT(book, 0);
    QByteArray rootName = xls, bookName = xls;
    qToLittleEndian<quint16>(4352, rootName.data() + root + 64);
    qToLittleEndian<quint16>(65534, bookName.data() + book + 64);

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* inError;  // nullptr: reads
    };
    for (const Case& c : {Case{"second DIMENSION", dimension, nullptr}, Case{"long FORMAT", format, "损坏"},
                          Case{"root name length 4352", rootName, nullptr},
                          Case{"stream name length 65534", bookName, "损坏"}}) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("fault.xls"));
        writeFile(path, c.bytes);
        QString error;
        const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
        if (!c.inError) {
            ASSERT_TRUE(sheet) << s(error);
            EXPECT_EQ(sheet->cell(2, 1), QStringLiteral("张三"));
        } else {
            EXPECT_FALSE(sheet);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.inError))) << s(error);
        }
    }
}

// One cell at the last row and column of the grid costs what one cell costs.
TEST_F(SpreadsheetReader, CellAtTheEndOfTheGridCostsLittle)
{
    rv::Workbook book;
    book.firstSheet().setText(65536, 256, QStringLiteral("末"));
    const QString path = file(QStringLiteral("far.xls"));
    ASSERT_TRUE(book.save(path));
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const size_t before = inUse();
    const auto sheet = read(QStringLiteral("far.xls"));
    ASSERT_TRUE(sheet);
    EXPECT_LT(inUse() - before, size_t(4) << 20);
    EXPECT_EQ(sheet->cell(65536, 256), QStringLiteral("末"));
    EXPECT_EQ(sheet->cellCount(), 1);
}

// Streams of a compound file too large for the header's 109 FAT sectors are
// read through the DIFAT sectors.
TEST(CompoundFileReader, LargeStreamsThroughDifat)
{
    QByteArray big(9 * 1024 * 1024 + 123, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 5);
    const QByteArray file = rv::cfb::build({{QStringLiteral("Workbook"), big}, {QStringLiteral("Other"), "x"}});
    ASSERT_GT(qFromLittleEndian<quint32>(file.constData() + 72), 0u);  // DIFAT sectors
    const rv::cfb::Reader reader(file);
    QByteArray out;
    ASSERT_EQ(reader.read(QStringLiteral("workbook"), &out), rv::cfb::Reader::Ok);
    EXPECT_TRUE(out == big);
    EXPECT_TRUE(reader.contains(QStringLiteral("Other")));
    EXPECT_EQ(reader.read(QStringLiteral("Missing"), &out), rv::cfb::Reader::Missing);
    // The FAT cut off: damaged, never read beyond the bytes.
    EXPECT_EQ(rv::cfb::Reader(file.left(file.size() - 600 * 512)).status(), rv::cfb::Reader::Damaged);
}

// ------------------------------------------------------------ bad files

// A BIFF8 workbook whose globals begin with FILEPASS (RC4 encryption), as
// Excel writes a workbook saved with a password to open.
QByteArray passwordXls()
{
    QByteArray biff;
    auto record = [&](quint16 type, const QByteArray& body) {
        char h[4];
        qToLittleEndian(type, h);
        qToLittleEndian(static_cast<quint16>(body.size()), h + 2);
        biff.append(h, 4);
        biff.append(body);
    };
    record(0x0809, QByteArray::fromHex("000605000000000000000000000000060000").left(16));
    record(0x002F, QByteArray::fromHex("0100" "0100" "0100") + QByteArray(48, '\x5A'));
    for (int i = 0; i < 50; ++i)
        record(0x00E0, QByteArray(20, static_cast<char>(0x11 * i)));  // encrypted contents
    record(0x000A, QByteArray());
    return rv::cfb::build({{QStringLiteral("Workbook"), biff}});
}

TEST_F(SpreadsheetReader, BadFilesFailWithAReason)
{
    const QByteArray xls = readAll(file(QStringLiteral("writeexcel.xls")));
    const QByteArray xlsx = readAll(file(QStringLiteral("openpyxl.xlsx")));
    ASSERT_GT(xls.size(), 4096);
    ASSERT_GT(xlsx.size(), 2000);
    QByteArray brokenFat = xls;
    for (int i = 76; i < 76 + 4; ++i)
        brokenFat[i] = '\x7F';  // the first FAT sector points far beyond the file
    QByteArray garbageSectors = xls.left(512);
    for (int i = 0; i < 8192; ++i)
        garbageSectors.append(static_cast<char>((i * 131) ^ (i >> 3)));

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* inError;
    };
    const std::vector<Case> cases = {
        {"empty file", QByteArray(), "空"},
        {"text file", QByteArray("姓名,身份证号码\n张三,110101199001011234\n"), "不是Excel"},
        {"picture", QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"), "不是Excel"},
        {"a few bytes of an xls", xls.left(5), "损坏"},
        {"xls cut after its header", xls.left(512), ""},
        {"xls cut in half", xls.left(xls.size() / 2), ""},
        {"xls with a broken FAT", brokenFat, ""},
        {"compound header, garbage sectors", garbageSectors, ""},
        {"xlsx cut in half", xlsx.left(xlsx.size() / 2), "损坏"},
        {"xlsx cut before its end", xlsx.left(xlsx.size() - 10), "损坏"},
        {"xls protected by a password", passwordXls(), "密码"},
        {"Excel 95 workbook", rv::cfb::build({{QStringLiteral("Book"), bof(0x0005, 0x0500) + rec(0x000A, {})}}),
         "Excel 95"},
        {"Excel 4.0 worksheet", QByteArray::fromHex("090406000000100000000000") + QByteArray(40, '\x01'), "Excel 95"},
        {"compound file of another program",
         rv::cfb::build({{QStringLiteral("WordDocument"), QByteArray(5000, '\x01')}}), "不是Excel"},
        {"workbook of nothing but a chart sheet",
         rv::cfb::build({{QStringLiteral("Workbook"), biffWorkbook(sampleGlobals(), sampleCells(), 2)}}), "没有工作表"},
        {"xlsx protected by a password",
         rv::cfb::build({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                         {QStringLiteral("EncryptedPackage"), QByteArray(9000, '\x33')}}),
         "密码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("bad.xls"));
        writeFile(path, c.bytes);
        QString error;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(rv::SheetReader::readFirstSheet(path, &error));
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.inError))) << s(error);
        // Asked for an .xls by name, a compound file gets the same checks.
        if (c.bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) {
            QString xlsError;
            EXPECT_FALSE(rv::SheetReader::readXls(path, &xlsError));
            EXPECT_EQ(s(xlsError), s(error));
        }
    }
}

// A workbook stream of no sectors at all, in a header whose mini-stream
// cutoff is 0 so that the stream counts as a regular one: refused, no read
// of a first sector that does not exist.
TEST_F(SpreadsheetReader, StreamWithoutSectorsIsRefused)
{
    QByteArray file = rv::cfb::build({{QStringLiteral("Workbook"), QByteArray("\x09\x08", 2)}});
    const int entry = 512 + 8 * 512 + 128;  // 4096 bytes of stream, then the directory: entry 1
    ASSERT_EQ(file.mid(entry, 16), QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    QByteArray workbook;
    EXPECT_EQ(rv::cfb::Reader(file).read(QStringLiteral("Workbook"), &workbook), rv::cfb::Reader::Ok);
    EXPECT_TRUE(workbook.startsWith(QByteArray("\x09\x08", 2)));
    qToLittleEndian<quint32>(0, file.data() + 56);            // mini-stream cutoff
    qToLittleEndian<quint32>(0xFFFFFFFE, file.data() + entry + 116);  // start: end of chain
    qToLittleEndian<quint32>(0, file.data() + entry + 120);   // size
    EXPECT_EQ(rv::cfb::Reader(file).read(QStringLiteral("Workbook"), &workbook), rv::cfb::Reader::Ok);
    EXPECT_TRUE(workbook.isEmpty());
    const QString path = this->file(QStringLiteral("nosectors.xls"));
    writeFile(path, file);
    QString error;
    EXPECT_FALSE(rv::SheetReader::readFirstSheet(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("损坏"))) << s(error);
}

TEST_F(SpreadsheetReader, BrokenXlsxPartsFail)
{
    // Zips made by hand with Python: parts missing or not well-formed.
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "def make(name, parts):\n"
        "    with zipfile.ZipFile(sys.argv[1] + '/' + name, 'w') as z:\n"
        "        for k, v in parts.items(): z.writestr(k, v)\n"
        "src = zipfile.ZipFile(sys.argv[1] + '/openpyxl.xlsx')\n"
        "good = {n: src.read(n) for n in src.namelist()}\n"
        "make('nobook.xlsx', {'hello.txt': 'not a workbook'})\n"
        "bad = dict(good); bad['xl/worksheets/sheet1.xml'] = b'<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1'\n"
        "make('badsheet.xlsx', bad)\n"
        "bad = dict(good); del bad['xl/worksheets/sheet1.xml']\n"
        "make('nosheet.xlsx', bad)\n"
        "src = zipfile.ZipFile(sys.argv[1] + '/handmade.xlsx')\n"
        "bad = {n: src.read(n) for n in src.namelist()}; bad['book/strings.xml'] = b'<sst><si><t>x</si>'\n"
        "make('badstrings.xlsx', bad)\n");
    ASSERT_TRUE(runPython(script));

    struct Case { const char* name; const char* inError; };
    for (const Case& c : {Case{"nobook.xlsx", "不是Excel"}, Case{"badsheet.xlsx", "损坏"}, Case{"nosheet.xlsx", "损坏"},
                          Case{"badstrings.xlsx", "损坏"}}) {
        QString error;
        EXPECT_FALSE(rv::SheetReader::readFirstSheet(file(QString::fromLatin1(c.name)), &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.inError))) << c.name << ": " << s(error);
    }
}

TEST_F(SpreadsheetReader, MissingFileOrFolderFails)
{
    for (const QString& path : {file(QStringLiteral("no such file.xls")), dir_->path()}) {
        QString error;
        EXPECT_FALSE(rv::SheetReader::readFirstSheet(path, &error)) << s(path);
        EXPECT_FALSE(error.isEmpty());
    }
}

// Reading a part takes memory for what the part holds, not for the largest
// part allowed: with room for a few megabytes more than the program already
// has, a small workbook still reads.
// Reads `path` with the address space limited to what the process has now
// plus `room`, then ends the process: 0 when cell A2 reads "张三".
[[noreturn]] void readInLimitedMemory(const QString& path, rlim_t room)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        _exit(2);
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + room;
    const struct rlimit r{limit, limit};
    if (setrlimit(RLIMIT_AS, &r) != 0)
        _exit(3);
    const auto sheet = rv::SheetReader::readFirstSheet(path);
    _exit(sheet && sheet->cell(2, 1) == QStringLiteral("张三") ? 0 : 1);
}

TEST_F(SpreadsheetReader, SmallXlsxReadsInLittleMemory)
{
    EXPECT_EXIT(readInLimitedMemory(file(QStringLiteral("openpyxl.xlsx")), rlim_t(64) << 20),
                ::testing::ExitedWithCode(0), "");
}

// A small .xlsx whose shared strings unpack to hundreds of megabytes of
// empty strings is refused as damaged, in little memory and without an
// allocation failure leaving the reader.
TEST_F(SpreadsheetReader, XlsxBombIsRefusedInLittleMemory)
{
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "src = zipfile.ZipFile(sys.argv[1] + '/openpyxl.xlsx')\n"
        "with zipfile.ZipFile(sys.argv[1] + '/bomb.xlsx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:\n"
        "    for n in src.namelist():\n"
        "        if n != 'xl/sharedStrings.xml': z.writestr(n, src.read(n))\n"
        "    with z.open('xl/sharedStrings.xml', 'w', force_zip64=True) as f:\n"
        "        f.write(b'<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">')\n"
        "        for i in range(400): f.write(b'<si/>' * 200000)\n"
        "        f.write(b'</sst>')\n");
    ASSERT_TRUE(runPython(script));
    const QString bomb = file(QStringLiteral("bomb.xlsx"));
    ASSERT_LT(QFileInfo(bomb).size(), 1 << 20);
    QString error;
    EXPECT_FALSE(rv::SheetReader::readFirstSheet(bomb, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("损坏"))) << s(error);
    // With 64 MB to spare the refusal comes all the same (exit code 1, no
    // sheet); an allocation failure would end the process otherwise.
    EXPECT_EXIT(readInLimitedMemory(bomb, rlim_t(64) << 20), ::testing::ExitedWithCode(1), "");
}

// Every cut of a valid file either reads or fails; none crashes or hangs.
TEST_F(SpreadsheetReader, EveryTruncationIsSurvived)
{
    for (const char* name : {"writeexcel.xls", "openpyxl.xlsx"}) {
        const QByteArray whole = readAll(file(QString::fromLatin1(name)));
        const QString path = file(QStringLiteral("cut.bin"));
        for (qsizetype n = 1; n < whole.size(); n += 97) {
            writeFile(path, whole.left(n));
            QString error;
            const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
            if (!sheet) {
                EXPECT_FALSE(error.isEmpty()) << name << " cut at " << n;
            }
        }
    }
}

// A cell in the last column of many rows (a stray mark far to the right, or
// a file made to exhaust memory) costs what any other cell costs.
TEST(SpreadsheetSheet, FarRightCellsCostLittle)
{
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const size_t before = inUse();
    rv::Sheet sheet;
    for (int row = 1; row <= 1000; ++row)
        sheet.set(row, 16384, QStringLiteral("x"));
    EXPECT_LT(inUse() - before, size_t(16) << 20);
    EXPECT_EQ(sheet.cell(1000, 16384), QStringLiteral("x"));
    EXPECT_EQ(sheet.cell(1000, 16383), QString());
    EXPECT_EQ(sheet.rowCount(), 1000);
    EXPECT_EQ(sheet.columnCount(), 16384);
    sheet.set(1000, 16384, QStringLiteral("  "));  // an empty text empties the cell
    EXPECT_EQ(sheet.cell(1000, 16384), QString());
}

// ------------------------------------------------------------ dates and formats

TEST(SpreadsheetDates, FormatKinds)
{
    using K = rv::NumberFormatKind;
    struct Case { const char* code; K kind; };
    for (const Case& c : {Case{"General", K::Number}, Case{"0.00", K::Number}, Case{"#,##0", K::Number},
                          Case{"0.00E+00", K::Number}, Case{"0%", K::Number}, Case{"@", K::Number},
                          Case{"\"年\"0", K::Number}, Case{"[Red]0.00;[Blue]-0.00", K::Number},
                          Case{"yyyy-mm-dd", K::Date}, Case{"yyyy\"年\"m\"月\"d\"日\"", K::Date},
                          Case{"[$-804]yyyy\"年\"m\"月\"", K::Date}, Case{"d-mmm-yy", K::Date}, Case{"mmm", K::Date},
                          Case{"h:mm AM/PM", K::Time}, Case{"[h]:mm:ss", K::Time}, Case{"mm:ss", K::Time},
                          Case{"yyyy-mm-dd hh:mm", K::DateTime}, Case{"yyyy/m/d h:mm", K::DateTime}})
        EXPECT_EQ(rv::formatCodeKind(QString::fromUtf8(c.code)), c.kind) << c.code;
    struct Id { int id; K kind; };
    for (const Id& c : {Id{0, K::Number}, Id{2, K::Number}, Id{49, K::Number}, Id{14, K::Date}, Id{17, K::Date},
                        Id{18, K::Time}, Id{21, K::Time}, Id{22, K::DateTime}, Id{31, K::Date}, Id{45, K::Time},
                        Id{47, K::Time}, Id{57, K::Date}, Id{58, K::Date}})
        EXPECT_EQ(rv::builtInFormatKind(c.id), c.kind) << c.id;
}

TEST(SpreadsheetDates, SerialsInBothDateSystems)
{
    using K = rv::NumberFormatKind;
    struct Case { double serial; K kind; bool y1904; const char* text; };
    for (const Case& c : {Case{1, K::Date, false, "1900-01-01"}, Case{59, K::Date, false, "1900-02-28"},
                          Case{61, K::Date, false, "1900-03-01"}, Case{40954, K::Date, false, "2012-02-15"},
                          Case{40954.75, K::Date, false, "2012-02-15"}, Case{40954.4375, K::DateTime, false, "2012-02-15 10:30:00"},
                          Case{40954, K::DateTime, false, "2012-02-15"}, Case{0.34409722222, K::Time, false, "08:15:30"},
                          Case{39492, K::Date, true, "2012-02-15"}, Case{0, K::Date, true, "1904-01-01"},
                          Case{-5, K::Date, false, "-5"}})
        EXPECT_EQ(rv::serialDateText(c.serial, c.kind, c.y1904), QString::fromLatin1(c.text)) << c.text;
}

} // namespace
