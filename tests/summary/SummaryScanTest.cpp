/*
 * Checks buildSummary against a register of trips written into a temporary folder. Each test
 * encodes TSchedaViaggio records into the trips archive in file order. It then calls buildSummary
 * with a plate filter, a destination filter and a departure interval. The result is compared with
 * fixed expectations for the listed entries, the number of filters needed, the unreadable trips
 * and the totals. The places helper reads each entry's destination back out of its fixed-width
 * line. cleanup deletes the archive after every test, so the next test starts with no file, and
 * some tests repeat the scan under ListScanOverride to compare thread counts.
 */
#include "summary/core/SummaryScan.h"

#include "TestMain.h"
#include "shared/core/ListLines.h"
#include "storage/ArchiveFile.h"
#include "storage/TSchedaViaggio.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using T = TSchedaViaggio;

namespace {

// Describes one trip as text, the way the register holds it. Numbers use a decimal comma, so the
// defaults give a trip of 40 litres and 100 km costing 70,00.
struct Trip {
    const char* departure;
    const char* place;
    const char* plate;
    const char* litres = "40";
    const char* km = "100";
    const char* cost = "70,00";
    const char* returnDate = nullptr; // the departure day when not given
};

// Builds a register record from a Trip. The vehicle name is fixed and InCorso is set to No for
// every record the tests write.
T record(const Trip& t)
{
    T r;
    r[T::DataPartenza] = QString::fromUtf8(t.departure);
    r[T::DataRientro] = QString::fromUtf8(t.returnDate ? t.returnDate : t.departure);
    r[T::Luogo] = QString::fromUtf8(t.place);
    r[T::Veicolo] = QStringLiteral("Fiat Panda");
    r[T::Targa] = QString::fromUtf8(t.plate);
    r[T::LitriTot] = QString::fromUtf8(t.litres);
    r[T::KmPercorsi] = QString::fromUtf8(t.km);
    r[T::ImportoTot] = QString::fromUtf8(t.cost);
    r[T::InCorso] = QStringLiteral("No");
    return r;
}

// The destinations of summary entries (columns 34-58), in the order given.
QStringList places(const QList<ListEntry>& entries)
{
    QStringList out;
    // mid takes a zero-based start, so 33 and 25 cover the destination columns; trimmed drops the
    // spaces that pad the field.
    for (const ListEntry& entry : entries)
        out << entry.line.mid(33, 25).trimmed();
    return out;
}

// The trips of the interval and filter tests.
const Trip kTrips[] = {
    {"29/02/2024", "Prima", "AB123CD", "40", "100", "70,00", "02/03/2024"}, // back inside, left before
    {"01/03/2024", "Inizio", "XAB1"},
    {"15/03/2024", "Roma", "ZZ999ZZ"},
    {"15/03/2024", "Milano", "AB123CD"},
    {"31/03/2024", "Fine", "CD456EF"},
    {"01/04/2024", "Dopo", "AB123CD"},
    {"15/03/2023", "Roma", "AB123CD"}, // a year earlier
};

} // namespace

// dir lives as long as the test object, so every slot writes its archive into the same temporary
// folder.
class SummaryScanTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The archive takes the register's usual file name inside the temporary folder, and
    // buildSummary is given this path.
    QString archive() const { return dir.filePath(QString::fromLatin1(kArchivioViaggi)); }
    // Replaces the archive with the records' encodings laid end to end, in list order, and the
    // entries' positions follow that order. A failing QVERIFY or QCOMPARE here returns from this
    // helper only: the failure is recorded but the calling test goes on.
    void write(const QList<T>& trips) const
    {
        QByteArray bytes;
        for (const T& t : trips)
            bytes += t.encode();
        QFile f(archive());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Writes kTrips in table order, so the trips take positions 1 to 7 in that order.
    void writeSample() const
    {
        QList<T> trips;
        for (const Trip& t : kTrips)
            trips << record(t);
        write(trips);
    }

private Q_SLOTS:
    // Runs after every slot, so missingArchiveIsCreatedEmpty finds no file whatever order the
    // slots run in.
    void cleanup() { QFile::remove(archive()); }

    // Only the departure day is tested against the interval, and both ends are included. So Prima,
    // which leaves the day before March and comes back inside it, stays out of the March row, and
    // the Roma trip of the year before never enters. Milano is expected before Roma although it
    // comes later in the file, so same-day entries are not in file order.
    void intervalOnTheDepartureDate_data()
    {
        // clang-format off
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("listed"); // in list order
        QTest::newRow("a month: both ends in, the day before out though back inside")
            << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QStringList{"Inizio", "Milano", "Roma", "Fine"};
        QTest::newRow("one day") << QDate(2024, 3, 15) << QDate(2024, 3, 15) << QStringList{"Milano", "Roma"};
        QTest::newRow("the day before the start alone")
            << QDate(2024, 2, 29) << QDate(2024, 2, 29) << QStringList{"Prima"};
        QTest::newRow("nothing departs") << QDate(2024, 5, 1) << QDate(2024, 5, 31) << QStringList{};
        // clang-format on
    }
    void intervalOnTheDepartureDate()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QStringList, listed);
        writeSample();
        // An empty plate and destination mean no filter, which the test expects to show as zero
        // needed matches.
        const Summary s = buildSummary({{}, {}, start, end}, archive());
        QVERIFY(s.error.ok());
        QCOMPARE(places(s.entries), listed);
        QCOMPARE(s.neededMatches, 0);
        QCOMPARE(s.unreadable, 0);
    }

    // The rows expect case-insensitive substring matching on plate and destination, and needed
    // counts the filters that are not blank. Example: AB1 matches XAB1 (Inizio) and AB123CD
    // (Milano); Prima, Dopo and the earlier Roma fall outside March. A leading space is kept, so "
    // AB1" matches neither plate.
    void plateAndDestinationFilters_data()
    {
        // clang-format off
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("needed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("plate AB1: part of AB123CD and of XAB1")
            << "AB1" << "" << 1 << QStringList{"Inizio", "Milano"};
        QTest::newRow("plate ab1 finds the same") << "ab1" << "" << 1 << QStringList{"Inizio", "Milano"};
        QTest::newRow("plate and destination: both must match") << "AB1" << "mil" << 2 << QStringList{"Milano"};
        QTest::newRow("destination alone") << "" << "ROMA" << 1 << QStringList{"Roma"};
        QTest::newRow("a destination of spaces is no filter")
            << "" << "   " << 0 << QStringList{"Inizio", "Milano", "Roma", "Fine"};
        QTest::newRow("a plate of spaces is no filter either") << "  " << "Fine" << 1 << QStringList{"Fine"};
        QTest::newRow("the filter is not trimmed") << " AB1" << "" << 1 << QStringList{};
        QTest::newRow("no trip matches") << "QQ" << "" << 1 << QStringList{};
        // clang-format on
    }
    void plateAndDestinationFilters()
    {
        QFETCH(QString, plate);
        QFETCH(QString, destination);
        QFETCH(int, needed);
        QFETCH(QStringList, listed);
        writeSample();
        // The interval is fixed to March, so only the filters change between rows.
        const Summary s = buildSummary({plate, destination, QDate(2024, 3, 1), QDate(2024, 3, 31)}, archive());
        QVERIFY(s.error.ok());
        QCOMPARE(places(s.entries), listed);
        QCOMPARE(s.neededMatches, needed);
    }

    // The entry's line must be exactly summaryLine of the record. Its position counts records from
    // 1, and this record is the only one.
    void linesAreSummaryLinesOfTheTrips()
    {
        // The km and cost values carry a decimal comma and four cost decimals; whatever
        // summaryLine makes of them is what the entry must hold.
        const T trip = record({"05/03/2024", "Bologna", "AB123CD", "35", "80,5", "12,3456"});
        write({trip});
        const Summary s = buildSummary({{}, {}, QDate(2024, 3, 1), QDate(2024, 3, 31)}, archive());
        QCOMPARE(s.entries.size(), 1);
        QCOMPARE(s.entries.front().line, summaryLine(trip));
        QCOMPARE(s.entries.front().position, 1);
    }

    // A trip whose data cannot be read is left out; the ones after it still count.
    void unreadableTripsAreLeftOutAndCounted()
    {
        // Records 2 to 5 each spoil one field: a date that does not exist, litres with a letter,
        // km written with a dot, and an empty cost. Record 6 is unreadable too, but its plate
        // lacks AB1. The plate filter is applied first, so record 6 is neither listed nor counted.
        write({
            record({"01/03/2024", "Uno", "AB123CD", "40", "120", "10,50"}),
            record({"31/02/2024", "Data", "AB123CD"}),        // no such day
            record({"02/03/2024", "Litri", "AB123CD", "4O"}), // a letter O
            record({"03/03/2024", "Km", "AB123CD", "40", "1.200"}),
            record({"04/03/2024", "Costo", "AB123CD", "40", "100", ""}),
            record({"aa/03/2024", "Altra", "ZZ999ZZ"}), // fails the plate filter: not counted
            record({"05/03/2024", "Due", "AB123CD", "35", "80,5", "20,00"}),
        });
        const Summary s = buildSummary({QStringLiteral("AB1"), {}, QDate(2024, 3, 1), QDate(2024, 3, 31)}, archive());
        QVERIFY(s.error.ok());
        QCOMPARE(places(s.entries), (QStringList{"Uno", "Due"}));
        QCOMPARE(s.unreadable, 4);
        // Named by position, departure and destination, so the user can find them.
        QCOMPARE(s.unreadableTrips,
                 (QList<UnreadableTrip>{{2, "31/02/2024", "Data"},
                                        {3, "02/03/2024", "Litri"},
                                        {4, "03/03/2024", "Km"},
                                        {5, "04/03/2024", "Costo"}}));
        // Totals add only the two listed trips: 40 + 35 litres, 120 + 80,5 km and a cost of 10,50
        // + 20,00, printed with a decimal comma.
        QCOMPARE(s.totals.litriText(), QStringLiteral("75"));
        QCOMPARE(s.totals.kmText(), QStringLiteral("200,5"));
        QCOMPARE(s.totals.finalCostText(), QStringLiteral("30,50"));
    }

    // However many there are, the first ten in the register are named, on
    // one thread or several.
    void theFirstTenUnreadableTripsAreNamed_data()
    {
        // clang-format off
        QTest::addColumn<int>("threads");
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
        // clang-format on
    }
    // Of 30 records, every odd position carries an impossible date, which gives 15 unreadable
    // trips. Only positions 1, 3, ..., 19 are expected in the list, so the cap of ten must hold
    // with four threads as well as with one.
    void theFirstTenUnreadableTripsAreNamed()
    {
        QFETCH(int, threads);
        QList<T> trips;
        QList<UnreadableTrip> expected;
        for (int n = 1; n <= 30; ++n) {
            const QByteArray place = "Luogo " + QByteArray::number(n);
            if (n % 2) {
                trips << record({"31/02/2024", place.constData(), "AB123CD"});
                if (expected.size() < 10)
                    expected.append({n, QStringLiteral("31/02/2024"), QString::fromLatin1(place)});
            } else {
                trips << record({"01/03/2024", place.constData(), "AB123CD", "40", "100", "10,00"});
            }
        }
        write(trips);
        // Built with the row's thread count and kept alive to the end of the slot, so buildSummary
        // runs under it.
        const ListScanOverride split(threads, 1);
        const Summary s = buildSummary({{}, {}, QDate(2024, 1, 1), QDate(2024, 12, 31)}, archive());
        QVERIFY(s.error.ok());
        QCOMPARE(s.unreadable, 15);
        QCOMPARE(s.unreadableTrips, expected);
    }

    void severalThreadsGiveTheSameSummary_data()
    {
        // clang-format off
        QTest::addColumn<int>("threads");
        QTest::newRow("three") << 3;
        QTest::newRow("eight") << 8;
        // clang-format on
    }
    // However many threads read the register, the summary is the one a
    // single thread makes: the same entries, the same trips left out, and
    // totals added in file order (these costs, added part by part, would
    // give another last digit).
    void severalThreadsGiveTheSameSummary()
    {
        QFETCH(int, threads);
        // Small costs are mixed with values near 1E15 whose sums cancel out. The last digit of the
        // total therefore depends on the order of the floating-point additions, and expected adds
        // the costs in file order.
        const char* costs[] = {"0,35",  "2,5E14", "0,35", "0,05",       "3E14",   "2,5E14",
                               "-1E15", "0,05",   "1E15", "123456,789", "2,5E14", "-1E15"};
        QList<T> trips;
        SummaryTotals expected;
        int n = 0;
        for (const char* cost : costs) {
            ++n;
            // The day is 1 + n % 28, padded to two digits, so n = 1 gives day 02 and n = 12 gives
            // day 13, all inside the year's interval.
            const QByteArray date = QByteArray::number(1 + n % 28).rightJustified(2, '0') + "/03/2024";
            trips << record({date.constData(), n % 2 ? "Roma" : "Milano", "AB123CD", "40", "100", cost});
            expected.add(u"40", u"100", QString::fromLatin1(cost));
            // An impossible date follows trips 4, 8 and 12. These give the 3 unreadable trips
            // checked below and shift the file positions of every later trip.
            if (n % 4 == 0)
                trips << record({"31/02/2024", "Data", "AB123CD"}); // left out and counted
        }
        write(trips);

        const SummaryRequest request{{}, {}, QDate(2024, 1, 1), QDate(2024, 12, 31)};
        Summary one;
        {
            const ListScanOverride single(1, 1);
            one = buildSummary(request, archive());
        }
        const ListScanOverride split(threads, 1);
        const Summary s = buildSummary(request, archive());
        QVERIFY(s.error.ok());
        // All 12 trips pass the empty filters and the year-long interval.
        QCOMPARE(s.entries.size(), qsizetype(std::size(costs)));
        QCOMPARE(s.entries.size(), one.entries.size());
        for (qsizetype i = 0; i < s.entries.size(); ++i) {
            QCOMPARE(s.entries[i].line, one.entries[i].line);
            QCOMPARE(s.entries[i].position, one.entries[i].position);
        }
        QCOMPARE(s.unreadable, 3);
        QCOMPARE(s.unreadableTrips, one.unreadableTrips);
        QCOMPARE(s.unreadableTrips.size(), 3);
        // Compared as text against expected, so a different order of additions would show up in
        // the last digit.
        QCOMPARE(s.totals.costText(), expected.costText());
        QCOMPARE(s.totals.finalCostText(), expected.finalCostText());
        QCOMPARE(s.totals.kmText(), expected.kmText());
    }

    // Relies on cleanup having removed the archive. buildSummary is expected to create an empty
    // file and report no entries and zero totals.
    void missingArchiveIsCreatedEmpty()
    {
        QVERIFY(!QFile::exists(archive()));
        const Summary s = buildSummary({{}, {}, QDate(2024, 1, 1), QDate(2024, 12, 31)}, archive());
        QVERIFY(s.error.ok());
        QVERIFY(s.entries.isEmpty());
        QCOMPARE(s.totals.finalCostText(), QStringLiteral("0,00"));
        QVERIFY(QFile::exists(archive()));
    }

    // Fault values pass through an int column and are cast back to the enum before use.
    void archiveFailureIsReturned_data()
    {
        // clang-format off
        QTest::addColumn<int>("fault");
        QTest::newRow("cannot open") << int(platform::FaultInjector::OpenFails);
        QTest::newRow("cannot read") << int(platform::FaultInjector::ReadFails);
        // clang-format on
    }
    void archiveFailureIsReturned()
    {
        QFETCH(int, fault);
        writeSample();
        // The injector is made after writeSample, so the sample is written normally and only
        // buildSummary's access meets the fault.
        platform::FaultInjector injector(static_cast<platform::FaultInjector::Fault>(fault));
        const Summary s = buildSummary({{}, {}, QDate(2024, 1, 1), QDate(2024, 12, 31)}, archive());
        QVERIFY(s.error.failed());
    }
};

ROTA_TEST_APPLESS(SummaryScanTest);
#include "SummaryScanTest.moc"
