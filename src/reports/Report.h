#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/UiPort.h"

#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QWidget;

// The report engine: a layout of bands and named objects, filled by the
// program, then prepared into pages of positioned items, which one painter
// function draws onto any device (printer, PDF, preview, image).
//
// Every length of the engine is in millimetres. Layouts drawn in report units
// (1/96 inch) convert with report::fromUnits(); positions are measured from the
// top-left corner of the printable area (the page inside its margins).
namespace report {

constexpr double kUnitsPerMm = 96.0 / 25.4; // 3.7795 report units to the millimetre

constexpr double fromUnits(double units)
{
    return units / kUnitsPerMm;
}
constexpr double toUnits(double mm)
{
    return mm * kUnitsPerMm;
}
inline QRectF fromUnits(const QRectF& r)
{
    return {fromUnits(r.x()), fromUnits(r.y()), fromUnits(r.width()), fromUnits(r.height())};
}
inline QRectF fromUnits(double x, double y, double w, double h)
{
    return fromUnits(QRectF(x, y, w, h));
}

// Text is always drawn from this family, size and weight; the size is in points.
struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
};

// A frame or a line. Width 0 draws nothing.
struct Stroke {
    double widthMm = 0;
    QColor color = Qt::black;
    bool visible() const { return widthMm > 0 && color.isValid() && color.alpha() > 0; }
};

// A thin black frame, as around the value boxes of the printed sheets.
inline Stroke thinFrame(const QColor& color = Qt::black)
{
    return {0.2, color};
}

class ReportObject {
public:
    enum class Kind { Text, Picture, Box, Line };

    virtual ~ReportObject() = default;
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    // Within its band (mm).
    QRectF rect() const { return rect_; }
    void setRect(const QRectF& rect) { rect_ = rect; }
    double height() const { return rect_.height(); }
    void setHeight(double mm) { rect_.setHeight(mm); }

protected:
    ReportObject(Kind kind, QString name, const QRectF& rect) : kind_(kind), name_(std::move(name)), rect_(rect) { }

private:
    Kind kind_;
    QString name_;
    QRectF rect_;
};

// Literal text in a rectangle: one or more lines, each drawn on one line and
// clipped to the rectangle, never wrapped. The lines are stacked `lineSpacing`
// apart from the top; a single line is placed by the vertical alignment.
class TextObject final : public ReportObject {
public:
    TextObject(QString name, const QRectF& rect) : ReportObject(Kind::Text, std::move(name), rect) { }

    // The whole text; line breaks (CR LF, LF or CR) separate lines.
    QString text() const { return lines_.join(QLatin1Char('\n')); }
    void setText(const QString& text);
    const QStringList& lines() const { return lines_; }
    void setLines(QStringList lines) { lines_ = std::move(lines); }
    void clearLines() { lines_.clear(); }
    void appendLine(const QString& line) { lines_.append(line); }
    int lineCount() const { return int(lines_.size()); }

    Font font;
    QColor color = Qt::black;
    QColor fill; // invalid: no fill
    Stroke frame;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Distance between the tops of consecutive lines; 0 takes 1.2 times the font size.
    double lineSpacingMm = 0;
    // When set, "[DATE]" in the text becomes today's date (dd/MM/yyyy) at preparation;
    // otherwise, and for every other bracket, the text prints as it is.
    bool expandDate = false;
    // When set, "[PAGE]" becomes the number of the page the text lands on and
    // "[PAGES]" the number of pages of the report.
    bool expandPageNumbers = false;

    double effectiveLineSpacing() const;

private:
    QStringList lines_;
};

// A picture fitted into its rectangle, proportions kept, centred.
class PictureObject final : public ReportObject {
public:
    PictureObject(QString name, const QRectF& rect) : ReportObject(Kind::Picture, std::move(name), rect) { }

    const QImage& image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }

private:
    QImage image_;
};

// A filled and/or framed rectangle.
class BoxObject final : public ReportObject {
public:
    BoxObject(QString name, const QRectF& rect) : ReportObject(Kind::Box, std::move(name), rect) { }

    QColor fill; // invalid: no fill
    Stroke frame;
};

// A straight line from p1 to p2 (mm, within the band); rect() is its bounding box.
class LineObject final : public ReportObject {
public:
    LineObject(QString name, const QLineF& line);

    QLineF line() const { return QLineF(rect().topLeft() + offset1_, rect().topLeft() + offset2_); }
    Stroke stroke{0.2, Qt::black};

private:
    QPointF offset1_, offset2_;
};

// A horizontal strip of the page holding objects placed relative to its top-left corner.
//
// Bands are printed once each, one below the other: the title bands at the top
// of the first page, then the data bands, then the footer bands after the data.
// A band that does not fit in what is left of a page moves to the next page; a
// data band that may split is instead cut between whole lines (or whole
// objects) and continues at the top of the next pages.
//
// Page header and page footer bands are printed on every page instead: the
// headers at its top, above everything else, the footers at its bottom; the
// other bands fill the room between them.
class Band {
public:
    enum class Kind { Title, Data, Footer, PageHeader, PageFooter };

    Band(QString name, Kind kind, double heightMm) : name_(std::move(name)), kind_(kind), height_(heightMm) { }
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    const QString& name() const { return name_; }
    Kind kind() const { return kind_; }
    double height() const { return height_; }
    void setHeight(double mm) { height_ = mm; }
    bool canSplit() const { return canSplit_; }
    void setCanSplit(bool split) { canSplit_ = split; }

    // The added object stays at the same address for the life of the band.
    TextObject& addText(const QString& name, const QRectF& rect, const QString& text = {});
    PictureObject& addPicture(const QString& name, const QRectF& rect);
    BoxObject& addBox(const QString& name, const QRectF& rect, const QColor& fill, const Stroke& frame = {});
    LineObject& addLine(const QString& name, const QLineF& line, const Stroke& stroke = {0.2, Qt::black});

    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return objects_; }
    ReportObject* findObject(const QString& name) const;

private:
    QString name_;
    Kind kind_;
    double height_;
    bool canSplit_ = false;
    std::vector<std::unique_ptr<ReportObject>> objects_;
};

// A report: page setup, bands and their named objects. Names are unique across
// bands and objects; find* return nullptr for a missing name (or another kind),
// the reference forms throw std::invalid_argument.
class ReportLayout {
public:
    // A4 portrait, margins 10 mm.
    explicit ReportLayout(QString name = {});
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;
    ReportLayout(ReportLayout&&) = default;
    ReportLayout& operator=(ReportLayout&&) = default;

    const QString& name() const { return name_; }

    void setPageSize(const QPageSize& size) { page_.setPageSize(size); }
    void setOrientation(QPageLayout::Orientation orientation) { page_.setOrientation(orientation); }
    QPageLayout::Orientation orientation() const { return page_.orientation(); }
    void setMargins(const QMarginsF& mm) { page_.setMargins(mm); }
    const QPageLayout& pageLayout() const { return page_; }
    // The printable area in mm, at (0, 0).
    QSizeF printableSize() const;

    Band& addBand(const QString& name, Band::Kind kind, double heightMm);
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }

    Band* findBand(const QString& name) const;
    ReportObject* findObject(const QString& name) const;
    TextObject* findText(const QString& name) const;
    PictureObject* findPicture(const QString& name) const;

    Band& band(const QString& name) const;
    TextObject& text(const QString& name) const;
    PictureObject& picture(const QString& name) const;

private:
    QString name_;
    QPageLayout page_;
    std::vector<std::unique_ptr<Band>> bands_;
};

// One thing drawn on a prepared page; positions in mm from the top-left corner
// of the printable area.
struct PreparedItem {
    enum class Kind { Text, Picture, Box, Line };
    Kind kind = Kind::Box;
    QString name;            // the layout object it comes from
    QRectF rect;             // Text: the box of this one line, which clips it; Picture: where the image lands
    QString text;            // Text: one line, literal
    Font font;               // Text
    QColor color;            // Text: ink
    Qt::Alignment alignment; // Text
    QColor fill;             // Box
    Stroke stroke;           // Box: frame; Line: the line
    QLineF line;             // Line
    QImage image;            // Picture
};

struct PreparedPage {
    QList<PreparedItem> items;
};

// The pages of a prepared report. Cheap to copy (shared data).
struct PreparedReport {
    QString name;
    QPageLayout pageLayout;
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of page `index` in drawing order (one entry per drawn line).
    QStringList texts(int index) const;
    // Every item named `name` on page `index`.
    QList<PreparedItem> items(int index, const QString& name) const;
};

// Lays the bands out on pages, reading today's date for "[DATE]".
PreparedReport prepare(const ReportLayout& layout);

// Draws page `index` with the painter's origin at the top-left corner of the
// printable area and a device of `dpi` dots per inch.
void paintPage(const PreparedReport& report, int index, QPainter& painter, double dpi);

// The whole sheet of page `index` (white paper, margins included) at `dpi`.
QImage renderPage(const PreparedReport& report, int index, double dpi = 96);

// Writes every page to a PDF file; false when the file cannot be written.
bool writePdf(const PreparedReport& report, const QString& fileName);
// The same onto an open device.
bool writePdf(const PreparedReport& report, QIODevice* device);

// The pages as a job for the printer seam.
PrintJob printJob(const PreparedReport& report);

// Asks for a printer (the print dialog) and prints.
PrintOutcome print(QWidget* parent, const PreparedReport& report);

// The warning shown when the printer refuses a document.
QString printFailedMessage();

// Shows the pages in the preview dialog, from which they can also be printed.
void preview(QWidget* parent, const PreparedReport& report);

} // namespace report
