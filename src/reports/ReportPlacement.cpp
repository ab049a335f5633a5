// Placing a band's objects as items of a prepared page: where the lines of a
// text stand, how a picture fits its rectangle, which objects a slice of a
// band holds when the band is cut between pages.

#include "reports/ReportInternals.h"

#include <algorithm>
#include <cmath>

namespace report::detail {

// Works out where the block of lines starts inside the text's rect and how many lines can be shown
// there.
TextGeometry::TextGeometry(const TextObject& t) : rect(t.rect()), pitch(t.effectiveLineSpacing())
{
    const int n = t.lineCount();
    top = rect.top();
    // With zero or one line nothing is aligned here: visible is 0 or 1, and lineBox gives a single
    // line the whole rect.
    if (n <= 1) {
        visible = n;
        return;
    }
    const double block = n * pitch;
    // Vertical alignment moves the block only when it is shorter than the rect; a taller block
    // starts at the top and its overflow is cut.
    if (block < rect.height()) {
        if (t.alignment & Qt::AlignBottom)
            top = rect.bottom() - block;
        else if (t.alignment & Qt::AlignVCenter)
            top = rect.top() + (rect.height() - block) / 2;
    }
    visible = 0;
    // With a pitch of zero or less no line is visible, which also avoids dividing by zero.
    if (pitch > 0) {
        // ceil counts a partly shown last line, and kEps keeps a rounding error just past a whole
        // number from adding one more: a 10 mm rect with a 4 mm pitch gives ceil(2.5) = 3 lines.
        const double fit = std::ceil((rect.bottom() - top) / pitch - kEps);
        visible = int(std::clamp(fit, 0.0, double(n)));
    }
}

QRectF TextGeometry::lineBox(int i, int lineCount) const
{
    if (lineCount == 1)
        return rect;
    // Line i is pitch tall from top; intersecting with rect cuts the partly shown last line at the
    // rect's bottom.
    return QRectF(rect.left(), top + i * pitch, rect.width(), pitch).intersected(rect);
}

namespace {

void placeLines(const TextObject& t, double lo, double hi, double shift, const TextFields& fields,
                QList<PreparedItem>& items)
{
    // Emits one Text item for each visible line whose top lies in [lo, hi).
    const TextGeometry g(t);
    if (g.visible == 0)
        return;
    const int n = t.lineCount();
    int first = 0;
    // When lo is finite, the loop starts just before the first line that can reach the slice; the
    // minus one leaves room for rounding, and the check below still skips lines above lo.
    if (n > 1 && std::isfinite(lo) && g.pitch > 0)
        first = std::clamp(int(std::floor((lo - g.top) / g.pitch)) - 1, 0, g.visible);
    for (int i = first; i < g.visible; ++i) {
        const QRectF box = g.lineBox(i, n);
        // Lines go downward in order, so once one starts at or below hi every later one does too.
        if (box.top() >= hi - kEps)
            break;
        if (box.top() < lo - kEps)
            continue;
        PreparedItem item;
        item.kind = PreparedItem::Kind::Text;
        item.name = t.name();
        // shift moves the box from band coordinates to its place on the page.
        item.rect = box.translated(0, shift);
        item.text = t.lines().at(i);
        if (t.expandDate)
            item.text.replace(QLatin1String("[DATE]"), fields.today);
        if (t.expandPageNumbers) {
            item.text.replace(QLatin1String("[PAGES]"), QString::number(fields.pageCount));
            item.text.replace(QLatin1String("[PAGE]"), QString::number(fields.pageNumber));
        }
        item.font = t.font;
        item.color = t.color;
        // A line of several keeps the horizontal alignment and is centred in its own box.
        item.alignment = n == 1 ? t.alignment : (t.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        items << item;
    }
}

} // namespace

// Emits the items of the band objects that fall in the band range [lo, hi), moved by y − origin:
// with origin 50 and y 20, an object at 60 lands at 30.
void placeSlice(const Band& band, double lo, double hi, double origin, double y, const TextFields& fields,
                QList<PreparedItem>& items)
{
    const double shift = y - origin;
    // Boxes, lines and pictures are never cut: each appears whole in the one slice that holds its
    // top.
    const auto inRange = [&](double top) { return top >= lo - kEps && top < hi - kEps; };

    for (const auto& object : band.objects()) {
        const QRectF r = object->rect();
        switch (object->kind()) {
        case ReportObject::Kind::Text: {
            const auto& t = static_cast<const TextObject&>(*object);
            if (t.fill.isValid() || t.frame.visible()) {
                // The part of the background within this slice (a split block is cut with it).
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
            // The lines are placed separately, line by line, so a split text shows on each page
            // only the lines whose tops fall in that slice.
            placeLines(t, lo, hi, shift, fields, items);
            break;
        }
        case ReportObject::Kind::Picture: {
            const auto& p = static_cast<const PictureObject&>(*object);
            if (!inRange(r.top()) || p.image().isNull())
                break;
            PreparedItem item;
            item.kind = PreparedItem::Kind::Picture;
            item.name = p.name();
            // Worked number: a 200×100 image in a 40×40 rect becomes 40×20, centred with 10 mm
            // above and below it.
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
            // The line's own points are shifted as well, because the painter draws item.line and
            // not the rect.
            item.line = l.line().translated(0, shift);
            item.stroke = l.stroke;
            items << item;
            break;
        }
        }
    }
}

} // namespace report::detail
