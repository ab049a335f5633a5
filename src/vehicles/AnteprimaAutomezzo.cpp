// AnteprimaAutomezzo: the vehicle card sheet preview window (TfrmAnteprimaAutomezzo).

#include "vehicles/AnteprimaAutomezzo.h"

TfrmAnteprimaAutomezzo::TfrmAnteprimaAutomezzo(TfrmAutoparco* card)
    : CardSheetDialog(card, Output::Preview, QStringLiteral("TfrmAnteprimaAutomezzo"))
{ }
