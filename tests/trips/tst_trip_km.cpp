/*
 * Qt Test cases for the kilometre readings on the trip card. Picking a vehicle fills the departure
 * km and a blank driver. The departure km is the higher of the vehicle's stored reading and the
 * return reading of that plate's finished trips, and it is filled only on a new card. Saving a
 * departure below the return of an earlier trip of the same plate asks for confirmation, and a
 * stored trip is never compared with itself. Each case writes its trips and vehicle into the
 * fixture's archive files and then drives the card through its buttons.
 */
#include "TestMain.h"
#include "TripFixture.h"
#include "shared/RecordList.h"
#include "storage/TSchedaVeicolo.h"
#include "trips/core/TripReadings.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QLineEdit>
#include <QtTest>

using T = TSchedaViaggio;
using V = TSchedaVeicolo;

namespace {

// Information message expected after a new card is added to the archive.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");

// A trip of `plate` out on `date` at `time` and back with `kmRientro`, or still out ("km*").
T trip(const QString& plate, const QString& date, const QString& time, const QString& kmRientro)
{
    // Every trip shares the same vehicle name and place and departs from 0 km, so only plate,
    // date, time and return reading set the trips apart.
    T r;
    r[T::Veicolo] = QStringLiteral("Fiat Ducato");
    r[T::Luogo] = QStringLiteral("Milano");
    // A trailing asterisk marks a trip still out. It is stored with InCorso set to "Sì" and the
    // return reading without the asterisk, so "46000*" becomes 46000, still out.
    const bool running = kmRientro.endsWith(u'*');
    r[T::Targa] = plate;
    r[T::DataPartenza] = date;
    r[T::OraPartenza] = time;
    r[T::KmPartenza] = QStringLiteral("0");
    r[T::KmRientro] = running ? kmRientro.chopped(1) : kmRientro;
    r[T::InCorso] = running ? QStringLiteral("Sì") : QStringLiteral("No");
    return r;
}

} // namespace

// The kilometres on the trip card follow on from the vehicle and its earlier trips.
class TestTripKm : public QObject, public TripCardTest {
    Q_OBJECT

    void writeVehicle(const QString& km, const QString& autista) const
    {
        // Writes a vehicle archive holding this one vehicle, plate AB123CD, with the given reading
        // and driver. The reading is kept as given, dots or words included.
        V vehicle;
        vehicle[V::Marca] = QStringLiteral("Fiat");
        vehicle[V::Modello] = QStringLiteral("Ducato");
        vehicle[V::Targa] = QStringLiteral("AB123CD");
        vehicle[V::Chilometri] = km;
        vehicle[V::Autista] = autista;
        fx->env.writeFile(QString::fromLatin1(kArchivioVeicoli), vehicle.encode());
    }
    void pickTheVehicle()
    {
        // Registered before the button is pressed, so it runs on the modal vehicle search. It
        // searches, selects the first row and double-clicks it to import that vehicle into the
        // card.
        fx->env.ui.onModal([](QDialog& d) {
            auto* search = qobject_cast<TfrmTrovaAutomezzi*>(&d);
            QVERIFY(search);
            search->btnCercaClick();
            search->lstRecords->selectRow(0);
            search->lstRecordsDblClick();
        });
        press(card()->impVeicolo);
    }

private Q_SLOTS:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The vehicle picked for a new trip gives its current reading as the
    // departure reading, and its driver to a blank driver box.
    void pickedVehicleFillsReadingAndDriver_data()
    {
        // clang-format off
        QTest::addColumn<bool>("newTrip");
        QTest::addColumn<QString>("driverBefore");
        QTest::addColumn<QString>("cardKm");
        QTest::addColumn<QStringList>("returns"); // of trips of AB123CD; "km*" still out
        QTest::addColumn<QString>("kmPartenza");
        QTest::addColumn<QString>("driver");
        // The vehicle's 45.000 arrives without its thousands dot, as 45000.
        QTest::newRow("no trips: the card's reading") << true << "" << "45.000" << QStringList{}
                                                     << "45000" << "Mario Rossi";
        // The running trip's 46000 is skipped, and the finished 44800 beats the vehicle's 40000.
        QTest::newRow("a trip in progress has no return reading") << true << "" << "40000"
                                                                  << QStringList{"44800", "46000*"}
                                                                  << "44800" << "Mario Rossi";
        QTest::newRow("trip reading lower than the card's") << true << "" << "45000" << QStringList{"41000"}
                                                           << "45000" << "Mario Rossi";
        QTest::newRow("a driver typed stays") << true << "Bianchi" << "45000" << QStringList{} << "45000"
                                              << "Bianchi";
        // A reading that is not a number counts as none, so the box gets 0.
        QTest::newRow("no reading anywhere") << true << "" << "da leggere" << QStringList{} << "0" << "Mario Rossi";
        // The card shows a stored trip of another plate with a departure of 12. Picking the
        // vehicle leaves the 12 in place but still fills the blank driver.
        QTest::newRow("a stored trip keeps its reading") << false << "" << "45000" << QStringList{"44000"}
                                                         << "12" << "Mario Rossi";
        // clang-format on
    }
    void pickedVehicleFillsReadingAndDriver()
    {
        QFETCH(bool, newTrip);
        QFETCH(QString, driverBefore);
        QFETCH(QString, cardKm);
        QFETCH(QStringList, returns);
        QFETCH(QString, kmPartenza);
        QFETCH(QString, driver);
        QList<T> trips;
        for (const QString& km : returns)
            trips << trip(QStringLiteral("ab 123 cd"), QStringLiteral("01/02/2025"), QStringLiteral("08:00"), km);
        if (!newTrip) {
            T stored = trip(QStringLiteral("ZZ999ZZ"), QStringLiteral("01/02/2025"), QStringLiteral("08:00"),
                            QStringLiteral("50"));
            stored[T::KmPartenza] = QStringLiteral("12");
            stored[T::Conduttore] = QString();
            // Put first so it is record 1, the one loaded into the card below.
            trips.prepend(stored);
        }
        // With no trips, no archive is written.
        if (!trips.isEmpty())
            fx->writeArchive(trips);
        writeVehicle(cardKm, QStringLiteral("Mario Rossi"));
        if (!newTrip)
            card()->loadRecord(fx->storedRecord(1), 1);
        card()->txtConduttore->setText(driverBefore);

        pickTheVehicle();
        QCOMPARE(card()->txtTarga->text(), QStringLiteral("AB123CD"));
        QCOMPARE(card()->txtKmPartenza->text(), kmPartenza);
        QCOMPARE(card()->txtConduttore->text(), driver);
    }

    // A departure reading below the return reading of an earlier trip of the
    // same plate is asked about, naming that trip; No goes back to the box.
    void departureBelowAnEarlierReturnAsks_data()
    {
        // clang-format off
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("question"); // empty: none
        QTest::addColumn<bool>("yes");
        const QString ask = QStringLiteral("Attenzione: i km alla partenza (%1) sono inferiori ai km al rientro del "
                                           "viaggio del %2 con lo stesso veicolo (%3).\r\n\r\nSalvare comunque la "
                                           "scheda?");
        QTest::newRow("below the highest earlier return, Sì saves") << "06/03/2025" << "08:00" << "46000"
            << ask.arg("46.000", "05/03/2025", "47.000") << true;
        QTest::newRow("below it, No goes back") << "06/03/2025" << "08:00" << "46000"
            << ask.arg("46.000", "05/03/2025", "47.000") << false;
        // Equal to the earlier return, so there is no question.
        QTest::newRow("at the earlier return") << "06/03/2025" << "08:00" << "47000" << "" << true;
        // Departing on 03/03, only the 01/03 return of 45000 is earlier, and 45500 is not below
        // it.
        QTest::newRow("a later trip does not count") << "03/03/2025" << "08:00" << "45500" << "" << true;
        // Departing 05/03 at 07:00 is before the 05/03 08:00 trip, so only 01/03 at 45000 counts.
        QTest::newRow("earlier the same day") << "05/03/2025" << "07:00" << "44000"
            << ask.arg("44.000", "01/03/2025", "45.000") << true;
        // A departure of 0 is not checked.
        QTest::newRow("no departure reading") << "06/03/2025" << "08:00" << "0" << "" << true;
        // clang-format on
    }
    void departureBelowAnEarlierReturnAsks()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, km);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        fx->writeArchive({trip(QStringLiteral("AB123CD"), QStringLiteral("01/03/2025"), QStringLiteral("08:00"),
                               QStringLiteral("45000")),
                          trip(QStringLiteral("AB123CD"), QStringLiteral("05/03/2025"), QStringLiteral("08:00"),
                               QStringLiteral("47000")),
                          trip(QStringLiteral("AB123CD"), QStringLiteral("02/03/2025"), QStringLiteral("08:00"),
                               QStringLiteral("99000*")),
                          trip(QStringLiteral("ZZ999ZZ"), QStringLiteral("01/03/2025"), QStringLiteral("08:00"),
                               QStringLiteral("80000"))});
        fx->fillRequired();
        card()->txtDataPartenza->setText(date);
        card()->txtOraPartenza->setText(time);
        card()->txtKmPartenza->setText(km);
        card()->txtKmRientro->setText(QStringLiteral("0"));
        if (!question.isEmpty())
            fx->env.ui.expectMessage(MessageKind::Confirmation, question, yes ? MessageAnswer::Yes : MessageAnswer::No);
        if (yes)
            fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        press(card()->cmdSalva);
        // Four trips were written, so a confirmed save makes five, while No leaves four and
        // returns the focus to the departure box.
        QCOMPARE(fx->archiveCount(), yes ? 5 : 4);
        if (!yes)
            QCOMPARE(QApplication::focusWidget(), card()->txtKmPartenza);
    }

    // A stored trip saved again is not compared with itself.
    void aStoredTripIsNotItsOwnEarlierTrip()
    {
        // The second trip departs at 45500, above the first trip's return of 45000 but below its
        // own return of 47000. Only comparing it with itself would raise the question, which is
        // therefore never expected here.
        T first = trip(QStringLiteral("AB123CD"), QStringLiteral("01/03/2025"), QStringLiteral("08:00"),
                       QStringLiteral("45000"));
        first[T::KmPartenza] = QStringLiteral("44000");
        T second = trip(QStringLiteral("AB123CD"), QStringLiteral("05/03/2025"), QStringLiteral("08:00"),
                        QStringLiteral("47000"));
        second[T::KmPartenza] = QStringLiteral("45500");
        fx->writeArchive({first, second});
        // Loaded as stored record 2, so Save rewrites it and shows only the rewrite message.
        card()->loadRecord(fx->storedRecord(2), 2);
        fx->env.ui.expectMessage(MessageKind::Information,
                                 QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in "
                                                "archivio."));
        press(card()->cmdSalva);
    }
};

ROTA_TEST(TestTripKm);

#include "tst_trip_km.moc"
