#include "shared/core/ListLines.h"

#include "shared/core/TextFold.h"
#include "storage/CodePage.h"
#include "storage/FieldText.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ROTAMONDO_SSE2_KEYS
#endif

namespace {

// Longest text a field can give: a length byte holds at most 255.
constexpr qsizetype kFieldMax = 255;

// The field texts of a record in memory, as they read back once stored.
template <typename Rec>
struct StoredFields {
    const Rec& record;
    // Writes the field's text at `out`; returns its length (at most kFieldMax).
    qsizetype write(char16_t* out, typename Rec::Field f) const
    {
        char buffer[256];
        const int capacity = Rec::capacity(f);
        fieldtext::encode(buffer, capacity, record[f]);
        const QString text = fieldtext::decode(buffer, capacity);
        std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out);
        return text.size();
    }
};

// The field texts of a raw stored record, decoded straight into the line. The
// blanks are trimmed on the bytes (in Windows-1252 the bytes up to 0x20 are
// exactly the characters up to U+0020), so no field needs a string of its own.
template <typename Rec>
struct RawFields {
    const char* raw;
    qsizetype write(char16_t* out, typename Rec::Field f) const
    {
        const char* field = raw + Rec::offset(f);
        const int length = std::min<int>(Rec::capacity(f), static_cast<unsigned char>(field[0]));
        const auto* first = reinterpret_cast<const unsigned char*>(field + 1);
        const auto* last = first + length;
        while (first < last && *first <= 0x20)
            ++first;
        while (last > first && last[-1] <= 0x20)
            --last;
        codepage::decodeCp1252(reinterpret_cast<QChar*>(out), reinterpret_cast<const char*>(first), last - first);
        return last - first;
    }
};

// A line under construction, in a buffer on the stack: literal pieces, fields
// fitted to their column, and the last field as it is. The line becomes a
// string once, at its final length.
template <typename Get>
class LineText {
public:
    explicit LineText(const Get& get) : get_(get) {}

    template <std::size_t N>
    LineText& literal(const char16_t (&piece)[N])
    {
        std::copy_n(piece, N - 1, text_ + size_);
        size_ += N - 1;
        return *this;
    }
    template <typename Field>
    LineText& fitted(Field f, int width)
    {
        const qsizetype start = size_;
        size_ += get_.write(text_ + size_, f);
        return fitTo(start, width);
    }
    // Two fields joined by one space and fitted together (make and model).
    template <typename Field>
    LineText& fittedPair(Field first, Field second, int width)
    {
        const qsizetype start = size_;
        size_ += get_.write(text_ + size_, first);
        text_[size_++] = u' ';
        size_ += get_.write(text_ + size_, second);
        return fitTo(start, width);
    }
    template <typename Field>
    QString finish(Field f)
    {
        size_ += get_.write(text_ + size_, f);
        return QString(reinterpret_cast<const QChar*>(text_), size_);
    }

private:
    LineText& fitTo(qsizetype start, int width)
    {
        if (size_ - start < width)
            std::fill(text_ + size_, text_ + start + width, u' ');
        size_ = start + width;
        return *this;
    }

    const Get& get_;
    // The fitted columns of the longest layout stay under 200 characters; a
    // pair or a last field adds at most two fields before it is cut.
    char16_t text_[256 + 2 * kFieldMax + 1];
    qsizetype size_ = 0;
};

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using C = TVoceCosto;

template <typename Get>
QString buildDeadlineLine(const Get& get, V::Field deadlineField)
{
    return LineText<Get>(get)
        .fitted(V::Tipo, 20)
        .literal(u"  ")
        .fittedPair(V::Marca, V::Modello, 30)
        .literal(u"  Targa: ")
        .fitted(V::Targa, 12)
        .literal(u"  Scad. ")
        .fitted(deadlineField, 10)
        .literal(u"  Km: ")
        .fitted(V::Chilometri, 10)
        .literal(u"  Titolare: ")
        .finish(V::Proprietario);
}

template <typename Get>
QString buildVehicleSearchLine(const Get& get)
{
    return LineText<Get>(get)
        .fitted(V::Tipo, 20)
        .literal(u"  ")
        .fittedPair(V::Marca, V::Modello, 30)
        .literal(u"  Targa: ")
        .fitted(V::Targa, 12)
        .literal(u"  Titolare: ")
        .fitted(V::Proprietario, 30)
        .literal(u"  Anno: ")
        .fitted(V::Anno, 10)
        .literal(u"  Km: ")
        .finish(V::Chilometri);
}

// Columns 1-118, shared by the trip and the summary lines.
template <typename Get>
LineText<Get>& tripHead(LineText<Get>& line)
{
    return line.literal(u"Dal: ")
        .fitted(T::DataPartenza, 10)
        .literal(u"  Al: ")
        .fitted(T::DataRientro, 10)
        .literal(u"  ")
        .fitted(T::Luogo, 25)
        .literal(u"  ")
        .fitted(T::Veicolo, 25)
        .literal(u"  Targa: ")
        .fitted(T::Targa, 10)
        .literal(u"  Litri: ")
        .fitted(T::LitriTot, 5);
}

template <typename Get>
QString buildTripLine(const Get& get)
{
    LineText<Get> line(get);
    return tripHead(line)
        .literal(u"  Costo: \u20AC ")
        .fitted(T::ImportoTot, 12)
        .literal(u"  Km: ")
        .finish(T::KmPercorsi);
}

template <typename Get>
QString buildSummaryLine(const Get& get)
{
    LineText<Get> line(get);
    return tripHead(line)
        .literal(u"  Km: ")
        .fitted(T::KmPercorsi, 10)
        .literal(u"  Costo: \u20AC ")
        .finish(T::ImportoTot);
}

template <typename Get>
QString buildCostLine(const Get& get)
{
    return LineText<Get>(get)
        .literal(u"Data: ")
        .fitted(C::Data, 10)
        .literal(u"   Da: ")
        .fitted(C::Pagatore, 26)
        .literal(u"   A: ")
        .fitted(C::Beneficiario, 26)
        .literal(u"  Causale: ")
        .fitted(C::Causale, 40)
        .literal(u"  Costo: \u20AC ")
        .finish(C::Importo);
}

} // namespace

QString fit(QStringView text, int width)
{
    QString out = text.first(std::min<qsizetype>(text.size(), width)).toString();
    out.resize(width, u' ');
    return out;
}

QString deadlineLine(const TSchedaVeicolo& record, TSchedaVeicolo::Field deadlineField)
{
    return buildDeadlineLine(StoredFields<V>{record}, deadlineField);
}
QString deadlineLine(const char* raw, TSchedaVeicolo::Field deadlineField)
{
    return buildDeadlineLine(RawFields<V>{raw}, deadlineField);
}

QString vehicleSearchLine(const TSchedaVeicolo& record)
{
    return buildVehicleSearchLine(StoredFields<V>{record});
}
QString vehicleSearchLine(const char* raw)
{
    return buildVehicleSearchLine(RawFields<V>{raw});
}

QString tripLine(const TSchedaViaggio& record)
{
    return buildTripLine(StoredFields<T>{record});
}
QString tripLine(const char* raw)
{
    return buildTripLine(RawFields<T>{raw});
}

QString summaryLine(const TSchedaViaggio& record)
{
    return buildSummaryLine(StoredFields<T>{record});
}
QString summaryLine(const char* raw)
{
    return buildSummaryLine(RawFields<T>{raw});
}

QString costLine(const TVoceCosto& record)
{
    return buildCostLine(StoredFields<C>{record});
}
QString costLine(const char* raw)
{
    return buildCostLine(RawFields<C>{raw});
}

namespace {

// The list order of `count` lines, `lineAt(i)` giving line i: the indexes of
// the lines in that order, equal lines keeping their relative order.
//
// A most-significant-first sort on packed keys: each pass keys the lines of a
// range by sixteen folded characters (four words compared as integers order
// them like compareListText), sorts the range by key, then sorts each run of
// equal keys by the next sixteen characters. The lines' text is read once per
// pass and never compared whole, so the lines that share long heads ("Dal: ",
// a vehicle type) cost a few passes over small keys, not a walk over both
// texts at every comparison.
template <class LineAt>
std::vector<qsizetype> listOrder(qsizetype count, const LineAt& lineAt)
{
    static constexpr qsizetype kWords = 4;
    static constexpr qsizetype kChars = 4 * kWords;
    static constexpr std::size_t kAhead = 32;
    // Small, as the sort moves it about: the line's text is found through its index.
    struct Key {
        quint64 word[kWords]; // the characters of the pass, folded, 16 bits each
        quint32 index;        // the line
        quint32 chars;        // characters of the line in this pass (0 to 16): a
                              // line that ends inside the pass is padded with
                              // zeros, and this tells the padding from a real U+0000
    };
    std::vector<QStringView> texts(static_cast<std::size_t>(count));
    const auto sameKey = [](const Key& a, const Key& b) {
        return std::equal(a.word, a.word + kWords, b.word) && a.chars == b.chars;
    };
    const auto less = [](const Key& a, const Key& b) {
        for (qsizetype w = 0; w < kWords; ++w)
            if (a.word[w] != b.word[w])
                return a.word[w] < b.word[w];
        if (a.chars != b.chars)
            return a.chars < b.chars; // equal so far: the shorter is a prefix of the other
        return a.index < b.index;     // equal lines keep their order
    };
    const auto keyOf = [&texts](Key& key, qsizetype from) {
        const QStringView line = texts[key.index];
        const qsizetype n = std::clamp<qsizetype>(line.size() - from, 0, kChars);
        const char16_t* text = line.utf16() + std::min(from, line.size());
#ifdef ROTAMONDO_SSE2_KEYS
        if (n == kChars) {
            // The sixteen characters at once: a-z folded to A-Z (the compare is
            // signed, so the codes from U+8000 up stay as they are), then each
            // four put first to last in a word.
            for (qsizetype half = 0; half < 2; ++half) {
                __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8 * half));
                const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(c, _mm_set1_epi16(u'a' - 1)),
                                                    _mm_cmplt_epi16(c, _mm_set1_epi16(u'z' + 1)));
                c = _mm_sub_epi16(c, _mm_and_si128(lower, _mm_set1_epi16(32)));
                c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(0, 1, 2, 3)), _MM_SHUFFLE(0, 1, 2, 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(key.word + 2 * half), c);
            }
            key.chars = n;
            return;
        }
#endif
        std::fill(key.word, key.word + kWords, 0);
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = text[k];
            const quint64 folded = (c >= u'a' && c <= u'z') ? c - 32 : c;
            key.word[k / 4] |= folded << (16 * (3 - k % 4));
        }
        key.chars = n;
    };

    std::vector<Key> keys(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        texts[static_cast<std::size_t>(i)] = lineAt(i);
        keys[static_cast<std::size_t>(i)].index = static_cast<quint32>(i);
    }
    // Orders a range whose keys take few distinct values (a vehicle type, a
    // date) without comparing key against key: each distinct key is
    // found once in a small hash table, the distinct keys are sorted, and the
    // keys are dealt out by rank. The keys of a range come in the order of
    // their lines already, and dealing keeps it, as the sort's last
    // tiebreak would. False, with the range untouched, when it has too many
    // distinct keys for this to pay.
    std::vector<qint32> slots;        // the hash table: a distinct key's number + 1, 0 for free
    std::vector<quint32> distinctOf;  // each key of the range: its distinct key's number
    std::vector<Key> distinct;
    std::vector<Key> dealt;
    const auto sortFewDistinct = [&](std::size_t begin, std::size_t end) {
        const std::size_t n = end - begin;
        if (n < 64)
            return false; // a plain sort is as quick
        // Few: a quarter of the keys at most. A table at most half full, a power of two.
        const std::size_t few = n / 4;
        std::size_t slotCount = 128;
        while (slotCount < 2 * few)
            slotCount *= 2;
        slots.assign(slotCount, 0);
        distinctOf.resize(n);
        distinct.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const Key& key = keys[begin + i];
            quint64 h = key.chars;
            for (const quint64 w : key.word)
                h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            std::size_t slot = static_cast<std::size_t>(h >> 40) & (slotCount - 1);
            while (slots[slot] != 0 && !sameKey(distinct[std::size_t(slots[slot] - 1)], key))
                slot = (slot + 1) & (slotCount - 1);
            if (slots[slot] == 0) {
                if (distinct.size() == few)
                    return false;
                distinct.push_back(key);
                slots[slot] = static_cast<qint32>(distinct.size());
            }
            distinctOf[i] = static_cast<quint32>(slots[slot] - 1);
        }
        // Where each distinct key's keys start in the order.
        std::vector<quint32> byRank(distinct.size());
        for (std::size_t d = 0; d < distinct.size(); ++d)
            byRank[d] = static_cast<quint32>(d);
        std::sort(byRank.begin(), byRank.end(),
                  [&](quint32 a, quint32 b) { return less(distinct[a], distinct[b]); });
        std::vector<std::size_t> start(distinct.size() + 1, 0);
        for (std::size_t i = 0; i < n; ++i)
            ++start[distinctOf[i] + 1];
        std::vector<std::size_t> at(distinct.size());
        std::size_t next = 0;
        for (const quint32 d : byRank) {
            at[d] = next;
            next += start[d + 1];
        }
        dealt.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            dealt[at[distinctOf[i]]++] = keys[begin + i];
        std::copy(dealt.begin(), dealt.end(), keys.begin() + std::ptrdiff_t(begin));
        return true;
    };

    struct Range {
        std::size_t begin, end;
        qsizetype pass;
    };
    std::vector<Range> pending;
    if (count > 1)
        pending.push_back({0, keys.size(), 0});
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        const qsizetype from = r.pass * kChars;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            // The texts lie all over the heap: ask for one a few lines ahead.
            if (i + kAhead < r.end) {
                const QStringView ahead = texts[keys[i + kAhead].index];
                __builtin_prefetch(ahead.utf16() + std::min(from, ahead.size()));
            }
            keyOf(keys[i], from);
        }
        // A run whose lines share these characters too is in order already.
        const auto runBegin = keys.begin() + std::ptrdiff_t(r.begin);
        const auto runEnd = keys.begin() + std::ptrdiff_t(r.end);
        if (!std::is_sorted(runBegin, runEnd, less) && !sortFewDistinct(r.begin, r.end))
            std::sort(runBegin, runEnd, less);
        // Runs of equal keys whose lines go on past this pass need the next one.
        for (std::size_t first = r.begin; first < r.end;) {
            std::size_t last = first + 1;
            while (last < r.end && sameKey(keys[first], keys[last]))
                ++last;
            if (last - first > 1 && keys[first].chars == kChars)
                pending.push_back({first, last, r.pass + 1});
            first = last;
        }
    }
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.index);
    return order;
}

} // namespace

void sortListLines(QStringList& lines)
{
    const std::vector<qsizetype> order = listOrder(lines.size(), [&lines](qsizetype i) -> const QString& {
        return lines.at(i);
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const qsizetype i : order)
        sorted.append(std::move(lines[i]));
    lines = std::move(sorted);
}

void sortListEntries(QList<ListEntry>& entries)
{
    const std::vector<qsizetype> order = listOrder(entries.size(), [&entries](qsizetype i) -> const QString& {
        return entries.at(i).line;
    });
    QList<ListEntry> sorted;
    sorted.reserve(entries.size());
    for (const qsizetype i : order)
        sorted.append(std::move(entries[i]));
    entries = std::move(sorted);
}

std::vector<qsizetype> listEntryOrder(const std::vector<ListEntry*>& entries)
{
    return listOrder(qsizetype(entries.size()), [&entries](qsizetype i) -> const QString& {
        return entries[static_cast<std::size_t>(i)]->line;
    });
}

QString counterText(qsizetype count, bool withFullStop)
{
    QString text = QStringLiteral("Il presente riepilogo contiene ") + QString::number(count) + QStringLiteral(" schede");
    if (withFullStop)
        text += u'.';
    return text;
}
