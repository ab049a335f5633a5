// StampaAutomezzo: the vehicle card sheet print window (TfrmStampaAutomezzo).

#include "vehicles/StampaAutomezzo.h"

TfrmStampaAutomezzo::TfrmStampaAutomezzo(TfrmAutoparco* card)
    : CardSheetDialog(card, Output::Print, QStringLiteral("TfrmStampaAutomezzo"))
{ }
