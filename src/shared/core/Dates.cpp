/*
 * Converts dates and times between Qt values and the fixed texts "dd/MM/yyyy" and "hh:mm". Both
 * parsers trim the input and then walk one index through it with readNumber, checking each
 * separator. The index must end exactly at the end of the text, so anything trailing makes the
 * read fail. A two-digit year goes through fullYearOf, and QDate decides whether the date exists.
 */
#include "shared/core/Dates.h"

#include "storage/FieldText.h"

namespace {

// Reads `minDigits` to `maxDigits` ASCII digits at `i`; -1 when there are not enough.
int readNumber(QStringView text, qsizetype& i, int minDigits, int maxDigits)
{
    int value = 0;
    int count = 0;
    // Stops at the first non-digit or after maxDigits and leaves i there, so "123/4/2020" reads
    // day 12 with i on '3', and the caller's separator check then fails.
    while (i < text.size() && count < maxDigits && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        value = value * 10 + (text[i].unicode() - '0');
        ++i;
        ++count;
    }
    return count >= minDigits ? value : -1;
}

} // namespace

QString formatDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return date.toString(u"dd/MM/yyyy");
}

QDate parseDate(QStringView text, bool& ok)
{
    ok = false;
    const QStringView t = fieldtext::trimmedView(text);
    qsizetype i = 0;
    const int day = readNumber(t, i, 1, 2);
    if (day < 0 || i >= t.size() || t[i] != u'/')
        return QDate();
    ++i;
    const int month = readNumber(t, i, 1, 2);
    if (month < 0 || i >= t.size() || t[i] != u'/')
        return QDate();
    ++i;
    const qsizetype yearStart = i;
    int year = readNumber(t, i, 2, 4);
    const qsizetype yearDigits = i - yearStart;
    // Three year digits are refused here because readNumber accepts two to four: "1/2/024" reads
    // 24 with three digits and fails.
    if (year < 0 || i != t.size() || yearDigits == 3)
        return QDate();
    if (yearDigits == 2)
        year = fullYearOf(year);
    const QDate date(year, month, day);
    if (!date.isValid())
        return QDate();
    ok = true;
    return date;
}

QString formatTime(const QTime& time)
{
    if (!time.isValid())
        return QString();
    return time.toString(u"hh:mm");
}

bool isAcceptedDate(QStringView text)
{
    bool ok = false;
    const QDate date = parseDate(text, ok);
    return ok && date.year() >= kFirstYear && date.year() <= kLastYear;
}

QTime parseTime(QStringView text, bool& ok)
{
    ok = false;
    const QStringView t = fieldtext::trimmedView(text);
    qsizetype i = 0;
    const int hour = readNumber(t, i, 1, 2);
    if (hour < 0 || i >= t.size() || t[i] != u':')
        return QTime();
    ++i;
    const qsizetype minuteStart = i;
    const int minute = readNumber(t, i, 2, 2);
    // The ranges are checked here because readNumber only bounds how many digits it reads; "7:5"
    // fails on the two-digit minute.
    if (minute < 0 || i != t.size() || i - minuteStart != 2 || hour > 23 || minute > 59)
        return QTime();
    ok = true;
    return QTime(hour, minute);
}
