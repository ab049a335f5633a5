// ExpAutoparco: the vehicle archive export window (TfrmExpAutoparco).
#pragma once

#include "shared/ExportWindow.h"

// The vehicle archive in a grid, its export to Parco_Automezzi.xls and the
// export of every field to an Excel workbook.
class TfrmExpAutoparco : public ExportWindow {
    Q_OBJECT
public:
    explicit TfrmExpAutoparco(QWidget* parent = nullptr);

    // Names, columns and file of the vehicle export.
    static const ExportLayout& vehicleLayout();
};
