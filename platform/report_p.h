#pragma once
// Internal to the report code: the template as read from its XML, and the
// pieces the reader, the layout and the painter share. Callers use report.h.
#include "platform/report.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

namespace rv {

inline QString tr(const char* text) { return QString::fromUtf8(text); }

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

// The empty template a report without one is drawn with.
const ReportTemplate& emptyTemplate();

// Reads a template; false with the reason and its line on failure. Pictures
// named by a relative path are looked up in `baseDir`.
bool parseReportTemplate(const QByteArray& xml, const QString& baseDir, ReportTemplate& out, QString* error,
                         qint64* errorLine);

// ---------------------------------------------------------------------------
// Fonts and text (reportlayout.cpp)
// ---------------------------------------------------------------------------

// The family to draw with: the wanted one when installed, else WenQuanYi
// Micro Hei, else the application's font.
QString resolveFamily(const QString& wanted);
QFont makeFont(const ReportFont& f);

// A text laid out in lines of `width` device units.
struct LaidText {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};
LaidText layText(const QString& text, const QFont& font, const QPaintDevice* device, double width,
                 Qt::Alignment align, bool wrap);
// Draws the lines that fit into `box` (device units); the first line always.
void drawLaid(QPainter& p, const LaidText& t, const QRectF& box, VAlign valign, const QColor& color);
// The paper of a template: its size, landscape when wider than tall, no margins.
QPageLayout pageLayoutOf(const ReportTemplate& t);

// ---------------------------------------------------------------------------
// The renderer: lays the cross table out in pages (reportlayout.cpp) and
// paints a page (reportpainter.cpp).
// ---------------------------------------------------------------------------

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

} // namespace rv
