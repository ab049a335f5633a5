/*
 * Fits picked file names to an attachment record and checks stored names before they are used
 * inside the attachments folder. storableName squeezes a name into the code page and the field
 * capacity. placeCopy then tries numberedName's variants until the caller's occupantOf reports a
 * free slot or the same bytes. checkName and isInsideFolder reject names and resolved paths that
 * would leave the folder.
 */
#include "shared/core/AttachmentName.h"

#include "storage/CodePage.h"
#include "storage/FieldText.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"

namespace attachment {

namespace {
// Both record kinds share one file-name capacity; the static_assert stops the build if they ever
// differ.
constexpr int kCapacity = TSchedaVeicolo::capacity(TSchedaVeicolo::File01);
static_assert(kCapacity == TSchedaViaggio::capacity(TSchedaViaggio::File01));

// Enough numbered names for any folder; past it the copy is refused.
constexpr int kLastNumber = 9999;

// Strips only ASCII spaces, unlike trimmed(), so a tab or newline at either end stays and is
// caught as a control character.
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
    if (name.trimmed().isEmpty())
        return NameProblem::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return NameProblem::DotName;
    // A name starting with "-" is harmless: the file is opened by its file URL.
    return NameProblem::None;
}

QString storableName(const QString& name)
{
    QString out;
    const QString clean = fieldtext::trimmed(name);
    out.reserve(clean.size());
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar c = clean.at(i);
        if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate()) {
            out += QLatin1Char('_'); // one character outside the basic plane, one "_"
            ++i;
            continue;
        }
        const QChar single[1] = {c};
        // A character counts as held only if a round trip through Windows-1252 gives it back
        // unchanged; otherwise it becomes "_".
        const bool held = codepage::fromCp1252(codepage::toCp1252(QStringView(single, 1))) == QString(c);
        out += held ? c : QLatin1Char('_');
    }
    // With a capacity of 250, a 300-character name ending in ".pdf" has an extension of 4, so it
    // keeps its first 246 characters plus ".pdf". With no dot after index 0, or an extension of at
    // least half the capacity, the name is simply cut.
    if (out.size() > kCapacity) {
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        const qsizetype extension = dot > 0 ? out.size() - dot : 0;
        if (extension > 0 && extension < kCapacity / 2)
            out = out.left(kCapacity - extension) + out.mid(dot);
        else
            out = out.left(kCapacity);
    }
    return fieldtext::trimmed(out);
}

QString numberedName(const QString& name, int number)
{
    if (number <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot (".profile") or a long tail is not taken as an extension, the same rule
    // storableName uses.
    const bool hasExtension = dot > 0 && name.size() - dot < kCapacity / 2;
    QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    const QString mark = QStringLiteral(" (%1)").arg(number);
    const qsizetype room = kCapacity - mark.size() - extension.size();
    stem.truncate(room); // a stored name holds no surrogate pair to split
    return stem + mark + extension;
}

CopyPlace placeCopy(const QString& name, const std::function<Occupant(const QString&)>& occupantOf)
{
    // Numbers are tried in order, so the lowest usable one wins; if all 9999 belong to other
    // files, the empty default CopyPlace is returned.
    for (int number = 1; number <= kLastNumber; ++number) {
        const QString candidate = numberedName(name, number);
        switch (occupantOf(candidate)) {
        case Occupant::Free: return {candidate, true};
        case Occupant::SameFile: return {candidate, false};
        case Occupant::OtherFile: break;
        }
    }
    return {};
}

bool isInsideFolder(const QString& canonicalPath, const QString& canonicalFolder)
{
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    QString prefix = canonicalFolder;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // The added slash keeps "/docs/A" from matching "/docs/AB/x", and the size check needs at
    // least one character after it.
    return canonicalPath.size() > prefix.size() && canonicalPath.startsWith(prefix);
}

} // namespace attachment
