/*
 * Moves a list window's selection to the next entry that contains the find text. One search
 * template walks any line source through a count and an index-to-line accessor. The three
 * findInList overloads supply only those two, so they share the same start, wrap and folding
 * rules.
 */
#include "shared/core/ListFind.h"

#include "shared/core/TextFold.h"

namespace {

template <typename LineAt>
FindOutcome findNextIn(qsizetype count, const LineAt& lineAt, int selected, const QString& findText,
                       const QString& lastFindText)
{
    FindOutcome outcome;
    // An empty list returns the selection and the last find text as they came in.
    if (count == 0) {
        outcome.listEmpty = true;
        outcome.selected = selected;
        outcome.lastFindText = lastFindText;
        return outcome;
    }
    if (selected < 0 || selected >= count)
        selected = 0;

    const QString wanted = foldAZLower(findText);
    const auto isHit = [&](qsizetype i) { return containsFolded(lineAt(i), wanted); };

    qsizetype start = 0;
    bool found = false;
    // With a new text, entry 0 is tried first. If it misses, the loop starts at entry 1 and ends
    // back at entry 0.
    if (wanted != lastFindText) {
        found = isHit(0);
    } else {
        // Example: with count 3, selected 2 and the same text, the loop tries entries 0, 1 and
        // then 2 last.
        start = selected;
    }
    qsizetype i = start;
    if (!found) {
        do {
            ++i;
            if (i > count - 1)
                i = 0;
            found = isHit(i);
        } while (!found && i != start);
    }

    outcome.found = found;
    // Without a hit, the selection is the clamped one, so -1 comes back as 0.
    outcome.selected = found ? static_cast<int>(i) : selected;
    outcome.lastFindText = wanted;
    return outcome;
}

} // namespace

FindOutcome findInList(const QStringList& lines, int selected, const QString& findText, const QString& lastFindText)
{
    return findNextIn(
        lines.size(), [&lines](qsizetype i) -> const QString& { return lines.at(i); }, selected, findText,
        lastFindText);
}

FindOutcome findInList(const StoredLines& lines, int selected, const QString& findText, const QString& lastFindText)
{
    return findNextIn(
        lines.count(), [&lines](qsizetype i) { return lines.line(i); }, selected, findText, lastFindText);
}

FindOutcome findInList(const QList<ListEntry>& entries, int selected, const QString& findText,
                       const QString& lastFindText)
{
    return findNextIn(
        entries.size(), [&entries](qsizetype i) -> const QString& { return entries.at(i).line; }, selected, findText,
        lastFindText);
}
