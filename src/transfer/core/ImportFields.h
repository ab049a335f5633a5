#pragma once

#include "transfer/core/ColumnMatch.h"

#include <QString>
#include <QStringList>

#include <vector>

// The fields an import can fill, how each reads a cell and what it is called
// on the screen; which column fills which field, and the choices the user
// made for columns whose header names no field, remembered for the next file
// with the same headers.
namespace transfer {

// How the text of a cell becomes the text of a field.
enum class ValueKind {
    Text,    // as it is, within the field's length
    Date,    // gg/mm/aaaa (importDate)
    Time,    // hh:mm
    Whole,   // digits (importWholeNumber)
    Decimal, // the shortest form with the decimal comma (importDecimal)
    Amount,  // an amount with two decimals at least (importAmount)
    YesNo,   // "Sì" or "No"
};

struct ImportField {
    int field;           // TSchedaVeicolo::Field or TSchedaViaggio::Field
    const char* caption; // UTF-8, as the card and the export call it
    ValueKind kind;
};

// The fields of `kind` an import fills, in record order.
const std::vector<ImportField>& importFields(RecordKind kind);
// The field's entry; nullptr when an import does not fill it.
const ImportField* importField(RecordKind kind, int field);
// The field's caption ("Scad. bollo").
QString fieldCaption(RecordKind kind, int field);
// How many characters the field holds.
int fieldCapacity(RecordKind kind, int field);

// A column that fills no field.
inline constexpr int kIgnored = -1;

// The field of every column: the one its header names (matchHeader), kIgnored
// for a blank header or one that names nothing. When two headers name the
// same field, the first column keeps it and the later one is left to the user.
std::vector<int> matchColumns(RecordKind kind, const QStringList& headers);

// The columns whose header names no field.
std::vector<int> unmatchedColumns(RecordKind kind, const QStringList& headers);

// The choices made for the unmatched columns of a file with these headers,
// kept in rotamondo.ini (section [Importazione]); `fields` is the matching of
// matchColumns, whose unmatched columns take the remembered field. Nothing
// changes when there is no choice for these headers.
void applyRememberedChoices(RecordKind kind, const QStringList& headers, std::vector<int>& fields);
// Remembers the field of every unmatched column (kIgnored included). False
// when the settings file cannot be written.
bool rememberChoices(RecordKind kind, const QStringList& headers, const std::vector<int>& fields);

} // namespace transfer
