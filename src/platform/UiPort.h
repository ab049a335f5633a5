#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QUrl;
class QPainter;
class QWidget;

// Everything a window does that a headless test cannot drive goes through the
// UiPort: message boxes, file pickers, the desktop shell, modal dialogs and the
// printer. The real port uses Qt; tests install a scripted one (UiPortOverride).

enum class MessageKind {
    Warning,      // a required input is missing, an action is not possible yet
    Information,  // an action succeeded, an archive is empty
    Error,        // the file system refused an archive operation
    Confirmation, // a question with Yes and No
    Question,     // a question with Yes, No and Cancel (Cancel: nothing happens)
    Dilemma,      // a warning that needs a choice: Yes, No and Cancel (Cancel: nothing happens)
    Notice,       // a plain box without icon, OK only
};

enum class MessageAnswer { Ok, Cancel, Yes, No };

// The title bar of a message box of `kind`: "Attenzione", "Informazione",
// "Errore", "Conferma", and the program's name for a plain notice.
QString messageTitle(MessageKind kind);

// An open-file filter of one entry whose pattern is "*.*" ("Tutti i file
// (*.*)") means every file, as on the desktop where it comes from; the Qt file
// dialog would list only names holding a dot. The filter that lists them all
// while its details stay hidden, so the entry still reads as written; empty
// for any other filter.
QString filterListingEveryFile(const QString& filter);

// The warning shown when the desktop could not open `url`, naming the file or
// the address.
QString openFailureText(const QUrl& url);

// What became of a print: sent to the printer, cancelled in the print dialog,
// or refused by the printer (nothing could be printed).
enum class PrintOutcome { Printed, Cancelled, Failed };

// Pages ready for a printer: the layout of every page and a painter for each.
struct PrintJob {
    QString documentName;
    QPageLayout layout;
    int pageCount = 0;
    // Paints page `index` (0-based) onto `painter`, whose device has the layout's page size;
    // `dpi` is the device resolution.
    std::function<void(QPainter& painter, int index, double dpi)> paintPage;
};

class UiPort {
public:
    virtual ~UiPort() = default;

    virtual MessageAnswer message(QWidget* parent, MessageKind kind, const QString& text) = 0;
    // Empty text when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& proposedName)
        = 0;
    // Hands a local file URL, a web address or a mailto link to the desktop;
    // false when the desktop could not open it (no program for it). Where the
    // desktop tells only later, the real port reports the failure itself.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows `dialog` modally and returns its result code.
    virtual int runModal(QDialog& dialog) = 0;
    // Asks for a printer and prints.
    virtual PrintOutcome print(QWidget* parent, const PrintJob& job) = 0;

    // The port in use.
    static UiPort& current();
};

// Installs `port` while it lives (tests).
class UiPortOverride {
public:
    explicit UiPortOverride(UiPort& port);
    ~UiPortOverride();
    UiPortOverride(const UiPortOverride&) = delete;
    UiPortOverride& operator=(const UiPortOverride&) = delete;

private:
    UiPort* port_;
    UiPort* previous_;
};

// Short forms used by the windows.
namespace ui {
inline void warning(QWidget* parent, const QString& text)
{
    UiPort::current().message(parent, MessageKind::Warning, text);
}
inline void information(QWidget* parent, const QString& text)
{
    UiPort::current().message(parent, MessageKind::Information, text);
}
inline void error(QWidget* parent, const QString& text)
{
    UiPort::current().message(parent, MessageKind::Error, text);
}
inline void notice(QWidget* parent, const QString& text)
{
    UiPort::current().message(parent, MessageKind::Notice, text);
}
// True unless the user answers No.
inline bool confirm(QWidget* parent, const QString& text)
{
    return UiPort::current().message(parent, MessageKind::Confirmation, text) != MessageAnswer::No;
}
// Shows `dialog` modally through the port; once it closes, the window that
// opened it is active again with the focus where it was (or where the dialog
// put it in that window), so that its keys work at once. Dialogs opened from
// a dialog (the print preview of the card sheet) hand it back step by step.
int runModal(QDialog& dialog);

// The busy pointer while a long scan runs in this thread, put back when it ends.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace ui
