#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, both ways. The archives and the spreadsheet exports are written
// in this single-byte code page; a character it cannot hold becomes '?', and the
// five undefined bytes (81 8D 8F 90 9D) decode to the C1 code points of the same value.
namespace codepage {

QByteArray toCp1252(QStringView text);
QString fromCp1252(const char* bytes, qsizetype length);
// Decodes `length` bytes into dst[0 .. length).
void decodeCp1252(QChar* dst, const char* bytes, qsizetype length);
inline QString fromCp1252(const QByteArray& bytes)
{
    return fromCp1252(bytes.constData(), bytes.size());
}

} // namespace codepage
