// AnteprimaAutomezzo: the vehicle card sheet preview window (TfrmAnteprimaAutomezzo).
#pragma once

#include "vehicles/CardSheetDialog.h"

// " Anteprima di stampa": shows the vehicle card sheet in the preview, from
// which it can also be printed.
class TfrmAnteprimaAutomezzo : public CardSheetDialog {
    Q_OBJECT
public:
    explicit TfrmAnteprimaAutomezzo(TfrmAutoparco* card);
};
