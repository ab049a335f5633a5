// Avvio: the launcher (TfrmAvvio): the four tiles of the working areas, information, help, credits, backups and exit.

#include "app/Avvio.h"

#include "app/Info.h"
#include "app/Splash.h"
#include "app/Windows.h"
#include "app/core/Maker.h"
#include "backup/Backup.h"
#include "deadlines/MenuScadenze.h"
#include "deadlines/core/DeadlineScan.h"
#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/Guida.h"
#include "shared/OpenURL.h"
#include "shared/PictureButton.h"
#include "shared/PictureCommands.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "summary/MenuRiepCosti.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

namespace {
// Makes a PictureButton owned by `parent` at a fixed size. Passing false for `clickable` is used
// for the title and subtitle, which are only decoration.
PictureButton* picture(QWidget* parent, const char* name, const char* resource, QSize size, bool clickable = true)
{
    auto* p = new PictureButton(QString::fromLatin1(name), QString::fromLatin1(resource), parent);
    p->setFixedSize(size);
    p->setClickable(clickable);
    return p;
}
} // namespace

TfrmAvvio::TfrmAvvio(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TfrmAvvio"));
    setWindowTitle(QStringLiteral(" Rotamondo"));
    setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    // A plain QWidget paints a style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(
        QStringLiteral("#TfrmAvvio { background: @launcher; }"
                       "QWidget#tile { background: white; border: 1px solid @frame; border-radius: 10px; }")));

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    // The content keeps a fixed 1000x700 size. The outer grid further down centres it in whatever
    // room the window gives.
    content->setFixedSize(1000, 700);

    imgInfo = picture(content, "imgInfo", ":/info.svg", {48, 48});
    imgGuida = picture(content, "imgGuida", ":/guida.svg", {48, 48});
    icoTitolo = picture(content, "icoTitolo", ":/titolo.svg", {620, 70}, false);
    icoSottotitolo = picture(content, "icoSottotitolo", ":/sottotitolo.svg", {560, 30}, false);
    imgCopyright = picture(content, "imgCopyright", ":/copyright.svg", {48, 48});
    icoSito = picture(content, "icoSito", ":/banner.svg", {780, 44});
    imgBackup = picture(content, "imgBackup", ":/copia.svg", {48, 48});
    imgEsci = picture(content, "imgEsci", ":/esci.svg", {48, 48});
    imgInfo->setToolTip(QStringLiteral("Informazioni su Rotamondo"));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgCopyright->setToolTip(QStringLiteral("Riconoscimenti"));
    imgBackup->setToolTip(QStringLiteral("Copia di sicurezza"));
    imgEsci->setToolTip(QStringLiteral("Esci dal programma"));

    auto* top = new QHBoxLayout;
    top->addWidget(imgInfo, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(icoTitolo, 0, Qt::AlignHCenter);
    titles->addWidget(icoSottotitolo, 0, Qt::AlignHCenter);
    top->addStretch();
    top->addLayout(titles);
    top->addStretch();
    top->addWidget(imgGuida, 0, Qt::AlignTop);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(60);
    grid->setVerticalSpacing(16);
    // tile() stores the buttons it creates through its reference parameters, so imgApp01 to
    // imgApp04 are set only after these four calls. The shortcut table and the connections below
    // read them, so those must come later.
    grid->addWidget(tile(imgApp01, btnApp01, 1), 0, 0);
    grid->addWidget(tile(imgApp02, btnApp02, 2), 0, 1);
    grid->addWidget(tile(imgApp03, btnApp03, 3), 1, 0);
    grid->addWidget(tile(imgApp04, btnApp04, 4), 1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgCopyright, 0, Qt::AlignVCenter);
    bottom->addStretch();
    bottom->addWidget(icoSito, 0, Qt::AlignVCenter);
    bottom->addStretch();
    bottom->addWidget(imgBackup, 0, Qt::AlignVCenter);
    bottom->addSpacing(12);
    bottom->addWidget(imgEsci, 0, Qt::AlignVCenter);

    auto* tiles = new QHBoxLayout;
    tiles->addStretch();
    tiles->addLayout(grid);
    tiles->addStretch();

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 10, 16, 10);
    column->addLayout(top);
    column->addStretch();
    column->addLayout(tiles);
    column->addStretch();
    column->addLayout(bottom);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Putting the content in cell (1,1), with stretch in rows 0 and 2 and columns 0 and 2, leaves
    // equal room on every side when the window is larger than the content.
    outer->addWidget(content, 1, 1);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);

    // The keyboard: the digits 1 to 4 open the areas; Tab walks the tiles and
    // the icons, Enter or Space open the one with the focus.
    const struct {
        // The tile whose tooltip gets the digit, and the slot that the digit opens.
        PictureButton* picture;
        void (TfrmAvvio::*open)();
    } areas[] = {{imgApp01, &TfrmAvvio::imgApp01Click},
                 {imgApp02, &TfrmAvvio::imgApp02Click},
                 {imgApp03, &TfrmAvvio::imgApp03Click},
                 {imgApp04, &TfrmAvvio::imgApp04Click}};
    for (int i = 0; i < 4; ++i) {
        // Qt::Key_1 + i gives the keys 1 to 4, and the object names keyApp01 to keyApp04.
        auto* keys = new QShortcut(QKeySequence(Qt::Key_1 + i), this);
        keys->setObjectName(QStringLiteral("keyApp%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        connect(keys, &QShortcut::activated, this, areas[i].open);
        // This builds on the tooltip that tile() already set, so tile 1 reads "Parco Automezzi
        // (1)".
        areas[i].picture->setToolTip(QStringLiteral("%1 (%2)").arg(areas[i].picture->toolTip()).arg(i + 1));
    }
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TfrmAvvio::imgGuidaClick);
    imgGuida->setToolTip(hintWithShortcut(imgGuida->toolTip(), help->key()));
    // A plain C with no modifier opens the backup window, just as clicking the picture does.
    auto* backupKey = new QShortcut(QKeySequence(Qt::Key_C), this);
    backupKey->setObjectName(QStringLiteral("keyBackup"));
    connect(backupKey, &QShortcut::activated, this, &TfrmAvvio::imgBackupClick);
    imgBackup->setToolTip(hintWithShortcut(imgBackup->toolTip(), backupKey->key()));
    // Chains the focus in the listed order: the four tile pictures first, then the icons from left
    // to right. The tile captions are left out of the chain.
    QWidget* previous = nullptr;
    for (PictureButton* p :
         {imgApp01, imgApp02, imgApp03, imgApp04, imgInfo, imgGuida, imgCopyright, icoSito, imgBackup, imgEsci}) {
        p->setKeyboardFocusable(true);
        if (previous)
            setTabOrder(previous, p);
        previous = p;
    }

    // The picture and the caption of a tile both open the same area.
    connect(imgApp01, &PictureButton::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(btnApp01, &PictureButton::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(imgApp02, &PictureButton::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(btnApp02, &PictureButton::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(imgApp03, &PictureButton::clicked, this, &TfrmAvvio::imgApp03Click);
    connect(btnApp03, &PictureButton::clicked, this, &TfrmAvvio::imgApp03Click);
    connect(imgApp04, &PictureButton::clicked, this, &TfrmAvvio::imgApp04Click);
    connect(btnApp04, &PictureButton::clicked, this, &TfrmAvvio::imgApp04Click);
    connect(imgInfo, &PictureButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgGuida, &PictureButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgCopyright, &PictureButton::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(icoSito, &PictureButton::clicked, this, &TfrmAvvio::icoSitoClick);
    connect(imgBackup, &PictureButton::clicked, this, &TfrmAvvio::imgBackupClick);
    connect(imgEsci, &PictureButton::clicked, this, &TfrmAvvio::imgEsciClick);
    resize(1024, 740);
}

// Builds one tile and hands its two buttons back through the references. The number must be 1 to
// 4, because it indexes `names` and picks the resources: for 3 it gives imgApp03 with
// ":/app03.svg" and btnApp03 with ":/btnapp03.svg".
QWidget* TfrmAvvio::tile(PictureButton*& picture_, PictureButton*& caption, int number)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("tile"));
    box->setAttribute(Qt::WA_StyledBackground);
    picture_ = picture(box, qPrintable(QStringLiteral("imgApp%1").arg(number, 2, 10, QLatin1Char('0'))),
                       qPrintable(QStringLiteral(":/app%1.svg").arg(number, 2, 10, QLatin1Char('0'))), {280, 177});
    caption = picture(box, qPrintable(QStringLiteral("btnApp%1").arg(number, 2, 10, QLatin1Char('0'))),
                      qPrintable(QStringLiteral(":/btnapp%1.svg").arg(number, 2, 10, QLatin1Char('0'))), {280, 41});
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    layout->addWidget(picture_);
    layout->addWidget(caption);
    box->setFixedSize(300, 244);
    static const char* const names[]
        = {"Parco Automezzi", "Scadenze Imminenti", "Registro Viaggi", "Consumi carburante"};
    picture_->setToolTip(QString::fromLatin1(names[number - 1]));
    caption->setToolTip(picture_->toolTip());
    // Only tile 2 gets the badge. It stays hidden until showBadge has a count to show.
    if (number == 2) {
        lblScadenze = new QLabel(box);
        lblScadenze->setObjectName(QStringLiteral("lblScadenze"));
        lblScadenze->setAlignment(Qt::AlignCenter);
        lblScadenze->setFont(look::verdana(13, true));
        lblScadenze->setStyleSheet(
            look::sheet(QStringLiteral("QLabel#lblScadenze { background: @alarm; color: white;"
                                       " border: 2px solid white; border-radius: 19px; padding: 0 8px; }")));
        // With a 38-pixel height and a 19-pixel radius, a one-digit count shows as a circle.
        // Longer counts widen into a pill through the padding.
        lblScadenze->setMinimumSize(38, 38);
        lblScadenze->setMaximumHeight(38);
        lblScadenze->hide();
    }
    return box;
}

// Each area opens its own window and then hides the launcher. The next non-spontaneous show of the
// launcher counts the badge again.
void TfrmAvvio::imgApp01Click()
{
    app::frmAutoparco->open();
    hide();
}

void TfrmAvvio::imgApp02Click()
{
    app::frmMenuScadenze->open();
    hide();
}

void TfrmAvvio::imgApp03Click()
{
    app::frmServizi->open();
    hide();
}

void TfrmAvvio::imgApp04Click()
{
    app::frmMenuRiepCosti->open();
    hide();
}

void TfrmAvvio::imgInfoClick()
{
    showInfo(this);
}

void TfrmAvvio::imgGuidaClick()
{
    showHelp(this, HelpTopic::Avvio);
}

void TfrmAvvio::imgCopyrightClick()
{
    showCredits(this);
}

void TfrmAvvio::icoSitoClick()
{
    TMisc::Open(maker::webAddress(), this);
}

void TfrmAvvio::imgBackupClick()
{
    // Runs as a modal window, so the code below waits until it closes.
    TfrmBackup window(this);
    ui::runModal(window);
    // The skip is noted before terminate is called, so the ending of the program knows about it.
    if (window.restored()) {
        app::skipBackupAtClose();
        app::terminate();
    }
}

void TfrmAvvio::imgEsciClick()
{
    app::terminate();
}

// One count of the vehicles with something due, on a thread of its own. Its
// result reaches the launcher as a queued call, dropped if the launcher is
// gone by then; ending the count early stops the scan and waits for the thread.
class TfrmAvvio::BadgeCount {
public:
    // The thread starts inside the constructor. stop_ is declared before thread_, so it is already
    // initialised when the thread first reads it. The queued call has `launcher` as its context,
    // and that is what drops it if the launcher is gone.
    BadgeCount(TfrmAvvio* launcher, int request, const QDate& today, int leadDays)
        : thread_([this, launcher, request, today, leadDays] {
              // The count checks stop_. When it stops early, `due.stopped` is set and nothing is
              // posted.
              const DueVehicles due = countDueVehicles(today, leadDays, &stop_);
              if (!due.stopped)
                  QMetaObject::invokeMethod(
                      launcher,
                      [launcher, request, due] {
                          // This runs on the launcher's thread. Only the newest request shows its
                          // result; a result from an older count is ignored.
                          if (request == launcher->badgeRequest_)
                              launcher->showBadge(due);
                      },
                      Qt::QueuedConnection);
          })
    { }
    // Called both by refreshBadge and, through the unique_ptr, by ~TfrmAvvio. This means the
    // thread never outlives the launcher, although the join may wait for the scan to notice stop_.
    ~BadgeCount()
    {
        stop_ = true;
        thread_.join();
    }
    BadgeCount(const BadgeCount&) = delete;
    BadgeCount& operator=(const BadgeCount&) = delete;

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Defined here, where BadgeCount is complete, as std::unique_ptr requires. Destroying badgeCount_
// stops and joins any count still running.
TfrmAvvio::~TfrmAvvio() = default;

void TfrmAvvio::refreshBadge()
{
    // The old count is stopped and joined before the new one starts, so at most one count thread
    // exists. Raising badgeRequest_ makes any result already queued stale: if the first show sent
    // request 1 and the second sends 2, a queued result for 1 is dropped.
    badgeCount_.reset();
    badgeCount_ = std::make_unique<BadgeCount>(this, ++badgeRequest_, env::today(), settings::leadDays());
}

void TfrmAvvio::showBadge(const DueVehicles& due)
{
    // An archive that cannot be read shows no badge: the deadline lists tell the rest.
    if (due.error.failed() || due.count == 0) {
        lblScadenze->hide();
        lblScadenze->clear();
        return;
    }
    // The tooltip uses the singular only for a count of exactly 1.
    lblScadenze->setText(QString::number(due.count));
    lblScadenze->setToolTip(due.count == 1 ? QStringLiteral("1 veicolo con scadenze da controllare")
                                           : QStringLiteral("%1 veicoli con scadenze da controllare").arg(due.count));
    lblScadenze->adjustSize();
    QWidget* box = lblScadenze->parentWidget();
    // adjustSize comes first so that the width is current. The badge then sits 4 pixels in from
    // the top-right corner of the tile.
    lblScadenze->move(box->width() - lblScadenze->width() - 4, 4);
    // Keeps the badge above the tile's picture, which is created earlier.
    lblScadenze->raise();
    lblScadenze->show();
}

void TfrmAvvio::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore from minimised. Only a
    // show made by the program counts the badge again.
    if (event->spontaneous())
        return;
    app::noteSignedIn();
    refreshBadge();
    // Gives the first tile the focus only when no widget already holds it.
    if (!focusWidget())
        imgApp01->setFocus(Qt::OtherFocusReason);
}

// Closing the launcher ends the whole program, not just this window.
void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    event->accept();
    app::terminate();
}
