#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "deadlines/MenuScadenze.h"
#include "deadlines/Rinnovo.h"
#include "deadlines/ScadenzeList.h"
#include "deadlines/core/DeadlineScan.h"
#include "shared/PictureButton.h"
#include "shared/RecordList.h"
#include "shared/core/IniFile.h"
#include "shared/core/ListLines.h"
#include "shared/core/Settings.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TTagliandoKm.h"
#include "trips/core/TripReadings.h"
#include "vehicles/Autoparco.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using S = TTagliandoKm;

namespace {

const QDate kToday(2025, 3, 10);

// A vehicle with its card's reading and its tagliando date.
V vehicle(const QString& plate, const QString& km, const QString& tagliando = {})
{
    V r;
    r[V::Tipo] = QStringLiteral("Furgone");
    r[V::Marca] = QStringLiteral("IVECO");
    r[V::Modello] = QStringLiteral("Daily");
    r[V::Targa] = plate;
    r[V::Chilometri] = km;
    r[V::ScadTagliando] = tagliando;
    r[V::Proprietario] = QStringLiteral("Trasporti Nord Srl");
    return r;
}

S service(const QString& interval, const QString& last)
{
    S r;
    r[S::IntervalloKm] = interval;
    r[S::KmUltimoTagliando] = last;
    return r;
}

// A trip of `plate` back with `kmRientro`, or still in progress ("Sì").
T trip(const QString& plate, const QString& kmRientro, const QString& inCorso = QStringLiteral("No"))
{
    T r;
    r[T::DataPartenza] = QStringLiteral("01/03/2025");
    r[T::Targa] = plate;
    r[T::KmPartenza] = QStringLiteral("0");
    r[T::KmRientro] = kmRientro;
    r[T::InCorso] = inCorso;
    return r;
}

// Every vehicle the four lists take, and the report the command line would write.
QSet<int> listedInAnyList(QString* report = nullptr)
{
    QSet<int> listed;
    for (DeadlineKind kind : kDeadlineKinds) {
        const ListBuild list = scanDeadlineLines(kind, kToday, settings::kDefaultLeadDays, false);
        if (report) {
            if (!report->isEmpty())
                *report += u'\n';
            *report += deadlineReportHeading(kind, settings::kDefaultLeadDays) + u'\n';
            if (list.entries.isEmpty())
                *report += QStringLiteral("Nessun veicolo.\n");
        }
        for (const ListEntry& entry : list.entries) {
            listed.insert(entry.position);
            if (report)
                *report += entry.line + u'\n';
        }
    }
    return listed;
}

QString standingOf(const QString& line)
{
    return line.left(kStandingWidth).trimmed();
}

} // namespace

// The tagliando by kilometres: the list, the badge and the command line, with
// today 10/03/2025 and the default 1000 km of notice unless told.
class TestDeadlineKm : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    void write(const QList<V>& vehicles, const QList<S>& services, const QList<T>& trips)
    {
        app->writeFile(QString::fromLatin1(kArchivioVeicoli), recordBytes(vehicles));
        app->writeFile(QString::fromLatin1(kArchivioTagliandi), recordBytes(services));
        if (!trips.isEmpty())
            app->writeFile(QString::fromLatin1(kArchivioViaggi), recordBytes(trips));
    }

private Q_SLOTS:
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    // The reading is the highest of the card's and the return readings of the
    // finished trips of the same plate (blanks and case aside); the vehicle is
    // listed while fewer than the notice remain.
    void kmRuleOfOneVehicle_data()
    {
        // clang-format off
        QTest::addColumn<QString>("cardKm");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("trips");    // "plate=km" finished, "plate=km*" in progress
        QTest::addColumn<QString>("leadKm");       // [Scadenze] PreavvisoKm; empty: not set
        QTest::addColumn<QString>("standing");     // empty: not listed
        QTest::newRow("no trips") << "44.500" << "15000" << "30000" << QStringList{} << "" << "scade tra 500 km";
        QTest::newRow("trip in progress has no return reading")
            << "40000" << "15000" << "30000" << QStringList{"AB123CD=44800", "AB123CD=46000*"} << ""
            << "scade tra 200 km";
        QTest::newRow("trip reading lower than the card's")
            << "44500 km" << "15000" << "30000" << QStringList{"AB123CD=41000"} << "" << "scade tra 500 km";
        QTest::newRow("highest trip reading, plate with blanks and small letters")
            << "40000" << "15000" << "30000" << QStringList{"AB123CD=43000", "ab 123 cd=44100,5", "ZZ999ZZ=60000"}
            << "" << "scade tra 900 km";
        QTest::newRow("interval 0: no km rule") << "90000" << "0" << "30000" << QStringList{} << "" << "";
        QTest::newRow("interval empty: no km rule") << "90000" << "" << "30000" << QStringList{} << "" << "";
        QTest::newRow("exactly at the notice: not yet") << "44000" << "15000" << "30000" << QStringList{} << "" << "";
        QTest::newRow("one km within the notice") << "44001" << "15000" << "30000" << QStringList{} << ""
                                                  << "scade tra 999 km";
        QTest::newRow("at the service") << "45000" << "15000" << "30000" << QStringList{} << "" << "scade ora";
        QTest::newRow("over") << "40000" << "15000" << "30000" << QStringList{"AB123CD=46250"} << ""
                              << "superato di 1.250 km";
        QTest::newRow("notice of rotamondo.ini") << "43500" << "15000" << "30000" << QStringList{} << "2000"
                                                 << "scade tra 1.500 km";
        QTest::newRow("notice that does not read: the default") << "43500" << "15000" << "30000" << QStringList{}
                                                                << "molti" << "";
        QTest::newRow("no last service told") << "9500" << "10000" << "" << QStringList{} << ""
                                              << "scade tra 500 km";
        QTest::newRow("no reading: the last service is one") << "" << "800" << "30000" << QStringList{} << ""
                                                             << "scade tra 800 km";
        // clang-format on
    }
    void kmRuleOfOneVehicle()
    {
        QFETCH(QString, cardKm);
        QFETCH(QString, interval);
        QFETCH(QString, last);
        QFETCH(QStringList, trips);
        QFETCH(QString, leadKm);
        QFETCH(QString, standing);
        QList<T> register_;
        for (const QString& t : trips) {
            const QStringList pair = t.split(u'=');
            const bool running = pair[1].endsWith(u'*');
            register_ << trip(pair[0], running ? pair[1].chopped(1) : pair[1],
                              running ? QStringLiteral("Sì") : QStringLiteral("No"));
        }
        write({vehicle(QStringLiteral("AB123CD"), cardKm)}, {service(interval, last)}, register_);
        if (!leadKm.isEmpty())
            QVERIFY(ini::writeValue(settings::filePath(), QStringLiteral("Scadenze"), QStringLiteral("PreavvisoKm"),
                                    leadKm));

        const ListBuild list = scanDeadlineLines(DeadlineKind::Tagliando, kToday, settings::kDefaultLeadDays, false);
        QVERIFY(list.error.ok());
        QCOMPARE(list.entries.size(), standing.isEmpty() ? 0 : 1);
        if (!standing.isEmpty()) {
            QCOMPARE(standingOf(list.entries[0].line), standing);
            QCOMPARE(list.entries[0].alert, standing.startsWith(QStringLiteral("superato")));
            QCOMPARE(list.entries[0].line.mid(kStandingWidth + 2),
                     deadlineLine(vehicle(QStringLiteral("AB123CD"), cardKm), V::ScadTagliando));
        }
        // The badge and the command line say the same.
        QString report;
        QCOMPARE(listedInAnyList(&report).size(), standing.isEmpty() ? 0 : 1);
        QCOMPARE(countDueVehicles(kToday).count, standing.isEmpty() ? 0 : 1);
        const DeadlineReportText text = deadlineReportText(kToday);
        QCOMPARE(text.text, report);
        QCOMPARE(text.anythingDue, !standing.isEmpty());
    }

    // A vehicle due by date and by km is one line, in its place by date, with
    // the kilometres in it; those due by km alone follow the dates that do not
    // read, the most kilometres past first; the badge and the command line
    // count each vehicle once.
    void datesAndKilometresInOneList()
    {
        const S every15000 = service(QStringLiteral("15000"), QStringLiteral("30000"));
        write(
            {
                vehicle(QStringLiteral("AA111AA"), QStringLiteral("10000"), QStringLiteral("01/03/2025")),
                vehicle(QStringLiteral("BB222BB"), QStringLiteral("44500"), QStringLiteral("05/03/2025")),
                vehicle(QStringLiteral("CC333CC"), QStringLiteral("44800")),
                vehicle(QStringLiteral("DD444DD"), QStringLiteral("47000"), QStringLiteral("01/01/2026")),
                vehicle(QStringLiteral("EE555EE"), QStringLiteral("10000"), QStringLiteral("presto")),
                vehicle(QStringLiteral("FF666FF"), QStringLiteral("10000"), QStringLiteral("01/01/2026")),
                vehicle(QStringLiteral("GG777GG"), QStringLiteral("45100"), QStringLiteral("15/03/2025")),
                vehicle(QStringLiteral("HH888HH"), QStringLiteral("44200"), QStringLiteral("12/03/2025")),
            },
            {service({}, {}), every15000, every15000, every15000, S(), S(), every15000, every15000},
            {trip(QStringLiteral("AA111AA"), QStringLiteral("99000"))});
        const ListBuild list = scanDeadlineLines(DeadlineKind::Tagliando, kToday);
        QVERIFY(list.error.ok());
        // Both listing it: the kilometres first, unless only the date is past; the other at the end.
        QStringList shown;
        for (const ListEntry& entry : list.entries) {
            const qsizetype other = entry.line.lastIndexOf(QStringLiteral("  ("));
            shown << QString::number(entry.position) + u' ' + standingOf(entry.line)
                    + (other > 0 ? u' ' + entry.line.mid(other + 2) : QString());
        }
        QCOMPARE(shown,
                 (QStringList{"5 data non leggibile", "4 superato di 2.000 km", "3 scade tra 200 km",
                              "1 scaduto da 9 giorni", "2 scaduto da 5 giorni (scade tra 500 km)",
                              "8 scade tra 800 km (scade tra 2 giorni)", "7 superato di 100 km (scade tra 5 giorni)"}));
        QCOMPARE(list.entries[4].alert, true);
        QCOMPARE(list.entries[5].alert, false);
        QCOMPARE(list.entries[6].alert, true);
        QCOMPARE(listedInAnyList(), (QSet<int>{1, 2, 3, 4, 5, 7, 8}));
        QCOMPARE(countDueVehicles(kToday).count, 7);
    }

    // The register is read in parts on several threads: the highest reading
    // counts wherever it stands, as with one thread.
    void readingsFromEveryPartOfTheRegister_data()
    {
        // clang-format off
        QTest::addColumn<int>("highestAt");
        QTest::newRow("first part") << 3;
        QTest::newRow("last part") << 57;
        // clang-format on
    }
    void readingsFromEveryPartOfTheRegister()
    {
        QFETCH(int, highestAt);
        QList<T> register_;
        for (int i = 0; i < 60; ++i)
            register_ << trip(i % 2 ? QStringLiteral("AB123CD") : QStringLiteral("XY000XY"),
                              QString::number(i == highestAt ? 44900 : 30000 + i));
        write({vehicle(QStringLiteral("AB123CD"), QStringLiteral("31000"))},
              {service(QStringLiteral("15000"), QStringLiteral("30000"))}, register_);
        const ListScanOverride parts(4, 4);
        const ListBuild list = scanDeadlineLines(DeadlineKind::Tagliando, kToday);
        QCOMPARE(list.entries.size(), 1);
        QCOMPARE(standingOf(list.entries[0].line), QStringLiteral("scade tra 100 km"));
    }

    // Each plate asked about gets the highest return reading of its trips,
    // plates compared as the vehicle cards compare them, accents included.
    void highestReadingOfEachPlate()
    {
        write({}, {},
              {trip(QStringLiteral("AB123CD"), QStringLiteral("1000")),
               trip(QStringLiteral("àb 1"), QStringLiteral("700")),
               trip(QStringLiteral(" ab123cd "), QStringLiteral("1500")),
               trip(QStringLiteral("EF456GH"), QStringLiteral("0")),
               trip(QStringLiteral("àB1"), QStringLiteral("900,9")),
               trip(QStringLiteral("AB123CD"), QStringLiteral("2000*"))});
        const ReturnReadings readings
            = highestReturnReadings({QStringLiteral("AB 123 CD"), QStringLiteral("àB1"), QString(),
                                     QStringLiteral("EF456GH"), QStringLiteral("ab123cd"), QStringLiteral("ÀB1")});
        QVERIFY(readings.error.ok());
        QCOMPARE(readings.highest, (std::vector<qint64>{1500, 900, 0, 0, 1500, 0}));
        QCOMPARE(readings.of(QStringLiteral("a b 1 2 3 c d")), std::optional<qint64>(1500));
        QCOMPARE(readings.of(QStringLiteral("EF456GH")), std::nullopt);
    }

    // The tagliando list reads the vehicles, then the register for those
    // serviced by kilometres: each has the share of the progress its records
    // hold, on the server as in the folder, and the progress ends at 1. The
    // register is not made to be weighed.
    void progressIsSharedByTheRecordsOfBothArchives_data()
    {
        // clang-format off
        QTest::addColumn<int>("trips");
        QTest::addColumn<double>("vehicleShare");
        QTest::newRow("no register") << 0 << 1.0;
        QTest::newRow("three trips a vehicle")
            << 3 << double(V::Length) / double(V::Length + 3 * T::Length);
        // clang-format on
    }
    void progressIsSharedByTheRecordsOfBothArchives()
    {
        QFETCH(int, trips);
        QFETCH(double, vehicleShare);
        QList<T> register_;
        for (int i = 0; i < trips; ++i)
            register_ << trip(QStringLiteral("AB123CD"), QString::number(44100 + i));
        write({vehicle(QStringLiteral("AB123CD"), QStringLiteral("44500"))},
              {service(QStringLiteral("15000"), QStringLiteral("30000"))}, register_);
        QList<double> steps;
        const ListBuild list = scanDeadlineLines(DeadlineKind::Tagliando, kToday, settings::kDefaultLeadDays, false,
                                                 [&](double f) { steps << f; });
        QVERIFY(list.error.ok());
        QCOMPARE(list.entries.size(), 1); // 500 km to go
        QVERIFY(!steps.isEmpty());
        QVERIFY2(qAbs(steps.front() - vehicleShare) < 1e-9, qPrintable(QString::number(steps.front())));
        QCOMPARE(steps.back(), 1.0);
        QCOMPARE(app->archiveExists(QString::fromLatin1(kArchivioViaggi)), trips > 0);
    }

    // A register that cannot be read fails the list, the badge and the report
    // alike; a missing one is no trips, and is not created.
    void registerFailures()
    {
        write({vehicle(QStringLiteral("AB123CD"), QStringLiteral("44500"))},
              {service(QStringLiteral("15000"), QStringLiteral("30000"))}, {});
        QCOMPARE(scanDeadlineLines(DeadlineKind::Tagliando, kToday).entries.size(), 1);
        QVERIFY(!app->archiveExists(QString::fromLatin1(kArchivioViaggi)));

        QVERIFY(app->breakArchive(QString::fromLatin1(kArchivioViaggi)));
        QVERIFY(scanDeadlineLines(DeadlineKind::Tagliando, kToday).error.failed());
        QVERIFY(countDueVehicles(kToday).error.failed());
        QVERIFY(deadlineReportText(kToday).error.failed());
        // The other lists do not read the register.
        QVERIFY(scanDeadlineLines(DeadlineKind::Bollo, kToday).error.ok());
    }
};

// Rinnova in the tagliando list records the current reading as the reading
// at the last service.
class TestDeadlineKmRenewal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

    S storedService(int position) const
    {
        return S::decode(app->readFile(QString::fromLatin1(kArchivioTagliandi)).mid((position - 1) * S::Length));
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestApp>();
        app::createWindows();
        app::frmMenuScadenze->open();
    }
    void cleanup()
    {
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    void renewalRecordsTheCurrentReading_data()
    {
        // clang-format off
        QTest::addColumn<QString>("date");       // the tagliando date of the card
        QTest::addColumn<QString>("proposed");   // in the renewal window
        QTest::addColumn<QString>("storedDate"); // after Conferma
        QTest::newRow("by km alone: the date stays blank") << "" << "" << "";
        QTest::newRow("by date and km: both renewed") << "01/03/2025" << "01/03/2026" << "01/03/2026";
        QTest::newRow("by km, the date far: a year from today") << "01/12/2025" << "10/03/2026" << "10/03/2026";
        // clang-format on
    }
    void renewalRecordsTheCurrentReading()
    {
        QFETCH(QString, date);
        QFETCH(QString, proposed);
        QFETCH(QString, storedDate);
        app->writeFile(QString::fromLatin1(kArchivioVeicoli),
                       recordBytes(QList<V>{vehicle(QStringLiteral("ZZ000ZZ"), QStringLiteral("1000")),
                                            vehicle(QStringLiteral("AB123CD"), QStringLiteral("40000"), date)}));
        app->writeFile(
            QString::fromLatin1(kArchivioTagliandi),
            recordBytes(QList<S>{service({}, {}), service(QStringLiteral("15000"), QStringLiteral("30000"))}));
        app->writeFile(QString::fromLatin1(kArchivioViaggi),
                       recordBytes(QList<T>{trip(QStringLiteral("AB123CD"), QStringLiteral("46250"))}));

        bool renewed = false;
        app->ui.onModal([&](QDialog& dialog) {
            auto* list = qobject_cast<DeadlineListWindow*>(&dialog);
            QVERIFY(list);
            QCOMPARE(list->lstRecords->count(), 1);
            list->lstRecords->selectRow(0);
            app->ui.onModal([&](QDialog& inner) {
                auto* window = qobject_cast<TfrmRinnovo*>(&inner);
                QVERIFY(window && window->lblKm);
                QCOMPARE(window->lblKm->text(),
                         QStringLiteral("Km all'ultimo tagliando: 30.000, diventano 46.250 (lettura attuale)"));
                QCOMPARE(window->txtNuovaScadenza->text(), proposed);
                window->btnConferma->click();
                renewed = true;
            });
            list->btnRinnova->click();
            QCOMPARE(list->lstRecords->count(), 0); // 15,000 km ahead, a year ahead: gone from the list
        });
        app::frmMenuScadenze->btnTagliando->click();
        QVERIFY(renewed);
        QCOMPARE(storedService(2)[S::KmUltimoTagliando], QStringLiteral("46250"));
        QCOMPARE(storedService(2)[S::IntervalloKm], QStringLiteral("15000"));
        QCOMPARE(V::decode(app->readFile(QString::fromLatin1(kArchivioVeicoli)).mid(V::Length))[V::ScadTagliando],
                 storedDate);
    }

    // Another workstation changed the service record meanwhile: nothing is stored over it.
    void renewalOverAServiceChangedElsewhere()
    {
        app->writeFile(QString::fromLatin1(kArchivioVeicoli),
                       recordBytes(QList<V>{vehicle(QStringLiteral("AB123CD"), QStringLiteral("44500"))}));
        app->writeFile(QString::fromLatin1(kArchivioTagliandi),
                       recordBytes(QList<S>{service(QStringLiteral("15000"), QStringLiteral("30000"))}));
        app->ui.expectMessage(MessageKind::Warning,
                              QStringLiteral("Attenzione: la scheda del veicolo è stata modificata da un'altra "
                                             "postazione.\r\n\r\nI km dell'ultimo tagliando non sono stati "
                                             "registrati: controllare la scheda e ripetere il rinnovo."));
        app->ui.onModal([&](QDialog& dialog) {
            auto* list = qobject_cast<DeadlineListWindow*>(&dialog);
            QVERIFY(list);
            list->lstRecords->selectRow(0);
            app->ui.onModal([&](QDialog& inner) {
                app->writeFile(QString::fromLatin1(kArchivioTagliandi),
                               recordBytes(QList<S>{service(QStringLiteral("15000"), QStringLiteral("44000"))}));
                qobject_cast<TfrmRinnovo*>(&inner)->btnConferma->click();
            });
            list->btnRinnova->click();
        });
        app::frmMenuScadenze->btnTagliando->click();
        QCOMPARE(storedService(1)[S::KmUltimoTagliando], QStringLiteral("44000"));
    }
};

ROTA_TEST_GUILESS(TestDeadlineKm);
ROTA_TEST(TestDeadlineKmRenewal);

#include "tst_deadline_km.moc"
