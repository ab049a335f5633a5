// Preparing a report: the bands in their order down the pages, a band that
// does not fit moved to the next page or cut between whole lines, then the
// page headers and footers on every page once the number of pages is known.

#include "reports/ReportInternals.h"

#include "shared/core/Environment.h"

#include <algorithm>
#include <vector>

namespace report {

using detail::kEps;
using detail::kInf;

namespace {

// A piece of a band that must not be cut by a page break.
struct Atom {
    double top;
    double bottom;
};

class Preparer {
public:
    Preparer(const ReportLayout& layout, PreparedReport& out) : out_(out)
    {
        fields_.today = env::today().toString(QStringLiteral("dd/MM/yyyy"));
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
        fields_.pageCount = out_.pageCount();
        for (int i = 0; i < fields_.pageCount; ++i) {
            fields_.pageNumber = i + 1;
            QList<PreparedItem> header;
            QList<PreparedItem>& items = out_.pages[i].items;
            double top = 0;
            double bottom = pageHeight_;
            for (const auto& band : layout.bands()) {
                if (band->kind() == Band::Kind::PageHeader) {
                    detail::placeSlice(*band, -kInf, kInf, 0, top, fields_, header);
                    top += band->height();
                } else if (band->kind() == Band::Kind::PageFooter) {
                    detail::placeSlice(*band, -kInf, kInf, 0, bottom, fields_, items);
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
                const detail::TextGeometry g(t);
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
        detail::placeSlice(band, lo, hi, origin, y_, fields_, out_.pages.last().items);
    }

    PreparedReport& out_;
    detail::TextFields fields_; // the page number and count are set while the page bands are placed
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    double pageHeight_ = 0; // where the page footers begin
    double y_ = 0;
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

} // namespace report
