#include "transfer/core/SheetReader.h"

#include "transfer/core/CsvReader.h"
#include "transfer/core/HtmlTableReader.h"
#include "transfer/core/ZipSheetReader.h"

#include <QFile>
#include <QFileInfo>

namespace transfer {
namespace {

// Whether the text after blanks and a byte-order mark opens an HTML document or table.
bool isHtml(const QByteArray& bytes)
{
    QByteArray start = bytes.left(1024);
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    start = start.trimmed().toLower();
    return start.startsWith("<html") || start.startsWith("<!doctype html") || start.startsWith("<table")
        || (start.startsWith("<?xml") && start.contains("<html"));
}

// Whether the file is of a kind that no text is: a NUL among its first bytes
// (a text in UTF-16 starts with its byte-order mark and is let through), or
// the signature of a picture or a document.
bool isBinary(const QByteArray& bytes)
{
    static const char* const signatures[]
        = {"\x89PNG", "GIF8", "\xFF\xD8\xFF", "%PDF-", "\x1F\x8B", "Rar!", "7z\xBC\xAF"};
    for (const char* s : signatures) {
        if (bytes.startsWith(s))
            return true;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    return bytes.left(4096).contains('\0');
}

} // namespace

SheetRead readSheetBytes(const QByteArray& bytes)
{
    SheetRead read;
    if (bytes.size() > kMaxFileBytes) {
        read.error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 MB").arg(kMaxFileBytes >> 20));
        return read;
    }
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return readZipSheet(bytes);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        read.error = sheetError(SheetError::OldExcel);
        return read;
    }
    if (isBinary(bytes)) {
        read.error = sheetError(SheetError::NotSpreadsheet);
        return read;
    }
    if (isHtml(bytes))
        return readHtmlTable(bytes);
    return readCsv(bytes);
}

SheetRead readSheet(const QString& path)
{
    SheetRead read;
    QFile file(path);
    const QString name = QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = sheetError(SheetError::CannotOpen, name);
        return read;
    }
    if (file.size() > kMaxFileBytes) {
        read.error = sheetError(SheetError::TooLarge, QStringLiteral("più di %1 MB").arg(kMaxFileBytes >> 20));
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.error = sheetError(SheetError::CannotOpen, name);
        return read;
    }
    return readSheetBytes(bytes);
}

} // namespace transfer
