// Istruzioni: the window that shows how to obtain a trip's real fuel consumption (TfrmIstruzioni).

#include "shared/Istruzioni.h"

#include "platform/UiPort.h"
#include "shared/PictureButton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a window that holds one fixed picture and a Chiudi button aligned to the right.
TfrmIstruzioni::TfrmIstruzioni(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmIstruzioni"));
    setWindowTitle(QStringLiteral(" Istruzioni per l'uso"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    // The id selector colours only the window itself and leaves its child widgets alone.
    setStyleSheet(QStringLiteral("#TfrmIstruzioni { background: white; }"));

    imgIstruzioni = new PictureButton(QStringLiteral("imgIstruzioni"), QStringLiteral(":/istruzioni.svg"), this);
    imgIstruzioni->setClickable(false);
    // The picture has a fixed 620 by 420 size, and the window's size follows from it.
    imgIstruzioni->setFixedSize(620, 420);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setMinimumWidth(110);
    btnChiudi->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(imgIstruzioni);
    column->addLayout(bottom);
    // SetFixedSize fixes the window at the layout's size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnChiudi, &QPushButton::clicked, this, &TfrmIstruzioni::btnChiudiClick);
}

void TfrmIstruzioni::btnChiudiClick()
{
    close();
}

void showInstructions(QWidget* owner)
{
    // Stack-owned, it is shown modally and destroyed when this function returns.
    TfrmIstruzioni dialog(owner);
    ui::runModal(dialog);
}
