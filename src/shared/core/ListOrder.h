#pragma once

#include "shared/core/ListLines.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <vector>

// The order of the list windows' lines: the order of compareListText
// (character codes, a-z taken as A-Z, a line before the longer ones it
// begins), but a line that begins with a date stands in it by that date, year
// first (compareListLines); equal lines keep their relative order. Every sort
// is O(n log n) at worst and reads each line's text a few characters at a
// time, so that lines sharing long heads cost little.

// A line begins with a date when its first digit is within its first
// kDateCaption + 1 characters and starts a date "dd/mm/yyyy" (day 01 to 31,
// month 01 to 12): the trip and summary lines ("Dal: 02/12/2024  Al: ..."),
// the cost lines ("Data: 02/12/2024   Da: ..."). Where that date begins in
// `line`; -1 for a line that does not begin with a date.
inline constexpr qsizetype kDateCaption = 8;
inline constexpr qsizetype kDateLength = 10;
qsizetype lineDateStart(QStringView line);

// The list order of two lines, negative, zero or positive: compareListText
// of the lines as they stand in the list, each date at the head of a line
// read "yyyy/mm/dd". Lines with the same caption thus go by date, then by the
// rest of the line; a date read year first is the same date ("2024/12/02"
// after the caption stands with "02/12/2024").
int compareListLines(QStringView a, QStringView b);
inline bool listLineLess(QStringView a, QStringView b)
{
    return compareListLines(a, b) < 0;
}

// Sorts list lines into the list order.
void sortListLines(QStringList& lines);
// The same order for entries, each keeping its position.
void sortListEntries(QList<ListEntry>& entries);
// The list order of `entries`: their indexes in that order, equal lines
// keeping their relative order.
std::vector<qsizetype> listEntryOrder(const std::vector<ListEntry*>& entries);
