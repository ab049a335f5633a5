// What the files of the report engine share among themselves and nobody else
// includes: the tolerances, where the lines of a text object stand, and the
// placing of a band (or a slice of it) as items of a prepared page.
#pragma once

#include "reports/Report.h"

#include <limits>

namespace report::detail {

constexpr double kEps = 1e-6;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Where the lines of a text object stand within its band.
struct TextGeometry {
    QRectF rect;    // the object
    double top = 0; // top of the first line
    double pitch = 0;
    int visible = 0; // lines that start inside the rectangle

    explicit TextGeometry(const TextObject& t);

    // The box of line i within the band: the whole rectangle for a single line.
    QRectF lineBox(int i, int lineCount) const;
};

// What replaces the bracketed words of a text that asks for it: "[DATE]",
// "[PAGE]" and "[PAGES]".
struct TextFields {
    QString today;      // dd/MM/yyyy
    int pageNumber = 0; // known only while the page headers and footers are placed
    int pageCount = 0;
};

// Places what of `band` starts within [lo, hi) into `items`, with band position
// `origin` at page position `y`. A text's fill and frame are cut to the slice.
void placeSlice(const Band& band, double lo, double hi, double origin, double y, const TextFields& fields,
                QList<PreparedItem>& items);

} // namespace report::detail
