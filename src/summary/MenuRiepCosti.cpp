#include "summary/MenuRiepCosti.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMenuRiepCosti::TfrmMenuRiepCosti(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmMenuRiepCosti"),
                    QStringLiteral(" Rotamondo - Riepilogo consumi carburante e chilometri percorsi"), parent)
{
    auto* heading = new QLabel(QStringLiteral("Riepilogo consumi carburante e chilometri percorsi"), content());
    heading->setObjectName(QStringLiteral("lblTitolo"));
    heading->setStyleSheet(QStringLiteral("font: bold 20pt 'Verdana'; color: #1f4e9c;"));
    btnEsci = new QPushButton(QStringLiteral("Esci"), content());
    btnEsci->setObjectName(QStringLiteral("btnEsci"));
    btnEsci->setMinimumSize(120, 34);
    auto* layout = new QVBoxLayout(content());
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(btnEsci, 0, Qt::AlignRight);
    connect(btnEsci, &QPushButton::clicked, this, &TfrmMenuRiepCosti::btnEsciClick);
}

void TfrmMenuRiepCosti::btnEsciClick()
{
    close();
}
