/*
 * Runs the two server-copy options of the command line. Each one reads the archive server from the
 * settings and runs the copy in storage::server with a progress callback. It then turns the
 * CopyResult into a message and an exit status. copiedFiles lists what travels with the archives,
 * and ProgressLine draws the callback's progress on standard error. A missing server ends with
 * Usage before any copy starts. Only a Done outcome returns Ok; every other outcome returns
 * ArchiveFailed.
 */
#include "app/core/ServerCopyCommand.h"

#include "app/core/CommandLine.h"
#include "app/core/PasswordStore.h"
#include "backup/core/BackupManifest.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "storage/server/ServerCopy.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace cli {
namespace {

using storage::server::CopiedFiles;
using storage::server::CopyOutcome;
using storage::server::CopyResult;

// What goes with the archives: the photos, the attached documents, the
// password store and the settings the workstations share, each way without
// those each workstation keeps for itself (the server among them, so that a
// folder copied back works on its own).
CopiedFiles copiedFiles()
{
    // The file names come from the same constants the settings, password and backup code use, so
    // all of them name the same files.
    const QString settingsFile = QString::fromLatin1(settings::kSharedSettingsFile);
    const QString passwordFile = QString::fromLatin1(password::StoreFile);
    return {{QString::fromLatin1(backup::kPhotoFolder), QString::fromLatin1(backup::kDocumentFolder)},
            {passwordFile},
            settingsFile,
            settings::sharedPart,
            {passwordFile, settingsFile}};
}

const QString kNoServer = QStringLiteral(
    "rotamondo: nessun server degli archivi indicato. Scrivere in rotamondo.ini, nella sezione [Archivio],\n"
    "Server=host=INDIRIZZO dbname=DATABASE user=UTENTE\n");

// The progress of a long copy on one line of the terminal, rewritten in
// place; nothing when standard error is not a terminal (a scheduled job).
class ProgressLine {
public:
    explicit ProgressLine(QTextStream& err) : err_(err)
    {
#ifndef _WIN32
        // A terminal is detected only on non-Windows builds. On Windows shown_ stays false and no
        // progress line is ever drawn.
        shown_ = isatty(STDERR_FILENO) == 1;
#endif
    }
    // The closing newline leaves the shell's prompt below the rewritten line. It is written only
    // if update drew something.
    ~ProgressLine()
    {
        if (drawn_) {
            err_ << '\n';
            err_.flush();
        }
    }
    // Redraws only when the whole percent changes, so a copy that reports each record writes at
    // most 101 lines. For example, 0.421 and 0.428 both give 42, and the second call draws
    // nothing. percent_ starts at -1, so the first call always draws.
    void update(const QString& item, double fraction)
    {
        const int percent = int(fraction * 100);
        if (!shown_ || percent == percent_)
            return;
        percent_ = percent;
        drawn_ = true;
        // The carriage return goes back to the start of the same line. The trailing blanks cover
        // what a longer previous item name left behind.
        err_ << QStringLiteral("\rCopia in corso: %1% (%2)   ").arg(percent, 3).arg(item);
        err_.flush();
    }

private:
    QTextStream& err_;
    bool shown_ = false;
    bool drawn_ = false;
    int percent_ = -1;
};

// Only Done prints the counts on standard output and returns Ok. Each other outcome writes its
// text to standard error and returns ArchiveFailed.
int report(const CopyResult& result, const QString& done, const QString& notEmpty, const QString& failed,
           QTextStream& out, QTextStream& err)
{
    switch (result.outcome) {
    case CopyOutcome::Done:
        out << done.arg(result.archives).arg(result.records).arg(result.files) << '\n';
        out.flush();
        return Ok;
    case CopyOutcome::TargetNotEmpty: err << notEmpty << '\n'; break;
    // A failed, busy or stopped copy all get the same sentence, followed by the error's detail as
    // the reason.
    case CopyOutcome::Failed:
    case CopyOutcome::Busy:
    case CopyOutcome::Stopped:
        err << failed << '\n' << QStringLiteral("Motivo: ") << result.error.detail() << '\n';
        break;
    }
    err.flush();
    return ArchiveFailed;
}

} // namespace

int copyToServer(QTextStream& out, QTextStream& err)
{
    const auto server = settings::archiveServer();
    if (!server) {
        err << kNoServer;
        err.flush();
        return Usage;
    }
    CopyResult result;
    {
        // The ProgressLine lives in its own block, so its destructor ends the progress line before
        // report writes its messages.
        ProgressLine line(err);
        result = storage::server::copyFolderToServer(env::programFolder(), *server, copiedFiles(),
                                                     [&](const QString& item, double f) { line.update(item, f); });
    }
    return report(result, QStringLiteral("Copiati sul server %1 archivi (%2 schede) e %3 file."),
                  QStringLiteral("Il database del server contiene già delle schede o dei file: la copia non è stata "
                                 "fatta.\nGli archivi e i file si copiano solo in un database vuoto."),
                  QStringLiteral("Attenzione: la copia degli archivi sul server non è riuscita; sul server non è "
                                 "stato scritto nulla."),
                  out, err);
}

int copyFromServer(const QString& folder, QTextStream& out, QTextStream& err)
{
    const auto server = settings::archiveServer();
    if (!server) {
        err << kNoServer;
        err.flush();
        return Usage;
    }
    // The folder is made absolute and cleaned, so the copy and the messages use the same full
    // path. For example, a relative "a/../b" becomes the working folder followed by "/b".
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    CopyResult result;
    {
        ProgressLine line(err);
        result = storage::server::copyServerToFolder(*server, target, copiedFiles(),
                                                     [&](const QString& item, double f) { line.update(item, f); });
    }
    return report(result,
                  QStringLiteral("Copiati dal server in ") + QDir::toNativeSeparators(target)
                      + QStringLiteral(" %1 archivi (%2 schede) e %3 file."),
                  QStringLiteral("La cartella %1 contiene già degli archivi o dei file del programma: la copia "
                                 "non è stata fatta.\nIndicare una cartella vuota.")
                      .arg(QDir::toNativeSeparators(target)),
                  QStringLiteral("Attenzione: la copia degli archivi dal server non è riuscita; nella cartella "
                                 "non è rimasto nulla."),
                  out, err);
}

} // namespace cli
