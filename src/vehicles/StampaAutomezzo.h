// StampaAutomezzo: the vehicle card sheet print window (TfrmStampaAutomezzo).
#pragma once

#include "vehicles/CardSheetDialog.h"

// " Stampa documento": prints the vehicle card sheet through the print dialog.
class TfrmStampaAutomezzo : public CardSheetDialog {
    Q_OBJECT
public:
    explicit TfrmStampaAutomezzo(TfrmAutoparco* card);
};
