#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads and writes one value of one section of an INI file, the way the
// Windows profile functions do: section and key names compare without regard
// to case, every other line of the file is kept as it is.
namespace ini {

enum class ReadStatus { Ok, Missing, Unreadable };

struct ReadResult {
    ReadStatus status;
    QString value; // empty unless status is Ok and the key exists
};

// A missing file, section or key reads as an empty value (status Missing for the file).
ReadResult readValue(const QString& path, const QString& section, const QString& key);

// Sets the value, creating the file, the section or the key when missing.
// The file is replaced atomically. False when it cannot be written.
bool writeValue(const QString& path, const QString& section, const QString& key, const QString& value);

// The same on a file among the stored files (storage/StoredFiles.h): `name`
// inside the program folder, on the archive server when one is set.
ReadResult readStored(const QString& name, const QString& section, const QString& key);
bool writeStored(const QString& name, const QString& section, const QString& key, const QString& value);

// `bytes`, the lines of an INI file, without the sections named in
// `sections` (compared without regard to case); every other line is kept.
QByteArray withoutSections(const QByteArray& bytes, const QStringList& sections);
// `bytes` with only the sections named in `sections`: the lines before the
// first section and those of every other section go.
QByteArray onlySections(const QByteArray& bytes, const QStringList& sections);
// `bytes` without the lines that set `key` in `section`, and without that
// section when nothing but blank lines is left in it.
QByteArray withoutKey(const QByteArray& bytes, const QString& section, const QString& key);

} // namespace ini
