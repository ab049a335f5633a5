#include "app/core/CommandLine.h"

#include "app/core/Maker.h"
#include "deadlines/core/DeadlineScan.h"
#include "shared/core/Environment.h"
#include "storage/ArchiveError.h"

#include <QTextStream>

namespace cli {

namespace {

// The archive message as one line per paragraph on a terminal.
QString terminalText(QString message)
{
    message.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return message;
}

int printDeadlines(QTextStream& out, QTextStream& err)
{
    const DeadlineReportText report = deadlineReportText(env::today());
    if (report.error.failed()) {
        err << terminalText(ArchiveError::message()) << '\n';
        err.flush();
        return ArchiveFailed;
    }
    out << report.text;
    out.flush();
    return report.anythingDue ? SomethingDue : Ok;
}

} // namespace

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
                          "               scaduti o in scadenza nei prossimi 7 giorni ed esce con\n"
                          "               stato 0 se non ce ne sono, 1 se ce ne sono\n"
                          "  -h, --help   mostra questo aiuto\n"
                          "  --version    mostra la versione del programma\n"
                          "\n"
                          "Stato di uscita: 0 nessuna scadenza (o opzione eseguita), 1 scadenze presenti,\n"
                          "2 opzione sconosciuta, 3 archivio non leggibile.\n");
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QStringList known{QStringLiteral("--scadenze"), QStringLiteral("--help"), QStringLiteral("-h"),
                            QStringLiteral("--version")};
    for (const QString& argument : arguments) {
        if (!known.contains(argument)) {
            err << QStringLiteral("rotamondo: opzione sconosciuta: %1\n").arg(argument) << usage();
            err.flush();
            return Usage;
        }
    }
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
    return printDeadlines(out, err);
}

} // namespace cli
