// The rows of an archive as the server streams them (COPY ... FORMAT binary):
// any bytes, cut anywhere, give the rows of the same bytes read in one piece,
// each row a position and a record of the archive's length, or an error;
// never a row past an error. Rows the writer encodes read back as they were.

#include "FuzzTarget.h"
#include "storage/server/BinaryCopy.h"

#include <vector>

using storage::server::CopyRowReader;
namespace copyrows = storage::server::copyrows;

namespace {

struct Read {
    std::vector<std::pair<qint32, QByteArray>> rows;
    bool failed = false;
    bool ended = false;
};

Read readInPieces(const QByteArray& stream, int recordLength, qsizetype piece)
{
    Read out;
    CopyRowReader reader(recordLength);
    const auto row = [&](qint32 position, const char* record) {
        out.rows.emplace_back(position, QByteArray(record, recordLength));
        return true;
    };
    for (qsizetype at = 0; at < stream.size() && !out.failed; at += piece)
        out.failed = !reader.feed(stream.constData() + at, std::min(piece, stream.size() - at), row);
    FUZZ_CHECK(out.failed == !reader.error().isEmpty());
    out.ended = reader.ended();
    return out;
}

} // namespace

ROTA_FUZZ_TARGET(copy_rows)
{
    const QByteArray input = fuzz::bytes(data, size);
    const int piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (int length : {1, 7, 122}) {
        const Read whole = readInPieces(input, length, qMax<qsizetype>(1, input.size()));
        const Read cut = readInPieces(input, length, piece);
        FUZZ_CHECK(whole.failed == cut.failed);
        FUZZ_CHECK(whole.ended == cut.ended);
        FUZZ_CHECK(whole.rows == cut.rows);
        for (const auto& [position, record] : whole.rows)
            FUZZ_CHECK(record.size() == length);
    }
    // The input as records of 7 bytes at positions from 1, written and read back.
    QByteArray stream = copyrows::header();
    std::vector<std::pair<qint32, QByteArray>> written;
    for (qsizetype at = 0; at + 7 <= input.size(); at += 7) {
        written.emplace_back(qint32(written.size() + 1), input.mid(at, 7));
        copyrows::appendRow(stream, written.back().first, written.back().second.constData(), 7);
    }
    stream += copyrows::trailer();
    const Read back = readInPieces(stream, 7, piece);
    FUZZ_CHECK(!back.failed && back.ended);
    FUZZ_CHECK(back.rows == written);
    return 0;
}
