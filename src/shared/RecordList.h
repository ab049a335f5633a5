#pragma once

#include "shared/core/ListLines.h"
#include "shared/core/StoredLines.h"

#include <QListView>
#include <QString>
#include <QStringList>

#include <functional>

class RecordListModel;

// `lstRecords` of the list windows: one line of text per record, drawn in
// Courier New 12 black, 1600 wide so long lines scroll horizontally. Lines are
// built first, sorted once and then shown. Each entry keeps, beside its text
// (the display role), the position of the record it was built from
// (PositionRole): picking an entry means that record, never one whose line
// merely reads the same. An entry that calls for attention (ListEntry::alert,
// AlertRole) is drawn in red.
class RecordList : public QListView {
    Q_OBJECT
public:
    static constexpr int PositionRole = Qt::UserRole + 1;
    static constexpr int AlertRole = Qt::UserRole + 2;

    explicit RecordList(QWidget* parent = nullptr);

    // Shows `entries`, in list order (character codes, a-z folded to A-Z)
    // unless `sort` is false (the cost ledger keeps file order). Nothing is selected.
    void setEntries(QList<ListEntry> entries, bool sort = true);
    // Lines that stand for no record (position 0).
    void setLines(const QStringList& lines, bool sort = true);
    // Lines made from their records as they are needed, in the order given.
    void setStoredLines(StoredLines lines);
    void clearLines();

    int count() const;
    QString line(int row) const;
    QStringList lines() const;
    int position(int row) const;  // 0 for a row out of range
    bool alert(int row) const;    // false for a row out of range
    int selectedRow() const;      // -1 when nothing is selected
    void selectRow(int row);      // also scrolls to it
    QString selectedText() const; // empty when nothing is selected
    int selectedPosition() const; // 0 when nothing is selected
    // Runs `rebuild`, which fills the list again, and selects the entry of the
    // record selected before (by its position; by its text for lines that
    // stand for no record) when it is still listed, keeping the scroll as near
    // as it can. Nothing is selected when that record is gone; an entry that
    // `rebuild` selects itself stays selected.
    void rebuildKeepingSelection(const std::function<void()>& rebuild);

Q_SIGNALS:
    // A double click on an entry, or Enter on the selected entry (on the
    // entry with the focus frame when none is selected).
    void lineDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListFinder; // looks through the lines where they are
    RecordListModel* model_;
};

// The in-list find of one window: "Trova" moves the selection to the next line
// holding the text of the find box, remembering the last text searched.
class ListFinder {
public:
    // Empties the last find text (when the window is shown).
    void reset() { last_.clear(); }
    // One press of "Trova". On an empty list shows the plain message
    // "Ricerca non applicabile: la lista non contiene nessuna voce.".
    void findNext(QWidget* parent, RecordList* list, const QString& findText);

private:
    QString last_;
};
