#include "shared/core/Amounts.h"

#include "storage/FieldText.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Copies the run of ASCII digits starting at `i` to `out`; returns how many there were.
qsizetype takeDigits(QStringView text, qsizetype& i, char*& out)
{
    const qsizetype first = i;
    while (i < text.size() && isDigit(text[i])) {
        *out++ = static_cast<char>(text[i].unicode());
        ++i;
    }
    return i - first;
}

KeyVerdict filterKey(int qtKey, QStringView typedText, bool commaPasses)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyVerdict::NextField;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right: return KeyVerdict::Pass;
    default: break;
    }
    if (typedText.size() == 1) {
        const QChar c = typedText[0];
        if (isDigit(c) || (commaPasses && c == u','))
            return KeyVerdict::Pass;
    }
    return KeyVerdict::Swallow;
}

// The quick road for the usual amounts, "-123,45": digits that make an
// integer below 2^53 over a power of ten up to 10^22 are both exact doubles,
// so their quotient is the correctly rounded value of the decimal, the very
// double from_chars gives. `first` to `last` is an optional sign, digits and
// at most one `point`; nothing for anything else, no digit or too many.
std::optional<double> exactDecimal(const char* first, const char* last, char point)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = first < last && *first == '-';
    if (first < last && (*first == '-' || *first == '+'))
        ++first;
    quint64 mantissa = 0;
    int digits = 0;
    int places = -1; // digits after the point
    for (const char* c = first; c < last; ++c) {
        if (*c == point && places < 0) {
            places = 0;
            continue;
        }
        if (*c < '0' || *c > '9' || ++digits > 19)
            return std::nullopt;
        mantissa = mantissa * 10 + quint64(*c - '0');
        if (places >= 0)
            ++places;
    }
    if (digits == 0 || places > 22 || mantissa > (quint64(1) << 53))
        return std::nullopt;
    const double value = double(mantissa) / kPowers[std::max(places, 0)];
    return negative ? -value : value;
}

} // namespace

double parseNumber(QStringView text, bool& ok)
{
    ok = false;
    const qsizetype n = text.size();
    // The number in the form from_chars reads: the text's sign and digits,
    // "0" for a missing part, '.' and 'e': never more than n + 6 characters.
    char small[256];
    std::unique_ptr<char[]> large;
    char* const number = n + 8 <= qsizetype(sizeof small) ? small : (large = std::make_unique<char[]>(n + 8)).get();
    char* out = number;

    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            *out++ = '-';
        ++i;
    }

    const qsizetype whole = takeDigits(text, i, out);
    if (whole == 0)
        *out++ = '0';
    *out++ = '.';
    bool comma = false;
    qsizetype fraction = 0;
    if (i < n && text[i] == u',') {
        comma = true;
        ++i;
        fraction = takeDigits(text, i, out);
    }
    if (fraction == 0)
        *out++ = '0';
    if (whole == 0 && fraction == 0 && !comma)
        return 0;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        *out++ = 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            if (text[i] == u'-')
                *out++ = '-';
            ++i;
        }
        if (takeDigits(text, i, out) == 0)
            return 0;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return 0;

    ok = true;
    if (std::optional<double> value = exactDecimal(number, out, '.'))
        return *value;
    double value = 0;
    const auto [end, ec] = std::from_chars(number, out, value);
    if (ec != std::errc() || end != out || !std::isfinite(value)) {
        ok = false;
        return 0;
    }
    return value;
}

double parseStoredNumber(const char* field, int capacity, bool& ok)
{
    const int length = std::min<int>(capacity, static_cast<unsigned char>(field[0]));
    // A stored amount in its plain form, spaces around a sign, digits and a
    // comma, reads at once; any other form through its text.
    const char* first = field + 1;
    const char* last = first + length;
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    if (const std::optional<double> value = exactDecimal(first, last, ',')) {
        ok = true;
        return *value;
    }
    QChar text[256];
    return parseNumber(fieldtext::decodeInto(text, field, capacity), ok);
}

QString formatGeneral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded once: "d.dddddddddddddde+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);

    std::size_t pos = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++pos;
    std::string digits;
    for (; pos < text.size() && text[pos] != 'e'; ++pos) {
        if (text[pos] != '.')
            digits.push_back(text[pos]);
    }
    const int exponent = std::atoi(text.c_str() + pos + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out.push_back('-');
    // Never an exponent: "1E15" would not read back as an amount.
    if (exponent >= 0) {
        const std::size_t wholeLength = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= wholeLength) {
            out += digits;
            out.append(wholeLength - digits.size(), '0');
        } else {
            out.append(digits, 0, wholeLength);
            out.push_back(',');
            out.append(digits, wholeLength, std::string::npos);
        }
    } else {
        out += "0,";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString normalizeAmount(QStringView text, int places)
{
    const QString zero = QStringLiteral("0,00");
    if (fieldtext::trimmed(text).isEmpty())
        return zero;
    bool ok = false;
    const double value = parseNumber(text, ok);
    if (!ok)
        return zero;

    double power = 1;
    for (int i = 0; i < places; ++i)
        power *= 10;
    const double rounded
        = value >= 0 ? std::trunc(value * power + 0.5) / power : -(std::trunc(-value * power + 0.5) / power);
    if (!std::isfinite(rounded))
        return zero;

    QString out = formatGeneral(rounded);
    if (!out.contains(u','))
        out += QStringLiteral(",00");
    else if (out.size() >= 2 && out[out.size() - 2] == u',')
        out += u'0';
    return out;
}

QString normalizeTypedAmount(const QString& text, int places)
{
    bool ok = false;
    if (!fieldtext::trimmed(text).isEmpty() && (parseNumber(text, ok), !ok))
        return text;
    return normalizeAmount(text, places);
}

QString blankRule(const QString& text)
{
    return fieldtext::trimmed(text).isEmpty() ? QStringLiteral("0") : text;
}

KeyVerdict amountKey(int qtKey, QStringView typedText, QStringView keptText)
{
    // One decimal comma: a second one would make the amount unreadable.
    return filterKey(qtKey, typedText, !keptText.contains(u','));
}

KeyVerdict wholeNumberKey(int qtKey, QStringView typedText)
{
    return filterKey(qtKey, typedText, false);
}
