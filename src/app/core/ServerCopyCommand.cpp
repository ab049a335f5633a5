#include "app/core/ServerCopyCommand.h"

#include "app/core/CommandLine.h"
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

using storage::server::CopyOutcome;
using storage::server::CopyResult;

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
        shown_ = isatty(STDERR_FILENO) == 1;
#endif
    }
    ~ProgressLine()
    {
        if (drawn_) {
            err_ << '\n';
            err_.flush();
        }
    }
    void update(const QString& archive, double fraction)
    {
        const int percent = int(fraction * 100);
        if (!shown_ || percent == percent_)
            return;
        percent_ = percent;
        drawn_ = true;
        err_ << QStringLiteral("\rCopia in corso: %1% (%2)   ").arg(percent, 3).arg(archive);
        err_.flush();
    }

private:
    QTextStream& err_;
    bool shown_ = false;
    bool drawn_ = false;
    int percent_ = -1;
};

int report(const CopyResult& result, const QString& done, const QString& notEmpty, const QString& failed,
           QTextStream& out, QTextStream& err)
{
    switch (result.outcome) {
    case CopyOutcome::Done:
        out << done.arg(result.archives).arg(result.records) << '\n';
        out.flush();
        return Ok;
    case CopyOutcome::TargetNotEmpty: err << notEmpty << '\n'; break;
    case CopyOutcome::Failed:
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
        ProgressLine line(err);
        result = storage::server::copyFolderToServer(
            env::programFolder(), *server, [&](const QString& archive, double f) { line.update(archive, f); });
    }
    return report(result, QStringLiteral("Copiati sul server %1 archivi (%2 schede)."),
                  QStringLiteral("Il database del server contiene già delle schede: la copia non è stata fatta.\n"
                                 "Gli archivi si copiano solo in un database vuoto."),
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
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    CopyResult result;
    {
        ProgressLine line(err);
        result = storage::server::copyServerToFolder(
            *server, target, [&](const QString& archive, double f) { line.update(archive, f); });
    }
    return report(result,
                  QStringLiteral("Copiati dal server in ") + QDir::toNativeSeparators(target)
                      + QStringLiteral(" %1 archivi (%2 schede)."),
                  QStringLiteral("La cartella %1 contiene già degli archivi: la copia non è stata fatta.\n"
                                 "Indicare una cartella senza archivi.")
                      .arg(QDir::toNativeSeparators(target)),
                  QStringLiteral("Attenzione: la copia degli archivi dal server non è riuscita; nella cartella "
                                 "non è rimasto nulla."),
                  out, err);
}

} // namespace cli
