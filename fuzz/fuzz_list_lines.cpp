// List lines: for any stored bytes, the line built from the raw record (what
// the scans use) is the line built from the decoded record (what a picked
// record is compared with).

#include "FuzzTarget.h"
#include "shared/core/ListLines.h"

#include <algorithm>
#include <cstring>

ROTA_FUZZ_TARGET(list_lines)
{
    constexpr int kLength = std::max({TSchedaVeicolo::Length, TSchedaViaggio::Length, TVoceCosto::Length});
    QByteArray raw(kLength, '\0');
    std::memcpy(raw.data(), data, std::min<std::size_t>(size, kLength));
    const char* bytes = raw.constData();

    const TSchedaVeicolo vehicle = TSchedaVeicolo::decode(bytes);
    FUZZ_CHECK(vehicleSearchLine(bytes) == vehicleSearchLine(vehicle));
    for (auto field : {TSchedaVeicolo::ScadRevisione, TSchedaVeicolo::ScadTagliando, TSchedaVeicolo::ScadAssicurazione,
                       TSchedaVeicolo::ScadBollo})
        FUZZ_CHECK(deadlineLine(bytes, field) == deadlineLine(vehicle, field));

    const TSchedaViaggio trip = TSchedaViaggio::decode(bytes);
    FUZZ_CHECK(tripLine(bytes) == tripLine(trip));
    FUZZ_CHECK(summaryLine(bytes) == summaryLine(trip));

    const TVoceCosto cost = TVoceCosto::decode(bytes);
    FUZZ_CHECK(costLine(bytes) == costLine(cost));
    return 0;
}
