#include "reports/Report.h"

#include "reports/PreviewDialog.h"
#include "shared/core/Environment.h"
#include "platform/UiPort.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace report {

namespace {

constexpr double kEps = 1e-6;
constexpr double kInf = std::numeric_limits<double>::infinity();

[[noreturn]] void missing(const QString& what, const QString& name)
{
    throw std::invalid_argument(QStringLiteral("report: no %1 named \"%2\"").arg(what, name).toStdString());
}

} // namespace

// ---------------------------------------------------------------- layout

void TextObject::setText(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    lines_ = text.split(breaks);
    if (lines_.size() == 1 && lines_.front().isEmpty())
        lines_.clear();
}

double TextObject::effectiveLineSpacing() const
{
    return lineSpacingMm > 0 ? lineSpacingMm : font.pointSize * 1.2 * 25.4 / 72.0;
}

LineObject::LineObject(QString name, const QLineF& line)
    : ReportObject(Kind::Line, std::move(name), QRectF(line.p1(), line.p2()).normalized())
{
    offset1_ = line.p1() - rect().topLeft();
    offset2_ = line.p2() - rect().topLeft();
}

TextObject& Band::addText(const QString& name, const QRectF& rect, const QString& text)
{
    auto object = std::make_unique<TextObject>(name, rect);
    object->setText(text);
    auto& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
}

PictureObject& Band::addPicture(const QString& name, const QRectF& rect)
{
    auto object = std::make_unique<PictureObject>(name, rect);
    auto& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
}

BoxObject& Band::addBox(const QString& name, const QRectF& rect, const QColor& fill, const Stroke& frame)
{
    auto object = std::make_unique<BoxObject>(name, rect);
    object->fill = fill;
    object->frame = frame;
    auto& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
}

LineObject& Band::addLine(const QString& name, const QLineF& line, const Stroke& stroke)
{
    auto object = std::make_unique<LineObject>(name, line);
    object->stroke = stroke;
    auto& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
}

ReportObject* Band::findObject(const QString& name) const
{
    for (const auto& object : objects_) {
        if (object->name() == name)
            return object.get();
    }
    return nullptr;
}

ReportLayout::ReportLayout(QString name)
    : name_(std::move(name)),
      page_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
{
}

QSizeF ReportLayout::printableSize() const
{
    return page_.paintRect(QPageLayout::Millimeter).size();
}

Band& ReportLayout::addBand(const QString& name, Band::Kind kind, double heightMm)
{
    bands_.push_back(std::make_unique<Band>(name, kind, heightMm));
    return *bands_.back();
}

Band* ReportLayout::findBand(const QString& name) const
{
    for (const auto& band : bands_) {
        if (band->name() == name)
            return band.get();
    }
    return nullptr;
}

ReportObject* ReportLayout::findObject(const QString& name) const
{
    for (const auto& band : bands_) {
        if (auto* object = band->findObject(name))
            return object;
    }
    return nullptr;
}

TextObject* ReportLayout::findText(const QString& name) const
{
    auto* object = findObject(name);
    return object && object->kind() == ReportObject::Kind::Text ? static_cast<TextObject*>(object) : nullptr;
}

PictureObject* ReportLayout::findPicture(const QString& name) const
{
    auto* object = findObject(name);
    return object && object->kind() == ReportObject::Kind::Picture ? static_cast<PictureObject*>(object) : nullptr;
}

Band& ReportLayout::band(const QString& name) const
{
    if (auto* b = findBand(name))
        return *b;
    missing(QStringLiteral("band"), name);
}

TextObject& ReportLayout::text(const QString& name) const
{
    if (auto* t = findText(name))
        return *t;
    missing(QStringLiteral("text object"), name);
}

PictureObject& ReportLayout::picture(const QString& name) const
{
    if (auto* p = findPicture(name))
        return *p;
    missing(QStringLiteral("picture object"), name);
}

// ---------------------------------------------------------------- prepared pages

QStringList PreparedReport::texts(int index) const
{
    QStringList out;
    for (const auto& item : pages.at(index).items) {
        if (item.kind == PreparedItem::Kind::Text)
            out << item.text;
    }
    return out;
}

QList<PreparedItem> PreparedReport::items(int index, const QString& itemName) const
{
    QList<PreparedItem> out;
    for (const auto& item : pages.at(index).items) {
        if (item.name == itemName)
            out << item;
    }
    return out;
}

// ---------------------------------------------------------------- preparation

namespace {

// Where the lines of a text object stand within its band.
struct TextGeometry {
    QRectF rect;     // the object
    double top = 0;  // top of the first line
    double pitch = 0;
    int visible = 0; // lines that start inside the rectangle

    explicit TextGeometry(const TextObject& t) : rect(t.rect()), pitch(t.effectiveLineSpacing())
    {
        const int n = t.lineCount();
        top = rect.top();
        if (n <= 1) {
            visible = n;
            return;
        }
        const double block = n * pitch;
        if (block < rect.height()) {
            if (t.alignment & Qt::AlignBottom)
                top = rect.bottom() - block;
            else if (t.alignment & Qt::AlignVCenter)
                top = rect.top() + (rect.height() - block) / 2;
        }
        visible = 0;
        if (pitch > 0) {
            const double fit = std::ceil((rect.bottom() - top) / pitch - kEps);
            visible = int(std::clamp(fit, 0.0, double(n)));
        }
    }

    // The box of line i within the band: the whole rectangle for a single line.
    QRectF lineBox(int i, int lineCount) const
    {
        if (lineCount == 1)
            return rect;
        return QRectF(rect.left(), top + i * pitch, rect.width(), pitch).intersected(rect);
    }
};

// A piece of a band that must not be cut by a page break.
struct Atom {
    double top;
    double bottom;
};

class Preparer {
public:
    Preparer(const ReportLayout& layout, PreparedReport& out)
        : out_(out), today_(env::today().toString(QStringLiteral("dd/MM/yyyy")))
    {
        for (const auto& band : layout.bands()) {
            if (band->kind() == Band::Kind::PageHeader)
                headerHeight_ += band->height();
            else if (band->kind() == Band::Kind::PageFooter)
                footerHeight_ += band->height();
        }
        // The other bands fill what the page headers and footers leave.
        pageHeight_ = layout.printableSize().height() - footerHeight_;
        out_.pages.append(PreparedPage());
        y_ = headerHeight_;
    }

    void run(const ReportLayout& layout)
    {
        for (auto kind : {Band::Kind::Title, Band::Kind::Data, Band::Kind::Footer}) {
            for (const auto& band : layout.bands()) {
                if (band->kind() == kind)
                    placeBand(*band);
            }
        }
        addPageBands(layout);
    }

private:
    void newPage()
    {
        out_.pages.append(PreparedPage());
        y_ = headerHeight_;
    }

    // Nothing but the page headers on the current page yet.
    bool pageIsEmpty() const { return y_ <= headerHeight_ + kEps; }

    // The page headers and footers of every page, once the number of pages is known.
    void addPageBands(const ReportLayout& layout)
    {
        pageCount_ = out_.pageCount();
        for (int i = 0; i < pageCount_; ++i) {
            pageNumber_ = i + 1;
            QList<PreparedItem> header;
            QList<PreparedItem>& items = out_.pages[i].items;
            double top = 0;
            double bottom = pageHeight_;
            for (const auto& band : layout.bands()) {
                if (band->kind() == Band::Kind::PageHeader) {
                    emitPortionAt(*band, -kInf, kInf, 0, top, header);
                    top += band->height();
                } else if (band->kind() == Band::Kind::PageFooter) {
                    emitPortionAt(*band, -kInf, kInf, 0, bottom, items);
                    bottom += band->height();
                }
            }
            items = header + items;
        }
    }

    void placeBand(const Band& band)
    {
        const double h = band.height();
        if (y_ + h <= pageHeight_ + kEps) {
            emitPortion(band, -kInf, kInf, 0);
            y_ += h;
            return;
        }
        if (!(band.kind() == Band::Kind::Data && band.canSplit())) {
            // Whole on the next page; a band taller than a page runs off its bottom.
            if (!pageIsEmpty())
                newPage();
            emitPortion(band, -kInf, kInf, 0);
            y_ += h;
            return;
        }
        const std::vector<Atom> atoms = atomsOf(band);
        std::vector<double> reach(atoms.size()); // greatest bottom of atoms[0..i]
        double running = -kInf;
        for (std::size_t i = 0; i < atoms.size(); ++i)
            reach[i] = running = std::max(running, atoms[i].bottom);

        double from = 0;
        bool first = true;
        for (;;) {
            const double room = pageHeight_ - y_;
            if (h - from <= room + kEps) {
                emitPortion(band, first ? -kInf : from, kInf, from);
                y_ += h - from;
                return;
            }
            if (reach.empty() || reach.back() <= from + room + kEps) {
                // Only empty room of the band is left over: it ends with this page
                // instead of starting a page of its own.
                emitPortion(band, first ? -kInf : from, from + room, from);
                y_ = pageHeight_;
                return;
            }
            double cut = breakBefore(atoms, reach, from + room);
            if (cut <= from + kEps) {
                if (!pageIsEmpty()) {
                    newPage();
                    continue;
                }
                cut = from + room; // something taller than a page: it is cut
            }
            emitPortion(band, first ? -kInf : from, cut, from);
            newPage();
            from = cut;
            first = false;
        }
    }

    // The lowest position at or above `limit` that cuts no atom.
    static double breakBefore(const std::vector<Atom>& atoms, const std::vector<double>& reach, double limit)
    {
        double b = limit;
        for (;;) {
            // atoms starting above b
            const auto it = std::lower_bound(atoms.begin(), atoms.end(), b - kEps,
                                             [](const Atom& a, double v) { return a.top < v; });
            const auto k = std::size_t(it - atoms.begin());
            if (k == 0 || reach[k - 1] <= b + kEps)
                return b;
            b = atoms[k - 1].top;
        }
    }

    static std::vector<Atom> atomsOf(const Band& band)
    {
        std::vector<Atom> atoms;
        for (const auto& object : band.objects()) {
            if (object->kind() == ReportObject::Kind::Text) {
                const auto& t = static_cast<const TextObject&>(*object);
                const TextGeometry g(t);
                if (t.lineCount() > 1) {
                    for (int i = 0; i < g.visible; ++i) {
                        const QRectF box = g.lineBox(i, t.lineCount());
                        atoms.push_back({box.top(), box.bottom()});
                    }
                    continue; // the fill and frame may be cut
                }
            }
            atoms.push_back({object->rect().top(), object->rect().bottom()});
        }
        std::sort(atoms.begin(), atoms.end(), [](const Atom& a, const Atom& b) { return a.top < b.top; });
        return atoms;
    }

    // Places what of `band` starts within [lo, hi), band position `origin` at the current y.
    void emitPortion(const Band& band, double lo, double hi, double origin)
    {
        emitPortionAt(band, lo, hi, origin, y_, out_.pages.last().items);
    }

    // The same, band position `origin` at `y`, into `items`.
    void emitPortionAt(const Band& band, double lo, double hi, double origin, double y, QList<PreparedItem>& items)
    {
        const double shift = y - origin;
        const auto inRange = [&](double top) { return top >= lo - kEps && top < hi - kEps; };

        for (const auto& object : band.objects()) {
            const QRectF r = object->rect();
            switch (object->kind()) {
            case ReportObject::Kind::Text: {
                const auto& t = static_cast<const TextObject&>(*object);
                if (t.fill.isValid() || t.frame.visible()) {
                    // The part of the background within this portion (a split block is cut with it).
                    const double top = std::max(lo, r.top());
                    const double bottom = std::min(hi, r.bottom());
                    QRectF part;
                    if (bottom - top > kEps)
                        part = QRectF(r.left(), top, r.width(), bottom - top);
                    else if (r.height() <= kEps && inRange(r.top()))
                        part = r;
                    if (!part.isNull()) {
                        PreparedItem box;
                        box.kind = PreparedItem::Kind::Box;
                        box.name = t.name();
                        box.rect = part.translated(0, shift);
                        box.fill = t.fill;
                        box.stroke = t.frame;
                        items << box;
                    }
                }
                emitLines(t, lo, hi, shift, items);
                break;
            }
            case ReportObject::Kind::Picture: {
                const auto& p = static_cast<const PictureObject&>(*object);
                if (!inRange(r.top()) || p.image().isNull())
                    break;
                PreparedItem item;
                item.kind = PreparedItem::Kind::Picture;
                item.name = p.name();
                const QSizeF fitted = QSizeF(p.image().size()).scaled(r.size(), Qt::KeepAspectRatio);
                QRectF target(QPointF(), fitted);
                target.moveCenter(r.center());
                item.rect = target.translated(0, shift);
                item.image = p.image();
                items << item;
                break;
            }
            case ReportObject::Kind::Box: {
                const auto& b = static_cast<const BoxObject&>(*object);
                if (!inRange(r.top()))
                    break;
                PreparedItem item;
                item.kind = PreparedItem::Kind::Box;
                item.name = b.name();
                item.rect = r.translated(0, shift);
                item.fill = b.fill;
                item.stroke = b.frame;
                items << item;
                break;
            }
            case ReportObject::Kind::Line: {
                const auto& l = static_cast<const LineObject&>(*object);
                if (!inRange(r.top()))
                    break;
                PreparedItem item;
                item.kind = PreparedItem::Kind::Line;
                item.name = l.name();
                item.rect = r.translated(0, shift);
                item.line = l.line().translated(0, shift);
                item.stroke = l.stroke;
                items << item;
                break;
            }
            }
        }
    }

    void emitLines(const TextObject& t, double lo, double hi, double shift, QList<PreparedItem>& items)
    {
        const TextGeometry g(t);
        if (g.visible == 0)
            return;
        const int n = t.lineCount();
        int first = 0;
        if (n > 1 && std::isfinite(lo) && g.pitch > 0)
            first = std::clamp(int(std::floor((lo - g.top) / g.pitch)) - 1, 0, g.visible);
        for (int i = first; i < g.visible; ++i) {
            const QRectF box = g.lineBox(i, n);
            if (box.top() >= hi - kEps)
                break;
            if (box.top() < lo - kEps)
                continue;
            PreparedItem item;
            item.kind = PreparedItem::Kind::Text;
            item.name = t.name();
            item.rect = box.translated(0, shift);
            item.text = t.lines().at(i);
            if (t.expandDate)
                item.text.replace(QLatin1String("[DATE]"), today_);
            if (t.expandPageNumbers) {
                item.text.replace(QLatin1String("[PAGES]"), QString::number(pageCount_));
                item.text.replace(QLatin1String("[PAGE]"), QString::number(pageNumber_));
            }
            item.font = t.font;
            item.color = t.color;
            // A line of several keeps the horizontal alignment and is centred in its own box.
            item.alignment = n == 1 ? t.alignment
                                    : (t.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            items << item;
        }
    }

    PreparedReport& out_;
    QString today_;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    double pageHeight_ = 0; // where the page footers begin
    double y_ = 0;
    int pageNumber_ = 0; // while the page bands are placed
    int pageCount_ = 0;
};

} // namespace

PreparedReport prepare(const ReportLayout& layout)
{
    PreparedReport out;
    out.name = layout.name();
    out.pageLayout = layout.pageLayout();
    Preparer preparer(layout, out);
    preparer.run(layout);
    return out;
}

// ---------------------------------------------------------------- painting

void paintPage(const PreparedReport& report, int index, QPainter& painter, double dpi)
{
    const double k = dpi / 25.4;
    const auto device = [k](const QRectF& mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : dpi;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& item : report.pages.at(index).items) {
        switch (item.kind) {
        case PreparedItem::Kind::Box:
            if (item.fill.isValid())
                painter.fillRect(device(item.rect), item.fill);
            if (item.stroke.visible()) {
                painter.setPen(QPen(item.stroke.color, item.stroke.widthMm * k));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(device(item.rect));
            }
            break;
        case PreparedItem::Kind::Line:
            if (item.stroke.visible()) {
                painter.setPen(QPen(item.stroke.color, item.stroke.widthMm * k, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QLineF(item.line.p1() * k, item.line.p2() * k));
            }
            break;
        case PreparedItem::Kind::Picture:
            painter.drawImage(device(item.rect), item.image);
            break;
        case PreparedItem::Kind::Text: {
            QFont font(item.font.family);
            font.setBold(item.font.bold);
            // Point sizes are taken at the device's own resolution; scale to the one asked for.
            font.setPointSizeF(item.font.pointSize * dpi / deviceDpi);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setKerning(false);
            const QRectF box = device(item.rect);
            painter.save();
            painter.setClipRect(box, Qt::IntersectClip);
            painter.setFont(font);
            painter.setPen(item.color);
            painter.drawText(box, int(item.alignment) | Qt::TextSingleLine, item.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QImage renderPage(const PreparedReport& report, int index, double dpi)
{
    const double k = dpi / 25.4;
    const QRectF paper = report.pageLayout.fullRect(QPageLayout::Millimeter);
    const QRectF inside = report.pageLayout.paintRect(QPageLayout::Millimeter);
    QImage image(qRound(paper.width() * k), qRound(paper.height() * k), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(inside.left() * k, inside.top() * k);
    paintPage(report, index, painter, dpi);
    painter.end();
    return image;
}

bool writePdf(const PreparedReport& report, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageLayout(report.pageLayout);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Rotamondo"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0 && !writer.newPage())
            return false;
        paintPage(report, i, painter, writer.resolution());
    }
    return painter.end();
}

// ---------------------------------------------------------------- output

PrintJob printJob(const PreparedReport& report)
{
    PrintJob job;
    job.documentName = report.name;
    job.layout = report.pageLayout;
    job.pageCount = report.pageCount();
    job.paintPage = [report](QPainter& painter, int index, double dpi) { paintPage(report, index, painter, dpi); };
    return job;
}

QString printFailedMessage()
{
    return QStringLiteral("Attenzione: la stampa del documento non è andata a buon fine.");
}

PrintOutcome print(QWidget* parent, const PreparedReport& report)
{
    return UiPort::current().print(parent, printJob(report));
}

void preview(QWidget* parent, const PreparedReport& report)
{
    PreviewDialog dialog(report, parent);
    ui::runModal(dialog);
}

} // namespace report
