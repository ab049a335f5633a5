#include "vehicles/Autoparco.h"

#include "shared/PictureButton.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmAutoparco::TfrmAutoparco(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmAutoparco"), QStringLiteral(" Rotamondo - Parco Automezzi"), parent)
{
    auto* heading = new PictureButton(QStringLiteral("imgTestata"), QStringLiteral(":/testata_autoparco.svg"), content());
    heading->setClickable(false);
    heading->setFixedSize(360, 48);
    cmdEsci = new PictureButton(QStringLiteral("cmdEsci"), QStringLiteral(":/esci_small.svg"), content());
    cmdEsci->setFixedSize(40, 40);
    auto* layout = new QVBoxLayout(content());
    layout->addWidget(cmdEsci, 0, Qt::AlignRight);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(cmdEsci, &PictureButton::clicked, this, &TfrmAutoparco::cmdEsciClick);
}

void TfrmAutoparco::cmdEsciClick()
{
    close();
}
