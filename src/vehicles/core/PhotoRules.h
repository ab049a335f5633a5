#pragma once

#include <QList>
#include <QString>

// What the vehicle card holds in its photo box, as far as saving the card goes.
enum class PhotoOrigin {
    // The card is to have no photo: a new card, a duplicate, a photo the user
    // took away. The box shows the default picture, which is never stored as
    // a photo; saving takes away a file left at the card's position.
    NoPhoto,
    // A stored card whose photo file is missing or holds only the default
    // drawing. Saving leaves the folder alone: a file that comes back (a
    // network folder that was away) is the card's photo.
    NoFile,
    // A photo of the vehicle the user picked: saving writes it.
    Photo,
    // The photo loaded from the card's photo file: saving leaves the file's
    // bytes as they are (no recompression, and no putting back a photo
    // another workstation replaced meanwhile).
    StoredPhoto,
    // The default picture standing in for a stored photo that could not be
    // read (locked for a moment, damaged); saving never touches the file.
    StandIn,
};

// What saving the card does with its photo file.
enum class PhotoOnSave {
    Write,  // the card's photo becomes the file
    Remove, // the card has no photo: a file left from before goes
    Keep,   // the file stays as it is (or stays missing)
};

// A stand-in never touches a photo file that is there: the real photo may be
// readable again tomorrow.
PhotoOnSave photoOnSave(PhotoOrigin origin, bool photoFileExists);

// The position of the card whose photo file is `fileName` ("Scheda_Veicolo_12.jpg"
// -> 12, the name compared as the photo store writes it); 0 for any other name.
int photoPosition(const QString& fileName);

// The slideshow's next card: the first position after `current` among
// `positions` (those with a photo file, in any order) that is a stored card
// (1 to `count`), going round to the first after the last; 0 when there is none.
int nextPhotoPosition(const QList<int>& positions, int current, int count);

// The words under a photo of the slideshow: "AB123CD - Fiat Panda"; a part
// that is blank is left out with its separator.
QString slideCaption(const QString& targa, const QString& marca, const QString& modello);
