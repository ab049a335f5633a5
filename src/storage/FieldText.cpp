/*
 * Encodes and decodes length-prefixed Windows-1252 text fields: byte 0 holds the length, bytes 1
 * to capacity hold the text. encode trims, converts and zero-pads. The readers clamp the length
 * byte to the capacity before decoding, and decodeInto and isBlank trim the same way without
 * building a QString.
 */
#include "storage/FieldText.h"

#include "storage/CodePage.h"

#include <algorithm>
#include <cstring>

namespace fieldtext {

QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString trimmed(QStringView text)
{
    return trimmedView(text).toString();
}

void encode(char* dst, int capacity, QStringView text)
{
    const QString clean = trimmed(text).left(255);
    const QByteArray bytes = codepage::toCp1252(clean);
    // The length byte is the byte count after cutting: a 50-byte text into capacity 30 stores 30
    // with no padding, and a 10-byte text stores 10 and zeroes the next 20 bytes.
    const int length = std::min<int>(capacity, static_cast<int>(bytes.size()));
    dst[0] = static_cast<char>(length);
    std::memcpy(dst + 1, bytes.constData(), static_cast<std::size_t>(length));
    std::memset(dst + 1 + length, 0, static_cast<std::size_t>(capacity - length));
}

QString decode(const char* src, int capacity)
{
    const int length = std::min<int>(capacity, static_cast<unsigned char>(src[0]));
    return trimmed(codepage::fromCp1252(src + 1, length));
}

QStringView decodeInto(QChar* buffer, const char* src, int capacity)
{
    const int length = std::min<int>(capacity, static_cast<unsigned char>(src[0]));
    codepage::decodeCp1252(buffer, src + 1, length);
    // Trims in place, as trimmedView does, so the view points into buffer and is valid only while
    // buffer holds these characters.
    qsizetype begin = 0;
    qsizetype end = length;
    while (begin < end && buffer[begin].unicode() <= 32)
        ++begin;
    while (end > begin && buffer[end - 1].unicode() <= 32)
        --end;
    return QStringView(buffer + begin, end - begin);
}

bool isBlank(const char* src, int capacity)
{
    const int length = std::min<int>(capacity, static_cast<unsigned char>(src[0]));
    for (int i = 1; i <= length; ++i)
        if (static_cast<unsigned char>(src[i]) > 0x20)
            return false;
    return true;
}

} // namespace fieldtext
