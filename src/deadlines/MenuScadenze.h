#pragma once

#include "app/WorkingWindow.h"

class PictureButton;

// The deadline menu: working area 2.
class TfrmMenuScadenze : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmMenuScadenze(QWidget* parent = nullptr);

    PictureButton* imgEsci;
    void imgEsciClick();
};
