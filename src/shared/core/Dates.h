#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

// Dates and times as the program writes and reads them, whatever the locale:
// dates "dd/mm/yyyy", times "hh:mm".

// "dd/mm/yyyy" (two-digit day and month, four-digit year); empty for an invalid date.
QString formatDate(const QDate& date);

// Reads a date written "dd/mm/yyyy", as the short date form reads it. Blanks
// around the text are ignored. Day and month take one or two digits; the year
// four, or two (00-49 are 2000-2049, 50-99 are 1950-1999); nothing else may
// follow. The date must exist in the calendar (31/04 and 29/02 of a common
// year do not read). Invalid date and ok = false when the text does not read.
QDate parseDate(QStringView text, bool& ok);

// The year a two-digit year (0-99) stands for: 00-49 are 2000-2049, 50-99 are
// 1950-1999. Every reader of dates, typed or imported, takes this one rule.
inline int fullYearOf(int twoDigitYear)
{
    return twoDigitYear + (twoDigitYear < 50 ? 2000 : 1900);
}

// "hh:mm", 24-hour; empty for an invalid time.
QString formatTime(const QTime& time);

// The years a date of the program may fall in: a date outside them is a typing slip.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2100;

// True when `text` reads as a date (parseDate) of a year from kFirstYear to kLastYear.
bool isAcceptedDate(QStringView text);

// Reads a time written "hh:mm": the hour in one or two digits (0-23), a colon,
// the minutes in two digits (0-59); blanks around the text are ignored and
// nothing else may follow. Invalid time and ok = false when the text does not read.
QTime parseTime(QStringView text, bool& ok);
