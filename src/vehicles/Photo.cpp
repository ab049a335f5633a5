#include "vehicles/Photo.h"

#include "shared/core/Environment.h"
#include "shared/core/SafeWrite.h"
#include "vehicles/core/PhotoRules.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

namespace photo {

QString folder()
{
    return env::programPath(QStringLiteral("Autoparco"));
}

QString pathFor(const QString& position)
{
    return folder() + QLatin1Char('/') + QStringLiteral("Scheda_Veicolo_") + position.trimmed()
        + QStringLiteral(".jpg");
}

QImage renderPicture(const QString& resource, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer svg(resource);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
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

bool makeFolder()
{
    return QDir().mkpath(folder());
}

// What the photo store writes for the default picture, made once.
const QByteArray& defaultDrawingBytes()
{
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
    return makeFolder() && writeJpeg(picture, pathFor(position));
}

bool remove(const QString& position)
{
    const QString file = pathFor(position);
    QFile::remove(file);
    const QFileInfo left(file);
    return !left.exists() && !left.isSymLink();
}

bool isDefaultDrawingFile(const QString& fileName)
{
    const QByteArray& drawing = defaultDrawingBytes();
    QFile file(fileName);
    if (drawing.isEmpty() || file.size() != drawing.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == drawing;
}

StoredPhoto load(const QString& position)
{
    makeFolder();
    const QString file = pathFor(position);
    if (!QFileInfo::exists(file) || isDefaultDrawingFile(file))
        return {};
    const QImage picture = readPicture(file);
    if (picture.isNull())
        return {StoredPhoto::State::Unreadable, {}};
    return {StoredPhoto::State::Photo, picture};
}

FileStamp stampFor(const QString& position)
{
    const QFileInfo file(pathFor(position));
    if (!file.exists())
        return {};
    return {true, file.size(), file.lastModified().toMSecsSinceEpoch()};
}

QList<int> positionsWithFiles()
{
    QList<int> positions;
    const QStringList names = QDir(folder()).entryList({QStringLiteral("Scheda_Veicolo_*.jpg")}, QDir::Files);
    for (const QString& name : names)
        if (const int p = photoPosition(name))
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
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (scaled_.isNull() || scaled_.size() != pixels) {
        scaled_ = QPixmap::fromImage(picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), scaled_);
}

void PhotoBox::mousePressEvent(QMouseEvent* event)
{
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
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
