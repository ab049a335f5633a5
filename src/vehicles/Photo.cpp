/*
 * Keeps each vehicle card's photo as a JPEG among the stored files, under a name built from the
 * card's position, and reads, writes, removes and stamps it there. Pictures are encoded into
 * memory first and only then handed to storage, so a failed encoding writes nothing. load treats
 * both a missing file and a file holding exactly the bytes of the default drawing as no photo;
 * those bytes are made once, on first use. PhotoBox keeps the picture at full size and caches its
 * scaled drawing until the picture or the box's pixel size changes.
 */
#include "vehicles/Photo.h"

#include "shared/core/Environment.h"
#include "storage/SafeWrite.h"
#include "storage/StoredFiles.h"
#include "vehicles/core/PhotoRules.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

namespace photo {

namespace {
const QString kFolder = QStringLiteral("Autoparco");
} // namespace

QString folder()
{
    return env::programPath(kFolder);
}

QString nameFor(const QString& position)
{
    // The position is trimmed, so " 12" and "12" both name Autoparco/Scheda_Veicolo_12.jpg.
    return kFolder + QStringLiteral("/Scheda_Veicolo_") + position.trimmed() + QStringLiteral(".jpg");
}

QString pathFor(const QString& position)
{
    return env::programPath(nameFor(position));
}

QImage renderPicture(const QString& resource, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // White first, so whatever the SVG leaves transparent stays white in an image with no alpha.
    image.fill(Qt::white);
    QSvgRenderer svg(resource);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The SVG is stretched over the whole size, whatever its own proportions.
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QImage defaultCarPicture()
{
    return renderPicture(QStringLiteral(":/auto_default.svg"), kDefaultSize);
}

QImage readPicture(const QString& fileName)
{
    QImageReader reader(fileName);
    reader.setAutoTransform(true); // camera photos carry their orientation
    return reader.read();
}

QImage readPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The buffer must be open for reading before the reader takes it.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

namespace {

// `picture` as JPEG at the encoder's default quality into `device`.
bool encodeJpeg(const QImage& picture, QIODevice* device)
{
    if (picture.isNull())
        return false;
    QImage flat = picture;
    if (flat.hasAlphaChannel()) {
        // JPEG has no transparency: see-through parts become white, not black.
        QImage opaque(flat.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, flat);
        painter.end();
        flat = opaque;
    }
    QImageWriter writer(device, "jpg");
    return writer.write(flat);
}

// The folder of the photos, when they are files of the program folder.
bool makeFolder()
{
    // On the server no local folder is made; otherwise mkpath is also true when the folder already
    // exists.
    return storage::files::onServer(kFolder) || QDir().mkpath(folder());
}

// What the photo store writes for the default picture, made once.
const QByteArray& defaultDrawingBytes()
{
    // A function-local static is initialised once, on the first call. If encoding fails the bytes
    // stay empty, and then no file counts as the default drawing.
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        encodeJpeg(defaultCarPicture(), &buffer);
        return out;
    }();
    return bytes;
}

} // namespace

bool writeJpeg(const QImage& picture, const QString& fileName)
{
    // QSaveFile writes aside; cancelWriting leaves any existing file at fileName as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!encodeJpeg(picture, &file)) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

bool store(const QImage& picture, const QString& position)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Short-circuit: storage is not touched when encoding fails.
    return encodeJpeg(picture, &buffer) && storage::files::write(nameFor(position), bytes).ok();
}

bool remove(const QString& position)
{
    return storage::files::remove(nameFor(position)).ok();
}

bool exists(const QString& position)
{
    return storage::files::exists(nameFor(position));
}

bool isDefaultDrawing(const QByteArray& bytes)
{
    const QByteArray& drawing = defaultDrawingBytes();
    // The empty check keeps an empty input from matching empty drawing bytes.
    return !drawing.isEmpty() && bytes == drawing;
}

bool isDefaultDrawingFile(const QString& fileName)
{
    const QByteArray& drawing = defaultDrawingBytes();
    QFile file(fileName);
    // Comparing sizes first avoids reading files that cannot be the drawing.
    if (drawing.isEmpty() || file.size() != drawing.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return isDefaultDrawing(file.readAll());
}

StoredPhoto load(const QString& position)
{
    // The result is not checked; a folder that could not be made shows up as the read's error.
    makeFolder();
    QByteArray bytes;
    const ArchiveError error = storage::files::read(nameFor(position), bytes);
    // Missing, or the exact drawing bytes, gives State::None. Any other read error falls through
    // to a null picture and so to Unreadable.
    if (error.kind() == ArchiveError::NotFound || (error.ok() && isDefaultDrawing(bytes)))
        return {};
    const QImage picture = error.ok() ? readPicture(bytes) : QImage();
    if (picture.isNull())
        return {StoredPhoto::State::Unreadable, {}};
    return {StoredPhoto::State::Photo, picture};
}

FileStamp stampFor(const QString& position)
{
    std::optional<storage::StoredFile> file;
    // A failed stat and a missing file both give the default stamp (false, 0, 0), so two checks of
    // a missing file compare equal.
    if (storage::files::stat(nameFor(position), file).failed() || !file)
        return {};
    return {true, file->size, file->modifiedMs};
}

QList<int> positionsWithFiles()
{
    QList<int> positions;
    std::vector<storage::StoredFile> files;
    (void)storage::files::list(kFolder, files); // a folder that cannot be listed shows no photo
    for (const storage::StoredFile& file : files)
        if (const int p = photoPosition(file.name))
            positions.append(p);
    return positions;
}

} // namespace photo

PhotoBox::PhotoBox(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
}

void PhotoBox::setPicture(const QImage& picture)
{
    picture_ = picture;
    // Drops the cached drawing so the next paint scales the new picture.
    scaled_ = QPixmap();
    update();
}

void PhotoBox::setEmptyText(const QString& text)
{
    emptyText_ = text;
    update();
}

QRect PhotoBox::pictureRect() const
{
    if (picture_.isNull())
        return {};
    // Example: a 1000 by 500 picture in a 308 by 173 box scales to 308 by 154 and starts at (0,
    // 9), centred vertically.
    QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PhotoBox::paintEvent(QPaintEvent*)
{
    const QRect target = pictureRect();
    if (target.isEmpty()) {
        if (!emptyText_.isEmpty()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(rect(), Qt::AlignCenter, emptyText_);
        }
        return;
    }
    // The pixmap is made at device pixels: 308 by 154 at ratio 2 becomes 616 by 308, drawn back at
    // 308 by 154.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (scaled_.isNull() || scaled_.size() != pixels) {
        // The target already keeps the proportions, so ignoring them here does not distort the
        // picture.
        scaled_ = QPixmap::fromImage(picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), scaled_);
}

void PhotoBox::mousePressEvent(QMouseEvent* event)
{
    // Only left presses are taken; the others go on to the base class.
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    else
        QWidget::mousePressEvent(event);
}

void PhotoBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // A click counts only when the left button is released inside the box after a press on it.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
