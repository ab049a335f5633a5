// Info: the "Informazioni su Rotamondo" window (TfrmInfo).

#include "app/Info.h"

#include "app/core/Maker.h"
#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/LinkLabel.h"
#include "shared/OpenURL.h"
#include "shared/PictureButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds every widget first, then nests them in layouts (the texts beside the logo, then the line,
// the contact row and the close button), and connects the two clicks last, once both targets
// exist.
TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmInfo"));
    setWindowTitle(QStringLiteral(" Informazioni su Rotamondo"));
    // CustomizeWindowHint drops the default title-bar buttons, so only the title and the close
    // button are left, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Without WA_StyledBackground a plain QDialog subclass would not paint the background rule of
    // its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    // The #TfrmInfo selector matches the object name set above, and QFrame#linea matches the
    // separator's name below, so renaming either object silently drops its rule.
    setStyleSheet(look::sheet(QStringLiteral("#TfrmInfo { background: @page; }"
                                             "QFrame#linea { color: @frame; }")));

    imgLogo = new PictureButton(QStringLiteral("imgLogo"), QStringLiteral(":/logo.svg"), this);
    imgLogo->setClickable(false);
    imgLogo->setFixedSize(112, 112);

    lblProgramma = new QLabel(maker::programName(), this);
    lblProgramma->setObjectName(QStringLiteral("lblProgramma"));
    lblProgramma->setFont(look::verdana(22, true));
    lblProgramma->setStyleSheet(look::sheet(QStringLiteral("color: @heading;")));

    lblVersione = new QLabel(QStringLiteral("Versione %1").arg(maker::programVersion()), this);
    lblVersione->setObjectName(QStringLiteral("lblVersione"));
    lblVersione->setFont(look::verdana(10, true));

    auto* descrizione = new QLabel(
        QStringLiteral(
            "Gestione del parco automezzi, delle scadenze,\ndel registro viaggi e dei consumi di carburante."),
        this);
    descrizione->setObjectName(QStringLiteral("lblDescrizione"));
    descrizione->setFont(look::verdana(9));

    auto* autore = new QLabel(QStringLiteral("© %1").arg(maker::name()), this);
    autore->setObjectName(QStringLiteral("lblAutore"));
    autore->setFont(look::verdana(9));

    auto* linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("linea"));
    linea->setFrameShape(QFrame::HLine);

    auto* contatto = new QLabel(QStringLiteral("Per informazioni e assistenza:"), this);
    contatto->setObjectName(QStringLiteral("lblContatto"));
    contatto->setFont(look::verdana(9));

    imgEmail = new PictureButton(QStringLiteral("imgEmail"), QStringLiteral(":/email.svg"), this);
    imgEmail->setFixedSize(24, 24);
    lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"), maker::email(), this);
    lnkWeb->bindPicture(imgEmail);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setMinimumWidth(110);
    // As the default button, Chiudi takes Enter pressed anywhere in the dialog.
    btnChiudi->setDefault(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(lblProgramma);
    texts->addWidget(lblVersione);
    texts->addSpacing(6);
    texts->addWidget(descrizione);
    texts->addWidget(autore);
    // The stretch keeps the four texts packed at the top when the logo is taller than they are.
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* mail = new QHBoxLayout;
    mail->setSpacing(6);
    mail->addWidget(imgEmail);
    mail->addWidget(lnkWeb);
    mail->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addLayout(top);
    column->addWidget(linea);
    column->addWidget(contatto);
    column->addLayout(mail);
    column->addSpacing(6);
    column->addLayout(bottom);
    // SetFixedSize fixes the dialog at the layout's size hint, so its size follows the text
    // lengths and the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(lnkWeb, &LinkLabel::clicked, this, &TfrmInfo::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
}

// Builds a mailto link addressed to maker::email() with a fixed subject and body, then wraps the
// whole link in double quotes.
QString TfrmInfo::mailCommand()
{
    // Joined as they are: the desktop's mail program reads the text unencoded.
    const QString link = QStringLiteral("mailto:") + maker::email() + QStringLiteral("?subject=")
        + QStringLiteral("Software Rotamondo") + QStringLiteral("&body=")
        + QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:");
    return QLatin1Char('"') + link + QLatin1Char('"');
}

void TfrmInfo::lnkWebClick()
{
    lnkWeb->setHeld(false);
    // Hands the quoted mail command to TMisc::Open, so that the desktop can open a new message to
    // the maker.
    TMisc::Open(mailCommand(), this);
}

void TfrmInfo::btnChiudiClick()
{
    close();
}

void showInfo(QWidget* owner)
{
    // The dialog lives on the stack, so it is destroyed when ui::runModal returns and showInfo
    // ends; each call shows a freshly built window.
    TfrmInfo dialog(owner);
    ui::runModal(dialog);
}
