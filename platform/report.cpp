#include "platform/report.h"

#include "platform/home.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rv {

// ---------------------------------------------------------------------------
// The loaded template
// ---------------------------------------------------------------------------

struct ReportFont {
    QString family;
    double size = 10;
    bool bold = false;
    bool italic = false;
};

enum class Band { Header, Body, Footer };
enum class VAlign { Top, Middle, Bottom };
enum class Fit { Scale, Stretch, Auto };

struct RText {
    QString name;
    QRectF rect;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    Qt::Edges frame;
    double frameWidth = 0.2;
    QColor color = Qt::black;
    QColor fill;  // invalid: none
    double padding = 0.5;
    QString text;
};

struct RLine {
    QPointF a, b;
    double width = 0.2;
    QColor color = Qt::black;
};

struct RPicture {
    QString name;
    QRectF rect;
    Fit fit = Fit::Scale;
    Qt::Edges frame;
    double frameWidth = 0.2;
    QImage image;  // from src, shown until the caller gives one
};

struct RTable {
    QString name;
    double x = 0, y = 0, w = 0;
    QList<double> columns;
    ReportFont font;
    ReportFont head;
    QColor headFill = QColor(0xe8, 0xe8, 0xe8);
    Qt::Alignment align = Qt::AlignLeft;
    bool grid = true;
    double padding = 1;
    double rowHeight = 0;
};

struct RObject {
    enum Kind { Text, Line, Picture, Table } kind;
    Band band;
    int index;  // into texts or lines; unused for the picture and the table
};

struct ReportTemplate {
    QString title;
    QSizeF page{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    double header = 0;
    double footer = 0;
    QList<RText> texts;
    QList<RLine> lines;
    std::optional<RPicture> picture;
    std::optional<RTable> table;
    QList<RObject> order;

    double bodyHeight() const
    {
        return page.height() - margins.top() - margins.bottom() - header - footer;
    }
    double contentWidth() const { return page.width() - margins.left() - margins.right(); }
};

namespace {

const QString kDefaultFamily = QStringLiteral("WenQuanYi Micro Hei");

QString tr(const char* text) { return QString::fromUtf8(text); }

// ---------------------------------------------------------------------------
// Reading the XML
// ---------------------------------------------------------------------------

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
    bool fail(const QString& why)
    {
        if (error_.isEmpty()) {
            error_ = why;
            errorLine_ = x_.lineNumber();
        }
        return false;
    }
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

bool Parser::font(ReportFont* f, const char* family, const char* size, const char* bold, const char* italic)
{
    if (has(family))
        f->family = attr(family).trimmed();
    if (!number(size, f->size, &f->size) || !flag(bold, f->bold, &f->bold) || !flag(italic, f->italic, &f->italic))
        return false;
    if (f->size <= 0 || f->size > 500)
        return fail(tr("字号 %1 无效").arg(f->size));
    return true;
}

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
    o.text = x_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (x_.hasError())
        return fail(x_.error() == QXmlStreamReader::UnexpectedElementError
                        ? tr("<text> 中只能有文字，不能有其他元素")
                        : tr("XML 语法错误：%1").arg(x_.errorString()));
    o.text = o.text.trimmed();
    t.texts << o;
    t.order << RObject{RObject::Text, band, int(t.texts.size() - 1)};
    return true;
}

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
    const QString src = attr("src").trimmed();
    if (!src.isEmpty()) {
        // Only a file beside the template: the name loses any path.
        const QString file = QDir(baseDir_.isEmpty() ? QStringLiteral(".") : baseDir_)
                                 .filePath(safeFileName(QFileInfo(src).fileName()));
        QImageReader reader(file);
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
    if (c.y < 0 || c.y >= t.bodyHeight())
        return fail(tr("交叉表的位置 y 不在正文中"));
    const QString cols = attr("columns").trimmed();
    if (!cols.isEmpty()) {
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

// ---------------------------------------------------------------------------
// Fonts and text
// ---------------------------------------------------------------------------

QString resolveFamily(const QString& wanted)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(wanted);
    if (it != cache.constEnd())
        return *it;
    QString family;
    if (!wanted.isEmpty() && QFontDatabase::hasFamily(wanted))
        family = wanted;
    else if (QFontDatabase::hasFamily(kDefaultFamily))
        family = kDefaultFamily;
    else
        family = QGuiApplication::font().family();
    cache.insert(wanted, family);
    return family;
}

QFont makeFont(const ReportFont& f)
{
    QFont font(resolveFamily(f.family));
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // The same advances on screen, printer and PDF, so a page breaks alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QString plainLines(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

// A text laid out in lines of `width` device units.
struct LaidText {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

LaidText layText(const QString& text, const QFont& font, const QPaintDevice* device, double width,
                 Qt::Alignment align, bool wrap)
{
    LaidText out;
    out.layout = std::make_unique<QTextLayout>(plainLines(text), font, const_cast<QPaintDevice*>(device));
    QTextOption option(align);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    out.layout->setTextOption(option);
    out.layout->setCacheEnabled(true);
    out.layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    out.layout->endLayout();
    out.height = y;
    return out;
}

// Draws the lines that fit into `box` (device units); the first line always.
void drawLaid(QPainter& p, const LaidText& t, const QRectF& box, VAlign valign, const QColor& color)
{
    const int n = t.layout->lineCount();
    int fit = 0;
    double used = 0;
    for (int i = 0; i < n; ++i) {
        const QTextLine line = t.layout->lineAt(i);
        if (i > 0 && line.y() + line.height() > box.height() + 0.5)
            break;
        ++fit;
        used = line.y() + line.height();
    }
    double off = 0;
    if (valign == VAlign::Middle)
        off = (box.height() - used) / 2;
    else if (valign == VAlign::Bottom)
        off = box.height() - used;
    off = std::max(0.0, off);
    p.setPen(color);
    for (int i = 0; i < fit; ++i)
        t.layout->lineAt(i).draw(&p, box.topLeft() + QPointF(0, off));
}

QPageLayout pageLayoutOf(const ReportTemplate& t)
{
    const bool landscape = t.page.width() > t.page.height();
    const QSizeF portrait = landscape ? t.page.transposed() : t.page;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

const ReportTemplate& emptyTemplate()
{
    static const ReportTemplate t;
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// The renderer
// ---------------------------------------------------------------------------

class ReportPainter {
public:
    ReportPainter(const Report& r, const QPaintDevice* device);
    int pages() const { return std::max<int>(1, int(slices_.size())); }
    void paint(QPainter& p, int page, int pages) const;

private:
    struct Slice {
        int first = 0;
        int count = 0;
        double top = 0;  // mm from the top of the body
    };
    double xd(double mm) const { return mm * kx_; }
    double yd(double mm) const { return mm * ky_; }
    QRectF rd(const QRectF& mm) const { return QRectF(xd(mm.x()), yd(mm.y()), xd(mm.width()), yd(mm.height())); }
    QPointF origin(Band band) const;
    double textHeightMM(const QString& text, const QFont& font, double widthMM) const;
    void layoutTable();
    void frame(QPainter& p, const QRectF& box, Qt::Edges edges, double widthMM, const QColor& color) const;
    void paintText(QPainter& p, const RText& o, const QPointF& at, int page, int pages) const;
    void paintPicture(QPainter& p, const RPicture& o, const QPointF& at) const;
    void paintTable(QPainter& p, int page) const;
    void paintRow(QPainter& p, const QStringList& cells, double y, double h, bool heading) const;
    QString substitute(QString s, int page, int pages) const;

    const Report& r_;
    const ReportTemplate& t_;
    const QPaintDevice* device_;
    double kx_, ky_;
    QDateTime when_;
    // The cross table, in mm.
    QList<double> widths_;
    QList<double> heights_;
    double headHeight_ = 0;
    QList<Slice> slices_;
};

ReportPainter::ReportPainter(const Report& r, const QPaintDevice* device)
    : r_(r), t_(r.t_ ? *r.t_ : emptyTemplate()), device_(device),
      kx_(device->logicalDpiX() / 25.4), ky_(device->logicalDpiY() / 25.4),
      when_(r.when_.isValid() ? r.when_ : QDateTime::currentDateTime())
{
    layoutTable();
}

QPointF ReportPainter::origin(Band band) const
{
    switch (band) {
    case Band::Header:
        return {t_.margins.left(), t_.margins.top()};
    case Band::Body:
        return {t_.margins.left(), t_.margins.top() + t_.header};
    case Band::Footer:
        break;
    }
    return {t_.margins.left(), t_.page.height() - t_.margins.bottom() - t_.footer};
}

double ReportPainter::textHeightMM(const QString& text, const QFont& font, double widthMM) const
{
    const LaidText laid = layText(text, font, device_, xd(widthMM), Qt::AlignLeft, true);
    return laid.height / ky_;
}

void ReportPainter::layoutTable()
{
    slices_.clear();
    if (!t_.table)
        return;
    const RTable& c = *t_.table;
    const ReportCrossTable& data = r_.table_;
    const int n = data.columnCount();
    if (n == 0)
        return;
    const QFont cellFont = makeFont(c.font);
    const QFont headFont = makeFont(c.head);
    const bool hasHead = !data.headings().isEmpty();

    // Column widths.
    widths_ = QList<double>(n, -1);
    double fixed = 0;
    int open = 0;
    for (int i = 0; i < n; ++i) {
        if (i < c.columns.size()) {
            widths_[i] = c.columns[i];
            fixed += c.columns[i];
        } else {
            ++open;
        }
    }
    if (open > 0) {
        const double rest = std::max(0.0, c.w - fixed);
        // What each free column asks for: its widest text on one line.
        const QFontMetricsF cm(cellFont, const_cast<QPaintDevice*>(device_));
        const QFontMetricsF hm(headFont, const_cast<QPaintDevice*>(device_));
        QList<double> want(n, 0);
        for (int i = 0; i < n; ++i) {
            if (widths_[i] >= 0)
                continue;
            double w = 0;
            if (i < data.headings().size())
                for (const QString& part : data.headings()[i].split(QLatin1Char('\n')))
                    w = std::max(w, hm.horizontalAdvance(part));
            for (const QStringList& row : data.rows())
                if (i < row.size())
                    for (const QString& part : row[i].split(QLatin1Char('\n')))
                        w = std::max(w, cm.horizontalAdvance(part));
            want[i] = w / kx_ + 2 * c.padding + 1;
        }
        double sum = 0;
        for (int i = 0; i < n; ++i)
            if (widths_[i] < 0)
                sum += want[i];
        if (sum <= rest && sum > 0) {
            // Everything fits: widen in proportion to fill the table.
            for (int i = 0; i < n; ++i)
                if (widths_[i] < 0)
                    widths_[i] = want[i] * rest / sum;
        } else {
            // Too wide: narrow columns keep their width, the wide ones share
            // what is left equally and wrap.
            QList<int> free;
            for (int i = 0; i < n; ++i)
                if (widths_[i] < 0)
                    free << i;
            std::sort(free.begin(), free.end(), [&](int a, int b) { return want[a] < want[b]; });
            double left = rest;
            for (int k = 0; k < free.size(); ++k) {
                const double share = left / double(free.size() - k);
                const int i = free[k];
                if (want[i] <= share) {
                    widths_[i] = want[i];
                    left -= want[i];
                } else {
                    for (int m = k; m < free.size(); ++m)
                        widths_[free[m]] = share;
                    break;
                }
            }
        }
    }
    for (double& w : widths_)
        w = std::max(w, 2 * c.padding + 1);

    // Row heights.
    const double minRow =
        std::max(c.rowHeight, QFontMetricsF(cellFont, const_cast<QPaintDevice*>(device_)).height() / ky_ + 2 * c.padding);
    auto rowHeight = [&](const QStringList& cells, const QFont& font, double least) {
        double h = least;
        for (int i = 0; i < cells.size() && i < n; ++i)
            if (!cells[i].isEmpty())
                h = std::max(h, textHeightMM(cells[i], font, widths_[i] - 2 * c.padding) + 2 * c.padding);
        return h;
    };
    headHeight_ = hasHead
        ? rowHeight(data.headings(),
                    headFont,
                    std::max(c.rowHeight,
                             QFontMetricsF(headFont, const_cast<QPaintDevice*>(device_)).height() / ky_ + 2 * c.padding))
        : 0;
    heights_.clear();
    heights_.reserve(data.rowCount());
    for (const QStringList& row : data.rows())
        heights_ << rowHeight(row, cellFont, minRow);

    // Pages.
    const double body = t_.bodyHeight();
    headHeight_ = std::min(headHeight_, body / 2);
    const double eps = 0.01;
    Slice cur{0, 0, c.y};
    double y = c.y + headHeight_;
    for (int i = 0; i < heights_.size(); ++i) {
        if (y + heights_[i] > body + eps) {
            const bool fresh = cur.top == 0 && cur.count == 0;
            if (!fresh) {
                slices_ << cur;
                cur = Slice{i, 0, 0};
                y = headHeight_;
            }
            // Taller than a whole page: it is cut to the page.
            if (y + heights_[i] > body + eps)
                heights_[i] = body - y;
        }
        y += heights_[i];
        ++cur.count;
    }
    slices_ << cur;
}

QString ReportPainter::substitute(QString s, int page, int pages) const
{
    if (!s.contains(QLatin1Char('[')))
        return s;
    s.replace(QLatin1String("[DATETIME]"), when_.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    s.replace(QLatin1String("[DATE]"), when_.toString(QStringLiteral("yyyy-MM-dd")));
    s.replace(QLatin1String("[TIME]"), when_.toString(QStringLiteral("hh:mm:ss")));
    s.replace(QLatin1String("[PAGES]"), QString::number(pages));
    s.replace(QLatin1String("[PAGE]"), QString::number(page + 1));
    return s;
}

void ReportPainter::frame(QPainter& p, const QRectF& box, Qt::Edges edges, double widthMM, const QColor& color) const
{
    if (!edges)
        return;
    QPen pen(color);
    pen.setWidthF(std::max(1.0, xd(widthMM)));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (edges & Qt::LeftEdge)
        p.drawLine(box.topLeft(), box.bottomLeft());
    if (edges & Qt::TopEdge)
        p.drawLine(box.topLeft(), box.topRight());
    if (edges & Qt::RightEdge)
        p.drawLine(box.topRight(), box.bottomRight());
    if (edges & Qt::BottomEdge)
        p.drawLine(box.bottomLeft(), box.bottomRight());
}

void ReportPainter::paintText(QPainter& p, const RText& o, const QPointF& at, int page, int pages) const
{
    const QRectF box = rd(o.rect.translated(at));
    if (o.fill.isValid())
        p.fillRect(box, o.fill);
    QString text;
    const auto given = o.name.isEmpty() ? r_.values_.constEnd() : r_.values_.constFind(o.name.toLower());
    if (given != r_.values_.constEnd())
        text = *given;
    else
        text = substitute(o.text, page, pages);
    const QRectF inner = box.adjusted(xd(o.padding), yd(o.padding), -xd(o.padding), -yd(o.padding));
    if (!text.isEmpty() && inner.width() > 0 && inner.height() > 0) {
        const LaidText laid = layText(text, makeFont(o.font), p.device(), inner.width(), o.align, o.wrap);
        p.save();
        if (!o.wrap)
            p.setClipRect(box, Qt::IntersectClip);
        drawLaid(p, laid, inner, o.valign, o.color);
        p.restore();
    }
    frame(p, box, o.frame, o.frameWidth, Qt::black);
}

void ReportPainter::paintPicture(QPainter& p, const RPicture& o, const QPointF& at) const
{
    const QImage& image = r_.pictureSet_ ? r_.picture_ : o.image;
    const QRectF box = rd(o.rect.translated(at));
    QRectF target = box;
    if (!image.isNull()) {
        const QSizeF px = image.size();
        if (o.fit == Fit::Scale) {
            const QSizeF s = px.scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2,
                            s.width(), s.height());
        } else if (o.fit == Fit::Auto) {
            const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() / 1000.0 : 96 / 25.4;
            const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() / 1000.0 : 96 / 25.4;
            QSizeF s(xd(px.width() / dpmX), yd(px.height() / dpmY));
            if (s.width() > box.width() || s.height() > box.height())
                s = s.scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(box.topLeft(), s);
        }
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image);
        p.restore();
    }
    frame(p, target, o.frame, o.frameWidth, Qt::black);
}

void ReportPainter::paintRow(QPainter& p, const QStringList& cells, double y, double h, bool heading) const
{
    const RTable& c = *t_.table;
    const QFont font = makeFont(heading ? c.head : c.font);
    const QPointF at = origin(Band::Body);
    double x = at.x() + c.x;
    const double top = at.y() + y;
    for (int i = 0; i < widths_.size(); ++i) {
        const QRectF cell = rd(QRectF(x, top, widths_[i], h));
        if (heading && c.headFill.isValid())
            p.fillRect(cell, c.headFill);
        const QString text = i < cells.size() ? cells[i] : QString();
        const QRectF inner = cell.adjusted(xd(c.padding), yd(c.padding), -xd(c.padding), -yd(c.padding));
        if (!text.isEmpty() && inner.width() > 0 && inner.height() > 0) {
            const LaidText laid =
                layText(text, font, p.device(), inner.width(), heading ? Qt::AlignHCenter : c.align, true);
            drawLaid(p, laid, inner, VAlign::Middle, Qt::black);
        }
        if (c.grid)
            frame(p, cell, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, 0.2, Qt::black);
        x += widths_[i];
    }
    if (heading && !c.grid) {
        double total = 0;
        for (double w : widths_)
            total += w;
        frame(p, rd(QRectF(at.x() + c.x, top, total, h)), Qt::BottomEdge, 0.3, Qt::black);
    }
}

void ReportPainter::paintTable(QPainter& p, int page) const
{
    if (page >= slices_.size())
        return;
    const Slice& s = slices_[page];
    const ReportCrossTable& data = r_.table_;
    if (s.count == 0 && slices_.size() > 1)
        return;  // the table begins on the next page
    double y = s.top;
    if (!data.headings().isEmpty()) {
        paintRow(p, data.headings(), y, headHeight_, true);
        y += headHeight_;
    }
    for (int i = s.first; i < s.first + s.count; ++i) {
        paintRow(p, data.rows()[i], y, heights_[i], false);
        y += heights_[i];
    }
}

void ReportPainter::paint(QPainter& p, int page, int pages) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const RObject& o : t_.order) {
        if (o.band == Band::Body && page > 0 && o.kind != RObject::Table)
            continue;
        const QPointF at = origin(o.band);
        switch (o.kind) {
        case RObject::Text:
            paintText(p, t_.texts[o.index], at, page, pages);
            break;
        case RObject::Line: {
            const RLine& l = t_.lines[o.index];
            QPen pen(l.color);
            pen.setWidthF(std::max(1.0, xd(l.width)));
            p.setPen(pen);
            const QPointF a = l.a + at, b = l.b + at;
            p.drawLine(QPointF(xd(a.x()), yd(a.y())), QPointF(xd(b.x()), yd(b.y())));
            break;
        }
        case RObject::Picture:
            paintPicture(p, *t_.picture, at);
            break;
        case RObject::Table:
            paintTable(p, page);
            break;
        }
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// The cross table's contents
// ---------------------------------------------------------------------------

void ReportCrossTable::clear()
{
    headings_.clear();
    rows_.clear();
}

void ReportCrossTable::setHeadings(const QStringList& headings) { headings_ = headings; }
void ReportCrossTable::addRow(const QStringList& cells) { rows_ << cells; }
void ReportCrossTable::addLine(const QString& value) { rows_ << QStringList{value}; }

void ReportCrossTable::addLines(const QStringList& values)
{
    for (const QString& v : values)
        addLine(v);
}

int ReportCrossTable::columnCount() const
{
    qsizetype n = headings_.size();
    for (const QStringList& r : rows_)
        n = std::max(n, r.size());
    return int(n);
}

// ---------------------------------------------------------------------------
// The report
// ---------------------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;

Report::Report(const Report& o)
    : t_(o.t_ ? std::make_unique<ReportTemplate>(*o.t_) : nullptr), file_(o.file_), table_(o.table_),
      values_(o.values_), picture_(o.picture_), pictureSet_(o.pictureSet_), when_(o.when_)
{
}

Report& Report::operator=(const Report& o)
{
    if (this != &o) {
        t_ = o.t_ ? std::make_unique<ReportTemplate>(*o.t_) : nullptr;
        file_ = o.file_;
        table_ = o.table_;
        values_ = o.values_;
        picture_ = o.picture_;
        pictureSet_ = o.pictureSet_;
        when_ = o.when_;
    }
    return *this;
}

bool Report::exists(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

bool Report::load(const QString& path, QString* error)
{
    t_.reset();
    file_.clear();
    if (!exists(path)) {
        if (error)
            *error = tr("报表文件不存在：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("报表文件无法打开：%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    if (f.size() > 16 * 1024 * 1024) {
        if (error)
            *error = tr("报表文件格式错误：%1\n文件太大，不是报表模板").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QByteArray data = f.readAll();
    file_ = path;
    if (!loadFromData(data, error, QFileInfo(path).absolutePath())) {
        file_.clear();
        return false;
    }
    file_ = path;
    return true;
}

bool Report::loadFromData(const QByteArray& xml, QString* error, const QString& baseDir)
{
    const QString file = file_;
    t_.reset();
    values_.clear();
    table_.clear();
    picture_ = QImage();
    pictureSet_ = false;
    auto t = std::make_unique<ReportTemplate>();
    Parser parser(xml, baseDir);
    if (!parser.parse(*t)) {
        if (error) {
            const QString head = file.isEmpty() ? tr("报表文件格式错误")
                                                : tr("报表文件格式错误：%1").arg(QDir::toNativeSeparators(file));
            *error = tr("%1\n第 %2 行：%3").arg(head).arg(parser.errorLine()).arg(parser.error());
        }
        return false;
    }
    t_ = std::move(t);
    return true;
}

bool Report::isLoaded() const { return bool(t_); }
QString Report::fileName() const { return file_; }
QString Report::title() const { return t_ ? t_->title : QString(); }
QSizeF Report::pageSizeMM() const { return t_ ? t_->page : QSizeF(); }

QStringList Report::fieldNames() const
{
    QStringList out;
    if (t_)
        for (const RText& o : t_->texts)
            if (!o.name.isEmpty())
                out << o.name;
    return out;
}

bool Report::hasField(const QString& name) const
{
    if (!t_ || name.isEmpty())
        return false;
    for (const RText& o : t_->texts)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Report::setField(const QString& name, const QString& text)
{
    if (!hasField(name))
        return false;
    values_.insert(name.toLower(), text);
    return true;
}

QString Report::field(const QString& name) const
{
    if (!t_)
        return QString();
    const auto it = values_.constFind(name.toLower());
    if (it != values_.constEnd())
        return *it;
    for (const RText& o : t_->texts)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return o.text;
    return QString();
}

void Report::clearFields() { values_.clear(); }

bool Report::hasCrossTable() const { return t_ && t_->table.has_value(); }
bool Report::hasPicture() const { return t_ && t_->picture.has_value(); }

void Report::setPicture(const QImage& image)
{
    picture_ = image;
    pictureSet_ = true;
}

bool Report::setPictureData(const QByteArray& bytes, QString* error)
{
    QImage image;
    if (!image.loadFromData(bytes)) {
        if (error)
            *error = tr("图片无法读取");
        return false;
    }
    setPicture(image);
    return true;
}

bool Report::loadPicture(const QString& file, QString* error)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = tr("图片文件无法读取：%1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    setPicture(image);
    return true;
}

QImage Report::picture() const
{
    if (pictureSet_)
        return picture_;
    return t_ && t_->picture ? t_->picture->image : QImage();
}

int Report::pageCount(const QPaintDevice* device) const
{
    if (device)
        return ReportPainter(*this, device).pages();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(pageLayoutOf(t_ ? *t_ : emptyTemplate()));
    return ReportPainter(*this, &writer).pages();
}

void Report::renderPage(QPainter& painter, int page, int pages) const
{
    const ReportPainter rp(*this, painter.device());
    rp.paint(painter, page, pages > 0 ? pages : rp.pages());
}

int Report::render(QPagedPaintDevice* device) const
{
    const QPageLayout layout = pageLayoutOf(t_ ? *t_ : emptyTemplate());
    if (auto* printer = dynamic_cast<QPrinter*>(device)) {
        printer->setFullPage(true);
        if (!printer->setPageLayout(layout)) {
            printer->setPageSize(layout.pageSize());
            printer->setPageOrientation(layout.orientation());
        }
        if (!t_ || printer->docName().isEmpty())
            printer->setDocName(title());
    } else {
        device->setPageLayout(layout);
    }
    QPainter painter;
    if (!painter.begin(device))
        return 0;
    const ReportPainter rp(*this, device);
    const int pages = rp.pages();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device->newPage()) {
            painter.end();
            return 0;
        }
        rp.paint(painter, i, pages);
    }
    painter.end();
    return pages;
}

void Report::preview(QWidget* parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(t_ ? *t_ : emptyTemplate()));
    printer.setDocName(title());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("reportPreview"));
    dialog.setWindowTitle(title().isEmpty() ? tr("打印预览") : tr("打印预览 - %1").arg(title()));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* p) { render(p); });
    dialog.resize(900, 760);
    dialog.exec();
}

bool Report::print(QPrinter* printer, QString* error) const
{
    if (render(printer) == 0) {
        if (error)
            *error = tr("无法开始打印：%1").arg(printer->printerName().isEmpty() ? printer->outputFileName()
                                                                             : printer->printerName());
        return false;
    }
    return true;
}

bool Report::exportPdf(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = tr("无法写入PDF文件：%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("ravadaza"));
        writer.setResolution(1200);
        pages = render(&writer);
    }
    if (pages == 0 || !file.commit()) {
        file.cancelWriting();
        if (error)
            *error = tr("无法写入PDF文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The default templates
// ---------------------------------------------------------------------------

QStringList reportTemplateNames()
{
    return {QStringLiteral("sfxd.fr3"), QStringLiteral("xysfxd.fr3"), QStringLiteral("xueyuan.fr3"),
            QStringLiteral("all_info.fr3"), QStringLiteral("jiaolian.fr3")};
}

int installReportTemplates(const QString& fromDir, const QString& toDir, QString* error)
{
    const QDir from(fromDir);
    if (!from.exists())
        return 0;
    QDir to(toDir);
    if (!to.mkpath(QStringLiteral("."))) {
        if (error)
            *error = tr("无法建立文件夹：%1").arg(QDir::toNativeSeparators(toDir));
        return -1;
    }
    const QFileInfo a(from.absolutePath()), b(to.absolutePath());
    if (a.canonicalFilePath() == b.canonicalFilePath())
        return 0;
    int copied = 0;
    for (const QFileInfo& fi : from.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        const QString target = to.filePath(fi.fileName());
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(fi.absoluteFilePath(), target)) {
            if (error)
                *error = tr("无法复制报表文件：%1").arg(QDir::toNativeSeparators(target));
            return -1;
        }
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        ++copied;
    }
    return copied;
}

int installDefaultReportTemplates(QString* error)
{
    return installReportTemplates(QCoreApplication::applicationDirPath() + QStringLiteral("/报表"),
                                  homePath(QStringLiteral("报表")), error);
}

} // namespace rv
