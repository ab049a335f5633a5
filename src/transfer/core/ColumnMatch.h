#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Which record field a column of an imported sheet fills, told from its
// header: the headers of our own exports and the names people usually give
// those columns ("Targa veicolo", "Data immatricolazione", "Km", "Litri"...).
// Case, accents, blanks and punctuation do not count ("SCAD. REVISIONE",
// "compatibilita' ambientale"). A header that names no field, or more than one
// ("Marca e modello" of a vehicle), matches nothing: the import asks the user.
namespace transfer {

enum class RecordKind { Vehicle, Trip };

// The header folded: lower case, accents taken off, only letters and digits left.
QString foldHeader(QStringView header);

// The field (TSchedaVeicolo::Field or TSchedaViaggio::Field) the header names.
std::optional<int> matchHeader(RecordKind kind, QStringView header);

} // namespace transfer
