// The CSV reader: for any bytes, a table or an error, never both; every row
// as wide as the headers and no wider than the limit, with the number of a
// line of the file, in order after the headers'; no row blank; the separator
// found is one of the three. The same bytes read through the entry point
// (when they are taken as CSV) give the same table.

#include "FuzzTarget.h"
#include "transfer/core/CsvReader.h"
#include "transfer/core/SheetReader.h"

ROTA_FUZZ_TARGET(csv)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString text = transfer::decodeText(bytes);
    const QChar separator = transfer::detectSeparator(text);
    FUZZ_CHECK(separator == u',' || separator == u';' || separator == u'\t');

    const transfer::SheetRead read = transfer::readCsv(bytes);
    const transfer::SheetTable& table = read.table;
    if (read.error) {
        FUZZ_CHECK(!read.error.message.isEmpty());
        FUZZ_CHECK(table.headers.isEmpty() && table.rows.empty());
        return 0;
    }
    FUZZ_CHECK(!table.headers.isEmpty() && table.columns() <= transfer::kMaxColumns + 1);
    FUZZ_CHECK(table.rows.size() == table.sourceRows.size());
    const qsizetype lines = text.count(u'\n') + text.count(u'\r') + 1;
    int previous = table.headerRow;
    FUZZ_CHECK(previous >= 1);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        FUZZ_CHECK(row.size() == table.columns());
        bool blank = true;
        for (const QString& cell : row) {
            FUZZ_CHECK(cell == cell.trimmed());
            blank = blank && cell.isEmpty();
        }
        FUZZ_CHECK(!blank);
        FUZZ_CHECK(table.sourceRows[r] > previous && table.sourceRows[r] <= lines);
        previous = table.sourceRows[r];
    }

    const transfer::SheetRead again = transfer::readSheetBytes(bytes);
    const QByteArray start = (bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes).trimmed();
    if (!again.error && !start.startsWith("PK") && !start.startsWith("<")) {
        FUZZ_CHECK(again.table.headers == table.headers);
        FUZZ_CHECK(again.table.rows == table.rows);
    }
    return 0;
}
