#pragma once

#include "transfer/core/ColumnMatch.h"

#include <QString>

class QTextStream;

// The import of the command line (--importa-veicoli, --importa-viaggi): the
// same plan as the import window, printed in Italian instead of shown.
namespace transfer {

enum ImportStatus {
    ImportDone = 0,     // every row imported
    ImportReported = 1, // some rows not imported, listed on standard output
    ImportFailed = 3,   // the file or the archive could not be read or written: nothing imported
};

// Imports `file` into the archive of `kind`. Rows with a problem stop the
// whole import unless `skipProblems`, which imports the others; rows already
// in the archive are listed and left out. Returns an ImportStatus.
int runImportCommand(RecordKind kind, const QString& file, bool skipProblems, QTextStream& out, QTextStream& err);

} // namespace transfer
