// rotamondo --copia-su-server and --copia-dal-server: an office's archives
// from its folder to the test server and back, whole or not at all. Runs
// only with the test server (CTest's _server run).

#include "TestApp.h"
#include "TestMain.h"
#include "app/core/CommandLine.h"
#include "storage/ArchiveServer.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtTest>

namespace {

// `count` records of `length` bytes, each its number and a pattern of it.
QByteArray records(int length, int count, char seed)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        QByteArray r(length, char(seed + i));
        r.replace(0, 4, QByteArray::number(1000 + i));
        out += r;
    }
    return out;
}

const QList<std::tuple<QString, int, QByteArray>>& office()
{
    static const QList<std::tuple<QString, int, QByteArray>> archives{
        {QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length, records(TSchedaVeicolo::Length, 3, 'a')},
        {QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length, records(TSchedaViaggio::Length, 5, 'k')},
        {QStringLiteral("Costi_Veicolo_2.pro"), TVoceCosto::Length, records(TVoceCosto::Length, 2, 'r')},
    };
    return archives;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestServerCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    struct Run {
        int status;
        QString out;
        QString err;
    };
    static Run run(const QStringList& arguments)
    {
        Run r{0, {}, {}};
        QTextStream out(&r.out), err(&r.err);
        r.status = cli::run(arguments, out, err);
        return r;
    }
    // The office's folder, with the server in its settings.
    void writeOffice() const
    {
        for (const auto& [name, length, bytes] : office())
            writeFile(app->path(name), bytes);
        writeFile(app->path(QStringLiteral("Note.pro")), "not an archive of the program");
        writeFile(app->path(QStringLiteral("rotamondo.ini")),
                  "[Archivio]\nServer=" + testserver::Scope::connection().toUtf8() + "\n");
    }
    // The records of the archive `name` on the server.
    static QByteArray onServer(const QString& name, int length)
    {
        RecordArchive archive(name, length);
        QByteArray out;
        if (archive.open().ok())
            archive.scan([&](int, const char* data) { return out.append(data, length), true; });
        return out;
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestApp>();
        QVERIFY2(storage::archiveServer(), "these tests need the test server (ROTAMONDO_TEST_SERVER)");
    }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void officeGoesToTheServerAndBackWhole()
    {
        writeOffice();
        const Run there = run({QStringLiteral("--copia-su-server")});
        QCOMPARE(there.status, 0);
        QCOMPARE(there.out, QStringLiteral("Copiati sul server 3 archivi (10 schede).\n"));
        QVERIFY2(there.err.isEmpty(), qPrintable(there.err));
        for (const auto& [name, length, bytes] : office())
            QCOMPARE(onServer(name, length), bytes);
        QVERIFY(!testserver::archiveExists(app->folder(), QStringLiteral("Note.pro")));

        QTemporaryDir back;
        const QString folder = back.filePath(QStringLiteral("Ufficio"));
        const Run again = run({QStringLiteral("--copia-dal-server"), folder});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QStringLiteral("Copiati dal server in %1 3 archivi (10 schede).\n").arg(folder));
        for (const auto& [name, length, bytes] : office())
            QCOMPARE(readFile(QDir(folder).filePath(name)), bytes);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), office().size());
    }

    void copiesThatWouldMixDataAreRefused_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("serverSet");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::newRow("to a server that holds records") << QStringList{"--copia-su-server"} << true << 3
            << "Il database del server contiene già delle schede: la copia non è stata fatta.";
        QTest::newRow("into a folder that holds archives") << QStringList{"--copia-dal-server", "PROGRAMMA"} << true << 3
            << "La cartella PROGRAMMA contiene già degli archivi: la copia non è stata fatta.";
        QTest::newRow("to no server") << QStringList{"--copia-su-server"} << false << 2
            << "rotamondo: nessun server degli archivi indicato.";
        QTest::newRow("into no folder") << QStringList{"--copia-dal-server"} << true << 2
            << "rotamondo: --copia-dal-server vuole la cartella in cui scrivere gli archivi";
        QTest::newRow("with another option") << QStringList{"--copia-su-server", "--scadenze"} << true << 2
            << "rotamondo: --copia-su-server non vuole altro";
        // clang-format on
    }
    void copiesThatWouldMixDataAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, serverSet);
        QFETCH(int, status);
        QFETCH(QString, err);
        writeOffice();
        if (!serverSet)
            writeFile(app->path(QStringLiteral("rotamondo.ini")), "[Archivio]\nServer=\n");
        // The server holds a trip already.
        const QByteArray held = records(TSchedaViaggio::Length, 1, 'z');
        RecordArchive trips(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length);
        int position = 0;
        QVERIFY(trips.open().ok() && trips.append(held, position).ok());
        trips.close();
        arguments.replaceInStrings(QStringLiteral("PROGRAMMA"), app->folder());
        err.replace(QStringLiteral("PROGRAMMA"), app->folder());
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(onServer(QString::fromLatin1(kArchivioViaggi), TSchedaViaggio::Length), held);
        QCOMPARE(onServer(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length), QByteArray());
        for (const auto& [name, length, bytes] : office())
            QCOMPARE(readFile(app->path(name)), bytes);
    }

    void copyFailingHalfWayLeavesTheServerEmpty()
    {
        // The trip archive is on the server already, empty but with records of
        // another length: the copy fails there, after the cost ledger and the
        // vehicles have gone into the same transaction.
        writeOffice();
        RecordArchive wrong(QString::fromLatin1(kArchivioViaggi), TVoceCosto::Length);
        QVERIFY(wrong.open().ok());
        wrong.close();
        const Run r = run({QStringLiteral("--copia-su-server")});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.startsWith(QStringLiteral("Attenzione: la copia degli archivi sul server non è riuscita; "
                                                 "sul server non è stato scritto nulla.\nMotivo: ")),
                 qPrintable(r.err));
        QCOMPARE(testserver::queryValue(QStringLiteral("SELECT count(*) FROM rotamondo_archivi")), QStringLiteral("1"));
    }
};

ROTA_TEST_GUILESS(TestServerCopy);
#include "tst_server_copy.moc"
