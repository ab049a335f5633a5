// Info: the "Informazioni su Rotamondo" window (TfrmInfo).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class LinkLabel;
class PictureButton;

// "Informazioni su Rotamondo": the logo, the program and its version, and the
// maker's contact mail.
class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    PictureButton* imgLogo;
    QLabel* lblProgramma;
    QLabel* lblVersione;
    LinkLabel* lnkWeb;
    PictureButton* imgEmail;
    QPushButton* btnChiudi;

    void lnkWebClick();
    void btnChiudiClick();

    // What the contact link hands to the shell: a new message to the maker, in double quotes.
    static QString mailCommand();
};

// Creates the information window over `owner`, shows it modally, destroys it.
void showInfo(QWidget* owner);
