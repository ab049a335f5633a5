// SearchDialog: the frame of the two search windows: a page of partial keys, then the list of what was found.

#include "shared/SearchDialog.h"

#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/FocusFrame.h"
#include "shared/PictureButton.h"
#include "shared/core/ListBuild.h"
#include "shared/core/ListLines.h"
#include "shared/core/SearchFilter.h"
#include "storage/RecordArchive.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Captions use bold Verdana at the given point size and carry their object name.
QLabel* label(const QString& name, const QString& text, QWidget* parent, int pointSize)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(look::verdana(pointSize, true));
    return l;
}

// These labels are never shown; they only hold text to be read later, such as the match count and
// the caller tag.
QLabel* hiddenLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setVisible(false);
    return l;
}

} // namespace

// The result page comes from ListDialog. Its widgets are copied into this window's public members
// so that each search window reaches them by name. setup_ is held by reference, not copied.
SearchDialog::SearchDialog(const SearchSetup& setup, QWidget* parent)
    : ListDialog(parent, QLatin1String(setup.windowName), QString::fromUtf8(setup.caption), QSize(862, 560),
                 pageStyle()),
      setup_(setup)
{
    panAvvio = buildFilterPage();
    const ResultPage result = addResultPage(QString::fromUtf8(setup_.printTitle), true, setup_.buttonIcons);
    panContainer = result.page;
    lstRecords = result.lstRecords;
    lblRigo03 = result.lblRigo03;
    lblTrovate = result.lblTrovate;
    txtTrova = result.txtTrova;
    btnTrova = result.btnTrova;
    btnStampa = result.btnStampa;
    btnChiudi = result.btnChiudi;

    // Both pages share one stacked layout, which btnCercaClick switches to the results.
    pages_ = stackPages(panAvvio, panContainer);

    // pressed fires on mouse down, before clicked fires on release, so the wait notice is painted
    // before the search starts.
    connect(btnCerca, &QPushButton::pressed, this, &SearchDialog::btnCercaMouseDown);
    connect(btnCerca, &QPushButton::clicked, this, &SearchDialog::btnCercaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &SearchDialog::btnAnnullaClick);
    connect(lstRecords, &RecordList::lineDoubleClicked, this, &SearchDialog::lstRecordsDblClick);
}

QWidget* SearchDialog::buildFilterPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("panAvvio"));

    auto* banner = new PictureButton(QStringLiteral("imgBanner"), QStringLiteral(":/cerca_banner.svg"), page);
    banner->setClickable(false);
    banner->setFixedSize(800, 70);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(2);
    // Each box gets this window as its event filter, so eventFilter sees Enter in it. Placement
    // example: box 7 goes to column 7/5 = 1, with its caption on row (7%5)*2 = 4 and the box on
    // row 5.
    for (int i = 0; i < BoxCount; ++i) {
        const SearchBox& entry = setup_.boxes[static_cast<std::size_t>(i)];
        auto* box = new QLineEdit(page);
        box->setObjectName(QLatin1String(entry.box));
        box->setFont(look::verdana(11));
        box->setMinimumHeight(28);
        box->installEventFilter(this);
        auto* caption = label(QLatin1String(entry.label), QString::fromUtf8(entry.caption), page, 10);
        caption->setBuddy(box);
        // The frame holds the box, and the frame is what goes into the grid.
        auto* frame = new FocusFrame(QLatin1String(entry.highlight), box, page);
        boxes_[static_cast<std::size_t>(i)] = box;
        // Two columns of five, read down the left column first.
        const int column = i / 5;
        const int row = (i % 5) * 2;
        grid->addWidget(caption, row, column);
        grid->addWidget(frame, row + 1, column);
    }
    // Tab runs down the boxes in page order, then on to Cerca and then Chiudi.
    for (int i = 0; i + 1 < BoxCount; ++i)
        setTabOrder(boxes_[static_cast<std::size_t>(i)], boxes_[static_cast<std::size_t>(i + 1)]);

    lblAttendere
        = label(QStringLiteral("lblAttendere"), QStringLiteral("Ricerca schede in corso. Attendere..."), page, 11);
    lblAttendere->setVisible(false);
    lblConta = hiddenLabel(QStringLiteral("lblConta"), page);
    lblMemory = hiddenLabel(QStringLiteral("lblMemory"), page);

    btnCerca = makeButton(QStringLiteral("btnCerca"), QStringLiteral("Cerca"), page, QStringLiteral(":/lente.svg"),
                          setup_.buttonIcons);
    btnAnnulla = makeButton(QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"), page,
                            QStringLiteral(":/esci_small.svg"), setup_.buttonIcons);
    setTabOrder(boxes_.back(), btnCerca);
    setTabOrder(btnCerca, btnAnnulla);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblAttendere);
    bottom->addStretch();
    bottom->addWidget(btnCerca);
    bottom->addSpacing(8);
    bottom->addWidget(btnAnnulla);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(30, 18, 30, 18);
    column->setSpacing(0);
    column->addWidget(banner, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addLayout(grid);
    column->addStretch();
    column->addLayout(bottom);
    return page;
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The KeyDown of each box: Enter moves to the next box, after the last back to the first.
            for (int i = 0; i < BoxCount; ++i) {
                if (watched == boxes_[static_cast<std::size_t>(i)]) {
                    // Example: Enter in box 9 gives (9+1)%10 = 0, the first box. Returning true
                    // consumes the key, so neither the box nor the dialog receives it.
                    boxes_[static_cast<std::size_t>((i + 1) % BoxCount)]->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
        }
    }
    // Other keys, and any other event of a watched object, go on to ListDialog.
    return ListDialog::eventFilter(watched, event);
}

void SearchDialog::FormShow()
{
    // Each showing starts with no remembered find text and the cursor in the first box.
    resetFind();
    boxes_.front()->setFocus(Qt::OtherFocusReason);
}

void SearchDialog::FormClose()
{
    // The list and the wait notice are reset here.
    lstRecords->clearLines();
    lblAttendere->setVisible(false);
}

void SearchDialog::btnCercaMouseDown()
{
    // Painted now: the search below runs before the event loop could paint it.
    lblAttendere->setVisible(true);
    // repaint paints at once instead of queuing an update.
    lblAttendere->repaint();
}

void SearchDialog::btnCercaClick()
{
    // Texts are taken in page order, so the filter's box index i refers to boxes_[i].
    QStringList boxTexts;
    for (const QLineEdit* box : boxes_)
        boxTexts.append(box->text());
    const SearchFilter filter(boxTexts);
    // The hidden counter keeps the number of boxes the filter needs to match.
    lblConta->setText(QString::number(filter.neededMatches()));

    ListBuild build;
    RecordArchive archive(QString::fromLatin1(setup_.archive), setup_.recordLength);
    build.error = archive.open();
    // The list is emptied before the build, so a failed search leaves no old results behind.
    lstRecords->clearLines();
    if (build.error.ok()) {
        const auto& boxes = setup_.boxes;
        // fieldText is copied into a local. The lambda below captures it and the boxes table by
        // reference, and both outlive the build because the build runs right here.
        const auto fieldText = setup_.fieldText;
        ProgressNotice progress(this);
        // A raw record is kept when the filter accepts it, with box i reading the record field
        // setup_.boxes[i].field. Kept records become lines through lineOf, and the progress notice
        // is fed through its callback while it lives in this block.
        build = buildListEntries(
            archive,
            [&](const char* raw) {
                return filter.accepts(
                    [&](int box) { return fieldText(raw, boxes[static_cast<std::size_t>(box)].field); });
            },
            setup_.lineOf, progress.callback());
    }
    archive.close();
    if (build.error.failed()) {
        // The filter page stays, its wait notice still showing; the user may try again.
        ui::notice(this, ArchiveError::message(build.error));
        return;
    }

    const qsizetype found = build.entries.size();
    lstRecords->setEntries(std::move(build.entries), false); // in list order already
    // The counter text ends with a full stop only for windows whose setup asks for it.
    lblTrovate->setText(counterText(found, setup_.counterFullStop));
    // Only a successful build moves the window to the results, with an emptied find box holding
    // the focus.
    pages_->setCurrentWidget(panContainer);
    txtTrova->clear();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void SearchDialog::refreshList()
{
    // Only the results are built again; the criteria page has no list.
    if (pages_->currentWidget() != panContainer)
        return;
    // btnCercaClick clears the find box, so its text is saved here and put back afterwards.
    const QString findText = txtTrova->text();
    btnCercaClick();
    txtTrova->setText(findText);
}

void SearchDialog::btnAnnullaClick()
{
    close();
}

void SearchDialog::lstRecordsDblClick()
{
    // The pick uses the archive and record length from this window's setup. applyPicked, given by
    // each window, receives the raw record and its position.
    pickSelectedEntry(QString::fromLatin1(setup_.archive), setup_.recordLength,
                      [this](const char* raw, int position) { applyPicked(raw, position); });
}
