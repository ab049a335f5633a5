// MenuRiepCosti: the fuel and distance summary request (TfrmMenuRiepCosti), working area 4.

#include "summary/MenuRiepCosti.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/FieldStyle.h"
#include "shared/PictureButton.h"
#include "shared/core/Amounts.h"
#include "shared/core/Environment.h"
#include "shared/core/TextFold.h"
#include "storage/FieldText.h"
#include "summary/DayMonthPicker.h"
#include "summary/RiepCosti.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Builds the line edit for one filter. The maximum length limits what can be typed or pasted: 4
// characters for the year, 30 for the plate and 120 for the destination. The font, the minimum
// height and the tint come from the shared field style, so the three boxes look alike.
QLineEdit* textBox(const char* name, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    box->setFont(cardFieldFont());
    box->setMinimumHeight(32);
    styleField(box, FieldTint::AliceBlue);
    return box;
}

// Both keys count as Enter: Return on the main keyboard and Enter on the keypad.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Builds the widgets, lays them out and applies the style sheet. Then it sets the tab order,
// installs the key filters and makes the connections. The fields are not filled here: FormShow
// sets their values each time the window is shown by the program.
TfrmMenuRiepCosti::TfrmMenuRiepCosti(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmMenuRiepCosti"),
                    QStringLiteral(" Rotamondo - Riepilogo consumi carburante e chilometri percorsi"), parent)
{
    QWidget* area = content();

    auto* heading = label("lblTitolo", QStringLiteral("Riepilogo consumi carburante e chilometri percorsi"), area);
    heading->setFont(look::verdana(22, true));
    heading->setAlignment(Qt::AlignCenter);

    lblCampo01 = label("lblCampo01",
                       QStringLiteral("Indicare l'anno solare di interesse, la targa del veicolo e/o il luogo di "
                                      "destinazione."),
                       area);
    lblCampo02 = label("lblCampo02",
                       QStringLiteral("Per ottenere il riepilogo dei consumi e dei km percorsi relativamente a tutti "
                                      "i viaggi, lasciare in bianco i campi di testo."),
                       area);
    lblCampo03 = label("lblCampo03",
                       QStringLiteral("Indicare l'intervallo di tempo relativo al periodo da riepilogare in base alla "
                                      "data di partenza."),
                       area);
    for (QLabel* guide : {lblCampo01, lblCampo02, lblCampo03}) {
        guide->setProperty("guide", true);
        guide->setWordWrap(true);
        guide->setAlignment(Qt::AlignCenter);
    }

    // buildFilters creates txtAnno, txtCliente, txtTarga and impCliente. It must run before the
    // tab order, the event filters and the connections below, because all of them use those
    // pointers.
    QWidget* filters = buildFilters();
    grpDataInizio = new DayMonthPicker(
        {"grpDataInizio", "titGiornoInizio", "txtGiornoInizio", "titMeseInizio", "txtMeseInizio", "lblAnnoInizio"},
        QStringLiteral(" Data inizio intervallo: "), area);
    // The window keeps its own pointers to the picker's controls. btnVisualizzaClick, focusTarget
    // and the result window can then reach the boxes and year labels directly.
    titGiornoInizio = grpDataInizio->dayCaption();
    txtGiornoInizio = grpDataInizio->day();
    titMeseInizio = grpDataInizio->monthCaption();
    txtMeseInizio = grpDataInizio->month();
    lblAnnoInizio = grpDataInizio->year();
    grpDataFine = new DayMonthPicker(
        {"grpDataFine", "titGiornoFine", "txtGiornoFine", "titMeseFine", "txtMeseFine", "lblAnnoFine"},
        QStringLiteral(" Data fine intervallo: "), area);
    titGiornoFine = grpDataFine->dayCaption();
    txtGiornoFine = grpDataFine->day();
    titMeseFine = grpDataFine->monthCaption();
    txtMeseFine = grpDataFine->month();
    lblAnnoFine = grpDataFine->year();
    // These two labels are never shown. btnVisualizzaClick writes the composed dates into them,
    // and TfrmRiepCosti::buildSummary parses them back. They carry the interval from this window
    // to the result window.
    lblDataInizio = label("lblDataInizio", QString(), area);
    lblDataInizio->setVisible(false);
    lblDataFine = label("lblDataFine", QString(), area);
    lblDataFine->setVisible(false);

    btnVisualizza = new QPushButton(QIcon(QStringLiteral(":/trova.svg")), QStringLiteral("Visualizza riepilogo"), area);
    btnVisualizza->setObjectName(QStringLiteral("btnVisualizza"));
    btnVisualizza->setMinimumSize(260, 44);
    btnVisualizza->setIconSize({24, 24});
    btnVisualizza->setCursor(Qt::PointingHandCursor);
    btnEsci = new QPushButton(QIcon(QStringLiteral(":/esci_small.svg")), QStringLiteral("Esci"), area);
    btnEsci->setObjectName(QStringLiteral("btnEsci"));
    btnEsci->setMinimumSize(140, 44);
    btnEsci->setIconSize({24, 24});
    btnEsci->setCursor(Qt::PointingHandCursor);
    // lblAttendere is the wait notice. It becomes visible on a mouse press of the button or in
    // openSummary. It is hidden again on every path that ends without a summary on screen.
    lblAttendere = label("lblAttendere", QStringLiteral("Caricamento riepilogo in corso. Attendere..."), area);
    lblAttendere->setAlignment(Qt::AlignCenter);
    // Keeps its room while hidden, so that nothing moves when it shows.
    QSizePolicy keepRoom = lblAttendere->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblAttendere->setSizePolicy(keepRoom);
    lblAttendere->setVisible(false);

    auto* intervals = new QHBoxLayout;
    intervals->setSpacing(24);
    intervals->addStretch();
    intervals->addWidget(grpDataInizio);
    intervals->addWidget(grpDataFine);
    intervals->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnVisualizza);
    buttons->addSpacing(20);
    buttons->addWidget(btnEsci);
    buttons->addStretch();

    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(30, 24, 30, 24);
    column->setSpacing(0);
    column->addWidget(heading);
    column->addSpacing(18);
    column->addWidget(lblCampo01);
    column->addSpacing(4);
    column->addWidget(lblCampo02);
    column->addSpacing(16);
    column->addWidget(filters, 0, Qt::AlignHCenter);
    column->addSpacing(22);
    column->addWidget(lblCampo03);
    column->addSpacing(12);
    column->addLayout(intervals);
    column->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(14);
    column->addWidget(lblAttendere);
    column->addStretch(1);

    // The [guide="true"] and [caption="true"] selectors match the dynamic properties set on the
    // guide labels and filter captions. The QGroupBox and QComboBox rules reach into both
    // DayMonthPicker frames, because they are children of this area.
    area->setStyleSheet(look::sheet(QStringLiteral(
        "#lblTitolo { color: @title; }"
        "QLabel[guide=\"true\"] { color: @caption; font: 10pt 'Verdana'; }"
        "QLabel[caption=\"true\"] { color: @caption; font: bold 11pt 'Verdana'; }"
        "#panFiltri, QGroupBox { background: rgba(255, 255, 255, 150); border: 1px solid @frame;"
        "  border-radius: 8px; }"
        "QGroupBox { margin-top: 10px; padding: 14px 8px 8px 8px; font: bold 10pt 'Verdana'; color: @caption; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }"
        "QComboBox { background: @field; border: 1px solid @fieldBorder; border-radius: 2px; padding: 1px 4px;"
        "  font: bold 12pt 'Verdana'; }"
        "QComboBox:focus { background: @focus; }"
        "#lblAnnoInizio, #lblAnnoFine { color: @title; font: bold 13pt 'Verdana'; }"
        "#lblAttendere { color: @wait; font: bold 11pt 'Verdana'; }"
        "#btnVisualizza, #btnEsci { font: bold 11pt 'Verdana'; }")));

    // Enter order: year, plate, destination, the four day and month boxes, the button.
    setTabOrder(txtAnno, txtCliente);
    setTabOrder(txtCliente, txtTarga);
    setTabOrder(txtTarga, txtGiornoInizio);
    setTabOrder(txtGiornoInizio, txtMeseInizio);
    setTabOrder(txtMeseInizio, txtGiornoFine);
    setTabOrder(txtGiornoFine, txtMeseFine);
    setTabOrder(txtMeseFine, btnVisualizza);
    setTabOrder(btnVisualizza, btnEsci);

    // The filter gives Enter a meaning in the three text boxes and on the button. The day and
    // month boxes are not listed: Enter in a month box reaches this window as the picker's
    // monthEntered signal.
    for (QWidget* w : std::initializer_list<QWidget*>{txtAnno, txtCliente, txtTarga, btnVisualizza})
        w->installEventFilter(this);
    // Enter in a month box moves on to the next box, or from the last one to the button.
    connect(grpDataInizio, &DayMonthPicker::monthEntered, this,
            [this] { txtGiornoFine->setFocus(Qt::TabFocusReason); });
    connect(grpDataFine, &DayMonthPicker::monthEntered, this, [this] { btnVisualizza->setFocus(Qt::TabFocusReason); });
    // txtAnnoChange runs on every edit, including the setText in FormShow, so both year labels
    // always show the year box.
    connect(txtAnno, &QLineEdit::textChanged, this, &TfrmMenuRiepCosti::txtAnnoChange);
    connect(impCliente, &PictureButton::clicked, this, &TfrmMenuRiepCosti::impClienteClick);
    // pressed fires on mouse down, before clicked fires on release. The wait notice is therefore
    // already visible while the button is held.
    connect(btnVisualizza, &QPushButton::pressed, this, &TfrmMenuRiepCosti::btnVisualizzaMouseDown);
    connect(btnVisualizza, &QPushButton::clicked, this, &TfrmMenuRiepCosti::btnVisualizzaClick);
    connect(btnEsci, &QPushButton::clicked, this, &TfrmMenuRiepCosti::btnEsciClick);
}

QWidget* TfrmMenuRiepCosti::buildFilters()
{
    // WA_StyledBackground is needed for the #panFiltri background, border and radius in the style
    // sheet to paint on a plain QWidget.
    auto* panel = new QWidget(content());
    panel->setObjectName(QStringLiteral("panFiltri"));
    panel->setAttribute(Qt::WA_StyledBackground);

    // The names do not follow the contents: titEsecutore and txtCliente hold the plate, while
    // lblCodFisc and txtTarga hold the destination.
    titAnno = label("titAnno", QStringLiteral("Anno:"), panel);
    txtAnno = textBox("txtAnno", 4, panel);
    txtAnno->setFixedWidth(90);
    txtAnno->setAlignment(Qt::AlignCenter);
    titEsecutore = label("titEsecutore", QStringLiteral("Targa veicolo:"), panel);
    txtCliente = textBox("txtCliente", 30, panel);
    txtCliente->setFixedWidth(260);
    impCliente = new PictureButton(QStringLiteral("impCliente"), QStringLiteral(":/freccia_rossa.svg"), panel);
    impCliente->setFixedSize(28, 28);
    impCliente->setToolTip(QStringLiteral("Importa la targa dal Parco Automezzi."));
    lblCodFisc = label("lblCodFisc", QStringLiteral("Luogo destinazione:"), panel);
    txtTarga = textBox("txtTarga", 120, panel);
    txtTarga->setFixedWidth(520);
    for (QLabel* caption : {titAnno, titEsecutore, lblCodFisc}) {
        caption->setProperty("caption", true);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    auto* plate = new QHBoxLayout;
    plate->setSpacing(8);
    plate->addWidget(txtCliente);
    plate->addWidget(impCliente);
    plate->addStretch();

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->addWidget(titAnno, 0, 0);
    grid->addWidget(txtAnno, 0, 1, Qt::AlignLeft);
    grid->addWidget(titEsecutore, 1, 0);
    grid->addLayout(plate, 1, 1);
    grid->addWidget(lblCodFisc, 2, 0);
    grid->addWidget(txtTarga, 2, 1);
    return panel;
}

// ---------------------------------------------------------------------------
// Handlers

void TfrmMenuRiepCosti::showEvent(QShowEvent* event)
{
    // The base handler runs first. Spontaneous show events, which come from the window system (for
    // example a restore from minimised), skip FormShow, so the user's entries are reset only when
    // the program shows the window.
    WorkingWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Every filter is reset to blank and the year is set to the current year, left-padded to four
// digits (987 would become "0987"). txtAnnoChange is called explicitly because setText emits no
// textChanged when the text is already the same. The explicit call keeps the year labels in step
// even then.
void TfrmMenuRiepCosti::FormShow()
{
    txtCliente->clear();
    txtTarga->clear();
    grpDataInizio->clear();
    grpDataFine->clear();
    txtAnno->setText(QString::number(env::today().year()).rightJustified(4, QLatin1Char('0')));
    txtAnnoChange();
    lblAttendere->setVisible(false);
    txtCliente->setFocus(Qt::OtherFocusReason);
}

void TfrmMenuRiepCosti::btnEsciClick()
{
    close();
}

void TfrmMenuRiepCosti::txtAnnoChange()
{
    const QString year = fieldtext::trimmed(txtAnno->text());
    lblAnnoInizio->setText(year);
    lblAnnoFine->setText(year);
}

// Runs on each key release in the plate box. If normalizePlate leaves the text as it is, the
// method returns and the caret is untouched. Otherwise the text is replaced, and the caret is
// shifted left by the number of leading blanks.
void TfrmMenuRiepCosti::txtClienteKeyUp()
{
    const QString text = txtCliente->text();
    const QString plate = normalizePlate(text);
    if (plate == text)
        return;
    // The caret keeps its place in the text, less the blanks taken from the front.
    qsizetype leading = 0;
    // Characters with code 0x20 or lower count as leading blanks.
    while (leading < text.size() && text.at(leading).unicode() <= 0x20)
        ++leading;
    const qsizetype caret = txtCliente->cursorPosition();
    txtCliente->setText(plate);
    // For example, with "  ab1" and the caret at 5, two blanks are counted and the caret goes to
    // 3. The min keeps the shift from passing zero when the caret sat among the blanks: caret 1
    // with 2 blanks gives 0. The clamp keeps the caret within the new text if normalizePlate
    // shortened it further.
    txtCliente->setCursorPosition(int(std::clamp<qsizetype>(caret - std::min(caret, leading), 0, plate.size())));
}

void TfrmMenuRiepCosti::impClienteClick()
{
    // Opens the vehicle search on top of this window. The "riepcosti" tag is passed along with it.
    openVehicleSearch(this, QStringLiteral("riepcosti"));
}

void TfrmMenuRiepCosti::btnVisualizzaMouseDown()
{
    lblAttendere->setVisible(true);
}

// Clears the hidden dates, then hands the year box, the four box texts and the two year labels to
// checkRequest. The dates the check returns are written back whatever the outcome. On rejection
// the wait notice is hidden and the message is shown as a warning or a notice, depending on the
// kind. Focus then moves to the field named by the check, if there is one. Only an accepted
// request reaches openSummary.
void TfrmMenuRiepCosti::btnVisualizzaClick()
{
    lblDataInizio->clear();
    lblDataFine->clear();
    const RequestCheck check = checkRequest({
        txtAnno->text(),
        txtGiornoInizio->currentText(),
        txtMeseInizio->currentText(),
        lblAnnoInizio->text(),
        txtGiornoFine->currentText(),
        txtMeseFine->currentText(),
        lblAnnoFine->text(),
    });
    lblDataInizio->setText(check.dataInizio);
    lblDataFine->setText(check.dataFine);
    if (!check.accepted()) {
        lblAttendere->setVisible(false);
        if (check.kind == RequestCheck::Kind::Warning)
            ui::warning(this, check.message);
        else
            ui::notice(this, check.message);
        if (QWidget* target = focusTarget(check.focus))
            target->setFocus(Qt::OtherFocusReason);
        return;
    }
    openSummary();
}

void TfrmMenuRiepCosti::openSummary()
{
    // Started from the keyboard there was no mouse-down: the notice shows now,
    // painted before the archive is read.
    lblAttendere->setVisible(true);
    // repaint paints at once, where update would wait. The archive reading below blocks the event
    // loop, so a queued paint would only happen after the reading.
    lblAttendere->repaint();

    // The result dialog lives on the stack with this window as parent. buildSummary fills it
    // before it is ever shown. If the archive fails, it is destroyed unseen when the method
    // returns.
    TfrmRiepCosti result(this);
    const ArchiveError error = result.buildSummary();
    if (error.failed()) {
        lblAttendere->setVisible(false);
        ui::notice(this, QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
        return;
    }
    ui::runModal(result);
    // runModal returns once the dialog is closed. The notice is hidden here as well as in
    // TfrmRiepCosti::FormClose.
    lblAttendere->setVisible(false);
}

// Maps the field named by the request check to its control. None gives nullptr, so the focus stays
// where it is. The closing return covers any value outside the listed cases.
QWidget* TfrmMenuRiepCosti::focusTarget(RequestField field) const
{
    switch (field) {
    case RequestField::None: return nullptr;
    case RequestField::Anno: return txtAnno;
    case RequestField::GiornoInizio: return txtGiornoInizio;
    case RequestField::MeseInizio: return txtMeseInizio;
    case RequestField::GiornoFine: return txtGiornoFine;
    case RequestField::MeseFine: return txtMeseFine;
    }
    return nullptr;
}

// Handles key presses only for the widgets this window registered. wholeNumberKey decides for the
// year box: Pass lets the line edit take the key, Swallow drops it, and NextField moves on to the
// plate. For the other widgets, Enter moves to the next field in the tab order, or clicks the
// button, and the key is consumed.
bool TfrmMenuRiepCosti::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtAnno) {
            switch (wholeNumberKey(key->key(), key->text())) {
            case KeyVerdict::Pass: return false;
            case KeyVerdict::Swallow: return true;
            case KeyVerdict::NextField: txtCliente->setFocus(Qt::TabFocusReason); return true;
            }
        }
        if (watched == txtCliente && isEnter(key->key())) {
            txtTarga->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == txtTarga && isEnter(key->key())) {
            txtGiornoInizio->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == btnVisualizza && isEnter(key->key())) {
            btnVisualizza->click();
            return true;
        }
    } else if (type == QEvent::KeyRelease && watched == txtCliente) {
        txtClienteKeyUp();
    }
    // Everything not handled above goes to WorkingWindow's own filter.
    return WorkingWindow::eventFilter(watched, event);
}
