#include "vehicles/Photo.h"

#include "shared/core/Environment.h"
#include "shared/core/SafeWrite.h"

#include <QDir>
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

bool writeJpeg(const QImage& picture, const QString& fileName)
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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpg");
    if (!writer.write(flat)) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

static bool makeFolder()
{
    return QDir().mkpath(folder());
}

bool store(const QImage& picture, const QString& position)
{
    return makeFolder() && writeJpeg(picture, pathFor(position));
}

QImage load(const QString& position)
{
    makeFolder();
    return readPicture(pathFor(position));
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
    if (target.isEmpty())
        return;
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
