#pragma once

#include "app/WorkingWindow.h"

class QPushButton;

// The fuel and distance summary request: working area 4.
class TfrmMenuRiepCosti : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmMenuRiepCosti(QWidget* parent = nullptr);

    QPushButton* btnEsci;
    void btnEsciClick();
};
