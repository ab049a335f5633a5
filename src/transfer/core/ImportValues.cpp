/*
 * Reads the text of a spreadsheet cell as a date, an amount, a decimal or a whole number, in the
 * program's own written form. Each reader returns either the text or an Italian sentence giving
 * the problem, and an empty cell gives an empty text with no problem. Numbers are taken apart by
 * readNumber into sign, whole digits and decimals, deciding which separator marks the decimals.
 * decimalNumber or importWholeNumber then write the number out. Dates are tried in order: the
 * program's own form, day first, year first, then a spreadsheet serial day number.
 */
#include "transfer/core/ImportValues.h"

#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace transfer {
namespace {

// Amount strips currency words or signs; the other kinds strip units. The kind also picks the
// wording of the messages.
enum class Kind { Amount, Decimal, Whole };

ValueResult problem(const QString& text)
{
    return {QString(), text};
}

// Validity is checked before the range, so an impossible day is reported as not existing even in a
// year outside the range.
ValueResult dateOf(int year, int month, int day, QStringView raw)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return problem(QStringLiteral("La data \"%1\" non esiste.").arg(raw));
    if (year < 1900 || year > 2100)
        return problem(QStringLiteral("La data \"%1\" è fuori dagli anni 1900-2100.").arg(raw));
    return {formatDate(date), QString()};
}

// A number taken apart: its sign, the digits before the decimal separator
// (thousands separators dropped) and those after it.
struct Number {
    bool negative = false;
    QString whole;
    QString fraction;
};

// Apostrophes count as blanks, so "1'234" is grouped like "1 234".
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\'' || c == u'\u2019';
}

// Reads `raw` as a number of `kind`; false with `why` set when it does not read.
bool readNumber(QStringView raw, Kind kind, Number& number, QString& why)
{
    // `shown` is the trimmed cell as the user wrote it, quoted in every message.
    const QString shown = raw.trimmed().toString();
    QString text = shown;
    static const QRegularExpression currencyBefore(QStringLiteral(R"(^(?:€|euro|eur)\s*)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression currencyAfter(QStringLiteral(R"(\s*(?:€|euro|eur)$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unitAfter(QStringLiteral(R"(\s*(?:km|cc|cm3|cm³|kw|cv|kg|l|lt|litri)\.?$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Only a text with something other than digits, signs and separators can carry a currency or a unit.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u' ';
    });
    if (!plain && kind == Kind::Amount) {
        text.remove(currencyBefore);
        text.remove(currencyAfter);
    } else if (!plain) {
        text.remove(unitAfter);
    }
    text = text.trimmed();
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        number.negative = text.startsWith(u'-');
        text = text.mid(1).trimmed();
    }
    const QString what = kind == Kind::Amount ? QStringLiteral("Nell'importo") : QStringLiteral("Nel numero");
    // Digit groups and the separators between them ('.', ',' or ' ' for any blank or apostrophe).
    QStringList groups{QString()};
    QString separators;
    // For example, "1.234,56" gives the groups "1", "234", "56" and the separators ".,".
    for (const QChar c : std::as_const(text)) {
        if (c >= u'0' && c <= u'9') {
            groups.last() += c;
        } else if (c == u'.' || c == u',' || isSpace(c)) {
            separators += isSpace(c) ? QChar(u' ') : c;
            groups.append(QString());
        } else if (c.isLetter()) {
            why = QStringLiteral("%1 \"%2\" ci sono delle lettere.").arg(what, shown);
            return false;
        } else {
            why = QStringLiteral("%1 \"%2\" ci sono dei segni che non sono cifre.").arg(what, shown);
            return false;
        }
    }
    const QString unreadable = kind == Kind::Amount ? QStringLiteral("L'importo \"%1\" non si può leggere.").arg(shown)
                                                    : QStringLiteral("Il numero \"%1\" non si può leggere.").arg(shown);
    // A text with no digit at all, such as "." or "-", cannot be read.
    if (groups.join(QString()).isEmpty()) {
        why = unreadable;
        return false;
    }
    // Which separator, if any, stands before the decimals.
    const qsizetype dots = separators.count(u'.');
    const qsizetype commas = separators.count(u',');
    QChar decimal;
    const QChar last = separators.isEmpty() ? QChar() : separators.back();
    // With both kinds present, the last separator is the decimal one: "1.234,56" gives ',' and
    // "1,234.56" gives '.'.
    if (dots > 0 && commas > 0) {
        decimal = last;
    } else if (dots + commas == 1 && (last == u'.' || last == u',')) {
        // A single dot followed by exactly three digits after a non-empty group is a thousands
        // separator: "1.234" is 1234, while "1.5" and ".500" keep the dot as decimal. A single
        // comma is always decimal, so "1,234" is 1.234.
        const bool threeDigits = groups.last().size() == 3 && !groups[groups.size() - 2].isEmpty();
        // A comma is always the decimal one, as an Italian user writes it.
        if (last == u'.')
            decimal = threeDigits ? QChar() : last;
        else
            decimal = last;
    }
    qsizetype wholeGroups = groups.size();
    if (!decimal.isNull()) {
        // The decimal separator must be last and appear once, so "1.234,5,6" is refused.
        if (last != decimal || separators.count(decimal) != 1) {
            why = unreadable;
            return false;
        }
        number.fraction = groups.last();
        --wholeGroups;
    }
    // Thousands: a first group of one to three digits, then groups of three.
    for (qsizetype i = 0; i < wholeGroups; ++i) {
        const qsizetype size = groups[i].size();
        const bool fits = wholeGroups == 1 || (i == 0 ? size >= 1 && size <= 3 : size == 3);
        if (!fits) {
            why = unreadable;
            return false;
        }
        number.whole += groups[i];
    }
    // ",5" leaves no whole digits and becomes "0" and "5".
    if (number.whole.isEmpty())
        number.whole = QStringLiteral("0");
    return true;
}

ValueResult decimalNumber(QStringView raw, Kind kind, int places)
{
    if (raw.trimmed().isEmpty())
        return {};
    Number number;
    QString why;
    if (!readNumber(raw, kind, number, why))
        return problem(why);
    bool ok = false;
    double value
        = (number.whole + u'.' + (number.fraction.isEmpty() ? QStringLiteral("0") : number.fraction)).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return problem(QStringLiteral("Il numero \"%1\" è troppo grande.").arg(raw.trimmed()));
    if (number.negative)
        value = -value;
    const QString general = formatGeneral(value);
    return {kind == Kind::Amount ? normalizeAmount(general, places) : general, QString()};
}

} // namespace

// Numbers the days as spreadsheets do, counting a day 60 that never existed: serials below 60 are
// added to the base as they are, serials above it one day less, and 60 itself is refused. Any
// fraction of a day is dropped by the floor.
ValueResult importSerialDate(double serial)
{
    const QString shown = QString::number(serial, 'g', 15);
    if (!std::isfinite(serial) || serial < 1 || serial >= 73416) // 73415 is 31/12/2100
        return problem(QStringLiteral("La data \"%1\" è fuori dagli anni 1900-2100.").arg(shown));
    const qint64 day = qint64(std::floor(serial));
    if (day == 60)
        return problem(QStringLiteral("La data \"%1\" (29/02/1900) non esiste.").arg(shown));
    // Day 1 is 1 January 1900; past the day that never was, one day less.
    const QDate date = QDate(1899, 12, 31).addDays(day < 60 ? day : day - 1);
    return {formatDate(date), QString()};
}

ValueResult importDate(QStringView raw)
{
    const QString text = raw.trimmed().toString();
    if (text.isEmpty())
        return {};
    // The program's own form, and d/m/yy, read as the date boxes read them.
    bool typed = false;
    // parseDate reports through `typed` whether the text was in a form it reads; an impossible
    // date in that form still reaches dateOf.
    if (const QDate date = parseDate(text, typed); typed)
        return dateOf(date.year(), date.month(), date.day(), text);
    // The \2 back-reference requires both separators to be the same. A trailing time is accepted
    // and dropped.
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^(\d{1,2})([/.\-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+\d{1,2}[:.]\d{2}(?:[:.]\d{2})?)?$)"));
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?Z?)?$)"));
    // Five digits at least, so four digits are never taken as a serial; only the whole part is
    // passed on.
    static const QRegularExpression serial(QStringLiteral(R"(^(\d{5,})(?:[.,]\d+)?$)"));
    if (const QRegularExpressionMatch m = dayFirst.match(text); m.hasMatch()) {
        int year = m.captured(4).toInt();
        // Two-digit years as the program's date boxes read them.
        if (m.captured(4).size() == 2)
            year = fullYearOf(year);
        return dateOf(year, m.captured(3).toInt(), m.captured(1).toInt(), text);
    }
    if (const QRegularExpressionMatch m = yearFirst.match(text); m.hasMatch())
        return dateOf(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), text);
    if (const QRegularExpressionMatch m = serial.match(text); m.hasMatch()) {
        const ValueResult date = importSerialDate(m.captured(1).toDouble());
        if (date.ok())
            return date;
        // A serial out of range is reported with the cell's text rather than the number.
        return problem(QStringLiteral("La data \"%1\" è fuori dagli anni 1900-2100.").arg(text));
    }
    return problem(QStringLiteral("La data \"%1\" non è scritta come gg/mm/aaaa.").arg(text));
}

ValueResult importAmount(QStringView raw, int places)
{
    return decimalNumber(raw, Kind::Amount, places);
}

ValueResult importDecimal(QStringView raw)
{
    return decimalNumber(raw, Kind::Decimal, 0);
}

// Trailing zero decimals are accepted: "1.200,00" gives "1200", while "1,5" is refused as not
// whole and "-3" as negative. Leading zeros are dropped, so "007" gives "7" and "000" gives "0".
ValueResult importWholeNumber(QStringView raw)
{
    const QString shown = raw.trimmed().toString();
    if (shown.isEmpty())
        return {};
    Number number;
    QString why;
    if (!readNumber(raw, Kind::Whole, number, why))
        return problem(why);
    if (number.negative)
        return problem(QStringLiteral("Il numero \"%1\" è negativo.").arg(shown));
    for (const QChar c : std::as_const(number.fraction)) {
        if (c != u'0')
            return problem(QStringLiteral("Il numero \"%1\" non è intero.").arg(shown));
    }
    QString digits = number.whole;
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return {digits, QString()};
}

} // namespace transfer
