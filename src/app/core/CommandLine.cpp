/*
 * Runs the program without its windows when it is started with arguments: run checks them and
 * hands them to the deadline report, the backup commands, the imports, the exports or the server
 * copies. Results go to out and messages go to err, and each path returns one of the exit statuses
 * that usage() describes. Options that carry a file are checked first and must stand alone
 * (exports, then server copies, then backup options). A single pass then collects the import,
 * --ics and --giorni values, after which help, version, import and finally the deadline report are
 * chosen, in that order.
 */
#include "app/core/CommandLine.h"

#include "app/core/Maker.h"
#include "app/core/ServerCopyCommand.h"
#include "backup/core/BackupSchedule.h"
#include "backup/core/Restore.h"
#include "deadlines/core/DeadlineCalendar.h"
#include "deadlines/core/DeadlineScan.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "shared/core/TextFold.h"
#include "storage/ArchiveError.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "transfer/core/ImportCommand.h"
#include "transfer/core/XlsxExport.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace cli {

namespace {

// The report of the four lists; with `calendarFile`, the calendar of the coming year written there too.
int printDeadlines(int leadDays, const QString& calendarFile, QTextStream& out, QTextStream& err)
{
    // The report is built for today with the given lead days; an archive failure is written to err
    // before anything reaches out and ends with ArchiveFailed.
    const DeadlineReportText report = deadlineReportText(env::today(), leadDays);
    if (report.error.failed()) {
        err << terminalText(ArchiveError::message(report.error)) << '\n';
        err.flush();
        return ArchiveFailed;
    }
    out << report.text;
    out.flush();
    // The calendar is written only after the report is on out, so a calendar failure leaves the
    // report printed while the status becomes ArchiveFailed.
    if (!calendarFile.isEmpty()) {
        // The absolute native path is used only in the messages; writeDeadlineCalendar receives
        // the file name as given.
        const QString target = QDir::toNativeSeparators(QFileInfo(calendarFile).absoluteFilePath());
        const CalendarWrite written = writeDeadlineCalendar(calendarFile, env::today(), leadDays, env::now());
        if (written.error.failed()) {
            err << terminalText(ArchiveError::message(written.error)) << '\n';
            err.flush();
            return ArchiveFailed;
        }
        if (written.fileFailed) {
            err << QStringLiteral("Impossibile scrivere il calendario %1.\n").arg(target);
            err.flush();
            return ArchiveFailed;
        }
        out << QStringLiteral("\nCalendario delle scadenze scritto in %1: %2 scadenze dei prossimi 12 mesi.\n")
                   .arg(target)
                   .arg(written.events);
        // Skipped unreadable dates are reported but do not change the exit status.
        if (written.unreadable > 0)
            out << QStringLiteral("Date non leggibili tralasciate: %1 (correggerle nelle schede dei veicoli).\n")
                       .arg(written.unreadable);
        out.flush();
    }
    // A written calendar does not change the result: anything due gives SomethingDue, otherwise
    // Ok.
    return report.anythingDue ? SomethingDue : Ok;
}

// Busy, with the archives in use elsewhere, is reported like a failure; the return after the
// switch covers a status value outside the listed ones.
int statusOf(const backup::Outcome& outcome)
{
    switch (outcome.status) {
    case backup::Status::Done: return Ok;
    case backup::Status::CheckFailed: return CheckFailed;
    case backup::Status::Busy:
    case backup::Status::Failed: return ArchiveFailed;
    }
    return ArchiveFailed;
}

int reportFailure(const backup::Outcome& outcome, QTextStream& err)
{
    err << outcome.message << '\n';
    err.flush();
    return statusOf(outcome);
}

// Totals the file sizes in a qint64. For example, two files of 1000 and 2500 bytes give "2 file,
// 3500 byte, copia del " followed by the creation date and time.
QString summary(const backup::Manifest& manifest)
{
    qint64 bytes = 0;
    for (const backup::ManifestFile& file : manifest.files)
        bytes += file.size;
    return QStringLiteral("%1 file, %2 byte, copia del %3")
        .arg(manifest.files.size())
        .arg(bytes)
        .arg(manifest.created.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

int takeBackup(const QString& file, QTextStream& out, QTextStream& err)
{
    // Without a file, the copy goes in the backup folder under the name backupName gives a manual
    // copy at the current time; a given file is made absolute.
    const QString target = file.isEmpty()
        ? backup::backupFolder() + QLatin1Char('/') + backup::backupName(backup::BackupKind::Manual, env::now())
        : QFileInfo(file).absoluteFilePath();
    backup::Manifest manifest;
    // The manifest is filled by createBackup and read only when the copy succeeded.
    if (const backup::Outcome made = backup::createBackup(target, &manifest); !made.ok())
        return reportFailure(made, err);
    out << QStringLiteral("Copia di sicurezza scritta: %1 (%2).\n")
               .arg(QDir::toNativeSeparators(target), summary(manifest));
    out.flush();
    return Ok;
}

int verifyBackup(const QString& file, QTextStream& out, QTextStream& err)
{
    backup::Manifest manifest;
    if (const backup::Outcome checked = backup::verifyBackup(file, &manifest); !checked.ok())
        return reportFailure(checked, err);
    out << QStringLiteral("La copia di sicurezza è integra: %1.\n").arg(summary(manifest));
    out.flush();
    return Ok;
}

int restoreBackup(const QString& file, QTextStream& out, QTextStream& err)
{
    QString saved;
    // saved receives where the previous data were saved, for the message below.
    const backup::Outcome restored = backup::restoreBackup(file, &saved);
    if (!restored.ok())
        return reportFailure(restored, err);
    // With the archives on the server, the message names the server and asks to reopen the program
    // on the other workstations left open.
    const bool onServer = backup::restoresOnServer();
    out << QStringLiteral("Ripristino completato da %1%2.\nI dati di prima sono salvati in %3.\n")
               .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()),
                    onServer ? QStringLiteral(" sul server degli archivi") : QString(),
                    QDir::toNativeSeparators(saved));
    if (onServer)
        out << QStringLiteral("Chiudere e riaprire il programma sulle altre postazioni rimaste aperte.\n");
    // Any message from a successful restore is added after the summary.
    if (!restored.message.isEmpty())
        out << restored.message << '\n';
    out.flush();
    return Ok;
}

// Prints the specific complaint and then the whole usage text to err, and returns Usage.
int usageError(const QString& message, QTextStream& err)
{
    err << QStringLiteral("rotamondo: %1\n").arg(message) << usage();
    err.flush();
    return Usage;
}

// --esporta-veicoli FILE, --esporta-viaggi FILE: the full export to a workbook.
int exportWorkbook(const QString& option, const QString& file, QTextStream& out, QTextStream& err)
{
    // Any option other than --esporta-veicoli exports the trips; run passes only the two export
    // options.
    const bool vehicles = option == QLatin1String("--esporta-veicoli");
    const xlsx::ExportOutcome outcome = vehicles ? xlsx::exportVehicles(QLatin1String(kArchivioVeicoli), file)
                                                 : xlsx::exportTrips(QLatin1String(kArchivioViaggi), file);
    // Both failures fall out of the switch to flush err and return ArchiveFailed; only Done
    // returns Ok.
    switch (outcome.kind) {
    case xlsx::ExportOutcome::ArchiveFailed: err << terminalText(ArchiveError::message(outcome.error)) << '\n'; break;
    case xlsx::ExportOutcome::WriteFailed: err << terminalText(xlsx::writeFailedText(file)) << '\n'; break;
    case xlsx::ExportOutcome::Done:
        // %L2 prints the record count with the default locale's digit grouping.
        out << QStringLiteral("Schede esportate in %1: %L2\n").arg(file).arg(outcome.records);
        out.flush();
        return Ok;
    }
    err.flush();
    return ArchiveFailed;
}

bool isExportOption(const QString& argument)
{
    return argument == QLatin1String("--esporta-veicoli") || argument == QLatin1String("--esporta-viaggi");
}

} // namespace

// Any argument at all selects the command line; whether the arguments make sense is left to run.
bool wantsCommandLine(const QStringList& arguments)
{
    return !arguments.isEmpty();
}

QString usage()
{
    return QStringLiteral("Uso: rotamondo [OPZIONE]\n"
                          "Senza opzioni avvia il programma.\n"
                          "\n"
                          "  --scadenze   scrive le revisioni, i tagliandi, le assicurazioni e i bolli\n"
                          "               scaduti o in scadenza nei giorni di preavviso ([Scadenze]\n"
                          "               Preavviso di rotamondo.ini, 7 se non indicato) ed esce con\n"
                          "               stato 0 se non ce ne sono, 1 se ce ne sono\n"
                          "  --giorni N   con --scadenze: N giorni di preavviso (da 1 a 365) per questa\n"
                          "               sola volta\n"
                          "  --ics FILE   con --scadenze: scrive anche in FILE il calendario (iCalendar)\n"
                          "               delle scadenze dei prossimi 12 mesi, con un promemoria ai giorni\n"
                          "               di preavviso; importato di nuovo aggiorna gli eventi\n"
                          "  --backup [FILE]\n"
                          "               scrive una copia di sicurezza di archivi, foto, documenti allegati,\n"
                          "               impostazioni e password in FILE (.zip); senza FILE nella cartella\n"
                          "               delle copie (Backup, o [CopiaSicurezza] Cartella di rotamondo.ini)\n"
                          "  --verifica-backup FILE\n"
                          "               controlla che la copia di sicurezza FILE sia integra\n"
                          "  --ripristina FILE\n"
                          "               rimette i dati della copia di sicurezza FILE nella cartella del\n"
                          "               programma, o sul server degli archivi se indicato, dopo aver\n"
                          "               salvato in una copia i dati attuali; solo se nessun'altra copia\n"
                          "               del programma sta usando gli archivi\n"
                          "  --importa-veicoli FILE\n"
                          "               importa i veicoli da un foglio di calcolo (.xlsx, .ods, .csv\n"
                          "               o un'esportazione .xls del programma); scrive le righe\n"
                          "               importate e quelle che non si possono importare; se una riga\n"
                          "               ha un errore non importa nulla ed esce con stato 1\n"
                          "  --importa-viaggi FILE\n"
                          "               importa allo stesso modo i viaggi nel registro\n"
                          "  --salta-errori\n"
                          "               con --importa-veicoli o --importa-viaggi: importa le righe\n"
                          "               senza errori e salta le altre\n"
                          "  --esporta-veicoli FILE.xlsx\n"
                          "               esporta ogni campo di ogni scheda del parco automezzi nel\n"
                          "               foglio di calcolo di Excel FILE.xlsx\n"
                          "  --esporta-viaggi FILE.xlsx\n"
                          "               esporta ogni campo di ogni scheda del registro viaggi, con i\n"
                          "               rifornimenti in un foglio a parte, in FILE.xlsx\n"
                          "  --copia-su-server\n"
                          "               copia gli archivi, le foto, gli allegati, la password e le\n"
                          "               impostazioni comuni della cartella del programma nel database del\n"
                          "               server indicato in rotamondo.ini ([Archivio] Server), tutti o\n"
                          "               nessuno; solo in un database che non contiene ancora schede\n"
                          "               né file\n"
                          "  --copia-dal-server CARTELLA\n"
                          "               scrive gli archivi e i file del server in CARTELLA, come li tiene\n"
                          "               la cartella del programma; solo in una cartella senza archivi\n"
                          "  -h, --help   mostra questo aiuto\n"
                          "  --version    mostra la versione del programma\n"
                          "\n"
                          "Stato di uscita: 0 nessuna scadenza (o opzione eseguita), 1 scadenze presenti,\n"
                          "copia di sicurezza non valida o righe non importate, 2 opzione sconosciuta o\n"
                          "incompleta, 3 archivio, file o server non leggibile o non scrivibile, o archivi\n"
                          "in uso da un'altra copia (un'importazione non ha importato nulla, una copia\n"
                          "da o verso il server non ha copiato nulla).\n");
}

// Checks in a fixed order and returns at the first problem, so nothing has been done yet when a
// usage error comes back.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // An export takes its file and nothing else.
    if (const auto exporting = std::find_if(arguments.begin(), arguments.end(), isExportOption);
        exporting != arguments.end()) {
        // The file is taken only when the line is exactly the export option followed by one
        // argument. "--esporta-viaggi out.xlsx" passes, while "out.xlsx --esporta-viaggi" or a
        // third argument leaves the file empty and gives a usage error.
        const QString file = arguments.size() == 2 && exporting == arguments.begin() ? arguments[1] : QString();
        if (file.isEmpty() || file.startsWith(QLatin1Char('-')))
            return usageError(
                QStringLiteral("%1 vuole il nome del file da scrivere, e nessun'altra opzione").arg(*exporting), err);
        return exportWorkbook(*exporting, file, out, err);
    }
    // The copies to and from the server: alone on the line.
    if (arguments.value(0) == QLatin1String("--copia-su-server")) {
        if (arguments.size() != 1)
            return usageError(QStringLiteral("--copia-su-server non vuole altro"), err);
        return copyToServer(out, err);
    }
    if (arguments.value(0) == QLatin1String("--copia-dal-server")) {
        // Exactly one folder must follow the option, not empty and not starting with a dash.
        if (arguments.size() != 2 || arguments[1].isEmpty() || arguments[1].startsWith(u'-'))
            return usageError(QStringLiteral("--copia-dal-server vuole la cartella in cui scrivere gli archivi"), err);
        return copyFromServer(arguments[1], out, err);
    }
    // These options take no value; any other argument left in the loop below is unknown.
    const QStringList known{QStringLiteral("--scadenze"), QStringLiteral("--help"), QStringLiteral("-h"),
                            QStringLiteral("--version"), QStringLiteral("--salta-errori")};
    // The backup options take a file: one at a time, alone on the line.
    const QString& first = arguments.value(0);
    // A backup option counts only in first place; anywhere later it falls to the loop and is
    // reported as unknown, as in "--scadenze --backup".
    const bool backupOption = first == QLatin1String("--backup") || first == QLatin1String("--verifica-backup")
        || first == QLatin1String("--ripristina");
    if (backupOption) {
        const QStringList files = arguments.mid(1);
        // At most one file is accepted, and a name beginning with "--" is refused as an option.
        if (files.size() > 1 || (files.size() == 1 && files.first().startsWith(QLatin1String("--"))))
            return usageError(QStringLiteral("%1 accetta un solo file").arg(first), err);
        // Only --backup may omit its file, falling back to the backup folder.
        if (first != QLatin1String("--backup") && files.isEmpty())
            return usageError(QStringLiteral("%1 richiede il file della copia di sicurezza").arg(first), err);
        const QString file = files.value(0);
        if (first == QLatin1String("--backup"))
            return takeBackup(file, out, err);
        if (first == QLatin1String("--verifica-backup"))
            return verifyBackup(file, out, err);
        // Only --ripristina is left at this point.
        return restoreBackup(file, out, err);
    }
    const QString importVehicles = QStringLiteral("--importa-veicoli");
    const QString importTrips = QStringLiteral("--importa-viaggi");
    // An import: its option and its file.
    std::optional<transfer::RecordKind> importKind;
    QString importFile;
    std::optional<int> leadDays;
    QString calendarFile;
    // An option with a value consumes the next argument with ++i, so that value is never read as
    // an option itself.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == importVehicles || argument == importTrips) {
            // A second import option is refused, even when it names the same kind.
            if (importKind)
                return usageError(QStringLiteral("si può importare un solo file alla volta"), err);
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty() || arguments[i + 1].startsWith(u'-'))
                return usageError(QStringLiteral("manca il file da importare dopo %1").arg(argument), err);
            importKind = argument == importVehicles ? transfer::RecordKind::Vehicle : transfer::RecordKind::Trip;
            importFile = arguments[++i];
            continue;
        }
        if (argument == QLatin1String("--ics")) {
            // value() returns an empty string past the end, so a trailing --ics fails the check
            // below.
            calendarFile = arguments.value(i + 1);
            if (calendarFile.isEmpty() || calendarFile.startsWith(QLatin1String("--")))
                return usageError(QStringLiteral("--ics richiede il nome del file del calendario"), err);
            ++i;
            continue;
        }
        if (argument == QLatin1String("--giorni")) {
            bool ok = false;
            // Parsed in base 10: "--giorni 30" gives 30 when 30 lies within the settings limits,
            // while a missing value, text such as "abc" or an out-of-range number gives a usage
            // error.
            const int days = arguments.value(i + 1).toInt(&ok, 10);
            if (!ok || days < settings::kMinLeadDays || days > settings::kMaxLeadDays)
                return usageError(QStringLiteral("--giorni richiede un numero di giorni da %1 a %2")
                                      .arg(settings::kMinLeadDays)
                                      .arg(settings::kMaxLeadDays),
                                  err);
            leadDays = days;
            ++i;
            continue;
        }
        // Any other argument, a stray file name included, stops here with a usage error.
        if (!known.contains(argument))
            return usageError(QStringLiteral("opzione sconosciuta: %1").arg(argument), err);
    }
    const bool skipProblems = arguments.contains(QStringLiteral("--salta-errori"));
    // --salta-errori outside an import is refused, except when --help is on the line, which lets
    // the help below be printed.
    if (skipProblems && !importKind && !arguments.contains(QStringLiteral("--help")))
        return usageError(QStringLiteral("--salta-errori vale solo con --importa-veicoli o --importa-viaggi"), err);
    // Help wins over every other request that passed the loop, so "--scadenze --help" only prints
    // the usage and returns Ok.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << usage();
        out.flush();
        return Ok;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        out << maker::programName() << ' ' << maker::programVersion() << '\n';
        out.flush();
        return Ok;
    }
    if (importKind) {
        // An import cannot be combined with the deadline options, whether --scadenze, --giorni or
        // --ics.
        if (arguments.contains(QStringLiteral("--scadenze")) || leadDays || !calendarFile.isEmpty())
            return usageError(QStringLiteral("--scadenze e l'importazione vanno chieste separatamente"), err);
        return transfer::runImportCommand(*importKind, importFile, skipProblems, out, err);
    }
    // The default request: the deadline report uses --giorni when it was given and the lead days
    // from the settings otherwise, and adds the calendar when --ics named a file.
    return printDeadlines(leadDays.value_or(settings::leadDays()), calendarFile, out, err);
}

} // namespace cli
