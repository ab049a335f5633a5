// ExpServizi: the trip register export window (TfrmExpServizi).
#pragma once

#include "shared/ExportWindow.h"

// The trip register in a grid, its export to Viaggi.xls and the export of
// every field, refuellings included, to an Excel workbook.
class TfrmExpServizi : public ExportWindow {
    Q_OBJECT
public:
    explicit TfrmExpServizi(QWidget* parent = nullptr);

    // Names, columns and file of the trip export.
    static const ExportLayout& tripLayout();
};
