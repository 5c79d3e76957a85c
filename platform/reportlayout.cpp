// Laying a report out: fonts, text in lines, the paper, and the cross table
// cut into pages.
#include "platform/report_p.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rv {

namespace {
// The family used when a wanted family is empty or not installed, before falling back to the
// application's font.
const QString kDefaultFamily = QStringLiteral("WenQuanYi Micro Hei");
} // namespace

// ---------------------------------------------------------------------------
// Fonts and text
// ---------------------------------------------------------------------------

QString resolveFamily(const QString& wanted)
{
    // Results are kept per wanted name, the empty name included, so the font database is asked at
    // most once for each family seen.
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

// Builds the font for a template font record, after resolving its family.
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

// Turns CRLF, then lone CR, into LF, and then every LF into the Unicode line separator, which
// QTextLayout takes as a forced break inside one paragraph. CRLF is replaced first so that
// "a\r\nb" gives one break, not two.
QString plainLines(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

// Lays the text into lines stacked from y = 0, each width device units wide; height is the sum of
// the line heights, in device units.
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
        // createLine returns an invalid line once all the text has been placed.
        if (!line.isValid())
            break;
        // A width of zero or less is raised to 1 device unit.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    out.layout->endLayout();
    out.height = y;
    return out;
}

// Draws each line whose bottom lies within the box height plus half a device unit. The first line
// is drawn even when it is taller than the box.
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
    // Vertical alignment uses the height of the lines actually drawn. For example, a box of 100
    // with 40 used and Middle gives an offset of 30. A negative offset is clamped to 0, so
    // overflowing text stays at the top.
    off = std::max(0.0, off);
    p.setPen(color);
    for (int i = 0; i < fit; ++i)
        t.layout->lineAt(i).draw(&p, box.topLeft() + QPointF(0, off));
}

QPageLayout pageLayoutOf(const ReportTemplate& t)
{
    // QPageSize is given in portrait form and the orientation carries the turn. For example, 150 ×
    // 100 becomes a size of 100 × 150 in Landscape.
    const bool landscape = t.page.width() > t.page.height();
    const QSizeF portrait = landscape ? t.page.transposed() : t.page;
    // ExactMatch keeps the template's size rather than snapping it to a nearby named size.
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// ---------------------------------------------------------------------------
// The cross table in pages
// ---------------------------------------------------------------------------

ReportPainter::ReportPainter(const Report& r, const QPaintDevice* device)
    : r_(r), t_(r.t_ ? *r.t_ : emptyTemplate()), device_(device),
      kx_(device->logicalDpiX() / 25.4), ky_(device->logicalDpiY() / 25.4),
      when_(r.when_.isValid() ? r.when_ : QDateTime::currentDateTime())
{
    // The table is laid out once, for this device. Here kx_ and ky_ are device units per mm; for
    // example, 96 dpi gives about 3.78.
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
    // The footer band starts its own height above the bottom margin. For example, on A4 with a
    // bottom margin of 10 and a footer of 6, it starts at y = 281.
    return {t_.margins.left(), t_.page.height() - t_.margins.bottom() - t_.footer};
}

double ReportPainter::textHeightMM(const QString& text, const QFont& font, double widthMM) const
{
    // Measures wrapped, left-aligned text on the device and converts the height back to mm.
    const LaidText laid = layText(text, font, device_, xd(widthMM), Qt::AlignLeft, true);
    return laid.height / ky_;
}

// Fills widths_, heights_, headHeight_ and slices_, all in mm, which paintTable reads. Widths must
// be set before heights, because wrapping depends on them.
void ReportPainter::layoutTable()
{
    slices_.clear();
    if (!t_.table)
        return;
    const RTable& c = *t_.table;
    const ReportCrossTable& data = r_.table_;
    const int n = data.columnCount();
    // With no headings and no cells there are no slices, yet pages() still reports 1.
    if (n == 0)
        return;
    const QFont cellFont = makeFont(c.font);
    const QFont headFont = makeFont(c.head);
    const bool hasHead = !data.headings().isEmpty();

    // Column widths.
    widths_ = QList<double>(n, -1);
    // Widths from the template's columns attribute are taken as given. Listed widths beyond the
    // data's column count are ignored.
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
            // The asked width is the widest single line plus padding on both sides plus 1 mm.
            want[i] = w / kx_ + 2 * c.padding + 1;
        }
        double sum = 0;
        for (int i = 0; i < n; ++i)
            if (widths_[i] < 0)
                sum += want[i];
        // When everything fits, the free columns are scaled to fill what is left. For example,
        // with 60 left and asks of 10 and 20, the widths become 20 and 40.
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
            // Free columns are visited from narrowest ask upwards against an equal share of what
            // remains. For example, with 50 left and asks of 10, 30 and 40: the first share is
            // 16.7, so 10 is kept and 40 remains. The next share is 20, and since 30 exceeds it,
            // both remaining columns get 20.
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
    // Every column keeps room for its padding plus 1 mm, even when fixed widths already exceed w.
    for (double& w : widths_)
        w = std::max(w, 2 * c.padding + 1);

    // Row heights.
    const double minRow =
        std::max(c.rowHeight, QFontMetricsF(cellFont, const_cast<QPaintDevice*>(device_)).height() / ky_ + 2 * c.padding);
    // A row is as tall as its tallest wrapped cell, and never less than least. Empty cells and
    // cells beyond the column count do not count.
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
    // The headings take at most half the body height, since they repeat on every page.
    headHeight_ = std::min(headHeight_, body / 2);
    const double eps = 0.01;
    // The first slice starts at the table's y. Later slices start at the top of the body, under
    // repeated headings.
    Slice cur{0, 0, c.y};
    double y = c.y + headHeight_;
    for (int i = 0; i < heights_.size(); ++i) {
        if (y + heights_[i] > body + eps) {
            // A slice is fresh only at the top of the body with no rows yet. When the first row
            // does not fit below a table placed lower down, the first slice is kept with no rows,
            // so the first page shows only the headings.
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
    // The last slice is always added, so a table with any column gives at least one slice.
    slices_ << cur;
}

} // namespace rv
