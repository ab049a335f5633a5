#pragma once

#include "shared/core/ListBuild.h"
#include "shared/core/Spreadsheet.h"
#include "storage/ArchiveError.h"
#include "transfer/core/XlsxWriter.h"

#include <QString>
#include <QStringView>

#include <span>

// The full exports to an Excel workbook: every field of every vehicle card,
// or every field of every trip with the refuellings on a sheet of their own.
// Quantities and dates are number and date cells that show the program's
// text (xlsx::cellOf); every other field is its exact text. The first column,
// "N.", is the card's position in its archive, as in the export grid.
namespace xlsx {

// A record field in a column of the workbook, with the caption the program
// gives it (the .xls export's header, or the card's caption).
struct FieldColumn {
    int field;          // in the record layout
    const char* header; // UTF-8
    int width;          // characters its texts usually take
    spreadsheet::CellKind kind = spreadsheet::CellKind::Text;
};

// Every field of the vehicle record, in the order of the record.
std::span<const FieldColumn> vehicleColumns();
// Every field of the trip record but the five refuellings, in the order of the record.
std::span<const FieldColumn> tripColumns();

// The sheets of each workbook: "Parco Automezzi"; "Registro Viaggi" and "Rifornimenti".
QList<Sheet> vehicleSheets();
QList<Sheet> tripSheets();

// Whether a refuelling row of a trip card holds a refuelling: a date, a time
// or a station written, or litres or an amount other than zero (a text that
// is no number counts: it is the user's). A new card's row, litres "0" and
// amount "0,00", holds none.
bool hasRefuelling(QStringView date, QStringView time, QStringView station, QStringView litres, QStringView amount);

struct ExportOutcome {
    enum Kind { Done, ArchiveFailed, WriteFailed };
    Kind kind = Done;
    ArchiveError error; // ArchiveFailed: what the archive said
    qint64 records = 0; // cards exported
};

// Reads the whole archive `archive` (a name in the program folder or a path)
// under one shared lock, then writes the workbook to `path`; `progress` hears
// how far the whole is. Nothing is written when the archive cannot be read;
// a failed write leaves no file under `path` and an old one untouched.
ExportOutcome exportVehicles(const QString& archive, const QString& path, const ScanProgress& progress = {});
ExportOutcome exportTrips(const QString& archive, const QString& path, const ScanProgress& progress = {});

// The warning for a workbook that could not be written to `path`.
QString writeFailedText(const QString& path);

// `chosen` as the workbook's file: ".xlsx" added unless the name ends with it
// ("Viaggi" gives "Viaggi.xlsx", "Viaggi 12.2024" gives "Viaggi 12.2024.xlsx"),
// so that the desktop always opens it with a spreadsheet program.
QString withXlsxExtension(const QString& chosen);

} // namespace xlsx
