// The rewrite journal: any bytes either are one whole entry (a rewrite or a
// batch), which encodes back to the same bytes, or are dropped; an entry
// always decodes to itself.

#include "FuzzTarget.h"
#include "storage/Journal.h"

ROTA_FUZZ_TARGET(journal)
{
    const QByteArray input = fuzz::bytes(data, size);
    for (int length : {1, 122, 3370, 3378, static_cast<int>(input.size()) - 24}) {
        if (length <= 0)
            continue;
        if (const auto entry = journal::decodeEntry(input, length)) {
            FUZZ_CHECK(entry->record.size() == length);
            FUZZ_CHECK(journal::encodeEntry(entry->position, entry->record) == input);
        }
        if (const auto before = journal::decodeBatch(input, length)) {
            FUZZ_CHECK(*before >= 0);
            FUZZ_CHECK(journal::encodeBatch(*before, length) == input);
            FUZZ_CHECK(!journal::decodeEntry(input, length)); // never both
        }
    }
    if (size >= 8) {
        qint64 position = 0;
        for (int i = 0; i < 8; ++i)
            position = (position << 8) | data[i];
        const QByteArray record = input.mid(8);
        if (!record.isEmpty()) {
            const auto back = journal::decodeEntry(journal::encodeEntry(position, record), int(record.size()));
            FUZZ_CHECK(back.has_value() == (position >= 1));
            if (back)
                FUZZ_CHECK(back->position == position && back->record == record);
        }
        const auto batch = journal::decodeBatch(journal::encodeBatch(position, 3378), 3378);
        FUZZ_CHECK(batch.has_value() == (position >= 0));
        if (batch)
            FUZZ_CHECK(*batch == position);
    }
    return 0;
}
