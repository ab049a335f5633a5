/*
 * Finds the next list line containing the find text, compared after folding with foldAZLower, and
 * returns the new selection with the folded text for the next find.
 */
#include "shared/ListFind.h"

#include "shared/TextFold.h"

FindOutcome findInList(const QStringList& lines, int selected, const QString& findText,
                       const QString& lastFindText)
{
    FindOutcome outcome;
    const qsizetype count = lines.size();
    if (count == 0) {
        outcome.listEmpty = true;
        outcome.selected = selected;
        outcome.lastFindText = lastFindText;
        return outcome;
    }
    if (selected < 0 || selected >= count)
        selected = 0;

    const QString wanted = foldAZLower(findText);
    const auto isHit = [&](qsizetype i) { return containsFolded(lines.at(i), wanted); };

    qsizetype start = 0;
    bool found = false;
    if (wanted != lastFindText) {
        found = isHit(0);
    } else {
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
    outcome.selected = found ? static_cast<int>(i) : selected;
    outcome.lastFindText = wanted;
    return outcome;
}
