#include "vehicles/AnteprimaAutomezzo.h"

TfrmAnteprimaAutomezzo::TfrmAnteprimaAutomezzo(TfrmAutoparco* card)
    : CardSheetDialog(card, Output::Preview, QStringLiteral("TfrmAnteprimaAutomezzo"))
{
}
