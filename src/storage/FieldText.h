#pragma once

#include <QString>
#include <QStringView>

// The text of one short-string field: a length byte followed by `capacity`
// bytes of Windows-1252 text.
namespace fieldtext {

// Removes every leading and trailing character whose code is 32 or below
// (blanks, tabs, line breaks and other control characters).
QString trimmed(QStringView text);
// The same, as a view into `text`.
QStringView trimmedView(QStringView text);

// Writes `text` into dst[0 .. capacity]: trimmed, at most 255 characters,
// encoded, cut to `capacity` bytes; the bytes after the text are zeros.
void encode(char* dst, int capacity, QStringView text);

// Reads dst[0 .. capacity] back into text, trimmed. A length byte above the
// capacity (a damaged file) is clamped to it, so a field never reads into the next.
QString decode(const char* src, int capacity);

// The same text decoded into `buffer` (room for 255 characters), for a scan
// that only looks at the field: no string is made.
QStringView decodeInto(QChar* buffer, const char* src, int capacity);

// Whether the field reads back as an empty text, told from its bytes (in
// Windows-1252 the bytes up to 0x20 are the characters up to U+0020).
bool isBlank(const char* src, int capacity);

} // namespace fieldtext
