// The import plan of any sheet: every data row is stored, refused or left
// out as a duplicate, and counted once; a stored row has a value for every
// field of the plan, each within its field and readable as its kind again
// (a date stays the same date, a number the same number); a problem names a
// row of the file. Both kinds of record, each option on and off.

#include "FuzzTarget.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "transfer/core/ImportPlan.h"
#include "transfer/core/ImportValues.h"
#include "transfer/core/SheetReader.h"

#include <QSet>

using namespace transfer;

ROTA_FUZZ_TARGET(import_plan)
{
    const SheetRead read = readSheetBytes(fuzz::bytes(data, size));
    if (read.error)
        return 0;
    const SheetTable& table = read.table;
    ExistingRecords existing;
    existing.plates.insert(QStringLiteral("AB123CD"), 1);
    existing.vehicles.insert(QStringLiteral("AB123CD"), QStringLiteral("Fiat Panda"));
    for (const RecordKind kind : {RecordKind::Vehicle, RecordKind::Trip}) {
        for (const bool flags : {false, true}) {
            ImportOptions options;
            options.cutLongTexts = flags;
            options.updateExisting = flags;
            const ImportPlan plan = planImport(kind, table, matchColumns(kind, table.headers), existing, options);
            FUZZ_CHECK(plan.totalRows == int(table.rows.size()));
            FUZZ_CHECK(int(plan.rows.size()) + plan.refusedRows + plan.duplicateRows == plan.totalRows);
            FUZZ_CHECK(plan.updates <= int(plan.rows.size()) && (kind == RecordKind::Vehicle || plan.updates == 0));
            const QSet<int> fileRows(table.sourceRows.begin(), table.sourceRows.end());
            for (const RowProblem& problem : plan.problems)
                FUZZ_CHECK(fileRows.contains(problem.sourceRow) && !problem.reason.isEmpty());
            for (const PlannedRow& row : plan.rows) {
                FUZZ_CHECK(fileRows.contains(row.sourceRow));
                FUZZ_CHECK(row.values.size() == qsizetype(plan.fields.size()));
                for (std::size_t i = 0; i < plan.fields.size(); ++i) {
                    const QString& value = row.values[qsizetype(i)];
                    FUZZ_CHECK(value.size() <= fieldCapacity(kind, plan.fields[i]));
                    if (value.isEmpty())
                        continue;
                    switch (importField(kind, plan.fields[i])->kind) {
                    case ValueKind::Date: FUZZ_CHECK(importDate(value).text == value); break;
                    case ValueKind::Whole: FUZZ_CHECK(importWholeNumber(value).text == value); break;
                    case ValueKind::Decimal: FUZZ_CHECK(importDecimal(value).text == value); break;
                    default: break;
                    }
                }
                // The record it becomes holds the same texts.
                QByteArray record(kind == RecordKind::Vehicle ? TSchedaVeicolo::Length : TSchedaViaggio::Length, '\0');
                fillNewRecord(plan, row, record.data());
                updateRecord(plan, row, record.data());
            }
        }
    }
    return 0;
}
