// The import window driven through the seams from the vehicle and the trip
// card: the file picked, the columns, the preview, the problems and the
// summary, the import and what the archive and the card show afterwards.

#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "shared/PictureButton.h"
#include "storage/FaultInjector.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "transfer/Importa.h"
#include "trips/ExpServizi.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"
#include "vehicles/ExpAutoparco.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using V = TSchedaVeicolo;

namespace {

// The vehicle archive's file name in the test folder.
const QString kVehicles = QString::fromLatin1(kArchivioVeicoli);

// An office's sheet: one row with an impossible date, one already in the
// archive, two that go in; a column the program does not know.
const QByteArray kSheet = "Tipo;Marca;Modello;Targa;Cilindrata;Scad. bollo;Colore carrozzeria\n"
                          "Autovettura;Fiat;Punto;ef 456 gh;1.600 cc;5/3/25;Blu\n"
                          "Autovettura;Fiat;Uno;GH789JK;;31/02/2025;Rosso\n"
                          "Autovettura;Fiat;Panda;ab123cd;1.200 cc;;Verde\n"
                          "Furgone;Iveco;Daily;JK012LM;2.300;2026-01-31;\n";

// Seeds one vehicle card, plate AB123CD and colour Bianco, then makes the windows; the windows are
// destroyed with the fixture.
struct Fixture {
    Fixture()
    {
        V seeded;
        seeded[V::Tipo] = QStringLiteral("Autovettura");
        seeded[V::Marca] = QStringLiteral("Fiat");
        seeded[V::Modello] = QStringLiteral("Panda");
        seeded[V::Targa] = QStringLiteral("AB123CD");
        seeded[V::Colore] = QStringLiteral("Bianco");
        env.writeFile(kVehicles, seeded.encode());
        // The windows are made after the archive exists, so the vehicle card opens on the seeded
        // card.
        app::createWindows();
    }
    ~Fixture() { app::destroyWindows(); }

    // Writes a file into the test folder and returns its full path, ready to hand to the file
    // picker.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        env.writeFile(name, bytes);
        return env.path(name);
    }
    // Counts whole records: the archive's size divided by the record length.
    int vehicles() const { return int(env.readFile(kVehicles).size() / V::Length); }
    // p is a 1-based position, so position 1 reads bytes 0 to Length - 1.
    V stored(int p) const { return V::decode(env.readFile(kVehicles).mid((p - 1) * V::Length, V::Length)); }

    TestApp env;
};

// The problem list's texts in order, to compare with a whole expected list.
QStringList problemTexts(const TfrmImporta& w)
{
    QStringList texts;
    for (int i = 0; i < w.lstProblemi->count(); ++i)
        texts.append(w.lstProblemi->item(i)->text());
    return texts;
}

// Finds the preview column by its header text and returns that row's cell; a missing header gives
// a text naming it, so a failed comparison shows which column was not found.
QString cell(const TfrmImporta& w, int row, const QString& header)
{
    const QAbstractItemModel* model = w.grdAnteprima->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == header)
            return model->index(row, c).data().toString();
    return QStringLiteral("(nessuna colonna %1)").arg(header);
}

// Exports the archive `name` (holding `archive`) with the export window
// `Exporter`, empties it, imports the export into it and
// compares every exported field of every record with the original.
template <typename R, typename Exporter>
void exportImportAndCompare(Fixture& fx, const QString& name, const QByteArray& archive, transfer::RecordKind kind,
                            const ExportLayout& layout)
{
    {
        // The exporter sits in a scope so it is destroyed before the import begins.
        Exporter exporter(nullptr);
        // The first answer confirms the export; the second declines what the done message offers.
        fx.env.ui.expectMessage(MessageKind::Confirmation, ExportWindow::askText(), MessageAnswer::Yes);
        fx.env.ui.expectMessage(MessageKind::Confirmation, ExportWindow::doneText(), MessageAnswer::No);
        exporter.FormShow();
        exporter.cmdEsportaClick();
        QVERIFY(QFileInfo::exists(exporter.filePath()));
        // The export gets a fixed name in the test folder so the import below can find it.
        QVERIFY(QFile::rename(exporter.filePath(), fx.env.path(QStringLiteral("esportati.xls"))));
    }
    fx.env.writeFile(name, QByteArray()); // the records come back from the export alone
    // The import window is built directly, without the card or the file picker.
    TfrmImporta w(kind, nullptr);
    QVERIFY(w.loadFile(fx.env.path(QStringLiteral("esportati.xls"))));
    // Every exported header must match a field, so no column needs a choice.
    QVERIFY(w.cboColonne.empty());
    QCOMPARE(problemTexts(w), QStringList());
    fx.env.ui.expectMessage(MessageKind::Confirmation, TfrmImporta::confirmText(w.plan()), MessageAnswer::Yes);
    // The count of three is fixed, so both callers must export exactly three records.
    fx.env.ui.expectMessage(MessageKind::Information, QStringLiteral("Importazione completata: 3 nuove schede."));
    w.btnImporta->click();
    const QByteArray back = fx.env.readFile(name);
    QCOMPARE(back.size(), archive.size());
    // Records are compared by position, so the import must keep the export's order.
    for (int p = 0; p < int(archive.size() / R::Length); ++p) {
        const R original = R::decode(archive.mid(p * R::Length, R::Length));
        const R stored = R::decode(back.mid(p * R::Length, R::Length));
        for (const ExportColumn& column : layout.columns) {
            // Finds the field whose offset is the column's offset; only exported fields are
            // compared.
            int f = 0;
            while (R::offset(static_cast<typename R::Field>(f)) != column.offset)
                ++f;
            const auto field = static_cast<typename R::Field>(f);
            // A mismatch names the field, the 1-based record and both values.
            QVERIFY2(stored[field] == original[field],
                     qPrintable(QStringLiteral("%1 %2: \"%3\" instead of \"%4\"")
                                    .arg(QLatin1String(R::fieldName(field)))
                                    .arg(p + 1)
                                    .arg(stored[field], original[field])));
        }
    }
}

} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> fx;

private Q_SLOTS:
    void init() { fx = std::make_unique<Fixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void vehicleCardImportsWhatThePreviewShows();
    void unmatchedColumnTakesTheChosenFieldNextTimeToo();
    void updatingExistingCards();
    void fileThatIsNoSpreadsheetIsToldAndNothingOpens();
    void cancelledPickerOpensNothing();
    void tripCardImportsTrips();
    void exportedVehiclesComeBackTheSame();
    void exportedTripsComeBackTheSame();
};

// What only the files of the program folder can do: a disk that fills up
// half way through the import's batch.
class TestImportWindowFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> fx;

private Q_SLOTS:
    void init() { fx = std::make_unique<Fixture>(); }
    void cleanup() { ROTA_CLEANUP(fx, fx->env); }

    void diskFullLeavesTheArchiveAsItWas();
};

void TestImportWindow::vehicleCardImportsWhatThePreviewShows()
{
    // The import goes through the vehicle card's button, which asks the file picker and opens the
    // window modally.
    TfrmAutoparco* card = app::frmAutoparco;
    card->open();
    // The picker will answer with the sheet's path.
    fx->env.ui.answerOpenFile(fx->write(QStringLiteral("veicoli.csv"), kSheet));
    // The handler runs when the window is shown modally, so its checks and clicks happen while the
    // card waits on it.
    fx->env.ui.onModal([&](QDialog& d) {
        auto& w = static_cast<TfrmImporta&>(d);
        QCOMPARE(w.objectName(), QStringLiteral("TfrmImporta"));
        // Only the two importable rows of the four appear in the preview: sheet rows 2 and 5.
        QCOMPARE(w.grdAnteprima->model()->rowCount(), 2);
        // Values show as they will be stored: the plate in upper case with its blanks kept, "1.600
        // cc" as 1600, and 5/3/25 as 05/03/2025.
        QCOMPARE(cell(w, 0, QStringLiteral("Targa")), QStringLiteral("EF 456 GH"));
        QCOMPARE(cell(w, 0, QStringLiteral("Cilindrata")), QStringLiteral("1600"));
        QCOMPARE(cell(w, 0, QStringLiteral("Scad. bollo")), QStringLiteral("05/03/2025"));
        QCOMPARE(cell(w, 0, QStringLiteral("Importazione")), QStringLiteral("nuova scheda"));
        // The second preview row is sheet row 5, whose ISO date 2026-01-31 shows as 31/01/2026.
        QCOMPARE(cell(w, 1, QStringLiteral("Scad. bollo")), QStringLiteral("31/01/2026"));
        // Row 3 has an impossible date, and row 4's lower-case plate matches the seeded card.
        QCOMPARE(problemTexts(w),
                 (QStringList{"Riga 3, colonna \"Scad. bollo\": la data \"31/02/2025\" non esiste.",
                              "Riga 4: la targa AB123CD è già in archivio (scheda 1), la riga non è importata."}));
        QCOMPARE(w.lblRiepilogo->text(), QStringLiteral("2 righe da importare, 2 non importabili."));
        // The seventh sheet column, "Colore carrozzeria", matches no field, so it gets the only
        // combo, named after its column number and set to ignore.
        QVERIFY(w.grpColonne->isVisibleTo(&w));
        QCOMPARE(w.cboColonne.size(), std::size_t(1));
        QCOMPARE(w.cboColonne[0]->objectName(), QStringLiteral("cboColonna7"));
        QCOMPARE(w.cboColonne[0]->currentText(), QStringLiteral("ignora"));
        // The confirmation names the two rows going in and the two left out.
        fx->env.ui.expectMessage(MessageKind::Confirmation,
                                 QStringLiteral("Importare 2 righe nell'archivio dei veicoli?\r\n\r\nLe 2 righe "
                                                "indicate nell'elenco dei problemi non saranno importate."),
                                 MessageAnswer::Yes);
        fx->env.ui.expectMessage(MessageKind::Information, QStringLiteral("Importazione completata: 2 nuove schede."));
        // Importing closes the window, which lets the card's click below return.
        QTest::mouseClick(w.btnImporta, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    });
    card->cmdImporta->click();
    // The two new cards follow the seeded one at positions 2 and 3, and the seeded card keeps its
    // colour.
    QCOMPARE(fx->vehicles(), 3);
    QCOMPARE(fx->stored(2)[V::Targa], QStringLiteral("EF 456 GH"));
    QCOMPARE(fx->stored(3)[V::Cilindrata], QStringLiteral("2300"));
    QCOMPARE(fx->stored(1)[V::Colore], QStringLiteral("Bianco"));
    // The card shows the first card imported.
    QCOMPARE(card->txtTarga->text(), QStringLiteral("EF 456 GH"));
    // The card shows the date in the same dd/mm/yyyy form.
    QCOMPARE(card->txtScadBollo->text(), QStringLiteral("05/03/2025"));
    // Position 2 is the first card added.
    QCOMPARE(card->lblPosizione->text().trimmed(), QStringLiteral("2"));
}

void TestImportWindow::unmatchedColumnTakesTheChosenFieldNextTimeToo()
{
    const QString file = fx->write(QStringLiteral("veicoli.csv"), kSheet);
    {
        // Scoped so the first window is gone before the second one loads the same file.
        TfrmImporta w(transfer::RecordKind::Vehicle, nullptr);
        QVERIFY(w.loadFile(file));
        // Maps the unknown column to Colore, and the preview then shows its value.
        w.cboColonne[0]->setCurrentIndex(w.cboColonne[0]->findText(QStringLiteral("Colore")));
        QCOMPARE(cell(w, 0, QStringLiteral("Colore")), QStringLiteral("Blu"));
        fx->env.ui.expectMessage(MessageKind::Confirmation, TfrmImporta::confirmText(w.plan()), MessageAnswer::Yes);
        fx->env.ui.expectMessage(MessageKind::Information, QStringLiteral("Importazione completata: 2 nuove schede."));
        w.btnImporta->click();
    }
    QCOMPARE(fx->stored(2)[V::Colore], QStringLiteral("Blu"));
    // The next file with the same headers finds the choice made.
    TfrmImporta again(transfer::RecordKind::Vehicle, nullptr);
    QVERIFY(again.loadFile(file));
    // The mapping was kept for these headers and is chosen again.
    QCOMPARE(again.cboColonne[0]->currentText(), QStringLiteral("Colore"));
    // Rows 2 and 5 are now in the archive, row 3 still has its bad date, and row 4 still matches
    // card 1; none can go in, so the import button is disabled.
    QCOMPARE(again.lblRiepilogo->text(), QStringLiteral("0 righe da importare, 4 non importabili."));
    QVERIFY(!again.btnImporta->isEnabled());
}

void TestImportWindow::updatingExistingCards()
{
    // Built without the card, so neither the picker nor a modal handler is needed.
    TfrmImporta w(transfer::RecordKind::Vehicle, nullptr);
    QVERIFY(w.loadFile(fx->write(QStringLiteral("veicoli.csv"), kSheet)));
    // With updates on, row 4 is no longer a problem: it updates card 1, and only row 3 is left
    // out.
    w.chkAggiorna->setChecked(true);
    QCOMPARE(w.lblRiepilogo->text(),
             QStringLiteral("3 righe da importare (1 aggiorna una scheda già in archivio), 1 non importabile."));
    // Preview row 1 is sheet row 4, between the new rows 2 and 5.
    QCOMPARE(cell(w, 1, QStringLiteral("Importazione")), QStringLiteral("aggiorna la scheda 1"));
    fx->env.ui.expectMessage(MessageKind::Confirmation, TfrmImporta::confirmText(w.plan()), MessageAnswer::Yes);
    fx->env.ui.expectMessage(MessageKind::Information,
                             QStringLiteral("Importazione completata: 2 nuove schede e 1 scheda aggiornata."));
    w.btnImporta->click();
    QCOMPARE(fx->vehicles(), 3);
    // Only the cells the row fills: the colour column is ignored, the deadline is blank.
    QCOMPARE(fx->stored(1)[V::Cilindrata], QStringLiteral("1200"));
    // The colour stays Bianco and the plate stays as stored, not in the row's lower case.
    QCOMPARE(fx->stored(1)[V::Colore], QStringLiteral("Bianco"));
    QCOMPARE(fx->stored(1)[V::Targa], QStringLiteral("AB123CD"));
    // The window reports position 2, the first card added, not the updated card 1.
    QCOMPARE(w.shownPosition(), 2);
}

void TestImportWindow::fileThatIsNoSpreadsheetIsToldAndNothingOpens()
{
    TfrmAutoparco* card = app::frmAutoparco;
    card->open();
    // The picker returns a file whose bytes no reader takes as a spreadsheet.
    fx->env.ui.answerOpenFile(fx->write(QStringLiteral("foto.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    // This warning is the only message; the import window never opens, so no modal handler is set.
    fx->env.ui.expectMessage(MessageKind::Warning,
                             QStringLiteral("Attenzione: il file non è un foglio di calcolo leggibile.\n\n"
                                            "Si possono importare fogli di Excel (.xlsx), di LibreOffice (.ods), "
                                            "file CSV e le esportazioni del programma (.xls)."));
    card->cmdImporta->click();
    // Only the seeded card remains.
    QCOMPARE(fx->vehicles(), 1);
}

void TestImportWindow::cancelledPickerOpensNothing()
{
    TfrmAutoparco* card = app::frmAutoparco;
    card->open();
    // An empty path from the picker stands for a cancelled choice: no message and no window.
    fx->env.ui.answerOpenFile(QString());
    card->cmdImporta->click();
    QCOMPARE(fx->vehicles(), 1);
}

void TestImportWindowFiles::diskFullLeavesTheArchiveAsItWas()
{
    // The archive's bytes before the attempt, to compare with after the failure.
    const QByteArray before = fx->env.readFile(kVehicles);
    TfrmImporta w(transfer::RecordKind::Vehicle, nullptr);
    QVERIFY(w.loadFile(fx->write(QStringLiteral("veicoli.csv"), kSheet)));
    // With updates on, the batch rewrites card 1 and also appends two cards, so it writes in place
    // as well as at the end.
    w.chkAggiorna->setChecked(true);
    fx->env.ui.expectMessage(MessageKind::Confirmation, TfrmImporta::confirmText(w.plan()), MessageAnswer::Yes);
    fx->env.ui.expectMessage(MessageKind::Error, TfrmImporta::failedText());
    {
        // The journal goes through; the first record written in place fills the disk.
        platform::FaultInjector full(platform::FaultInjector::WriteFails, platform::FaultInjector::Once, 1);
        // The failure happens during the click and brings up the expected error message.
        w.btnImporta->click();
        // The fault fired exactly once, so the failure came from it.
        QCOMPARE(full.hits(), 1);
    }
    // The archive is restored exactly and the journal is emptied.
    QCOMPARE(fx->env.readFile(kVehicles), before);
    QCOMPARE(QFileInfo(fx->env.path(kVehicles + QStringLiteral("-journal"))).size(), 0);
    // No card is shown as imported, and the summary still offers the same three rows, so the
    // import can be tried again.
    QCOMPARE(w.shownPosition(), 0);
    QCOMPARE(w.lblRiepilogo->text(),
             QStringLiteral("3 righe da importare (1 aggiorna una scheda già in archivio), 1 non importabile."));
}

void TestImportWindow::tripCardImportsTrips()
{
    TfrmServizi* card = app::frmServizi;
    card->open();
    // Lower-case plates must match the seeded vehicle, one amount carries a currency sign, and row
    // 3's amount is a word.
    fx->env.ui.answerOpenFile(fx->write(QStringLiteral("viaggi.csv"),
                                        "Data;Targa;Destinazione;Km partenza;Km rientro;Importo\n"
                                        "15/03/24;ab123cd;Milano;12.500;12.630;€ 45,50\n"
                                        "16/03/24;ab123cd;Torino;12.630;12.700;quaranta\n"));
    fx->env.ui.onModal([&](QDialog& d) {
        auto& w = static_cast<TfrmImporta&>(d);
        // The update choice is not offered for trips.
        QVERIFY(!w.chkAggiorna->isVisibleTo(&w));
        // The make and model, absent from the sheet, come from the vehicle with that plate.
        QCOMPARE(cell(w, 0, QStringLiteral("Marca e modello veicolo")), QStringLiteral("Fiat Panda"));
        // The sheet's "Importo" column maps to "Importo totale"; the currency sign is dropped and
        // the comma kept.
        QCOMPARE(cell(w, 0, QStringLiteral("Importo totale")), QStringLiteral("45,50"));
        QCOMPARE(problemTexts(w),
                 QStringList{"Riga 3, colonna \"Importo\": nell'importo \"quaranta\" ci sono delle lettere."});
        fx->env.ui.expectMessage(MessageKind::Confirmation, TfrmImporta::confirmText(w.plan()), MessageAnswer::Yes);
        fx->env.ui.expectMessage(MessageKind::Information, QStringLiteral("Importazione completata: 1 nuova scheda."));
        w.btnImporta->click();
    });
    card->cmdImporta->click();
    const QByteArray trips = fx->env.readFile(QString::fromLatin1(kArchivioViaggi));
    // Exactly one record is stored, because row 3 was left out.
    QCOMPARE(trips.size(), TSchedaViaggio::Length);
    const TSchedaViaggio trip = TSchedaViaggio::decode(trips);
    // The dot group is dropped when stored, and the trip is stored as not in progress.
    QCOMPARE(trip[TSchedaViaggio::KmPartenza], QStringLiteral("12500"));
    QCOMPARE(trip[TSchedaViaggio::InCorso], QStringLiteral("No"));
    // The trip card shows the imported trip.
    QCOMPARE(card->txtLuogo->text(), QStringLiteral("Milano"));
}

void TestImportWindow::exportedVehiclesComeBackTheSame()
{
    // Our own export of an archive, imported into an empty folder, gives back
    // every exported field as it was.
    QByteArray archive;
    // Three cards whose texts hold XML specials, quotes, a formula-like text, leading zeros, comma
    // decimals and semicolons, all of which an export and import must carry through unchanged.
    for (int i = 1; i <= 3; ++i) {
        V v;
        v[V::Tipo] = QStringLiteral("Autovettura %1").arg(i);
        v[V::Destinazione] = QStringLiteral("Uso & servizio <%1>").arg(i);
        v[V::Marca] = QStringLiteral("Città \"%1\"").arg(i);
        v[V::Modello] = QStringLiteral("=SOMMA(A%1)").arg(i);
        v[V::Targa] = QStringLiteral("AB%1CD").arg(100 + i);
        v[V::Anno] = QStringLiteral("2019");
        v[V::Telaio] = QStringLiteral("0012345");
        v[V::Chilometri] = QStringLiteral("%1").arg(12500 * i);
        v[V::Lettura] = QStringLiteral("01/0%1/2025").arg(i);
        v[V::Cilindrata] = QStringLiteral("1600");
        v[V::KW] = QStringLiteral("55,5");
        v[V::Posti] = QStringLiteral("5");
        v[V::TelAssicuratore] = QStringLiteral("0612345678");
        v[V::Polizza] = QStringLiteral("1234,50");
        v[V::ScadRevisione] = QStringLiteral("31/12/2025");
        v[V::ScadBollo] = QStringLiteral("28/02/2026");
        v[V::Note] = QStringLiteral("Note con ; e , e 'apici'");
        archive += v.encode();
    }
    // The archive holds exactly these three records before the export.
    fx->env.writeFile(kVehicles, archive);
    exportImportAndCompare<V, TfrmExpAutoparco>(*fx, kVehicles, archive, transfer::RecordKind::Vehicle,
                                                TfrmExpAutoparco::vehicleLayout());
}

void TestImportWindow::exportedTripsComeBackTheSame()
{
    using T = TSchedaViaggio;
    const QString trips = QString::fromLatin1(kArchivioViaggi);
    QByteArray archive;
    // As for vehicles, three trips with texts that must survive the round trip; only the second is
    // in progress.
    for (int i = 1; i <= 3; ++i) {
        T t;
        t[T::DataPartenza] = QStringLiteral("0%1/03/2025").arg(i);
        t[T::OraPartenza] = QStringLiteral("08:3%1").arg(i);
        t[T::DataRientro] = QStringLiteral("0%1/03/2025").arg(i + 1);
        t[T::OraRientro] = QStringLiteral("18:00");
        t[T::Luogo] = QStringLiteral("Reggio nell'Emilia %1").arg(i);
        t[T::Itinerario] = QStringLiteral("A1; SS9 & <tangenziale>");
        t[T::Scopo] = QStringLiteral("Consegna \"urgente\"");
        t[T::Veicolo] = QStringLiteral("Fiat Ducato");
        t[T::Targa] = QStringLiteral("AB%1CD").arg(100 + i);
        t[T::Conduttore] = QStringLiteral("Rossi");
        t[T::Supplementare] = QStringLiteral("Bianchi");
        t[T::Persone] = QStringLiteral("Verdi, Neri");
        t[T::TotViaggiatori] = QStringLiteral("4");
        t[T::Merce] = QStringLiteral("=1+1");
        t[T::LitriTot] = QStringLiteral("45,5");
        t[T::ImportoTot] = QStringLiteral("1234,5678");
        t[T::KmPartenza] = QStringLiteral("%1").arg(12000 + i);
        t[T::KmRientro] = QStringLiteral("%1").arg(12130 + i);
        t[T::KmPercorsi] = QStringLiteral("130");
        t[T::InCorso] = i == 2 ? QStringLiteral("Sì") : QStringLiteral("No");
        archive += t.encode();
    }
    fx->env.writeFile(trips, archive);
    exportImportAndCompare<T, TfrmExpServizi>(*fx, trips, archive, transfer::RecordKind::Trip,
                                              TfrmExpServizi::tripLayout());
}

ROTA_TEST(TestImportWindow);
ROTA_TEST(TestImportWindowFiles);
#include "tst_import_window.moc"
