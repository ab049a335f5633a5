/*
 * Tests that the two service-by-kilometres boxes on the vehicle card load from and save to the
 * service archive, which holds one fixed-length record per card position. Each test gets a fresh
 * CardFixture from init, writes a vehicle archive and sometimes service records, and loads a
 * stored card with show. It then drives the card's buttons and checks the boxes and the stored
 * records. Each message the card will raise is queued on the fixture's UI before the click that
 * raises it.
 */
#include "CardFixture.h"
#include "TestMain.h"
#include "shared/CardChanges.h"
#include "shared/core/CardRules.h"
#include "storage/TTagliandoKm.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using S = TTagliandoKm;

namespace {

// The information text after saving a new or duplicated card; kSaved below is the one after saving
// a card already in the archive.
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kSaved = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// Only the two box fields are set; every other field keeps the value of a default-constructed S.
S service(const QString& interval, const QString& last)
{
    S r;
    r[S::IntervalloKm] = interval;
    r[S::KmUltimoTagliando] = last;
    return r;
}

} // namespace

// The service by kilometres on the vehicle card: its two boxes go with the
// card's record into Tagliandi_Km.pro, at the card's position.
class TestVehicleService : public QObject {
    Q_OBJECT

    std::unique_ptr<CardFixture> fx;
    TfrmAutoparco* card() const { return fx->card; }

    QString serviceFile() const { return QString::fromLatin1(kArchivioTagliandi); }
    void putServices(const QList<S>& records) const { fx->env.writeFile(serviceFile(), recordBytes(records)); }
    // Counts records as the file size divided by S::Length, so integer division drops a trailing
    // partial record.
    int serviceCount() const { return int(fx->env.readFile(serviceFile()).size() / S::Length); }
    // Positions are 1-based: position 2 decodes from byte S::Length onward.
    S storedService(int p) const { return S::decode(fx->env.readFile(serviceFile()).mid((p - 1) * S::Length)); }
    // Interval first, then the reading at the last service, the order every QStringList comparison
    // uses.
    QStringList boxes() const { return {card()->txtIntervalloKm->text(), card()->txtKmUltimoTagliando->text()}; }
    // Loads the stored vehicle record as the card at that position, which is how the card learns
    // where it will save.
    void show(int position) const { card()->loadStored(fx->storedRecord(position).encode(), position); }

private Q_SLOTS:
    // A new fixture per test keeps archive files from one test out of the next.
    void init() { fx = std::make_unique<CardFixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    // Each card shows its own record; a vehicle past the end of the file, and a new card, none.
    void eachCardShowsItsOwnService()
    {
        // Three vehicles but two service records: position 2 has a blank record, and position 3
        // lies past the end of the file.
        fx->writeArchive(3);
        putServices({service(QStringLiteral("15000"), QStringLiteral("30000")), S()});
        show(1);
        QCOMPARE(boxes(), (QStringList{"15000", "30000"}));
        show(2);
        QCOMPARE(boxes(), (QStringList{"", ""}));
        // Reloading card 1 refills the boxes, so the next check shows that position 3 clears them
        // rather than leaving card 1's values.
        show(1);
        show(3);
        QCOMPARE(boxes(), (QStringList{"", ""}));
        show(1);
        card()->cmdNuovoClick();
        QCOMPARE(boxes(), (QStringList{"", ""}));
        // Clearing the boxes for a new card does not count as an unsaved change.
        QVERIFY(!card()->holdsUnsavedChanges());
    }

    // Saved with the card at its position: a new card (the file grows with
    // blank records up to it), a stored card, a duplicate (its own record,
    // the boxes copied as the others are).
    void savedWithTheCard_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("first"); // service record 1 afterwards
        // With no service file, saving at position 3 creates it with three records, the first one
        // blank.
        QTest::newRow("new card") << "new" << 3 << QStringList{"", ""};
        QTest::newRow("stored card") << "stored" << 2 << QStringList{"9000", "100"};
        // The duplicate is appended at position 3 and leaves record 1 as it was.
        QTest::newRow("duplicate") << "duplicate" << 3 << QStringList{"9000", "100"};
        // clang-format on
    }
    void savedWithTheCard()
    {
        QFETCH(QString, how);
        QFETCH(int, position);
        QFETCH(QStringList, first);
        fx->writeArchive(2);
        // Only the "new" row starts without a service file.
        if (how != QLatin1String("new"))
            putServices({service(QStringLiteral("9000"), QStringLiteral("100"))});
        if (how == QLatin1String("new")) {
            // Fills every data field with sample 3, the vehicle the new card is saved as.
            const TSchedaVeicolo sample = CardFixture::sample(3);
            for (int f = 0; f < SchedaVeicoloDef::DataFieldCount; ++f)
                card()
                    ->box(static_cast<TSchedaVeicolo::Field>(f))
                    ->setText(sample[static_cast<TSchedaVeicolo::Field>(f)]);
        } else if (how == QLatin1String("stored")) {
            show(2);
        } else {
            show(1);
            fx->env.ui.expectMessage(MessageKind::Information,
                                     QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda "
                                                    "corrente.\n\r\n\rAl termine premere Salva per inserire la "
                                                    "scheda in archivio."));
            card()->cmdDuplicaClick();
            QCOMPARE(boxes(), (QStringList{"9000", "100"}));
            card()->txtTarga->setText(QStringLiteral("NUOVA1"));
        }
        card()->txtIntervalloKm->setText(QStringLiteral("20000"));
        // Set directly rather than typed, so the dot stays; the save accepts this text and stores
        // it unchanged, while "12.50" is refused in a later test.
        card()->txtKmUltimoTagliando->setText(QStringLiteral("61.000"));
        QVERIFY(card()->holdsUnsavedChanges());
        // Queued before the click, since the save raises the message during cmdSalvaClick.
        fx->env.ui.expectMessage(MessageKind::Information, how == QLatin1String("stored") ? kSaved : kInserted);
        card()->cmdSalvaClick();

        QCOMPARE(card()->lblPosizione->text(), QString::number(position));
        QVERIFY(!card()->holdsUnsavedChanges());
        // The file grows to the card's position: in the "stored" row, from one record to two.
        QCOMPARE(serviceCount(), position);
        QCOMPARE(storedService(position)[S::IntervalloKm], QStringLiteral("20000"));
        QCOMPARE(storedService(position)[S::KmUltimoTagliando], QStringLiteral("61.000"));
        QCOMPARE((QStringList{storedService(1)[S::IntervalloKm], storedService(1)[S::KmUltimoTagliando]}), first);
    }

    // Digits only; a change in the boxes is a change the card asks about before it is left.
    void typingInTheBoxes()
    {
        fx->writeArchive(1);
        show(1);
        card()->txtIntervalloKm->setFocus();
        // Typed key by key, so the box drops the dot and the letter, leaving "15000".
        CardFixture::typeText(card()->txtIntervalloKm, QStringLiteral("15.0a00"));
        QCOMPARE(card()->txtIntervalloKm->text(), QStringLiteral("15000"));
        QVERIFY(card()->holdsUnsavedChanges());
        // Answering No discards the edit, so the new card opens without writing anything.
        fx->env.ui.expectMessage(MessageKind::Question, CardChanges::question(), MessageAnswer::No);
        card()->cmdNuovoClick();
        QCOMPARE(boxes(), (QStringList{"", ""}));
        QVERIFY(!QFileInfo::exists(fx->env.path(serviceFile())));
    }

    // A text that is no number of kilometres (pasted) is refused before anything is stored.
    void textThatIsNoReadingIsRefused()
    {
        // Waits until the window is active, because the focus check after the refused save needs
        // it.
        QVERIFY(QTest::qWaitForWindowActive(card()));
        fx->writeArchive(1);
        show(1);
        const QByteArray before = fx->archiveBytes();
        // Set directly, bypassing the digit filter that typing applies.
        card()->txtKmUltimoTagliando->setText(QStringLiteral("12.50"));
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: nella casella \"Km all'ultimo tagliando\" indicare un "
                                                "numero intero di chilometri."));
        card()->cmdSalvaClick();
        QCOMPARE(QApplication::focusWidget(), card()->txtKmUltimoTagliando);
        // The refusal leaves the vehicle archive unchanged and never creates the service file.
        QCOMPARE(fx->archiveBytes(), before);
        QVERIFY(!QFileInfo::exists(fx->env.path(serviceFile())));
    }

    // Another workstation changed the service meanwhile: the save asks, naming
    // the box, as for any field changed there.
    void serviceChangedElsewhereIsAskedAbout_data()
    {
        // clang-format off
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored"); // the reading at the last service afterwards
        QTest::addColumn<QString>("shown");
        // Yes writes the card's 45000. No keeps the file's 44000 and shows it in the box. Cancel
        // keeps the file but leaves 45000 in the box.
        QTest::newRow("Sì overwrites") << int(MessageAnswer::Yes) << "45000" << "45000";
        QTest::newRow("No shows the stored one") << int(MessageAnswer::No) << "44000" << "44000";
        QTest::newRow("Annulla goes back") << int(MessageAnswer::Cancel) << "44000" << "45000";
        // clang-format on
    }
    void serviceChangedElsewhereIsAskedAbout()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        fx->writeArchive(1);
        putServices({service(QStringLiteral("15000"), QStringLiteral("30000"))});
        show(1);
        card()->txtKmUltimoTagliando->setText(QStringLiteral("45000"));
        // Rewriting the file after the card was loaded stands for a change made at another
        // workstation.
        putServices({service(QStringLiteral("15000"), QStringLiteral("44000"))});
        fx->env.ui.expectMessage(MessageKind::Dilemma,
                                 cardrules::staleCardQuestion({QStringLiteral("Km all'ultimo tagliando")}),
                                 MessageAnswer(answer));
        // Only Yes goes on to save, so only then is the saved message expected.
        if (answer == int(MessageAnswer::Yes))
            fx->env.ui.expectMessage(MessageKind::Information, kSaved);
        card()->cmdSalvaClick();
        QCOMPARE(storedService(1)[S::KmUltimoTagliando], stored);
        QCOMPARE(card()->txtKmUltimoTagliando->text(), shown);
    }
};

ROTA_TEST(TestVehicleService);

#include "tst_vehicle_service.moc"
