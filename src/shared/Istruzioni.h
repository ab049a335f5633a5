// Istruzioni: the window that shows how to obtain a trip's real fuel consumption (TfrmIstruzioni).
#pragma once

#include <QDialog>

class QPushButton;
class PictureButton;

// How to obtain a trip's real fuel consumption, in one picture.
class TfrmIstruzioni : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIstruzioni(QWidget* parent = nullptr);

    PictureButton* imgIstruzioni;
    QPushButton* btnChiudi;

    void btnChiudiClick();
};

// Creates the instructions window over `owner`, shows it modally, destroys it.
void showInstructions(QWidget* owner);
