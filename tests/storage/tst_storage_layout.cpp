// Byte layouts of the three records, the field text rules and the code page,
// checked against bytes written out by hand.

#include "TestMain.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"

#include <QTest>

#include <vector>

namespace {

// Checks the fixed byte layouts of TSchedaVeicolo, TSchedaViaggio and TVoceCosto, and the
// single-field rules beneath them. A field of capacity c is one length byte followed by c text
// bytes, so the next field begins c+1 bytes later. checkLayout verifies that each hand table tiles
// its record this way, then fills every field, encodes it, checks each byte at its hand offset,
// and reads all fields back through decode and read. Other tests drive fieldtext::encode, decode
// and decodeInto on lone fields for trimming, cutting and '?' replacement, and check zero filling,
// clamping of oversized length bytes, and the codepage mapping of all 256 bytes in both
// directions.
struct HandField {
    // Compared with R::fieldName for the field at the same index.
    const char* name;
    // Position of the field's length byte; the text starts one byte later.
    int offset;
    // Most text bytes the field holds, not counting the length byte.
    int capacity;
};

// Offsets and capacities copied by hand from the record tables.
// clang-format off
const std::vector<HandField> kVeicolo = {
    {"Tipo", 0, 50}, {"Destinazione", 51, 50}, {"Marca", 102, 50}, {"Modello", 153, 50},
    {"Targa", 204, 12}, {"Anno", 217, 20}, {"Colore", 238, 50}, {"Telaio", 289, 10},
    {"Pneumatici", 300, 120}, {"Stato", 421, 50}, {"Chilometri", 472, 50}, {"Lettura", 523, 10},
    {"Alimentazione", 534, 50}, {"Cilindrata", 585, 50}, {"KW", 636, 50}, {"Ambiente", 687, 50},
    {"Posti", 738, 50}, {"Portata", 789, 50}, {"Compagnia", 840, 120},
    {"TelAssicuratore", 961, 50}, {"Polizza", 1012, 50}, {"Incidenti", 1063, 250},
    {"Proprietario", 1314, 50}, {"Autista", 1365, 50}, {"TelAutista", 1416, 50},
    {"Meccanico", 1467, 50}, {"TelMeccanico", 1518, 50}, {"ScadRevisione", 1569, 10},
    {"ScadTagliando", 1580, 10}, {"ScadAssicurazione", 1591, 10}, {"ScadBollo", 1602, 10},
    {"Note", 1613, 250}, {"File01", 1864, 250}, {"File02", 2115, 250}, {"File03", 2366, 250},
    {"Desc01", 2617, 250}, {"Desc02", 2868, 250}, {"Desc03", 3119, 250},
};

// For example DataPartenza at 0 with capacity 10 uses bytes 0 to 10, so OraPartenza starts at 11;
// the last field, 3127 + 250 + 1, ends at 3378.
const std::vector<HandField> kViaggio = {
    {"DataPartenza", 0, 10}, {"OraPartenza", 11, 5}, {"DataRientro", 17, 10},
    {"OraRientro", 28, 5}, {"Luogo", 34, 120}, {"Itinerario", 155, 250}, {"Scopo", 406, 250},
    {"Veicolo", 657, 50}, {"Targa", 708, 30}, {"Conduttore", 739, 50},
    {"Supplementare", 790, 50}, {"Persone", 841, 250}, {"TotViaggiatori", 1092, 5},
    {"Merce", 1098, 250},
    {"DataRif01", 1349, 10}, {"OraRif01", 1360, 5}, {"Stazione01", 1366, 50}, {"Litri01", 1417, 5}, {"Importo01", 1423, 15},
    {"DataRif02", 1439, 10}, {"OraRif02", 1450, 5}, {"Stazione02", 1456, 50}, {"Litri02", 1507, 5}, {"Importo02", 1513, 15},
    {"DataRif03", 1529, 10}, {"OraRif03", 1540, 5}, {"Stazione03", 1546, 50}, {"Litri03", 1597, 5}, {"Importo03", 1603, 15},
    {"DataRif04", 1619, 10}, {"OraRif04", 1630, 5}, {"Stazione04", 1636, 50}, {"Litri04", 1687, 5}, {"Importo04", 1693, 15},
    {"DataRif05", 1709, 10}, {"OraRif05", 1720, 5}, {"Stazione05", 1726, 50}, {"Litri05", 1777, 5}, {"Importo05", 1783, 15},
    {"LitriTot", 1799, 5}, {"ImportoTot", 1805, 15}, {"KmPartenza", 1821, 15},
    {"KmRientro", 1837, 15}, {"KmPercorsi", 1853, 15}, {"InCorso", 1869, 2},
    {"File01", 1872, 250}, {"File02", 2123, 250}, {"File03", 2374, 250},
    {"Desc01", 2625, 250}, {"Desc02", 2876, 250}, {"Desc03", 3127, 250},
};

// Importo at 106 with capacity 15 ends at 106 + 15 + 1 = 122, the record length.
const std::vector<HandField> kCosto = {
    {"Data", 0, 10}, {"Causale", 11, 40}, {"Pagatore", 52, 26}, {"Beneficiario", 79, 26},
    {"Importo", 106, 15},
};
// clang-format on

// Field i filled to its capacity with one letter, different from its neighbours'.
char letterOf(std::size_t i)
{
    // Letters repeat every 26 fields, so only nearby fields are sure to differ, which is enough to
    // expose text written one field too early or too late.
    return static_cast<char>('A' + i % 26);
}

// Fills every field to its capacity, encodes, and checks each byte against the hand table.
template <typename R>
void checkLayout(const std::vector<HandField>& hand, int length)
{
    QCOMPARE(R::FieldCount, hand.size());
    QCOMPARE(R::Length, length);
    // The hand table itself must tile the record without gap or overlap.
    int next = 0;
    for (const HandField& f : hand) {
        QCOMPARE(f.offset, next);
        next = f.offset + f.capacity + 1;
    }
    QCOMPARE(next, length);

    R rec;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        // The cast assumes the Field values run from 0 in the same order as the hand table.
        const auto field = static_cast<typename R::Field>(i);
        QCOMPARE(QLatin1String(R::fieldName(field)), QLatin1String(hand[i].name));
        // Filling to capacity sets every text byte, so an off-by-one offset or an early cut shows
        // up as a wrong letter.
        rec[field] = QString(hand[i].capacity, QLatin1Char(letterOf(i)));
    }
    const QByteArray bytes = rec.encode();
    QCOMPARE(bytes.size(), length);
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const HandField& f = hand[i];
        // The letters are ASCII, one byte each, so the length byte must equal the capacity.
        QVERIFY2(static_cast<unsigned char>(bytes[f.offset]) == f.capacity, f.name);
        QVERIFY2(bytes.mid(f.offset + 1, f.capacity) == QByteArray(f.capacity, letterOf(i)), f.name);
    }

    // And back: every field reads its own letters.
    const R back = R::decode(bytes);
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const auto field = static_cast<typename R::Field>(i);
        QCOMPARE(back[field], rec[field]);
        QCOMPARE(R::read(bytes.constData(), field), rec[field]);
    }
}

// Building from ints lets values such as 0 and bytes above 0x7F be written without string-literal
// escapes.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

class TestStorageLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFieldAtItsHandWrittenOffset_data();
    void everyFieldAtItsHandWrittenOffset();
    void costRecordMatchesHandWrittenBytes();
    void inCorsoStoredAsSingleByteAccent_data();
    void inCorsoStoredAsSingleByteAccent();
    void writingTrimsCutsAndReplaces_data();
    void writingTrimsCutsAndReplaces();
    void longTextCutToCapacityInRecord();
    void bytesAfterTextAreZerosOverAnEarlierRecord();
    void readingIgnoresBytesAfterLengthAndTrims();
    void lengthByteAboveCapacityIsClamped();
    void allZeroRecordDecodesEmpty();
    void codePageRoundTripsAllBytes();
};

void TestStorageLayout::everyFieldAtItsHandWrittenOffset_data()
{
    // clang-format off
    QTest::addColumn<QString>("record");
    QTest::newRow("TSchedaVeicolo") << QStringLiteral("veicolo");
    QTest::newRow("TSchedaViaggio") << QStringLiteral("viaggio");
    QTest::newRow("TVoceCosto") << QStringLiteral("costo");
    // clang-format on
}

void TestStorageLayout::everyFieldAtItsHandWrittenOffset()
{
    QFETCH(QString, record);
    // 3370, 3378 and 122 are where the last field of each hand table ends.
    if (record == QLatin1String("veicolo"))
        checkLayout<TSchedaVeicolo>(kVeicolo, 3370);
    else if (record == QLatin1String("viaggio"))
        checkLayout<TSchedaViaggio>(kViaggio, 3378);
    else
        checkLayout<TVoceCosto>(kCosto, 122);
}

// Each field is expected as its length byte, then the text, then zeros up to capacity; for example
// "Cambio gomme" is 12 of 40 bytes, so 28 zeros follow, and the five fields take 11 + 41 + 27 + 27
// + 16 = 122 bytes.
void TestStorageLayout::costRecordMatchesHandWrittenBytes()
{
    TVoceCosto c;
    c[TVoceCosto::Data] = QStringLiteral("10/03/2025");
    c[TVoceCosto::Causale] = QStringLiteral("Cambio gomme");
    c[TVoceCosto::Pagatore] = QStringLiteral("Ditta");
    c[TVoceCosto::Beneficiario] = QStringLiteral("Officina Rossi");
    c[TVoceCosto::Importo] = QStringLiteral("125,40");

    QByteArray expected;
    expected += QByteArray("\x0A"
                           "10/03/2025");
    expected += QByteArray("\x0C"
                           "Cambio gomme")
        + QByteArray(28, '\0');
    expected += QByteArray("\x05"
                           "Ditta")
        + QByteArray(21, '\0');
    expected += QByteArray("\x0E"
                           "Officina Rossi")
        + QByteArray(12, '\0');
    expected += QByteArray("\x06"
                           "125,40")
        + QByteArray(9, '\0');
    QCOMPARE(expected.size(), 122);
    QCOMPARE(c.encode(), expected);
}

void TestStorageLayout::inCorsoStoredAsSingleByteAccent_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // ì must be stored as the single code-page byte 0xEC, so the length byte counts 2 for "Sì".
    QTest::newRow("Sì") << QStringLiteral("Sì") << bytesOf({0x02, 0x53, 0xEC});
    QTest::newRow("No") << QStringLiteral("No") << bytesOf({0x02, 0x4E, 0x6F});
    // clang-format on
}

void TestStorageLayout::inCorsoStoredAsSingleByteAccent()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    TSchedaViaggio v;
    v[TSchedaViaggio::InCorso] = text;
    const QByteArray raw = v.encode();
    // InCorso starts at 1869 with capacity 2, so three bytes hold its length and text.
    QCOMPARE(raw.mid(1869, 3), bytes);
    // Byte 1872 is File01's length byte, which is zero because File01 was left empty.
    QCOMPARE(raw.at(1872), '\0'); // File01 follows, empty
    QCOMPARE(TSchedaViaggio::read(raw.constData(), TSchedaViaggio::InCorso), text);
}

void TestStorageLayout::writingTrimsCutsAndReplaces_data()
{
    // clang-format off
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // length byte and text
    QTest::addColumn<QString>("readBack");

    // Blanks and control characters go from both ends while the inner double space stays, leaving
    // 11 bytes.
    QTest::newRow("blanks and controls at both ends")
        << 20 << QStringLiteral(" \t\r\n Fiat  Panda\x01\x1F \n") << QByteArray("\x0B" "Fiat  Panda")
        << QStringLiteral("Fiat  Panda");
    // Text that trims to nothing is stored as length 0 and reads back as a null QString.
    QTest::newRow("only blanks") << 20 << QStringLiteral("   \t ") << bytesOf({0}) << QString();
    // 17 characters are cut to the 10-byte capacity.
    QTest::newRow("over capacity cut") << 10 << QStringLiteral("ZFA31200000123456")
                                       << QByteArray("\x0A" "ZFA3120000") << QStringLiteral("ZFA3120000");
    // Trimming comes before cutting: cutting first would keep three blanks and only "12".
    QTest::newRow("cut after trimming") << 5 << QStringLiteral("   123456") << QByteArray("\x05" "12345")
                                        << QStringLiteral("12345");
    QTest::newRow("trailing blank left by the cut is trimmed on reading")
        << 5 << QStringLiteral("Ab cd ef") << QByteArray("\x05" "Ab cd") << QStringLiteral("Ab cd");
    // The blank left at the cut is stored and counted in the length of 3, and only decoding trims
    // it to "Ab".
    QTest::newRow("inner cut blank") << 3 << QStringLiteral("Ab cd") << QByteArray("\x03" "Ab ")
                                     << QStringLiteral("Ab");
    // A character outside the code page becomes one '?' and the rest of the text is kept.
    QTest::newRow("Greek outside the code page") << 20 << QStringLiteral("Ω Roma")
                                                 << QByteArray("\x06" "? Roma") << QStringLiteral("? Roma");
    QTest::newRow("Cyrillic") << 20 << QStringLiteral("Москва") << QByteArray("\x06" "??????")
                              << QStringLiteral("??????");
    // The emoji is two UTF-16 units but still yields one '?', giving length 5.
    QTest::newRow("emoji is one ?") << 20 << QStringLiteral("Ok \U0001F600!") << QByteArray("\x05" "Ok ?!")
                                    << QStringLiteral("Ok ?!");
    // € and à each take one code-page byte, 0x80 and 0xE0, so seven characters give length 7.
    QTest::newRow("euro and accents") << 20 << QStringLiteral("€ città")
                                      << bytesOf({7, 0x80, ' ', 'c', 'i', 't', 't', 0xE0})
                                      << QStringLiteral("€ città");
    // clang-format on
}

void TestStorageLayout::writingTrimsCutsAndReplaces()
{
    QFETCH(int, capacity);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);

    // The 0xFF fill shows whether encode zeroes every byte after the text, up to capacity plus
    // one.
    QByteArray field(capacity + 1, '\xFF');
    fieldtext::encode(field.data(), capacity, text);
    QCOMPARE(field.left(stored.size()), stored);
    QCOMPARE(field.mid(stored.size()), QByteArray(capacity + 1 - stored.size(), '\0'));
    QCOMPARE(fieldtext::decode(field.constData(), capacity), readBack);
    // Scans decode into a buffer of their own: the same text.
    QChar buffer[255];
    QCOMPARE(fieldtext::decodeInto(buffer, field.constData(), capacity).toString(), readBack);
}

void TestStorageLayout::longTextCutToCapacityInRecord()
{
    TSchedaVeicolo v;
    v[TSchedaVeicolo::Telaio] = QStringLiteral("ZFA31200000ABCD"); // 15 characters
    v[TSchedaVeicolo::Pneumatici] = QStringLiteral("P");
    const QByteArray raw = v.encode();
    // Telaio at 289 with capacity 10 keeps the first 10 characters, with length byte 10.
    QCOMPARE(raw.mid(289, 11),
             QByteArray("\x0A"
                        "ZFA3120000"));
    // Pneumatici's length byte at 300 must still read 1, so the cut text did not spill into the
    // next field.
    QCOMPARE(raw.mid(300, 2),
             QByteArray("\x01"
                        "P")); // the next field is untouched

    TSchedaViaggio t;
    t[TSchedaViaggio::LitriTot] = QStringLiteral("123456");
    // LitriTot has capacity 5, so "123456" is stored as "12345".
    QCOMPARE(t.encode().mid(1799, 6),
             QByteArray("\x05"
                        "12345"));
}

void TestStorageLayout::bytesAfterTextAreZerosOverAnEarlierRecord()
{
    TVoceCosto longer;
    // Every field gets 40 X's, cut to each capacity, so the whole buffer is non-zero text before
    // the second encode.
    for (std::size_t i = 0; i < TVoceCosto::FieldCount; ++i)
        longer[static_cast<TVoceCosto::Field>(i)] = QString(40, QLatin1Char('X'));
    TVoceCosto shorter;
    shorter[TVoceCosto::Causale] = QStringLiteral("Olio");

    QByteArray buffer(TVoceCosto::Length, '\0');
    longer.encodeInto(buffer.data());
    // Encoding the shorter record into the same buffer must overwrite every byte, including the
    // zeros after "Olio", leaving nothing of the longer one.
    shorter.encodeInto(buffer.data());

    QByteArray expected(122, '\0');
    expected.replace(11, 5,
                     QByteArray("\x04"
                                "Olio"));
    QCOMPARE(buffer, expected);
}

void TestStorageLayout::readingIgnoresBytesAfterLengthAndTrims()
{
    // A record from an earlier run: leftovers after each length, blanks inside the text.
    QByteArray raw(122, '\xEE');
    raw.replace(0, 11,
                QByteArray("\x04"
                           "1/3 "));
    raw.replace(11, 9,
                QByteArray("\x08"
                           " Bollo\t "));
    raw[52] = 0;
    raw[79] = 0;
    raw.replace(106, 6,
                QByteArray("\x05"
                           "45,50"));
    const TVoceCosto c = TVoceCosto::decode(raw);
    QCOMPARE(c[TVoceCosto::Data], QStringLiteral("1/3"));
    QCOMPARE(c[TVoceCosto::Causale], QStringLiteral("Bollo"));
    QCOMPARE(c[TVoceCosto::Pagatore], QString());
    QCOMPARE(c[TVoceCosto::Beneficiario], QString());
    QCOMPARE(c[TVoceCosto::Importo], QStringLiteral("45,50"));
}

void TestStorageLayout::lengthByteAboveCapacityIsClamped()
{
    QByteArray raw(122, '\0');
    raw.replace(0, 11,
                QByteArray("\xC8"
                           "10/03/2025")); // length 200 in a 10-byte field
    raw.replace(11, 5,
                QByteArray("\x04"
                           "Olio"));
    raw[106] = static_cast<char>(0xFF); // Importo: length 255, and the record ends after 15
    // Fifteen digits fill Importo to the end of the record, so a length of 255 must be clamped to
    // 15 or the read would run past byte 122.
    raw.replace(107, 15, QByteArray("123456789012345"));

    // The static read gets only a pointer and no size, so the capacity is the only bound on the
    // 200 of the length byte.
    QCOMPARE(TVoceCosto::read(raw.constData(), TVoceCosto::Data), QStringLiteral("10/03/2025"));
    const TVoceCosto c = TVoceCosto::decode(raw);
    QCOMPARE(c[TVoceCosto::Data], QStringLiteral("10/03/2025"));
    QCOMPARE(c[TVoceCosto::Causale], QStringLiteral("Olio"));
    QCOMPARE(c[TVoceCosto::Importo], QStringLiteral("123456789012345"));
}

void TestStorageLayout::allZeroRecordDecodesEmpty()
{
    // One array of the longest record length serves all three decodes; for veicolo and costo the
    // extra bytes past their length are left unread by the test's expectation.
    const QByteArray zeros(3378, '\0');
    const auto veicolo = TSchedaVeicolo::decode(zeros);
    for (std::size_t i = 0; i < TSchedaVeicolo::FieldCount; ++i)
        QVERIFY(veicolo[static_cast<TSchedaVeicolo::Field>(i)].isEmpty());
    const auto viaggio = TSchedaViaggio::decode(zeros);
    for (std::size_t i = 0; i < TSchedaViaggio::FieldCount; ++i)
        QVERIFY(viaggio[static_cast<TSchedaViaggio::Field>(i)].isEmpty());
    const auto costo = TVoceCosto::decode(zeros);
    for (std::size_t i = 0; i < TVoceCosto::FieldCount; ++i)
        QVERIFY(costo[static_cast<TVoceCosto::Field>(i)].isEmpty());
    // A default record encodes to all zeros, every length byte included.
    QCOMPARE(TSchedaVeicolo().encode(), QByteArray(3370, '\0'));
}

void TestStorageLayout::codePageRoundTripsAllBytes()
{
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    const QString text = codepage::fromCp1252(all);
    QCOMPARE(text.size(), 256);

    // Bytes 0x00 to 0x7F and 0xA0 to 0xFF must map to the code point of the same value.
    for (int b = 0; b < 0x80; ++b)
        QCOMPARE(text[b].unicode(), char16_t(b));
    for (int b = 0xA0; b < 0x100; ++b)
        QCOMPARE(text[b].unicode(), char16_t(b));
    // The 0x80..0x9F row, by hand; 81 8D 8F 90 9D are undefined and keep their C1 value.
    const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int i = 0; i < 32; ++i)
        QCOMPARE(text[0x80 + i].unicode(), high[i]);

    // Encoding back must restore all 256 bytes, the five undefined ones included, since they were
    // kept as their C1 code points.
    QCOMPARE(codepage::toCp1252(text), all);
}

ROTA_TEST_GUILESS(TestStorageLayout);
#include "tst_storage_layout.moc"
