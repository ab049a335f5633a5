#pragma once

#include "storage/ArchiveError.h"
#include "transfer/core/ImportFields.h"
#include "transfer/core/SheetTable.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What an import of a sheet does, worked out before anything is stored: the
// rows that become new cards, the rows that update cards already in the
// archive, and every row that cannot be imported with the reason. The import
// window and the command line show the same plan and store it the same way.
namespace transfer {

// What the archives hold already, as far as an import needs it.
struct ExistingRecords {
    QHash<QString, int> plates;       // vehicles: plateKey -> position of the first card with it
    QHash<QString, int> trips;        // trips: tripKey -> position
    QHash<QString, QString> vehicles; // trips: plateKey -> "Marca Modello" of the vehicle card
};

// The trip that makes two trips one: the plate (plateKey), the departure
// date, the destination (blanks and case aside) and the departure kilometres.
QString tripKey(const QString& targa, const QString& dataPartenza, const QString& luogo, const QString& kmPartenza);

// Reads what the import of `kind` needs from the archives of the program folder.
ArchiveError loadExisting(RecordKind kind, ExistingRecords& existing);

struct ImportOptions {
    bool cutLongTexts = false;   // a text longer than its field is cut instead of refused
    bool updateExisting = false; // a vehicle already in the archive is updated from its row
};

// A row that will be stored.
struct PlannedRow {
    int sourceRow = 0;  // its row number in the file
    int position = 0;   // the card it updates; 0 for a new card
    QStringList values; // the text of each of ImportPlan::fields
};

// A row that will not be stored, or one of the reasons why.
struct RowProblem {
    enum Kind { Value, Duplicate };
    int sourceRow = 0;
    QString column; // the column's header; empty when the whole row is meant
    QString reason; // an Italian sentence
    Kind kind = Value;

    // "Riga 5, colonna "Scad. bollo": la data "31/02/2024" non esiste."
    QString text() const;
};

struct ImportPlan {
    RecordKind kind = RecordKind::Vehicle;
    std::vector<int> fields;          // the fields the rows fill
    std::vector<PlannedRow> rows;     // in file order
    std::vector<RowProblem> problems; // in file order
    int totalRows = 0;                // data rows of the file
    int refusedRows = 0;              // rows with a value that cannot be stored
    int duplicateRows = 0;            // rows already in the archive or earlier in the file
    int updates = 0;                  // rows of `rows` that update a card

    int appends() const { return int(rows.size()) - updates; }
    // "48 righe da importare, 2 non importabili."
    QString summary() const;
};

// The plan for `table`, whose column c fills `columnFields[c]` (kIgnored: none);
// `progress` gets the fraction of the rows read now and then.
ImportPlan planImport(RecordKind kind, const SheetTable& table, const std::vector<int>& columnFields,
                      const ExistingRecords& existing, const ImportOptions& options,
                      const std::function<void(double)>& progress = {});

// The record a new row becomes: its values, and for a trip the zeros of the
// numbers left blank, as the trip card saves them. `data` is zeroed.
void fillNewRecord(const ImportPlan& plan, const PlannedRow& row, char* data);
// The stored record `data` with the row's values: only the fields the file
// has a column for and whose cell holds something.
void updateRecord(const ImportPlan& plan, const PlannedRow& row, char* data);

// Stores the plan in its archive in one go, all or nothing (see
// RecordArchive::writeAll); `progress` gets the fraction done and
// `firstAppended`, when given, the position of the first new card (0: none).
// With nothing to store, nothing is written.
ArchiveError storePlan(const ImportPlan& plan, const std::function<void(double)>& progress = {},
                       int* firstAppended = nullptr);

} // namespace transfer
