/*
 * Tests the printed vehicle card. sheetOf opens a TfrmStampaAutomezzo on the CardFixture card,
 * shows it and has it lay out the page, and the helpers pick single drawn items by object name
 * from the resulting PreparedReport. Rectangles are in millimetres within the printable area and
 * are checked against kPrintable and kPhotoArea. Other tests click the card window's buttons,
 * answering file and print dialogs and expecting warnings through the fixture's environment, which
 * also records print jobs. init builds a fresh fixture before each test.
 */
#include "../trips/PrintedText.h"
#include "CardFixture.h"

#include "TestMain.h"
#include "reports/CardSheet.h"
#include "reports/PreviewDialog.h"
#include "shared/PictureButton.h"
#include "vehicles/AnteprimaAutomezzo.h"
#include "vehicles/StampaAutomezzo.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>

#include <memory>

using F = TSchedaVeicolo::Field;

namespace {

// The one drawn item of `name` on the first page.
report::PreparedItem item(const report::PreparedReport& sheet, const QString& name, report::PreparedItem::Kind kind)
{
    // Collects every item of that name and kind on page 0. Any count other than one is logged, and
    // the first item is returned, or a default item when there is none.
    QList<report::PreparedItem> items;
    for (const auto& i : sheet.items(0, name)) {
        if (i.kind == kind)
            items << i;
    }
    if (items.size() != 1)
        qWarning() << name << "drawn" << items.size() << "times";
    return items.value(0);
}
report::PreparedItem text(const report::PreparedReport& sheet, const QString& name)
{
    return item(sheet, name, report::PreparedItem::Kind::Text);
}
report::PreparedItem box(const report::PreparedReport& sheet, const QString& name)
{
    return item(sheet, name, report::PreparedItem::Kind::Box);
}

// A tolerance of a hundredth of a millimetre for layout coordinates.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

// The sheet of the card on screen, as the print window lays it out once shown.
report::PreparedReport sheetOf(TfrmAutoparco* card)
{
    // The window lives only for this call; the prepared report is returned by value.
    TfrmStampaAutomezzo print(card);
    print.show();
    return print.prepareDocument();
}

// A4 less the 10 mm margin on each side: 210 - 20 by 297 - 20 mm.
const QSizeF kPrintable(190, 277);
// The photo area spans the full width from 11 mm down and is 87 mm high, so it ends at 98 mm.
const QRectF kPhotoArea(0, 11, 190, 87);

} // namespace

// The vehicle card sheet: what the page holds and where, which picture it
// prints, and how the print and preview windows behave.
class TestCardSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<CardFixture> fx;

private Q_SLOTS:
    void init() { fx = std::make_unique<CardFixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void everyFieldStandsInItsRow_data()
    {
        // clang-format off
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("object");
        // Each entry gives the sheet row, the caption printed above the value and the value's
        // object name, in the order the fields are laid out.
        const struct {
            int row;
            const char* caption;
            const char* object;
        } table[] = {
            {0, "TIPO VEICOLO", "txtTipo"},
            {0, "DESTINAZIONE ED USO", "txtDestinazione"},
            {1, "MARCA", "txtMarca"},
            {1, "MODELLO", "txtModello"},
            {2, "TARGA", "txtTarga"},
            {2, "IMMATRICOLAZIONE", "txtAnno"},
            {2, "COLORE", "txtColore"},
            {3, "TELAIO", "txtTelaio"},
            {3, "STATO VEICOLO", "txtStato"},
            {3, "CHILOMETRI PERCORSI", "txtChilometri"},
            {3, "DATA LETTURA", "txtLettura"},
            {4, "PNEUMATICI", "txtPneumatici"},
            {4, "ALIMENTAZIONE", "txtAlimentazione"},
            {4, "CILINDRATA", "txtCilindrata"},
            {5, "kW", "txtKW"},
            {5, "PORTATA MASSIMA", "txtPortata"},
            {5, "COMPATIBILITA' AMBIENTALE", "txtAmbiente"},
            {6, "NUMERO POSTI", "txtPosti"},
            {6, "COMPAGNIA ASSICURATIVA", "txtCompagnia"},
            {7, "TEL. ASSICURATORE", "txtTelAssicuratore"},
            {7, "IMPORTO POLIZZA", "txtPolizza"},
            {7, "AUTISTA", "txtAutista"},
            {7, "TEL. AUTISTA", "txtTelAutista"},
            {8, "MECCANICO", "txtMeccanico"},
            {8, "TEL. MECCANICO", "txtTelMeccanico"},
            {8, "SCADENZA REVISIONE", "txtScadRevisione"},
            {8, "SCADENZA TAGLIANDO", "txtScadTagliando"},
            {9, "SCAD. ASSICURAZIONE", "txtScadAssicurazione"},
            {9, "SCADENZA BOLLO", "txtScadBollo"},
            {9, "PROPRIETARIO", "txtProprietario"},
            {10, "INCIDENTI SUBITI", "txtIncidenti"},
            {11, "NOTE", "txtNote"},
        };
        // Keeps this table in step with cardsheet: a field count that differs fails to compile.
        static_assert(std::size(table) == cardsheet::kFields);
        for (const auto& f : table)
            QTest::newRow(f.object) << f.row << QString::fromLatin1(f.caption) << QString::fromLatin1(f.object);
        // clang-format on
    }

    // Each value sits in its framed box under its caption band, in its row of
    // the table, the fields of a row side by side from the left across the page.
    void everyFieldStandsInItsRow()
    {
        QFETCH(int, row);
        QFETCH(QString, caption);
        QFETCH(QString, object);
        // Looks up the field index by object name; an unknown name fails the test instead of
        // reading past the table.
        int i = 0;
        while (i < cardsheet::kFields && cardsheet::valueObject(i) != object)
            ++i;
        QVERIFY2(i < cardsheet::kFields, "no value object of that name");
        QCOMPARE(cardsheet::row(i), row);

        const report::PreparedReport sheet = sheetOf(fx->card);
        const report::PreparedItem cap = text(sheet, cardsheet::captionObject(i));
        QCOMPARE(cap.text, caption);
        QCOMPARE(cap.font.family, QStringLiteral("Arial"));
        QCOMPARE(cap.font.pointSize, 8.0);
        QVERIFY(cap.font.bold);
        QCOMPARE(cap.color, QColor(Qt::white));
        // A band's name comes from its value's name with "txt" swapped for "shpTit", so txtMarca
        // has the band shpTitMarca.
        const report::PreparedItem band = box(sheet, QStringLiteral("shpTit") + object.mid(3));
        QCOMPARE(band.fill, QColor(0x41, 0x69, 0xE1));
        QVERIFY(band.rect.contains(cap.rect));

        const report::PreparedItem frame = box(sheet, cardsheet::frameObject(i));
        QVERIFY(frame.stroke.visible());
        QCOMPARE(frame.fill, QColor(Qt::white));
        // Each frame starts right under its band and has the band's width, within 0.01 mm.
        QVERIFY(near(frame.rect.top(), band.rect.bottom()));
        QVERIFY(near(frame.rect.left(), band.rect.left()) && near(frame.rect.right(), band.rect.right()));
        const report::PreparedItem value = text(sheet, object);
        QVERIFY(frame.rect.contains(value.rect));
        QCOMPARE(value.font.family, QStringLiteral("Arial"));
        QCOMPARE(value.font.pointSize, 8.0);
        QVERIFY(!value.font.bold);
        QCOMPARE(value.color, QColor(Qt::black));

        // Rows: same top within a row, below the photo, top to bottom in table order.
        // Fields: left to right, the first at the left margin, the last at the right one.
        QVERIFY(band.rect.top() > kPhotoArea.bottom());
        QVERIFY(frame.rect.bottom() <= kPrintable.height());
        // A field opens its row when it is field 0 or the field before it lies in another row; it
        // closes its row in the same way with the field after it.
        const bool firstOfRow = i == 0 || cardsheet::row(i - 1) != row;
        const bool lastOfRow = i == cardsheet::kFields - 1 || cardsheet::row(i + 1) != row;
        if (firstOfRow)
            QVERIFY(near(band.rect.left(), 0));
        if (lastOfRow)
            QVERIFY(near(band.rect.right(), kPrintable.width()));
        // The previous field's frame fixes the order: a new row starts below it, and a field in
        // the same row shares its top and starts to its right.
        if (i > 0) {
            const report::PreparedItem before = box(sheet, cardsheet::frameObject(i - 1));
            if (firstOfRow)
                QVERIFY(band.rect.top() > before.rect.bottom());
            else
                QVERIFY(near(frame.rect.top(), before.rect.top()) && frame.rect.left() > before.rect.right());
        }
    }

    void titleAndPage()
    {
        const report::PreparedReport sheet = sheetOf(fx->card);
        QCOMPARE(sheet.name, QStringLiteral("Scheda Veicolo"));
        QCOMPARE(sheet.pageCount(), 1);
        QCOMPARE(sheet.pageLayout.pageSize().id(), QPageSize::A4);
        QCOMPARE(sheet.pageLayout.orientation(), QPageLayout::Portrait);
        QCOMPARE(sheet.pageLayout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
        const report::PreparedItem title = text(sheet, QStringLiteral("titSchedaVeicolo"));
        QCOMPARE(title.text, QStringLiteral("SCHEDA VEICOLO"));
        QCOMPARE(title.color, QColor(Qt::white));
        QCOMPARE(title.font.pointSize, 12.0);
        QVERIFY(title.alignment & Qt::AlignHCenter);
        const report::PreparedItem bar = box(sheet, QStringLiteral("shpTitolo"));
        QCOMPARE(bar.fill, QColor(0x41, 0x69, 0xE1));
        // The title bar covers the full 190 mm width and ends above the photo area, which starts
        // at 11 mm.
        QVERIFY(near(bar.rect.left(), 0) && near(bar.rect.width(), 190));
        QVERIFY(bar.rect.contains(title.rect));
        QVERIFY(bar.rect.bottom() <= kPhotoArea.top());
    }

    // What the card shows, saved or not, trimmed; brackets and markup stay
    // literal; a value longer than its box stays one line in its box, and a
    // card with every box full still makes one page.
    void valuesAreTheCardsBoxesAsTyped()
    {
        TfrmAutoparco* card = fx->card;
        const TSchedaVeicolo sample = CardFixture::sample(4);
        // Fills every data box with sample card 4 padded by blanks and a tab, so that trimming
        // shows; Note and Modello are overwritten next.
        for (int f = 0; f < SchedaVeicoloDef::DataFieldCount; ++f)
            card->box(F(f))->setText(QStringLiteral("  ") + sample[F(f)] + QStringLiteral(" \t"));
        // Square brackets, tags and braces must print as typed, not be expanded.
        card->txtNote->setText(QStringLiteral(" Vedi [DATE] e [txtTarga] <b>{1+1}</b> "));
        card->txtModello->setText(QString());
        const report::PreparedReport sheet = sheetOf(card);
        QCOMPARE(sheet.pageCount(), 1);
        for (int i = 0; i < cardsheet::kFields; ++i) {
            const QString object = cardsheet::valueObject(i);
            // Each printed value is compared with the text in the window's box, trimmed, and not
            // with a saved card.
            QCOMPARE(text(sheet, object).text, card->findChild<QLineEdit*>(object)->text().trimmed());
        }
        QCOMPARE(text(sheet, QStringLiteral("txtTipo")).text, QStringLiteral("Tipo 4"));
        QCOMPARE(text(sheet, QStringLiteral("txtNote")).text, QStringLiteral("Vedi [DATE] e [txtTarga] <b>{1+1}</b>"));
        QCOMPARE(text(sheet, QStringLiteral("txtModello")).text, QString());
        QVERIFY(card->lblPosizione->text().isEmpty()); // never saved
    }

    void everyBoxFullMakesOneSingleLinePage()
    {
        TfrmAutoparco* card = fx->card;
        for (int f = 0; f < SchedaVeicoloDef::DataFieldCount; ++f) {
            QLineEdit* b = card->box(F(f));
            // Fills each box up to its maxLength with W, a wide letter, so every value is as long
            // and as wide as the box allows.
            b->setText(QString(b->maxLength(), QLatin1Char('W')));
        }
        const report::PreparedReport sheet = sheetOf(card);
        QCOMPARE(sheet.pageCount(), 1);
        for (int i = 0; i < cardsheet::kFields; ++i) {
            const QString object = cardsheet::valueObject(i);
            const QList<report::PreparedItem> lines = sheet.items(0, object);
            QCOMPARE(lines.size(), 1); // one line: cut at the box's edge when drawn, never wrapped
            QCOMPARE(lines.first().text, card->findChild<QLineEdit*>(object)->text());
            QVERIFY(box(sheet, cardsheet::frameObject(i)).rect.contains(lines.first().rect));
        }
        // The note prints all 250 characters of the full box on its one line.
        QCOMPARE(text(sheet, QStringLiteral("txtNote")).text.size(), 250);
        // No item may spill outside the printable area, and the failure message names the item
        // that does.
        for (const auto& it : sheet.pages.first().items)
            QVERIFY2(QRectF(QPointF(), kPrintable).contains(it.rect), qPrintable(it.name));
    }

    void theSheetPrintsThePhotoAtFullResolution_data()
    {
        // clang-format off
        QTest::addColumn<QSize>("size");
        QTest::newRow("6000x4000 landscape") << QSize(6000, 4000);
        QTest::newRow("portrait") << QSize(1200, 1600);
        QTest::newRow("panorama wider than the box") << QSize(3000, 500);
        // clang-format on
    }

    // The picture object holds the card's own picture (not a copy nor a
    // reduction), fitted into the photo area with its proportions, centred.
    void theSheetPrintsThePhotoAtFullResolution()
    {
        QFETCH(QSize, size);
        // The open-file dialog is answered with a newly written picture before the load button is
        // clicked, so the click loads that picture.
        fx->env.ui.answerOpenFile(fx->writePicture(QStringLiteral("foto.jpg"), size, QColor(30, 120, 200)));
        fx->card->btnCaricaFoto->click();
        const QImage picture = fx->card->imgFoto->picture();

        TfrmStampaAutomezzo print(fx->card);
        print.show();
        // An equal cacheKey means the print window shares the card's QImage data, with no
        // conversion or copy made.
        QCOMPARE(print.imgLogo->picture().cacheKey(), picture.cacheKey());
        const report::PreparedReport sheet = print.prepareDocument();
        const report::PreparedItem photo = item(sheet, cardsheet::photoObject(), report::PreparedItem::Kind::Picture);
        QCOMPARE(photo.image.size(), size);
        QCOMPARE(photo.image.cacheKey(), picture.cacheKey());

        // Inside the framed area, as large as it allows (the frame aside), proportions kept.
        QVERIFY(kPhotoArea.contains(photo.rect));
        // At least one side fills the area to within 1.5 mm, which leaves room for the frame.
        QVERIFY(photo.rect.width() > kPhotoArea.width() - 1.5 || photo.rect.height() > kPhotoArea.height() - 1.5);
        // Width over height must match the source, for example 3000 / 500 = 6 for the panorama.
        QVERIFY(std::abs(photo.rect.width() / photo.rect.height() - double(size.width()) / size.height()) < 1e-6);
        QVERIFY(near(photo.rect.center().x(), kPhotoArea.center().x()));
        QVERIFY(near(photo.rect.center().y(), kPhotoArea.center().y()));
    }

    // The default picture of the card window is no photo of the vehicle:
    // the sheet leaves the photo area empty but for "Nessuna foto".
    void aCardWithoutPhotoPrintsNoPicture_data()
    {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::newRow("new card") << "new";
        QTest::newRow("photo file holds the default drawing") << "drawing";
        QTest::newRow("photo file cannot be read") << "unreadable";
        QTest::newRow("photo taken away") << "removed";
        // clang-format on
    }
    void aCardWithoutPhotoPrintsNoPicture()
    {
        QFETCH(QString, how);
        // Every case but "new" first writes a one-card archive and then prepares card 1's photo
        // file before the card is shown.
        if (how != QLatin1String("new")) {
            fx->writeArchive(1);
            if (how == QLatin1String("drawing")) {
                // Stores the window's own default drawing as card 1's photo; the sheet must still
                // treat it as no photo.
                QVERIFY(photo::store(photo::defaultCarPicture(), QStringLiteral("1")));
            } else if (how == QLatin1String("unreadable")) {
                QVERIFY(fx->env.writeStored(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), "not a picture"));
                // Reading a file that is not a picture raises this warning, and it is expected
                // before the card is shown.
                fx->env.ui.expectMessage(
                    MessageKind::Warning,
                    QStringLiteral("Attenzione: non è stato possibile leggere la foto di questa scheda (%1)."
                                   "\r\n\r\nLa scheda mostra l'immagine predefinita; salvando la scheda la foto "
                                   "esistente non viene sostituita.")
                        .arg(fx->photoPlace(1)));
            } else {
                fx->writePicture(QStringLiteral("Autoparco/Scheda_Veicolo_1.jpg"), QSize(80, 60), Qt::red);
            }
            // The card's photo file is read here; for "removed", the loaded red photo is then
            // taken off with btnCancFoto.
            fx->card->cmdPrimoClick();
            if (how == QLatin1String("removed"))
                fx->card->btnCancFoto->click();
        }
        QVERIFY(fx->isDefaultPicture()); // what the card window shows

        TfrmStampaAutomezzo print(fx->card);
        print.show();
        // With no photo, the print window holds a null picture, and the sheet draws no picture at
        // all.
        QVERIFY(print.imgLogo->picture().isNull());
        const report::PreparedReport sheet = print.prepareDocument();
        for (const auto& i : sheet.items(0, cardsheet::photoObject()))
            QVERIFY(i.kind != report::PreparedItem::Kind::Picture);
        const report::PreparedItem words = text(sheet, cardsheet::noPhotoObject());
        QCOMPARE(words.text, QStringLiteral("Nessuna foto"));
        QVERIFY(kPhotoArea.contains(words.rect));
    }

    void aCardWithAPhotoPrintsNoWordsOverIt()
    {
        fx->env.ui.answerOpenFile(fx->writePicture(QStringLiteral("foto.jpg"), QSize(80, 60), Qt::red));
        fx->card->btnCaricaFoto->click();
        const report::PreparedReport sheet = sheetOf(fx->card);
        QVERIFY(looksLike(item(sheet, cardsheet::photoObject(), report::PreparedItem::Kind::Picture).image, Qt::red));
        // The no-photo text object may be drawn, but over a real photo it holds only blanks.
        for (const auto& i : sheet.items(0, cardsheet::noPhotoObject()))
            QVERIFY(i.text.trimmed().isEmpty());
    }

    void theTwinWindows()
    {
        TfrmStampaAutomezzo print(fx->card);
        TfrmAnteprimaAutomezzo preview(fx->card);
        QCOMPARE(print.objectName(), QStringLiteral("TfrmStampaAutomezzo"));
        QCOMPARE(preview.objectName(), QStringLiteral("TfrmAnteprimaAutomezzo"));
        QCOMPARE(print.windowTitle(), QStringLiteral(" Stampa documento"));
        QCOMPARE(preview.windowTitle(), QStringLiteral(" Anteprima di stampa"));
        QCOMPARE(print.btnStampa->text(), QStringLiteral("Stampa"));
        QCOMPARE(preview.btnStampa->text(), QStringLiteral("Mostra anteprima"));
        // Both windows share CardSheetDialog, and Annulla hides either one without printing
        // anything.
        for (CardSheetDialog* w : {static_cast<CardSheetDialog*>(&print), static_cast<CardSheetDialog*>(&preview)}) {
            QCOMPARE(w->btnAnnulla->text(), QStringLiteral("Annulla"));
            QCOMPARE(w->imgLogo->objectName(), QStringLiteral("imgLogo"));
            w->show();
            w->btnAnnulla->click();
            QVERIFY(!w->isVisible());
        }
        QVERIFY(fx->env.ui.printed().isEmpty());
    }

    // From the card: typed, unsaved values reach the printer; the window closes after.
    void printingFromTheCard()
    {
        QVERIFY(fx->card->cmdStampa->isEnabled());
        fx->card->txtMarca->setText(QStringLiteral("Fiat"));
        fx->card->txtTarga->setText(QStringLiteral("AB123CD"));
        // The handler acts on the modal dialog that cmdStampa opens: it checks that the dialog is
        // a print window owned by the card, then prints.
        fx->env.ui.onModal([&](QDialog& dialog) {
            auto* print = qobject_cast<TfrmStampaAutomezzo*>(&dialog);
            QVERIFY(print);
            QCOMPARE(print->parent(), fx->card);
            // The print dialog is answered with acceptance before Stampa is clicked.
            fx->env.ui.answerPrint(true);
            print->btnStampa->click();
            QVERIFY(!print->isVisible());
        });
        fx->card->cmdStampa->click();
        QCOMPARE(fx->env.ui.printed().size(), 1);
        const PrintJob& job = fx->env.ui.printed().first();
        QCOMPARE(job.documentName, QStringLiteral("Scheda Veicolo"));
        QCOMPARE(job.pageCount, 1);
        const QString printed = printedText(job);
        // printedText gives a null string when pdftotext is missing; the content check is then
        // skipped, while the job checks above still count.
        if (printed.isNull())
            QSKIP("pdftotext is not installed");
        for (const char* expected : {"SCHEDA VEICOLO", "TIPO VEICOLO", "Fiat", "AB123CD", "SCADENZA BOLLO", "NOTE"})
            QVERIFY2(printed.contains(QLatin1String(expected)), expected);
    }

    void printOutcomes_data()
    {
        // clang-format off
        QTest::addColumn<PrintOutcome>("outcome");
        QTest::addColumn<QString>("warning");
        // A cancelled dialog raises no warning, while a refused job does. Either way the window
        // closes and no job is recorded.
        QTest::newRow("cancelled print dialog") << PrintOutcome::Cancelled << QString();
        QTest::newRow("printer refuses the job")
            << PrintOutcome::Failed
            << QStringLiteral("Attenzione: la stampa del documento non è andata a buon fine.\n\r\n\r"
                              "Si consiglia di ridurre le dimensioni della foto.");
        // clang-format on
    }

    void printOutcomes()
    {
        QFETCH(PrintOutcome, outcome);
        QFETCH(QString, warning);
        TfrmStampaAutomezzo print(fx->card);
        print.show();
        fx->env.ui.answerPrint(outcome);
        if (!warning.isNull())
            fx->env.ui.expectMessage(MessageKind::Warning, warning);
        print.btnStampa->click();
        QVERIFY(!print.isVisible());
        QVERIFY(fx->env.ui.printed().isEmpty());
    }

    void previewFromTheCard()
    {
        QVERIFY(fx->card->cmdAnteprima->isEnabled());
        fx->card->txtModello->setText(QStringLiteral("Ducato"));
        bool previewShown = false;
        fx->env.ui.onModal([&](QDialog& dialog) {
            auto* window = qobject_cast<TfrmAnteprimaAutomezzo*>(&dialog);
            QVERIFY(window);
            // A nested handler catches the PreviewDialog that the preview window opens in turn,
            // and previewShown shows that it ran.
            fx->env.ui.onModal([&](QDialog& shown) {
                auto* preview = qobject_cast<PreviewDialog*>(&shown);
                QVERIFY(preview);
                previewShown = true;
                QCOMPARE(preview->preview->pageCount(), 1);
                for (const char* name : {"btnStampa", "btnZoomPiu", "btnZoomMeno", "btnSchermoIntero", "btnChiudi"})
                    QVERIFY2(preview->findChild<QPushButton*>(QLatin1String(name)), name);
                preview->btnChiudi->click();
            });
            window->btnStampa->click();
            // The preview window has closed by the time its PreviewDialog is dismissed, and
            // nothing has been printed.
            QVERIFY(!window->isVisible());
        });
        fx->card->cmdAnteprima->click();
        QVERIFY(previewShown);
        QVERIFY(fx->env.ui.printed().isEmpty());
    }
};

ROTA_TEST(TestCardSheet);
#include "tst_card_sheet.moc"
