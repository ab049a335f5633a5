#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

// The photos of the vehicle cards: one JPEG per stored card, in the folder
// Autoparco of the program folder, named after the card's position
// (Autoparco/Scheda_Veicolo_12.jpg). A photo keeps its own pixel size; the
// boxes that show it only scale the drawing.
namespace photo {

inline constexpr QSize kDefaultSize{308, 173};    // the card's photo box and its default picture
inline constexpr QSize kSlideshowStart{685, 427}; // the slideshow's start picture

// The folder of the photos.
QString folder();
// The photo file of the card at `position` (trimmed, as shown by lblPosizione).
QString pathFor(const QString& position);

// An SVG of the program's resources drawn on white at `size`: a real picture
// that can be shown and stored like a photo.
QImage renderPicture(const QString& resource, QSize size);
// The generic car the card shows when it has no photo.
QImage defaultCarPicture();

// Any picture file the platform reads (JPEG, bitmap, ...); a null image when the
// file is missing, damaged or not a picture.
QImage readPicture(const QString& fileName);
// Writes `picture` at its own size as JPEG (encoder's default quality) to
// `fileName`, replacing it only once the new file is complete. False on failure.
bool writeJpeg(const QImage& picture, const QString& fileName);

// Photo store: creates the folder when missing and writes the card's photo.
bool store(const QImage& picture, const QString& position);
// Photo load: creates the folder when missing and reads the card's photo; a
// null image when there is none or it cannot be read.
QImage load(const QString& position);

} // namespace photo

// A picture box: holds a picture at full resolution and draws it scaled to the
// box with its proportions kept, centred. Emits `clicked` on a left click.
class PhotoBox : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBox(const QString& objectName, QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    // Where the picture is drawn inside the box.
    QRect pictureRect() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QPixmap scaled_; // the drawing at the box's size, made again when the size changes
    bool pressed_ = false;
};
