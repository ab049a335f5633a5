// MenuScadenze: the deadline menu (TfrmMenuScadenze), working area 2: the four deadline lists.

#include "deadlines/MenuScadenze.h"

#include "deadlines/ScadenzeList.h"
#include "deadlines/core/DeadlineCalendar.h"
#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/Guida.h"
#include "shared/PictureButton.h"
#include "shared/PictureCommands.h"
#include "shared/core/Environment.h"
#include "shared/core/Settings.h"
#include "storage/ArchiveError.h"

#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Creates a picture button owned by `parent` and fixes its size, so layouts cannot stretch it.
PictureButton* picture(QWidget* parent, const QString& name, const QString& resource, QSize size)
{
    auto* p = new PictureButton(name, resource, parent);
    p->setFixedSize(size);
    return p;
}
} // namespace

// Builds one vertical column inside content(): help and exit icons, heading, instructions, the
// lead-days row with the calendar button, then the four deadline tiles. It then wires the number
// shortcuts, the tab order and the clicks.
TfrmMenuScadenze::TfrmMenuScadenze(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmMenuScadenze"), QStringLiteral(" Rotamondo - Scadenze Imminenti"), parent)
{
    QWidget* area = content();

    auto* heading = new QLabel(QStringLiteral("Scadenze Imminenti"), area);
    heading->setObjectName(QStringLiteral("lblTitolo"));
    heading->setFont(look::verdana(26, true));
    heading->setStyleSheet(look::sheet(QStringLiteral("color: @title;")));
    heading->setAlignment(Qt::AlignCenter);

    lblIstruzioni
        = new QLabel(QStringLiteral("Premi il pulsante relativo al tipo di scadenze imminenti da riepilogare."), area);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    lblIstruzioni->setFont(look::verdana(12, true));
    lblIstruzioni->setStyleSheet(look::sheet(QStringLiteral("color: @text;")));
    lblIstruzioni->setAlignment(Qt::AlignCenter);

    lblPreavviso = new QLabel(QStringLiteral("Giorni di preavviso delle scadenze:"), area);
    lblPreavviso->setObjectName(QStringLiteral("lblPreavviso"));
    lblPreavviso->setFont(look::verdana(11, true));
    lblPreavviso->setStyleSheet(look::sheet(QStringLiteral("color: @text;")));
    spnPreavviso = new QSpinBox(area);
    spnPreavviso->setObjectName(QStringLiteral("spnPreavviso"));
    // The spin box can hold only values inside the settings limits, so spnPreavvisoChange only
    // receives days in that range.
    spnPreavviso->setRange(settings::kMinLeadDays, settings::kMaxLeadDays);
    spnPreavviso->setFont(look::verdana(11, true));
    spnPreavviso->setMinimumSize(90, 30);
    spnPreavviso->setAlignment(Qt::AlignRight);
    // The stored value is set before valueChanged is connected below, so filling the box at start
    // does not write it back to the settings.
    spnPreavviso->setValue(settings::leadDays());
    spnPreavviso->setToolTip(QStringLiteral("Le liste elencano le scadenze passate e quelle dei prossimi giorni "
                                            "indicati qui (da 1 a 365)"));
    lblPreavviso->setBuddy(spnPreavviso);
    // Every change of the box is saved at once through spnPreavvisoChange.
    connect(spnPreavviso, &QSpinBox::valueChanged, this, &TfrmMenuScadenze::spnPreavvisoChange);

    btnCalendario = new QPushButton(QIcon(QStringLiteral(":/calendario.svg")),
                                    QStringLiteral("Calendario delle scadenze..."), area);
    btnCalendario->setObjectName(QStringLiteral("btnCalendario"));
    btnCalendario->setFont(look::verdana(10, true));
    btnCalendario->setIconSize(QSize(20, 20));
    btnCalendario->setMinimumHeight(30);
    // Keeps the button from becoming an auto-default button that Enter would press.
    btnCalendario->setAutoDefault(false);
    btnCalendario->setCursor(Qt::PointingHandCursor);
    btnCalendario->setToolTip(QStringLiteral("Salva le scadenze dei prossimi 12 mesi in un file .ics da importare "
                                             "nel calendario (Outlook, Thunderbird, Google Calendar...)"));
    connect(btnCalendario, &QPushButton::clicked, this, &TfrmMenuScadenze::btnCalendarioClick);

    // 400 x 75 is 320 x 60 scaled by 1.25.
    const QSize tile(400, 75); // the 320 x 60 pictures, enlarged in proportion
    btnRevisione = picture(area, QStringLiteral("btnRevisione"), QStringLiteral(":/scad_revisione.svg"), tile);
    btnTagliando = picture(area, QStringLiteral("btnTagliando"), QStringLiteral(":/scad_tagliando.svg"), tile);
    btnAssicurazione
        = picture(area, QStringLiteral("btnAssicurazione"), QStringLiteral(":/scad_assicurazione.svg"), tile);
    btnBollo = picture(area, QStringLiteral("btnBollo"), QStringLiteral(":/scad_bollo.svg"), tile);
    imgGuida = picture(area, QStringLiteral("imgGuida"), QStringLiteral(":/guida.svg"), {48, 48});
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgEsci = picture(area, QStringLiteral("imgEsci"), QStringLiteral(":/esci.svg"), {48, 48});
    imgEsci->setToolTip(QStringLiteral("Chiudi"));

    auto* top = new QHBoxLayout;
    top->addWidget(imgGuida, 0, Qt::AlignTop);
    top->addStretch();
    top->addWidget(imgEsci, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(24, 20, 24, 30);
    column->setSpacing(0);
    column->addLayout(top);
    column->addSpacing(10);
    column->addWidget(heading);
    column->addSpacing(14);
    column->addWidget(lblIstruzioni);
    column->addSpacing(14);
    auto* lead = new QHBoxLayout;
    lead->addStretch();
    lead->addWidget(lblPreavviso);
    lead->addSpacing(8);
    lead->addWidget(spnPreavviso);
    lead->addSpacing(30);
    lead->addWidget(btnCalendario);
    lead->addStretch();
    column->addLayout(lead);
    // The equal stretches above and below the tiles keep the group centred vertically in the spare
    // space.
    column->addStretch(1);
    // Each tile is centred horizontally and followed by 26 pixels of spacing.
    for (PictureButton* b : {btnRevisione, btnTagliando, btnAssicurazione, btnBollo}) {
        column->addWidget(b, 0, Qt::AlignHCenter);
        column->addSpacing(26);
    }
    column->addStretch(1);

    // The keyboard: 1 to 4 open the lists; Tab walks the buttons and the icons,
    // Enter or Space open the one with the focus.
    const struct {
        PictureButton* button;
        void (TfrmMenuScadenze::*open)();
        const char* tip;
    } lists[] = {{btnRevisione, &TfrmMenuScadenze::btnRevisioneClick, "Revisioni"},
                 {btnTagliando, &TfrmMenuScadenze::btnTagliandoClick, "Tagliandi"},
                 {btnAssicurazione, &TfrmMenuScadenze::btnAssicurazioneClick, "Assicurazioni"},
                 {btnBollo, &TfrmMenuScadenze::btnBolloClick, "Bolli"}};
    // The bound of 4 matches the four entries of lists. Qt::Key_1 + i gives keys 1 to 4 because
    // Qt's digit key codes are consecutive. Each tooltip gains its key, for example "Revisioni
    // (1)", and the shortcuts are named keyLista1 to keyLista4.
    for (int i = 0; i < 4; ++i) {
        auto* keys = new QShortcut(QKeySequence(Qt::Key_1 + i), this);
        keys->setObjectName(QStringLiteral("keyLista%1").arg(i + 1));
        // The shortcut calls the same member function as the tile's click.
        connect(keys, &QShortcut::activated, this, lists[i].open);
        lists[i].button->setToolTip(QStringLiteral("%1 (%2)").arg(QLatin1String(lists[i].tip)).arg(i + 1));
    }
    const struct {
        PictureButton* icon;
        void (TfrmMenuScadenze::*run)();
        const char* keys;
    } icons[]
        = {{imgGuida, &TfrmMenuScadenze::imgGuidaClick, "F1"}, {imgEsci, &TfrmMenuScadenze::imgEsciClick, "Ctrl+W"}};
    for (const auto& i : icons) {
        // The key text "F1" or "Ctrl+W" is parsed into a sequence, and the icon's tooltip
        // ("Guida", "Chiudi") is extended with it through hintWithShortcut.
        auto* keys = new QShortcut(QKeySequence(QString::fromLatin1(i.keys)), this);
        connect(keys, &QShortcut::activated, this, i.run);
        i.icon->setToolTip(hintWithShortcut(i.icon->toolTip(), keys->key()));
    }
    QWidget* previous = nullptr;
    // Tab goes through the four tiles, then help, then exit, then the spin box and the calendar
    // button. setKeyboardFocusable lets the picture buttons take focus at all.
    for (PictureButton* b : {btnRevisione, btnTagliando, btnAssicurazione, btnBollo, imgGuida, imgEsci}) {
        b->setKeyboardFocusable(true);
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
    setTabOrder(previous, spnPreavviso);
    setTabOrder(spnPreavviso, btnCalendario);
    // The first tile has the focus when the window opens, so Enter or Space opens the revisions
    // list at once.
    btnRevisione->setFocus(Qt::OtherFocusReason);

    connect(btnRevisione, &PictureButton::clicked, this, &TfrmMenuScadenze::btnRevisioneClick);
    connect(btnTagliando, &PictureButton::clicked, this, &TfrmMenuScadenze::btnTagliandoClick);
    connect(btnAssicurazione, &PictureButton::clicked, this, &TfrmMenuScadenze::btnAssicurazioneClick);
    connect(btnBollo, &PictureButton::clicked, this, &TfrmMenuScadenze::btnBolloClick);
    connect(imgGuida, &PictureButton::clicked, this, &TfrmMenuScadenze::imgGuidaClick);
    connect(imgEsci, &PictureButton::clicked, this, &TfrmMenuScadenze::imgEsciClick);
}

// Only shows the program asks for reload the lead time; spontaneous show events sent by the window
// system leave the box as it is.
void TfrmMenuScadenze::showEvent(QShowEvent* event)
{
    WorkingWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Blocking the box's signals keeps the value just read from being saved back through
    // spnPreavvisoChange.
    const QSignalBlocker quiet(spnPreavviso);
    spnPreavviso->setValue(settings::leadDays());
}

// If the save fails, the user is only warned; the box keeps the new value, and it is used for this
// session's lists and calendar.
void TfrmMenuScadenze::spnPreavvisoChange(int days)
{
    if (!settings::setLeadDays(days))
        ui::warning(this,
                    QStringLiteral("Attenzione: non è stato possibile salvare i giorni di preavviso in "
                                   "rotamondo.ini.\r\n\r\nAccertarsi di possedere i privilegi di scrittura "
                                   "nella cartella di installazione del programma."));
}

// Asks for a file name. An empty name means the dialog was cancelled. The calendar is written from
// today's date with the box's lead days. Archive errors are reported before a failed file write,
// and on success the message ends with calendarReport.
void TfrmMenuScadenze::btnCalendarioClick()
{
    const QString file = UiPort::current().saveFileName(this, QStringLiteral("Salva il calendario delle scadenze"),
                                                        QStringLiteral("Calendario iCalendar (*.ics)"),
                                                        QStringLiteral("Scadenze.ics"));
    if (file.isEmpty())
        return;
    CalendarWrite written;
    {
        // The wait cursor and progress notice live only in this block, so both are gone before any
        // message box appears.
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        // The lead days come from the box as shown, not from the settings.
        written = writeDeadlineCalendar(file, env::today(), spnPreavviso->value(), env::now(), progress.callback());
    }
    if (written.error.failed()) {
        ui::error(this, ArchiveError::message(written.error));
        return;
    }
    // The path is shown with the platform's separators in both messages.
    const QString shown = QDir::toNativeSeparators(file);
    if (written.fileFailed) {
        ui::error(this,
                  QStringLiteral("Attenzione: non è stato possibile scrivere il file \"%1\".\r\n\r\n"
                                 "Accertarsi di possedere i privilegi di scrittura nella cartella scelta e "
                                 "che il disco non sia pieno.")
                      .arg(shown));
        return;
    }
    ui::information(this,
                    QStringLiteral("Il calendario delle scadenze è stato salvato nel file \"%1\".\r\n\r\n").arg(shown)
                        + calendarReport(written));
}

void TfrmMenuScadenze::openList(DeadlineKind kind)
{
    // The list gets the lead days currently in the box.
    const auto window = makeDeadlineList(kind, this, spnPreavviso->value());
    ui::runModal(*window);
}

void TfrmMenuScadenze::btnRevisioneClick()
{
    openList(DeadlineKind::Revisione);
}
void TfrmMenuScadenze::btnTagliandoClick()
{
    openList(DeadlineKind::Tagliando);
}
void TfrmMenuScadenze::btnAssicurazioneClick()
{
    openList(DeadlineKind::Assicurazione);
}
void TfrmMenuScadenze::btnBolloClick()
{
    openList(DeadlineKind::Bollo);
}

void TfrmMenuScadenze::imgGuidaClick()
{
    showHelp(this, HelpTopic::Scadenze);
}

void TfrmMenuScadenze::imgEsciClick()
{
    close();
}
