// ExpAutoparco: the vehicle archive export window (TfrmExpAutoparco).
#pragma once

#include "shared/ExportWindow.h"

// The vehicle archive in a grid and its export to Parco_Automezzi.xls.
class TfrmExpAutoparco : public ExportWindow {
    Q_OBJECT
public:
    explicit TfrmExpAutoparco(QWidget* parent = nullptr);

    // Names, columns and file of the vehicle export.
    static const ExportLayout& vehicleLayout();
};
