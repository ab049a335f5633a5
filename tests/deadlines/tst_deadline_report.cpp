#include "TestApp.h"
#include "TestMain.h"
#include "app/core/CommandLine.h"
#include "deadlines/core/DeadlineScan.h"
#include "shared/core/ListLines.h"
#include "shared/core/Settings.h"
#include "storage/ArchiveError.h"
#include "storage/TSchedaVeicolo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTextStream>
#include <QtTest>

using V = TSchedaVeicolo;

namespace {

// A card with its four deadlines (inspection, service, insurance, road tax).
V card(const char* plate, const char* tipo, const char* revisione, const char* tagliando = "",
       const char* assicurazione = "", const char* bollo = "")
{
    V r;
    r[V::Tipo] = QString::fromLatin1(tipo);
    r[V::Marca] = QStringLiteral("FIAT");
    r[V::Modello] = QStringLiteral("Ducato");
    r[V::Targa] = QString::fromLatin1(plate);
    r[V::Chilometri] = QStringLiteral("81000");
    r[V::Proprietario] = QStringLiteral("Trasporti Nord Srl");
    r[V::ScadRevisione] = QString::fromLatin1(revisione);
    r[V::ScadTagliando] = QString::fromLatin1(tagliando);
    r[V::ScadAssicurazione] = QString::fromLatin1(assicurazione);
    r[V::ScadBollo] = QString::fromLatin1(bollo);
    return r;
}

// Today is 10/03/2025 (TestApp): overdue, due, far, unreadable and blank deadlines.
const QList<V> kFleet{
    card("AA111AA", "Furgone", "01/03/2025"),                                 // overdue
    card("BB222BB", "Autocarro", "", "12/03/2025", "", "17/03/2025"),         // two due: one vehicle
    card("CC333CC", "Autovettura", "01/06/2025", "01/06/2025", "01/06/2025"), // far
    card("DD444DD", "Autovettura", "", "", "presto"),                         // unreadable: to be mended
    card("EE555EE", "Motociclo", ""),                                         // nothing
    card("FF666FF", "Autovettura", "18/03/2025"),                             // eight days ahead
};
// Far on any clock, so that the program run with the real date agrees.
const QList<V> kNothingDue{card("GG777GG", "Autovettura", "01/06/2099", "01/06/2099", "01/06/2099", "01/06/2099"),
                           kFleet[4]};

QByteArray archiveOf(const QList<V>& cards)
{
    QByteArray bytes;
    for (const V& c : cards)
        bytes += c.encode();
    return bytes;
}

const QString kArchive = QString::fromLatin1(kArchivioVeicoli);

QString lineOf(const V& card, DeadlineKind kind)
{
    return deadlineListLine(card.encode().constData(), kind, QDate(2025, 3, 10));
}

// The report of the command line for kFleet, line by line.
QString fleetReport()
{
    return QStringLiteral("Veicoli con revisione in scadenza o scaduta\n") + lineOf(kFleet[0], DeadlineKind::Revisione)
        + QStringLiteral("\n\n") + QStringLiteral("Veicoli con tagliando in scadenza o scaduto\n")
        + lineOf(kFleet[1], DeadlineKind::Tagliando) + QStringLiteral("\n\n")
        + QStringLiteral("Veicoli con assicurazione in scadenza o scaduta\n")
        + lineOf(kFleet[3], DeadlineKind::Assicurazione) + QStringLiteral("\n\n")
        + QStringLiteral("Veicoli con bollo in scadenza o scaduto\n") + lineOf(kFleet[1], DeadlineKind::Bollo)
        + QStringLiteral("\n");
}

// A fleet whose deadlines fall on the edges of the lead times tried (today is 10/03/2025).
const QList<V> kSpread{
    card("AA111AA", "Furgone", "09/03/2025", "", "", "11/04/2025"),     // yesterday; day 32
    card("BB222BB", "Autocarro", "", "11/03/2025", "", "09/04/2025"),   // day 1; day 30
    card("CC333CC", "Autovettura", "12/03/2025", "17/03/2025"),         // day 2; day 7
    card("DD444DD", "Autovettura", "", "", "18/03/2025"),               // day 8
    card("EE555EE", "Motociclo", "10/04/2025", "10/03/2026"),           // day 31; day 365
    card("FF666FF", "Autovettura", "11/03/2026", "", "", "10/03/2025"), // day 366; today
    card("GG777GG", "Autovettura", "", "", "31/12/2025"),               // day 296
    card("HH888HH", "Autovettura", "29/02/2024"),                       // a leap day long past
};

const QString kNothingDueReport = QStringLiteral("Veicoli con revisione in scadenza o scaduta\nNessun veicolo.\n\n"
                                                 "Veicoli con tagliando in scadenza o scaduto\nNessun veicolo.\n\n"
                                                 "Veicoli con assicurazione in scadenza o scaduta\nNessun veicolo.\n\n"
                                                 "Veicoli con bollo in scadenza o scaduto\nNessun veicolo.\n");

// What the command line says of an archive it cannot reach, on either engine.
QString archiveMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\n")
        + (testserver::given() ? QStringLiteral("Accertarsi che il server degli archivi sia raggiungibile e di avere "
                                                "i diritti sul suo database.\n")
                               : QStringLiteral("Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                                "installazione del programma.\n"));
}

enum class Archive { Fleet, NothingDue, Missing, Unreadable };

} // namespace

Q_DECLARE_METATYPE(Archive)

// The deadline rule outside the lists: the launcher's badge and the command line.
class TestDeadlineReport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    void put(Archive archive)
    {
        switch (archive) {
        case Archive::Fleet:
        case Archive::NothingDue:
            app->writeFile(kArchive, archiveOf(archive == Archive::Fleet ? kFleet : kNothingDue));
            break;
        case Archive::Missing: break;
        case Archive::Unreadable: QVERIFY(app->breakArchive(kArchive)); break;
        }
    }

    // The program installed in `folder` works on the archives of the test:
    // its own copy of them, or the test's server.
    void installBeside(Archive archive, const QString& folder)
    {
        if (!app->onServer()) {
            const QString path = QDir(folder).filePath(kArchive);
            if (archive == Archive::Unreadable)
                QVERIFY(QDir().mkpath(path));
            else if (archive != Archive::Missing)
                QVERIFY(QFile::copy(app->path(kArchive), path));
            return;
        }
        QFile ini(QDir(folder).filePath(QStringLiteral("rotamondo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Archivio]\r\nServer=" + testserver::Scope::connection().toUtf8() + "\r\n");
    }

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    void badgeCountsVehiclesWithSomethingListed_data()
    {
        // clang-format off
        QTest::addColumn<Archive>("archive");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("failed");
        // AA (overdue), BB (two deadlines, counted once), DD (unreadable date).
        QTest::newRow("fleet") << Archive::Fleet << 3 << false;
        QTest::newRow("nothing due") << Archive::NothingDue << 0 << false;
        QTest::newRow("no archive") << Archive::Missing << 0 << false;
        QTest::newRow("unreadable archive") << Archive::Unreadable << 0 << true;
        // clang-format on
    }
    void badgeCountsVehiclesWithSomethingListed()
    {
        QFETCH(Archive, archive);
        QFETCH(int, count);
        QFETCH(bool, failed);
        put(archive);
        const DueVehicles due = countDueVehicles(QDate(2025, 3, 10), settings::leadDays());
        QCOMPARE(due.count, count);
        QCOMPARE(due.error.failed(), failed);
        // Counting never creates the archive.
        QCOMPARE(app->archiveExists(kArchive), archive != Archive::Missing);
    }

    // For every lead time the badge counts the vehicles the four lists show,
    // and --scadenze (with --giorni, or with the lead time of rotamondo.ini)
    // writes the lines of the lists, in their order.
    void badgeAndReportAgreeWithTheLists_data()
    {
        // clang-format off
        QTest::addColumn<int>("lead");
        QTest::addColumn<int>("vehicles");
        QTest::newRow("1 day") << 1 << 4;    // AA, BB, FF, HH
        QTest::newRow("2 days") << 2 << 5;   // + CC
        QTest::newRow("7 days") << 7 << 5;
        QTest::newRow("8 days") << 8 << 6;   // + DD
        QTest::newRow("30 days") << 30 << 6;
        QTest::newRow("31 days") << 31 << 7; // + EE
        QTest::newRow("365 days") << 365 << 8; // + GG
        // clang-format on
    }
    void badgeAndReportAgreeWithTheLists()
    {
        QFETCH(int, lead);
        QFETCH(int, vehicles);
        app->writeFile(kArchive, archiveOf(kSpread));
        const QDate today(2025, 3, 10);

        QSet<int> listed;
        QString expected;
        for (DeadlineKind kind : kDeadlineKinds) {
            const ListBuild list = scanDeadlineLines(kind, today, lead);
            QVERIFY(list.error.ok());
            if (!expected.isEmpty())
                expected += u'\n';
            expected += deadlineReportHeading(kind, lead) + u'\n';
            for (const ListEntry& entry : list.entries) {
                listed.insert(entry.position);
                expected += entry.line + u'\n';
            }
            if (list.entries.isEmpty())
                expected += QStringLiteral("Nessun veicolo.\n");
        }
        QCOMPARE(listed.size(), vehicles);
        QCOMPARE(countDueVehicles(today, lead).count, vehicles);

        const auto report = [](const QStringList& arguments) {
            QString written, errors;
            QTextStream out(&written), err(&errors);
            const int status = cli::run(arguments, out, err);
            return std::make_pair(status, written + errors);
        };
        QVERIFY(settings::setLeadDays(lead));
        const auto stored = report({QStringLiteral("--scadenze")});
        QCOMPARE(stored.first, 1);
        QCOMPARE(stored.second, expected);
        // --giorni wins over the stored lead time, for that run only.
        const int other = lead == 365 ? 1 : 365;
        QVERIFY(settings::setLeadDays(other));
        QCOMPARE(report({QStringLiteral("--scadenze"), QStringLiteral("--giorni"), QString::number(lead)}).second,
                 expected);
        QCOMPARE(settings::leadDays(), other);
    }

    // A list scanned in parts on several threads, each part sorted on its own
    // and the parts merged, is the list of one thread, equal dates in file order.
    void listInPartsIsTheListOfOneThread()
    {
        QList<V> fleet;
        for (int i = 0; i < 40; ++i)
            fleet << kSpread[i % kSpread.size()];
        app->writeFile(kArchive, archiveOf(fleet));
        for (DeadlineKind kind : kDeadlineKinds) {
            QList<ListEntry> single, parts;
            {
                const ListScanOverride one(1, 1);
                single = scanDeadlineLines(kind, QDate(2025, 3, 10), 365).entries;
            }
            {
                const ListScanOverride four(4, 3);
                parts = scanDeadlineLines(kind, QDate(2025, 3, 10), 365).entries;
            }
            QVERIFY(single.size() > 5);
            QCOMPARE(parts.size(), single.size());
            for (qsizetype i = 0; i < single.size(); ++i) {
                QCOMPARE(parts[i].position, single[i].position);
                QCOMPARE(parts[i].line, single[i].line);
            }
            for (qsizetype i = 1; i < single.size(); ++i) // twins keep their file order
                if (single[i].line == single[i - 1].line)
                    QVERIFY(single[i].position > single[i - 1].position);
        }
    }

    // The command line in the process, and as the installed program runs it:
    // without a display, in its own folder.
    void commandLine_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Archive>("archive");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // checked from the start
        QTest::newRow("due") << QStringList{"--scadenze"} << Archive::Fleet << 1 << fleetReport() << QString();
        QTest::newRow("nothing due") << QStringList{"--scadenze"} << Archive::NothingDue << 0 << kNothingDueReport
                                     << QString();
        QTest::newRow("no archive") << QStringList{"--scadenze"} << Archive::Missing << 0 << kNothingDueReport
                                    << QString();
        QTest::newRow("unreadable archive") << QStringList{"--scadenze"} << Archive::Unreadable << 3 << QString()
                                            << archiveMessage();
        QTest::newRow("unknown option") << QStringList{"--scadenza"} << Archive::Fleet << 2 << QString()
                                        << QStringLiteral("rotamondo: opzione sconosciuta: --scadenza\nUso: rotamondo");
        QTest::newRow("lead time of no days") << QStringList{"--scadenze", "--giorni", "0"} << Archive::Fleet << 2
                                              << QString()
                                              << QStringLiteral("rotamondo: --giorni richiede un numero di giorni da 1 a 365\n");
        QTest::newRow("lead time over a year") << QStringList{"--scadenze", "--giorni", "366"} << Archive::Fleet << 2
                                               << QString()
                                               << QStringLiteral("rotamondo: --giorni richiede un numero di giorni da 1 a 365\n");
        QTest::newRow("lead time not a number") << QStringList{"--scadenze", "--giorni", "tanti"} << Archive::Fleet << 2
                                                << QString()
                                                << QStringLiteral("rotamondo: --giorni richiede un numero di giorni da 1 a 365\n");
        QTest::newRow("lead time missing") << QStringList{"--scadenze", "--giorni"} << Archive::Fleet << 2
                                           << QString()
                                           << QStringLiteral("rotamondo: --giorni richiede un numero di giorni da 1 a 365\n");
        QTest::newRow("unknown beside a known one") << QStringList{"--scadenze", "-x"} << Archive::Fleet << 2
                                                    << QString() << QStringLiteral("rotamondo: opzione sconosciuta: -x\n");
        QTest::newRow("help") << QStringList{"--help"} << Archive::Fleet << 0 << cli::usage() << QString();
        QTest::newRow("short help") << QStringList{"-h"} << Archive::Fleet << 0 << cli::usage() << QString();
        QTest::newRow("version") << QStringList{"--version"} << Archive::Fleet << 0 << QStringLiteral("Rotamondo 1.0.0\n")
                                 << QString();
        // clang-format on
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Archive, archive);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);

        put(archive);
        QString written, errors;
        QTextStream outStream(&written), errStream(&errors);
        QCOMPARE(cli::run(arguments, outStream, errStream), status);
        QCOMPARE(written, out);
        QVERIFY2(errors.startsWith(err) && (err.isEmpty() == errors.isEmpty()), qPrintable(errors));
        QCOMPARE(app->archiveExists(kArchive), archive != Archive::Missing); // nothing created

        // The program itself, copied into a folder of its own, with no display at all.
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(ROTAMONDO_EXECUTABLE), folder.filePath(QStringLiteral("rotamondo"))));
        QFile::setPermissions(folder.filePath(QStringLiteral("rotamondo")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        installBeside(archive, folder.path());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        program.setProcessEnvironment(environment);
        program.start(folder.filePath(QStringLiteral("rotamondo")), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString programErr = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(programErr.startsWith(err) && (err.isEmpty() == programErr.isEmpty()), qPrintable(programErr));
        if (archive != Archive::Fleet) // the program reads the real clock, not the test's
            QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), out);
    }
};

ROTA_TEST(TestDeadlineReport);
#include "tst_deadline_report.moc"
