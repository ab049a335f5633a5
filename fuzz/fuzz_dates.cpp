// Date reading: any text either does not read, or reads as a real date that
// is written "dd/mm/yyyy" and reads back as the same date.

#include "FuzzTarget.h"
#include "shared/core/Dates.h"

ROTA_FUZZ_TARGET(dates)
{
    const QString text = fuzz::text(data, size);
    bool ok = false;
    const QDate date = parseDate(text, ok);
    if (!ok)
        return 0;
    FUZZ_CHECK(date.isValid());
    const QString written = formatDate(date);
    FUZZ_CHECK(written.size() == 10);
    bool again = false;
    FUZZ_CHECK(parseDate(written, again) == date);
    FUZZ_CHECK(again);
    return 0;
}
