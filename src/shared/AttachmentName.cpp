/*
 * Validates the bare names under which attachments are stored, and tests whether a resolved path
 * lies under the attachments folder. checkName strips only ASCII spaces from both ends. It then
 * runs its tests in a fixed order (separators, control characters, blanks, dot names, leading
 * dash), so the first problem found in that order is the one reported.
 */
#include "shared/AttachmentName.h"

namespace attachment {

namespace {
// Strips only U+0020, not tabs, so " a " gives "a", while a surrounding tab stays and later fails
// the control check.
QString withoutSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}
} // namespace

NameProblem checkName(const QString& stored)
{
    const QString name = withoutSpaces(stored);
    if (name.isEmpty())
        return NameProblem::Empty;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return NameProblem::Separator;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return NameProblem::Control;
    }
    // Catches a name made only of other blanks, such as a no-break space, which passed
    // withoutSpaces and the control scan.
    if (name.trimmed().isEmpty())
        return NameProblem::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return NameProblem::DotName;
    if (name.startsWith(QLatin1Char('-')))
        return NameProblem::LeadingDash;
    return NameProblem::None;
}

bool isInsideFolder(const QString& canonicalPath, const QString& canonicalFolder)
{
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    QString prefix = canonicalFolder;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // The strict size test keeps the folder itself out: with canonicalFolder
    // "/x/Documenti_Allegati", the path "/x/Documenti_Allegati/" equals the prefix and gives
    // false; at least one character must follow the slash.
    return canonicalPath.size() > prefix.size() && canonicalPath.startsWith(prefix);
}

} // namespace attachment
