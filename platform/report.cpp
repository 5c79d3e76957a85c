// The report: loading a template, its fields, cross table and picture, and
// the output to the preview, a printer or PDF; installing the templates.
#include "platform/report.h"
#include "platform/report_p.h"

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

// The widest of the headings and of every row: three headings and one row of five cells give 5.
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

// The template is copied deeply, so a copy can be reloaded or changed without touching the
// original.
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
    // The old template and file name go first, so any failure below leaves the report not loaded.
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
    // Files above 16 MiB are refused before their contents are read.
    if (f.size() > 16 * 1024 * 1024) {
        if (error)
            *error = tr("报表文件格式错误：%1\n文件太大，不是报表模板").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QByteArray data = f.readAll();
    // Set before parsing because loadFromData takes the file name from file_ for its error
    // message; cleared again when parsing fails.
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
    // Field values, the cross table and a set picture are dropped on every load and must be set
    // again afterwards.
    const QString file = file_;
    t_.reset();
    values_.clear();
    table_.clear();
    picture_ = QImage();
    pictureSet_ = false;
    auto t = std::make_unique<ReportTemplate>();
    QString why;
    qint64 line = 0;
    // The parser reports why and on which line it stopped, and both go into the message.
    if (!parseReportTemplate(xml, baseDir, *t, &why, &line)) {
        if (error) {
            const QString head = file.isEmpty() ? tr("报表文件格式错误")
                                                : tr("报表文件格式错误：%1").arg(QDir::toNativeSeparators(file));
            *error = tr("%1\n第 %2 行：%3").arg(head).arg(line).arg(why);
        }
        return false;
    }
    // t_ is filled only after a successful parse.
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
    // Stored under the lowercased name, so later lookups ignore case; a name the template lacks is
    // refused.
    values_.insert(name.toLower(), text);
    return true;
}

QString Report::field(const QString& name) const
{
    if (!t_)
        return QString();
    // A value set through setField wins; otherwise the template's own text of the first field with
    // that name is returned.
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
    // Applies the orientation recorded in the image file before the picture is kept.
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
    // A picture set by the caller takes precedence even when it is a null image, which hides the
    // template's own.
    if (pictureSet_)
        return picture_;
    return t_ && t_->picture ? t_->picture->image : QImage();
}

int Report::pageCount(const QPaintDevice* device) const
{
    if (device)
        return ReportPainter(*this, device).pages();
    // With no device, pages are counted against an in-memory PDF writer laid out like the
    // template, because ReportPainter always needs a device.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(pageLayoutOf(t_ ? *t_ : emptyTemplate()));
    return ReportPainter(*this, &writer).pages();
}

void Report::renderPage(QPainter& painter, int page, int pages) const
{
    const ReportPainter rp(*this, painter.device());
    // A count of zero or less is computed here; callers painting many pages can compute it once
    // and pass it in.
    rp.paint(painter, page, pages > 0 ? pages : rp.pages());
}

int Report::render(QPagedPaintDevice* device) const
{
    const QPageLayout layout = pageLayoutOf(t_ ? *t_ : emptyTemplate());
    if (auto* printer = dynamic_cast<QPrinter*>(device)) {
        // Full-page mode measures positions from the edge of the paper instead of the printable
        // area.
        printer->setFullPage(true);
        // When the printer rejects the layout as a whole, its size and orientation are set
        // separately.
        if (!printer->setPageLayout(layout)) {
            printer->setPageSize(layout.pageSize());
            printer->setPageOrientation(layout.orientation());
        }
        // A document name the caller gave is kept only when a template is loaded.
        if (!t_ || printer->docName().isEmpty())
            printer->setDocName(title());
    } else {
        device->setPageLayout(layout);
    }
    QPainter painter;
    // Returns 0 when painting cannot begin or a new page cannot be started; print and exportPdf
    // treat 0 as failure.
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
    // Each paint request from the dialog renders the whole report again into the dialog's own
    // printer.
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
    // The path is written only when pages were drawn and the commit succeeds; otherwise any file
    // already there stays untouched.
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

// Returns the number of files copied, 0 when the source is missing or is the target itself, and -1
// on the first folder or copy failure, in which case files copied before it remain.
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
    // Canonical paths resolve links and relative forms, so copying a folder onto itself is caught
    // and skipped.
    if (a.canonicalFilePath() == b.canonicalFilePath())
        return 0;
    int copied = 0;
    for (const QFileInfo& fi : from.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        const QString target = to.filePath(fi.fileName());
        // A template already at the target is never overwritten, so edited copies stay as they
        // are.
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(fi.absoluteFilePath(), target)) {
            if (error)
                *error = tr("无法复制报表文件：%1").arg(QDir::toNativeSeparators(target));
            return -1;
        }
        // Adds owner write permission, so copies of read-only sources become writable by their
        // owner.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        ++copied;
    }
    return copied;
}

int installDefaultReportTemplates(QString* error)
{
    return installReportTemplates(defaultFilesDir() + QStringLiteral("/报表"),
                                  homePath(QStringLiteral("报表")), error);
}

} // namespace rv
