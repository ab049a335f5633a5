#include "trips/Servizi.h"

#include "shared/PictureButton.h"

#include <QVBoxLayout>

TfrmServizi::TfrmServizi(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmServizi"), QStringLiteral(" Rotamondo - Registro Viaggi"), parent)
{
    auto* heading = new PictureButton(QStringLiteral("imgTestata"), QStringLiteral(":/testata_servizi.svg"), content());
    heading->setClickable(false);
    heading->setFixedSize(360, 48);
    cmdEsci = new PictureButton(QStringLiteral("cmdEsci"), QStringLiteral(":/esci_small.svg"), content());
    cmdEsci->setFixedSize(40, 40);
    auto* layout = new QVBoxLayout(content());
    layout->addWidget(cmdEsci, 0, Qt::AlignRight);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(cmdEsci, &PictureButton::clicked, this, &TfrmServizi::cmdEsciClick);
}

void TfrmServizi::cmdEsciClick()
{
    close();
}
