/*
 * Tests the printed trip summary sheet that TfrmStampaIstruttore builds from the trip card. Each
 * test gets a fresh TripFixture from init, fills some card boxes, prepares the document, and looks
 * up drawn items on the first page by object name through item. Positions and sizes are compared
 * with a tolerance through near and sameRect. The last four tests show the print window and press
 * its buttons. The fixture's scripted answers (answerPrint, expectMessage) stand in for the print
 * dialog, and the tests check that the window hides and which print jobs were recorded.
 */
#include "PrintedText.h"
#include "TripFixture.h"

#include "TestMain.h"
#include "reports/TripSheet.h"
#include "trips/StampaIstruttore.h"

#include <QPushButton>

#include <algorithm>
#include <memory>

using F = TSchedaViaggio::Field;

namespace {

// The one drawn item of `name` on the first page.
report::PreparedItem item(const report::PreparedReport& sheet, const QString& name)
{
    // Only page 0 is searched, since every sheet checked here has a single page.
    const QList<report::PreparedItem> items = sheet.items(0, name);
    // A missing or doubled item only logs a warning. value(0) then returns a default item when
    // none was drawn, so the comparison that follows fails instead of the test crashing.
    if (items.size() != 1)
        qWarning() << name << "drawn" << items.size() << "times";
    return items.value(0);
}

bool near(double a, double b)
{
    // The tolerance absorbs floating error in sums such as 7 + 5 * i + 0.5, so exact equality is
    // never relied on.
    return std::abs(a - b) < 0.001;
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

} // namespace

// The trip sheet: what the page holds, where, and how the print window behaves.
class TestTripSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<TripFixture> fx;

private Q_SLOTS:
    void init() { fx = std::make_unique<TripFixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void everyRowShowsTheCardTexts()
    {
        TfrmServizi* card = fx->card;
        // Every text field gets sample 7's value, so each row has a distinct text to look for.
        for (int f = 0; f < TSchedaViaggio::TextFieldCount; ++f)
            card->boxes()[std::size_t(f)]->setText(TripFixture::sample(7)[static_cast<F>(f)]);
        // The padding checks that the sheet trims the place: row 4 expects "Bologna", not the
        // box's raw text.
        card->txtLuogo->setText(QStringLiteral("  Bologna  "));
        TfrmStampaIstruttore print(card);
        const report::PreparedReport sheet = print.prepareDocument();
        QCOMPARE(sheet.pageCount(), 1);
        QCOMPARE(sheet.pageLayout.orientation(), QPageLayout::Portrait);
        QCOMPARE(sheet.pageLayout.pageSize().id(), QPageSize::A4);

        const QList<F> plain{F::DataPartenza,  F::OraPartenza, F::DataRientro,    F::OraRientro, F::Luogo,
                             F::Itinerario,    F::Scopo,       F::Veicolo,        F::Targa,      F::Conduttore,
                             F::Supplementare, F::Persone,     F::TotViaggiatori, F::Merce};
        // Rows 0–13 follow the plain list in order and compare trimmed text. Rows 19–23 map to the
        // totals and km readings untrimmed, for example row 20 gives index 1, ImportoTot. Rows
        // 14–18 are the refuelling lines, checked separately.
        for (int row = 0; row < tripsheet::kRows; ++row) {
            const QString object = tripsheet::valueObject(row);
            QString expected;
            if (row < 14)
                expected = card->box(plain[row])->text().trimmed();
            else if (row >= 19)
                expected = card->box(std::array{F::LitriTot, F::ImportoTot, F::KmPartenza, F::KmRientro,
                                                F::KmPercorsi}[std::size_t(row - 19)])
                               ->text();
            else
                continue;
            QCOMPARE(item(sheet, object).text, expected);
        }
        QCOMPARE(item(sheet, QStringLiteral("txtLuogo")).text, QStringLiteral("Bologna"));
        // A refuelling line joins five boxes of the card into one text, each behind its own
        // caption.
        QCOMPARE(item(sheet, QStringLiteral("txtRifornimento02")).text,
                 QStringLiteral(
                     "Data: DataRif0 7   Ora: Ora 7   Stazione: Stazione02 7   Litri: Lit 7   Importo: € Importo02 7"));
        QCOMPARE(item(sheet, QStringLiteral("lblRiga00")).text, QStringLiteral("Data partenza:"));
        QCOMPARE(item(sheet, QStringLiteral("lblRiga14")).text, QStringLiteral("Rifornimento 1:"));
        QCOMPARE(item(sheet, QStringLiteral("lblRiga23")).text, QStringLiteral("Km percorsi:"));
        QCOMPARE(item(sheet, QStringLiteral("txtTitolo")).text, QStringLiteral("SCHEDA RIEPILOGATIVA VIAGGIO"));
    }

    void aNewCardPrintsWhatItShows()
    {
        // The fixed clock fills the new card's departure date and time. The time box drops the
        // seconds, while the footer keeps them (09:30:45).
        fx->env.setNow(QDateTime(QDate(2025, 3, 10), QTime(9, 30, 45)));
        TfrmStampaIstruttore print(fx->card);
        const report::PreparedReport sheet = print.prepareDocument();
        QCOMPARE(item(sheet, QStringLiteral("txtDataPartenza")).text, QStringLiteral("10/03/2025"));
        QCOMPARE(item(sheet, QStringLiteral("txtOraPartenza")).text, QStringLiteral("09:30"));
        // An empty refuelling row prints its whole line with the card's zeros.
        QCOMPARE(item(sheet, QStringLiteral("txtRifornimento05")).text,
                 QStringLiteral("Data:    Ora:    Stazione:    Litri: 0   Importo: € 0,00"));
        QCOMPARE(item(sheet, QStringLiteral("txtImportoTot")).text, QStringLiteral("0,00"));
        QCOMPARE(item(sheet, QStringLiteral("txtCalce")).text,
                 QStringLiteral("Stampa eseguita in data 10/03/2025 alle ore 09:30:45"));
    }

    void refuellingLineSeparators()
    {
        fx->card->txtDataRif01->setText(QStringLiteral("05/03/2025"));
        fx->card->txtOraRif01->setText(QStringLiteral("10:15"));
        // The station's surrounding spaces are dropped on the sheet, giving "Stazione: Q8 Roma
        // Nord   Litri".
        fx->card->txtStazione01->setText(QStringLiteral(" Q8 Roma Nord "));
        fx->card->txtLitri01->setText(QStringLiteral("40"));
        fx->card->txtImporto01->setText(QStringLiteral("65,50"));
        TfrmStampaIstruttore print(fx->card);
        QCOMPARE(
            item(print.prepareDocument(), QStringLiteral("txtRifornimento01")).text,
            QStringLiteral("Data: 05/03/2025   Ora: 10:15   Stazione: Q8 Roma Nord   Litri: 40   Importo: € 65,50"));
    }

    void bracketsPrintLiterallyAndLongValuesStayOnOneLine()
    {
        // Brackets and an HTML-like tag must come out as typed, neither replaced as fields nor
        // read as markup.
        fx->card->txtScopo->setText(QStringLiteral("Consegna [DATE] [txtLuogo] <b>"));
        fx->card->txtPersone->setText(QString(250, QLatin1Char('W')));
        TfrmStampaIstruttore print(fx->card);
        const report::PreparedReport sheet = print.prepareDocument();
        QCOMPARE(item(sheet, QStringLiteral("txtScopo")).text, QStringLiteral("Consegna [DATE] [txtLuogo] <b>"));
        // Persone is row 11, so its box starts at 7 + 5 * 11 + 0.5 = 62.5 and keeps the row's 3.5
        // height despite 250 characters.
        const report::PreparedItem persons = item(sheet, QStringLiteral("txtPersone"));
        QCOMPARE(persons.text, QString(250, QLatin1Char('W')));
        // One line, clipped to its box: the row below is not touched.
        QVERIFY(sameRect(persons.rect, QRectF(44, 7 + 5 * 11 + 0.5, 144, 3.5)));
    }

    void geometryOfTheSheet()
    {
        for (int f = 0; f < TSchedaViaggio::TextFieldCount; ++f)
            fx->card->boxes()[std::size_t(f)]->setText(TripFixture::sample(1)[static_cast<F>(f)]);
        TfrmStampaIstruttore print(fx->card);
        const report::PreparedReport sheet = print.prepareDocument();
        QVERIFY(sameRect(item(sheet, QStringLiteral("shpTitolo")).rect, QRectF(1, 1, 188, 5.8)));
        QCOMPARE(item(sheet, QStringLiteral("shpTitolo")).fill, QColor(0xB0, 0xC4, 0xDE));
        QCOMPARE(item(sheet, QStringLiteral("txtTitolo")).font.pointSize, 9.0);
        QVERIFY(item(sheet, QStringLiteral("txtTitolo")).alignment & Qt::AlignHCenter);
        // Row i's band starts at 7 + 5 * i, and both its label and value sit half a unit lower and
        // are 3.5 high. For example, row 3's band starts at 22 and its boxes at y 22.5.
        for (int i = 0; i < tripsheet::kRows; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            const double top = 7 + 5 * i;
            const report::PreparedItem label = item(sheet, QStringLiteral("lblRiga") + n);
            QVERIFY(sameRect(label.rect, QRectF(2, top + 0.5, 37.8, 3.5)));
            QCOMPARE(label.font.pointSize, 7.0);
            QCOMPARE(label.font.family, QStringLiteral("Arial"));
            const report::PreparedItem value = item(sheet, tripsheet::valueObject(i));
            QVERIFY(sameRect(value.rect, QRectF(44, top + 0.5, 144, 3.5)));
            QCOMPARE(value.font.pointSize, 7.0);
            QCOMPARE(value.color, QColor(Qt::black));
        }
        const report::PreparedItem line = item(sheet, QStringLiteral("linSeparatore"));
        // The vertical separator at x 42 parts the label column (ending at 39.8) from the value
        // column (starting at 44). It runs the full table height from 6.8.
        QVERIFY(near(line.line.x1(), 42) && near(line.line.x2(), 42));
        QVERIFY(near(line.line.y1(), 6.8) && near(line.line.y2(), 6.8 + 5 * tripsheet::kRows));
        // The rows form one table under the title bar: a frame and one rule between two rows.
        QVERIFY(sameRect(item(sheet, QStringLiteral("shpRighe")).rect, QRectF(1, 6.8, 188, 5 * tripsheet::kRows)));
        QVERIFY(item(sheet, QStringLiteral("shpRighe")).stroke.visible());
        // The footer bar repeats the title bar's x, width and height, with a different fill.
        QVERIFY(sameRect(item(sheet, QStringLiteral("shpCalce")).rect, QRectF(1, 128, 188, 5.8)));
        QCOMPARE(item(sheet, QStringLiteral("shpCalce")).fill, QColor(0xFF, 0xD7, 0x00));
        QCOMPARE(item(sheet, QStringLiteral("txtCalce")).font.pointSize, 8.0);
        QVERIFY(item(sheet, QStringLiteral("txtCalce")).alignment & Qt::AlignHCenter);
    }

    // Adjacent boxes share one rule: no two horizontal rules of the sheet lie
    // closer than a row's text, and each boundary between two rows has its rule.
    void oneRuleBetweenAdjacentRows()
    {
        TfrmStampaIstruttore print(fx->card);
        const report::PreparedReport sheet = print.prepareDocument();
        QList<double> rules;
        // Horizontal rules are gathered as the top and bottom of every box with a visible stroke,
        // plus every line whose two ends share a y.
        for (const report::PreparedItem& it : sheet.pages.at(0).items) {
            if (it.kind == report::PreparedItem::Kind::Box && it.stroke.visible())
                rules << it.rect.top() << it.rect.bottom();
            else if (it.kind == report::PreparedItem::Kind::Line && near(it.line.y1(), it.line.y2()))
                rules << it.line.y1();
        }
        std::sort(rules.begin(), rules.end());
        // After sorting, neighbouring rules must either coincide (a shared edge) or lie more than
        // 1 apart. Two rules at 11.8 and 12.3 would fail as a doubled border.
        for (qsizetype i = 1; i < rules.size(); ++i) {
            const double gap = rules[i] - rules[i - 1];
            QVERIFY2(near(gap, 0) || gap > 1,
                     qPrintable(QStringLiteral("rules at %1 and %2").arg(rules[i - 1]).arg(rules[i])));
        }
        for (int row = 1; row < tripsheet::kRows; ++row) {
            // The rule between row - 1 and row lies at 6.8 + 5 * row, for example 11.8 for row 1,
            // matching the table frame's top at 6.8.
            const double boundary = 6.8 + 5 * row;
            QVERIFY2(std::any_of(rules.begin(), rules.end(), [&](double y) { return near(y, boundary); }),
                     qPrintable(QString::number(row)));
        }
    }

    void printingSendsTheSheetAndCloses()
    {
        fx->card->txtLuogo->setText(QStringLiteral("Verona"));
        TfrmStampaIstruttore print(fx->card);
        print.show();
        // The window title starts with a space, and the comparison keeps it.
        QCOMPARE(print.windowTitle(), QStringLiteral(" Stampa documento"));
        QCOMPARE(print.btnStampa->text(), QStringLiteral("Stampa"));
        QCOMPARE(print.btnAnnulla->text(), QStringLiteral("Annulla"));
        // The scripted dialog accepts, so pressing Stampa must record exactly one one-page job and
        // hide the window.
        fx->env.ui.answerPrint(true);
        print.btnStampa->click();
        QVERIFY(!print.isVisible());
        QCOMPARE(fx->env.ui.printed().size(), 1);
        const PrintJob& job = fx->env.ui.printed().first();
        QCOMPARE(job.pageCount, 1);
        const QString printed = printedText(job);
        // printedText returns a null string when the PDF text tool is missing. The content checks
        // are then skipped, not failed.
        if (printed.isNull())
            QSKIP("pdftotext is not installed");
        QVERIFY(printed.contains(QLatin1String("SCHEDA RIEPILOGATIVA VIAGGIO")));
        QVERIFY(printed.contains(QLatin1String("Verona")));
        // This test sets no clock, so the footer's time comes from the fixture's own clock.
        QVERIFY(printed.contains(QLatin1String("Stampa eseguita in data 10/03/2025 alle ore 09:30:00")));
    }

    void aCancelledPrintDialogSaysNothingAndCloses()
    {
        TfrmStampaIstruttore print(fx->card);
        print.show();
        // A refused dialog records no job and raises no message, since none is expected. The
        // window still hides.
        fx->env.ui.answerPrint(false);
        print.btnStampa->click();
        QVERIFY(!print.isVisible());
        QVERIFY(fx->env.ui.printed().isEmpty());
    }

    void aPrinterThatFailsIsReported()
    {
        TfrmStampaIstruttore print(fx->card);
        print.show();
        // The warning is registered before the click, so the failure message shown by Stampa is
        // matched against it.
        fx->env.ui.answerPrint(PrintOutcome::Failed);
        fx->env.ui.expectMessage(MessageKind::Warning,
                                 QStringLiteral("Attenzione: la stampa del documento non è andata a buon fine."));
        print.btnStampa->click();
        QVERIFY(!print.isVisible());
    }

    void cancelPrintsNothing()
    {
        TfrmStampaIstruttore print(fx->card);
        print.show();
        // Annulla hides the window without any print answer being scripted.
        print.btnAnnulla->click();
        QVERIFY(!print.isVisible());
    }
};

ROTA_TEST(TestTripSheet);

#include "tst_trip_sheet.moc"
