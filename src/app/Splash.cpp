// Splash: the credits window (TfrmSplash).

#include "app/Splash.h"

#include "app/core/Maker.h"
#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/LinkLabel.h"
#include "shared/OpenURL.h"
#include "shared/PictureButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a fixed-size credits dialog: the picture centred on top, the credit text, then one row
// with the web link on the left and Chiudi on the right.
TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSplash"));
    // The title is the maker's name after a leading space, like the titles of the other windows.
    setWindowTitle(QLatin1Char(' ') + maker::name());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    // #TfrmSplash matches the object name set above; without WA_StyledBackground the rule would
    // not paint the dialog's background.
    setStyleSheet(look::sheet(QStringLiteral("#TfrmSplash { background: @page; }")));

    imgSplash = new PictureButton(QStringLiteral("imgSplash"), QStringLiteral(":/splash.svg"), this);
    imgSplash->setClickable(false);
    imgSplash->setFixedSize(420, 240);

    auto* crediti
        = new QLabel(QStringLiteral("Rotamondo è stato ideato e realizzato da %1.\nVisita il nostro sito per novità, "
                                    "aggiornamenti e assistenza:")
                         .arg(maker::name()),
                     this);
    crediti->setObjectName(QStringLiteral("lblCrediti"));
    crediti->setFont(look::verdana(9));
    // Word wrap lets the long credit line break instead of widening the dialog to fit it on a
    // single line.
    crediti->setWordWrap(true);

    imgWeb = new PictureButton(QStringLiteral("imgWeb"), QStringLiteral(":/web.svg"), this);
    imgWeb->setFixedSize(24, 24);
    lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"), maker::webAddress(), this);
    lnkWeb->bindPicture(imgWeb);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setMinimumWidth(110);
    btnChiudi->setDefault(true);

    auto* web = new QHBoxLayout;
    web->setSpacing(6);
    web->addWidget(imgWeb);
    web->addWidget(lnkWeb);
    web->addStretch();
    web->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 14);
    column->setSpacing(10);
    column->addWidget(imgSplash, 0, Qt::AlignHCenter);
    column->addWidget(crediti);
    column->addLayout(web);
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(lnkWeb, &LinkLabel::clicked, this, &TfrmSplash::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
}

void TfrmSplash::lnkWebClick()
{
    lnkWeb->setHeld(false);
    // Opens the maker's web address, read again from maker::webAddress rather than taken from the
    // link's text.
    TMisc::Open(maker::webAddress(), this);
}

void TfrmSplash::btnChiudiClick()
{
    close();
}

void showCredits(QWidget* owner)
{
    // Built on the stack and destroyed when runModal returns, so every call shows a new window.
    TfrmSplash dialog(owner);
    ui::runModal(dialog);
}
