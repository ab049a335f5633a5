// The import plan on its own: small CSV files against a program folder that
// holds a few cards already, planned, stored, and the archive read back.

#include "transfer/core/ImportPlan.h"

#include "TestMain.h"
#include "shared/core/Environment.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TTagliandoKm.h"
#include "transfer/core/SheetReader.h"
#include "vehicles/core/ServiceKm.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace transfer;
using V = TSchedaVeicolo;
using T = TSchedaViaggio;

// Lets RecordKind be a column type of the data tables.
Q_DECLARE_METATYPE(transfer::RecordKind)

namespace {

// The fields each line of the expected archive shows, joined by "|".
const std::vector<V::Field> kVehicleShown{V::Targa,      V::Marca,     V::Modello, V::Chilometri,
                                          V::Cilindrata, V::ScadBollo, V::Polizza, V::Colore};
// Together with kVehicleShown above, these fix the fields and order of the "|"-joined lines the
// tests compare; fields not listed, such as Tipo or Telaio, are written but never checked.
const std::vector<T::Field> kTripShown{T::Targa,    T::DataPartenza, T::Luogo,   T::KmPartenza,
                                       T::LitriTot, T::ImportoTot,   T::Veicolo, T::InCorso};

// A card with Tipo, Marca, Modello and Chilometri fixed, so both seeded vehicles read
// "Fiat|Panda|100" and differ only in Targa and Colore.
V vehicle(const QString& targa, const QString& colore)
{
    V v;
    v[V::Tipo] = QStringLiteral("Autovettura");
    v[V::Marca] = QStringLiteral("Fiat");
    v[V::Modello] = QStringLiteral("Panda");
    v[V::Targa] = targa;
    v[V::Chilometri] = QStringLiteral("100");
    v[V::Colore] = colore;
    return v;
}

// A trip card whose Veicolo is always "Fiat Panda"; its other numbers stay blank, as seededTrip
// shows.
T trip(const QString& targa, const QString& date, const QString& luogo, const QString& km)
{
    T t;
    t[T::Targa] = targa;
    t[T::DataPartenza] = date;
    t[T::Luogo] = luogo;
    t[T::KmPartenza] = km;
    t[T::Veicolo] = QStringLiteral("Fiat Panda");
    return t;
}

// Opens the archive with the record's length and turns each record into the shown fields joined by
// "|"; an archive that cannot open yields one marker line, so the comparison fails with something
// readable.
template <typename Record, typename Field>
QStringList linesOf(const QString& file, const std::vector<Field>& shown)
{
    QStringList lines;
    RecordArchive archive(file, Record::Length);
    if (archive.open().failed())
        return {QStringLiteral("(archivio illeggibile)")};
    archive.scan([&](int, const char* data) {
        QStringList fields;
        for (const Field f : shown)
            fields.append(Record::read(data, f));
        lines.append(fields.join(u'|'));
        return true;
    });
    return lines;
}

} // namespace

class ImportPlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void plans_data();
    void plans();
    void unmatchedColumnChoiceIsRemembered();
    void nothingToStoreWritesNothing();
    void newVehiclesStartWithoutServiceByKm();

private:
    void seedArchives();
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<EnvironmentOverride> env_;
};

void ImportPlanTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Each test gets a fresh temporary folder, and the override points the program's folder at it,
    // so archives opened by relative name such as kArchivioVeicoli are created there, as
    // nothingToStoreWritesNothing checks through dir_.
    env_ = std::make_unique<EnvironmentOverride>(dir_->path());
}

void ImportPlanTest::cleanup()
{
    // The override goes before the folder is removed, the reverse of the order in init.
    env_.reset();
    dir_.reset();
}

// Two vehicle cards and one trip before every import.
void ImportPlanTest::seedArchives()
{
    RecordArchive vehicles(QString::fromLatin1(kArchivioVeicoli), V::Length);
    QVERIFY(vehicles.open().ok());
    // The out position is reused for every append; only the results are checked.
    int position = 0;
    QVERIFY(vehicles.append(vehicle(QStringLiteral("AB123CD"), QStringLiteral("Rosso")).encode(), position).ok());
    QVERIFY(vehicles.append(vehicle(QStringLiteral("ZZ999ZZ"), QStringLiteral("Verde")).encode(), position).ok());
    RecordArchive trips(QString::fromLatin1(kArchivioViaggi), T::Length);
    QVERIFY(trips.open().ok());
    QVERIFY(trips
                .append(trip(QStringLiteral("AB123CD"), QStringLiteral("15/03/2024"), QStringLiteral("Milano"),
                             QStringLiteral("12500"))
                            .encode(),
                        position)
                .ok());
}

void ImportPlanTest::plans_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("stored");   // the archive afterwards, the seeded records first
    QTest::addColumn<QStringList>("problems"); // the texts of the plan's problems
    QTest::addColumn<QString>("summary");

    // The seeded records as linesOf shows them: their Cilindrata, ScadBollo and Polizza are blank,
    // and so are the trip's LitriTot, ImportoTot and InCorso.
    const QString seeded1 = "AB123CD|Fiat|Panda|100||||Rosso";
    const QString seeded2 = "ZZ999ZZ|Fiat|Panda|100||||Verde";
    const QString seededTrip = "AB123CD|15/03/2024|Milano|12500|||Fiat Panda|";
    // clang-format off
    QTest::newRow("values as an office writes them")
        << RecordKind::Vehicle
        << "Tipo;Marca;Modello;Targa;Km;Cilindrata;Scad. bollo;Polizza;Colore\n"
           "Auto;Fiat;Punto;ef 456 gh;12.500 km;1.600 cc;5/3/25;€ 1.234,50;Blu\n"
           "Auto;Ford;Fiesta;GH789JK;;1600;2026-01-31;900;\n"
           "Auto;Opel;Corsa;JK000LM;7;;45366;;\n"
        << false << false
        << QStringList{seeded1, seeded2, "EF 456 GH|Fiat|Punto|12500|1600|05/03/2025|1234,50|Blu",
                       "GH789JK|Ford|Fiesta||1600|31/01/2026|900,00|", "JK000LM|Opel|Corsa|7||15/03/2024||"}
        << QStringList{}
        << "3 righe da importare, 0 non importabili.";
    // Two-digit years are read with a pivot: 49 becomes 2049 and 50 becomes 1950.
    QTest::newRow("two-digit years follow the date boxes")
        << RecordKind::Vehicle
        << "Tipo;Marca;Modello;Targa;Scad. bollo\nAuto;Fiat;Uno;AA111AA;1/2/49\nAuto;Fiat;Uno;BB222BB;1/2/50\n"
        << false << false
        << QStringList{seeded1, seeded2, "AA111AA|Fiat|Uno|||01/02/2049||", "BB222BB|Fiat|Uno|||01/02/1950||"}
        << QStringList{} << "2 righe da importare, 0 non importabili.";
    // Headers are matched through aliases and folding, and "98.000" loses its thousands point.
    QTest::newRow("header aliases, case and accents aside")
        << RecordKind::Vehicle
        << "Tipologia;CASA COSTRUTTRICE;modello;Targa veicolo;Chilometraggio;SCAD. BOLLO\n"
           "Furgone;Iveco;Daily;CC333CC;98.000;31/12/2025\n"
        << false << false
        << QStringList{seeded1, seeded2, "CC333CC|Iveco|Daily|98000||31/12/2025||"}
        << QStringList{} << "1 riga da importare, 0 non importabili.";
    QTest::newRow("values a field cannot hold are problems of their row")
        << RecordKind::Vehicle
        << "Tipo;Marca;Modello;Targa;Scad. bollo;Polizza;Telaio;Km\n"
           "Auto;Fiat;Uno;DD444DD;31/02/2024;;;\n"
           "Auto;Fiat;Uno;EE555EE;;dieci euro;;\n"
           "Auto;Fiat;Uno;FF666FF;;;ZFA12345678901;\n"
           "Auto;;Uno;GG777GG;;;;12,5\n"
           "Auto;Fiat;Uno;HH888HH;;;;\n"
        << false << false
        << QStringList{seeded1, seeded2, "HH888HH|Fiat|Uno|||||"}
        << QStringList{"Riga 2, colonna \"Scad. bollo\": la data \"31/02/2024\" non esiste.",
                       "Riga 3, colonna \"Polizza\": nell'importo \"dieci euro\" ci sono delle lettere.",
                       "Riga 4, colonna \"Telaio\": \"ZFA12345678901\" ha 14 caratteri, il campo ne contiene al massimo 10.",
                       "Riga 5, colonna \"Km\": il numero \"12,5\" non è intero.",
                       "Riga 5: manca la marca del veicolo."}
        << "1 riga da importare, 4 non importabili.";
    // With cutLongTexts the 14-character Telaio of row 2 brings no problem of its own, so the row
    // is refused only for its date.
    QTest::newRow("long texts cut on request")
        << RecordKind::Vehicle
        << "Tipo;Marca;Modello;Targa;Telaio;Scad. bollo\nAuto;Fiat;Uno;DD444DD;ZFA12345678901;32/01/2024\n"
           "Auto;Fiat;Uno;EE555EE;ZFA1234567;\n"
        << false << true
        << QStringList{seeded1, seeded2, "EE555EE|Fiat|Uno|||||"}
        << QStringList{"Riga 2, colonna \"Scad. bollo\": la data \"32/01/2024\" non esiste."}
        << "1 riga da importare, 1 non importabile.";
    // Plates are compared without case or blanks: "ab 123 cd" is the seeded first card and "kk 111
    // kk" the plate of row 3; the messages show the plate spaced, while the stored card keeps row
    // 3's spelling.
    QTest::newRow("a plate in the archive or earlier in the file is listed")
        << RecordKind::Vehicle
        << "Tipo;Marca;Modello;Targa;Colore\nAuto;Fiat;Uno;ab 123 cd;Blu\nAuto;Fiat;Uno;KK111KK;Blu\n"
           "Auto;Fiat;Uno;kk 111 kk;Nero\n"
        << false << false
        << QStringList{seeded1, seeded2, "KK111KK|Fiat|Uno|||||Blu"}
        << QStringList{"Riga 2: la targa AB 123 CD è già in archivio (scheda 1), la riga non è importata.",
                       "Riga 4: la targa KK 111 KK compare già alla riga 3, la riga non è importata."}
        << "1 riga da importare, 2 non importabili.";
    // Updating writes only the columns the file has and skips blank cells, so AB123CD keeps Fiat
    // and 100 but takes Blu; NN000NN is not in the archive, so it becomes a new card and fails for
    // the three fields a new vehicle needs.
    QTest::newRow("update: only the fields the file has, blank cells kept")
        << RecordKind::Vehicle
        << "Targa;Colore;Km;Marca\nAB123CD;Blu;;\nNN000NN;Nero;5;\n"
        << true << false
        << QStringList{"AB123CD|Fiat|Panda|100||||Blu", seeded2}
        << QStringList{"Riga 3: manca il tipo di veicolo.", "Riga 3: manca la marca del veicolo.",
                       "Riga 3: manca il modello del veicolo."}
        << "1 riga da importare (1 aggiorna una scheda già in archivio), 1 non importabile.";
    // Row 2 matches the seeded trip despite the two-digit year, the case of the plate and the
    // trailing blank; row 4 repeats row 3 in all but case. Veicolo comes from the card of AB123CD,
    // so XX000XX, which has none, lacks it; "45,5 l", "€ 80" and "sì" are stored as 45,5, 80,00
    // and Sì.
    QTest::newRow("trips: vehicle from its card, duplicates, yes and no")
        << RecordKind::Trip
        << "Data;Targa;Destinazione;Km partenza;Litri;Importo;In corso\n"
           "15/03/24;ab123cd;milano ;12.500;;;\n"
           "16/03/2024;AB123CD;Torino;12600;45,5 l;€ 80;sì\n"
           "16/03/2024;AB123CD;torino;12600;;;\n"
           "17/03/2024;XX000XX;Roma;1;;;forse\n"
        << false << false
        << QStringList{seededTrip, "AB123CD|16/03/2024|Torino|12600|45,5|80,00|Fiat Panda|Sì"}
        << QStringList{"Riga 2: il viaggio è già nel registro (scheda 1), la riga non è importata.",
                       "Riga 4: lo stesso viaggio compare già alla riga 3, la riga non è importata.",
                       "Riga 5, colonna \"In corso\": \"forse\" non è né Sì né No.",
                       "Riga 5: manca la marca e il modello di veicolo."}
        << "1 riga da importare, 3 non importabili.";
    // A new trip with no numbers stores 0, 0, 0,00 and No.
    QTest::newRow("trips: blank numbers are zeros as on the card")
        << RecordKind::Trip
        << "Data partenza;Targa;Luogo destinazione;Marca e modello veicolo\n01/04/2024;QQ111QQ;Bari;Fiat Ducato\n"
        << false << false
        << QStringList{seededTrip, "QQ111QQ|01/04/2024|Bari|0|0|0,00|Fiat Ducato|No"}
        << QStringList{} << "1 riga da importare, 0 non importabili.";
    // clang-format on
}

void ImportPlanTest::plans()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, csv);
    QFETCH(bool, update);
    QFETCH(bool, cut);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, problems);
    QFETCH(QString, summary);
    seedArchives();
    // The CSV text goes in as UTF-8 bytes, as a file's would.
    const SheetRead read = readSheetBytes(csv.toUtf8());
    QVERIFY2(!read.error, qPrintable(read.error.message));
    ExistingRecords existing;
    QVERIFY(loadExisting(kind, existing).ok());
    ImportOptions options;
    options.updateExisting = update;
    options.cutLongTexts = cut;
    // matchColumns gives the field for each header; no remembered choices are applied here.
    const ImportPlan plan = planImport(kind, read.table, matchColumns(kind, read.table.headers), existing, options);
    QStringList texts;
    for (const RowProblem& p : plan.problems)
        texts.append(p.text());
    QCOMPARE(texts, problems);
    QCOMPARE(plan.summary(), summary);
    // Storing follows even when rows have problems; only the planned rows reach the archive, as
    // the stored column shows.
    QVERIFY(storePlan(plan).ok());
    const QStringList lines = kind == RecordKind::Vehicle
        ? linesOf<V>(QString::fromLatin1(kArchivioVeicoli), kVehicleShown)
        : linesOf<T>(QString::fromLatin1(kArchivioViaggi), kTripShown);
    QCOMPARE(lines, stored);
}

void ImportPlanTest::unmatchedColumnChoiceIsRemembered()
{
    const QStringList headers{"Targa", "Colore carrozzeria", "Codice interno", "Marca"};
    // Colore carrozzeria and Codice interno match no field, so columns 1 and 2 are unmatched and,
    // with nothing remembered yet, are kIgnored after applyRememberedChoices.
    std::vector<int> fields = matchColumns(RecordKind::Vehicle, headers);
    QCOMPARE(unmatchedColumns(RecordKind::Vehicle, headers), (std::vector<int>{1, 2}));
    applyRememberedChoices(RecordKind::Vehicle, headers, fields);
    QCOMPARE(fields, (std::vector<int>{V::Targa, kIgnored, kIgnored, V::Marca}));

    fields[1] = V::Colore;
    // The choice is remembered for this kind and this exact header list, as the lines below show:
    // a shorter list or the trip kind gets none of it.
    QVERIFY(rememberChoices(RecordKind::Vehicle, headers, fields));
    std::vector<int> again = matchColumns(RecordKind::Vehicle, headers);
    applyRememberedChoices(RecordKind::Vehicle, headers, again);
    QCOMPARE(again, fields);
    // Other headers, or the same ones for trips, know nothing of it.
    std::vector<int> other = matchColumns(RecordKind::Vehicle, {"Targa", "Colore carrozzeria"});
    applyRememberedChoices(RecordKind::Vehicle, {"Targa", "Colore carrozzeria"}, other);
    QCOMPARE(other, (std::vector<int>{V::Targa, kIgnored}));
    std::vector<int> trips = matchColumns(RecordKind::Trip, headers);
    applyRememberedChoices(RecordKind::Trip, headers, trips);
    // For trips Marca matches no field either, so only Targa does.
    QCOMPARE(trips, (std::vector<int>{T::Targa, kIgnored, kIgnored, kIgnored}));
}

void ImportPlanTest::nothingToStoreWritesNothing()
{
    seedArchives();
    // The only row repeats a seeded plate, so the plan has no rows and counts one duplicate.
    const SheetRead read = readSheetBytes(QByteArrayLiteral("Targa;Marca\nAB123CD;Fiat\n"));
    ExistingRecords existing;
    QVERIFY(loadExisting(RecordKind::Vehicle, existing).ok());
    const ImportPlan plan = planImport(RecordKind::Vehicle, read.table,
                                       matchColumns(RecordKind::Vehicle, read.table.headers), existing, {});
    QVERIFY(plan.rows.empty());
    QCOMPARE(plan.duplicateRows, 1);
    QVERIFY(storePlan(plan).ok());
    // The vehicle archive still holds exactly the two seeded records, so storing an empty plan
    // appended nothing.
    QCOMPARE(QFileInfo(dir_->filePath(QString::fromLatin1(kArchivioVeicoli))).size(), qint64(2 * V::Length));
}

// The service archive may hold records past the end of the vehicle archive
// (an older vehicle archive put back by hand): the vehicles an import appends
// there start without a service by kilometres; the others keep theirs.
void ImportPlanTest::newVehiclesStartWithoutServiceByKm()
{
    seedArchives();
    TTagliandoKm service;
    service[TTagliandoKm::IntervalloKm] = QStringLiteral("15000");
    service[TTagliandoKm::KmUltimoTagliando] = QStringLiteral("30000");
    // Service records at positions 1, 3 and 4: 1 belongs to a seeded vehicle, while 3 and 4 lie
    // past the two-record vehicle archive, where the two imported vehicles will go.
    for (int position : {1, 3, 4})
        QVERIFY(storeServiceRecord(position, service.encode()).ok());
    const SheetRead read = readSheetBytes(QByteArrayLiteral("Tipo;Marca;Modello;Targa\n"
                                                            "Furgone;Fiat;Ducato;NN111NN\n"
                                                            "Furgone;Fiat;Ducato;NN222NN\n"));
    ExistingRecords existing;
    QVERIFY(loadExisting(RecordKind::Vehicle, existing).ok());
    const ImportPlan plan = planImport(RecordKind::Vehicle, read.table,
                                       matchColumns(RecordKind::Vehicle, read.table.headers), existing, {});
    QCOMPARE(plan.rows.size(), std::size_t(2));
    QVERIFY(storePlan(plan).ok());
    // The seeded vehicle's service record is kept; those of the two new vehicles are blanked.
    QCOMPARE(readServiceRecord(1).bytes, service.encode());
    QCOMPARE(readServiceRecord(3).bytes, blankServiceRecord());
    QCOMPARE(readServiceRecord(4).bytes, blankServiceRecord());
}

#include "ImportPlanTest.moc"

ROTA_TEST_APPLESS(ImportPlanTest);
