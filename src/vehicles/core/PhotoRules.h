#pragma once

// Where the picture on the vehicle card came from, as far as saving the card
// goes.
enum class PhotoOrigin {
    // The card's own picture: loaded from its photo file, picked by the user,
    // or the default picture of a new card, of a duplicate, of a removed photo.
    Card,
    // The default picture standing in for a stored photo that could not be
    // read (missing, locked for a moment, on a network folder that was away).
    StandIn,
};

// Whether saving the card may write its picture as the photo file. A stand-in
// never replaces a photo file that is there: the real photo may be readable
// again tomorrow. Where there is no file, the default picture is stored as
// for any card without a photo.
bool mayStorePhoto(PhotoOrigin origin, bool photoFileExists);
