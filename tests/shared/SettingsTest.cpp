/*
 * Checks the settings read from rotamondo.ini in the program folder. Each data-driven case writes
 * its own file, or none, into a temporary folder that EnvironmentOverride makes the program
 * folder. Missing files, sections, keys or unreadable values fall back to the defaults the tables
 * name. The last two cases check the pure helpers that strip local sections from ini text and
 * merge the shared text with a workstation's own.
 */
#include "shared/core/Settings.h"
#include "TestMain.h"
#include "shared/core/Environment.h"
#include "shared/core/IniFile.h"
#include "storage/ArchiveServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Our own settings in rotamondo.ini: a missing file, key or readable value means the default.
class SettingsTest : public QObject {
    Q_OBJECT

    // `ini` as the settings file of the program folder `dir` (none when empty).
    static void writeSettings(const QTemporaryDir& dir, const QByteArray& ini)
    {
        // An empty `ini` stands for "no file", so nothing is created and the readers must fall
        // back to their defaults.
        if (ini.isEmpty())
            return;
        QFile file(dir.filePath(QStringLiteral("rotamondo.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

private Q_SLOTS:
    void countsReadAsPositiveWholeNumbers_data()
    {
        // clang-format off
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("read");
        // positiveCount trims blanks and accepts only whole numbers above zero; zero, negatives, a
        // decimal comma and words all give the default passed in, here 5000.
        QTest::newRow("a number") << "800" << 800;
        QTest::newRow("blanks around") << "  12000 " << 12000;
        QTest::newRow("empty") << "" << 5000;
        QTest::newRow("zero") << "0" << 5000;
        QTest::newRow("negative") << "-10" << 5000;
        QTest::newRow("decimal") << "1500,5" << 5000;
        QTest::newRow("a word") << "molti" << 5000;
        // clang-format on
    }
    void countsReadAsPositiveWholeNumbers()
    {
        QFETCH(QString, value);
        QFETCH(int, read);
        QCOMPARE(settings::positiveCount(value, 5000), read);
    }

    void longestTripFromTheProgramFolder_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("ini"); // empty: no file
        QTest::addColumn<int>("maxKm");
        QTest::newRow("no file") << QByteArray() << 5000;
        QTest::newRow("set") << QByteArray("[Viaggi]\r\nKmMassimiViaggio=1200\r\n") << 1200;
        // Section and key names are matched in any case, and blanks around '=' are allowed.
        QTest::newRow("names in any case") << QByteArray("[viaggi]\nkmmassimiviaggio = 800\n") << 800;
        // The key counts only under [Viaggi]; the same key in another section leaves the default
        // of 5000.
        QTest::newRow("other section") << QByteArray("[Scadenze]\nKmMassimiViaggio=1200\n") << 5000;
        QTest::newRow("unreadable value") << QByteArray("[Viaggi]\nKmMassimiViaggio=tanti\n") << 5000;
        // clang-format on
    }
    void longestTripFromTheProgramFolder()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, maxKm);
        QTemporaryDir dir;
        // With the override in place, settings::filePath() resolves to rotamondo.ini inside the
        // temporary folder, as the first comparison below checks.
        const EnvironmentOverride folder(dir.path());
        writeSettings(dir, ini);
        QCOMPARE(settings::filePath(), dir.filePath(QStringLiteral("rotamondo.ini")));
        QCOMPARE(settings::maxTripKm(), maxKm);
    }

    // The lead time of the deadlines: 7 days unless set, kept within 1 to 365.
    void leadTimeFromTheProgramFolder_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("ini"); // empty: no file
        QTest::addColumn<int>("days");
        QTest::newRow("no file") << QByteArray() << 7;
        QTest::newRow("set") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n") << 30;
        QTest::newRow("names in any case") << QByteArray("[scadenze]\npreavviso = 1\n") << 1;
        QTest::newRow("a year") << QByteArray("[Scadenze]\nPreavviso=365\n") << 365;
        // Values are clamped instead of rejected: 400 reads as 365 and 0 reads as 1, while a
        // non-number falls back to 7.
        QTest::newRow("over a year") << QByteArray("[Scadenze]\nPreavviso=400\n") << 365;
        QTest::newRow("zero") << QByteArray("[Scadenze]\nPreavviso=0\n") << 1;
        QTest::newRow("unreadable value") << QByteArray("[Scadenze]\nPreavviso=una settimana\n") << 7;
        QTest::newRow("other section") << QByteArray("[Viaggi]\nPreavviso=30\n") << 7;
        // clang-format on
    }
    void leadTimeFromTheProgramFolder()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, days);
        QTemporaryDir dir;
        const EnvironmentOverride folder(dir.path());
        writeSettings(dir, ini);
        QCOMPARE(settings::leadDays(), days);
        // Stored and read back, the other lines kept.
        QVERIFY(settings::setLeadDays(days == 365 ? 12 : days + 1));
        QCOMPARE(settings::leadDays(), days == 365 ? 12 : days + 1);
        // In the row whose file holds only [Viaggi], storing the lead time has to add a [Scadenze]
        // section and keep the existing lines, so the file grows.
        if (!ini.isEmpty() && ini.startsWith("[Viaggi]"))
            QVERIFY(QFile(dir.filePath(QStringLiteral("rotamondo.ini"))).size() > ini.size());
    }

    // The archive server: none unless [Archivio] Server names one; handed to
    // the archives as it is written.
    void archiveServerFromTheProgramFolder_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("ini"); // empty: no file
        QTest::addColumn<QString>("server"); // empty: the program folder
        QTest::newRow("no file") << QByteArray() << QString();
        QTest::newRow("set") << QByteArray("[Archivio]\r\nServer=host=db.ufficio dbname=rotamondo user=rota sslmode=verify-full\r\n")
                             << "host=db.ufficio dbname=rotamondo user=rota sslmode=verify-full";
        // The value is trimmed at both ends but otherwise kept as written, inner blanks included.
        QTest::newRow("names in any case, blanks around") << QByteArray("[archivio]\nserver =  host=/run/pg dbname=r \n")
                                                          << "host=/run/pg dbname=r";
        // A value of blanks only counts as no server.
        QTest::newRow("blank") << QByteArray("[Archivio]\nServer=  \n") << QString();
        QTest::newRow("other section") << QByteArray("[Viaggi]\nServer=host=x\n") << QString();
        // clang-format on
    }
    void archiveServerFromTheProgramFolder()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, server);
        QTemporaryDir dir;
        const EnvironmentOverride folder(dir.path());
        writeSettings(dir, ini);
        // useArchiveServer changes process-wide storage state. The previous value is put back
        // before any QCOMPARE, because a failed comparison returns from the test at once and would
        // leave the changed server set for later tests.
        const auto previous = storage::archiveServer();
        settings::useArchiveServer();
        const auto used = storage::archiveServer();
        storage::setArchiveServer(previous);
        // value_or(QString()) lets "no server" match the empty expected string.
        QCOMPARE(settings::archiveServer().value_or(QString()), server);
        QCOMPARE(used.value_or(QString()), server);
    }

    // What a workstation hands to the server of its settings: all but the sections it keeps.
    void sectionsLeftOutKeepEveryOtherLine_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("kept");
        // The named sections are removed in any letter case, along with all their lines; the other
        // sections stay in their order and are written back with CRLF line ends.
        QTest::newRow("local sections go, any case") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n[archivio]\r\nServer=host=x\r\n[Viaggi]\r\nKmMassimiViaggio=900\r\n[FINESTRE]\r\nA=1\r\n") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n[Viaggi]\r\nKmMassimiViaggio=900\r\n");
        // Lines before the first section header stay, and an LF line end is turned into CRLF.
        QTest::newRow("lines before any section stay") << QByteArray("; nota\n[Archivio]\nServer=x\n") << QByteArray("; nota\r\n");
        QTest::newRow("only local sections") << QByteArray("[Archivio]\r\nServer=x\r\n") << QByteArray();
        // Only a bracketed header starts a section, so a key named like a removed section is kept.
        QTest::newRow("a key named as a section stays") << QByteArray("[Scadenze]\r\nArchivio=1\r\n") << QByteArray("[Scadenze]\r\nArchivio=1\r\n");
        QTest::newRow("no file") << QByteArray() << QByteArray();
        // clang-format on
    }
    void sectionsLeftOutKeepEveryOtherLine()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, kept);
        QCOMPARE(ini::withoutSections(ini, {QStringLiteral("Archivio"), QStringLiteral("Finestre")}), kept);
    }

    // The settings a backup of a workstation on a server holds: the server's
    // shared ones, then the workstation's own, without the server.
    void settingsInUseAreTheSharedAndTheOwnWithoutTheServer_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QByteArray>("used");
        // The shared text comes first and the local sections follow. The Server key is removed, so
        // a section left with no lines disappears; here [Archivio] goes while [Finestre] and
        // [CopiaSicurezza] stay.
        QTest::newRow("own sections after the shared") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n") << QByteArray("[Archivio]\r\nServer=host=x\r\n[Finestre]\r\nA=1\r\n[CopiaSicurezza]\r\nConserva=3\r\n") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n[Finestre]\r\nA=1\r\n[CopiaSicurezza]\r\nConserva=3\r\n");
        // The local [Viaggi] and the comment line before the first section do not appear; only the
        // local [Finestre] is added after the shared text.
        QTest::newRow("the shared of the file are not its own") << QByteArray("[Viaggi]\r\nKmMassimiViaggio=900\r\n") << QByteArray("; nota\r\n[Viaggi]\r\nKmMassimiViaggio=1\r\n[Finestre]\r\nA=1\r\n") << QByteArray("[Viaggi]\r\nKmMassimiViaggio=900\r\n[Finestre]\r\nA=1\r\n");
        // Only the Server key is removed: the [archivio] header, kept in its own case, and its
        // other key remain, with CRLF line ends.
        QTest::newRow("another key of [Archivio] stays") << QByteArray() << QByteArray("[archivio]\nserver = host=x password=segreta\nAltro=1\n") << QByteArray("[archivio]\r\nAltro=1\r\n");
        // A shared text without a final line end gets a CRLF before the local sections, so the two
        // never run together on one line.
        QTest::newRow("shared without a last line end") << QByteArray("[Scadenze]\r\nPreavviso=30") << QByteArray("[Finestre]\r\nA=1\r\n") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n[Finestre]\r\nA=1\r\n");
        QTest::newRow("nothing of its own") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n") << QByteArray("[Archivio]\r\nServer=host=x\r\n") << QByteArray("[Scadenze]\r\nPreavviso=30\r\n");
        QTest::newRow("nothing at all") << QByteArray() << QByteArray() << QByteArray();
        // clang-format on
    }
    void settingsInUseAreTheSharedAndTheOwnWithoutTheServer()
    {
        QFETCH(QByteArray, shared);
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, used);
        QCOMPARE(settings::settingsInUse(shared, local), used);
    }
};

#include "SettingsTest.moc"

ROTA_TEST_APPLESS(SettingsTest);
