// The workbook readers (.xlsx and .ods through the zip, our HTML .xls) and the
// entry point that chooses among them: for any bytes, a table or an error
// with its message, never a crash, never a table beyond the limits; every row
// as wide as the headers, none blank, their numbers in the sheet rising.
// Seeds: the fixtures of the tests, whole and damaged.

#include "FuzzTarget.h"
#include "transfer/core/SheetReader.h"
#include "transfer/core/ZipSheetReader.h"

namespace {

void checkRead(const transfer::SheetRead& read)
{
    const transfer::SheetTable& table = read.table;
    if (read.error) {
        FUZZ_CHECK(read.error.message.startsWith(u"Attenzione: "));
        FUZZ_CHECK(table.headers.isEmpty() && table.rows.empty());
        return;
    }
    FUZZ_CHECK(!table.headers.isEmpty() && table.columns() <= transfer::kMaxColumns + 1);
    FUZZ_CHECK(qsizetype(table.rows.size()) <= transfer::kMaxRows);
    FUZZ_CHECK(table.rows.size() == table.sourceRows.size());
    int previous = table.headerRow;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        FUZZ_CHECK(table.rows[r].size() == table.columns());
        bool blank = true;
        for (const QString& cell : table.rows[r])
            blank = blank && cell.isEmpty();
        FUZZ_CHECK(!blank);
        FUZZ_CHECK(table.sourceRows[r] > previous);
        previous = table.sourceRows[r];
    }
}

} // namespace

ROTA_FUZZ_TARGET(sheet)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    checkRead(transfer::readSheetBytes(bytes));
    // The zip path even for bytes that do not start as a zip.
    checkRead(transfer::readZipSheet(bytes));
    return 0;
}
