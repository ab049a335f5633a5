/*
 * Checks the two guards applied before a trip is saved. returnBeforeDeparture compares the
 * departure and return date and time texts and names the box that is wrong, and beyondTripBound
 * flags a distance above a given limit. warningsNameTheBox checks that each warning quotes the
 * label of its box.
 */
#include "trips/core/TripChecks.h"
#include "TestMain.h"

#include <QtTest>

using F = TSchedaViaggio::Field;

// The checks before a trip is saved: the return after the departure, a plausible distance.
class TripChecksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dates are dd/MM/yyyy texts. The times decide only when both dates are equal, and a blank or
    // impossible value on either side means nothing is flagged.
    void returnNeverBeforeDeparture_data()
    {
        // clang-format off
        QTest::addColumn<QString>("dataPartenza");
        QTest::addColumn<QString>("oraPartenza");
        QTest::addColumn<QString>("dataRientro");
        QTest::addColumn<QString>("oraRientro");
        QTest::addColumn<int>("wrong"); // -1: nothing wrong
        // The expected box is stored as an int, which lets -1 mean that no box is at fault.
        const int date = F::DataRientro, time = F::OraRientro;
        QTest::newRow("back days later") << "10/03/2025" << "09:30" << "12/03/2025" << "08:00" << -1;
        QTest::newRow("back the day before") << "10/03/2025" << "09:30" << "09/03/2025" << "18:00" << date;
        // Compared as text, "30/12/2024" sorts after "02/01/2025", so this row shows the dates are
        // read as real dates.
        QTest::newRow("back the year before") << "02/01/2025" << "" << "30/12/2024" << "" << date;
        QTest::newRow("same day, later") << "10/03/2025" << "09:30" << "10/03/2025" << "18:00" << -1;
        // An equal time is allowed. Only a strictly earlier return time is flagged, and it is
        // flagged on OraRientro.
        QTest::newRow("same day, same time") << "10/03/2025" << "09:30" << "10/03/2025" << "09:30" << -1;
        QTest::newRow("same day, earlier") << "10/03/2025" << "09:30" << "10/03/2025" << "08:15" << time;
        QTest::newRow("same day, no return time") << "10/03/2025" << "09:30" << "10/03/2025" << "" << -1;
        QTest::newRow("same day, no departure time") << "10/03/2025" << "" << "10/03/2025" << "08:15" << -1;
        QTest::newRow("not back yet") << "10/03/2025" << "09:30" << "" << "" << -1;
        QTest::newRow("no departure") << "" << "" << "09/03/2025" << "" << -1;
        // "25:99" cannot be read as a time, so the same-day comparison is skipped rather than
        // reported.
        QTest::newRow("impossible return time") << "10/03/2025" << "09:30" << "10/03/2025" << "25:99" << -1;
        // clang-format on
    }
    void returnNeverBeforeDeparture()
    {
        QFETCH(QString, dataPartenza);
        QFETCH(QString, oraPartenza);
        QFETCH(QString, dataRientro);
        QFETCH(QString, oraRientro);
        QFETCH(int, wrong);
        const std::optional<F> found = returnBeforeDeparture(dataPartenza, oraPartenza, dataRientro, oraRientro);
        // Maps an empty optional to -1 so that a single int column covers both outcomes.
        QCOMPARE(found ? int(*found) : -1, wrong);
    }

    void warningsNameTheBox()
    {
        // The quotation marks around the label are part of the expected text.
        QVERIFY(returnBeforeDepartureText(F::DataRientro).contains(QStringLiteral("\"Data rientro\"")));
        QVERIFY(returnBeforeDepartureText(F::OraRientro).contains(QStringLiteral("\"Ora rientro\"")));
    }

    void distanceBeyondTheBound_data()
    {
        // clang-format off
        QTest::addColumn<QString>("kmPercorsi");
        QTest::addColumn<int>("maxKm");
        QTest::addColumn<bool>("beyond");
        QTest::newRow("a day's trip") << "420" << 5000 << false;
        // The bound is inclusive: 5000 passes at 5000, while 5001 is flagged.
        QTest::newRow("at the bound") << "5000" << 5000 << false;
        QTest::newRow("just past it") << "5001" << 5000 << true;
        QTest::newRow("a mistyped reading") << "222302850" << 5000 << true;
        QTest::newRow("a lower bound") << "900" << 800 << true;
        // A zero distance and an unreadable distance are never flagged.
        QTest::newRow("not back yet") << "0" << 5000 << false;
        QTest::newRow("unreadable") << "molti" << 5000 << false;
        // clang-format on
    }
    void distanceBeyondTheBound()
    {
        QFETCH(QString, kmPercorsi);
        QFETCH(int, maxKm);
        QFETCH(bool, beyond);
        QCOMPARE(beyondTripBound(kmPercorsi, maxKm), beyond);
    }
};

#include "TripChecksTest.moc"

ROTA_TEST_APPLESS(TripChecksTest);
