// Slideshow_Automezzi: the slideshow of the vehicles' photos (TfrmSlideshow_Automezzi).

#include "vehicles/Slideshow_Automezzi.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/PictureButton.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Photo.h"
#include "vehicles/Zoom.h"
#include "vehicles/core/PhotoRules.h"

#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QScopedValueRollback>
#include <QTimer>

// lblPosizione is hidden and holds the position of the card shown; empty at first, it reads as 0.
TfrmSlideshow_Automezzi::TfrmSlideshow_Automezzi(QWidget* parent)
    : PictureScreen(QStringLiteral("TfrmSlideshow_Automezzi"), QStringLiteral(" Slide Show Parco Automezzi"), parent)
{
    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->hide();
    lblDidascalia = new QLabel(panContainer);
    lblDidascalia->setObjectName(QStringLiteral("lblDidascalia"));
    lblDidascalia->setAlignment(Qt::AlignCenter);
    lblDidascalia->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblDidascalia->setFont(look::verdana(16, true));
    panContainer->layout()->addWidget(lblDidascalia);
    cmdAvanti = new PictureButton(QStringLiteral("cmdAvanti"), QStringLiteral(":/avanti.svg"), this);
    cmdAvanti->hide();
    // A hidden box holding the start picture that FormShow puts on screen.
    imgBianco = new PhotoBox(QStringLiteral("imgBianco"), this);
    imgBianco->setPicture(photo::renderPicture(QStringLiteral(":/slideshow_avvio.svg"), photo::kSlideshowStart));
    imgBianco->hide();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // 6000 ms: each photo stays six seconds before the next step.
    Timer->setInterval(6000);

    connect(cmdAvanti, &PictureButton::clicked, this, &TfrmSlideshow_Automezzi::cmdAvantiClick);
    connect(Timer, &QTimer::timeout, this, &TfrmSlideshow_Automezzi::TimerTimer);
}

void TfrmSlideshow_Automezzi::hideEvent(QHideEvent* event)
{
    // A hide from the window system, such as minimising, keeps the show running; a hide by code
    // stops it.
    if (!event->spontaneous())
        Timer->stop(); // the show ends with its window
    PictureScreen::hideEvent(event);
}

void TfrmSlideshow_Automezzi::FormShow()
{
    PictureScreen::FormShow();
    // Every show starts from the start picture with no caption.
    imgFoto->setPicture(imgBianco->picture());
    lblDidascalia->clear();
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
    // stepping_ goes back to false on every return, including the early ones.
    QScopedValueRollback<bool> busy(stepping_, true);
    // The archive is opened again at each step and counted, so cards added or removed meanwhile
    // are seen.
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    int n = 0;
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.count(n);
    if (error.failed()) {
        ui::error(this, ArchiveError::message(error));
        return;
    }
    // Clears the position, stops the timer and closes the window after the message, so a later
    // show starts from the first card.
    const auto stop = [&](const QString& message) {
        lblPosizione->clear();
        archive.close();
        Timer->stop();
        ui::information(this, message);
        close();
    };
    if (n == 0)
        return stop(QStringLiteral("L'archivio non contiene nessuna scheda."));

    // The next card after the one shown that has a photo; a file that turns
    // out to hold the default drawing or no picture is passed over.
    QList<int> positions = photo::positionsWithFiles();
    // An empty label gives 0, the start of the search.
    int current = lblPosizione->text().toInt();
    // nextPhotoPosition returns 0 when no further card with a photo file is left, which ends the
    // loop.
    for (int p = nextPhotoPosition(positions, current, n); p != 0; p = nextPhotoPosition(positions, current, n)) {
        const photo::StoredPhoto stored = photo::load(QString::number(p));
        // A file that is not a real photo is dropped from the list, and the search goes on after
        // it.
        if (stored.state != photo::StoredPhoto::State::Photo) {
            positions.removeAll(p);
            current = p;
            continue;
        }
        QByteArray record;
        if (const ArchiveError failure = archive.read(p, record); failure.failed()) {
            ui::error(this, ArchiveError::message(failure));
            return;
        }
        // Closed before the screen is updated; a failed read returns with the archive still open.
        archive.close();
        const TSchedaVeicolo card = TSchedaVeicolo::decode(record);
        lblPosizione->setText(QString::number(p));
        lblDidascalia->setText(
            slideCaption(card[TSchedaVeicolo::Targa], card[TSchedaVeicolo::Marca], card[TSchedaVeicolo::Modello]));
        imgFoto->setPicture(stored.picture);
        return;
    }
    // Every photo file was passed over, so no card has a photo to show.
    stop(QStringLiteral("Nessuna scheda dell'archivio contiene la foto del veicolo."));
}
