#pragma once

#include "app/WorkingWindow.h"

class PictureButton;

// The vehicle card: working area 1.
class TfrmAutoparco : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmAutoparco(QWidget* parent = nullptr);

    PictureButton* cmdEsci;
    void cmdEsciClick();
};
