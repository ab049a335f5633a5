// Splash: the credits window (TfrmSplash).
#pragma once

#include <QDialog>

class QPushButton;
class LinkLabel;
class PictureButton;

// The credits: a picture that credits the maker and the link to its web site.
class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    PictureButton* imgSplash;
    LinkLabel* lnkWeb;
    PictureButton* imgWeb;
    QPushButton* btnChiudi;

    void lnkWebClick();
    void btnChiudiClick();
};

// Creates the credits window over `owner`, shows it modally, destroys it.
void showCredits(QWidget* owner);
