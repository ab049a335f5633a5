#include "vehicles/Slideshow_Automezzi.h"

#include "shared/PictureButton.h"
#include "shared/UiPort.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Photo.h"
#include "vehicles/Zoom.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TfrmSlideshow_Automezzi::TfrmSlideshow_Automezzi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSlideshow_Automezzi"));
    setWindowTitle(QStringLiteral(" Slide Show Parco Automezzi"));
    setWindowState(Qt::WindowMaximized);
    setStyleSheet(QStringLiteral("TfrmSlideshow_Automezzi { background: #1b1e24; }"));

    panContainer = new QFrame(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setCursor(Qt::PointingHandCursor);
    imgFoto = new PhotoBox(QStringLiteral("imgFoto"), panContainer);
    auto* inner = new QVBoxLayout(panContainer);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(imgFoto);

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

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(panContainer, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    panContainer->installEventFilter(this);
    connect(imgFoto, &PhotoBox::clicked, this, &TfrmSlideshow_Automezzi::imgFotoClick);
    connect(cmdAvanti, &PictureButton::clicked, this, &TfrmSlideshow_Automezzi::cmdAvantiClick);
    connect(Timer, &QTimer::timeout, this, &TfrmSlideshow_Automezzi::TimerTimer);
}

void TfrmSlideshow_Automezzi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSlideshow_Automezzi::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        Timer->stop(); // the show ends with its window
    QDialog::hideEvent(event);
}

void TfrmSlideshow_Automezzi::FormShow()
{
    panContainer->setFixedSize(screenPictureArea(this));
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
    if (!error)
        error = archive.count(n);
    if (error) {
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
        if (archive.read(c + 1, record)) {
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

void TfrmSlideshow_Automezzi::imgFotoClick()
{
    close();
}

void TfrmSlideshow_Automezzi::panContainerClick()
{
    close();
}

bool TfrmSlideshow_Automezzi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panContainer && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        panContainerClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
