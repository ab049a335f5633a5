#pragma once

#include "transfer/core/SheetTable.h"

#include <QByteArray>

// The spreadsheet files the program exports (Parco_Automezzi.xls, Viaggi.xls)
// are HTML tables; so are the .xls files some other programs write. This
// reads the first table back: each cell as its shown text, entities decoded,
// line ends of the markup as blanks and <br> as a line break. Windows-1252 unless
// the document declares UTF-8 or starts with its byte-order mark.
namespace transfer {

// NotSpreadsheet when the document holds no table.
SheetRead readHtmlTable(const QByteArray& bytes);

} // namespace transfer
