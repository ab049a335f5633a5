#include "shared/core/ListBuild.h"
#include "shared/core/ListLines.h"

#include "shared/core/TextFold.h"
#include "TestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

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
    return text.leftJustified(width, u' ', true);
}

QString lineOf(const QString& layout)
{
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
    void listOrder_data();
    void listOrder();
    void sortAgreesWithComparison();
    void buildOnSeveralThreadsGivesTheOrderOfOneSort_data();
    void buildOnSeveralThreadsGivesTheOrderOfOneSort();
    void counterText();
};

void ListLinesTest::fit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");

    QTest::newRow("padded") << "ABC" << 5 << "ABC  ";
    QTest::newRow("empty") << "" << 3 << "   ";
    QTest::newRow("cut") << "ABCDEFG" << 5 << "ABCDE";
    QTest::newRow("exact") << "ABCDE" << 5 << "ABCDE";
    QTest::newRow("inner spaces kept") << "A  B" << 6 << "A  B  ";
}

void ListLinesTest::fit()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QCOMPARE(::fit(text, width), shown);
}

void ListLinesTest::columns_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("first");   // first column, counted from 1
    QTest::addColumn<int>("width");   // 0: to the end of the line
    QTest::addColumn<QString>("piece");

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
}

void ListLinesTest::columns()
{
    QFETCH(QString, layout);
    QFETCH(int, first);
    QFETCH(int, width);
    QFETCH(QString, piece);
    const QString line = lineOf(layout);
    if (width == 0)
        QCOMPARE(line.mid(first - 1), piece); // the last piece: whole, and nothing after it
    else
        QCOMPARE(line.mid(first - 1, width), piece);
}

void ListLinesTest::longAndEmptyFields()
{
    // Fitted columns cut long texts; the last piece is never cut.
    V v = vehicle();
    v[V::Tipo] = QStringLiteral("Autoarticolato pesante");       // 22 characters
    v[V::Marca] = QStringLiteral("Mercedes-Benz");
    v[V::Modello] = QStringLiteral("Actros 1845 LS Gigaspace");  // make and model: 38
    v[V::Proprietario] = QString(50, u'P');
    const QString deadline = deadlineLine(v, V::ScadBollo);
    QCOMPARE(deadline.left(20), QStringLiteral("Autoarticolato pesan"));
    QCOMPARE(deadline.mid(22, 30), QStringLiteral("Mercedes-Benz Actros 1845 LS G"));
    QCOMPARE(deadline.mid(81, 10), QStringLiteral("31/01/2025"));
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
    QCOMPARE(tripLine(t).mid(129, 12), QStringLiteral("123456789012"));
    QVERIFY(summaryLine(t).endsWith(QStringLiteral("\u20AC 123456789012,25")));

    // An empty record: every column is spaces, the last piece is empty.
    const QString empty = tripLine(T());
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
    QTest::addColumn<QString>("variant");
    QTest::newRow("fixture") << "fixture";
    QTest::newRow("empty") << "empty";
    QTest::newRow("untrimmed and too long") << "odd";
}

void ListLinesTest::rawAndDecodedLinesAgree()
{
    QFETCH(QString, variant);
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
        char* field = raw.data() + V::offset(f);
        field[0] = static_cast<char>(lengthByte);
        std::copy(bytes.begin(), bytes.end(), field + 1);
    };
    put(V::Tipo, 13, QByteArray("  Autocarro \t"));
    put(V::Targa, 200, QByteArray("AB123CDEFGHI"));
    put(V::Chilometri, 4, QByteArray("12\x80 "));

    const QString line = vehicleSearchLine(raw.constData());
    QCOMPARE(line, vehicleSearchLine(V::decode(raw)));
    QCOMPARE(line.left(20), column("Autocarro", 20));
    QCOMPARE(line.mid(61, 12), QStringLiteral("AB123CDEFGHI"));
    QVERIFY(line.endsWith(QStringLiteral("  Km: 12\u20AC")));
}

void ListLinesTest::listOrder_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("lower-case type sorts as upper case")
        << QStringList{"Furgone", "autocarro", "Autobus"} << QStringList{"Autobus", "autocarro", "Furgone"};
    QTest::newRow("prefix first") << QStringList{"AB C", "ABC", "AB", "ab"} << QStringList{"AB", "ab", "AB C", "ABC"};
    QTest::newRow("accented letters by code")
        << QStringList{QStringLiteral("\u00C8rcole"), "Zeta", "Elba", QStringLiteral("\u00E8")}
        << QStringList{"Elba", "Zeta", QStringLiteral("\u00C8rcole"), QStringLiteral("\u00E8")};
    QTest::newRow("folded letters before underscore") << QStringList{"_x", "ax"} << QStringList{"ax", "_x"};
    QTest::newRow("equal lines keep their order") << QStringList{"fiat", "FIAT", "Fiat"}
                                                  << QStringList{"fiat", "FIAT", "Fiat"};
    QTest::newRow("identical lines") << QStringList{"b", "a", "b", "a"} << QStringList{"a", "a", "b", "b"};
    QTest::newRow("empty list") << QStringList{} << QStringList{};

    T later = trip();
    later[T::DataPartenza] = QStringLiteral("02/01/2024");
    T earlier = trip();
    earlier[T::DataPartenza] = QStringLiteral("15/12/2023");
    QTest::newRow("trips by day of the month") << QStringList{tripLine(earlier), tripLine(later)}
                                               << QStringList{tripLine(later), tripLine(earlier)};

    V lower = vehicle();
    lower[V::Tipo] = QStringLiteral("autovettura");
    lower[V::Marca] = QStringLiteral("Alfa");
    V upper = vehicle();
    upper[V::Tipo] = QStringLiteral("Autovettura");
    upper[V::Marca] = QStringLiteral("Bmw");
    V van = vehicle();
    van[V::Tipo] = QStringLiteral("Furgone");
    QTest::newRow("vehicles by type, then make")
        << QStringList{vehicleSearchLine(van), vehicleSearchLine(upper), vehicleSearchLine(lower)}
        << QStringList{vehicleSearchLine(lower), vehicleSearchLine(upper), vehicleSearchLine(van)};
}

void ListLinesTest::listOrder()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, sorted);

    // Entries sort alike, each keeping the position of the record it came
    // from; equal lines keep their file order.
    QList<ListEntry> entries;
    for (qsizetype i = 0; i < lines.size(); ++i)
        entries.append(ListEntry{lines[i], int(i) + 1});
    sortListEntries(entries);
    QCOMPARE(entries.size(), sorted.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].line, sorted[i]);
        QCOMPARE(lines[entries[i].position - 1], entries[i].line);
        if (i > 0 && entries[i - 1].line == entries[i].line)
            QVERIFY(entries[i - 1].position < entries[i].position);
    }

    sortListLines(lines);
    QCOMPARE(lines, sorted);
}

namespace {

// Random lines that put the list order to the test: an alphabet that mixes
// cases, accents and prefixes, and U+0000 (a short line padded for its sort
// key must still come before the same line followed by a real U+0000).
QStringList trickyLines(quint32 seed)
{
    const QString alphabet = QStringLiteral("aAbBzZ _0\u00E8\u00C8~") + QChar(u'\0');
    QRandomGenerator random(seed);
    QStringList lines;
    // Half of them start with a long head that is the same once folded, so
    // that the order is decided after the first few dozen characters.
    const QStringList heads = {QStringLiteral("Autovettura           FIAT Panda"),
                               QStringLiteral("AUTOVETTURA           fiat panda"),
                               QStringLiteral("autovettura           Fiat Panda")};
    for (int i = 0; i < 3000; ++i) {
        QString line = i % 2 ? heads[random.bounded(int(heads.size()))] : QString();
        const int length = random.bounded(6);
        for (int k = 0; k < length; ++k)
            line += alphabet[random.bounded(int(alphabet.size()))];
        lines.append(line);
    }
    // Lines that end, or differ only by case, just before, at and after the
    // edges of the eight-character steps the sort keys are built in, with
    // characters from the top of the 16-bit range.
    const QString wide = QStringLiteral("aA\u20AC") + QChar(u'\uFFFF') + QChar(u'\0');
    for (int i = 0; i < 3000; ++i) {
        QString line = QStringLiteral("Dal: 01/0");
        const int length = random.bounded(20);
        for (int k = 0; k < length; ++k)
            line += k < 12 && random.bounded(4) ? QChar(u'a') : wide[random.bounded(int(wide.size()))];
        lines.append(line);
    }
    // Lines that share long heads code for code, as a make and model padded
    // to its column do: the sort skips what a run of them shares, so the
    // heads end anywhere around the step edges, some lines end inside the
    // head of others, and the tails differ by case, U+0000 or U+FFFF.
    const QString head = QStringLiteral("Furgone              Iveco Daily                     Targa: ");
    for (int i = 0; i < 3000; ++i) {
        QString line = head.first(random.bounded(int(head.size()) + 1));
        const int length = random.bounded(4);
        for (int k = 0; k < length; ++k)
            line += wide[random.bounded(int(wide.size()))];
        if (random.bounded(3) == 0)
            line += head;
        lines.append(line);
    }
    return lines;
}

} // namespace

void ListLinesTest::sortAgreesWithComparison()
{
    // The sort must give the order of compareListText, stably.
    QStringList lines = trickyLines(20250310);
    QStringList expected = lines;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return compareListText(a, b) < 0; });
    sortListLines(lines);
    QCOMPARE(lines, expected);
}

void ListLinesTest::buildOnSeveralThreadsGivesTheOrderOfOneSort_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("records");
    QTest::newRow("two threads") << 2 << 3000;
    QTest::newRow("three threads") << 3 << 3000;
    QTest::newRow("eight threads") << 8 << 3000;
    QTest::newRow("eight threads, one bucket: too few lines sampled") << 8 << 12;
}

// A list built on several threads, its lines split into buckets by lines
// sampled from the archive, is the list one stable sort of every entry in
// file order gives: equal lines, far apart in the file, keep their order.
void ListLinesTest::buildOnSeveralThreadsGivesTheOrderOfOneSort()
{
    QFETCH(int, threads);
    QFETCH(int, records);
    // Records of a length and up to 200 UTF-16 code units; lines of every
    // tricky kind in no order, each twice, the second half of the file
    // repeating the first.
    constexpr int kUnits = 200;
    constexpr int kLength = 2 + 2 * kUnits;
    const QStringList tricky = trickyLines(77);
    QStringList lines;
    for (int i = 0; i < records / 2; ++i)
        lines.append(tricky[i * tricky.size() / (records / 2)]);
    QRandomGenerator random(records);
    std::shuffle(lines.begin(), lines.end(), random);
    lines += lines;
    QByteArray bytes;
    for (const QString& line : lines) {
        QByteArray record(kLength, '\0');
        const quint16 n = static_cast<quint16>(std::min<qsizetype>(line.size(), kUnits));
        std::memcpy(record.data(), &n, 2);
        std::memcpy(record.data() + 2, line.utf16(), 2 * std::size_t(n));
        bytes += record;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Righe.pro"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();
    const auto lineOf = [](const char* raw) {
        quint16 n = 0;
        std::memcpy(&n, raw, 2);
        return QString(reinterpret_cast<const QChar*>(raw + 2), n);
    };
    const auto accept = [lineOf](const char* raw) { return lineOf(raw).size() % 5 != 3; };

    QList<ListEntry> expected;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() % 5 != 3)
            expected.append(ListEntry{lines[i], int(i) + 1});
    sortListEntries(expected);

    const ListScanOverride split(threads, 1);
    RecordArchive archive(file, kLength);
    QVERIFY(archive.open().ok());
    const ListBuild build = buildListEntries(archive, accept, lineOf);
    QVERIFY(build.error.ok());
    QCOMPARE(build.entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(build.entries[i].line, expected[i].line);
        QCOMPARE(build.entries[i].position, expected[i].position);
    }
}

void ListLinesTest::counterText()
{
    QCOMPARE(::counterText(0, false), QStringLiteral("Il presente riepilogo contiene 0 schede"));
    QCOMPARE(::counterText(1234, false), QStringLiteral("Il presente riepilogo contiene 1234 schede"));
    QCOMPARE(::counterText(7, true), QStringLiteral("Il presente riepilogo contiene 7 schede."));
}

#include "ListLinesTest.moc"

ROTA_TEST_GUILESS(ListLinesTest);
