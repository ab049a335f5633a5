/*
 * Checks how matchHeader picks the field of a vehicle or trip record for a column header, and how
 * foldHeader flattens a header before it is compared. The first test builds its rows from the
 * columns of the vehicle and trip exports, so each header the program writes must map back to the
 * field stored at the same offset. The second covers spelling variants, headers of two fields or
 * of the other record kind, and headers that match nothing; the third shows the folding alone.
 */
#include "transfer/core/ColumnMatch.h"

#include "TestMain.h"
#include "shared/ExportWindow.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "trips/ExpServizi.h"
#include "vehicles/ExpAutoparco.h"

#include <QtTest>

using namespace transfer;

// Lets RecordKind be a column type of the QTest data tables.
Q_DECLARE_METATYPE(transfer::RecordKind)

class ColumnMatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exportHeadersMatchTheirFields_data();
    void exportHeadersMatchTheirFields();
    void headers_data();
    void headers();
    void fold_data();
    void fold();
};

// One row per export column, named after its header.
void ColumnMatchTest::exportHeadersMatchTheirFields_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("field");
    // Each column of our two exports, read back, fills the field it was written from.
    for (const ExportColumn& c : TfrmExpAutoparco::vehicleLayout().columns) {
        // -1 stays when no field starts at the column's offset, which the QVERIFY in the test then
        // reports; if two fields shared an offset the last one would win.
        int field = -1;
        for (std::size_t f = 0; f < TSchedaVeicolo::FieldCount; ++f) {
            if (TSchedaVeicolo::offset(TSchedaVeicolo::Field(f)) == c.offset)
                field = int(f);
        }
        QTest::addRow("vehicles: %s", c.header) << RecordKind::Vehicle << QString::fromUtf8(c.header) << field;
    }
    for (const ExportColumn& c : TfrmExpServizi::tripLayout().columns) {
        int field = -1;
        for (std::size_t f = 0; f < TSchedaViaggio::FieldCount; ++f) {
            if (TSchedaViaggio::offset(TSchedaViaggio::Field(f)) == c.offset)
                field = int(f);
        }
        QTest::addRow("trips: %s", c.header) << RecordKind::Trip << QString::fromUtf8(c.header) << field;
    }
}

void ColumnMatchTest::exportHeadersMatchTheirFields()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, header);
    QFETCH(int, field);
    QVERIFY(field >= 0);
    QCOMPARE(matchHeader(kind, header), std::optional<int>(field));
}

void ColumnMatchTest::headers_data()
{
    using V = TSchedaVeicolo;
    using T = TSchedaViaggio;
    // clang-format off
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("field"); // -1: no field

    QTest::newRow("plate of a vehicle") << RecordKind::Vehicle << "Targa veicolo" << int(V::Targa);
    QTest::newRow("plate, capitals and colon") << RecordKind::Vehicle << "TARGA:" << int(V::Targa);
    QTest::newRow("registration date") << RecordKind::Vehicle << "Data immatricolazione" << int(V::Anno);
    QTest::newRow("km of a vehicle") << RecordKind::Vehicle << "Km" << int(V::Chilometri);
    QTest::newRow("km of a trip") << RecordKind::Trip << "Km" << int(T::KmPercorsi);
    QTest::newRow("litres") << RecordKind::Trip << "Litri" << int(T::LitriTot);
    QTest::newRow("amount") << RecordKind::Trip << "Importo" << int(T::ImportoTot);
    QTest::newRow("make and model of a trip") << RecordKind::Trip << "Marca e modello" << int(T::Veicolo);
    // A vehicle keeps Marca and Modello apart, so the joint header names no single field, while a
    // trip has the one field Veicolo for both.
    QTest::newRow("make and model of a vehicle: two fields") << RecordKind::Vehicle << "Marca e modello" << -1;
    QTest::newRow("destination of a vehicle") << RecordKind::Vehicle << "Destinazione" << int(V::Destinazione);
    QTest::newRow("destination of a trip") << RecordKind::Trip << "Destinazione" << int(T::Luogo);
    QTest::newRow("driver of a trip") << RecordKind::Trip << "Autista" << int(T::Conduttore);
    // Folding drops accents, apostrophes, points, case and blanks, so these spellings still match.
    QTest::newRow("accent dropped") << RecordKind::Vehicle << "Compatibilita ambientale" << int(V::Ambiente);
    QTest::newRow("accent as apostrophe") << RecordKind::Vehicle << "compatibilita' ambientale" << int(V::Ambiente);
    QTest::newRow("abbreviation without point") << RecordKind::Vehicle << "Scad revisione" << int(V::ScadRevisione);
    QTest::newRow("no blanks") << RecordKind::Vehicle << "SCAD.BOLLO" << int(V::ScadBollo);
    QTest::newRow("blanks around") << RecordKind::Trip << "  Data partenza  " << int(T::DataPartenza);
    QTest::newRow("non-breaking blank") << RecordKind::Trip << "Data\u00A0rientro" << int(T::DataRientro);
    QTest::newRow("in progress") << RecordKind::Trip << "In corso?" << int(T::InCorso);
    // Headers that match nothing: the whole folded header is compared, so "Scad." (folded to
    // "scad") matches none of the headers it begins.
    QTest::newRow("unknown") << RecordKind::Vehicle << "Reparto" << -1;
    QTest::newRow("empty") << RecordKind::Trip << "" << -1;
    QTest::newRow("only punctuation") << RecordKind::Trip << "--" << -1;
    QTest::newRow("vehicle header in a trip") << RecordKind::Trip << "Cilindrata" << -1;
    QTest::newRow("trip header in a vehicle") << RecordKind::Vehicle << "Km alla partenza" << -1;
    QTest::newRow("part of a header") << RecordKind::Vehicle << "Scad." << -1;
    // clang-format on
}

void ColumnMatchTest::headers()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, header);
    QFETCH(int, field);
    // A field of -1 in the table stands for no match, nullopt.
    QCOMPARE(matchHeader(kind, header), field < 0 ? std::nullopt : std::optional<int>(field));
}

void ColumnMatchTest::fold_data()
{
    // clang-format off
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("folded");

    // Folding lowercases, drops blanks, punctuation and accents, keeps digits and turns full-width
    // letters into plain ones: "Tel. (autista)" becomes "telautista".
    QTest::newRow("case and blanks") << "Km Percorsi" << "kmpercorsi";
    QTest::newRow("accents") << "Città Età È" << "cittaetae";
    QTest::newRow("punctuation") << "Tel. (autista)" << "telautista";
    QTest::newRow("digits kept") << "Litri 01" << "litri01";
    QTest::newRow("full-width letter") << "kＷ" << "kw";
    // clang-format on
}

void ColumnMatchTest::fold()
{
    QFETCH(QString, header);
    QFETCH(QString, folded);
    QCOMPARE(foldHeader(header), folded);
}

#include "ColumnMatchTest.moc"

ROTA_TEST_APPLESS(ColumnMatchTest);
