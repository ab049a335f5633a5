#pragma once

#include <QString>

#include <optional>

// The program folder, where the archives live: a plain archive name is taken
// inside it. The folder of the executable unless another one is set (tests,
// through the environment's override).
namespace storage {

QString programFolder();

// The folder set in place of the executable's, if any.
std::optional<QString> programFolderSet();
// Sets it; nothing goes back to the executable's folder.
void setProgramFolder(std::optional<QString> folder);

} // namespace storage
