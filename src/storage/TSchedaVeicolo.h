/*
 * Declares the layout of the vehicle card record: the field enum, the field lengths in the same
 * order, and compile-time checks that tie both to fixed byte offsets.
 */
#pragma once

#include "storage/Record.h"

// The vehicle card record of Parco_Automezzi.pro: 38 fields, 3370 bytes.
struct SchedaVeicoloDef {
    // clang-format off
    enum Field {
        // The enum order must follow the layout order, because offset() is asked by enum value;
        // the asserts below check that the two agree.
        Tipo, Destinazione, Marca, Modello, Targa, Anno, Colore, Telaio, Pneumatici, Stato,
        Chilometri, Lettura, Alimentazione, Cilindrata, KW, Ambiente, Posti, Portata,
        Compagnia, TelAssicuratore, Polizza, Incidenti, Proprietario, Autista, TelAutista,
        Meccanico, TelMeccanico, ScadRevisione, ScadTagliando, ScadAssicurazione, ScadBollo,
        Note, File01, File02, File03, Desc01, Desc02, Desc03,
    };
    static constexpr RecordLayout<38> layout{{{
        {"Tipo", 50}, {"Destinazione", 50}, {"Marca", 50}, {"Modello", 50}, {"Targa", 12},
        {"Anno", 20}, {"Colore", 50}, {"Telaio", 10}, {"Pneumatici", 120}, {"Stato", 50},
        {"Chilometri", 50}, {"Lettura", 10}, {"Alimentazione", 50}, {"Cilindrata", 50},
        {"KW", 50}, {"Ambiente", 50}, {"Posti", 50}, {"Portata", 50}, {"Compagnia", 120},
        {"TelAssicuratore", 50}, {"Polizza", 50}, {"Incidenti", 250}, {"Proprietario", 50},
        {"Autista", 50}, {"TelAutista", 50}, {"Meccanico", 50}, {"TelMeccanico", 50},
        {"ScadRevisione", 10}, {"ScadTagliando", 10}, {"ScadAssicurazione", 10},
        {"ScadBollo", 10}, {"Note", 250}, {"File01", 250}, {"File02", 250}, {"File03", 250},
        {"Desc01", 250}, {"Desc02", 250}, {"Desc03", 250},
    }}};
    // clang-format on
    static constexpr int DataFieldCount = 32; // Tipo .. Note: the card's text boxes
};
using TSchedaVeicolo = Record<SchedaVeicoloDef>;

// The asserted numbers match each field taking its length plus one byte: Targa follows four fields
// of 50, so it sits at 4 × (50 + 1) = 204, and Desc03 ends at 3119 + 251 = 3370. A change to any
// length or to the order breaks the build here.
static_assert(TSchedaVeicolo::Length == 3370);
static_assert(TSchedaVeicolo::offset(TSchedaVeicolo::Targa) == 204);
static_assert(TSchedaVeicolo::offset(TSchedaVeicolo::ScadRevisione) == 1569);
static_assert(TSchedaVeicolo::offset(TSchedaVeicolo::Desc03) == 3119);

// A plain name, so the archive lives in the program folder, or on the server when one is set.
inline constexpr const char* kArchivioVeicoli = "Parco_Automezzi.pro";
