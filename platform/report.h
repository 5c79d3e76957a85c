#pragma once
// Report templates: receipts, the charge list, the student printouts and the
// coach pass-rate printout are made from template files kept in the folder
// "报表" of the home folder ("sfxd.fr3", "xysfxd.fr3", "xueyuan.fr3",
// "all_info.fr3", "jiaolian.fr3"). A caller loads a template, gives its named
// text fields their texts, fills its cross table, perhaps gives its picture an
// image, and shows the preview (from which the operator prints) or writes a
// PDF file. One renderer on QPainter draws every page, whatever the device.
//
//     rv::Report r;
//     QString err;
//     if (!rv::Report::exists(rv::homePath("报表/sfxd.fr3")))
//         return rv::prompter().info("收据报表文件丢失！");
//     if (!r.load(rv::homePath("报表/sfxd.fr3"), &err))
//         return rv::prompter().error(err);
//     r.setField("mXueYuan", name);
//     r.crossTable().setHeadings({"收费项", "收费额", "经办人"});
//     r.crossTable().addRow({"报名费", "1200", "王芳"});
//     r.preview(parent);
//
// ---------------------------------------------------------------------------
// The template format
// ---------------------------------------------------------------------------
// A template is an XML file in UTF-8 (the file name may end in ".fr3"; the
// content is this format only). Lengths are millimetres (decimals allowed),
// font sizes are points, colours are "#rrggbb". Example:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <report version="1" title="收据">
//     <page width="100" height="150" left="10" top="10" right="10" bottom="10"/>
//     <header height="8">
//       <text name="hSchool" x="0" y="0" w="80" h="6" align="center">驾校</text>
//     </header>
//     <body>
//       <text name="title" x="0" y="0" w="80" h="10" size="18" bold="1" align="center">收据</text>
//       <text name="mXueYuan" x="24" y="12" w="56" h="9" frame="all"></text>
//       <line x1="0" y1="30" x2="80" y2="30" width="0.3"/>
//       <picture name="photo" x="50" y="40" w="30" h="40" fit="scale" frame="all"/>
//       <crosstable name="table" x="0" y="85" w="80" grid="1"/>
//     </body>
//     <footer height="6">
//       <text name="pageNo" x="0" y="0" w="80" h="6" align="center">第 [PAGE] 页 共 [PAGES] 页</text>
//     </footer>
//   </report>
//
// <report>      the root. Attributes: version (1), title (the document title of
//               a PDF file and of the preview window; optional).
// <page>        page size and margins: width, height (default 210 × 297, A4),
//               left, top, right, bottom (default 10 each). A page wider than
//               tall prints in landscape.
// <header>, <footer>
//               optional bands of the given height, printed on every page at
//               the top and at the bottom of the area inside the margins. The
//               body is the area between them.
// <body>        the objects printed on the first page; only the cross table
//               goes on over further pages.
//
// Inside a band or the body, objects are drawn in the order written, at x, y
// from the top left corner of their band, with a width w and a height h:
//
// <text>        a text box. Its element text is the default text (blanks at
//               its start and end are dropped); a caller that gives the field
//               a text (by its name) replaces it, a field that the caller does
//               not name keeps the template's text. A line break in the text
//               starts a new line.
//               name     the field's name (letters, digits, '_', not starting
//                        with a digit); the names of all objects are unique in
//                        a template and matched without regard to case ("MJBR"
//                        and "mjbr" are the same field). Optional for fixed
//                        captions.
//               font     family (default "WenQuanYi Micro Hei"; a family that
//                        is not installed falls back to it, then to the
//                        default font), size (default 10), bold, italic (0/1)
//               align    left (default), center, right, justify
//               valign   top (default), middle, bottom
//               wrap     1 (default): the text wraps inside the box, at word
//                        boundaries or, for Chinese and long numbers, anywhere;
//                        0: one line per line of text. Lines that do not fit
//                        in the height of the box are not printed.
//               frame    none (default), all, or a list of edges such as
//                        "left,bottom"; framewidth (default 0.2), color (text
//                        colour, default black), fill (background, default none),
//                        padding (space between frame and text, default 0.5)
//               Variables in the template's own text are replaced when the
//               page is drawn: [DATE] the date as yyyy-MM-dd, [TIME] the time
//               as hh:mm:ss, [DATETIME] both, [PAGE] the page number, [PAGES]
//               the number of pages. The text a caller gives is printed as it
//               is. Any other text in brackets stays as written.
// <line>        x1, y1, x2, y2, width (default 0.2), color.
// <picture>     at most one. name, x, y, w, h, frame, framewidth, src (the
//               name of an image file in the template's own folder, shown
//               until the caller gives a picture; any folder part is ignored).
//               fit: scale (default: as large as the box allows, keeping its
//               proportions, centred), stretch (fills the box), auto (the
//               picture sizes itself to the image at the image's resolution,
//               96 dpi when it has none, from the top left corner; the box is
//               the largest it may grow to, a larger image is scaled down).
// <crosstable>  at most one, in the body only. x, y, w: where the table starts
//               and how wide it is; its height is that of its rows. When it
//               does not fit on the page, it goes on at the top of the body of
//               the next page, its column headings repeated. The caller gives
//               either column headings and rows of cells, or one value per
//               line; there are no row headers and no totals.
//               columns     widths of the columns, e.g. "40,30,30"; columns
//                           without a width share the rest. Without it, the
//                           columns are as wide as their contents ask, within w.
//               font, size, bold, italic   the cells (default size 10)
//               headfont, headsize, headbold, headitalic
//                           the headings (default: as the cells, bold)
//               headfill    background of the headings (default #e8e8e8)
//               align       the cells' alignment (left, center, right)
//               grid        1 (default): frames around every cell; 0: none
//               padding     inside each cell (default 1)
//               rowheight   the least height of a row (default: one line)
//
// Unknown elements, numbers that are not numbers, a second picture or cross
// table, a cross table outside the body, and names used twice are errors:
// loading fails with a message that names the file and the line.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace rv {

// What the caller puts into the template's cross table: column headings and
// rows of cells, or one value per line (rows of one cell, no headings).
class ReportCrossTable {
public:
    void clear();
    void setHeadings(const QStringList& headings);
    void addRow(const QStringList& cells);
    void addLine(const QString& value);
    void addLines(const QStringList& values);

    const QStringList& headings() const { return headings_; }
    const QList<QStringList>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const;  // the most cells of the headings or any row

private:
    QStringList headings_;
    QList<QStringList> rows_;
};

struct ReportTemplate;

class Report {
public:
    Report();
    ~Report();
    Report(const Report& other);
    Report& operator=(const Report& other);

    // Whether a template file is there (the caller shows its own message).
    static bool exists(const QString& path);

    // Loads a template; on failure `error` receives a Chinese text for the
    // operator and the report is left empty.
    bool load(const QString& path, QString* error = nullptr);
    // The same from bytes; `baseDir` is where a picture's src is looked for.
    bool loadFromData(const QByteArray& xml, QString* error = nullptr, const QString& baseDir = QString());
    bool isLoaded() const;
    QString fileName() const;
    QString title() const;
    QSizeF pageSizeMM() const;

    // Named text fields.
    QStringList fieldNames() const;
    bool hasField(const QString& name) const;
    // Gives the field its text; false (and nothing changes) when the template
    // has no field of that name.
    bool setField(const QString& name, const QString& text);
    // The text the field will print: the caller's, or the template's.
    QString field(const QString& name) const;
    void clearFields();  // every field back to the template's text

    // The cross table; filling it is harmless when the template has none.
    bool hasCrossTable() const;
    ReportCrossTable& crossTable() { return table_; }
    const ReportCrossTable& crossTable() const { return table_; }

    // The picture.
    bool hasPicture() const;
    void setPicture(const QImage& image);
    bool setPictureData(const QByteArray& bytes, QString* error = nullptr);
    bool loadPicture(const QString& file, QString* error = nullptr);
    QImage picture() const;

    // The moment that [DATE] and [TIME] show; invalid (default) means the
    // time of drawing.
    void setDateTime(const QDateTime& when) { when_ = when; }

    // The number of pages when drawn on `device` (a PDF page when null).
    int pageCount(const QPaintDevice* device = nullptr) const;
    // Draws page `page` (0-based) with a painter that is active on any paint
    // device, the paper's top left corner at the painter's origin, using the
    // device's resolution. `pages` is the count shown by [PAGES] (computed
    // when 0).
    void renderPage(QPainter& painter, int page, int pages = 0) const;
    // Sets the page size, then draws every page; returns the number drawn,
    // or 0 when the painter could not start on the device.
    int render(QPagedPaintDevice* device) const;

    // The preview window, from which the operator prints; returns when it is
    // closed.
    void preview(QWidget* parent = nullptr) const;
    // Prints on a configured printer (or a printer whose output is a file).
    bool print(QPrinter* printer, QString* error = nullptr) const;
    // Writes a PDF file (replaced as a whole, never left half written).
    bool exportPdf(const QString& path, QString* error = nullptr) const;

private:
    std::unique_ptr<ReportTemplate> t_;
    QString file_;
    ReportCrossTable table_;
    QHash<QString, QString> values_;  // lower-cased name -> the caller's text
    QImage picture_;
    bool pictureSet_ = false;
    QDateTime when_;
    friend class ReportPainter;
};

// The file names of the templates the program uses.
QStringList reportTemplateNames();

// Copies the templates of `fromDir` that `toDir` lacks (it is created when
// missing); templates already there, perhaps edited by the school, are kept.
// Returns the number copied, or -1 with `error` set.
int installReportTemplates(const QString& fromDir, const QString& toDir, QString* error = nullptr);
// The same from the folder "报表" beside the executable to the folder "报表"
// of the home folder; nothing to do when the home is the executable's folder.
int installDefaultReportTemplates(QString* error = nullptr);

} // namespace rv
