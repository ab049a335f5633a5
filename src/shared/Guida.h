// Guida: the help window of a topic (TfrmGuida), with the link to the manual Guida.pdf.
#pragma once

#include "shared/core/HelpTexts.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class LinkLabel;
class PictureButton;

// The help window: a topic title, its text and the link to the manual Guida.pdf.
class TfrmGuida : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget* parent = nullptr);

    QLabel* lblTitolo;
    QPlainTextEdit* txtGuida;
    LinkLabel* lnkWeb;
    PictureButton* imgPDF;
    QPushButton* btnChiudi;

    void lnkWebClick();
    void btnChiudiClick();

    // What the PDF link hands to the shell: the manual beside the program, in double quotes.
    static QString manualCommand();
};

// Creates the help window over `owner`, shows `topic` modally, destroys it.
void showHelp(QWidget* owner, HelpTopic topic);
