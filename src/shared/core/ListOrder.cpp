#include "shared/core/ListOrder.h"

#include "shared/core/TextFold.h"

#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ROTAMONDO_SSE2_KEYS
#endif

// The sort is most-significant first, on packed keys: a pass keys the lines of
// a range by sixteen of their characters, folded (four words compared as
// integers order them like compareListText), sorts the range by key, and
// leaves each run of lines still tied to a pass over the next sixteen
// characters. A line's text is read once per pass and never compared whole,
// so lines that share long heads ("Dal: ", a vehicle type) cost a few passes
// over small keys, not a walk over both texts at every comparison.

namespace {

// Where each character of a date "dd/mm/yyyy" is read from when the date
// stands year first, "yyyy/mm/dd".
constexpr qsizetype kYearFirst[kDateLength] = {6, 7, 8, 9, 2, 3, 4, 5, 0, 1};

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Two digits from `at` that make a number from `low` to `high`.
bool twoDigitsWithin(QStringView text, qsizetype at, int low, int high)
{
    if (!isDigit(text[at]) || !isDigit(text[at + 1]))
        return false;
    const int value = (text[at].unicode() - u'0') * 10 + (text[at + 1].unicode() - u'0');
    return value >= low && value <= high;
}

// The character of `line` at `i` as the line stands in the list: the date
// that begins at `dateAt` (-1 for none) read year first.
char16_t orderCharacter(QStringView line, qsizetype dateAt, qsizetype i)
{
    if (dateAt >= 0 && i >= dateAt && i < dateAt + kDateLength)
        i = dateAt + kYearFirst[i - dateAt];
    return line[i].unicode();
}

char16_t foldedUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

qsizetype lineDateStart(QStringView line)
{
    qsizetype at = 0;
    while (at < line.size() && at <= kDateCaption && !isDigit(line[at]))
        ++at;
    if (at > kDateCaption || line.size() - at < kDateLength)
        return -1;
    if (line[at + 2] != u'/' || line[at + 5] != u'/' || !twoDigitsWithin(line, at, 1, 31)
        || !twoDigitsWithin(line, at + 3, 1, 12))
        return -1;
    for (qsizetype k = 6; k < kDateLength; ++k)
        if (!isDigit(line[at + k]))
            return -1;
    return at;
}

int compareListLines(QStringView a, QStringView b)
{
    const qsizetype dateA = lineDateStart(a);
    const qsizetype dateB = lineDateStart(b);
    if (dateA < 0 && dateB < 0)
        return compareListText(a, b);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = foldedUpper(orderCharacter(a, dateA, i));
        const char16_t cb = foldedUpper(orderCharacter(b, dateB, i));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

constexpr qsizetype kWords = 4;
// The characters a pass looks at.
constexpr qsizetype kChars = 4 * kWords;

// One line's key in a pass. Small, as the sort moves it about: the line's
// text is found through its index.
struct SortKey {
    quint64 word[kWords]; // the characters of the pass, folded, 16 bits each
    quint32 index;        // the line
    quint32 chars;        // characters of the line in this pass (0 to 16): a
                          // line that ends inside the pass is padded with
                          // zeros, and this tells the padding from a real U+0000
};

// True when the two lines have the same characters in this pass.
bool sameCharacters(const SortKey& a, const SortKey& b)
{
    return std::equal(a.word, a.word + kWords, b.word) && a.chars == b.chars;
}

// The order of the keys of a pass: by their characters; equal so far, the
// line that ends first (a prefix of the other); equal lines by their place.
bool keyLess(const SortKey& a, const SortKey& b)
{
    for (qsizetype w = 0; w < kWords; ++w)
        if (a.word[w] != b.word[w])
            return a.word[w] < b.word[w];
    if (a.chars != b.chars)
        return a.chars < b.chars;
    return a.index < b.index;
}

// Packs up to sixteen characters into the key's words, first to last, a-z
// folded to A-Z; the characters after the line's end are zeros.
void packCharacters(const char16_t* text, qsizetype n, SortKey& key)
{
    std::fill(key.word, key.word + kWords, 0);
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = text[k];
        const quint64 folded = (c >= u'a' && c <= u'z') ? c - 32 : c;
        key.word[k / 4] |= folded << (16 * (3 - k % 4));
    }
}

#ifdef ROTAMONDO_SSE2_KEYS
// The same for a full sixteen characters, at once: a-z folded to A-Z (the
// compare is signed, so the codes from U+8000 up stay as they are), then each
// four put first to last in a word.
void packSixteenCharacters(const char16_t* text, SortKey& key)
{
    for (qsizetype half = 0; half < 2; ++half) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8 * half));
        const __m128i lower
            = _mm_and_si128(_mm_cmpgt_epi16(c, _mm_set1_epi16(u'a' - 1)), _mm_cmplt_epi16(c, _mm_set1_epi16(u'z' + 1)));
        c = _mm_sub_epi16(c, _mm_and_si128(lower, _mm_set1_epi16(32)));
        c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(0, 1, 2, 3)), _MM_SHUFFLE(0, 1, 2, 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(key.word + 2 * half), c);
    }
}
#endif

// Keys a line by its characters from `from` on, sixteen at most, as the
// line stands in the list: a date at its head (at `dateAt`, -1 for none) is
// read year first.
void keyLine(QStringView line, qsizetype dateAt, qsizetype from, SortKey& key)
{
    const qsizetype n = std::clamp<qsizetype>(line.size() - from, 0, kChars);
    const char16_t* text = line.utf16() + std::min(from, line.size());
    key.chars = static_cast<quint32>(n);
    char16_t reordered[kChars];
    if (dateAt >= 0 && from < dateAt + kDateLength) {
        for (qsizetype k = 0; k < n; ++k)
            reordered[k] = orderCharacter(line, dateAt, from + k);
        text = reordered;
    }
#ifdef ROTAMONDO_SSE2_KEYS
    if (n == kChars) {
        packSixteenCharacters(text, key);
        return;
    }
#endif
    packCharacters(text, n, key);
}

// Keys [begin, end) still to be ordered by the characters of pass `pass`
// (characters 16 * pass to 16 * pass + 15): the lines before them tie.
struct Range {
    std::size_t begin, end;
    qsizetype pass;
};

// The lines to order, and where the date at the head of each begins (-1 for none).
struct OrderTexts {
    std::vector<QStringView> texts;
    std::vector<qint8> dateAt;
};

// First step of a pass: keys each line of the range by the pass's characters.
void keyRange(const OrderTexts& lines, std::vector<SortKey>& keys, const Range& range)
{
    const std::vector<QStringView>& texts = lines.texts;
    constexpr std::size_t kAhead = 32;
    const qsizetype from = range.pass * kChars;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        // The texts lie all over the heap: ask for one a few lines ahead.
        if (i + kAhead < range.end) {
            const QStringView ahead = texts[keys[i + kAhead].index];
            __builtin_prefetch(ahead.utf16() + std::min(from, ahead.size()));
        }
        keyLine(texts[keys[i].index], lines.dateAt[keys[i].index], from, keys[i]);
    }
}

// Orders a range whose keys take few distinct values (a vehicle type, a date)
// without comparing key against key: each distinct key is found once in a
// small hash table, the distinct keys are sorted, and the keys are dealt out
// by rank. The keys of a range come in the order of their lines already, and
// dealing keeps it, as the last tiebreak of keyLess would. The tables are
// kept from one range to the next.
class FewDistinctSort {
public:
    // False, with the range untouched, when it is too small or has too many
    // distinct keys for this to pay.
    bool sort(std::vector<SortKey>& keys, std::size_t begin, std::size_t end)
    {
        const std::size_t n = end - begin;
        if (n < 64)
            return false; // a plain sort is as quick
        SortKey* const first = keys.data() + begin;
        // Few: a quarter of the keys at most.
        if (!findDistinct(first, n, n / 4))
            return false;
        dealByRank(first, n, startOfEachDistinct());
        return true;
    }

private:
    static quint64 hashOf(const SortKey& key)
    {
        quint64 h = key.chars;
        for (const quint64 w : key.word)
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        return h;
    }

    // Numbers the distinct keys of the n keys at `first` in the order they
    // first appear, and tells each key its distinct key's number; false as
    // soon as there are more than `few`.
    bool findDistinct(const SortKey* first, std::size_t n, std::size_t few)
    {
        // A table at most half full, a power of two.
        std::size_t slotCount = 128;
        while (slotCount < 2 * few)
            slotCount *= 2;
        slots_.assign(slotCount, 0);
        distinctOf_.resize(n);
        distinct_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const SortKey& key = first[i];
            std::size_t slot = static_cast<std::size_t>(hashOf(key) >> 40) & (slotCount - 1);
            while (slots_[slot] != 0 && !sameCharacters(distinct_[std::size_t(slots_[slot] - 1)], key))
                slot = (slot + 1) & (slotCount - 1);
            if (slots_[slot] == 0) {
                if (distinct_.size() == few)
                    return false;
                distinct_.push_back(key);
                slots_[slot] = static_cast<qint32>(distinct_.size());
            }
            distinctOf_[i] = static_cast<quint32>(slots_[slot] - 1);
        }
        return true;
    }

    // Where each distinct key's keys start in the order: the distinct keys
    // sorted, each after as many places as the keys before it take.
    std::vector<std::size_t> startOfEachDistinct() const
    {
        std::vector<quint32> byRank(distinct_.size());
        for (std::size_t d = 0; d < distinct_.size(); ++d)
            byRank[d] = static_cast<quint32>(d);
        std::sort(byRank.begin(), byRank.end(),
                  [this](quint32 a, quint32 b) { return keyLess(distinct_[a], distinct_[b]); });
        std::vector<std::size_t> keysOf(distinct_.size(), 0);
        for (const quint32 d : distinctOf_)
            ++keysOf[d];
        std::vector<std::size_t> start(distinct_.size());
        std::size_t next = 0;
        for (const quint32 d : byRank) {
            start[d] = next;
            next += keysOf[d];
        }
        return start;
    }

    // Puts each of the n keys at `first` in the next place of its distinct key.
    void dealByRank(SortKey* first, std::size_t n, std::vector<std::size_t> at)
    {
        dealt_.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            dealt_[at[distinctOf_[i]]++] = first[i];
        std::copy(dealt_.begin(), dealt_.end(), first);
    }

    std::vector<qint32> slots_;       // the hash table: a distinct key's number + 1, 0 for free
    std::vector<quint32> distinctOf_; // each key of the range: its distinct key's number
    std::vector<SortKey> distinct_;
    std::vector<SortKey> dealt_;
};

// Second step of a pass: sorts the range by key. A range in order already
// stays as it is; one of few distinct keys is dealt out; any other goes
// through a comparison sort.
void sortRange(std::vector<SortKey>& keys, const Range& range, FewDistinctSort& fewDistinct)
{
    const auto first = keys.begin() + std::ptrdiff_t(range.begin);
    const auto last = keys.begin() + std::ptrdiff_t(range.end);
    if (std::is_sorted(first, last, keyLess))
        return;
    if (fewDistinct.sort(keys, range.begin, range.end))
        return;
    std::sort(first, last, keyLess);
}

// Last step of a pass: each run of keys equal in this pass whose lines go on
// past it is left to the next pass. A run of lines that end within this pass
// is in order already.
void queueTiedRuns(const std::vector<SortKey>& keys, const Range& range, std::vector<Range>& pending)
{
    for (std::size_t first = range.begin; first < range.end;) {
        std::size_t last = first + 1;
        while (last < range.end && sameCharacters(keys[first], keys[last]))
            ++last;
        if (last - first > 1 && keys[first].chars == kChars)
            pending.push_back({first, last, range.pass + 1});
        first = last;
    }
}

// The list order of `texts`: their indexes in that order, equal texts keeping
// their relative order. Every range of tied lines goes through the three
// steps of a pass until no two lines tie.
std::vector<qsizetype> orderOfTexts(const OrderTexts& texts)
{
    std::vector<SortKey> keys(texts.texts.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i].index = static_cast<quint32>(i);
    FewDistinctSort fewDistinct;
    std::vector<Range> pending;
    if (keys.size() > 1)
        pending.push_back({0, keys.size(), 0});
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        keyRange(texts, keys, range);
        sortRange(keys, range, fewDistinct);
        queueTiedRuns(keys, range, pending);
    }
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys)
        order.push_back(key.index);
    return order;
}

// The list order of `count` lines, `lineAt(i)` giving line i.
template <class LineAt>
std::vector<qsizetype> listOrder(qsizetype count, const LineAt& lineAt)
{
    OrderTexts texts;
    texts.texts.resize(static_cast<std::size_t>(count));
    texts.dateAt.resize(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView line = lineAt(i);
        texts.texts[static_cast<std::size_t>(i)] = line;
        texts.dateAt[static_cast<std::size_t>(i)] = static_cast<qint8>(lineDateStart(line));
    }
    return orderOfTexts(texts);
}

} // namespace

void sortListLines(QStringList& lines)
{
    const std::vector<qsizetype> order
        = listOrder(lines.size(), [&lines](qsizetype i) -> const QString& { return lines.at(i); });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const qsizetype i : order)
        sorted.append(std::move(lines[i]));
    lines = std::move(sorted);
}

void sortListEntries(QList<ListEntry>& entries)
{
    const std::vector<qsizetype> order
        = listOrder(entries.size(), [&entries](qsizetype i) -> const QString& { return entries.at(i).line; });
    QList<ListEntry> sorted;
    sorted.reserve(entries.size());
    for (const qsizetype i : order)
        sorted.append(std::move(entries[i]));
    entries = std::move(sorted);
}

std::vector<qsizetype> listEntryOrder(const std::vector<ListEntry*>& entries)
{
    return listOrder(qsizetype(entries.size()),
                     [&entries](qsizetype i) -> const QString& { return entries[static_cast<std::size_t>(i)]->line; });
}
