// SearchDialog: the frame of the two search windows: a page of partial keys, then the list of what was found.
#pragma once

#include "shared/ListDialog.h"

#include <array>
#include <cstddef>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// One box of a search filter page, in the order of the page.
struct SearchBox {
    const char* box;       // the text box (txtTipo)
    const char* label;     // its caption label (lblCampo01)
    const char* caption;   // the caption, UTF-8
    const char* highlight; // the yellow frame behind the box (effCampo01)
    int field;             // the record field it searches
};

// The text of `field` in a raw record of `Rec` (SearchSetup::fieldText).
template <class Rec>
QString recordField(const char* raw, int field)
{
    return Rec::read(raw, static_cast<typename Rec::Field>(field));
}

// What tells one search window from the other: its names, its boxes, the
// archive it reads, the lines it lists, its counter and its print.
struct SearchSetup {
    static constexpr int BoxCount = 10;

    const char* windowName; // class and object name (TfrmTrovaAutomezzi)
    const char* caption;
    std::array<SearchBox, BoxCount> boxes;
    const char* archive; // in the program folder
    int recordLength;
    QString (*fieldText)(const char* raw, int field);
    QString (*lineOf)(const char* raw); // the list line of a raw record
    bool counterFullStop;               // "... N schede." rather than "... N schede"
    const char* printTitle;
    QSize buttonIcons; // the size of the button pictures; invalid: the style's
};

// A search window: a filter page of ten partial keys, then, after a
// successful search, a result page listing the records that match them all
// until the window closes. A double click applies the record the picked entry
// was built from (applyPicked); the caller tag in lblMemory tells what for.
class SearchDialog : public ListDialog {
    Q_OBJECT
public:
    static constexpr int BoxCount = SearchSetup::BoxCount;

    // Filter page (the boxes themselves are members of each window).
    QWidget* panAvvio;
    QPushButton* btnCerca;
    QPushButton* btnAnnulla;
    QLabel* lblAttendere;
    QLabel* lblConta;  // hidden: how many boxes must match
    QLabel* lblMemory; // hidden: the caller tag

    // Result page.
    QWidget* panContainer;
    RecordList* lstRecords;
    QLabel* lblRigo03;
    QLabel* lblTrovate;
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    QPushButton* btnStampa;
    QPushButton* btnChiudi;

    // The ten boxes in the order of the filter page (tab and Enter order).
    const std::array<QLineEdit*, BoxCount>& boxes() const { return boxes_; }

    void FormShow() override;
    void FormClose() override;

protected:
    void refreshList() override;

public:
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnAnnullaClick();
    void lstRecordsDblClick();

protected:
    // `setup` must outlive the window (a table of the window's own file).
    SearchDialog(const SearchSetup& setup, QWidget* parent);

    // Hands the boxes, in the order of the page, to the window's members.
    template <class... Boxes>
    void takeBoxes(Boxes*&... members)
    {
        static_assert(sizeof...(members) == BoxCount);
        std::size_t i = 0;
        ((members = boxes_[i++]), ...);
    }

    // The effect of picking the record at `position`.
    virtual void applyPicked(const char* raw, int position) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilterPage();

    const SearchSetup& setup_;
    std::array<QLineEdit*, BoxCount> boxes_{};
    QStackedLayout* pages_ = nullptr;
};
