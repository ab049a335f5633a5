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

// The folder of the photos in the program folder.
QString folder();
// The photo of the card at `position` (trimmed, as shown by lblPosizione)
// among the stored files (storage/StoredFiles.h): in the program folder, or on
// the archive server when one is set.
QString nameFor(const QString& position);
// Its path in the program folder, as the messages name it.
QString pathFor(const QString& position);

// An SVG of the program's resources drawn on white at `size`: a real picture
// that can be shown and stored like a photo.
QImage renderPicture(const QString& resource, QSize size);
// The generic car the card shows when it has no photo.
QImage defaultCarPicture();

// Any picture file the platform reads (JPEG, bitmap, ...); a null image when the
// file is missing, damaged or not a picture.
QImage readPicture(const QString& fileName);
QImage readPicture(const QByteArray& bytes);
// Writes `picture` at its own size as JPEG (encoder's default quality) to
// `fileName`, replacing it only once the new file is complete. False on failure.
bool writeJpeg(const QImage& picture, const QString& fileName);

// Photo store: writes the card's photo (its folder made when missing).
bool store(const QImage& picture, const QString& position);
// Takes away the photo file of `position`; true when none is left.
bool remove(const QString& position);
// Whether anything is at the photo file of `position` (true when that cannot be told).
bool exists(const QString& position);

// Whether the file holds the very bytes the photo store writes for the default
// picture: a card saved without a photo used to store the drawing, which is
// not a photo of the vehicle.
bool isDefaultDrawingFile(const QString& fileName);
bool isDefaultDrawing(const QByteArray& bytes);

struct StoredPhoto {
    enum class State {
        None,       // no photo file, or only the default drawing
        Photo,      // `picture` holds it
        Unreadable, // a file that is there but cannot be read
    };
    State state = State::None;
    QImage picture;
};
// Photo load: creates the folder when missing and reads the card's photo.
StoredPhoto load(const QString& position);

// What tells that the photo file of a card was replaced or taken away: its
// size and time of last change (all empty when there is no file).
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedMs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampFor(const QString& position);

// The positions of the cards that have a photo file, in no order (the default
// drawings among them are not told apart here).
QList<int> positionsWithFiles();

} // namespace photo

// A picture box: holds a picture at full resolution and draws it scaled to the
// box with its proportions kept, centred. Emits `clicked` on a left click.
class PhotoBox : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBox(const QString& objectName, QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    // Drawn in the middle of the box while it holds no picture.
    void setEmptyText(const QString& text);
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
    QString emptyText_;
    QPixmap scaled_; // the drawing at the box's size, made again when the size changes
    bool pressed_ = false;
};
