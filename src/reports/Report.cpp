// The report and its elements: text, picture, box and line objects in bands,
// found by name; and the look-ups on the prepared pages. Preparing the pages
// is in ReportPagination.cpp and ReportPlacement.cpp, painting them in
// ReportPainting.cpp, sending them out in ReportOutput.cpp.

#include "reports/Report.h"

#include <QRegularExpression>

#include <stdexcept>

namespace report {

namespace {

// Marked noreturn so band(), text() and picture() need no return after calling it.
[[noreturn]] void missing(const QString& what, const QString& name)
{
    throw std::invalid_argument(QStringLiteral("report: no %1 named \"%2\"").arg(what, name).toStdString());
}

} // namespace

void TextObject::setText(const QString& text)
{
    // Static, so the pattern is built once. CR LF comes first so a Windows break counts as one
    // break and not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    lines_ = text.split(breaks);
    // An empty string splits into one empty line, which is turned into no lines so lineCount() is
    // 0. "a\n" still gives two lines, the second empty.
    if (lines_.size() == 1 && lines_.front().isEmpty())
        lines_.clear();
}

double TextObject::effectiveLineSpacing() const
{
    // Without an explicit spacing this is 1.2 times the font size, in mm: an 8 pt font gives
    // 8*1.2*25.4/72, about 3.39 mm.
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
    // The reference is taken before the move; the unique_ptr keeps the object at the same address
    // even when the vector grows.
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
        // The first match in order of adding wins, so with a duplicate name the later object is
        // never found.
        if (object->name() == name)
            return object.get();
    }
    return nullptr;
}

ReportLayout::ReportLayout(QString name)
    : name_(std::move(name)),
      page_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
{ }

QSizeF ReportLayout::printableSize() const
{
    // The page minus its margins, with orientation applied: A4 landscape with 10 mm margins gives
    // 277 × 190 mm.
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
        // Bands are searched in order, and the first band holding the name decides.
        if (auto* object = band->findObject(name))
            return object;
    }
    return nullptr;
}

TextObject* ReportLayout::findText(const QString& name) const
{
    auto* object = findObject(name);
    // A name that belongs to another kind gives nullptr instead of a wrong cast.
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
    // `index` must be a valid page number.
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
        // A text of several lines gives one item per line, all under the object's name, so several
        // items can come back.
        if (item.name == itemName)
            out << item;
    }
    return out;
}

} // namespace report
