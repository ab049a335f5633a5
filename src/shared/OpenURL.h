#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Hands a file, a web address or a mail link to the desktop, which opens it
// with the application the user has for it.
class TMisc {
public:
    // `command` is a web address (http://, https://), a mailto: link or a file
    // path, possibly enclosed in double quotes. Returns at once. When the
    // desktop cannot open it (no program registered for it), a warning over
    // `parent` names the file or the address, and the result is false. An
    // empty command does nothing.
    static bool Open(const QString& command, QWidget* parent = nullptr);

    // Opens the local file at `path` (made absolute); never read as a link.
    // A failure is reported as by Open.
    static bool OpenFile(const QString& path, QWidget* parent = nullptr);

    // The warning shown when the desktop could not open `url`.
    static QString failureText(const QUrl& url);

    // What Open hands to the desktop for `command` (an invalid URL for an empty one).
    static QUrl urlFor(const QString& command);
};
