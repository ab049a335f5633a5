// List order: the sort of the list windows gives exactly the order of the
// comparison (equal lines in their first order), dates at the head of lines
// included, and the comparison is a consistent order. Input: lines separated by line feeds, as UTF-8.

#include "FuzzTarget.h"
#include "shared/core/ListOrder.h"
#include "shared/core/TextFold.h"

#include <algorithm>

ROTA_FUZZ_TARGET(list_order)
{
    const QStringList lines = fuzz::text(data, size).split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const int ab = compareListLines(lines[i], lines[i + 1]);
        const int ba = compareListLines(lines[i + 1], lines[i]);
        FUZZ_CHECK((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0));
    }
    QStringList expected = lines;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return compareListLines(a, b) < 0; });
    QStringList sorted = lines;
    sortListLines(sorted);
    FUZZ_CHECK(sorted == expected);
    return 0;
}
