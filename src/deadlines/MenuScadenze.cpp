#include "deadlines/MenuScadenze.h"

#include "shared/PictureButton.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmMenuScadenze::TfrmMenuScadenze(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmMenuScadenze"), QStringLiteral(" Rotamondo - Scadenze Imminenti"), parent)
{
    auto* heading = new QLabel(QStringLiteral("Scadenze Imminenti"), content());
    heading->setObjectName(QStringLiteral("lblTitolo"));
    heading->setStyleSheet(QStringLiteral("font: bold 22pt 'Verdana'; color: #1f4e9c;"));
    imgEsci = new PictureButton(QStringLiteral("imgEsci"), QStringLiteral(":/esci.svg"), content());
    imgEsci->setFixedSize(48, 48);
    auto* layout = new QVBoxLayout(content());
    layout->addWidget(imgEsci, 0, Qt::AlignRight);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(imgEsci, &PictureButton::clicked, this, &TfrmMenuScadenze::imgEsciClick);
}

void TfrmMenuScadenze::imgEsciClick()
{
    close();
}
