#pragma once

#include "transfer/core/SheetTable.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

// CSV files as spreadsheet programs write them: fields separated by commas,
// semicolons or tabs, quoted with double quotes where they hold a separator,
// a quote (doubled) or a line break; any line end; a last line with or
// without its line end.
namespace transfer {

// The text of a file: UTF-8 after its byte-order mark, UTF-16 after its own,
// UTF-8 when every byte sequence is valid UTF-8, Windows-1252 otherwise.
QString decodeText(const QByteArray& bytes);

// The separator of a CSV text, told from its first records: of comma,
// semicolon and tab (outside quotes), the one that splits the header into
// most fields and the following records into as many; a semicolon when none
// splits the header.
QChar detectSeparator(QStringView text);

// The table of a CSV file. Line breaks inside a quoted field are kept as
// "\n". A quote left open to the end of the file is Damaged, naming its line.
SheetRead readCsv(const QByteArray& bytes);
SheetRead readCsvText(QStringView text);

} // namespace transfer
