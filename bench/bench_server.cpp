// Measures the lists and the cards on the archive server beside the same on
// the program folder, and the copy of the folder's archives to the server.
//
//   ROTAMONDO_BENCH_SERVER="host=... user=..." rotamondo_bench_server [N ...]   (default: 100000)
//
// The server must let the user make and drop databases: each size gets a
// database of its own, rotamondo_bench, dropped at the end. Each measure runs
// in a child process of rotamondo_bench_lists, with and without the server
// set, so that its time and peak memory belong to it alone.

#include "ArchiveGenerator.h"
#include "ChildProcess.h"

#include "storage/server/ServerCopy.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const char* const kDatabase = "rotamondo_bench";

// Runs `sql` on the server's maintenance database; false with the reason in `error`.
bool onServer(const QString& server, const QByteArray& sql, QString& error)
{
    PGconn* conn = PQconnectdb(server.toUtf8().constData());
    PGresult* result = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.constData()) : nullptr;
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQclear(result);
    PQfinish(conn);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QString server = QString::fromUtf8(qgetenv("ROTAMONDO_BENCH_SERVER"));
    if (server.isEmpty()) {
        out << "ROTAMONDO_BENCH_SERVER: the connection string of a server where databases can be made\n";
        return 2;
    }
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000};
    const QString lists = QCoreApplication::applicationDirPath() + QStringLiteral("/rotamondo_bench_lists");
    const QString database = server + QStringLiteral(" dbname=") + QLatin1String(kDatabase);
    // Targets: a list on the server within twice the same list on the folder.
    out << "measure              records   folder ms   server ms  ratio  folder MB  server MB  target\n";
    for (const int n : sizes) {
        QTemporaryDir dir;
        generator::Options o;
        o.folder = dir.path();
        o.vehicles = n;
        o.trips = n;
        o.costsOfVehicle1 = n;
        QString error;
        if (!generator::generate(o)) {
            out << "cannot write the archives\n";
            return 1;
        }
        onServer(server, QByteArrayLiteral("DROP DATABASE IF EXISTS ") + kDatabase, error);
        if (!onServer(server, QByteArrayLiteral("CREATE DATABASE ") + kDatabase, error)) {
            out << "cannot make the database: " << error << '\n';
            return 1;
        }
        QElapsedTimer copying;
        copying.start();
        const auto copied = storage::server::copyFolderToServer(dir.path(), database, {});
        if (copied.outcome != storage::server::CopyOutcome::Done) {
            out << "cannot copy the archives to the server: " << copied.error.detail() << '\n';
            return 1;
        }
        out << QStringLiteral("%1 %2 records copied to the server in %3 s\n")
                   .arg(QStringLiteral("copy"), -18)
                   .arg(copied.records, 9)
                   .arg(copying.nsecsElapsed() / 1e9, 0, 'f', 1);
        out.flush();
        const char* measures[]
            = {"read-vehicles", "vehicle-search",    "revisione", "cost-ledger", "read-trips",        "trip-search",
               "summary",       "trips-in-progress", "last-card", "save-card",   "save-card-checked", "new-card"};
        for (const char* what : measures) {
            const QStringList args{dir.path(), QString::fromLatin1(what)};
            const int runs = n >= 1000000 ? 1 : 3;
            qunsetenv("ROTAMONDO_ARCHIVE_SERVER");
            const bench::ChildOutput folder = bench::best(lists, args, runs);
            qputenv("ROTAMONDO_ARCHIVE_SERVER", database.toUtf8());
            const bench::ChildOutput onServerOutput = bench::best(lists, args, runs);
            qunsetenv("ROTAMONDO_ARCHIVE_SERVER");
            const double ratio = folder.ms > 0 ? onServerOutput.ms / folder.ms : 0;
            // The cards are single records: their times are told, the target is the lists'.
            const bool card = QByteArray(what).endsWith("card") || QByteArray(what).endsWith("checked");
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                       .arg(QString::fromLatin1(what), -18)
                       .arg(n, 9)
                       .arg(folder.ms, 11, 'f', 2)
                       .arg(onServerOutput.ms, 11, 'f', 2)
                       .arg(ratio, 6, 'f', 2)
                       .arg(folder.peakKb / 1024.0, 10, 'f', 1)
                       .arg(onServerOutput.peakKb / 1024.0, 10, 'f', 1)
                       .arg(card               ? QStringLiteral("-")
                                : ratio <= 2.0 ? QStringLiteral("met")
                                               : QStringLiteral("NOT MET"));
            out.flush();
        }
        onServer(server, QByteArrayLiteral("DROP DATABASE IF EXISTS ") + kDatabase, error);
    }
    return 0;
}
