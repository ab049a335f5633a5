#pragma once

#include <QString>

#include <optional>

// Scrambling of the access password, as stored in unins000.dll.
// Both routines handle at most 255 characters, each with a code below 256.
namespace Crypt {

inline constexpr int MaxLength = 255;

// Each character becomes two upper-case hexadecimal digits.
QString ScrambleToHex(const QString& text);

// The inverse of ScrambleToHex; a last odd digit is ignored. Empty optional when
// a pair is not hexadecimal.
std::optional<QString> UnscrambleFromHex(const QString& hex);

} // namespace Crypt
