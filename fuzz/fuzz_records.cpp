// The three record layouts: any bytes decode; what is decoded encodes to bytes
// that decode to the same fields, and encoding again gives the same bytes; a
// field read alone reads as in the whole record.

#include "FuzzTarget.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename R>
void roundTrip(const std::uint8_t* data, std::size_t size)
{
    QByteArray raw(R::Length, '\0');
    std::memcpy(raw.data(), data, std::min<std::size_t>(size, R::Length));
    const R first = R::decode(raw);
    const QByteArray encoded = first.encode();
    FUZZ_CHECK(encoded.size() == R::Length);
    const R second = R::decode(encoded);
    for (std::size_t i = 0; i < R::FieldCount; ++i) {
        const auto field = static_cast<typename R::Field>(i);
        FUZZ_CHECK(second[field] == first[field]);
        FUZZ_CHECK(R::read(raw.constData(), field) == first[field]);
        FUZZ_CHECK(first[field].size() <= R::capacity(field));
    }
    FUZZ_CHECK(second.encode() == encoded);
}

} // namespace

ROTA_FUZZ_TARGET(records)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0: roundTrip<TSchedaVeicolo>(data + 1, size - 1); break;
    case 1: roundTrip<TSchedaViaggio>(data + 1, size - 1); break;
    default: roundTrip<TVoceCosto>(data + 1, size - 1); break;
    }
    return 0;
}
