/*
 * Runs a sheet import from the command line and returns its exit status. The file is read and its
 * columns are matched to fields, with remembered choices applied. The archive's existing records
 * are loaded and an import plan is built. Every ignored column, each row problem and the plan
 * summary are printed before anything is stored. Rows are stored only when no row was refused, or
 * when skipProblems lets the others through.
 */
#include "transfer/core/ImportCommand.h"

#include "shared/core/TextFold.h"
#include "transfer/core/ImportPlan.h"
#include "transfer/core/SheetReader.h"

#include <QTextStream>

namespace transfer {
namespace {

int archiveFailed(const ArchiveError& error, QTextStream& err)
{
    // This reports an archive error on either loading or storing, always followed by the line
    // saying no row was imported.
    err << terminalText(ArchiveError::message(error)) << '\n' << QStringLiteral("Nessuna riga è stata importata.\n");
    err.flush();
    return ImportFailed;
}

} // namespace

int runImportCommand(RecordKind kind, const QString& file, bool skipProblems, QTextStream& out, QTextStream& err)
{
    const SheetRead read = readSheet(file);
    if (read.error) {
        err << terminalText(read.error.message) << '\n';
        err.flush();
        return ImportFailed;
    }
    const SheetTable& table = read.table;
    std::vector<int> fields = matchColumns(kind, table.headers);
    // Remembered choices fill only the columns the headers left unmatched.
    applyRememberedChoices(kind, table.headers, fields);
    ExistingRecords existing;
    if (const ArchiveError error = loadExisting(kind, existing); error.failed())
        return archiveFailed(error, err);
    const ImportPlan plan = planImport(kind, table, fields, existing, {});

    out << (kind == RecordKind::Vehicle ? QStringLiteral("Importazione dei veicoli da %1\n")
                                        : QStringLiteral("Importazione dei viaggi da %1\n"))
               .arg(file);
    // This list is printed after remembered choices are applied, so a column the user mapped
    // before is not listed. Columns are numbered from 1.
    for (qsizetype c = 0; c < table.headers.size(); ++c) {
        if (fields[std::size_t(c)] != kIgnored)
            continue;
        out << (table.headers[c].isEmpty()
                    ? QStringLiteral("La colonna %1, senza intestazione, è ignorata.\n").arg(c + 1)
                    : QStringLiteral("La colonna \"%1\" non corrisponde a nessun campo ed è ignorata.\n")
                          .arg(table.headers[c]));
    }
    for (const RowProblem& problem : plan.problems)
        out << problem.text() << '\n';
    out << plan.summary() << '\n';
    if (plan.refusedRows > 0 && !skipProblems) {
        out << QStringLiteral("Nessuna riga è stata importata: correggere le righe indicate, oppure usare "
                              "--salta-errori per importare le altre.\n");
        out.flush();
        return ImportReported;
    }
    if (const ArchiveError error = storePlan(plan); error.failed())
        return archiveFailed(error, err);
    const int stored = int(plan.rows.size());
    out << (stored == 1 ? QStringLiteral("Importata 1 riga.\n") : QStringLiteral("Importate %1 righe.\n").arg(stored));
    out.flush();
    // The status is ImportReported also when skipProblems left refused rows out, since fewer rows
    // were then stored than the plan counted.
    return stored == plan.totalRows ? ImportDone : ImportReported;
}

} // namespace transfer
