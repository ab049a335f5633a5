#include "shared/core/ListOrder.h"

#include "TestMain.h"
#include "shared/core/ListBuild.h"
#include "shared/core/TextFold.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using V = TSchedaVeicolo;
using T = TSchedaViaggio;

// The search line of a vehicle of `type` and `make`, its other fields empty.
QString vehicleOf(const char* type, const char* make)
{
    V v;
    v[V::Tipo] = QString::fromLatin1(type);
    v[V::Marca] = QString::fromLatin1(make);
    return vehicleSearchLine(v);
}

// The line of a trip leaving on `departure`, its other fields empty.
QString tripLeaving(const char* departure)
{
    T t;
    t[T::DataPartenza] = QString::fromLatin1(departure);
    return tripLine(t);
}

// `rounds` times the lines of `cycle`, one after the other.
QStringList cycled(const QStringList& cycle, int rounds)
{
    QStringList lines;
    for (int r = 0; r < rounds; ++r)
        lines += cycle;
    return lines;
}

} // namespace

class ListOrderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineDateStart_data();
    void lineDateStart();
    void listOrder_data();
    void listOrder();
    void sortAgreesWithComparison();
    void buildOnSeveralThreadsGivesTheOrderOfOneSort_data();
    void buildOnSeveralThreadsGivesTheOrderOfOneSort();
};

void ListOrderTest::lineDateStart_data()
{
    // clang-format off
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::newRow("trip line") << tripLeaving("02/12/2024") << 5;
    QTest::newRow("cost line") << "Data: 02/12/2024   Da: Rossi" << 6;
    QTest::newRow("no caption") << "31/12/2024" << 0;
    QTest::newRow("caption of eight") << "Dal ... 02/12/2024" << 8;
    QTest::newRow("caption of nine") << "Scadenza 02/12/2024" << -1;
    QTest::newRow("blank date") << tripLeaving("") << -1;
    QTest::newRow("day 32") << "Dal: 32/12/2024" << -1;
    QTest::newRow("day 00") << "Dal: 00/12/2024" << -1;
    QTest::newRow("month 13") << "Dal: 02/13/2024" << -1;
    QTest::newRow("one-digit day") << "Dal: 2/12/2024" << -1;
    QTest::newRow("two-digit year") << "Dal: 02/12/24" << -1;
    QTest::newRow("year first") << "Dal: 2024/12/02" << -1;
    QTest::newRow("a number first") << "Tipo 3 02/12/2024" << -1;
    QTest::newRow("vehicle line") << vehicleOf("Autovettura", "Fiat") << -1;
    QTest::newRow("empty") << "" << -1;
    // clang-format on
}

void ListOrderTest::lineDateStart()
{
    QFETCH(QString, line);
    QFETCH(int, start);
    QCOMPARE(::lineDateStart(line), qsizetype(start));
}

void ListOrderTest::listOrder_data()
{
    // clang-format off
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

    QTest::newRow("trips by date, not by day of the month")
        << QStringList{tripLeaving("02/01/2024"), tripLeaving("15/12/2023")}
        << QStringList{tripLeaving("15/12/2023"), tripLeaving("02/01/2024")};
    QTest::newRow("trips of two months")
        << QStringList{tripLeaving("02/12/2024"), tripLeaving("03/11/2024"), tripLeaving("05/12/2024"),
                       tripLeaving("10/11/2024")}
        << QStringList{tripLeaving("03/11/2024"), tripLeaving("10/11/2024"), tripLeaving("02/12/2024"),
                       tripLeaving("05/12/2024")};
    QTest::newRow("one date: the rest of the line, as text")
        << QStringList{"Dal: 02/12/2024  Roma", "Dal: 01/12/2025  Asti", "Dal: 02/12/2024  milano",
                       "Dal: 02/12/2024  Roma"}
        << QStringList{"Dal: 02/12/2024  milano", "Dal: 02/12/2024  Roma", "Dal: 02/12/2024  Roma",
                       "Dal: 01/12/2025  Asti"};
    QTest::newRow("cost lines by date")
        << QStringList{"Data: 15/01/2025   Da: Rossi", "Data: 20/12/2024   Da: Bianchi", "Data: 15/01/2024   Da: Verdi"}
        << QStringList{"Data: 15/01/2024   Da: Verdi", "Data: 20/12/2024   Da: Bianchi", "Data: 15/01/2025   Da: Rossi"};
    QTest::newRow("a date with no caption") << QStringList{"10/11/2024 b", "02/12/2023 c", "02/12/2024 a"}
                                            << QStringList{"02/12/2023 c", "10/11/2024 b", "02/12/2024 a"};
    QTest::newRow("each caption apart, as text")
        << QStringList{"Data: 01/01/2024", "Dal: 05/05/2024", "Dal: 04/06/2023", "Al: 09/09/2025"}
        << QStringList{"Al: 09/09/2025", "Dal: 04/06/2023", "Dal: 05/05/2024", "Data: 01/01/2024"};
    QTest::newRow("a trip with no departure date first")
        << QStringList{tripLeaving("05/12/2024"), tripLeaving(""), tripLeaving("03/11/2024")}
        << QStringList{tripLeaving(""), tripLeaving("03/11/2024"), tripLeaving("05/12/2024")};
    QTest::newRow("what is not a date stays text, beside dates read year first")
        << QStringList{"Dal: 10/13/2024", "Dal: 02/12/2024", "Dal: 1/12/2024", "Scadenza: 01/02/2025",
                       "Scadenza: 10/01/2025"}
        << QStringList{"Dal: 1/12/2024", "Dal: 10/13/2024", "Dal: 02/12/2024", "Scadenza: 01/02/2025",
                       "Scadenza: 10/01/2025"};
    QTest::newRow("vehicles by type, then make")
        << QStringList{vehicleOf("Furgone", "Fiat"), vehicleOf("Autovettura", "Bmw"), vehicleOf("autovettura", "Alfa")}
        << QStringList{vehicleOf("autovettura", "Alfa"), vehicleOf("Autovettura", "Bmw"), vehicleOf("Furgone", "Fiat")};

    QTest::newRow("empty lines first") << QStringList{" ", "", "A", ""} << QStringList{"", "", " ", "A"};
    QTest::newRow("numbers by their characters, not their value")
        << QStringList{"9 km", "10 km", "Km 5", "100 km"} << QStringList{"10 km", "100 km", "9 km", "Km 5"};

    // A pass keys sixteen characters at a time: lines decided before, at and
    // after the sixteenth character, and lines tied over several passes.
    const QString pass = QStringLiteral("Autovettura Fiat");
    QTest::newRow("decided around the sixteenth character")
        << QStringList{pass.toUpper() + " Panda", "Autovettura Fiaz", pass.toLower() + " panda", pass, pass + "Panda",
                       "Autovettura Fia"}
        << QStringList{"Autovettura Fia", pass, pass.toUpper() + " Panda", pass.toLower() + " panda", pass + "Panda",
                       "Autovettura Fiaz"};
    const QString x40(40, u'x');
    QTest::newRow("tied for two passes, decided in the third")
        << QStringList{x40 + "b", x40.toUpper() + "a", x40, x40.toUpper() + "A"}
        << QStringList{x40, x40.toUpper() + "a", x40.toUpper() + "A", x40 + "b"};

    // A line that ends is padded in its key; the padding must not pass for U+0000.
    const QChar nul(u'\0');
    QTest::newRow("a line before its continuation by U+0000")
        << QStringList{QStringLiteral("AB") + nul, pass + nul, "AB", pass, QStringLiteral("AB") + nul + nul}
        << QStringList{"AB", QStringLiteral("AB") + nul, QStringLiteral("AB") + nul + nul, pass, pass + nul};
    // Codes from U+8000 up, in lines of a full pass: folding touches a-z alone.
    const auto plate = [](QChar c) { return QStringLiteral("Targa: ") + c + QStringLiteral("0123456789"); };
    QTest::newRow("codes above U+8000 keep their code")
        << QStringList{plate(u'\uFF41'), plate(u'z'), plate(u'\uFFFF'), plate(u'\uFF21'), plate(u'\u00E8'), plate(u'Z')}
        << QStringList{plate(u'z'), plate(u'Z'), plate(u'\u00E8'), plate(u'\uFF21'), plate(u'\uFF41'), plate(u'\uFFFF')};

    // Many lines of few distinct keys are dealt out by key, not compared: the
    // equal lines must still come in their order.
    QStringList byType;
    byType << QStringList(20, QStringLiteral("Autobus"));
    for (int i = 0; i < 20; ++i)
        byType << QStringLiteral("autocarro") << QStringLiteral("AUTOCARRO");
    byType << QStringList(20, QStringLiteral("Furgone"));
    QTest::newRow("many lines of few distinct keys")
        << cycled({"Furgone", "autocarro", "Autobus", "AUTOCARRO"}, 20) << byType;
    // More distinct keys than a quarter of the lines: compared after all.
    QStringList types;
    for (int k = 0; k < 25; ++k)
        types << QStringLiteral("Tipo %1").arg((k * 7) % 25, 2, 10, QChar(u'0'));
    QStringList byNumber;
    for (int k = 0; k < 25; ++k)
        byNumber << QStringList(3, QStringLiteral("Tipo %1").arg(k, 2, 10, QChar(u'0')));
    QTest::newRow("many lines of many distinct keys") << cycled(types, 3) << byNumber;
    // clang-format on
}

void ListOrderTest::listOrder()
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

    // The order of entries reached through pointers, as a list built in parts sorts them.
    QList<ListEntry> unsorted;
    std::vector<ListEntry*> pointers;
    for (qsizetype i = 0; i < lines.size(); ++i)
        unsorted.append(ListEntry{lines[i], int(i) + 1});
    for (ListEntry& entry : unsorted)
        pointers.push_back(&entry);
    const std::vector<qsizetype> order = listEntryOrder(pointers);
    QCOMPARE(qsizetype(order.size()), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        QCOMPARE(unsorted[order[std::size_t(i)]].position, entries[i].position);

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
    const QStringList heads
        = {QStringLiteral("Autovettura           FIAT Panda"), QStringLiteral("AUTOVETTURA           fiat panda"),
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
    // Lines that begin with a date, or nearly: captions of every length up
    // to nine, dates that are no dates, equal dates with tails that differ by
    // case or U+0000, lines that end inside their date, year-first dates.
    const QStringList captions{"", "Dal: ", "Data: ", "al", "DAL: ", "Dal ... ", "Scadenza "};
    const QStringList dates{"02/12/2024", "03/11/2024", "02/12/2023", "31/01/2024", "32/01/2024",
                            "10/13/2024", "2024/12/02", "02/12/2",    "1/12/2024"};
    for (int i = 0; i < 3000; ++i) {
        QString line = captions[random.bounded(int(captions.size()))] + dates[random.bounded(int(dates.size()))];
        const int length = random.bounded(5);
        for (int k = 0; k < length; ++k)
            line += wide[random.bounded(int(wide.size()))];
        lines.append(line.first(random.bounded(4) ? line.size() : random.bounded(int(line.size()) + 1)));
    }
    return lines;
}

} // namespace

void ListOrderTest::sortAgreesWithComparison()
{
    // The sort must give the order of compareListLines, stably.
    QStringList lines = trickyLines(20250310);
    QStringList expected = lines;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return compareListLines(a, b) < 0; });
    sortListLines(lines);
    QCOMPARE(lines, expected);
}

void ListOrderTest::buildOnSeveralThreadsGivesTheOrderOfOneSort_data()
{
    // clang-format off
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("records");
    QTest::newRow("two threads") << 2 << 3000;
    QTest::newRow("three threads") << 3 << 3000;
    QTest::newRow("eight threads") << 8 << 3000;
    QTest::newRow("eight threads, one bucket: too few lines sampled") << 8 << 12;
    // clang-format on
}

// A list built on several threads, its lines split into buckets by lines
// sampled from the archive, is the list one stable sort of every entry in
// file order gives: equal lines, far apart in the file, keep their order.
void ListOrderTest::buildOnSeveralThreadsGivesTheOrderOfOneSort()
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

#include "ListOrderTest.moc"

ROTA_TEST_GUILESS(ListOrderTest);
