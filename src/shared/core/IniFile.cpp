/*
 * Reads and rewrites single key values of INI text in code page 1252, either in a file on disk or
 * among the stored files, and filters whole sections or single keys out of INI bytes. Every
 * operation decodes the bytes into lines and walks them while tracking the current section.
 * Section and key names match without regard to case. Writers join the lines back with CRLF and
 * encode them to code page 1252. The readers tell a missing source from an unreadable one before
 * any lookup.
 */
#include "shared/core/IniFile.h"

#include "storage/CodePage.h"
#include "storage/SafeWrite.h"
#include "storage/StoredFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <functional>

namespace ini {
namespace {

QString sectionName(const QString& line)
{
    // "[ Auto ]" gives "Auto"; a line that is not a section header gives an empty string.
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool isSection(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// Index of '=' when the line sets `key`, else -1.
qsizetype keyLine(const QString& line, const QString& key)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return -1;
    // Only the text before the first '=' is compared, so an '=' inside the value does not matter:
    // "Km = 12" for key "km" gives 3.
    return line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0 ? eq : -1;
}

QStringList splitLines(const QByteArray& bytes)
{
    QString text = codepage::fromCp1252(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a newline would split into a trailing empty element; dropping it keeps each
    // rewrite from adding a blank line. Empty input gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

namespace {

ReadResult valueIn(const QByteArray& bytes, const QString& section, const QString& key)
{
    bool inSection = false;
    for (const QString& line : splitLines(bytes)) {
        if (isSection(line)) {
            // The flag is recomputed at every header, so a repeated section with the same name is
            // searched as well. The first matching key wins.
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = keyLine(line, key);
        if (eq >= 0)
            return {ReadStatus::Ok, line.mid(eq + 1).trimmed()};
    }
    // A missing section or key is still status Ok, with an empty value.
    return {ReadStatus::Ok, {}};
}

// The file's bytes with `key` of `section` set to `value`.
QByteArray withValue(const QByteArray& bytes, const QString& section, const QString& key, const QString& value)
{
    QStringList lines = splitLines(bytes);
    const QString entry = key + QLatin1Char('=') + value;
    qsizetype sectionAt = -1;
    qsizetype insertAt = -1;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        if (isSection(lines[i])) {
            // Only the first section with the name is edited, and the scan stops at the next
            // header.
            if (sectionAt >= 0)
                break; // end of our section
            if (sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        if (keyLine(lines[i], key) >= 0) {
            lines[i] = entry;
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            // New keys go after the section's last non-blank line, ahead of its trailing blanks.
            // For example, setting y in "[A]", "x=1", "", "[B]" gives "[A]", "x=1", "y=2", "",
            // "[B]".
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionAt < 0) {
            // A new section is set off by a blank line unless the file already ends with one.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(insertAt, entry);
        }
    }
    return codepage::toCp1252(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

} // namespace

ReadResult readValue(const QString& path, const QString& section, const QString& key)
{
    QFile file(path);
    // Existence is checked first, so a missing file reads as Missing rather than Unreadable.
    if (!file.exists())
        return {ReadStatus::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {ReadStatus::Unreadable, {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReadStatus::Unreadable, {}};
    return valueIn(bytes, section, key);
}

bool writeValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    QByteArray bytes;
    {
        // A missing file starts from no bytes, so the result holds just the section and its entry.
        // The scope closes the read handle before QSaveFile opens the same path.
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                return false;
            bytes = file.readAll();
        }
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(withValue(bytes, section, key, value));
    return commitWhole(out);
}

namespace {

// The lines of `bytes` that `keep(section, line)` keeps, in the way the program writes them.
QByteArray keptLines(const QByteArray& bytes,
                     const std::function<bool(const QString& section, const QString& line)>& keep)
{
    QStringList kept;
    QString section;
    bool inSection = false;
    // Lines before the first header are passed a null section. A header line is passed its own
    // name, so it is kept or dropped together with its section.
    for (const QString& line : splitLines(bytes)) {
        if (isSection(line)) {
            section = sectionName(line);
            inSection = true;
        }
        if (keep(inSection ? section : QString(), line))
            kept << line;
    }
    // Returns empty bytes rather than a lone CRLF when no line survives.
    if (kept.isEmpty())
        return {};
    return codepage::toCp1252(kept.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

} // namespace

QByteArray withoutSections(const QByteArray& bytes, const QStringList& sections)
{
    return keptLines(bytes, [&](const QString& section, const QString&) {
        // Lines before the first section are always kept.
        return section.isNull() || !sections.contains(section, Qt::CaseInsensitive);
    });
}

QByteArray onlySections(const QByteArray& bytes, const QStringList& sections)
{
    return keptLines(bytes, [&](const QString& section, const QString&) {
        return !section.isNull() && sections.contains(section, Qt::CaseInsensitive);
    });
}

QByteArray withoutKey(const QByteArray& bytes, const QString& section, const QString& key)
{
    const auto inSection
        = [&](const QString& in) { return !in.isNull() && in.compare(section, Qt::CaseInsensitive) == 0; };
    bool anythingLeft = false;
    const QByteArray kept = keptLines(bytes, [&](const QString& in, const QString& line) {
        if (!inSection(in) || isSection(line))
            return true;
        if (keyLine(line, key) >= 0)
            return false;
        // Counts non-blank lines left in the section, header excluded. For example, "[A]", "k=1",
        // "" without k leaves only the header and a blank line, so the second pass removes the
        // section.
        anythingLeft = anythingLeft || !line.trimmed().isEmpty();
        return true;
    });
    return anythingLeft ? kept : withoutSections(kept, {section});
}

ReadResult readStored(const QString& name, const QString& section, const QString& key)
{
    QByteArray bytes;
    const ArchiveError error = storage::files::read(name, bytes);
    // NotFound becomes Missing; any other failure becomes Unreadable.
    if (error.kind() == ArchiveError::NotFound)
        return {ReadStatus::Missing, {}};
    if (error.failed())
        return {ReadStatus::Unreadable, {}};
    return valueIn(bytes, section, key);
}

bool writeStored(const QString& name, const QString& section, const QString& key, const QString& value)
{
    QByteArray bytes;
    // A file that is not found is treated as empty, so the write creates it. Any other read
    // failure returns false before anything is written.
    if (const ArchiveError error = storage::files::read(name, bytes);
        error.failed() && error.kind() != ArchiveError::NotFound)
        return false;
    return storage::files::write(name, withValue(bytes, section, key, value)).ok();
}

} // namespace ini
