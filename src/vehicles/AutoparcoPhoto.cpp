// AutoparcoPhoto: the vehicle card (TfrmAutoparco): its photo commands.

// The photo area of the vehicle card: load, remove, export, zoom, and the
// photo store and load around saving and showing a card.

#include "vehicles/Autoparco.h"

#include "platform/UiPort.h"
#include "storage/StoredFiles.h"
#include "vehicles/Photo.h"
#include "vehicles/Zoom.h"

#include <QDir>
#include <QLabel>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Where the photo of `position` is, for a message: its file, or its name on the
// server of the archives (a path of this workstation would mean nothing there).
QString photoPlace(const QString& position)
{
    const QString name = photo::nameFor(position);
    if (storage::files::onServer(name))
        return QStringLiteral("\"%1\" sul server degli archivi").arg(name);
    return QStringLiteral("\"%1\"").arg(shown(photo::pathFor(position)));
}

// What to check when the photo of `position` could not be stored or taken away.
QString photoPlaceHint(const QString& position)
{
    if (storage::files::onServer(photo::nameFor(position)))
        return QStringLiteral("Accertarsi che il server degli archivi sia raggiungibile e salvare nuovamente la "
                              "scheda.");
    return QStringLiteral("Verificare i permessi della cartella Autoparco e salvare nuovamente la scheda.");
}

} // namespace

void TfrmAutoparco::showDefaultPicture()
{
    imgFoto->setPicture(imgBianco->picture());
    photoOrigin_ = PhotoOrigin::NoPhoto;
}

bool TfrmAutoparco::hasPhoto() const
{
    return photoOrigin_ == PhotoOrigin::Photo || photoOrigin_ == PhotoOrigin::StoredPhoto;
}

void TfrmAutoparco::loadPhoto()
{
    // The stamp is taken first: a photo replaced while it is read is asked about at the next save.
    loadedPhoto_ = photo::stampFor(lblPosizione->text());
    const photo::StoredPhoto stored = photo::load(lblPosizione->text());
    switch (stored.state) {
    case photo::StoredPhoto::State::Photo:
        imgFoto->setPicture(stored.picture);
        photoOrigin_ = PhotoOrigin::StoredPhoto;
        return;
    case photo::StoredPhoto::State::None:
        // No photo file, or only the default drawing: the default picture, without a word.
        imgFoto->setPicture(imgBianco->picture());
        photoOrigin_ = PhotoOrigin::NoFile;
        return;
    case photo::StoredPhoto::State::Unreadable: break;
    }
    // A file that is there but cannot be read is kept, and the user is told.
    imgFoto->setPicture(imgBianco->picture());
    photoOrigin_ = PhotoOrigin::StandIn;
    ui::warning(this,
                QStringLiteral("Attenzione: non è stato possibile leggere la foto di questa scheda (%1)."
                               "\r\n\r\nLa scheda mostra l'immagine predefinita; salvando la scheda la foto "
                               "esistente non viene sostituita.")
                    .arg(photoPlace(lblPosizione->text())));
}

bool TfrmAutoparco::storePhoto()
{
    const QString position = lblPosizione->text();
    switch (photoOnSave(photoOrigin_, photo::exists(position))) {
    case PhotoOnSave::Keep:
        if (photoOrigin_ == PhotoOrigin::NoPhoto) {
            // Stored without a photo: a file another workstation adds later is the card's photo.
            photoOrigin_ = PhotoOrigin::NoFile;
        } else if (photoOrigin_ != PhotoOrigin::StandIn && photo::stampFor(position) != loadedPhoto_) {
            // The card was stored over a newer one and this window never touched
            // the photo: the one another workstation put there stays, and shows.
            loadPhoto();
            return true;
        }
        loadedPhoto_ = photo::stampFor(position);
        return true;
    case PhotoOnSave::Write:
        if (photo::store(imgFoto->picture(), position)) {
            // Stored once: later saves leave the file's bytes alone.
            photoOrigin_ = PhotoOrigin::StoredPhoto;
            loadedPhoto_ = photo::stampFor(position);
            return true;
        }
        ui::warning(this,
                    QStringLiteral("Attenzione: la scheda è stata salvata in archivio, ma non è stato possibile "
                                   "salvare la foto del veicolo (%1).\r\n\r\n%2")
                        .arg(photoPlace(position), photoPlaceHint(position)));
        return false;
    case PhotoOnSave::Remove:
        if (photo::remove(position)) {
            photoOrigin_ = PhotoOrigin::NoFile;
            loadedPhoto_ = photo::stampFor(position);
            return true;
        }
        ui::warning(this,
                    QStringLiteral("Attenzione: la scheda è stata salvata in archivio, ma non è stato possibile "
                                   "togliere la foto del veicolo (%1).\r\n\r\n%2")
                        .arg(photoPlace(position), photoPlaceHint(position)));
        return false;
    }
    return true;
}

void TfrmAutoparco::btnCaricaFotoClick()
{
    const QString file = UiPort::current().openFileName(
        this, QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap."),
        QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp)"));
    if (file.isEmpty())
        return;
    const QImage picture = photo::readPicture(file);
    if (picture.isNull()) {
        ui::warning(this,
                    QStringLiteral("Attenzione: non è stato possibile leggere l'immagine \"%1\".\r\n\r\n"
                                   "La foto della scheda non è stata modificata.")
                        .arg(shown(file)));
        return;
    }
    imgFoto->setPicture(picture);
    photoOrigin_ = PhotoOrigin::Photo;
}

void TfrmAutoparco::btnCancFotoClick()
{
    showDefaultPicture();
}

void TfrmAutoparco::btnSalvaFotoClick()
{
    // The default picture is no photo of the vehicle: there is nothing to save.
    if (!hasPhoto()) {
        ui::warning(this, QStringLiteral("Attenzione: la scheda corrente non contiene nessuna foto da salvare."));
        return;
    }
    const QString file = UiPort::current().saveFileName(
        this, QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg."),
        QStringLiteral("File Jpeg (*.jpg)"), QStringLiteral("Foto.jpg"));
    if (file.isEmpty())
        return;
    if (!photo::writeJpeg(imgFoto->picture(), file))
        ui::warning(this,
                    QStringLiteral("Attenzione: non è stato possibile salvare la foto nel file \"%1\".\r\n\r\n"
                                   "Verificare la cartella scelta e i permessi di scrittura.")
                        .arg(shown(file)));
}

void TfrmAutoparco::btnZoomFotoClick()
{
    TfrmZoom zoom(this);
    zoom.imgFoto->setPicture(imgFoto->picture());
    ui::runModal(zoom);
}
