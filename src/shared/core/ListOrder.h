#pragma once

#include "shared/core/ListLines.h"

#include <QList>
#include <QStringList>

#include <vector>

// The order of the list windows' lines: the order of compareListText
// (character codes, a-z taken as A-Z, a line before the longer ones it
// begins), equal lines keeping their relative order. Every sort is
// O(n log n) at worst and reads each line's text a few characters at a time,
// so that lines sharing long heads cost little.

// Sorts list lines into the list order.
void sortListLines(QStringList& lines);
// The same order for entries, each keeping its position.
void sortListEntries(QList<ListEntry>& entries);
// The list order of `entries`: their indexes in that order, equal lines
// keeping their relative order.
std::vector<qsizetype> listEntryOrder(const std::vector<ListEntry*>& entries);
