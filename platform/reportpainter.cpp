// Painting one page of a report: texts with their fields, lines, the
// picture and the page's slice of the cross table.
#include "platform/report_p.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rv {

// Text without any '[' is returned untouched. Every date field reads the one stored time when_, so
// all fields on the same page agree. page is zero-based while the printed number is one-based:
// page 0 of 3 prints "1" for [PAGE] and "3" for [PAGES].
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

// Draws only the edges asked for; an empty edge set returns before the pen is changed. Square caps
// let two edges that meet close the corner.
void ReportPainter::frame(QPainter& p, const QRectF& box, Qt::Edges edges, double widthMM, const QColor& color) const
{
    if (!edges)
        return;
    QPen pen(color);
    // The width is converted from millimetres through xd, and any result below 1 is raised to 1,
    // so a very thin frame still shows.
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

// The text is drawn in order: fill first, then the laid-out text, then the frame on top.
void ReportPainter::paintText(QPainter& p, const RText& o, const QPointF& at, int page, int pages) const
{
    const QRectF box = rd(o.rect.translated(at));
    if (o.fill.isValid())
        p.fillRect(box, o.fill);
    QString text;
    // Unnamed objects never look anything up. A named object uses the value stored under its
    // lower-cased name, even when that value is empty, and only falls back to the template text
    // with its fields substituted when no such value exists.
    const auto given = o.name.isEmpty() ? r_.values_.constEnd() : r_.values_.constFind(o.name.toLower());
    if (given != r_.values_.constEnd())
        text = *given;
    else
        text = substitute(o.text, page, pages);
    // Padding is converted separately per axis. When the padding leaves no room, the text is
    // skipped but the fill and frame are still drawn.
    const QRectF inner = box.adjusted(xd(o.padding), yd(o.padding), -xd(o.padding), -yd(o.padding));
    if (!text.isEmpty() && inner.width() > 0 && inner.height() > 0) {
        const LaidText laid = layText(text, makeFont(o.font), p.device(), inner.width(), o.align, o.wrap);
        p.save();
        // Text that does not wrap may run past its box, so it is clipped to the whole box, padding
        // included. The save and restore keep that clip from reaching later objects.
        if (!o.wrap)
            p.setClipRect(box, Qt::IntersectClip);
        drawLaid(p, laid, inner, o.valign, o.color);
        p.restore();
    }
    frame(p, box, o.frame, o.frameWidth, Qt::black);
}

// A picture set on the report replaces the template's image. Scale fits the image inside the box
// keeping its aspect, then centres it. Auto uses the image's natural size, shrinks it only if it
// is too big, and puts it at the top-left. Any other fit fills the whole box. The frame follows
// the drawn image; with no image, it follows the box.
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
            // Dots per metre divided by 1000 gives dots per millimetre, and an image with no
            // resolution is taken as 96 dpi. For example, 378 px at 96 dpi comes to about 100 mm
            // before xd converts it.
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
    // One cell is drawn for each column width, so a short row shows blank cells and extra entries
    // in cells are ignored. x accumulates in template units and rd converts each cell separately.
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
    // With no grid, a single 0.3 rule under the heading spans every column and separates it from
    // the rows.
    if (heading && !c.grid) {
        double total = 0;
        for (double w : widths_)
            total += w;
        frame(p, rd(QRectF(at.x() + c.x, top, total, h)), Qt::BottomEdge, 0.3, Qt::black);
    }
}

void ReportPainter::paintTable(QPainter& p, int page) const
{
    // Pages past the computed slices get no table. Each slice repeats the heading, if there is
    // one, above its own rows, which start at s.first and take their heights from heights_.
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

// Objects are painted in template order, so later ones cover earlier ones. Header and footer
// objects appear on every page, and the table paints its own slice on each page. The outer save
// and restore keep the render hints and pens from leaking to the caller.
void ReportPainter::paint(QPainter& p, int page, int pages) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const RObject& o : t_.order) {
        // Body objects other than the table appear only on page 0. A body text is skipped on page
        // index 2, for example, while the table still paints that page's slice.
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
            // Line endpoints are offset by the band origin first and then converted per axis, and
            // the pen is never thinner than 1.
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

} // namespace rv
