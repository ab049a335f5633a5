// Amount normalisation and conversion: whatever is typed or pasted, the
// normalised text reads back as a number and normalises to itself; the
// shortest general form reads back too; the key filters take any key.

#include "FuzzTarget.h"
#include "shared/core/Amounts.h"

#include <algorithm>
#include <cmath>

ROTA_FUZZ_TARGET(amounts)
{
    const QString typed = fuzz::text(data, size);
    for (int places : {2, 4}) {
        const QString amount = normalizeAmount(typed, places);
        bool ok = false;
        const double value = parseNumber(amount, ok);
        FUZZ_CHECK(ok);
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(amount.contains(u','));
        FUZZ_CHECK(!amount.contains(u'E') && !amount.contains(u'e'));
        FUZZ_CHECK(normalizeAmount(amount, places) == amount);
    }

    bool ok = false;
    const double value = parseNumber(typed, ok);
    if (ok) {
        FUZZ_CHECK(std::isfinite(value));
        const QString general = formatGeneral(value);
        bool again = false;
        const double back = parseNumber(general, again);
        FUZZ_CHECK(again);
        FUZZ_CHECK(formatGeneral(back) == general);
    }

    if (size >= 4) {
        const int key = static_cast<int>(data[0] | (data[1] << 8) | (data[2] << 16));
        const QString typedKey = fuzz::text(data + 3, std::min<std::size_t>(size - 3, 4));
        amountKey(key, typedKey);
        wholeNumberKey(key, typedKey);
    }
    FUZZ_CHECK(blankRule(typed).isEmpty() == false);
    return 0;
}
