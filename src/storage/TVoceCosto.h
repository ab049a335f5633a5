#pragma once

#include "storage/Record.h"

#include <QString>

// One cost of a vehicle's ledger, Costi_Veicolo_<position>.pro: 5 fields, 122 bytes.
struct VoceCostoDef {
    enum Field { Data, Causale, Pagatore, Beneficiario, Importo };
    static constexpr RecordLayout<5> layout{{{
        {"Data", 10},
        {"Causale", 40},
        {"Pagatore", 26},
        {"Beneficiario", 26},
        {"Importo", 15},
    }}};
};
using TVoceCosto = Record<VoceCostoDef>;

static_assert(TVoceCosto::Length == 122);
static_assert(TVoceCosto::offset(TVoceCosto::Importo) == 106);

// File name of the cost ledger of the vehicle at `position` (the text of the
// card's position label, blanks removed).
inline QString costFileName(const QString& position)
{
    return QStringLiteral("Costi_Veicolo_") + position.trimmed() + QStringLiteral(".pro");
}
