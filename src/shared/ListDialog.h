// ListDialog: the frame of every list window: searches, trips in progress, deadline lists, cost ledger.
#pragma once

#include "shared/RecordList.h"
#include "storage/ArchiveError.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The frame every list window shares (the two searches, the trips in progress,
// the deadline lists, the cost ledger): a window with no close button in its
// title bar that can be resized and maximised, its list taking the room,
// opened at the size it had when last closed (rotamondo.ini, [Finestre]) and
// centred on the screen each time it is shown, FormShow when shown and
// FormClose when closed, and the close, in-list find and print handlers
// working on its list.
class ListDialog : public QDialog {
    Q_OBJECT
public:
    // Run each time the window is shown (once centred) and each time it closes.
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;

    // Shows the window, then runs FormShow.
    void setVisible(bool visible) override;

    // Closes the window.
    void btnChiudiClick();
    // The in-list find: selects the next line holding the text of the find box
    // (a window without a find box has nothing to find).
    void btnTrovaClick();
    // The list report of printedLines(), titled printTitle().
    void btnStampaClick();

    // The look of the search pages and of the trips in progress: white boxes
    // with a light blue border, the red wait notice, the blue notes.
    static QString pageStyle();

    // A button of the list windows: never the default button, a hand cursor,
    // at least `minWidth` by 34, with `icon` when given, drawn at `iconSize`
    // when that is valid (otherwise at the style's size).
    static QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent, const QString& icon = {},
                                   QSize iconSize = {}, int minWidth = 120);

protected:
    // `objectName` also names the window in `style`, added to the common
    // background, and its remembered size; `size` is its size until the user
    // changes it.
    ListDialog(QWidget* parent, const QString& objectName, const QString& caption, QSize size, const QString& style);

    // A list filled as the window opens ends without a word when its archive
    // fails part way, keeping the lines it has. When the failure is the
    // archive server's (it went away, or refused), the window says so once
    // the list is on screen: there an empty or short list would otherwise be
    // taken for the whole one.
    void tellServerFailure(const ArchiveError& error);

    // The list the handlers work on: `printButton` prints it with `printTitle`
    // and `closeButton` closes the window.
    void setUpList(RecordList* list, QPushButton* printButton, QPushButton* closeButton,
                   const QString& printTitle = {});
    // The find row: Enter in `findBox` moves the focus to `findButton`, which finds.
    void setUpFind(QLineEdit* findBox, QPushButton* findButton);
    // Forgets the last find text and empties the find box (FormShow).
    void resetFind();
    // Picking from the list (lstRecordsDblClick): with an entry selected,
    // applies the record at the entry's position (applyRecordAt); then,
    // whatever happened, closes the window.
    void pickSelectedEntry(const QString& fileName, int recordLength,
                           const std::function<void(const char* raw, int position)>& apply);
    // Two pages in the same place filling the window, `first` showing.
    QStackedLayout* stackPages(QWidget* first, QWidget* second);

    // F5: builds the list again in place from the archives as they are now
    // (other workstations may have changed them since it was built), the
    // selection kept on the same record when it is still listed.
    void rebuildList();
    // Fills the list again as the window built it last (the same search, the
    // same vehicle); the window's other boxes stay as they are.
    virtual void refreshList() = 0;

    // What btnStampaClick prints: by default the title given to setUpList and
    // the lines of the list.
    virtual QString printTitle() const;
    virtual QStringList printedLines() const;

    // The result page of the searches and of the trips in progress, in place and
    // wired as the list of this window: the find row, the list, the double-click
    // note, the counter (only `withCounter`), the print and close buttons.
    struct ResultPage {
        QWidget* page;
        RecordList* lstRecords;
        QLabel* lblRigo03;
        QLabel* lblTrovate; // nullptr without a counter
        QLineEdit* txtTrova;
        QPushButton* btnTrova;
        QPushButton* btnStampa;
        QPushButton* btnChiudi;
    };
    ResultPage addResultPage(const QString& printTitle, bool withCounter, QSize buttonIcons = {});

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // Esc does nothing: these windows close through their own buttons only.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The remembered size, fitted to the screen, before the window shows.
    void restoreSize();
    // Keeps the size of the closing window for the next opening.
    void rememberSize() const;

    QSize designedSize_;
    RecordList* list_ = nullptr;
    QString printTitle_;
    QLineEdit* findBox_ = nullptr;
    QPushButton* findButton_ = nullptr;
    ListFinder finder_;
};

// Picking from a list: reads the record at `position` of the archive
// `fileName` and hands it to `apply`. The entry was built from that record, so
// that record is the one the user picked, even when another copy of the
// program has changed it since the list was made. A failure (the archive
// cannot be read, the position is gone) is returned and nothing is applied.
ArchiveError applyRecordAt(const QString& fileName, int recordLength, int position,
                           const std::function<void(const char* raw, int position)>& apply);
