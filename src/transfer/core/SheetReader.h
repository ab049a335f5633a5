#pragma once

#include "transfer/core/SheetTable.h"

#include <QByteArray>
#include <QString>

// The one way in for an import: the table of a file, whatever the file is,
// told from its content rather than its extension. A zip is an .xlsx or an
// .ods workbook; an HTML document is one of our .xls exports; a binary file
// (a picture, an old Excel .xls) is refused; any other text is a CSV file.
namespace transfer {

SheetRead readSheet(const QString& path);
SheetRead readSheetBytes(const QByteArray& bytes);

} // namespace transfer
