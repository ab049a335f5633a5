// The full exports to a workbook: a small archive with awkward texts written
// out and read back by the import reader cell by cell, the refuellings on
// their own sheet, LibreOffice summing the quantities and counting the dates,
// the archive that cannot be read, and the command line.

#include "transfer/core/XlsxExport.h"

#include "TestApp.h"
#include "TestMain.h"
#include "app/core/CommandLine.h"
#include "storage/FaultInjector.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "transfer/core/SheetReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>

#include <optional>

using V = TSchedaVeicolo;
using T = TSchedaViaggio;

namespace {

// A note as long as its field, with quotes, markup and accents in it.
QString longNote()
{
    // The note opens with double quotes, a tag, an entity already written out and an accented
    // letter, so all of them pass through the export in one field.
    QString note = QStringLiteral("Nota \"lunga\" <b>&amp; però ");
    // Groups of six accented characters are added until the text reaches the Note field's
    // capacity, and the last group may run past it.
    while (note.size() < V::capacity(V::Note))
        note += QStringLiteral("àèìòù ");
    // left() cuts the text to exactly the capacity, and trimmed() then drops a space the cut may
    // leave at the end, so the note can be one character shorter than the field.
    return note.left(V::capacity(V::Note)).trimmed();
}

// The vehicles of the fixture: every field filled with its own text where the
// fixture says nothing, and the texts read back from the workbook.
struct Field {
    // The vehicle field this entry sets.
    V::Field field;
    // The text written into the archive record.
    QString stored;
    // The text the import reader should return for that cell. It differs from stored where the
    // export writes a number, so "45.000" comes back as "45000".
    QString readBack;
};

// Each entry tests one case. A leading "=" or quote must come back unchanged, and so must an
// impossible date ("31/02/2025"). Thousands separators go from numbers ("1.234,50" becomes
// "1234,5"), while "051" keeps its leading zero. ScadTagliando is empty.
QList<Field> awkwardVehicle()
{
    return {
        {V::Tipo, QStringLiteral("Autovettura città"), QStringLiteral("Autovettura città")},
        {V::Marca, QStringLiteral("=1+1"), QStringLiteral("=1+1")},
        {V::Modello, QStringLiteral("'Panda' 4x4"), QStringLiteral("'Panda' 4x4")},
        {V::Anno, QStringLiteral("03/2019"), QStringLiteral("03/2019")},
        {V::Chilometri, QStringLiteral("45.000"), QStringLiteral("45000")},
        {V::Lettura, QStringLiteral("10/11/2024"), QStringLiteral("10/11/2024")},
        {V::Cilindrata, QStringLiteral("1242"), QStringLiteral("1242")},
        {V::KW, QStringLiteral("051"), QStringLiteral("051")},
        {V::Posti, QStringLiteral("5"), QStringLiteral("5")},
        {V::Portata, QStringLiteral("3.500 kg"), QStringLiteral("3.500 kg")},
        {V::Polizza, QStringLiteral("1.234,50"), QStringLiteral("1234,5")},
        {V::TelAutista, QStringLiteral("0612345678"), QStringLiteral("0612345678")},
        {V::Meccanico, QStringLiteral("Officina \"Da Gino\""), QStringLiteral("Officina \"Da Gino\"")},
        {V::Proprietario, QStringLiteral("Rossi & Figli <S.r.l.>"), QStringLiteral("Rossi & Figli <S.r.l.>")},
        {V::ScadRevisione, QStringLiteral("31/02/2025"), QStringLiteral("31/02/2025")},
        {V::ScadBollo, QStringLiteral("31/01/2026"), QStringLiteral("31/01/2026")},
        {V::ScadTagliando, QString(), QString()},
        {V::Note, longNote(), longNote()},
        {V::File03, QStringLiteral("Libretto  (copia).pdf"), QStringLiteral("Libretto  (copia).pdf")},
    };
}

// Fills every field with "Campo i" after its index first, so each column holds its own text and a
// column written in the wrong place shows up in the comparison.
V filled(const QList<Field>& fields)
{
    V v;
    // Every index below FieldCount is cast to a V::Field. A vehicle with 20 fields gets "Campo 0"
    // to "Campo 19".
    for (std::size_t i = 0; i < V::FieldCount; ++i)
        v[V::Field(i)] = QStringLiteral("Campo %1").arg(i);
    // The fixture texts are applied after the placeholders, so they win. The empty ScadTagliando
    // text clears its field rather than keeping "Campo i".
    for (const Field& f : fields)
        v[f.field] = f.stored;
    return v;
}

// The trips of the fixture: one back with three refuellings written (the
// second row holds the zeros of a new card), one in progress with none.
QByteArray tripsArchive()
{
    // A trip that has come back. Refuelling 2 holds only "0" and "0,00", the zeros of a new card.
    // Refuelling 3 has a station but no date or time. The refuellings sheet must leave out row 2
    // and keep rows 1 and 3.
    T back;
    back[T::DataPartenza] = QStringLiteral("10/11/2024");
    back[T::OraPartenza] = QStringLiteral("08:30");
    back[T::DataRientro] = QStringLiteral("11/11/2024");
    back[T::OraRientro] = QStringLiteral("18:05");
    back[T::Luogo] = QStringLiteral("Città di Castello");
    // A leading "=" makes this look like a formula. It must stay literal text in the workbook.
    back[T::Itinerario] = QStringLiteral("=SOMMA(A1:A2)");
    back[T::Targa] = QStringLiteral("AB123CD");
    back[T::Conduttore] = QStringLiteral("Mario D'Angelo");
    back[T::TotViaggiatori] = QStringLiteral("3");
    back[T::DataRif01] = QStringLiteral("10/11/2024");
    back[T::OraRif01] = QStringLiteral("09:15");
    back[T::Stazione01] = QStringLiteral("Q8 \"Centro\"");
    back[T::Litri01] = QStringLiteral("32,5");
    // Four decimals here, yet the reader returns "48,75", because the export stores the amount as
    // a number.
    back[T::Importo01] = QStringLiteral("48,7500");
    back[T::Litri02] = QStringLiteral("0");
    back[T::Importo02] = QStringLiteral("0,00");
    back[T::Stazione03] = QStringLiteral("Eni");
    back[T::Litri03] = QStringLiteral("40");
    // Thousands separator and two decimals, read back as "1234,5".
    back[T::Importo03] = QStringLiteral("1.234,50");
    // The totals agree with the rows: 32,5 + 0 + 40 = 72,5 litres and 48,75 + 0 + 1234,50 =
    // 1283,25. The Calc test recomputes both sums with formulas.
    back[T::LitriTot] = QStringLiteral("72,5");
    back[T::ImportoTot] = QStringLiteral("1283,2500");
    back[T::KmPartenza] = QStringLiteral("12500");
    back[T::KmRientro] = QStringLiteral("12950");
    back[T::KmPercorsi] = QStringLiteral("450");
    back[T::InCorso] = QStringLiteral("No");

    // A trip still in progress with no refuellings. Its plate "007XY" must keep its leading zeros,
    // and Persone carries the long note.
    T going;
    going[T::DataPartenza] = QStringLiteral("02/12/2024");
    going[T::Targa] = QStringLiteral("007XY");
    going[T::Persone] = longNote();
    going[T::LitriTot] = QStringLiteral("0");
    going[T::ImportoTot] = QStringLiteral("0,00");
    going[T::InCorso] = QStringLiteral("Sì");
    // The two encoded records are put together, back first, so back is trip 1 and going is trip 2
    // in both sheets.
    return back.encode() + going.encode();
}

// The workbook at `path` with the parts `sheetN.xml` changed by `change`.
bool rewriteParts(const QString& path, const std::function<void(QString name, QByteArray& bytes)>& change)
{
    // Every entry is read into memory, in archive order, before the same path is reopened for
    // writing, because mdCreate starts the file over.
    QList<QPair<QString, QByteArray>> parts;
    {
        // The reading archive lives in its own block, so it is closed before the same path is
        // opened for writing.
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdUnzip))
            return false;
        // goToFirstFile and goToNextFile return false when no entry is left, which ends the loop.
        // An empty archive gives no parts.
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile file(&zip);
            // A failed read returns before anything is written, so the workbook is left as it was.
            if (!file.open(QIODevice::ReadOnly))
                return false;
            parts.append({zip.getCurrentFileName(), file.readAll()});
        }
    }
    // From here the file is being rebuilt. A failure after this point leaves only the entries
    // written so far.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (auto& [name, bytes] : parts) {
        // change may replace the bytes in place. Entries it leaves alone are written back
        // unchanged, under the same name and in the same order.
        change(name, bytes);
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        file.write(bytes);
    }
    // True only once every entry has been written. The entry file and the archive are closed by
    // their destructors as they leave scope.
    return true;
}

// The import reader reads the first sheet: the second one is read by
// trading the two sheets' parts.
transfer::SheetRead readSecondSheet(const QString& path)
{
    // The work is done on a copy beside the workbook, so the test's other reads still see the
    // export as written.
    const QString copy = path + QStringLiteral(".secondo.xlsx");
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier call is
    // removed first.
    QFile::remove(copy);
    QFile::copy(path, copy);
    QByteArray first, second;
    // The first pass only records the two sheet parts. Every entry is written back with its own
    // bytes.
    rewriteParts(copy, [&](const QString& name, const QByteArray& bytes) {
        if (name == u"xl/worksheets/sheet1.xml")
            first = bytes;
        else if (name == u"xl/worksheets/sheet2.xml")
            second = bytes;
    });
    // The second pass writes sheet2's bytes under sheet1's name and the other way round. The
    // reader, which reads the first sheet, then sees the refuellings.
    rewriteParts(copy, [&](const QString& name, QByteArray& bytes) {
        if (name == u"xl/worksheets/sheet1.xml")
            bytes = second;
        else if (name == u"xl/worksheets/sheet2.xml")
            bytes = first;
    });
    return transfer::readSheet(copy);
}

// The header row a sheet should have: "N." for the record number, then each column's header in the
// order the column list gives.
QStringList headersOf(std::span<const xlsx::FieldColumn> columns)
{
    QStringList headers{QStringLiteral("N.")};
    for (const xlsx::FieldColumn& c : columns)
        headers.append(QString::fromUtf8(c.header));
    return headers;
}

} // namespace

class TestXlsxExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;

private Q_SLOTS:
    // Each test gets a new TestApp, and cleanup tears it down, so archives written by one test
    // never reach the next.
    void init() { app = std::make_unique<TestApp>(); }
    void cleanup() { ROTA_CLEANUP(app, *app); }

    // The rows show the rule. A refuelling counts when date, time or station is filled, or when
    // litres or amount is a non-zero number or not a number. Blanks and zeros in any form ("0",
    // "0,0", "0,00") do not count.
    void refuellingRowsThatCount_data()
    {
        QTest::addColumn<QStringList>("row"); // date, time, station, litres, amount
        QTest::addColumn<bool>("counts");
        // clang-format off
        QTest::newRow("new card") << QStringList{"", "", "", "0", "0,00"} << false;
        QTest::newRow("all blank") << QStringList{"", "", "", "", ""} << false;
        QTest::newRow("zero written otherwise") << QStringList{"", "", "", "0,0", "0"} << false;
        QTest::newRow("litres only") << QStringList{"", "", "", "32,5", "0,00"} << true;
        QTest::newRow("amount only") << QStringList{"", "", "", "0", "12,00"} << true;
        QTest::newRow("date only") << QStringList{"10/11/2024", "", "", "0", "0,00"} << true;
        QTest::newRow("time only") << QStringList{"", "09:15", "", "", ""} << true;
        QTest::newRow("station only") << QStringList{"", "", "Eni", "0", "0,00"} << true;
        // "3O" ends in the letter O, so it is not a number, and the row counts.
        QTest::newRow("litres not a number") << QStringList{"", "", "", "3O", "0,00"} << true;
        // clang-format on
    }
    void refuellingRowsThatCount()
    {
        QFETCH(QStringList, row);
        QFETCH(bool, counts);
        // The five texts are passed in the row's order: date, time, station, litres, amount.
        QCOMPARE(xlsx::hasRefuelling(row[0], row[1], row[2], row[3], row[4]), counts);
    }

    // Every field of every vehicle reaches the workbook and the import reader
    // reads it back: texts exactly, numbers as their values, dates as dates.
    void vehiclesReadBackCellByCell()
    {
        const QList<Field> awkward = awkwardVehicle();
        V second;
        second[V::Tipo] = QStringLiteral("Furgone");
        // The archive is written under the program folder, and the export is given only the
        // archive's name.
        app->writeFile(QLatin1String(kArchivioVeicoli), filled(awkward).encode() + second.encode());
        const QString path = app->path(QStringLiteral("Parco_Automezzi.xlsx"));
        const xlsx::ExportOutcome outcome = xlsx::exportVehicles(QLatin1String(kArchivioVeicoli), path);
        QCOMPARE(outcome.kind, xlsx::ExportOutcome::Done);
        // Both vehicles are counted, the awkward one and the one with only Tipo.
        QCOMPARE(outcome.records, 2);

        const transfer::SheetRead read = transfer::readSheet(path);
        QVERIFY2(!read.error, qPrintable(read.error.message));
        // The header row must match the column list exactly. A column added to vehicleColumns is
        // then checked without changing this test.
        QCOMPARE(read.table.headers, headersOf(xlsx::vehicleColumns()));
        // The fields the .xls export leaves out are there, under the card's captions.
        for (const char* caption : {"Compagnia assicurativa", "Tel. assicuratore", "Importo polizza", "Numero posti",
                                    "Portata massima", "Data lettura", "Incidenti subiti"})
            QVERIFY2(read.table.headers.contains(QString::fromUtf8(caption)), caption);
        QCOMPARE(read.table.rows.size(), std::size_t(2));

        // The expected row starts with "1", the record number. For each exported column it then
        // holds the fixture's readBack text, or the "Campo i" placeholder that filled() put in
        // that field.
        QStringList expected{QStringLiteral("1")};
        const V first = filled(awkward);
        for (const xlsx::FieldColumn& c : xlsx::vehicleColumns()) {
            const auto it
                = std::find_if(awkward.begin(), awkward.end(), [&c](const Field& f) { return f.field == c.field; });
            expected.append(it != awkward.end() ? it->readBack : first[V::Field(c.field)]);
        }
        const QStringList& row = read.table.rows[0];
        QCOMPARE(row.size(), expected.size());
        // Cells are compared one at a time, so a failure names the column header and both texts.
        for (qsizetype i = 0; i < row.size(); ++i)
            QVERIFY2(
                row[i] == expected[i],
                qPrintable(
                    QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(read.table.headers[i], row[i], expected[i])));
        // A default vehicle has every field empty, so the second row is empty except its number
        // and Tipo. It is as wide as the first row.
        QStringList secondRow(expected.size());
        secondRow[0] = QStringLiteral("2");
        secondRow[1] = QStringLiteral("Furgone");
        QCOMPARE(read.table.rows[1], secondRow);
    }

    // Every trip field but the refuellings on the first sheet; each refuelling
    // written on the second, tied to its trip by position, plate and date.
    void tripsAndRefuellingsReadBackCellByCell()
    {
        app->writeFile(QLatin1String(kArchivioViaggi), tripsArchive());
        const QString path = app->path(QStringLiteral("Viaggi.xlsx"));
        // Only the outcome kind is checked here. The record count is checked for vehicles above.
        QCOMPARE(xlsx::exportTrips(QLatin1String(kArchivioViaggi), path).kind, xlsx::ExportOutcome::Done);

        const transfer::SheetRead trips = transfer::readSheet(path);
        QVERIFY2(!trips.error, qPrintable(trips.error.message));
        QCOMPARE(trips.table.headers, headersOf(xlsx::tripColumns()));
        // Cells are found by their header, so the checks below do not depend on the order of the
        // columns.
        const auto cell = [&trips](std::size_t row, const char* header) {
            return trips.table.rows[row][trips.table.headers.indexOf(QString::fromUtf8(header))];
        };
        QCOMPARE(trips.table.rows.size(), std::size_t(2));
        // clang-format off
        const QList<QPair<const char*, QString>> back{
            {"N.", "1"}, {"Data partenza", "10/11/2024"}, {"Ora partenza", "08:30"},
            {"Data rientro", "11/11/2024"}, {"Ora rientro", "18:05"},
            {"Luogo destinazione", "Città di Castello"}, {"Itinerario", "=SOMMA(A1:A2)"},
            {"Targa", "AB123CD"}, {"Conduttore", "Mario D'Angelo"}, {"Tot. viaggiatori", "3"},
            {"Tot. litri", "72,5"}, {"Importo totale", "1283,25"}, {"Km alla partenza", "12500"},
            {"Km al rientro", "12950"}, {"Km percorsi", "450"}, {"Viaggio in corso", "No"},
        };
        // "0,00" comes back as "0", a number. "Ora partenza" was never set and reads back empty.
        const QList<QPair<const char*, QString>> going{
            {"N.", "2"}, {"Data partenza", "02/12/2024"}, {"Targa", "007XY"},
            {"Altre persone a bordo", longNote()}, {"Tot. litri", "0"}, {"Importo totale", "0"},
            {"Viaggio in corso", "Sì"}, {"Ora partenza", ""},
        };
        // clang-format on
        for (const auto& [header, text] : back)
            QCOMPARE(cell(0, header), text);
        for (const auto& [header, text] : going)
            QCOMPARE(cell(1, header), text);

        // The refuellings are on the second sheet, which the reader reaches only through the
        // swapped copy.
        const transfer::SheetRead refuellings = readSecondSheet(path);
        QVERIFY2(!refuellings.error, qPrintable(refuellings.error.message));
        // clang-format off
        QCOMPARE(refuellings.table.headers, (QStringList{"N. viaggio", "Targa", "Data partenza", "Rifornimento", "Data",
                                                         "Ora", "Stazione di servizio", "Litri", "Importo"}));
        // Refuelling 2, the zeros of a new card, is left out. Refuelling 3 keeps its number 3 and
        // empty date and time. Each row repeats the trip's number, plate and departure date. Trip
        // 2 writes no row.
        const std::vector<QStringList> rows{
            {"1", "AB123CD", "10/11/2024", "1", "10/11/2024", "09:15", "Q8 \"Centro\"", "32,5", "48,75"},
            {"1", "AB123CD", "10/11/2024", "3", "", "", "Eni", "40", "1234,5"},
        };
        // clang-format on
        QCOMPARE(refuellings.table.rows, rows);
    }

    // LibreOffice Calc, as the user opens the workbook: the litres and the
    // amounts add up, the dates count as dates, every cell shows the
    // program's text (in an Italian locale) and texts stay texts.
    void calcSumsQuantitiesAndCountsDates()
    {
        // findExecutable searches PATH and returns an empty string when soffice is absent. The
        // test is then skipped, not failed.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the workbook is not opened in Calc");
        app->writeFile(QLatin1String(kArchivioViaggi), tripsArchive());
        // The temporary folder, with the workbook, the profile and the CSV files, is deleted when
        // the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Viaggi.xlsx"));
        // The export is given the archive's full path under the program folder, while the workbook
        // goes to the temporary folder.
        QCOMPARE(xlsx::exportTrips(app->path(QLatin1String(kArchivioViaggi)), path).kind, xlsx::ExportOutcome::Done);
        // A row of formulas under each table, written into the workbook here:
        // the export itself never writes one.
        QVERIFY(rewriteParts(path, [](const QString& name, QByteArray& bytes) {
            // Row 4 follows the header in row 1 and the two data rows, 2 and 3. The cells hold
            // only formulas and no values, so what Calc shows for them is what it computed itself.
            QByteArray row;
            if (name == u"xl/worksheets/sheet1.xml") // Data partenza, Tot. litri, Importo totale
                row = "<row r=\"4\"><c r=\"B4\"><f>COUNT(B2:B3)</f></c><c r=\"P4\"><f>SUM(P2:P3)</f></c>"
                      "<c r=\"Q4\"><f>SUM(Q2:Q3)</f></c></row>";
            else if (name == u"xl/worksheets/sheet2.xml") // Data, Litri, Importo
                row = "<row r=\"4\"><c r=\"E4\"><f>COUNT(E2:E3)</f></c><c r=\"H4\"><f>SUM(H2:H3)</f></c>"
                      "<c r=\"I4\"><f>SUM(I2:I3)</f></c></row>";
            // The new row goes at the end of the sheet data. For every other part the row is
            // empty, so the replacement leaves the bytes unchanged.
            bytes.replace("</sheetData>", row + "</sheetData>");
        }));

        // A profile of LibreOffice's own: the Italian locale, formulas
        // computed when the file is opened.
        const QString profile = dir.filePath(QStringLiteral("profilo"));
        // mkpath creates both the profile folder and its user folder, where the settings file must
        // go.
        QVERIFY(QDir().mkpath(profile + QStringLiteral("/user")));
        QFile settings(profile + QStringLiteral("/user/registrymodifications.xcu"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // With the it-IT locale, Calc shows decimal commas. In the CSV, numbers such as "72,5" are
        // then quoted, because the comma is also the field separator.
        settings.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooSetupSystemLocale\" oor:op=\"fuse\">"
            "<value>it-IT</value></prop></item>"
            "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
            "oor:op=\"fuse\"><value>0</value></prop></item>"
            "</oor:items>");
        settings.close();

        // Every sheet to a CSV file of its own, UTF-8, cells as shown.
        QProcess calc;
        // Calc's output and errors are merged, so a missing CSV can be reported with everything
        // Calc printed.
        calc.setProcessChannelMode(QProcess::MergedChannels);
        // UserInstallation points Calc at the new profile, given as a file URL. The settings above
        // then apply rather than those of the user running the tests.
        calc.start(soffice,
                   {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                    QStringLiteral("--convert-to"),
                    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1040,false,true,true,false,"
                                   "false,-1"),
                    QStringLiteral("--outdir"), dir.path(), path});
        // Waits up to 300000 ms, five minutes, for the conversion.
        QVERIFY(calc.waitForFinished(300000));
        QCOMPARE(calc.exitCode(), 0);
        // Reads the CSV that Calc wrote for one sheet, named after the workbook and the sheet. If
        // the file cannot be opened, it returns Calc's output as one line, so the size checks fail
        // with that output as the message.
        const auto lines = [&](const QString& sheet) {
            QFile csv(dir.filePath(QStringLiteral("Viaggi-%1.csv").arg(sheet)));
            const bool opened = csv.open(QIODevice::ReadOnly);
            return opened ? QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts)
                          : QStringList{QString::fromLocal8Bit(calc.readAll())};
        };
        const QStringList trips = lines(QStringLiteral("Registro Viaggi"));
        // Four lines: the header, the two trips and the formula row.
        QVERIFY2(trips.size() == 4, qPrintable(trips.join(u'\n')));
        QVERIFY2(trips[1].startsWith(QStringLiteral("1,10/11/2024,08:30,11/11/2024,18:05,Città di Castello,"
                                                    "=SOMMA(A1:A2),")),
                 qPrintable(trips[1]));
        // The amount shows as "1283,2500", the archive's own text, even though the reader gets
        // 1283,25 from the same cell.
        QVERIFY2(trips[1].contains(QStringLiteral(",3,,\"72,5\",\"1283,2500\",12500,12950,450,No,")),
                 qPrintable(trips[1]));
        QVERIFY2(trips[2].contains(QStringLiteral(",007XY,")), qPrintable(trips[2]));
        // COUNT(B2:B3) is 2 only if both departure dates are numeric date cells. The leading comma
        // is the empty cell A4.
        QVERIFY2(trips[3].startsWith(QStringLiteral(",2,")), qPrintable(trips[3])); // two dates
        // P4 sums to 72,5 + 0 and Q4 to 1283,25 + 0. Formula results use Calc's own number format,
        // so the amount shows two decimals.
        QVERIFY2(trips[3].contains(QStringLiteral(",\"72,5\",\"1283,25\"")), qPrintable(trips[3]));

        const QStringList refuellings = lines(QStringLiteral("Rifornimenti"));
        QCOMPARE(refuellings.size(), 4);
        // Quotes inside a quoted CSV cell are doubled, as in ""Centro"".
        QCOMPARE(refuellings[1],
                 QStringLiteral("1,AB123CD,10/11/2024,1,10/11/2024,09:15,\"Q8 \"\"Centro\"\"\","
                                "\"32,5\",\"48,7500\""));
        // "40" needs no quotes because it has no comma. The amount shows as the archive's
        // "1.234,50".
        QCOMPARE(refuellings[2], QStringLiteral("1,AB123CD,10/11/2024,3,,,Eni,40,\"1.234,50\""));
        // E4 counts 1, since only refuelling 1 has a date. H4 is 32,5 + 40 = 72,5, and I4 is 48,75
        // + 1234,50 = 1283,25.
        QCOMPARE(refuellings[3], QStringLiteral(",,,,1,,,\"72,5\",\"1283,25\""));
    }

    // The progress of an export only moves on, and ends at the whole.
    void exportTellsHowFarItIs()
    {
        QByteArray archive;
        // 1500 copies of the two-trip archive make 3000 trips, enough for the export to report its
        // progress many times.
        for (int i = 0; i < 1500; ++i)
            archive += tripsArchive();
        app->writeFile(QLatin1String(kArchivioViaggi), archive);
        QList<double> told;
        const QString path = app->path(QStringLiteral("Viaggi.xlsx"));
        // The callback receives the fraction done. Each call is appended, so told keeps the order
        // of the reports.
        QCOMPARE(xlsx::exportTrips(QLatin1String(kArchivioViaggi), path, [&told](double f) { told << f; }).kind,
                 xlsx::ExportOutcome::Done);
        // At least ten reports are expected. The message gives the count.
        QVERIFY2(told.size() >= 10, qPrintable(QString::number(told.size())));
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY2(told[i] >= told[i - 1], qPrintable(QStringLiteral("%1 after %2").arg(told[i]).arg(told[i - 1])));
        QVERIFY(told.first() >= 0);
        // The last report is exactly 1.0, the whole export.
        QCOMPARE(told.last(), 1.0);
        // Every trip is written: 1500 × 2 = 3000 rows.
        QCOMPARE(transfer::readSheet(path).table.rows.size(), std::size_t(3000));
    }

    void archiveThatCannotBeReadWritesNothing()
    {
        const QString path = app->path(QStringLiteral("Viaggi.xlsx"));
        app->writeFile(QLatin1String(kArchivioViaggi), tripsArchive());
        // Only one failure is set up, chosen by where the TestApp keeps its archives. Each
        // optional ends when the test function returns.
        std::optional<platform::FaultInjector> fault;    // a read of the folder's file fails
        std::optional<testserver::ArchiveOutage> outage; // the server does not answer
        if (app->onServer())
            outage.emplace();
        else
            fault.emplace(platform::FaultInjector::ReadFails);
        const xlsx::ExportOutcome outcome = xlsx::exportTrips(QLatin1String(kArchivioViaggi), path);
        QCOMPARE(outcome.kind, xlsx::ExportOutcome::ArchiveFailed);
        QVERIFY(outcome.error.failed());
        // When the archive cannot be read, the workbook is never created.
        QVERIFY(!QFileInfo::exists(path));
    }

    // The exports from the command line: in the process, and as the program
    // runs them with no display.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("written"); // the file expected afterwards, empty for none
        QTest::addColumn<QString>("err");     // how standard error begins
        const QString failed = QStringLiteral("Attenzione: non è stato possibile scrivere il file");
        // clang-format off
        QTest::newRow("vehicles") << QStringList{"--esporta-veicoli", "Parco.xlsx"} << 0 << "Parco.xlsx" << "";
        QTest::newRow("trips") << QStringList{"--esporta-viaggi", "Viaggi.xlsx"} << 0 << "Viaggi.xlsx" << "";
        // The rows show the exit codes: 0 when the export is written, 2 when the options are
        // misused, 3 when the file cannot be written.
        QTest::newRow("no file") << QStringList{"--esporta-viaggi"} << 2 << "" << "rotamondo: --esporta-viaggi vuole";
        // "--help" after the export option is not taken as a file name, so the file is reported
        // missing.
        QTest::newRow("an option for a file") << QStringList{"--esporta-viaggi", "--help"} << 2 << "" << "rotamondo: --esporta-viaggi vuole";
        // A second action beside the export is refused, and the message names the export option.
        QTest::newRow("another option too") << QStringList{"--scadenze", "--esporta-veicoli", "a.xlsx"} << 2 << "" << "rotamondo: --esporta-veicoli vuole";
        // The "manca" folder does not exist, so writing fails with status 3 and the warning.
        QTest::newRow("folder missing") << QStringList{"--esporta-veicoli", "manca/Parco.xlsx"} << 3 << "" << failed;
        // clang-format on
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, written);
        QFETCH(QString, err);
        V v;
        v[V::Tipo] = QStringLiteral("Autovettura");
        app->writeFile(QLatin1String(kArchivioVeicoli), v.encode());
        app->writeFile(QLatin1String(kArchivioViaggi), tripsArchive());
        // Files are named from the program folder here, as the shell names
        // them from its own folder below.
        QStringList inFolder = arguments;
        // Only a second argument that does not start with "-" is a file name. It gets the program
        // folder's path. "--help" and the three-argument row are passed on unchanged.
        if (inFolder.size() == 2 && !inFolder[1].startsWith(u'-'))
            inFolder[1] = app->path(inFolder[1]);
        QString out, errors;
        QTextStream outStream(&out), errStream(&errors);
        // The command line is run in this process, writing to the two strings, and its return
        // value is the exit status.
        QCOMPARE(cli::run(inFolder, outStream, errStream), status);
        // The error stream is flushed, so everything written through it is in errors before the
        // check.
        errStream.flush();
        // An empty expected prefix means nothing at all may be written to standard error.
        QVERIFY2(err.isEmpty() ? errors.isEmpty() : errors.startsWith(err), qPrintable(errors));
        if (!written.isEmpty()) {
            QVERIFY(!transfer::readSheet(app->path(written)).error);
            QVERIFY2(out.contains(QStringLiteral("Schede esportate")), qPrintable(out));
            // Removing the workbook also proves it was there, and the file does not stay around
            // for the process run below.
            QVERIFY(QFile::remove(app->path(written)));
        }

        // The program itself, in a folder of its own, with no display at all.
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(ROTAMONDO_EXECUTABLE), folder.filePath(QStringLiteral("rotamondo"))));
        // The copy is given owner read, write and execute permission so it can be started.
        QFile::setPermissions(folder.filePath(QStringLiteral("rotamondo")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // On a server setup the ini file gives the program the test server's connection. Otherwise
        // both archive files are copied next to the program.
        if (app->onServer()) { // the program works on the test's server
            QFile ini(folder.filePath(QStringLiteral("rotamondo.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // The ini lines end in CR LF.
            ini.write("[Archivio]\r\nServer=" + testserver::Scope::connection().toUtf8() + "\r\n");
        } else {
            for (const char* name : {kArchivioVeicoli, kArchivioViaggi})
                QVERIFY(QFile::copy(app->path(QLatin1String(name)), folder.filePath(QLatin1String(name))));
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The display variables are removed from the environment, so the exports must run with no
        // display to connect to.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        program.setProcessEnvironment(environment);
        // Relative names such as "Parco.xlsx" and "manca/Parco.xlsx" resolve in the program's own
        // folder, where "manca" does not exist.
        program.setWorkingDirectory(folder.path());
        program.start(folder.filePath(QStringLiteral("rotamondo")), arguments);
        // The program gets up to 60000 ms, one minute, to finish.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString programErr = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(err.isEmpty() ? programErr.isEmpty() : programErr.startsWith(err), qPrintable(programErr));
        if (!written.isEmpty()) {
            const transfer::SheetRead read = transfer::readSheet(folder.filePath(written));
            QVERIFY2(!read.error, qPrintable(read.error.message));
            // "Parco.xlsx" starts with P and holds the one vehicle written above. The trips
            // workbook holds the two trips.
            QCOMPARE(read.table.rows.size(), std::size_t(written.startsWith(u'P') ? 1 : 2));
        }
    }

    void helpListsTheExports()
    {
        // Both export options appear in the usage text together with their FILE.xlsx argument.
        QVERIFY(cli::usage().contains(QStringLiteral("--esporta-veicoli FILE.xlsx")));
        QVERIFY(cli::usage().contains(QStringLiteral("--esporta-viaggi FILE.xlsx")));
    }
};

ROTA_TEST(TestXlsxExport);

#include "XlsxExportTest.moc"
