/*
 * Folds case over the letters A to Z only and builds the program's text helpers on it:
 * whole-string folding, folded substring search, the list-window order, plate normalisation, the
 * plate box's refused characters and line breaks for a terminal. Both string folds share one
 * template that first scans for a character in its range and copies the string only when it finds
 * one, so unchanged text comes back as the same shared string. The search and the comparison fold
 * one character at a time on views and allocate nothing.
 */
#include "shared/core/TextFold.h"

#include "storage/FieldText.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

template <QChar (*Fold)(QChar), char16_t First, char16_t Last>
QString foldText(const QString& text)
{
    const auto needsFold = [](QChar c) { return c.unicode() >= First && c.unicode() <= Last; };
    const auto firstHit = std::find_if(text.cbegin(), text.cend(), needsFold);
    if (firstHit == text.cend())
        return text;
    QString out = text;
    // The loop starts at the first hit because the characters before it are already known to need
    // no folding.
    for (QChar *p = out.data() + (firstHit - text.cbegin()), *end = out.data() + out.size(); p != end; ++p)
        *p = Fold(*p);
    return out;
}

} // namespace

QString foldAZLower(const QString& text)
{
    // The cast selects the single-QChar overload, so the template gets the inline character fold
    // rather than this string function.
    return foldText<static_cast<QChar (*)(QChar)>(&foldAZLower), u'A', u'Z'>(text);
}

QString foldAZUpper(const QString& text)
{
    return foldText<static_cast<QChar (*)(QChar)>(&foldAZUpper), u'a', u'z'>(text);
}

bool containsFolded(QStringView haystack, QStringView needle)
{
    const qsizetype m = needle.size();
    const qsizetype n = haystack.size();
    if (m == 0 || m > n)
        return false;
    const QChar first = foldAZLower(needle[0]);
    // Each start whose folded first character matches is compared onward; for example, needle "Ab"
    // in "xaB" fails at start 0 and matches at start 1.
    for (qsizetype start = 0; start + m <= n; ++start) {
        if (foldAZLower(haystack[start]) != first)
            continue;
        qsizetype k = 1;
        while (k < m && foldAZLower(haystack[start + k]) == foldAZLower(needle[k]))
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

int compareListText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue; // the common case: identical code units need no folding
        const char16_t ca = foldAZUpper(QChar(pa[i])).unicode();
        const char16_t cb = foldAZUpper(QChar(pb[i])).unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Every shared position is equal once folded, so the shorter text comes first: "AB" against
    // "abc" gives -1.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString normalizePlate(const QString& text)
{
    return foldAZUpper(fieldtext::trimmed(text));
}

bool isRefusedPlateChar(QChar c)
{
    static constexpr char16_t refused[]
        = u"&/<>\u20AC\u00A3\u00B0"
          u"\u00C0\u00C1\u00C2\u00C4\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF"
          u"\u00D1\u00D2\u00D3\u00D4\u00D6\u00D9\u00DA\u00DB\u00DC"
          u"\u00E0\u00E1\u00E2\u00E4\u00E7\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF"
          u"\u00F1\u00F2\u00F3\u00F4\u00F6\u00F9\u00FA\u00FB\u00FC";
    const char16_t code = c.unicode();
    // The search length leaves out the array's terminating zero, and a zero character is never
    // refused.
    return code != 0 && std::char_traits<char16_t>::find(refused, std::size(refused) - 1, code) != nullptr;
}

QString terminalText(QString message)
{
    // The two-character pairs become one LF before any lone CR is replaced, so "a\r\nb" gives one
    // break, not two.
    message.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return message;
}
