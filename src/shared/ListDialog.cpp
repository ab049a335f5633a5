// ListDialog: the frame of every list window: searches, trips in progress, deadline lists, cost ledger.

#include "shared/ListDialog.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "reports/ListReport.h"
#include "shared/PictureButton.h"
#include "shared/core/Environment.h"
#include "shared/core/IniFile.h"
#include "shared/core/ListLines.h"
#include "shared/core/WindowSize.h"
#include "storage/RecordArchive.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A small bold 9-point Verdana label, used for the double-click hint and the found counter.
QLabel* noteLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(look::verdana(9, true));
    return l;
}

} // namespace

// Keeps the designed size as the fallback for rememberSize and as the "nothing to store"
// reference. The subclass's style is appended after the background rule.
ListDialog::ListDialog(QWidget* parent, const QString& objectName, const QString& caption, QSize size,
                       const QString& style)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // No close button is listed, so the title bar has none and the window closes through its own
    // buttons; Escape is swallowed in keyPressEvent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    designedSize_ = size;
    resize(size);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral("#%1 { background: @page; }").arg(objectName) + style));
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setObjectName(QStringLiteral("scAggiorna"));
    // F5 rebuilds the list in place.
    connect(refresh, &QShortcut::activated, this, &ListDialog::rebuildList);
}

void ListDialog::rebuildList()
{
    // There is nothing to rebuild before setUpList, or while another page hides the list.
    if (!list_ || !list_->isVisible())
        return;
    const ui::WaitCursor busy;
    // The list reruns refreshList and then tries to select the entry that was selected before,
    // under a wait cursor.
    list_->rebuildKeepingSelection([this] { refreshList(); });
}

QString ListDialog::pageStyle()
{
    return QStringLiteral(
        "#panAvvio QLineEdit, #panContainer QLineEdit { background: white; border: 1px solid @fieldBorder;"
        "  border-radius: 2px; padding: 2px 5px; }"
        "QLabel#lblAttendere { color: @wait; }"
        "QLabel#lblTrovate, QLabel#lblRigo03 { color: @title; }");
}

// Buttons never become the dialog's default, so Enter does not press one on its own. An invalid
// iconSize keeps Qt's icon size, and an empty icon path leaves the button without an icon.
QPushButton* ListDialog::makeButton(const QString& name, const QString& text, QWidget* parent, const QString& icon,
                                    QSize iconSize, int minWidth)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(minWidth, 34);
    b->setCursor(Qt::PointingHandCursor);
    if (iconSize.isValid())
        b->setIconSize(iconSize);
    if (!icon.isEmpty())
        b->setIcon(QIcon(icon));
    return b;
}

// Must run before rebuild, print or pick, since each of them uses list_.
void ListDialog::setUpList(RecordList* list, QPushButton* printButton, QPushButton* closeButton,
                           const QString& printTitle)
{
    list_ = list;
    printTitle_ = printTitle;
    connect(printButton, &QPushButton::clicked, this, &ListDialog::btnStampaClick);
    connect(closeButton, &QPushButton::clicked, this, &ListDialog::btnChiudiClick);
}

// The filter installed here turns Enter in the find box into a move to the Trova button.
void ListDialog::setUpFind(QLineEdit* findBox, QPushButton* findButton)
{
    findBox_ = findBox;
    findButton_ = findButton;
    findBox_->installEventFilter(this);
    connect(findButton_, &QPushButton::clicked, this, &ListDialog::btnTrovaClick);
}

// Clears the finder's remembered search state together with the typed words; it needs setUpFind
// first.
void ListDialog::resetFind()
{
    finder_.reset();
    findBox_->clear();
}

void ListDialog::pickSelectedEntry(const QString& fileName, int recordLength,
                                   const std::function<void(const char* raw, int position)>& apply)
{
    // Any failure closes the window without a word.
    const int position = list_->selectedPosition();
    // A position of 0 or less means nothing is selected. Otherwise the record is read again from
    // the file and handed to apply.
    if (position > 0)
        (void)applyRecordAt(fileName, recordLength, position, apply);
    // The window closes whether or not anything was picked or read.
    close();
}

// The layout belongs to the dialog and starts on the first page.
QStackedLayout* ListDialog::stackPages(QWidget* first, QWidget* second)
{
    auto* pages = new QStackedLayout(this);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(first);
    pages->addWidget(second);
    pages->setCurrentWidget(first);
    return pages;
}

QString ListDialog::printTitle() const
{
    return printTitle_;
}

QStringList ListDialog::printedLines() const
{
    return list_->lines();
}

// Builds the standard search page (find row, list, notes, Stampa and Chiudi) and wires it through
// setUpList and setUpFind.
ListDialog::ResultPage ListDialog::addResultPage(const QString& printTitle, bool withCounter, QSize buttonIcons)
{
    // Value-initialising leaves lblTrovate null when there is no counter, and the notes row then
    // leaves it out.
    ResultPage r{};
    r.page = new QWidget(this);
    r.page->setObjectName(QStringLiteral("panContainer"));

    auto* magnifier = new PictureButton(QStringLiteral("imgLente"), QStringLiteral(":/lente.svg"), r.page);
    magnifier->setClickable(false);
    magnifier->setFixedSize(32, 32);
    auto* guide = new QLabel(QStringLiteral("Immettere una o più parole consecutive presenti nella scheda in elenco "
                                            "da cercare e premere il pulsante Trova."),
                             r.page);
    guide->setObjectName(QStringLiteral("lblGuida"));
    guide->setFont(look::verdana(9));
    guide->setWordWrap(true);

    r.txtTrova = new QLineEdit(r.page);
    r.txtTrova->setObjectName(QStringLiteral("txtTrova"));
    r.txtTrova->setFont(look::verdana(11));
    r.txtTrova->setMinimumHeight(30);
    r.btnTrova = makeButton(QStringLiteral("btnTrova"), QStringLiteral("Trova"), r.page, QStringLiteral(":/trova.svg"),
                            buttonIcons);

    r.lstRecords = new RecordList(r.page);
    r.lstRecords->setObjectName(QStringLiteral("lstRecords"));

    r.lblRigo03 = noteLabel(QStringLiteral("lblRigo03"),
                            QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"), r.page);
    if (withCounter) {
        r.lblTrovate = noteLabel(QStringLiteral("lblTrovate"), counterText(0, false), r.page);
        r.lblTrovate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    r.btnStampa = makeButton(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), r.page, {}, buttonIcons);
    r.btnChiudi = makeButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), r.page,
                             QStringLiteral(":/esci_small.svg"), buttonIcons);

    auto* find = new QHBoxLayout;
    find->setSpacing(8);
    find->addWidget(magnifier);
    find->addWidget(r.txtTrova, 2);
    find->addWidget(r.btnTrova);
    find->addSpacing(10);
    find->addWidget(guide, 3);

    auto* notes = new QHBoxLayout;
    notes->addWidget(r.lblRigo03);
    notes->addStretch();
    if (r.lblTrovate)
        notes->addWidget(r.lblTrovate);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(r.btnStampa);
    buttons->addStretch();
    buttons->addWidget(r.btnChiudi);

    auto* column = new QVBoxLayout(r.page);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addLayout(find);
    column->addWidget(r.lstRecords, 1);
    column->addLayout(notes);
    column->addLayout(buttons);

    setUpList(r.lstRecords, r.btnStampa, r.btnChiudi, printTitle);
    setUpFind(r.txtTrova, r.btnTrova);
    return r;
}

// Each show that the program requests recentres the window on its screen. Example: an 800x600
// window on an available area of 1920x1040 at the origin moves to (559,219). Spontaneous shows and
// maximised windows keep their place.
void ListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || isMaximized())
        return;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Reads the size stored under the window's object name. A missing or unparseable entry keeps the
// designed size; otherwise the size is fitted between the minimum size hint and the available
// screen, and the maximised state is applied.
void ListDialog::restoreSize()
{
    const ini::ReadResult read = ini::readValue(env::programPath(QString::fromLatin1(windowsize::SettingsFile)),
                                                QString::fromLatin1(windowsize::Section), objectName());
    const std::optional<windowsize::Remembered> remembered = windowsize::parse(read.value);
    if (!remembered)
        return; // the size it was made with
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    resize(windowsize::fitted(remembered->size, minimumSizeHint(), s ? s->availableGeometry().size() : QSize()));
    if (remembered->maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void ListDialog::rememberSize() const
{
    const bool maximised = isMaximized();
    // A maximised window stores its normal size, the one it returns to when restored.
    QSize size = maximised ? normalGeometry().size() : this->size();
    if (!size.isValid() || size.isEmpty())
        size = designedSize_;
    const QString text = windowsize::format({size, maximised});
    const QString file = env::programPath(QString::fromLatin1(windowsize::SettingsFile));
    const QString section = QString::fromLatin1(windowsize::Section);
    const ini::ReadResult stored = ini::readValue(file, section, objectName());
    // Nothing is written while the window keeps the size it was made with.
    if (stored.status == ini::ReadStatus::Unreadable || stored.value == text
        || (stored.value.isEmpty() && text == windowsize::format({designedSize_, false})))
        return;
    // A folder that cannot be written only costs the size at the next opening.
    (void)ini::writeValue(file, section, objectName(), text);
}

// Only failures that carry a server reason are reported; other failures stay silent here.
void ListDialog::tellServerFailure(const ArchiveError& error)
{
    if (error.failed() && !error.serverReason().isEmpty())
        ui::error(this, ArchiveError::message(error));
}

void ListDialog::setVisible(bool visible)
{
    // This is computed before the base call, which changes isVisible. The size is restored first
    // so the window appears at its remembered size.
    const bool showing = visible && !isVisible();
    if (showing)
        restoreSize();
    QDialog::setVisible(visible);
    // Once the window is on its way to the screen, not from its show event:
    // a list that takes long can then paint the window with its progress.
    if (showing && isVisible())
        FormShow();
}

// Saves the size while the geometry is still that of the window, then lets the subclass tidy up
// before the dialog closes.
void ListDialog::done(int result)
{
    rememberSize();
    FormClose();
    QDialog::done(result);
}

void ListDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept(); // not the dialog's default: closing would drop a typed cost
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ListDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the find box is consumed and moves the focus to Trova, so it never reaches the
    // dialog.
    if (watched == findBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findButton_->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ListDialog::btnChiudiClick()
{
    close();
}

void ListDialog::btnTrovaClick()
{
    // The box is null before setUpFind. The finder keeps its state between presses, and resetFind
    // clears it.
    if (findBox_)
        finder_.findNext(this, list_, findBox_->text());
}

void ListDialog::btnStampaClick()
{
    // Prints the list's current lines under the title given to setUpList.
    listreport::print(this, printTitle(), printedLines());
}

// Opens a fresh archive, reads the one record at position and calls apply only if both steps
// succeed. It returns the first error.
ArchiveError applyRecordAt(const QString& fileName, int recordLength, int position,
                           const std::function<void(const char* raw, int position)>& apply)
{
    RecordArchive archive(fileName, recordLength);
    QByteArray record;
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.read(position, record);
    // The archive is closed even after a failed open or read.
    archive.close();
    if (error.ok())
        apply(record.constData(), position);
    return error;
}
