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

// "hh:mm", 24-hour; empty for an invalid time.
QString formatTime(const QTime& time);
