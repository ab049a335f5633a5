// Guida: the help window of a topic (TfrmGuida), with the link to the manual Guida.pdf.

#include "shared/Guida.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/LinkLabel.h"
#include "shared/OpenURL.h"
#include "shared/PictureButton.h"
#include "shared/core/Environment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a heading of icon and title, the read-only text, then a row with the PDF picture, the
// link and Chiudi; showHelp sets the title and text after construction.
TfrmGuida::TfrmGuida(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmGuida"));
    setWindowTitle(QStringLiteral(" Guida all'utilizzo del software"));
    // With CustomizeWindowHint only the listed hints appear: a title and a close button, with no
    // minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral(
        "#TfrmGuida { background: @page; }"
        "QPlainTextEdit#txtGuida { background: white; border: 1px solid @fieldBorder; border-radius: 4px;"
        " padding: 6px; color: @text; }")));

    auto* icon = new PictureButton(QStringLiteral("imgGuida"), QStringLiteral(":/guida.svg"), this);
    // The icon is decoration only and does not react to clicks.
    icon->setClickable(false);
    icon->setFixedSize(40, 40);

    lblTitolo = new QLabel(QStringLiteral("Argomento della guida."), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(look::verdana(16, true));
    lblTitolo->setStyleSheet(look::sheet(QStringLiteral("color: @helpTitle;"))); // crimson
    lblTitolo->setWordWrap(true);

    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtGuida->setFont(look::verdana(12, true));
    txtGuida->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtGuida->setCursorWidth(0); // a text to read, not to edit: no caret

    imgPDF = new PictureButton(QStringLiteral("imgPDF"), QStringLiteral(":/pdf.svg"), this);
    imgPDF->setFixedSize(28, 28);
    imgPDF->setToolTip(QStringLiteral("Guida.pdf"));
    lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"), QStringLiteral("Visualizza guida in formato PDF"), this);
    // Pressing the picture colours the link, and clicking it emits the link's clicked, so both
    // lead to lnkWebClick.
    lnkWeb->bindPicture(imgPDF);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setMinimumWidth(110);
    // As the default button, Chiudi answers Enter, so the window closes from the keyboard.
    btnChiudi->setDefault(true);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(icon, 0, Qt::AlignVCenter);
    heading->addWidget(lblTitolo, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(imgPDF);
    bottom->addWidget(lnkWeb);
    bottom->addStretch();
    bottom->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addLayout(heading);
    column->addWidget(txtGuida, 1);
    column->addLayout(bottom);

    connect(lnkWeb, &LinkLabel::clicked, this, &TfrmGuida::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
    resize(670, 572);
}

QString TfrmGuida::manualCommand()
{
    // The quotes keep a program folder path that contains spaces together as one name.
    return QLatin1Char('"') + env::programPath(QStringLiteral("Guida.pdf")) + QLatin1Char('"');
}

void TfrmGuida::lnkWebClick()
{
    // The link goes back to its resting dark blue before the manual is opened.
    lnkWeb->setHeld(false);
    TMisc::Open(manualCommand(), this);
}

void TfrmGuida::btnChiudiClick()
{
    close();
}

void showHelp(QWidget* owner, HelpTopic topic)
{
    // The dialog lives on the stack: runModal returns once it is closed, and it is destroyed on
    // leaving this function.
    TfrmGuida dialog(owner);
    dialog.lblTitolo->setText(help::title(topic));
    // The text is plain, not rich, and the box wraps it at the window's width.
    dialog.txtGuida->setPlainText(help::text(topic));
    ui::runModal(dialog);
}
