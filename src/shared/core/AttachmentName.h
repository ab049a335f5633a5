#pragma once

#include <QString>

#include <functional>

// An attachment is stored by its bare file name inside the attachments folder
// (Documenti_Allegati). A name read back from an archive may be damaged or
// edited by hand; these checks keep it from reaching anything outside that
// folder.
namespace attachment {

enum class NameProblem {
    None,
    Empty,     // nothing (or only blanks)
    Separator, // holds "/" or "\": a path, not a name
    DotName,   // "." or "..": the folder itself or its parent
    Control,   // a control character or a line/paragraph separator
};

// What is wrong with `name`, the text of an attachment name as stored. Spaces
// around it are ignored; any other character below U+0020, wherever it stands,
// makes the name unusable.
NameProblem checkName(const QString& name);

inline bool isSafeName(const QString& name)
{
    return checkName(name) == NameProblem::None;
}

// The name under which a picked file named `name` is copied and stored: the
// record keeps a name of at most 250 Windows-1252 characters with no blanks
// around it, so blanks around are dropped, each character the code page
// cannot hold becomes "_" ("Łódź.pdf" is copied as "_ód_.pdf"), and a longer
// name loses the end of its stem, keeping its extension. A name the record
// already holds is returned as it is.
QString storableName(const QString& name);

// The name of the n-th copy of `name` in the folder: "libretto.pdf" for 1,
// "libretto (2).pdf" for 2, "LEGGIMI (3)" for a name without extension. The
// number goes before the last dot; the stem is shortened so that the name
// still fits the record.
QString numberedName(const QString& name, int number);

// What the attachments folder holds under a name, as against a picked file.
enum class Occupant {
    Free,      // nothing
    SameFile,  // a file with the very bytes of the picked one
    OtherFile, // anything else: a copy another card may name, never replaced
};

struct CopyPlace {
    QString name;      // the name the slot shows; empty when no name is free
    bool copy = false; // false: the folder already holds these bytes under `name`
};

// Where the picked file named `name` goes: the first of its numbered names
// (numberedName 1, 2, 3, ...) that is free, or holds the same file already.
// A different file that carries one of these names is stepped over, so that
// attaching never replaces a copy some card points to.
CopyPlace placeCopy(const QString& name, const std::function<Occupant(const QString&)>& occupantOf);

// Whether `canonicalPath` lies inside `canonicalFolder` (both already resolved
// with QFileInfo::canonicalFilePath; an empty path is never inside).
bool isInsideFolder(const QString& canonicalPath, const QString& canonicalFolder);

} // namespace attachment
