/*
 * Declares the layout of the trip card record: the field enum, the field lengths in the same
 * order, and compile-time checks that pin the record length and key offsets.
 */
#pragma once

#include "storage/Record.h"

// The trip card record of Registro_Viaggi.pro: 51 fields, 3378 bytes.
struct SchedaViaggioDef {
    // clang-format off
    enum Field {
        // Enum values index the layout below, so a field added or moved must move in both lists at
        // once.
        DataPartenza, OraPartenza, DataRientro, OraRientro, Luogo, Itinerario, Scopo, Veicolo,
        Targa, Conduttore, Supplementare, Persone, TotViaggiatori, Merce,
        DataRif01, OraRif01, Stazione01, Litri01, Importo01,
        DataRif02, OraRif02, Stazione02, Litri02, Importo02,
        DataRif03, OraRif03, Stazione03, Litri03, Importo03,
        DataRif04, OraRif04, Stazione04, Litri04, Importo04,
        DataRif05, OraRif05, Stazione05, Litri05, Importo05,
        LitriTot, ImportoTot, KmPartenza, KmRientro, KmPercorsi, InCorso,
        File01, File02, File03, Desc01, Desc02, Desc03,
    };
    static constexpr RecordLayout<51> layout{{{
        {"DataPartenza", 10}, {"OraPartenza", 5}, {"DataRientro", 10}, {"OraRientro", 5},
        {"Luogo", 120}, {"Itinerario", 250}, {"Scopo", 250}, {"Veicolo", 50}, {"Targa", 30},
        {"Conduttore", 50}, {"Supplementare", 50}, {"Persone", 250}, {"TotViaggiatori", 5},
        {"Merce", 250},
        {"DataRif01", 10}, {"OraRif01", 5}, {"Stazione01", 50}, {"Litri01", 5}, {"Importo01", 15},
        {"DataRif02", 10}, {"OraRif02", 5}, {"Stazione02", 50}, {"Litri02", 5}, {"Importo02", 15},
        {"DataRif03", 10}, {"OraRif03", 5}, {"Stazione03", 50}, {"Litri03", 5}, {"Importo03", 15},
        {"DataRif04", 10}, {"OraRif04", 5}, {"Stazione04", 50}, {"Litri04", 5}, {"Importo04", 15},
        {"DataRif05", 10}, {"OraRif05", 5}, {"Stazione05", 50}, {"Litri05", 5}, {"Importo05", 15},
        {"LitriTot", 5}, {"ImportoTot", 15}, {"KmPartenza", 15}, {"KmRientro", 15},
        {"KmPercorsi", 15}, {"InCorso", 2},
        {"File01", 250}, {"File02", 250}, {"File03", 250},
        {"Desc01", 250}, {"Desc02", 250}, {"Desc03", 250},
    }}};
    // clang-format on
    static constexpr int TextFieldCount = 44; // DataPartenza .. KmPercorsi: the card's text boxes
};
using TSchedaViaggio = Record<SchedaViaggioDef>;

// Each field takes its length plus one byte. The fourteen fields before DataRif01 hold 1335 bytes
// plus 14, giving 1349. Each of the five refuel groups takes 85 + 5 = 90 bytes, and the totals and
// kilometres add 70, so InCorso lands at 1349 + 450 + 70 = 1869. Desc03 ends at 3127 + 251 = 3378.
static_assert(TSchedaViaggio::Length == 3378);
static_assert(TSchedaViaggio::offset(TSchedaViaggio::DataRif01) == 1349);
static_assert(TSchedaViaggio::offset(TSchedaViaggio::InCorso) == 1869);
static_assert(TSchedaViaggio::offset(TSchedaViaggio::Desc03) == 3127);

// A plain name, so the archive sits in the program folder, or on the server when one is set.
inline constexpr const char* kArchivioViaggi = "Registro_Viaggi.pro";
