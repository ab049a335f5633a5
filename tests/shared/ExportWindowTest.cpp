/*
 * Drives the vehicle and trip export windows inside a TestApp environment that owns a scratch
 * folder and scripts the message boxes, save pickers and modal dialogs the windows raise. Each
 * test writes raw archive records, built from the card types or from an export layout, and opens a
 * window with open() so its deferred read runs. It then inspects the grid, or clicks an export
 * command and checks what was written. Answers to messages and pickers are queued on env->ui
 * before the click that raises them. The literal document pieces below are compared byte for byte
 * with the .xls output, and the .xlsx output is read back through the import sheet reader.
 */
#include "TestApp.h"

#include "app/Windows.h"
#include "shared/Guida.h"
#include "shared/PictureButton.h"
#include "shared/core/ListBuild.h"
#include "storage/ArchiveFile.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "transfer/core/SheetReader.h"
#include "trips/ExpServizi.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"
#include "vehicles/ExpAutoparco.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <optional>

#ifdef Q_OS_LINUX
#include "FileSizeLimit.h"
#include "TestMain.h"
#endif

using V = TSchedaVeicolo;
using T = TSchedaViaggio;

namespace {

// What the window says of an archive it cannot reach, on either engine.
QString archiveMessage()
{
    // The first part is fixed and the second depends on testserver::given(), so the expected text
    // follows the engine the run uses: one wording for the archive server, another for the install
    // folder.
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r")
        + (testserver::given() ? QStringLiteral("Accertarsi che il server degli archivi sia raggiungibile e di avere "
                                                "i diritti sul suo database.")
                               : QStringLiteral("Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                                "installazione del programma."));
}
// Asked before the .xls export. Answering No leaves an existing file untouched, as
// answeringNoWritesNothing checks.
const QString kAsk = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");
// Asked after a successful .xls export. Yes hands the file to the opener that the ui fake records
// in openedUrls(), and No opens nothing.
const QString kDone = QStringLiteral(
    "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
// Expected as a Notice when the .xls write fails, both when the target name is taken by a
// directory and when the disk fills part way.
const QString kFailed = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di Excel non sia già "
    "aperto.");

// Written out by hand: the document before the header row, for the sheet "Parco Automezzi".
const QByteArray kVehicleHead
    = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
      "xmlns=\"http://www.w3.org/TR/REC-html40\"><head>"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
      "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
      "<x:Name>Parco Automezzi</x:Name><x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
      "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes><x:ProtectContents>False</x:ProtectContents>"
      "<x:ProtectObjects>False</x:ProtectObjects><x:ProtectScenarios>False</x:ProtectScenarios>"
      "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]-->"
      "</head><body><table x:str>";

// Header cell. The width is stringised and the pieces join by literal concatenation, so both
// arguments must be literals: H(250, "Marca") yields a bold cell with width=250 and the text
// Marca.
#define H(width, text) "<td style=\"text-align: left; font-weight: bold;\" width=" #width ">" text "</td>"
// Text cell. Every text field gets the same attributes, including values that look like formulas
// or numbers, such as =1+1 or 0612345678 in fullVehicle.
#define D(text) "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" text "</td>"
// A number or date cell: its value and format beside the same text.
#define N(value, format, text)                                                                                         \
    "<td style=\"text-align: left;\" sdval=\"" value "\" sdnum=\"1033;1040;" format "\">" text "</td>"
// Date cell: the numeric value the export writes for the date, beside its text, with the
// GG/MM/AAAA format code.
#define DT(serial, text) N(serial, "GG/MM/AAAA", text)

// The 25 vehicle headers in export order. The grid shows the same fields after its extra "N."
// column, which is why its widths list has 26 entries.
const QByteArray kVehicleHeader = "<tr>" H(250, "Tipo veicolo") H(300, "Destinazione ed uso") H(250, "Marca")
    H(250, "Modello") H(200, "Targa") H(200, "Immatricolazione") H(250, "Colore") H(250, "Telaio") H(300, "Pneumatici")
        H(250, "Stato veicolo") H(250, "Km percorsi") H(250, "Alimentazione") H(250, "Cilindrata") H(250, "kW")
            H(250, "Compatibilit\xE0 ambientale") H(300, "Proprietario") H(250, "Autista") H(200, "Tel. autista")
                H(250, "Meccanico") H(200, "Tel. meccanico") H(200, "Scad. revisione") H(200, "Scad. tagliando")
                    H(200, "Scad. assicurazione") H(200, "Scad. bollo") H(400, "Note") "</tr>";

// Every expected document, full or empty, ends with this tail.
const QByteArray kTail = "</table></body></html>";

// One row of `cells` empty text cells. This is the form a record with nothing exported takes: 25
// cells for vehicles, 20 for trips.
QByteArray emptyRow(int cells)
{
    QByteArray row = "<tr>";
    for (int i = 0; i < cells; ++i)
        row += D("");
    return row + "</tr>";
}

// A card with every exported field filled, a plate stored with trailing blanks
// and fields that are not exported holding "NON ESPORTARE".
QByteArray fullVehicle()
{
    // Fields outside the export layout get a marker text, so a leak into the grid or the file
    // shows up as that text.
    V v;
    for (V::Field f : {V::Lettura, V::Posti, V::Portata, V::Compagnia, V::TelAssicuratore, V::Polizza, V::Incidenti,
                       V::File01, V::Desc01})
        v[f] = QStringLiteral("NON ESPORTARE");
    v[V::Tipo] = QStringLiteral("Autovettura");
    v[V::Destinazione] = QStringLiteral("Trasporto città");
    v[V::Marca] = QStringLiteral("Fiat");
    v[V::Modello] = QStringLiteral("Panda 4x4");
    v[V::Anno] = QStringLiteral("03/2019");
    v[V::Colore] = QStringLiteral("Bianco");
    v[V::Telaio] = QStringLiteral("ZFA3120000");
    v[V::Pneumatici] = QStringLiteral("175/65 R14");
    // Looks like a formula but must come out as an ordinary text cell.
    v[V::Stato] = QStringLiteral("=1+1");
    // Stays a text cell in the expected export, while Cilindrata and KW come out as number cells
    // with format 0.
    v[V::Chilometri] = QStringLiteral("45.000");
    v[V::Alimentazione] = QStringLiteral("Benzina");
    v[V::Cilindrata] = QStringLiteral("1242");
    v[V::KW] = QStringLiteral("51");
    v[V::Ambiente] = QStringLiteral("Euro 6");
    v[V::Proprietario] = QStringLiteral("Rossi & Figli S.r.l.");
    v[V::Autista] = QStringLiteral("Mario Rossi");
    v[V::TelAutista] = QStringLiteral("0612345678");
    // The quotes here, and the ampersand and angle brackets in Proprietario and Note, show raw in
    // the grid but must be escaped in the file as &quot;, &amp;, &lt; and &gt;.
    v[V::Meccanico] = QStringLiteral("Officina \"Da Gino\"");
    v[V::TelMeccanico] = QStringLiteral("0039 06 1234");
    v[V::ScadRevisione] = QStringLiteral("15/03/2025");
    v[V::ScadTagliando] = QStringLiteral("01/06/2025");
    v[V::ScadAssicurazione] = QStringLiteral("30/04/2025");
    v[V::ScadBollo] = QStringLiteral("31/01/2026");
    v[V::Note] = QStringLiteral("Nota <b>&\"x\"");
    // The plate is written straight into the encoded bytes, as fullRecord writes its fields: a
    // length byte at the field's offset, here 10, then the ten characters. The stored value
    // therefore keeps three trailing blanks, which the grid and the export must drop.
    QByteArray raw = v.encode();
    const QByteArray plate = "AB123CD   ";
    raw[V::offset(V::Targa)] = char(plate.size());
    raw.replace(V::offset(V::Targa) + 1, plate.size(), plate);
    return raw;
}

// Only these four fields are set, so every other exported column comes out empty, as the second
// expected row in twoVehiclesExportToTheExactDocument shows.
QByteArray vehicle(const QString& tipo, const QString& marca, const QString& modello, const QString& targa)
{
    V v;
    v[V::Tipo] = tipo;
    v[V::Marca] = marca;
    v[V::Modello] = modello;
    v[V::Targa] = targa;
    return v.encode();
}

// Every trip has the same total, 70,50, and a Stazione01 value that must never be exported.
// `inCorso` is the stored flag the export writes in its last column.
QByteArray trip(const QString& date, const QString& place, const QString& inCorso)
{
    T t;
    t[T::DataPartenza] = date;
    t[T::Luogo] = place;
    t[T::ImportoTot] = QStringLiteral("70,50");
    t[T::Stazione01] = QStringLiteral("NON ESPORTARE");
    t[T::InCorso] = inCorso;
    return t.encode();
}

// A record of `layout` whose exported fields are all full, each with a text of
// its own made from the record's `number`: three thousand of them pack into
// several blocks of rows in each part of a scan on three threads.
QByteArray fullRecord(const ExportLayout& layout, int number)
{
    // Starts all zero, so fields the layout does not export stay empty.
    QByteArray raw(layout.recordLength, '\0');
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const ExportColumn& column = layout.columns[c];
        // For record 12, column 0 the unit is "n12c0<&>". Its start identifies the record in a
        // cell, and the <&> forces escaping in the .xls file.
        const QByteArray unit = "n" + QByteArray::number(number) + "c" + QByteArray::number(qulonglong(c)) + "<&>";
        // The length byte equals the capacity, so each field reads as completely full.
        raw[column.offset] = char(column.capacity);
        // Fills exactly the capacity. With capacity 20 and the 8-byte unit "n12c0<&>", 20/8+1 = 3
        // copies give 24 bytes, cut to 20.
        const QByteArray text = unit.repeated(column.capacity / unit.size() + 1).left(column.capacity);
        raw.replace(column.offset + 1, column.capacity, text);
    }
    return raw;
}

// Returns either window through the ExportWindow base, so data-driven tests share one body for
// both kinds.
std::unique_ptr<ExportWindow> makeWindow(bool vehicles)
{
    if (vehicles)
        return std::make_unique<TfrmExpAutoparco>();
    return std::make_unique<TfrmExpServizi>();
}

QStringList rowTexts(const QTableView* grid, int row)
{
    QStringList texts;
    // Includes column 0, the row number, so index c of the list is export column c-1.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        texts << grid->model()->index(row, c).data().toString();
    return texts;
}

// Shows `w` and lets it read its archive, as it does once on the screen.
void open(ExportWindow& w)
{
    w.show();
    // show() only posts the read as a queued call. Delivering the MetaCall events for this window
    // runs it now, so the grid is filled when open() returns.
    QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
}

// Destroys the long-lived windows at the end of a scope.
struct WindowsGuard {
    // Creates the application's long-lived windows. The destructor destroys them again even when a
    // QCOMPARE returns early from the test.
    WindowsGuard() { app::createWindows(); }
    ~WindowsGuard() { app::destroyWindows(); }
};

} // namespace

// The two export windows: the grid, the file, the questions and the failures.
class TestExportWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> env;

    void writeArchive(const char* name, const QList<QByteArray>& records)
    {
        // Records are concatenated back to back, since the archive is a run of fixed-length
        // records with nothing between them.
        env->writeFile(QString::fromLatin1(name), records.isEmpty() ? QByteArray() : records.join());
    }

    // Clicks export, says Yes, and at the question after says No; returns the file.
    QByteArray exportFile(ExportWindow& w)
    {
        // Both answers are queued before the click, because the click runs the first question, the
        // write and the second question before it returns.
        env->ui.expectMessage(MessageKind::Confirmation, kAsk, MessageAnswer::Yes);
        env->ui.expectMessage(MessageKind::Confirmation, kDone, MessageAnswer::No);
        w.cmdEsporta->click();
        // The file the window wrote, under the name its layout gives, in the test folder.
        return env->readFile(QLatin1String(w.exportLayout().fileName));
    }

private Q_SLOTS:
    // A fresh environment for each test function and data row, so archives, files and queued
    // answers never carry over.
    void init() { env = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(env, *env); }

    void windowHasItsNamesAndGrid_data()
    {
        // clang-format off
        QTest::addColumn<bool>("vehicles");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("widths");
        // 26 widths: the "N." column plus the 25 vehicle fields.
        QTest::newRow("vehicles") << true << "TfrmExpAutoparco" << " Esportazione archivio veicoli in Microsoft Excel"
                                  << QList<int>{60, 200, 200, 200, 200, 160, 160, 200, 200, 250, 200, 180, 180,
                                                180, 160, 200, 250, 200, 160, 200, 160, 160, 160, 160, 160, 350};
        // 21 widths: the "N." column plus the 20 trip fields that the empty-archive test counts as
        // cells.
        QTest::newRow("trips") << false << "TfrmExpServizi" << " Esporta registro viaggi in Microsoft Excel"
                               << QList<int>{60, 120, 120, 120, 120, 250, 300, 300, 250, 150, 250,
                                             250, 300, 150, 300, 150, 150, 150, 150, 150, 150};
        // clang-format on
    }
    void windowHasItsNamesAndGrid()
    {
        QFETCH(bool, vehicles);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QList<int>, widths);
        auto w = makeWindow(vehicles);
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->panInfo->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
        QTableView* grid = w->grdRecords;
        QCOMPARE(grid->objectName(), QStringLiteral("grdRecords"));
        QCOMPARE(grid->model()->columnCount(), widths.size());
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N."));
        for (int c = 0; c < widths.size(); ++c)
            QCOMPARE(grid->columnWidth(c), widths[c]);
        QVERIFY(grid->alternatingRowColors());
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 21);
        // Even unshown, the model holds ten rows, the same blank rows an empty or unreadable
        // archive leaves.
        QCOMPARE(grid->model()->rowCount(), 10); // before it is shown
    }

    void gridShowsTheArchiveInFileOrder()
    {
        writeArchive(kArchivioVeicoli,
                     {fullVehicle(), vehicle("Furgone", "Iveco", "Daily", "XY987ZW"),
                      vehicle("Autocarro", "Man", "TGL", "ZZ111AA")});
        TfrmExpAutoparco w;
        open(w);
        QTableView* grid = w.grdRecords;
        // Three records give exactly three rows, not the ten placeholder rows.
        QCOMPARE(grid->model()->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(grid->model()->index(r, 0).data().toString(), QString::number(r + 1));
        const QStringList first = rowTexts(grid, 0);
        QCOMPARE(first[1], QStringLiteral("Autovettura"));
        QCOMPARE(first[2], QStringLiteral("Trasporto città"));
        QCOMPARE(first[5], QStringLiteral("AB123CD")); // stored with trailing blanks
        // Grid indices are export column plus one: 18 is Tel. autista and 25 is Note, which keeps
        // its raw markup characters.
        QCOMPARE(first[18], QStringLiteral("0612345678"));
        QCOMPARE(first[25], QStringLiteral("Nota <b>&\"x\""));
        QVERIFY(!first.contains(QStringLiteral("NON ESPORTARE")));
        // Row 2 is the third record in the file, and column 3 is Marca.
        QCOMPARE(rowTexts(grid, 2)[3], QStringLiteral("Man"));
        // One record gives the singular wording. An empty archive gives "Nessuna scheda in
        // archivio", as emptyArchiveExportsTenEmptyRows checks.
        QCOMPARE(w.lblSchede->text(), QStringLiteral("3 schede in archivio"));
        QVERIFY(w.cmdEsporta->isEnabled());
    }

    // Read inside the show event, the archive would be read before the window
    // reaches the screen: its progress could never be seen over it.
    void archiveIsReadOnceTheWindowIsOnTheScreen()
    {
        writeArchive(kArchivioVeicoli, {vehicle("Furgone", "Iveco", "Daily", "XY987ZW")});
        TfrmExpAutoparco w;
        QList<bool> onScreen;
        // Records, at each start of a model reset, whether the native window exists and is
        // visible. The read resets the model once.
        connect(&w.table(), &QAbstractItemModel::modelAboutToBeReset, this,
                [&] { onScreen << (w.windowHandle() && w.windowHandle()->isVisible()); });
        w.show();
        // show() alone must not have read anything yet.
        QVERIFY(onScreen.isEmpty());
        QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
        // Exactly one reset, and it happened with the window visible.
        QCOMPARE(onScreen, QList<bool>{true});
        QCOMPARE(w.lblSchede->text(), QStringLiteral("1 scheda in archivio"));
    }

    void windowClosedBeforeReadingReadsNothing()
    {
        TfrmExpServizi w;
        w.show();
        // Closing before the posted read is delivered must cancel it. The table stays unloaded and
        // the trips archive is never created, unlike the empty archive that opening creates.
        w.close();
        QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
        QVERIFY(!w.table().isLoaded());
        QVERIFY(!env->archiveExists(QLatin1String(kArchivioViaggi))); // not even created
    }

    void twoVehiclesExportToTheExactDocument()
    {
        writeArchive(kArchivioVeicoli, {fullVehicle(), vehicle("Furgone", "Iveco", "Daily", "XY987ZW")});
        TfrmExpAutoparco w;
        open(w);
        // The whole expected file. The plate is trimmed, Cilindrata and kW become number cells,
        // the four deadlines become date cells, and markup characters are escaped. Accented
        // letters are single bytes, matching the charset declared in kVehicleHead.
        const QByteArray expected = kVehicleHead + kVehicleHeader
            + "<tr>" D("Autovettura") D("Trasporto citt\xE0") D("Fiat") D("Panda 4x4") D("AB123CD") D("03/2019")
                D("Bianco") D("ZFA3120000") D("175/65 R14") D("=1+1") D("45.000") D("Benzina") N("1242", "0", "1242")
                    N("51", "0", "51") D("Euro 6") D("Rossi &amp; Figli S.r.l.") D("Mario Rossi") D("0612345678")
                        D("Officina &quot;Da Gino&quot;") D("0039 06 1234") DT("45731", "15/03/2025")
                            DT("45809", "01/06/2025") DT("45777", "30/04/2025") DT("46053", "31/01/2026")
                                D("Nota &lt;b&gt;&amp;&quot;x&quot;") "</tr>"
            + "<tr>" D("Furgone") D("") D("Iveco") D("Daily") D("XY987ZW") D("") D("") D("") D("") D("") D("") D("")
                D("") D("") D("") D("") D("") D("") D("") D("") D("") D("") D("") D("") D("") "</tr>"
            + kTail;
        QCOMPARE(exportFile(w), expected);
        // The vehicle export goes to the environment's folder under this fixed name.
        QCOMPARE(w.filePath(), QDir(env->folder()).filePath(QStringLiteral("Parco_Automezzi.xls")));
    }

    void emptyArchiveExportsTenEmptyRows_data()
    {
        // clang-format off
        QTest::addColumn<bool>("vehicles");
        QTest::addColumn<int>("cells");
        QTest::newRow("vehicles") << true << 25;
        QTest::newRow("trips") << false << 20;
        // clang-format on
    }
    void emptyArchiveExportsTenEmptyRows()
    {
        QFETCH(bool, vehicles);
        QFETCH(int, cells);
        auto w = makeWindow(vehicles);
        open(*w); // the archive is created empty
        // Opening with no archive creates an empty one.
        QVERIFY(env->archiveExists(QLatin1String(w->exportLayout().archive)));
        QCOMPARE(w->grdRecords->model()->rowCount(), 10);
        QCOMPARE(w->lblSchede->text(), QStringLiteral("Nessuna scheda in archivio"));
        for (int r = 0; r < 10; ++r)
            QCOMPARE(rowTexts(w->grdRecords, r).join(QString()), QString());
        const QByteArray doc = exportFile(*w);
        // Skips past the first </tr>, which closes the header row. What follows must be ten empty
        // rows and the tail, e.g. ten rows of 25 cells for vehicles.
        const QByteArray rows = doc.mid(doc.indexOf("</tr>") + 5);
        QCOMPARE(rows, emptyRow(cells).repeated(10) + kTail);
    }

    void cardsWithNothingExportedAreStillRows()
    {
        V blank;
        // Polizza is not exported, so this card holds data yet must show as empty in both the grid
        // and the file.
        blank[V::Polizza] = QStringLiteral("NON ESPORTARE");
        writeArchive(kArchivioVeicoli, {blank.encode(), blank.encode(), fullVehicle()});
        TfrmExpAutoparco w;
        open(w);
        QCOMPARE(w.grdRecords->model()->rowCount(), 3);
        // Row 1 joined with | is its number "2" followed by 25 separators, one before each of the
        // 25 empty columns.
        QCOMPARE(rowTexts(w.grdRecords, 1).join(QLatin1Char('|')), QStringLiteral("2") + QString(25, QLatin1Char('|')));
        QCOMPARE(rowTexts(w.grdRecords, 2)[4], QStringLiteral("Panda 4x4"));
        const QByteArray doc = exportFile(w);
        // The two blank cards still produce rows, in file order, right after the header and before
        // the full card.
        QVERIFY(doc.contains("</tr>" + emptyRow(25) + emptyRow(25) + "<tr>" D("Autovettura")));
    }

    void tripsExportInFileOrderWithTheStoredFlag()
    {
        writeArchive(kArchivioViaggi,
                     {trip("20/05/2024", "Roma", "No"), trip("02/01/2023", "Bari & Lecce", "Sì"),
                      trip("15/03/2024", "Pisa", "")});
        TfrmExpServizi w;
        open(w);
        QCOMPARE(w.grdRecords->model()->rowCount(), 3);
        const QByteArray doc = exportFile(w);
        QVERIFY(doc.contains("<x:Name>Registro Viaggi</x:Name>"));
        QVERIFY(doc.contains("width=180>Viaggio in corso</td></tr>"));
        const qsizetype roma = doc.indexOf(DT("45432", "20/05/2024"));
        const qsizetype bari = doc.indexOf(DT("44928", "02/01/2023"));
        const qsizetype pisa = doc.indexOf(DT("45366", "15/03/2024"));
        QVERIFY(roma > 0 && roma < bari && bari < pisa);
        QVERIFY(doc.contains(D("Bari &amp; Lecce")));
        // The amount is written with value 70.50 and format 0,00 beside its stored text 70,50.
        QVERIFY(doc.contains(N("70.50", "0,00", "70,50")));
        // The stored flag is the row's last cell, written as the stored text with its accent as
        // one byte. The empty flag of the third trip must not break the row.
        QVERIFY(doc.contains(D("S\xEC") "</tr>"));
        QVERIFY(doc.contains(D("No") "</tr>"));
        QVERIFY(!doc.contains("NON ESPORTARE"));
        // Four rows: the header and one per trip.
        QCOMPARE(doc.count("<tr>"), 4);
        // Only data cells carry sdnum, so three rows of 20 cells give 60. Header cells have none.
        QCOMPARE(doc.count("sdnum"), 3 * 20);
    }

    void answeringNoWritesNothing()
    {
        writeArchive(kArchivioVeicoli, {vehicle("Furgone", "Iveco", "Daily", "XY987ZW")});
        // A previous export that a No answer must leave byte for byte.
        env->writeFile(QStringLiteral("Parco_Automezzi.xls"), "export precedente");
        TfrmExpAutoparco w;
        open(w);
        env->ui.expectMessage(MessageKind::Confirmation, kAsk, MessageAnswer::No);
        w.cmdEsporta->click();
        QCOMPARE(env->readFile(QStringLiteral("Parco_Automezzi.xls")), QByteArray("export precedente"));
    }

    void yesAfterTheExportOpensTheFile()
    {
        TfrmExpServizi w;
        open(w);
        env->ui.expectMessage(MessageKind::Confirmation, kAsk, MessageAnswer::Yes);
        env->ui.expectMessage(MessageKind::Confirmation, kDone, MessageAnswer::Yes);
        w.cmdEsporta->click();
        // Yes after a successful export opens exactly the written file, as a local-file URL.
        QCOMPARE(env->ui.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(env->path(QStringLiteral("Viaggi.xls")))});
    }

    void failedWriteKeepsTheOldFileAndSaysSo_data()
    {
        // clang-format off
        QTest::addColumn<bool>("directoryInTheWay");
        QTest::newRow("file held where it goes") << true;
        QTest::newRow("disk full part way") << false;
        // clang-format on
    }
    void failedWriteKeepsTheOldFileAndSaysSo()
    {
        QFETCH(bool, directoryInTheWay);
        QList<QByteArray> many;
        // Many full cards, so the write has a sizeable amount of output in which to fail.
        for (int i = 0; i < 200; ++i)
            many.append(fullVehicle());
        writeArchive(kArchivioVeicoli, many);
        TfrmExpAutoparco w;
        open(w);
        const QString target = env->path(QStringLiteral("Parco_Automezzi.xls"));
        env->ui.expectMessage(MessageKind::Confirmation, kAsk, MessageAnswer::Yes);
        // A Notice and no second question, so nothing may be opened afterwards.
        env->ui.expectMessage(MessageKind::Notice, kFailed);
        if (directoryInTheWay) {
            // A directory with the target's name stands where the file goes.
            QVERIFY(QDir(env->folder()).mkdir(QStringLiteral("Parco_Automezzi.xls")));
            w.cmdEsporta->click();
            QVERIFY(QFileInfo(target).isDir());
        } else {
#ifdef ROTA_HAS_FILE_SIZE_LIMIT
            env->writeFile(QStringLiteral("Parco_Automezzi.xls"), "export precedente");
            {
                // The limit object lives only in this block, so the old file is read back after it
                // is gone.
                FileSizeLimit limit(64 * 1024);
                w.cmdEsporta->click();
            }
            QCOMPARE(env->readFile(QStringLiteral("Parco_Automezzi.xls")), QByteArray("export precedente"));
#else
            QSKIP("no file size limit on this system");
#endif
        }
        QVERIFY(env->ui.openedUrls().isEmpty());
    }

    // The grid is read on several threads, each packing its own rows; the
    // file must come out as from one thread, byte for byte.
    void fileIsTheSameReadOnOneThreadOrSeveral_data()
    {
        // clang-format off
        QTest::addColumn<bool>("vehicles");
        QTest::addColumn<int>("records");
        // 3000 full records, the count fullRecord's comment relies on, spread over several blocks
        // of rows per part.
        QTest::newRow("vehicles, parts of several blocks") << true << 3000;
        QTest::newRow("trips, parts of several blocks") << false << 3000;
        // 301 records do not split evenly into three parts.
        QTest::newRow("vehicles, uneven parts of one block") << true << 301;
        // Two records and three threads leave at least one part empty.
        QTest::newRow("trips, fewer records than threads") << false << 2;
        // clang-format on
    }
    void fileIsTheSameReadOnOneThreadOrSeveral()
    {
        QFETCH(bool, vehicles);
        QFETCH(int, records);
        const ExportLayout& layout = makeWindow(vehicles)->exportLayout();
        QByteArray archive;
        for (int i = 1; i <= records; ++i)
            archive += fullRecord(layout, i);
        env->writeFile(QLatin1String(layout.archive), archive);
        QByteArray files[2];
        // The same archive is exported on one thread and then on three.
        const int threads[2] = {1, 3};
        for (int run = 0; run < 2; ++run) {
            // Both runs use the same override apart from the thread count, so only the split of
            // the scan differs.
            const ListScanOverride parts(threads[run], 1);
            auto w = makeWindow(vehicles);
            open(*w);
            QCOMPARE(w->table().records(), records);
            // The last row's number cell must equal the record count, so no row was lost or
            // doubled.
            QCOMPARE(w->grdRecords->model()->index(records - 1, 0).data().toInt(), records);
            // The text before the first < names the record, e.g. "n3000c0" for the last of 3000.
            QCOMPARE(w->table().text(records - 1, 0).section(QLatin1Char('<'), 0, 0),
                     QStringLiteral("n%1c0").arg(records));
            files[run] = exportFile(*w);
        }
        // The one-thread file is in file order and whole...
        QCOMPARE(files[0].count("<tr>"), records + 1);
        qsizetype last = 0;
        // Samples about seven records in order. For 3000 the step is 3000/7 = 428, checking 1,
        // 429, 857 and so on. For 2 the step is clamped to 1.
        for (int i = 1; i <= records; i += std::max(1, records / 7)) {
            // The leading > ties the match to the start of a cell. A repeated unit inside a cell
            // follows &gt;, not >, so it cannot match.
            const qsizetype at = files[0].indexOf(">n" + QByteArray::number(i) + "c0&lt;&amp;&gt;");
            QVERIFY2(at > last, qPrintable(QStringLiteral("record %1").arg(i)));
            last = at;
        }
        // ... and the other is the same, byte for byte.
        QCOMPARE(files[1].size(), files[0].size());
        QVERIFY(files[1] == files[0]);
    }

    void loadTellsHowFarItIs_data()
    {
        // clang-format off
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("three threads") << 3;
        // clang-format on
    }
    void loadTellsHowFarItIs()
    {
        QFETCH(int, threads);
        // The vehicle layout, loaded straight into an ExportTable with no window.
        const ExportLayout& layout = TfrmExpAutoparco::vehicleLayout();
        QByteArray archive;
        for (int i = 1; i <= 3000; ++i)
            archive += fullRecord(layout, i);
        env->writeFile(QLatin1String(layout.archive), archive);
        const ListScanOverride parts(threads, 1);
        ExportTable table(layout.columns);
        QList<double> told;
        // The callback gets the fraction read so far on each report.
        QVERIFY(table.load(QLatin1String(layout.archive), layout.recordLength, [&](double f) { told << f; }).ok());
        QCOMPARE(table.records(), 3000);
        // At least three reports, above zero from the first, strictly rising and ending at exactly
        // 1.0, on one thread or three.
        QVERIFY2(told.size() >= 3, qPrintable(QString::number(told.size())));
        QVERIFY(told.first() > 0);
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY(told[i] > told[i - 1]);
        QCOMPARE(told.last(), 1.0);
    }

    void unreadableArchiveIsReportedAndNothingExported_data()
    {
        // clang-format off
        QTest::addColumn<bool>("vehicles");
        QTest::addColumn<int>("fault"); // -1: the archive is there but cannot be opened
        if (!testserver::given()) { // the file calls of the folder's archives
            // Injected faults hit the file calls, so these rows exist only when the archives are
            // folder files.
            QTest::newRow("vehicles, open refused") << true << int(platform::FaultInjector::OpenFails);
            QTest::newRow("vehicles, read fails part way") << true << int(platform::FaultInjector::ReadFails);
            QTest::newRow("trips, read fails part way") << false << int(platform::FaultInjector::ReadFails);
        }
        QTest::newRow("vehicles, archive broken") << true << -1;
        QTest::newRow("trips, archive broken") << false << -1;
        // clang-format on
    }
    void unreadableArchiveIsReportedAndNothingExported()
    {
        QFETCH(bool, vehicles);
        QFETCH(int, fault);
        if (fault < 0) {
            // The broken-archive rows need no injector.
            QVERIFY(env->breakArchive(QLatin1String(vehicles ? kArchivioVeicoli : kArchivioViaggi)));
        } else {
            // Both archives hold records, so either window has data to fail on part way.
            writeArchive(kArchivioVeicoli, {fullVehicle(), fullVehicle()});
            writeArchive(kArchivioViaggi, {trip("20/05/2024", "Roma", "No"), trip("21/05/2024", "Pisa", "No")});
        }
        auto w = makeWindow(vehicles);
        env->ui.expectMessage(MessageKind::Error, archiveMessage());
        {
            // The injector exists only while open() reads, so the clicks and file checks below run
            // without faults.
            std::optional<platform::FaultInjector> injected;
            if (fault >= 0)
                injected.emplace(static_cast<platform::FaultInjector::Fault>(fault));
            open(*w);
        }
        QVERIFY(!w->table().isLoaded());
        // A failed read leaves the ten blank placeholder rows, not a partial grid.
        QCOMPARE(w->grdRecords->model()->rowCount(), 10);
        QCOMPARE(rowTexts(w->grdRecords, 0).join(QString()), QString());
        // Both export commands are disabled. The clicks below must then raise no question and no
        // picker, since none is queued.
        QVERIFY(!w->cmdEsporta->isEnabled());
        QVERIFY(!w->cmdEsportaXlsx->isEnabled());
        w->cmdEsporta->click();     // no question, no file
        w->cmdEsportaXlsx->click(); // no file picker either
        QVERIFY(!QFile::exists(w->filePath()));
    }

    // The workbook: the file picked, ".xlsx" added to a name without it, every
    // record written and read back by the import reader, the offer to open it.
    void xlsxCommandWritesTheWorkbookPicked_data()
    {
        // clang-format off
        QTest::addColumn<bool>("vehicles");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("written");
        // A name already ending in .xlsx is kept as picked.
        QTest::newRow("vehicles") << true << "Parco.xlsx" << "Parco.xlsx";
        QTest::newRow("trips, no extension") << false << "Viaggi 2024" << "Viaggi 2024.xlsx";
        // Only a missing .xlsx suffix counts, so "Viaggi.xls" becomes "Viaggi.xls.xlsx".
        QTest::newRow("trips, another extension") << false << "Viaggi.xls" << "Viaggi.xls.xlsx";
        // clang-format on
    }
    void xlsxCommandWritesTheWorkbookPicked()
    {
        QFETCH(bool, vehicles);
        QFETCH(QString, picked);
        QFETCH(QString, written);
        writeArchive(kArchivioVeicoli, {fullVehicle(), vehicle("Furgone", "Iveco", "Daily", "XY987ZW")});
        writeArchive(kArchivioViaggi, {trip("20/05/2024", "Roma", "No"), trip("21/05/2024", "Pisa", "Sì")});
        auto w = makeWindow(vehicles);
        open(*w);
        QVERIFY(w->cmdEsportaXlsx->isEnabled());
        const QString path = env->path(written);
        // The picker answer is queued before the click. The done message names the path actually
        // written, with the suffix added.
        env->ui.answerSaveFile(env->path(picked));
        env->ui.expectMessage(MessageKind::Confirmation, ExportWindow::xlsxDoneText(path), MessageAnswer::Yes);
        w->cmdEsportaXlsx->click();
        const transfer::SheetRead read = transfer::readSheet(path);
        QVERIFY2(!read.error, qPrintable(read.error.message));
        // Two records give two rows. The headers are held apart from the rows.
        QCOMPARE(read.table.rows.size(), std::size_t(2));
        const qsizetype column = read.table.headers.indexOf(vehicles ? u"Marca" : u"Data partenza");
        // Row 1 is the second record: Iveco for vehicles, 21/05/2024 for trips.
        QCOMPARE(read.table.rows[1][column], vehicles ? QStringLiteral("Iveco") : QStringLiteral("21/05/2024"));
        QCOMPARE(env->ui.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(!QFile::exists(w->filePath())); // the .xls export is another command
    }

    void xlsxPickerCancelledWritesNothing()
    {
        TfrmExpServizi w;
        open(w);
        // An empty answer stands for a cancelled picker.
        env->ui.answerSaveFile(QString());
        w.cmdEsportaXlsx->click();
        QCOMPARE(QDir(env->folder()).entryList({QStringLiteral("*.xlsx")}, QDir::Files), QStringList());
    }

    // The picker asked about the name it gave; a workbook of the name with
    // ".xlsx" added is replaced only when the user says so.
    void xlsxNameWithExtensionAddedIsReplacedOnlyOnYes()
    {
        writeArchive(kArchivioViaggi, {trip("20/05/2024", "Roma", "No")});
        env->writeFile(QStringLiteral("Viaggi.xlsx"), "cartella precedente");
        TfrmExpServizi w;
        open(w);
        const QString path = env->path(QStringLiteral("Viaggi.xlsx"));
        // The picker is answered with the bare name, so it could not have asked about Viaggi.xlsx.
        // The window must ask before replacing that file.
        env->ui.answerSaveFile(env->path(QStringLiteral("Viaggi")));
        env->ui.expectMessage(MessageKind::Confirmation, ExportWindow::xlsxReplaceText(path), MessageAnswer::No);
        w.cmdEsportaXlsx->click();
        // No leaves the old content in place.
        QCOMPARE(env->readFile(QStringLiteral("Viaggi.xlsx")), QByteArray("cartella precedente"));

        env->ui.answerSaveFile(env->path(QStringLiteral("Viaggi")));
        env->ui.expectMessage(MessageKind::Confirmation, ExportWindow::xlsxReplaceText(path), MessageAnswer::Yes);
        env->ui.expectMessage(MessageKind::Confirmation, ExportWindow::xlsxDoneText(path), MessageAnswer::No);
        w.cmdEsportaXlsx->click();
        // Yes replaces it with a workbook the sheet reader accepts.
        QVERIFY(!transfer::readSheet(path).error);
    }

    void xlsxFailedWriteIsToldAndLeavesNothing()
    {
        writeArchive(kArchivioVeicoli, {fullVehicle()});
        TfrmExpAutoparco w;
        open(w);
        // The folder "manca" does not exist in the test folder, so the write fails.
        const QString path = env->path(QStringLiteral("manca/Parco.xlsx"));
        env->ui.answerSaveFile(path);
        env->ui.expectMessage(MessageKind::Warning, xlsx::writeFailedText(path));
        w.cmdEsportaXlsx->click();
        // The failed write leaves no file behind, and nothing is offered to open.
        QVERIFY(!QFile::exists(path));
        QVERIFY(env->ui.openedUrls().isEmpty());
    }

    // The workbook names the fields the .xls export has as the .xls export does.
    void xlsxHeadersAreTheXlsHeaders_data()
    {
        // clang-format off
        QTest::addColumn<bool>("vehicles");
        QTest::newRow("vehicles") << true;
        QTest::newRow("trips") << false;
        // clang-format on
    }
    void xlsxHeadersAreTheXlsHeaders()
    {
        QFETCH(bool, vehicles);
        const ExportLayout& layout = makeWindow(vehicles)->exportLayout();
        const auto columns = vehicles ? xlsx::vehicleColumns() : xlsx::tripColumns();
        for (const ExportColumn& xls : layout.columns) {
            // Matches a workbook column to an .xls column by the record offset of its field. The
            // workbook may hold more columns, and only the .xls ones are checked.
            const auto same = std::find_if(columns.begin(), columns.end(), [&](const xlsx::FieldColumn& c) {
                return (vehicles ? V::offset(V::Field(c.field)) : T::offset(T::Field(c.field))) == xls.offset;
            });
            QVERIFY2(same != columns.end(), xls.header);
            QCOMPARE(QString::fromUtf8(same->header), QString::fromUtf8(xls.header));
            QCOMPARE(same->kind, xls.kind);
        }
    }

    void commandsShowTheirHints_data()
    {
        // clang-format off
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("hint");
        QTest::newRow("cmdEsporta") << "cmdEsporta" << "Esporta l'archivio in formato Microsoft Excel. (Ctrl+E)";
        QTest::newRow("cmdEsportaXlsx") << "cmdEsportaXlsx" << "Esporta in formato Excel (.xlsx) ogni campo di ogni scheda in archivio. (Ctrl+Shift+E)";
        QTest::newRow("cmdGuida") << "cmdGuida" << "Visualizza la pagina della guida sensibile al contesto. (F1)";
        QTest::newRow("cmdEsci") << "cmdEsci" << "Esci da questo ambiente di lavoro. (Ctrl+W)";
        // clang-format on
    }
    void commandsShowTheirHints()
    {
        QFETCH(QString, command);
        QFETCH(QString, hint);
        TfrmExpServizi w;
        open(w);
        // The command buttons are found by object name, the same names the .xls windows use.
        auto* button = w.findChild<PictureButton*>(command);
        QVERIFY(button);
        // Entering the button shows its hint in panInfo. Entering the grid's viewport afterwards
        // must clear it.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(w.panInfo->text(), hint);
        QEvent over(QEvent::Enter);
        QCoreApplication::sendEvent(w.grdRecords->viewport(), &over);
        QCOMPARE(w.panInfo->text(), QString());
    }

    void helpShowsTheWindowsTopic_data()
    {
        // clang-format off
        QTest::addColumn<bool>("vehicles");
        QTest::addColumn<QString>("title");
        QTest::newRow("vehicles") << true << "Esportazione archivio veicoli in Microsoft Excel";
        QTest::newRow("trips") << false << "Esportazione registro viaggi in Microsoft Excel";
        // clang-format on
    }
    void helpShowsTheWindowsTopic()
    {
        QFETCH(bool, vehicles);
        QFETCH(QString, title);
        auto w = makeWindow(vehicles);
        open(*w);
        QString shown;
        // The handler runs when a modal dialog opens and keeps the title only if it is the help
        // window.
        env->ui.onModal([&](QDialog& d) {
            if (auto* help = qobject_cast<TfrmGuida*>(&d))
                shown = help->lblTitolo->text();
        });
        w->cmdGuida->click();
        QCOMPARE(shown, title);
    }

    void cardsOpenTheirExport()
    {
        // Makes app::frmAutoparco and app::frmServizi exist for this test and destroys them when
        // it ends.
        const WindowsGuard windows;
        QStringList opened;
        // One handler per modal: each records the dialog's name and closes it so the click can
        // return.
        for (int i = 0; i < 2; ++i)
            env->ui.onModal([&](QDialog& d) {
                opened << d.objectName();
                d.close();
            });
        app::frmAutoparco->cmdEsporta->click();
        app::frmServizi->cmdEsporta->click();
        QCOMPARE(opened, (QStringList{QStringLiteral("TfrmExpAutoparco"), QStringLiteral("TfrmExpServizi")}));
        // Both export commands are enabled again once their windows have closed.
        QVERIFY(app::frmAutoparco->cmdEsporta->isEnabled());
        QVERIFY(app::frmServizi->cmdEsporta->isEnabled());
    }
};

ROTA_TEST(TestExportWindows);

#include "ExportWindowTest.moc"
