#pragma once

#include "app/WorkingWindow.h"

class PictureButton;

// The trip card: working area 3.
class TfrmServizi : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmServizi(QWidget* parent = nullptr);

    PictureButton* cmdEsci;
    void cmdEsciClick();
};
