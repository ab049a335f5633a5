// The rewrite journal: any bytes either are one whole entry (a rewrite, a
// batch or the undo entry of a batch with rewrites), which encodes back to
// the same bytes, or are dropped; an entry always decodes to itself.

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
        if (const auto undo = journal::decodeUndo(input, length)) {
            FUZZ_CHECK(undo->recordsBefore >= 0);
            for (const journal::Entry& entry : undo->records)
                FUZZ_CHECK(entry.position >= 1 && entry.position <= undo->recordsBefore
                           && entry.record.size() == length);
            FUZZ_CHECK(journal::encodeUndo(*undo, length) == input);
            FUZZ_CHECK(!journal::decodeEntry(input, length) && !journal::decodeBatch(input, length));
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
        if (!record.isEmpty()) {
            // The input's record twice, at position 1 and at the last position before the batch.
            const journal::Undo undo{position, {{1, record}, {position, record}}};
            const auto back = journal::decodeUndo(journal::encodeUndo(undo, int(record.size())), int(record.size()));
            FUZZ_CHECK(back.has_value() == (position >= 1));
            if (back)
                FUZZ_CHECK(back->recordsBefore == position && back->records.size() == 2
                           && back->records[1].position == position && back->records[1].record == record);
        }
        const auto batch = journal::decodeBatch(journal::encodeBatch(position, 3378), 3378);
        FUZZ_CHECK(batch.has_value() == (position >= 0));
        if (batch)
            FUZZ_CHECK(*batch == position);
    }
    return 0;
}
