// ExpServizi: the trip register export window (TfrmExpServizi).
#pragma once

#include "shared/ExportWindow.h"

// The trip register in a grid and its export to Viaggi.xls.
class TfrmExpServizi : public ExportWindow {
    Q_OBJECT
public:
    explicit TfrmExpServizi(QWidget* parent = nullptr);

    // Names, columns and file of the trip export.
    static const ExportLayout& tripLayout();
};
