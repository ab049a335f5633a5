#pragma once

#include "storage/Record.h"

// The service by kilometres of a vehicle, Tagliandi_Km.pro: 2 fields, 27 bytes.
// Record p belongs to the vehicle card at position p of Parco_Automezzi.pro,
// so that the vehicle records keep their layout; a vehicle past the end of
// this file has no service interval.
struct TagliandoKmDef {
    // clang-format off
    enum Field { IntervalloKm, KmUltimoTagliando };
    static constexpr RecordLayout<2> layout{{{
        {"IntervalloKm", 10},
        {"KmUltimoTagliando", 15},
    }}};
    // clang-format on
};
using TTagliandoKm = Record<TagliandoKmDef>;

static_assert(TTagliandoKm::Length == 27);
static_assert(TTagliandoKm::offset(TTagliandoKm::KmUltimoTagliando) == 11);

inline constexpr const char* kArchivioTagliandi = "Tagliandi_Km.pro";
