/*
 * Checks ServiceKm. readingKm parses an odometer reading as typed and kmText formats kilometres
 * with point-separated thousands. The read, store and clear functions work on a file of
 * fixed-length TTagliandoKm records, one per vehicle position, kept in the folder set by
 * EnvironmentOverride. init removes that file and installs a fresh override before each test, and
 * cleanup drops the override after it. put and stored write and read the raw file, so tests can
 * set up and inspect records byte for byte.
 */
#include "vehicles/core/ServiceKm.h"
#include "TestMain.h"
#include "shared/core/Environment.h"
#include "storage/TTagliandoKm.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using S = TTagliandoKm;

namespace {

// Builds a record with only the interval and the last-service reading set, the two fields these
// tests look at.
S service(const QString& interval, const QString& last)
{
    S r;
    r[S::IntervalloKm] = interval;
    r[S::KmUltimoTagliando] = last;
    return r;
}

} // namespace

// The readings as the cards hold them, and the service archive beside the vehicle archive.
class ServiceKmTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Held by pointer so init can install a new override for each test and cleanup can end it.
    std::unique_ptr<EnvironmentOverride> folder;

    QString file() const { return dir.filePath(QString::fromLatin1(kArchivioTagliandi)); }
    QByteArray stored() const
    {
        QFile f(file());
        // A missing file reads as empty bytes, so tests can compare sizes without first checking
        // that the file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QList<S>& records) const
    {
        QFile f(file());
        // Truncate lets a shorter list replace a longer file; f closes the file when it goes out
        // of scope.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const S& r : records)
            f.write(r.encode());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(dir.isValid());
        // dir is shared by every test of the class, so the file left by the previous test is
        // removed first.
        QFile::remove(file());
        folder = std::make_unique<EnvironmentOverride>(dir.path());
    }
    void cleanup() { folder.reset(); }

    void readings_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("km"); // -1: no reading
        QTest::newRow("digits") << "125000" << qint64(125000);
        // Points between groups of three digits are thousands separators, so the value is 1125000.
        QTest::newRow("thousands by points") << "1.125.000" << qint64(1125000);
        QTest::newRow("thousands by blanks, km after") << " 125 000 km " << qint64(125000);
        QTest::newRow("KM in capitals") << "80000KM" << qint64(80000);
        // A comma starts the decimals, which are cut, not rounded: 45230,7 gives 45230.
        QTest::newRow("decimals dropped") << "45230,7" << qint64(45230);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("blank") << "   " << qint64(-1);
        // 12.50 has a group of two after the point, so it is not thousands, and it gives no
        // reading.
        QTest::newRow("a group of two is no thousands") << "12.50" << qint64(-1);
        QTest::newRow("words") << "circa 100000" << qint64(-1);
        QTest::newRow("minus") << "-500" << qint64(-1);
        QTest::newRow("letters after the decimals") << "12,5x" << qint64(-1);
        // Fourteen digits give no reading instead of a huge number.
        QTest::newRow("beyond any odometer") << "99999999999999" << qint64(-1);
        // clang-format on
    }
    void readings()
    {
        QFETCH(QString, text);
        QFETCH(qint64, km);
        const std::optional<qint64> read = readingKm(text);
        // No row expects a negative reading, so -1 can mark an empty optional.
        QCOMPARE(read.value_or(-1), km);
    }

    void kmInWords()
    {
        QCOMPARE(kmText(0), QStringLiteral("0"));
        QCOMPARE(kmText(999), QStringLiteral("999"));
        QCOMPARE(kmText(1250), QStringLiteral("1.250"));
        QCOMPARE(kmText(1234567), QStringLiteral("1.234.567"));
        // A negative value keeps its sign before the grouped digits: -1250 gives -1.250.
        QCOMPARE(kmText(-1250), QStringLiteral("-1.250"));
    }

    // A missing file or record is a blank record, and reading creates nothing.
    void missingRecordsAreBlank()
    {
        // With no file, position 3 reads as the blank record, and the next line checks that
        // reading did not create the file.
        QCOMPARE(readServiceRecord(3).bytes, blankServiceRecord());
        QVERIFY(!QFileInfo::exists(file()));
        QVERIFY(readServiceTable().byPosition.empty());
        put({service(QStringLiteral("15000"), QStringLiteral("30000"))});
        // The file holds one record, so position 2 lies past its end and reads as blank rather
        // than failing.
        QCOMPARE(readServiceRecord(2).bytes, blankServiceRecord());
        QCOMPARE(serviceKmOf(readServiceRecord(1).bytes.constData()).lastService, qint64(30000));
        const ServiceTable table = readServiceTable();
        // anyActive is set because record 1 has an interval, while position 2, outside the table,
        // comes back inactive.
        QVERIFY(table.anyActive);
        QCOMPARE(table.at(1).interval, qint64(15000));
        QVERIFY(!table.at(2).active());
    }

    // A record past the end grows the file with blank records up to it; a
    // record stored elsewhere meanwhile is never written over.
    void storing_data()
    {
        // clang-format off
        QTest::addColumn<int>("before");   // records in the file
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("withLoaded"); // the record as read (blank) goes with it
        QTest::addColumn<int>("after");
        // before set to -1 means no file at all. withLoaded passes the blank record as the one
        // read earlier, so the store must find it still there. after is the expected number of
        // records.
        QTest::newRow("no file, first vehicle") << -1 << 1 << false << 1;
        QTest::newRow("no file, fourth vehicle") << -1 << 4 << true << 4;
        QTest::newRow("within the file") << 3 << 2 << true << 3;
        QTest::newRow("just past the end") << 3 << 4 << false << 4;
        // With two records, storing at 6 fills positions 3 to 5 with blanks, and the file ends at
        // 6 * S::Length bytes.
        QTest::newRow("far past the end") << 2 << 6 << true << 6;
        // clang-format on
    }
    void storing()
    {
        QFETCH(int, before);
        QFETCH(int, position);
        QFETCH(bool, withLoaded);
        QFETCH(int, after);
        if (before >= 0)
            put(QList<S>(before, S()));
        const QByteArray blank = blankServiceRecord();
        const QByteArray record = service(QStringLiteral("20000"), QStringLiteral("61000")).encode();
        // With nullptr the record is stored without comparing it against an earlier read.
        QVERIFY(storeServiceRecord(position, record, withLoaded ? &blank : nullptr).ok());
        const QByteArray bytes = stored();
        QCOMPARE(bytes.size(), after * S::Length);
        // Every position but the stored one must equal the blank record, whether it was there
        // before or was added to grow the file.
        for (int p = 1; p <= after; ++p)
            QCOMPARE(bytes.mid((p - 1) * S::Length, S::Length), p == position ? record : blank);

        // Stored: another save that read the blank record is refused.
        const QByteArray other = service(QStringLiteral("10000"), {}).encode();
        // The second save read the blank record, but the file now holds record, so it fails with
        // Changed and the first save stays.
        QCOMPARE(storeServiceRecord(position, other, &blank).kind(), ArchiveError::Changed);
        QCOMPARE(readServiceRecord(position).bytes, record);
    }

    // New vehicles appended by an import start blank, whatever a longer file held.
    void clearingForNewVehicles()
    {
        const S old = service(QStringLiteral("9000"), QStringLiteral("1000"));
        put({old, old, old});
        // Clearing positions 2 to 5 blanks records 2 and 3 but does not grow the file to 5; it
        // stays three records long.
        QVERIFY(clearServiceRecords(2, 5).ok());
        QCOMPARE(stored().size(), 3 * S::Length);
        QCOMPARE(readServiceRecord(1).bytes, old.encode());
        QCOMPARE(readServiceRecord(2).bytes, blankServiceRecord());
        QCOMPARE(readServiceRecord(3).bytes, blankServiceRecord());
        QFile::remove(file());
        // With no file, clearing succeeds and leaves no file behind.
        QVERIFY(clearServiceRecords(1, 2).ok());
        QVERIFY(!QFileInfo::exists(file()));
    }
};

ROTA_TEST_GUILESS(ServiceKmTest);

#include "ServiceKmTest.moc"
