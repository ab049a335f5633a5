/*
 * Scrambles text into upper-case hexadecimal and back with a running 16-bit key. Each character's
 * low byte is XORed with the key's high byte, and the next key is computed from the scrambled
 * byte. Both directions must therefore start from kKey and walk the characters in the same order.
 */
#include "app/core/Crypt.h"

#include <cstdint>

namespace Crypt {
namespace {

// The program's scrambling key. Stores written with another key cannot be read.
constexpr std::uint16_t kKey = 47219;

std::uint16_t nextKey(std::uint16_t key, unsigned scrambled)
{
    // Only the scrambled byte feeds the next key, not the plain one. UnscrambleFromHex can
    // therefore advance its key from the digits it has just read.
    return static_cast<std::uint16_t>((scrambled + key) * 52845u + 11719u);
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString ScrambleToHex(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 2);
    std::uint16_t key = kKey;
    for (const QChar ch : text) {
        const unsigned c = (ch.unicode() & 0xFFu) ^ (key >> 8);
        out.append(QLatin1Char(digits[c >> 4])).append(QLatin1Char(digits[c & 0xF]));
        key = nextKey(key, c);
    }
    return out;
}

std::optional<QString> UnscrambleFromHex(const QString& hex)
{
    // Integer division drops a last odd digit.
    const qsizetype n = hex.size() / 2;
    QString out;
    out.reserve(n);
    std::uint16_t key = kKey;
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = hexValue(hex[2 * i]);
        const int lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        const unsigned c = static_cast<unsigned>(hi * 16 + lo);
        out.append(QChar(static_cast<char16_t>((c ^ (key >> 8)) & 0xFFu)));
        key = nextKey(key, c);
    }
    return out;
}

} // namespace Crypt
