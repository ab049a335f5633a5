#pragma once

#include <QString>

// An attachment is stored by its bare file name inside the attachments folder
// (Documenti_Allegati). A name read back from an archive may be damaged or
// edited by hand; these checks keep it from reaching anything outside that
// folder.
namespace attachment {

enum class NameProblem {
    None,
    Empty,         // nothing (or only blanks)
    Separator,     // holds "/" or "\": a path, not a name
    DotName,       // "." or "..": the folder itself or its parent
    Control,       // a control character or a line/paragraph separator
    LeadingDash,   // starts with "-": could be taken for an option
};

// What is wrong with `name`, the text of an attachment name as stored. Spaces
// around it are ignored; any other character below U+0020, wherever it stands,
// makes the name unusable.
NameProblem checkName(const QString& name);

inline bool isSafeName(const QString& name) { return checkName(name) == NameProblem::None; }

// Whether `canonicalPath` lies inside `canonicalFolder` (both already resolved
// with QFileInfo::canonicalFilePath; an empty path is never inside).
bool isInsideFolder(const QString& canonicalPath, const QString& canonicalFolder);

} // namespace attachment
