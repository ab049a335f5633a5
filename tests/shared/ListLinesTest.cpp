/*
 * Checks the fixed-column text lines that list windows show for vehicle, trip and cost records.
 * fit pads or cuts a text to a width, and each layout places captions and fitted fields at fixed
 * 1-based columns, with the last piece left whole. A line built from an in-memory record must
 * equal the lines built from its encoded bytes and from the record decoded back. vehicle(), trip()
 * and cost() supply one filled record each, lineOf() maps a layout name to its builder, and
 * column() is the reference for a fitted field.
 */
#include "shared/core/ListLines.h"

#include "TestMain.h"

#include <QtTest>

#include <algorithm>

namespace {

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using C = TVoceCosto;

V vehicle()
{
    V v;
    v[V::Tipo] = QStringLiteral("Autocarro");
    v[V::Marca] = QStringLiteral("Fiat");
    v[V::Modello] = QStringLiteral("Ducato");
    v[V::Targa] = QStringLiteral("AB123CD");
    v[V::Anno] = QStringLiteral("2019");
    v[V::Chilometri] = QStringLiteral("123456");
    v[V::Proprietario] = QStringLiteral("Rossi Trasporti S.r.l.");
    v[V::ScadRevisione] = QStringLiteral("17/03/2025");
    v[V::ScadTagliando] = QStringLiteral("01/04/2025");
    v[V::ScadAssicurazione] = QStringLiteral("10/03/2025");
    v[V::ScadBollo] = QStringLiteral("31/01/2025");
    return v;
}

// The rows below expect the amount "98,7654" exactly as stored, so lines carry amounts as text,
// with no rounding or reformatting.
T trip()
{
    T t;
    t[T::DataPartenza] = QStringLiteral("02/01/2024");
    t[T::DataRientro] = QStringLiteral("04/01/2024");
    t[T::Luogo] = QStringLiteral("Milano");
    t[T::Veicolo] = QStringLiteral("Fiat Ducato");
    t[T::Targa] = QStringLiteral("AB123CD");
    t[T::LitriTot] = QStringLiteral("55");
    t[T::ImportoTot] = QStringLiteral("98,7654");
    t[T::KmPercorsi] = QStringLiteral("1250");
    t[T::InCorso] = QStringLiteral("No");
    return t;
}

C cost()
{
    C c;
    c[C::Data] = QStringLiteral("05/03/2025");
    c[C::Causale] = QStringLiteral("Cambio olio");
    c[C::Pagatore] = QStringLiteral("Rossi Trasporti");
    c[C::Beneficiario] = QStringLiteral("Officina Bianchi");
    c[C::Importo] = QStringLiteral("120,50");
    return c;
}

// The text in a column of `width` characters, written independently of fit().
QString column(const QString& text, int width)
{
    // leftJustified pads with spaces on the right and, with truncate set, cuts to the width;
    // ("Milano", 25) gives Milano followed by 19 spaces.
    return text.leftJustified(width, u' ', true);
}

QString lineOf(const QString& layout)
{
    // Any name other than the four tested falls through to the cost line, and the "cost" rows rely
    // on this default.
    if (layout == u"deadline")
        return deadlineLine(vehicle(), V::ScadRevisione);
    if (layout == u"vehicle")
        return vehicleSearchLine(vehicle());
    if (layout == u"trip")
        return tripLine(trip());
    if (layout == u"summary")
        return summaryLine(trip());
    return costLine(cost());
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table that the slot
// of the same name without it reads row by row through QFETCH.
class ListLinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fit_data();
    void fit();
    void columns_data();
    void columns();
    void longAndEmptyFields();
    void rawAndDecodedLinesAgree_data();
    void rawAndDecodedLinesAgree();
    void rawBytesReadAsTheArchiveReadsThem();
    void counterText();
};

// fit pads on the right or cuts from the right to exactly width characters and trims nothing:
// "ABCDEFG" at 5 gives "ABCDE", and "A  B" at 6 keeps both inner spaces.
void ListLinesTest::fit_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");

    QTest::newRow("padded") << "ABC" << 5 << "ABC  ";
    QTest::newRow("empty") << "" << 3 << "   ";
    QTest::newRow("cut") << "ABCDEFG" << 5 << "ABCDE";
    QTest::newRow("exact") << "ABCDE" << 5 << "ABCDE";
    QTest::newRow("inner spaces kept") << "A  B" << 6 << "A  B  ";
    // clang-format on
}

void ListLinesTest::fit()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, shown);
    // The qualified name reaches the free function, which the slot named fit hides inside the
    // class.
    QCOMPARE(::fit(text, width), shown);
}

void ListLinesTest::columns_data()
{
    // clang-format off
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("first");   // first column, counted from 1
    QTest::addColumn<int>("width");   // 0: to the end of the line
    QTest::addColumn<QString>("piece");

    // Each row is named from its layout and first column, e.g. "deadline col 21". Each first
    // column is the previous first plus its width: 1+20=21, 21+2=23, 23+30=53, and so on.
    auto row = [](const char* layout, int first, int width, const QString& piece) {
        QTest::addRow("%s col %d", layout, first) << QString::fromLatin1(layout) << first << width << piece;
    };

    row("deadline", 1, 20, column("Autocarro", 20));
    row("deadline", 21, 2, "  ");
    row("deadline", 23, 30, column("Fiat Ducato", 30));
    row("deadline", 53, 9, "  Targa: ");
    row("deadline", 62, 12, column("AB123CD", 12));
    row("deadline", 74, 8, "  Scad. ");
    row("deadline", 82, 10, "17/03/2025");
    row("deadline", 92, 6, "  Km: ");
    row("deadline", 98, 10, column("123456", 10));
    row("deadline", 108, 12, "  Titolare: ");
    row("deadline", 120, 0, "Rossi Trasporti S.r.l.");

    row("vehicle", 1, 20, column("Autocarro", 20));
    row("vehicle", 21, 2, "  ");
    row("vehicle", 23, 30, column("Fiat Ducato", 30));
    row("vehicle", 53, 9, "  Targa: ");
    row("vehicle", 62, 12, column("AB123CD", 12));
    row("vehicle", 74, 12, "  Titolare: ");
    row("vehicle", 86, 30, column("Rossi Trasporti S.r.l.", 30));
    row("vehicle", 116, 8, "  Anno: ");
    row("vehicle", 124, 10, column("2019", 10));
    row("vehicle", 134, 6, "  Km: ");
    row("vehicle", 140, 0, "123456");

    row("trip", 1, 5, "Dal: ");
    row("trip", 6, 10, "02/01/2024");
    row("trip", 16, 6, "  Al: ");
    row("trip", 22, 10, "04/01/2024");
    row("trip", 32, 2, "  ");
    row("trip", 34, 25, column("Milano", 25));
    row("trip", 59, 2, "  ");
    row("trip", 61, 25, column("Fiat Ducato", 25));
    row("trip", 86, 9, "  Targa: ");
    row("trip", 95, 10, column("AB123CD", 10));
    row("trip", 105, 9, "  Litri: ");
    row("trip", 114, 5, column("55", 5));
    row("trip", 119, 11, QStringLiteral("  Costo: \u20AC "));
    row("trip", 130, 12, column("98,7654", 12));
    row("trip", 142, 6, "  Km: ");
    row("trip", 148, 0, "1250");

    // The summary repeats the trip layout up to the litres, then puts Km in a fitted column of 10
    // and ends with the amount uncut; the trip line instead fits the amount to 12 and ends with
    // Km.
    row("summary", 1, 5, "Dal: ");
    row("summary", 6, 10, "02/01/2024");
    row("summary", 16, 6, "  Al: ");
    row("summary", 22, 10, "04/01/2024");
    row("summary", 32, 2, "  ");
    row("summary", 34, 25, column("Milano", 25));
    row("summary", 59, 2, "  ");
    row("summary", 61, 25, column("Fiat Ducato", 25));
    row("summary", 86, 9, "  Targa: ");
    row("summary", 95, 10, column("AB123CD", 10));
    row("summary", 105, 9, "  Litri: ");
    row("summary", 114, 5, column("55", 5));
    row("summary", 119, 6, "  Km: ");
    row("summary", 125, 10, column("1250", 10));
    row("summary", 135, 11, QStringLiteral("  Costo: \u20AC "));
    row("summary", 146, 0, "98,7654");

    row("cost", 1, 6, "Data: ");
    row("cost", 7, 10, "05/03/2025");
    row("cost", 17, 7, "   Da: ");
    row("cost", 24, 26, column("Rossi Trasporti", 26));
    row("cost", 50, 6, "   A: ");
    row("cost", 56, 26, column("Officina Bianchi", 26));
    row("cost", 82, 11, "  Causale: ");
    row("cost", 93, 40, column("Cambio olio", 40));
    row("cost", 133, 11, QStringLiteral("  Costo: \u20AC "));
    row("cost", 144, 0, "120,50");
    // clang-format on
}

void ListLinesTest::columns()
{
    QFETCH(QString, layout);
    QFETCH(int, first);
    QFETCH(int, width);
    QFETCH(QString, piece);
    const QString line = lineOf(layout);
    // first is 1-based, hence first - 1 for mid. A width of 0 compares the whole rest of the line,
    // so the row also fails if anything follows the last piece.
    if (width == 0)
        QCOMPARE(line.mid(first - 1), piece); // the last piece: whole, and nothing after it
    else
        QCOMPARE(line.mid(first - 1, width), piece);
}

void ListLinesTest::longAndEmptyFields()
{
    // Fitted columns cut long texts; the last piece is never cut.
    V v = vehicle();
    v[V::Tipo] = QStringLiteral("Autoarticolato pesante"); // 22 characters
    v[V::Marca] = QStringLiteral("Mercedes-Benz");
    v[V::Modello] = QStringLiteral("Actros 1845 LS Gigaspace"); // make and model: 38
    v[V::Proprietario] = QString(50, u'P');
    const QString deadline = deadlineLine(v, V::ScadBollo);
    // The mid offsets are the 1-based columns minus one: 22 is column 23, 81 is column 82, 119 is
    // column 120.
    QCOMPARE(deadline.left(20), QStringLiteral("Autoarticolato pesan"));
    QCOMPARE(deadline.mid(22, 30), QStringLiteral("Mercedes-Benz Actros 1845 LS G"));
    QCOMPARE(deadline.mid(81, 10), QStringLiteral("31/01/2025"));
    // The owner is the deadline line's last piece and keeps all 50 characters, but in the vehicle
    // search line it is a 30-wide column at 86 and is cut.
    QCOMPARE(deadline.mid(119), QString(50, u'P'));
    QCOMPARE(vehicleSearchLine(v).mid(85, 30), QString(30, u'P'));

    // Neither make nor model: 30 spaces. Only a model: it keeps the joining space.
    v[V::Marca].clear();
    v[V::Modello].clear();
    QCOMPARE(vehicleSearchLine(v).mid(22, 30), QString(30, u' '));
    v[V::Modello] = QStringLiteral("Daily");
    QCOMPARE(vehicleSearchLine(v).mid(22, 30), column(" Daily", 30));

    // Blanks around a field are not part of its text.
    v[V::Targa] = QStringLiteral("  XY 999  ");
    QCOMPARE(vehicleSearchLine(v).mid(61, 12), column("XY 999", 12));

    // A trip's plate holds up to 30 characters; the lines show the first 10.
    T t = trip();
    t[T::Targa] = QStringLiteral("ABCDEFGHIJKLMNO");
    QCOMPARE(tripLine(t).mid(94, 10), QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(summaryLine(t).mid(94, 10), QStringLiteral("ABCDEFGHIJ"));
    t[T::ImportoTot] = QStringLiteral("123456789012,25");
    // The amount is a 12-wide column in the trip line but the last piece of the summary line, so
    // only the summary shows all of "123456789012,25".
    QCOMPARE(tripLine(t).mid(129, 12), QStringLiteral("123456789012"));
    QVERIFY(summaryLine(t).endsWith(QStringLiteral("\u20AC 123456789012,25")));

    // An empty record: every column is spaces, the last piece is empty.
    const QString empty = tripLine(T());
    // 147 is the Km caption's end, column 148 minus one: every fitted column becomes spaces and
    // the empty last piece adds nothing. The sizes below follow the same rule from columns 120,
    // 140, 146 and 144.
    QCOMPARE(empty.size(), 147);
    QCOMPARE(empty.mid(33, 25), QString(25, u' '));
    QVERIFY(empty.endsWith(QStringLiteral("  Km: ")));
    QCOMPARE(deadlineLine(V(), V::ScadRevisione).size(), 119);
    QCOMPARE(vehicleSearchLine(V()).size(), 139);
    QCOMPARE(summaryLine(T()).size(), 145);
    QCOMPARE(costLine(C()).size(), 143);
}

void ListLinesTest::rawAndDecodedLinesAgree_data()
{
    // clang-format off
    QTest::addColumn<QString>("variant");
    QTest::newRow("fixture") << "fixture";
    QTest::newRow("empty") << "empty";
    QTest::newRow("untrimmed and too long") << "odd";
    // clang-format on
}

void ListLinesTest::rawAndDecodedLinesAgree()
{
    QFETCH(QString, variant);
    // The "empty" variant keeps default records, so encoding, decoding and line building are also
    // checked with every field empty.
    V v;
    T t;
    C c;
    if (variant != u"empty") {
        v = vehicle();
        t = trip();
        c = cost();
    }
    if (variant == u"odd") {
        // What the stored record would read back differs from these texts:
        // blanks trimmed, the capacity cut, a character the code page cannot hold.
        v[V::Tipo] = QStringLiteral("  autocarro\t");
        v[V::Targa] = QStringLiteral("AB123CD-EXTRA-LONG");
        v[V::Chilometri] = QStringLiteral("12\u0416345");
        v[V::ScadTagliando] = QStringLiteral("01/04/2025 extra");
        t[T::LitriTot] = QStringLiteral("123456");
        t[T::Luogo] = QStringLiteral("Citt\u00E0 \u20AC");
        c[C::Importo] = QStringLiteral(" 1234567890123456789 ");
    }
    // Each line is built three ways: from the in-memory record, from its encoded bytes through the
    // const char* overload, and from the record decoded back. All must match, so a line for an
    // unsaved record already shows what the archive would read back.
    const QByteArray rawV = v.encode();
    const QByteArray rawT = t.encode();
    const QByteArray rawC = c.encode();
    const V storedV = V::decode(rawV);
    const T storedT = T::decode(rawT);
    const C storedC = C::decode(rawC);

    for (auto field : {V::ScadRevisione, V::ScadTagliando, V::ScadAssicurazione, V::ScadBollo}) {
        QCOMPARE(deadlineLine(rawV.constData(), field), deadlineLine(v, field));
        QCOMPARE(deadlineLine(storedV, field), deadlineLine(v, field));
    }
    QCOMPARE(vehicleSearchLine(rawV.constData()), vehicleSearchLine(v));
    QCOMPARE(vehicleSearchLine(storedV), vehicleSearchLine(v));
    QCOMPARE(tripLine(rawT.constData()), tripLine(t));
    QCOMPARE(tripLine(storedT), tripLine(t));
    QCOMPARE(summaryLine(rawT.constData()), summaryLine(t));
    QCOMPARE(summaryLine(storedT), summaryLine(t));
    QCOMPARE(costLine(rawC.constData()), costLine(c));
    QCOMPARE(costLine(storedC), costLine(c));

    if (variant == u"odd") {
        // The odd texts as the lines show them: the blanks and tab are trimmed and the plate is
        // cut to its 12-wide column. U+0416 becomes '?', the litres show as 12345, the place keeps
        // its accented letter and euro sign, and the amount is trimmed to 15 digits.
        QCOMPARE(vehicleSearchLine(v).left(20), column("autocarro", 20));
        QCOMPARE(vehicleSearchLine(v).mid(61, 12), QStringLiteral("AB123CD-EXTR"));
        QVERIFY(vehicleSearchLine(v).endsWith(QStringLiteral("Km: 12?345")));
        QCOMPARE(tripLine(t).mid(113, 5), QStringLiteral("12345"));
        QCOMPARE(tripLine(t).mid(33, 25), column(QStringLiteral("Citt\u00E0 \u20AC"), 25));
        QVERIFY(costLine(c).endsWith(QStringLiteral("\u20AC 123456789012345")));
    }
}

void ListLinesTest::rawBytesReadAsTheArchiveReadsThem()
{
    // Bytes another writer could leave: blanks inside the field's length, a
    // length byte above the capacity, a code-page byte above 0x7F.
    QByteArray raw = vehicle().encode();
    auto put = [&raw](V::Field f, int lengthByte, const QByteArray& bytes) {
        // V::offset gives a field's start in the encoded record. Its first byte is the length and
        // the characters follow, which is how put writes them.
        char* field = raw.data() + V::offset(f);
        field[0] = static_cast<char>(lengthByte);
        std::copy(bytes.begin(), bytes.end(), field + 1);
    };
    // Length 13 covers the blanks and tab, which the line still trims, and length 200 is above the
    // field's capacity. Byte 0x80 is expected to read as the euro sign, and the trailing blank of
    // the four-byte field is trimmed.
    put(V::Tipo, 13, QByteArray("  Autocarro \t"));
    put(V::Targa, 200, QByteArray("AB123CDEFGHI"));
    put(V::Chilometri, 4, QByteArray("12\x80 "));

    const QString line = vehicleSearchLine(raw.constData());
    // The line read straight from bytes must equal the one from V::decode, so both readings apply
    // the same trimming, capacity limit and byte-to-character mapping.
    QCOMPARE(line, vehicleSearchLine(V::decode(raw)));
    QCOMPARE(line.left(20), column("Autocarro", 20));
    QCOMPARE(line.mid(61, 12), QStringLiteral("AB123CDEFGHI"));
    QVERIFY(line.endsWith(QStringLiteral("  Km: 12\u20AC")));
}

void ListLinesTest::counterText()
{
    // ::counterText reaches the free function past the slot of that name. The count is written
    // with no digit grouping and "schede" even for 0, and true adds a final full stop.
    QCOMPARE(::counterText(0, false), QStringLiteral("Il presente riepilogo contiene 0 schede"));
    QCOMPARE(::counterText(1234, false), QStringLiteral("Il presente riepilogo contiene 1234 schede"));
    QCOMPARE(::counterText(7, true), QStringLiteral("Il presente riepilogo contiene 7 schede."));
}

#include "ListLinesTest.moc"

ROTA_TEST_GUILESS(ListLinesTest);
