#pragma once

#include <QString>
#include <QUrl>

// Hands a file, a web address or a mail link to the desktop, which opens it
// with the application the user has for it.
class TMisc {
public:
    // `command` is a web address (http://, https://), a mailto: link or a file
    // path, possibly enclosed in double quotes. Returns at once; nothing is
    // reported when the desktop cannot open it. An empty command does nothing.
    static void Open(const QString& command);

    // Opens the local file at `path` (made absolute); never read as a link.
    static void OpenFile(const QString& path);

    // What Open hands to the desktop for `command` (an invalid URL for an empty one).
    static QUrl urlFor(const QString& command);
};
