/*
 * Turns a reader's raw rows into the table of an import, and a failure kind into its Italian
 * warning. tableOf cleans each row in place and keeps only rows that hold something. It then
 * checks the padded size against kMaxCells, pads every row and splits off the first one as
 * headers. Readers hand it their rows and return what it gives.
 */
#include "transfer/core/SheetTable.h"

#include <algorithm>

namespace transfer {

// Only three kinds use `detail`. CannotOpen puts it into the sentence (the quoted file name),
// Damaged appends it after a blank line when it is not empty, and TooLarge shows it in
// parentheses. None gives an empty message.
SheetError sheetError(SheetError::Kind kind, const QString& detail)
{
    QString message;
    switch (kind) {
    case SheetError::None: break;
    case SheetError::CannotOpen:
        message = QStringLiteral("Attenzione: il file %1 non si può aprire.\n\n"
                                 "Accertarsi che esista e che non sia aperto in un altro programma.")
                      .arg(detail);
        break;
    case SheetError::NotSpreadsheet:
        message = QStringLiteral("Attenzione: il file non è un foglio di calcolo leggibile.\n\n"
                                 "Si possono importare fogli di Excel (.xlsx), di LibreOffice (.ods), "
                                 "file CSV e le esportazioni del programma (.xls).");
        break;
    case SheetError::OldExcel:
        message = QStringLiteral("Attenzione: il file è nel vecchio formato di Excel (.xls) e non si può leggere.\n\n"
                                 "Salvarlo dal foglio di calcolo come .xlsx, .ods o CSV e riprovare.");
        break;
    case SheetError::Damaged:
        message = QStringLiteral("Attenzione: il file è danneggiato e non si può leggere.");
        if (!detail.isEmpty())
            message += QStringLiteral("\n\n") + detail;
        break;
    case SheetError::Empty: message = QStringLiteral("Attenzione: il foglio di calcolo è vuoto."); break;
    case SheetError::TooLarge:
        message
            = QStringLiteral("Attenzione: il foglio di calcolo è troppo grande per essere importato (%1).").arg(detail);
        break;
    }
    return {kind, message};
}

SheetRead tableOf(std::vector<RawRow> rows)
{
    SheetRead read;
    qsizetype width = 0;
    std::vector<RawRow> kept;
    for (RawRow& row : rows) {
        // Cells are changed only where they need it: rows repeated in a
        // workbook share their cells until then.
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const QString& cell = row.cells.at(i);
            if (!cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace()))
                row.cells[i] = cell.trimmed();
        }
        // `used` ends after the last non-empty cell: ["a", "", "b", "", ""] keeps three cells, and
        // the empty one in between stays. A row of blanks gives 0 and is dropped, so its number is
        // simply absent from sourceRows.
        qsizetype used = row.cells.size();
        while (used > 0 && row.cells.at(used - 1).isEmpty())
            --used;
        if (used == 0)
            continue;
        if (used < row.cells.size())
            row.cells.resize(used);
        width = std::max(width, used);
        kept.push_back(std::move(row));
    }
    if (kept.empty()) {
        read.error = sheetError(SheetError::Empty);
        return read;
    }
    // Checked against the padded size, not the cells read: one row of 1,024 columns and 10,000
    // rows make 10,240,000 cells and are refused even when the other rows are short. The product
    // is taken in qint64 so it cannot overflow.
    if (qint64(width) * qint64(kept.size()) > kMaxCells) {
        read.error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 celle").arg(kMaxCells));
        return read;
    }
    SheetTable& table = read.table;
    for (RawRow& row : kept) {
        if (row.cells.size() < width)
            row.cells.resize(width);
    }
    table.headerRow = kept.front().number;
    table.headers = std::move(kept.front().cells);
    table.rows.reserve(kept.size() - 1);
    table.sourceRows.reserve(kept.size() - 1);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        table.rows.push_back(std::move(kept[i].cells));
        table.sourceRows.push_back(kept[i].number);
    }
    return read;
}

} // namespace transfer
