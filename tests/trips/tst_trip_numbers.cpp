#include "TripFixture.h"

#include "TestMain.h"
#include "trips/core/TripRules.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

using F = TSchedaViaggio::Field;

namespace {
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
} // namespace

// The trip card's numbers: a calculation never throws typed values away, a
// save that would store a wrong or cut number stops with a warning in the box
// concerned, and the amount boxes take one comma and select their text on entry.
class TestTripNumbers : public QObject {
    Q_OBJECT

    std::unique_ptr<TripFixture> fx;
    TfrmServizi* card() const { return fx->card; }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<TripFixture>();
        QVERIFY(QTest::qWaitForWindowActive(card()));
        fx->fillRequired();
    }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    // Each case: the boxes as typed (or pasted); the save stops with the
    // warning of the box, the focus in it, nothing typed lost, nothing stored.
    void saveStopsOnANumberThatCannotBeStored_data()
    {
        // clang-format off
        QTest::addColumn<QStringList>("boxes"); // name=text pairs
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("field"); // the field the warning names
        QTest::addColumn<QString>("focus");

        QTest::newRow("pasted litres with a point")
            << QStringList{"txtImporto01=30,00", "txtLitri01=12.5"} << int(TripProblem::Unreadable) << int(F::Litri01)
            << "txtLitri01";
        QTest::newRow("pasted amount with a point")
            << QStringList{"txtLitri02=40", "txtImporto02=1.000"} << int(TripProblem::Unreadable)
            << int(F::Importo02) << "txtImporto02";
        QTest::newRow("litres total over five characters")
            << QStringList{"txtLitri01=99999", "txtLitri02=99999", "txtLitri03=99999", "txtLitri04=99999",
                           "txtLitri05=99999"}
            << int(TripProblem::TotalTooLong) << int(F::LitriTot) << "txtLitri01";
        QTest::newRow("pasted departure reading")
            << QStringList{"txtKmPartenza=12.000", "txtKmRientro=12500"} << int(TripProblem::Unreadable)
            << int(F::KmPartenza) << "txtKmPartenza";
        QTest::newRow("return below departure")
            << QStringList{"txtKmPartenza=42100", "txtKmRientro=41000"} << int(TripProblem::ReturnBelowDeparture)
            << int(F::KmRientro) << "txtKmRientro";
        // clang-format on
    }
    void saveStopsOnANumberThatCannotBeStored()
    {
        QFETCH(QStringList, boxes);
        QFETCH(int, problem);
        QFETCH(int, field);
        QFETCH(QString, focus);
        for (const QString& pair : boxes)
            fx->box(pair.section(u'=', 0, 0))->setText(pair.section(u'=', 1));
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 tripProblemText(TripProblem{TripProblem::Kind(problem), F(field)}));
        card()->cmdSalvaClick();
        QCOMPARE(card()->focusWidget(), fx->box(focus));
        QVERIFY(!fx->archiveExists() || fx->archiveCount() == 0);
        QVERIFY(card()->lblPosizione->text().isEmpty());
        for (const QString& pair : boxes)
            QCOMPARE(fx->box(pair.section(u'=', 0, 0))->text(), pair.section(u'=', 1));
        if (problem == TripProblem::TotalTooLong)
            QCOMPARE(card()->txtLitriTot->text(), QStringLiteral("499995")); // the true sum, not cut
    }

    // The measured case: a trip not back yet stores 0 km, not minus its departure reading.
    void aTripNotBackYetHasDrivenNothing()
    {
        card()->txtKmPartenza->setText(QStringLiteral("42100"));
        card()->txtKmRientro->setText(QStringLiteral("0"));
        fx->env.ui.expectMessage(MessageKind::Information, kInserted);
        card()->cmdSalvaClick();
        QCOMPARE(fx->storedRecord(1)[F::KmPercorsi], QStringLiteral("0"));
        QCOMPARE(card()->txtKmPercorsi->text(), QStringLiteral("0"));
    }

    // The calculation button reports like the save, without storing anything.
    void calculationButtonsWarnAndKeepTheTotals()
    {
        card()->txtLitri03->setText(QStringLiteral("abc"));
        card()->txtLitriTot->setText(QStringLiteral("7"));
        fx->env.ui.expectMessage(MessageKind::Warning, tripProblemText({TripProblem::Unreadable, F::Litri03}));
        card()->btnCalcolaRif->click();
        QCOMPARE(card()->txtLitri03->text(), QStringLiteral("abc"));
        QCOMPARE(card()->txtLitriTot->text(), QStringLiteral("7"));
        QCOMPARE(card()->focusWidget(), card()->txtLitri03);
    }

    // An amount box takes one comma, and entering it selects what it holds,
    // so that typing replaces the pre-filled "0,00".
    void amountBoxesTakeOneCommaAndSelectOnEntry_data()
    {
        // clang-format off
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::newRow("keyboard") << Qt::TabFocusReason;
        QTest::newRow("mouse") << Qt::MouseFocusReason;
        // clang-format on
    }
    void amountBoxesTakeOneCommaAndSelectOnEntry()
    {
        QFETCH(Qt::FocusReason, reason);
        QLineEdit* amount = card()->txtImporto02;
        QCOMPARE(amount->text(), QStringLiteral("0,00"));
        if (reason == Qt::MouseFocusReason) {
            QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(5, amount->height() / 2));
        } else {
            amount->setFocus(reason);
        }
        QTRY_VERIFY(amount->hasFocus());
        QCOMPARE(amount->selectedText(), QStringLiteral("0,00"));
        QTest::keyClicks(amount, QStringLiteral("195,2189,64"));
        QCOMPARE(amount->text(), QStringLiteral("195,218964"));
        // A comma typed over a selection that holds the comma replaces it.
        amount->setSelection(3, 2);
        QTest::keyClicks(amount, QStringLiteral(","));
        QCOMPARE(amount->text(), QStringLiteral("195,18964"));

        // The whole-number boxes select their "0" alike.
        QLineEdit* km = card()->txtKmPartenza;
        if (reason == Qt::MouseFocusReason)
            QTest::mouseClick(km, Qt::LeftButton, {}, QPoint(km->width() - 5, km->height() / 2));
        else
            km->setFocus(reason);
        QTRY_VERIFY(km->hasFocus());
        QTest::keyClicks(km, QStringLiteral("42100"));
        QCOMPARE(km->text(), QStringLiteral("42100"));
    }
};

ROTA_TEST(TestTripNumbers);

#include "tst_trip_numbers.moc"
