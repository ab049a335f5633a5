// Slideshow_Automezzi: the slideshow of the vehicles' photos (TfrmSlideshow_Automezzi).

#include "vehicles/Slideshow_Automezzi.h"

#include "platform/UiPort.h"
#include "shared/PictureButton.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Photo.h"
#include "vehicles/Zoom.h"

#include <QHideEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

TfrmSlideshow_Automezzi::TfrmSlideshow_Automezzi(QWidget* parent)
    : PictureScreen(QStringLiteral("TfrmSlideshow_Automezzi"), QStringLiteral(" Slide Show Parco Automezzi"), parent)
{
    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->hide();
    cmdAvanti = new PictureButton(QStringLiteral("cmdAvanti"), QStringLiteral(":/avanti.svg"), this);
    cmdAvanti->hide();
    imgBianco = new PhotoBox(QStringLiteral("imgBianco"), this);
    imgBianco->setPicture(photo::renderPicture(QStringLiteral(":/slideshow_avvio.svg"), photo::kSlideshowStart));
    imgBianco->hide();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(6000);

    connect(cmdAvanti, &PictureButton::clicked, this, &TfrmSlideshow_Automezzi::cmdAvantiClick);
    connect(Timer, &QTimer::timeout, this, &TfrmSlideshow_Automezzi::TimerTimer);
}

void TfrmSlideshow_Automezzi::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        Timer->stop(); // the show ends with its window
    PictureScreen::hideEvent(event);
}

void TfrmSlideshow_Automezzi::FormShow()
{
    PictureScreen::FormShow();
    imgFoto->setPicture(imgBianco->picture());
    Timer->start();
}

void TfrmSlideshow_Automezzi::TimerTimer()
{
    cmdAvantiClick();
}

void TfrmSlideshow_Automezzi::cmdAvantiClick()
{
    // A tick that comes while a message of the previous step is still open
    // waits for the next one: a step runs to its end before another starts.
    if (stepping_)
        return;
    QScopedValueRollback<bool> busy(stepping_, true);
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    int n = 0;
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.count(n);
    if (error.failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    if (lblPosizione->text().isEmpty())
        lblPosizione->setText(QStringLiteral("0"));
    const int c = lblPosizione->text().toInt();
    if (n == 0) {
        lblPosizione->clear();
        archive.close();
        Timer->stop();
        ui::information(this, QStringLiteral("L'archivio non contiene nessuna scheda."));
        close();
        return;
    }
    if (c < n) {
        QByteArray record; // read only to step through the file
        if (archive.read(c + 1, record).failed()) {
            ui::error(this, ArchiveError::message());
            return;
        }
        lblPosizione->setText(QString::number(c + 1));
        archive.close();
        subApriFoto();
        return;
    }
    lblPosizione->setText(QStringLiteral("0"));
    archive.close();
}

void TfrmSlideshow_Automezzi::subApriFoto()
{
    const QImage picture = photo::load(lblPosizione->text());
    imgFoto->setPicture(picture.isNull() ? imgBianco->picture() : picture);
}
