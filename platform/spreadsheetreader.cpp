// Reading the first worksheet: the file kind by its first bytes, and what
// both readers share (dates, the Sheet, the error texts). The .xls reader is
// in xlsreader.cpp, the .xlsx reader in spreadsheet_xlsx.cpp.
#include "platform/spreadsheetreader.h"

#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader_p.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cmath>

namespace rv {

// ---------------------------------------------------------------- Sheet

QString Sheet::cell(int row, int column) const
{
    // Rows and columns count from 1. Anything below 1 gives an empty string, as does a cell never
    // set.
    if (row < 1 || column < 1)
        return {};
    return cells_.value(key(row, column));
}

void Sheet::set(int row, int column, const QString& text)
{
    if (row < 1 || column < 1)
        return;
    // Text is stored trimmed, and text that trims to nothing removes the cell instead of being
    // stored.
    QString t = text.trimmed();
    if (t.isEmpty()) {
        cells_.remove(key(row, column));
        return;
    }
    cells_.insert(key(row, column), std::move(t));
    // The extent only grows: removing cells never shrinks rows_ or columns_.
    rows_ = std::max(rows_, row);
    columns_ = std::max(columns_, column);
}

// ---------------------------------------------------------------- dates

NumberFormatKind builtInFormatKind(int id)
{
    // Ids outside these sets, custom ids included, are read as plain numbers; readStyles checks a
    // custom code with formatCodeKind before falling back here.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return NumberFormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return NumberFormatKind::Time;
    if (id == 22)
        return NumberFormatKind::DateTime;
    return NumberFormatKind::Number;
}

// Gathers the format code's letters in lower case, leaving out quoted text, escaped or padding
// characters, and bracketed colours, conditions and locales, then decides by the letters left.
// "yyyy-mm-dd hh:mm" keeps y and h, so it is DateTime; "[h]:mm:ss" keeps h, m and s, so it is
// Time; "[Red]0.00" keeps "0.00", so it is Number.
NumberFormatKind formatCodeKind(const QString& code)
{
    // Only the first section (positive numbers) decides.
    QString s;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Skips one extra character on top of the loop's own step.
            ++i;  // the next character is literal (or padding)
        } else if (c == QLatin1Char(';')) {
            break;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            // An unclosed bracket ends the scan, and the letters gathered so far still decide.
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time; colours, conditions and locales are not.
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()
                && (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') || inner[0] == QLatin1Char('s')))
                s += inner;
            i = end;
        } else {
            s += c.toLower();
        }
    }
    // These markers are removed so their letters do not count; the m of am/pm, for example, would
    // otherwise read as a month.
    s.remove(QLatin1String("general"));
    s.remove(QLatin1String("am/pm"));
    s.remove(QLatin1String("a/p"));
    s.remove(QLatin1String("上午/下午"));
    // An m next to h or s means minutes, while an m on its own means months, so "mm" is a Date.
    const bool date = s.contains(QLatin1Char('y')) || s.contains(QLatin1Char('d'))
        || (s.contains(QLatin1Char('m')) && !s.contains(QLatin1Char('h')) && !s.contains(QLatin1Char('s')));
    const bool time = s.contains(QLatin1Char('h')) || s.contains(QLatin1Char('s'));
    if (date && time)
        return NumberFormatKind::DateTime;
    if (date)
        return NumberFormatKind::Date;
    if (time)
        return NumberFormatKind::Time;
    return NumberFormatKind::Number;
}

QString serialDateText(double serial, NumberFormatKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)  // up to 9999-12-31
        return numberText(serial);
    // Rounding to whole seconds comes before the split, so a fraction a hair under the next day
    // rolls over instead of showing 23:59:59. Serial 45000.5 gives 45000 days and 43200 seconds
    // left, which shows as "12:00:00".
    qint64 seconds = std::llround(serial * 86400.0);
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate date;
    // In the 1900 system serials 59 and 60 land on the same day: below 60 the count starts from
    // the later base, and from 60 on from the earlier one, skipping the nonexistent leap day.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 60)
        date = QDate(1899, 12, 31).addDays(days);  // serial 1 is 1900-01-01
    else
        date = QDate(1899, 12, 30).addDays(days);  // past the phantom 1900-02-29
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString t = QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("hh:mm:ss"));
    switch (kind) {
    case NumberFormatKind::Date: return d;
    case NumberFormatKind::Time: return t;
    // A DateTime at exactly midnight shows the date alone.
    case NumberFormatKind::DateTime: return seconds == 0 ? d : d + QLatin1Char(' ') + t;
    case NumberFormatKind::Number: break;
    }
    // Reached only for the Number kind, which gets the plain number text.
    return numberText(serial);
}

// ---------------------------------------------------------------- errors

namespace sheetreading {

namespace {
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
} // namespace

QString cannotOpenError(const QString& path) { return QStringLiteral("无法打开文件“%1”。").arg(shown(path)); }

QString corruptError(const QString& path)
{
    return QStringLiteral("文件“%1”已损坏或不完整，无法读取。").arg(shown(path));
}

QString notSpreadsheetError(const QString& path)
{
    return QStringLiteral("文件“%1”不是Excel文件（.xls或.xlsx），无法读取。").arg(shown(path));
}

QString passwordError(const QString& path)
{
    return QStringLiteral("文件“%1”设有密码保护，无法读取。请在Excel中取消密码后再试。").arg(shown(path));
}

QString noSheetError(const QString& path) { return QStringLiteral("文件“%1”中没有工作表。").arg(shown(path)); }

QString oldFormatError(const QString& path)
{
    return QStringLiteral("文件“%1”是Excel 95或更早版本的格式，无法读取。请在Excel中另存为.xls或.xlsx后再试。")
        .arg(shown(path));
}

// Sets the error text only when error is non-null and always returns no sheet, so callers can
// write return fail(...).
std::optional<Sheet> fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

} // namespace sheetreading

namespace {
const QByteArray kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
} // namespace

// Picks the reader by the file's first bytes, not by its suffix. Every refusal leaves a
// user-facing message in error when one is given.
std::optional<Sheet> SheetReader::readFirstSheet(const QString& path, QString* error)
{
    using namespace sheetreading;
    const auto shown = [](const QString& p) { return QDir::toNativeSeparators(p); };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, QStringLiteral("文件“%1”不存在。").arg(shown(path)));
    if (info.isDir())
        return fail(error, notSpreadsheetError(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("无法打开文件“%1”，请检查是否有读取权限。").arg(shown(path)));
    const QByteArray head = file.read(8);
    if (head.isEmpty())
        return fail(error, QStringLiteral("文件“%1”是空的。").arg(shown(path)));
    if (head.startsWith(kCompoundSignature)) {
        // The handle is closed before the path is passed on, since the reader is given the path,
        // not this file.
        file.close();
        return readXls(path, error);
    }
    if (head.startsWith("PK\x03\x04")) {
        file.close();
        return readXlsx(path, error);
    }
    // Excel 2.x to 4.0 wrote a bare record stream: its BOF record comes first.
    if (head.size() >= 4 && head[0] == '\x09' && (head[1] == '\x00' || head[1] == '\x02' || head[1] == '\x04')
        && head[3] == '\x00' && head[2] >= 4 && head[2] <= 16)
        return fail(error, oldFormatError(path));
    // A file shorter than 8 bytes whose bytes are a prefix of either signature is taken as cut
    // short, so it is reported as corrupt rather than foreign; the 3 bytes "PK\x03" are one such
    // case.
    if (head.size() < 8 && (kCompoundSignature.startsWith(head) || QByteArray("PK\x03\x04").startsWith(head)))
        return fail(error, corruptError(path));
    // Anything else, text files included, is reported as not a spreadsheet.
    return fail(error, notSpreadsheetError(path));
}

} // namespace rv
