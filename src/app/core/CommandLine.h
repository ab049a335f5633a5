#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// The options that serve scheduled jobs and the shell. They never open a
// window: they print UTF-8 text and end with a status.
namespace cli {

enum Status {
    Ok = 0,            // done; for --scadenze: nothing due; for an import: every row imported
    SomethingDue = 1,  // --scadenze: at least one vehicle listed; an import: rows not imported
    CheckFailed = 1,   // the backup options: a backup damaged, changed or not ours
    Usage = 2,         // an option the program does not know, or one without what it needs
    ArchiveFailed = 3, // an archive or file could not be read or written, or the archives are busy
                       // (the message is on standard error); an import then imported nothing
};

// True when `arguments` (without the program name) ask for the command line
// rather than the windows: any argument at all.
bool wantsCommandLine(const QStringList& arguments);

// Runs the options in `arguments`; results go to `out`, usage after a mistake
// and failures to `err`. Returns the exit status.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The usage text (--help).
QString usage();

} // namespace cli
