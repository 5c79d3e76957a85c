// Reading a report template from its XML.
#include "platform/report_p.h"

#include "platform/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace rv {

namespace {

// Reads the template XML in one forward pass of a single QXmlStreamReader. Each read function
// consumes its element up to the end tag, and every helper returns false at the first error so
// that callers can simply stop. empty_ is worked out up front, so input that is empty or only
// whitespace gets its own message. names_ spans all bands, so duplicate names are caught across
// the whole template.
class Parser {
public:
    Parser(const QByteArray& data, const QString& baseDir)
        : x_(data), baseDir_(baseDir), empty_(data.trimmed().isEmpty())
    {
    }

    bool parse(ReportTemplate& t);
    QString error() const { return error_; }
    qint64 errorLine() const { return errorLine_; }

private:
    // Only the first message and its line are kept. A caller that fails again while unwinding
    // cannot overwrite the more exact error from a helper.
    bool fail(const QString& why)
    {
        if (error_.isEmpty()) {
            error_ = why;
            errorLine_ = x_.lineNumber();
        }
        return false;
    }
    // A missing attribute reads as an empty string, so only has() can tell a missing attribute
    // from an empty one.
    QString attr(const char* name) const { return x_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return x_.attributes().hasAttribute(QLatin1String(name)); }
    bool number(const char* name, double def, double* out);
    bool flag(const char* name, bool def, bool* out);
    bool color(const char* name, QColor def, QColor* out);
    bool font(ReportFont* f, const char* family, const char* size, const char* bold, const char* italic);
    bool edges(Qt::Edges* out);
    bool alignment(Qt::Alignment* out);
    bool box(QRectF* r);
    bool name(QString* out);
    bool skipEmpty();  // the element must have no children

    bool readBand(ReportTemplate& t, Band band);
    bool readText(ReportTemplate& t, Band band);
    bool readLine(ReportTemplate& t, Band band);
    bool readPicture(ReportTemplate& t, Band band);
    bool readTable(ReportTemplate& t, Band band);

    QXmlStreamReader x_;
    QString baseDir_;
    bool empty_;
    QString error_;
    qint64 errorLine_ = 0;
    QStringList names_;  // lower-cased
};

// A missing attribute yields def. A present one must parse as a finite number once surrounding
// spaces are trimmed: " 12.5 " gives 12.5, while "12mm", "inf" or an empty value fails.
bool Parser::number(const char* name, double def, double* out)
{
    if (!has(name)) {
        *out = def;
        return true;
    }
    const QString v = attr(name).trimmed();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return fail(tr("属性 %1 的值“%2”不是数字").arg(QLatin1String(name), v));
    *out = d;
    return true;
}

// The accepted words are case-insensitive, since the value is lower-cased first. Any other value,
// including an empty one, fails.
bool Parser::flag(const char* name, bool def, bool* out)
{
    if (!has(name)) {
        *out = def;
        return true;
    }
    const QString v = attr(name).trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes"))
        *out = true;
    else if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no"))
        *out = false;
    else
        return fail(tr("属性 %1 的值“%2”应为 0 或 1").arg(QLatin1String(name), v));
    return true;
}

// An empty value or "none" gives an invalid colour. The text and line readers turn that back into
// black, whereas for a fill it means no fill at all. Any other value must parse with
// QColor::fromString.
bool Parser::color(const char* name, QColor def, QColor* out)
{
    if (!has(name)) {
        *out = def;
        return true;
    }
    const QString v = attr(name).trimmed();
    if (v.isEmpty() || v == QLatin1String("none")) {
        *out = QColor();
        return true;
    }
    QColor c = QColor::fromString(v);
    if (!c.isValid())
        return fail(tr("属性 %1 的值“%2”不是颜色").arg(QLatin1String(name), v));
    *out = c;
    return true;
}

// The attribute names are passed in, so one routine reads both the table font and its heading
// font. Each missing attribute keeps the value already in *f, which is how the heading font
// inherits from the table font.
bool Parser::font(ReportFont* f, const char* family, const char* size, const char* bold, const char* italic)
{
    if (has(family))
        f->family = attr(family).trimmed();
    if (!number(size, f->size, &f->size) || !flag(bold, f->bold, &f->bold) || !flag(italic, f->italic, &f->italic))
        return false;
    // The size must lie in (0, 500].
    if (f->size <= 0 || f->size > 500)
        return fail(tr("字号 %1 无效").arg(f->size));
    return true;
}

// A missing or empty frame means no edges, and "all" or "1" means all four. Otherwise the value is
// a comma list, so "left, bottom" gives left and bottom, and a repeated edge is harmless. "0" is
// not accepted and fails.
bool Parser::edges(Qt::Edges* out)
{
    *out = {};
    const QString v = attr("frame").trimmed().toLower();
    if (v.isEmpty() || v == QLatin1String("none"))
        return true;
    if (v == QLatin1String("all") || v == QLatin1String("1")) {
        *out = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
        return true;
    }
    for (const QString& part : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString e = part.trimmed();
        if (e == QLatin1String("left"))
            *out |= Qt::LeftEdge;
        else if (e == QLatin1String("top"))
            *out |= Qt::TopEdge;
        else if (e == QLatin1String("right"))
            *out |= Qt::RightEdge;
        else if (e == QLatin1String("bottom"))
            *out |= Qt::BottomEdge;
        else
            return fail(tr("边框“%1”无效，应为 none、all 或 left,top,right,bottom").arg(e));
    }
    return true;
}

// A missing align means left, and both spellings of centre are accepted.
bool Parser::alignment(Qt::Alignment* out)
{
    const QString v = attr("align").trimmed().toLower();
    if (v.isEmpty() || v == QLatin1String("left"))
        *out = Qt::AlignLeft;
    else if (v == QLatin1String("center") || v == QLatin1String("centre"))
        *out = Qt::AlignHCenter;
    else if (v == QLatin1String("right"))
        *out = Qt::AlignRight;
    else if (v == QLatin1String("justify"))
        *out = Qt::AlignJustify;
    else
        return fail(tr("对齐方式“%1”无效").arg(v));
    return true;
}

// x and y default to 0. w and h must effectively be given, because their default of 0 fails the
// size check.
bool Parser::box(QRectF* r)
{
    double x, y, w, h;
    if (!number("x", 0, &x) || !number("y", 0, &y) || !number("w", 0, &w) || !number("h", 0, &h))
        return false;
    if (w <= 0 || h <= 0)
        return fail(tr("<%1> 的宽度 w 和高度 h 必须大于 0").arg(x_.name().toString()));
    *r = QRectF(x, y, w, h);
    return true;
}

// Names are optional. A non-empty name must be an identifier and must be unique ignoring case, so
// "Total" fails after "total".
bool Parser::name(QString* out)
{
    *out = attr("name").trimmed();
    if (out->isEmpty())
        return true;
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(*out).hasMatch())
        return fail(tr("对象名称“%1”无效，只能用字母、数字和下划线").arg(*out));
    const QString key = out->toLower();
    if (names_.contains(key))
        return fail(tr("对象名称“%1”重复").arg(*out));
    names_ << key;
    return true;
}

// Consumes the rest of the current element. Comments and whitespace may appear, but any child
// element or text fails first, so the first end tag reached is the element's own. A reader error
// ends the loop through hasError.
bool Parser::skipEmpty()
{
    const QString element = x_.name().toString();
    while (x_.readNext() != QXmlStreamReader::EndElement) {
        if (x_.hasError())
            return fail(tr("XML 语法错误：%1").arg(x_.errorString()));
        if (x_.isStartElement())
            return fail(tr("<%1> 中不能有 <%2>").arg(element, x_.name().toString()));
        if (x_.isCharacters() && !x_.isWhitespace())
            return fail(tr("<%1> 中不能有文字").arg(element));
    }
    return true;
}

// The root element must be <report>. Its children may come in any order, but each kind may appear
// only once, and every object is read inside a band.
bool Parser::parse(ReportTemplate& t)
{
    if (empty_)
        return fail(tr("文件是空的"));
    if (!x_.readNextStartElement()) {
        if (x_.hasError())
            return fail(tr("XML 语法错误：%1").arg(x_.errorString()));
        return fail(tr("文件是空的"));
    }
    if (x_.name() != QLatin1String("report"))
        return fail(tr("不是报表模板：根元素应为 <report>，而不是 <%1>").arg(x_.name().toString()));
    double version;
    // A missing version counts as 1. Fractions are compared as numbers, so 1.5 is rejected while
    // 0.5 is accepted.
    if (!number("version", 1, &version))
        return false;
    if (version > 1)
        return fail(tr("模板版本 %1 太新，本程序只认识版本 1").arg(version));
    t.title = attr("title");
    bool seenPage = false, seenBody = false, seenHeader = false, seenFooter = false;
    while (x_.readNextStartElement()) {
        const auto n = x_.name();
        if (n == QLatin1String("page")) {
            if (seenPage)
                return fail(tr("<page> 只能有一个"));
            seenPage = true;
            // The defaults are A4 portrait, 210 by 297, with margins of 10. The margins must leave
            // positive room on each axis, so width 210 with left 100 and right 110 fails.
            double w, h, l, tp, r, b;
            if (!number("width", 210, &w) || !number("height", 297, &h) || !number("left", 10, &l)
                || !number("top", 10, &tp) || !number("right", 10, &r) || !number("bottom", 10, &b))
                return false;
            if (w <= 0 || h <= 0 || w > 5000 || h > 5000 || l < 0 || tp < 0 || r < 0 || b < 0
                || l + r >= w || tp + b >= h)
                return fail(tr("页面尺寸或页边距无效"));
            t.page = QSizeF(w, h);
            t.margins = QMarginsF(l, tp, r, b);
            if (!skipEmpty())
                return false;
        } else if (n == QLatin1String("header") || n == QLatin1String("footer")) {
            // Header and footer share this code; the conditional references choose which seen flag
            // and which height to set.
            const bool header = n == QLatin1String("header");
            if (header ? seenHeader : seenFooter)
                return fail(tr("<%1> 只能有一个").arg(n.toString()));
            (header ? seenHeader : seenFooter) = true;
            double height;
            if (!number("height", 0, &height))
                return false;
            if (height < 0)
                return fail(tr("<%1> 的高度无效").arg(n.toString()));
            (header ? t.header : t.footer) = height;
            if (!readBand(t, header ? Band::Header : Band::Footer))
                return false;
        } else if (n == QLatin1String("body")) {
            if (seenBody)
                return fail(tr("<body> 只能有一个"));
            seenBody = true;
            if (!readBand(t, Band::Body))
                return false;
        } else {
            return fail(tr("未知的元素 <%1>").arg(n.toString()));
        }
    }
    if (x_.hasError())
        return fail(tr("XML 语法错误：%1").arg(x_.errorString()));
    // The page and both band heights are all known at this point, whatever order they came in.
    if (t.bodyHeight() <= 0)
        return fail(tr("页眉和页脚太高，正文没有位置"));
    // Nothing may follow the root element.
    while (!x_.atEnd()) {
        x_.readNext();
        if (x_.hasError())
            return fail(tr("XML 语法错误：%1").arg(x_.errorString()));
    }
    return true;
}

// Each object is appended to t.order together with its band, which gives the painting order. The
// loop ends at the band's end tag, or at an error that is checked afterwards.
bool Parser::readBand(ReportTemplate& t, Band band)
{
    while (x_.readNextStartElement()) {
        const auto n = x_.name();
        bool ok;
        if (n == QLatin1String("text"))
            ok = readText(t, band);
        else if (n == QLatin1String("line"))
            ok = readLine(t, band);
        else if (n == QLatin1String("picture"))
            ok = readPicture(t, band);
        else if (n == QLatin1String("crosstable"))
            ok = readTable(t, band);
        else
            ok = fail(tr("未知的元素 <%1>").arg(n.toString()));
        if (!ok)
            return false;
    }
    if (x_.hasError())
        return fail(tr("XML 语法错误：%1").arg(x_.errorString()));
    return true;
}

// valign is read at the start but only checked after the other attributes, so an earlier attribute
// error is reported first.
bool Parser::readText(ReportTemplate& t, Band band)
{
    RText o;
    QString valign = attr("valign").trimmed().toLower();
    if (!name(&o.name) || !box(&o.rect) || !font(&o.font, "font", "size", "bold", "italic") || !alignment(&o.align)
        || !flag("wrap", true, &o.wrap) || !edges(&o.frame) || !number("framewidth", 0.2, &o.frameWidth)
        || !color("color", Qt::black, &o.color) || !color("fill", QColor(), &o.fill)
        || !number("padding", 0.5, &o.padding))
        return false;
    if (valign.isEmpty() || valign == QLatin1String("top"))
        o.valign = VAlign::Top;
    else if (valign == QLatin1String("middle") || valign == QLatin1String("center"))
        o.valign = VAlign::Middle;
    else if (valign == QLatin1String("bottom"))
        o.valign = VAlign::Bottom;
    else
        return fail(tr("垂直对齐方式“%1”无效").arg(valign));
    if (!o.color.isValid())
        o.color = Qt::black;
    // readElementText consumes the end tag itself, so no skipEmpty is needed. The text is trimmed
    // afterwards, so indentation and newlines around it never reach the report.
    o.text = x_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (x_.hasError())
        return fail(x_.error() == QXmlStreamReader::UnexpectedElementError
                        ? tr("<text> 中只能有文字，不能有其他元素")
                        : tr("XML 语法错误：%1").arg(x_.errorString()));
    o.text = o.text.trimmed();
    t.texts << o;
    // index points into t.texts; the painter looks the text up there again.
    t.order << RObject{RObject::Text, band, int(t.texts.size() - 1)};
    return true;
}

// A line has no name and no box. Omitted endpoints default to 0, which is the band origin.
bool Parser::readLine(ReportTemplate& t, Band band)
{
    RLine l;
    double x1, y1, x2, y2;
    if (!number("x1", 0, &x1) || !number("y1", 0, &y1) || !number("x2", 0, &x2) || !number("y2", 0, &y2)
        || !number("width", 0.2, &l.width) || !color("color", Qt::black, &l.color))
        return false;
    if (!l.color.isValid())
        l.color = Qt::black;
    l.a = QPointF(x1, y1);
    l.b = QPointF(x2, y2);
    if (!skipEmpty())
        return false;
    t.lines << l;
    t.order << RObject{RObject::Line, band, int(t.lines.size() - 1)};
    return true;
}

// At most one picture is allowed, so its order entry uses index 0 and the painter reads t.picture.
// Without src, the picture draws only its frame unless an image is set on the report.
bool Parser::readPicture(ReportTemplate& t, Band band)
{
    if (t.picture)
        return fail(tr("只能有一个图片对象 <picture>"));
    RPicture p;
    if (!name(&p.name) || !box(&p.rect) || !edges(&p.frame) || !number("framewidth", 0.2, &p.frameWidth))
        return false;
    const QString fit = attr("fit").trimmed().toLower();
    if (fit.isEmpty() || fit == QLatin1String("scale"))
        p.fit = Fit::Scale;
    else if (fit == QLatin1String("stretch"))
        p.fit = Fit::Stretch;
    else if (fit == QLatin1String("auto"))
        p.fit = Fit::Auto;
    else
        return fail(tr("图片的 fit 值“%1”无效，应为 scale、stretch 或 auto").arg(fit));
    // Only the file name of src is kept and looked up in baseDir, or in the current directory when
    // baseDir is empty. For example, "../img/logo.png" is sought as logo.png beside the template,
    // after safeFileName.
    const QString src = attr("src").trimmed();
    if (!src.isEmpty()) {
        // Only a file beside the template: the name loses any path.
        const QString file = QDir(baseDir_.isEmpty() ? QStringLiteral(".") : baseDir_)
                                 .filePath(safeFileName(QFileInfo(src).fileName()));
        QImageReader reader(file);
        // Automatic transformation applies the orientation stored in the file, so photos come out
        // upright.
        reader.setAutoTransform(true);
        p.image = reader.read();
        if (p.image.isNull())
            return fail(tr("图片文件“%1”无法读取").arg(src));
    }
    if (!skipEmpty())
        return false;
    t.picture = p;
    t.order << RObject{RObject::Picture, band, 0};
    return true;
}

// Only one table is allowed, and only in the body. The heading font starts as a bold copy of the
// table font and is then overridden by the head* attributes. headFill passes its own current value
// as the default.
bool Parser::readTable(ReportTemplate& t, Band band)
{
    if (t.table)
        return fail(tr("只能有一个交叉表对象 <crosstable>"));
    if (band != Band::Body)
        return fail(tr("交叉表 <crosstable> 只能放在 <body> 中"));
    RTable c;
    if (!name(&c.name) || !number("x", 0, &c.x) || !number("y", 0, &c.y) || !number("w", 0, &c.w)
        || !font(&c.font, "font", "size", "bold", "italic"))
        return false;
    c.head = c.font;
    c.head.bold = true;
    if (!font(&c.head, "headfont", "headsize", "headbold", "headitalic") || !color("headfill", c.headFill, &c.headFill)
        || !alignment(&c.align) || !flag("grid", true, &c.grid) || !number("padding", 1, &c.padding)
        || !number("rowheight", 0, &c.rowHeight))
        return false;
    if (c.w <= 0)
        return fail(tr("交叉表的宽度 w 必须大于 0"));
    // This uses bodyHeight() as it stands when the table is read, that is, with the page, header
    // and footer that came before it in the file.
    if (c.y < 0 || c.y >= t.bodyHeight())
        return fail(tr("交叉表的位置 y 不在正文中"));
    const QString cols = attr("columns").trimmed();
    if (!cols.isEmpty()) {
        // Empty parts are not skipped, so "30,,20" fails because an empty part is not a number.
        for (const QString& part : cols.split(QLatin1Char(','))) {
            bool ok = false;
            const double d = part.trimmed().toDouble(&ok);
            if (!ok || d <= 0)
                return fail(tr("交叉表的列宽“%1”无效").arg(part.trimmed()));
            c.columns << d;
        }
    }
    if (!skipEmpty())
        return false;
    t.table = c;
    t.order << RObject{RObject::Table, band, 0};
    return true;
}

} // namespace

// One shared default template is built on the first call.
const ReportTemplate& emptyTemplate()
{
    static const ReportTemplate t;
    return t;
}

// When parsing fails, out may already be partly filled. error and errorLine are optional and are
// written only on failure.
bool parseReportTemplate(const QByteArray& xml, const QString& baseDir, ReportTemplate& out, QString* error,
                         qint64* errorLine)
{
    Parser parser(xml, baseDir);
    if (parser.parse(out))
        return true;
    if (error)
        *error = parser.error();
    if (errorLine)
        *errorLine = parser.errorLine();
    return false;
}

} // namespace rv
