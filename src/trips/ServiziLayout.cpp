// ServiziLayout: the trip card (TfrmServizi): where its controls stand and how they look.

// The controls of the trip card and where they sit. The handlers are in Servizi.cpp.

#include "trips/Servizi.h"

#include "platform/Look.h"
#include "shared/FieldStyle.h"
#include "shared/PictureButton.h"
#include "shared/PictureCommands.h"
#include "shared/StatusHints.h"
#include "trips/core/TripFields.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace servizi;

namespace {

// The picture commands of the toolbar and of the card, with their hints.
using CommandDef = PictureCommand<TfrmServizi>;

// Shown by the instructions picture and by its caption alike.
const char* const kInstructionsHint = "Visualizza le istruzioni per l'uso su come calcolare i consumi di carburante.";

// Every toolbar picture has this square size except cmdStampa, which is 110 wide. impVeicolo and
// icoInfo on the card carry their own smaller sizes in their entries below.
constexpr QSize kTool{40, 40};
// Each entry names the member pointer, object name, picture resource, size, click handler, hint
// and key sequence of one picture command. buildControls hands the whole table to
// createPictureCommands. The icoInfo entry's hint is kInstructionsHint, and titInfo later copies
// icoInfo's tooltip, so both show the same text.
const CommandDef kCommands[] = {
    {&TfrmServizi::cmdNuovo, "cmdNuovo", ":/nuovo.svg", kTool, &TfrmServizi::cmdNuovoClick,
     "Predisponi la schermata per l'inserimento di una nuova scheda.", "Ctrl+N"},
    {&TfrmServizi::cmdDuplica, "cmdDuplica", ":/duplica.svg", kTool, &TfrmServizi::cmdDuplicaClick,
     "Prepara la schermata per l'inserimento di una nuova scheda duplicando i dati correnti.", "Ctrl+D"},
    {&TfrmServizi::cmdSalva, "cmdSalva", ":/salva.svg", kTool, &TfrmServizi::cmdSalvaClick,
     "Salva la scheda corrente in archivio.", "Ctrl+S"},
    {&TfrmServizi::cmdTrova, "cmdTrova", ":/trova.svg", kTool, &TfrmServizi::cmdTrovaClick,
     "Trova una scheda in archivio.", "Ctrl+F"},
    {&TfrmServizi::cmdFile, "cmdFile", ":/allega.svg", kTool, &TfrmServizi::cmdFileClick,
     "Allega file alla scheda corrente.", "Ctrl+T"},
    {&TfrmServizi::cmdStampa,
     "cmdStampa",
     ":/stampa.svg",
     {110, 40},
     &TfrmServizi::cmdStampaClick,
     "Stampa la scheda corrente.",
     "Ctrl+P"},
    {&TfrmServizi::cmdPrimo, "cmdPrimo", ":/primo.svg", kTool, &TfrmServizi::cmdPrimoClick,
     "Visualizza la prima scheda in archivio.", "Alt+Home"},
    {&TfrmServizi::cmdIndietro, "cmdIndietro", ":/indietro.svg", kTool, &TfrmServizi::cmdIndietroClick,
     "Visualizza la scheda precedente in archivio.", "Alt+Left"},
    {&TfrmServizi::cmdAvanti, "cmdAvanti", ":/avanti.svg", kTool, &TfrmServizi::cmdAvantiClick,
     "Visualizza la scheda successiva in archivio.", "Alt+Right"},
    {&TfrmServizi::cmdUltimo, "cmdUltimo", ":/ultimo.svg", kTool, &TfrmServizi::cmdUltimoClick,
     "Visualizza l'ultima scheda in archivio.", "Alt+End"},
    {&TfrmServizi::cmdEsporta, "cmdEsporta", ":/esporta.svg", kTool, &TfrmServizi::cmdEsportaClick,
     "Esporta le schede in archivio in un file di Microsoft Excel.", "Ctrl+E"},
    {&TfrmServizi::cmdImporta, "cmdImporta", ":/importa.svg", kTool, &TfrmServizi::cmdImportaClick,
     "Importa viaggi da un foglio di calcolo.", "Ctrl+Shift+I"},
    {&TfrmServizi::cmdInCorso, "cmdInCorso", ":/incorso.svg", kTool, &TfrmServizi::cmdInCorsoClick,
     "Visualizza il riepilogo dei viaggi in corso.", "Ctrl+R"},
    {&TfrmServizi::cmdGuida, "cmdGuida", ":/guida_small.svg", kTool, &TfrmServizi::cmdGuidaClick,
     "Visualizza la pagina della guida sensibile al contesto.", "F1"},
    {&TfrmServizi::cmdEsci, "cmdEsci", ":/esci_small.svg", kTool, &TfrmServizi::cmdEsciClick,
     "Esci da questa schermata di lavoro.", "Ctrl+W"},
    {&TfrmServizi::impVeicolo,
     "impVeicolo",
     ":/freccia_rossa.svg",
     {24, 24},
     &TfrmServizi::impVeicoloClick,
     "Importa i dati dal Parco Automezzi.",
     "Ctrl+I"},
    {&TfrmServizi::icoInfo,
     "icoInfo",
     ":/info_small.svg",
     {20, 20},
     &TfrmServizi::icoInfoClick,
     kInstructionsHint,
     "Shift+F1"},
};

// makeBox makes every date box read-only, gives it no context menu and attaches this hint. Typing
// cannot put a date in such a box; the hint tells the user how one gets there.
const char* const kDateHint
    = "Fai clic su questo campo e premi un tasto qualsiasi per importare una data dal calendario.";

// Members of the 44 text boxes, in record order.
QLineEdit* TfrmServizi::*const kBoxMembers[TSchedaViaggio::TextFieldCount] = {
    &TfrmServizi::txtDataPartenza,   &TfrmServizi::txtOraPartenza,   &TfrmServizi::txtDataRientro,
    &TfrmServizi::txtOraRientro,     &TfrmServizi::txtLuogo,         &TfrmServizi::txtItinerario,
    &TfrmServizi::txtScopo,          &TfrmServizi::txtVeicolo,       &TfrmServizi::txtTarga,
    &TfrmServizi::txtConduttore,     &TfrmServizi::txtSupplementare, &TfrmServizi::txtPersone,
    &TfrmServizi::txtTotViaggiatori, &TfrmServizi::txtMerce,         &TfrmServizi::txtDataRif01,
    &TfrmServizi::txtOraRif01,       &TfrmServizi::txtStazione01,    &TfrmServizi::txtLitri01,
    &TfrmServizi::txtImporto01,      &TfrmServizi::txtDataRif02,     &TfrmServizi::txtOraRif02,
    &TfrmServizi::txtStazione02,     &TfrmServizi::txtLitri02,       &TfrmServizi::txtImporto02,
    &TfrmServizi::txtDataRif03,      &TfrmServizi::txtOraRif03,      &TfrmServizi::txtStazione03,
    &TfrmServizi::txtLitri03,        &TfrmServizi::txtImporto03,     &TfrmServizi::txtDataRif04,
    &TfrmServizi::txtOraRif04,       &TfrmServizi::txtStazione04,    &TfrmServizi::txtLitri04,
    &TfrmServizi::txtImporto04,      &TfrmServizi::txtDataRif05,     &TfrmServizi::txtOraRif05,
    &TfrmServizi::txtStazione05,     &TfrmServizi::txtLitri05,       &TfrmServizi::txtImporto05,
    &TfrmServizi::txtLitriTot,       &TfrmServizi::txtImportoTot,    &TfrmServizi::txtKmPartenza,
    &TfrmServizi::txtKmRientro,      &TfrmServizi::txtKmPercorsi,
};

// Index i here must match attachments_[i] and the field F::File01 + i whose name buildControls
// gives the label. The order is therefore File01, File02, File03, then Desc01, Desc02, Desc03.
QLabel* TfrmServizi::*const kAttachmentMembers[6] = {
    &TfrmServizi::lblFile01, &TfrmServizi::lblFile02, &TfrmServizi::lblFile03,
    &TfrmServizi::lblDesc01, &TfrmServizi::lblDesc02, &TfrmServizi::lblDesc03,
};

// The trip fields: caption and width (0 stretches) on their row of a section.
struct CellDef {
    // The record field whose box fills this cell; fillRows fetches it with box().
    F field;
    // A null caption ends the row. Rows with fewer than five cells are zero-filled past their last
    // entry, so their loop stops there.
    const char* caption;
    // When above 0, the box gets exactly this width and its caption at least this width; 0 leaves
    // the box free to grow.
    int width;
    // Stretch factor of the cell within its row; fixed-width cells use 0 so that only the free
    // cells share the spare width.
    int stretch;
};
// The first row holds the two dates and times at fixed widths, with the destination taking the
// rest. The second row has only two cells, which split the width equally because both stretch 1.
const CellDef kTripRows[][5] = {
    {{F::DataPartenza, "Data partenza:", 126, 0},
     {F::OraPartenza, "Ora partenza:", 84, 0},
     {F::DataRientro, "Data rientro:", 126, 0},
     {F::OraRientro, "Ora rientro:", 84, 0},
     {F::Luogo, "Luogo destinazione:", 0, 1}},
    {{F::Itinerario, "Itinerario:", 0, 1}, {F::Scopo, "Scopo del viaggio:", 0, 1}},
};
// In the first row Targa is fixed at 150. Veicolo, Conduttore and Supplementare share what is left
// about 5:4:4; of 650 spare pixels that is roughly 250, 200 and 200. The Veicolo cell also gets
// the impVeicolo picture (see fillRows).
const CellDef kPeopleRows[][5] = {
    {{F::Veicolo, "Marca e modello veicolo:", 0, 5},
     {F::Targa, "Targa:", 150, 0},
     {F::Conduttore, "Conduttore:", 0, 4},
     {F::Supplementare, "Conduttore supplementare:", 0, 4}},
    {{F::Persone, "Altre persone a bordo:", 0, 5},
     {F::TotViaggiatori, "Tot. viaggiatori:", 110, 0},
     {F::Merce, "Merce trasportata:", 0, 8}},
};

// Column c of the refuelling grid; the same index picks the box through refuellingField(r, c) and
// the width in kRefuellingWidths.
const char* const kRefuellingHeaders[kRefuellingColumns] = {"Data", "Ora", "Stazione di servizio", "Litri", "Importo"};
// Only the station column (0) stretches and takes every spare pixel. Entries 3 and 4 also size the
// totals boxes, so the totals line up under Litri and Importo.
const int kRefuellingWidths[kRefuellingColumns] = {126, 78, 0, 78, 140};

// A bold centred strip used over the refuelling columns and beside the kilometre boxes.
QLabel* columnHeader(const QString& text, QWidget* parent)
{
    auto* header = new QLabel(text, parent);
    // The object name is "hdr" plus the text without spaces: "Km alla partenza" gives
    // "hdrKmallapartenza". The copy is needed because text is const.
    header->setObjectName(QStringLiteral("hdr") + QString(text).remove(QLatin1Char(' ')));
    // This dynamic property is what the selector QLabel[columnHeader="true"] in buildControls'
    // style sheet matches.
    header->setProperty("columnHeader", true);
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(22);
    return header;
}

// A titled group box. The object name lets the style sheet single a panel out, while the generic
// QGroupBox rules style every one.
QGroupBox* section(const char* name, const QString& title, QWidget* parent)
{
    auto* panel = new QGroupBox(title, parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

} // namespace

// Creates every control in content(). The builders then move the controls into their panels and
// layouts, the tab chain is set and the page style sheet is applied. hints_ is dereferenced
// throughout, so it must already be set when this runs.
void TfrmServizi::buildControls()
{
    // Each picture's hint is registered with hints_ as its button is made.
    createPictureCommands(this, content(), kCommands,
                          [this](PictureButton* button, const QString& hint) { hints_->setHint(button, hint); });
    // The chained assignment stores the same box in its named member and in boxes_[i]. The field
    // is the index cast to F, so F's values 0 .. TextFieldCount-1 must run in the order of
    // kBoxMembers. The section builders fetch these boxes later, so they must exist first.
    for (int i = 0; i < TSchedaViaggio::TextFieldCount; ++i)
        this->*kBoxMembers[i] = boxes_[static_cast<std::size_t>(i)] = makeBox(static_cast<F>(i), content());
    // Six hidden labels named "lbl" plus the field name of File01 + i. This requires File01 ..
    // Desc03 to be consecutive in F in the order of kAttachmentMembers.
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(content());
        label->setObjectName(QStringLiteral("lbl")
                             + QLatin1String(TSchedaViaggio::fieldName(static_cast<F>(F::File01 + i))));
        label->setVisible(false);
        this->*kAttachmentMembers[i] = attachments_[static_cast<std::size_t>(i)] = label;
    }

    btnFocus = new QPushButton(content());
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    // Visible (a hidden widget cannot take the focus) but without size, out of the tab chain.
    btnFocus->setFixedSize(0, 0);
    btnFocus->setFocusPolicy(Qt::NoFocus);
    btnFocus->setFlat(true);

    // The status line starts with the new-card message; hints_ is then given it as the place where
    // hints appear.
    panInfo = new QLabel(QStringLiteral("Pronto per archiviare una nuova scheda..."), content());
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFixedHeight(26);
    hints_->setStatusLine(panInfo);

    // Refuelling and distance sit side by side. Only the refuelling section stretches, because the
    // distance column is fixed at 300 pixels.
    QWidget* toolbar = buildToolbar();
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(buildRefuellingSection(), 1);
    bottom->addWidget(buildDistanceSection(), 0);

    auto* page = new QVBoxLayout(content());
    page->setContentsMargins(0, 4, 0, 0);
    page->setSpacing(10);
    page->addWidget(toolbar);
    page->addWidget(buildTripSection());
    page->addLayout(bottom, 1); // the refuelling table takes the height left over
    page->addWidget(panInfo);

    // The tab order: the trip fields, the refuelling table row by row, then the totals and kilometres.
    QWidget* previous = nullptr;
    // Each call links the previous widget to w. The first call only records its widget, so the
    // chain follows call order exactly.
    const auto chain = [&previous, this](QWidget* w) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    };
    // Record order up to Importo05 is the trip fields, then each refuelling row's five boxes in
    // turn, so Tab walks the grid row by row. This and the list below use btnCalcolaRif,
    // btnCalcolaKm and chkInCorso, which exist only after the section builders above have run.
    for (int i = 0; i <= F::Importo05; ++i)
        chain(boxes_[static_cast<std::size_t>(i)]);
    // After the grid come the refuelling calculation and its totals, then the kilometre readings.
    // btnCalcolaKm comes before txtKmPercorsi, as it stands in the grid, and the checkbox is last.
    // The picture commands stay out of this chain.
    for (QWidget* w : std::initializer_list<QWidget*>{btnCalcolaRif, txtLitriTot, txtImportoTot, txtKmPartenza,
                                                      txtKmRientro, btnCalcolaKm, txtKmPercorsi, chkInCorso})
        chain(w);

    // The selectors name the object names given in the builders (panComandi, lblPosizione,
    // panInfo, panRifornimenti, panChilometri, panInCorso, titInfo, chkInCorso, btnCalcolaRif,
    // btnCalcolaKm). Renaming one there drops its style here. The @ names pass through
    // look::sheet.
    content()->setStyleSheet(look::sheet(QStringLiteral(
        "#panComandi { background: @panel;"
        "  border: 1px solid @frame; border-radius: 8px; }"
        "#lblPosizione { background: white; border: 1px solid @fieldBorder; border-radius: 4px; color: @value; }"
        "#panInfo { background: @info; color: white; padding-left: 10px; border-radius: 4px; }"
        "QGroupBox { background: rgba(255, 255, 255, 150); border: 1px solid @frame; border-radius: 8px;"
        "  margin-top: 9px; padding: 10px 8px 6px 8px; font-weight: bold; color: @caption; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }"
        "#panRifornimenti, #panChilometri { background: @group; border-color: @groupFrame; }"
        "#panInCorso { background: @inProgress; border: 1px solid @inProgressFrame; border-radius: 8px; }"
        "QLabel[caption=\"true\"] { color: @caption; }"
        "QLabel[columnHeader=\"true\"] { background: @columnHeader; color: white; font-weight: bold; border-radius: "
        "3px; padding: 0 4px; }"
        "#titInfo { color: @info; text-decoration: underline; }"
        "#chkInCorso { color: @inProgressText; font-weight: bold; }"
        "#btnCalcolaRif, #btnCalcolaKm { font-weight: bold; padding: 4px 14px; }")));

    hints_->clearsHint(this);
    hints_->clearsHint(content());
    hints_->clearsHint(toolbar);
}

// lblPosizione is created here rather than from the command table. It sits between cmdIndietro and
// cmdAvanti.
QWidget* TfrmServizi::buildToolbar()
{
    auto* bar = new QWidget(content());
    bar->setObjectName(QStringLiteral("panComandi"));

    lblPosizione = new QLabel(bar);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setFixedSize(64, 30);
    QFont bold = lblPosizione->font();
    bold.setPointSize(11);
    bold.setBold(true);
    lblPosizione->setFont(bold);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(4);
    // Adds the widgets vertically centred, then a gap of gapAfter pixels. A gap of 0 adds nothing,
    // which is used before the stretch and at the end of the row.
    const auto group = [row](std::initializer_list<QWidget*> widgets, int gapAfter) {
        for (QWidget* w : widgets)
            row->addWidget(w, 0, Qt::AlignVCenter);
        if (gapAfter > 0)
            row->addSpacing(gapAfter);
    };
    group({cmdNuovo, cmdDuplica, cmdSalva, cmdTrova}, 12);
    group({cmdFile}, 12);
    group({cmdStampa}, 12);
    group({cmdPrimo, cmdIndietro, lblPosizione, cmdAvanti, cmdUltimo}, 12);
    group({cmdEsporta, cmdImporta, cmdInCorso}, 0);
    // Pushes cmdGuida and cmdEsci to the right edge, however wide the form gets.
    row->addStretch(1);
    group({cmdGuida, cmdEsci}, 0);
    return bar;
}

// Gives a record field its box. The box's kind, alignment, font and starting text come from the
// field. The form is installed as the box's event filter, so its eventFilter sees every box's
// events.
QLineEdit* TfrmServizi::makeBox(F field, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txt") + QLatin1String(TSchedaViaggio::fieldName(field)));
    // A total is written by the program, never cut by the box: the save
    // checks that it fits the record.
    if (boxKind(field) != BoxKind::Total)
        box->setMaxLength(TSchedaViaggio::capacity(field));
    // Runs after setMaxLength, which is set only for non-total boxes.
    box->setAlignment(alignment(field));
    box->setFont(cardFieldFont());
    box->setFixedHeight(28);
    // Set after the max length, so the starting text is held to the same capacity as typed text.
    box->setText(initialText(field));
    const BoxKind kind = boxKind(field);
    if (kind == BoxKind::Total) {
        box->setReadOnly(true);
        styleField(box, FieldTint::Total);
        // Appends to the sheet that styleField has just set, so the Total tint survives. The order
        // of these two calls matters.
        box->setStyleSheet(
            look::sheet(box->styleSheet() + QStringLiteral(" QLineEdit { color: @computed; }"))); // brown
    } else {
        styleField(box, FieldTint::AliceBlue);
    }
    if (kind == BoxKind::Amount || kind == BoxKind::Whole) // typing replaces the "0,00" or "0"
        selectTextOnEntry(box);
    if (kind == BoxKind::Date) {
        // Read-only still lets the box take the focus and key presses, which reach the form's
        // event filter.
        box->setReadOnly(true);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        hints_->setHint(box, QString::fromUtf8(kDateHint));
    }
    box->installEventFilter(this);
    return box;
}

// Stacks two group boxes: the trip details, then vehicle, drivers and load. Both are filled by one
// generic lambda, which accepts either CellDef table.
QFrame* TfrmServizi::buildTripSection()
{
    auto* wrapper = new QFrame(content());
    wrapper->setObjectName(QStringLiteral("panSchede"));
    auto* stack = new QVBoxLayout(wrapper);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    const auto fillRows = [this](QGroupBox* panel, const auto& rows) {
        auto* lines = new QVBoxLayout(panel);
        lines->setSpacing(8);
        for (const auto& cells : rows) {
            auto* line = new QHBoxLayout;
            line->setSpacing(10);
            for (const CellDef& c : cells) {
                if (!c.caption)
                    break;
                QLineEdit* field = box(c.field);
                // The box was made in content(); it is moved into this panel before it joins the
                // panel's layout.
                field->setParent(panel);
                auto* caption = new QLabel(QString::fromUtf8(c.caption), panel);
                caption->setProperty("caption", true);
                // The caption is the box's buddy, so its mnemonic, if any, moves the focus to the
                // box.
                caption->setBuddy(field);
                auto* cell = new QVBoxLayout;
                cell->setSpacing(1);
                cell->addWidget(caption);
                // The vehicle box stretches in an inner row with impVeicolo beside it. The picture
                // is moved here from where createPictureCommands placed it.
                if (c.field == F::Veicolo) {
                    auto* withImport = new QHBoxLayout;
                    withImport->setSpacing(4);
                    withImport->addWidget(field, 1);
                    impVeicolo->setParent(panel);
                    withImport->addWidget(impVeicolo);
                    cell->addLayout(withImport);
                } else {
                    cell->addWidget(field);
                }
                if (c.width > 0) {
                    field->setFixedWidth(c.width);
                    caption->setMinimumWidth(c.width);
                }
                // Uses the cell's stretch factor, 0 for fixed-width cells; see kPeopleRows for how
                // the free cells share the row.
                line->addLayout(cell, c.stretch);
            }
            lines->addLayout(line);
        }
        hints_->clearsHint(panel);
    };

    auto* trip = section("panViaggio", QStringLiteral("Dati del viaggio"), wrapper);
    fillRows(trip, kTripRows);
    auto* people = section("panPersone", QStringLiteral("Veicolo, conducenti e carico"), wrapper);
    fillRows(people, kPeopleRows);
    stack->addWidget(trip);
    stack->addWidget(people);
    hints_->clearsHint(wrapper);
    return wrapper;
}

// The refuelling panel: a title row with the instructions picture and caption, the grid of
// refuelling rows and the totals row. icoInfo must already exist here, because its tooltip is
// copied.
QFrame* TfrmServizi::buildRefuellingSection()
{
    auto* panel = new QFrame(content());
    panel->setObjectName(QStringLiteral("panRifornimenti"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(
        look::sheet(QStringLiteral("#panRifornimenti { border: 1px solid @groupFrame; border-radius: 8px; }")));

    auto* title = new PictureButton(QStringLiteral("imgRifornimenti"), QStringLiteral(":/rifornimenti.svg"), panel);
    title->setClickable(false);
    title->setFixedSize(200, 28);
    // icoInfo is reparented from content() to sit at the right of the title row.
    icoInfo->setParent(panel);
    titInfo = new QLabel(QStringLiteral("istruzioni"), panel);
    titInfo->setObjectName(QStringLiteral("titInfo"));
    titInfo->setCursor(Qt::PointingHandCursor);
    titInfo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks and other events on the caption go to the form's eventFilter, since a QLabel has no
    // clicked signal.
    titInfo->installEventFilter(this);
    hints_->setHint(titInfo, icoInfo->toolTip()); // the instructions hint with its keys
    titInfo->setToolTip(icoInfo->toolTip());

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(icoInfo, 0, Qt::AlignVCenter);
    top->addWidget(titInfo, 0, Qt::AlignVCenter);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    // Headers occupy grid row 0. Columns with a width get that minimum and no stretch; the station
    // column gets stretch 1 and absorbs spare width.
    for (int c = 0; c < kRefuellingColumns; ++c) {
        QLabel* header = columnHeader(QString::fromUtf8(kRefuellingHeaders[c]), panel);
        hints_->clearsHint(header);
        grid->addWidget(header, 0, c);
        if (kRefuellingWidths[c] > 0)
            grid->setColumnMinimumWidth(c, kRefuellingWidths[c]);
        grid->setColumnStretch(c, kRefuellingWidths[c] > 0 ? 0 : 1);
    }
    // Refuelling row r goes to grid row r + 1, below the headers; its boxes are moved into this
    // panel and take their column's fixed width.
    for (int r = 0; r < kRefuellingRows; ++r) {
        for (int c = 0; c < kRefuellingColumns; ++c) {
            QLineEdit* field = box(refuellingField(r, c));
            field->setParent(panel);
            if (kRefuellingWidths[c] > 0)
                field->setFixedWidth(kRefuellingWidths[c]);
            grid->addWidget(field, r + 1, c);
        }
    }
    // Ctrl+L fires this button, and its tooltip and hint carry that shortcut. autoDefault is off,
    // so the button is never made the default one.
    btnCalcolaRif = new QPushButton(QStringLiteral("CALCOLA  >>"), panel);
    btnCalcolaRif->setObjectName(QStringLiteral("btnCalcolaRif"));
    btnCalcolaRif->setAutoDefault(false);
    btnCalcolaRif->setCursor(Qt::PointingHandCursor);
    btnCalcolaRif->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    btnCalcolaRif->setToolTip(
        hintWithShortcut(QStringLiteral("Calcola il totale dei litri di carburante e l'importo complessivo pagato "
                                        "per i rifornimenti effettuati."),
                         btnCalcolaRif->shortcut()));
    hints_->setHint(btnCalcolaRif, btnCalcolaRif->toolTip());
    txtLitriTot->setParent(panel);
    txtLitriTot->setFixedWidth(kRefuellingWidths[3]);
    txtImportoTot->setParent(panel);
    txtImportoTot->setFixedWidth(kRefuellingWidths[4]);
    // The totals row is the first grid row after the refuelling rows. The button sits
    // right-aligned in the station column, and the two totals sit under Litri (column 3) and
    // Importo (column 4).
    grid->addWidget(btnCalcolaRif, kRefuellingRows + 1, 2, Qt::AlignRight);
    grid->addWidget(txtLitriTot, kRefuellingRows + 1, 3);
    grid->addWidget(txtImportoTot, kRefuellingRows + 1, 4);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 8, 10, 10);
    column->setSpacing(6);
    column->addLayout(top);
    column->addLayout(grid);
    // The panel gets the page's spare height. This stretch keeps the grid at the top instead of
    // spreading its rows apart.
    column->addStretch(1);
    hints_->clearsHint(panel);
    return panel;
}

// A 300-pixel column: heading picture, the kilometre readings (which take the column's spare
// height) and the trip-in-progress checkbox.
QFrame* TfrmServizi::buildDistanceSection()
{
    auto* column = new QFrame(content());
    column->setObjectName(QStringLiteral("panDestra"));
    column->setFixedWidth(300);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* heading = new PictureButton(QStringLiteral("imgTestata"), QStringLiteral(":/testata_servizi.svg"), column);
    heading->setClickable(false);
    heading->setFixedSize(300, 40);

    auto* km = new QFrame(column);
    km->setObjectName(QStringLiteral("panChilometri"));
    km->setStyleSheet(
        look::sheet(QStringLiteral("#panChilometri { border: 1px solid @groupFrame; border-radius: 8px; }")));
    auto* grid = new QGridLayout(km);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const struct {
        QLineEdit* field;
        const char* header;
    } rows[] = {{txtKmPartenza, "Km alla partenza"}, {txtKmRientro, "Km al rientro"}, {txtKmPercorsi, "Km percorsi"}};
    // Ctrl+K fires this button; its tooltip and hint carry the shortcut.
    btnCalcolaKm = new QPushButton(QStringLiteral("CALCOLA"), km);
    btnCalcolaKm->setObjectName(QStringLiteral("btnCalcolaKm"));
    btnCalcolaKm->setAutoDefault(false);
    btnCalcolaKm->setCursor(Qt::PointingHandCursor);
    btnCalcolaKm->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    btnCalcolaKm->setToolTip(
        hintWithShortcut(QStringLiteral("Calcola il totale dei chilometri percorsi."), btnCalcolaKm->shortcut()));
    hints_->setHint(btnCalcolaKm, btnCalcolaKm->toolTip());
    // r counts grid rows. Before the KmPercorsi row the button takes column 1 and r moves on. The
    // rows are: 0 departure, 1 return, 2 button, 3 distance driven.
    int r = 0;
    for (const auto& row : rows) {
        if (row.field == txtKmPercorsi)
            grid->addWidget(btnCalcolaKm, r++, 1, Qt::AlignRight);
        QLabel* header = columnHeader(QString::fromUtf8(row.header), km);
        hints_->clearsHint(header);
        row.field->setParent(km);
        row.field->setFixedWidth(130);
        grid->addWidget(header, r, 0);
        grid->addWidget(row.field, r++, 1);
    }
    hints_->clearsHint(km);

    auto* progress = new QFrame(column);
    progress->setObjectName(QStringLiteral("panInCorso"));
    // Created here and put last in the tab chain built by buildControls.
    chkInCorso = new QCheckBox(QStringLiteral("Viaggio in corso"), progress);
    chkInCorso->setObjectName(QStringLiteral("chkInCorso"));
    chkInCorso->setCursor(Qt::PointingHandCursor);
    hints_->setHint(chkInCorso,
                    QStringLiteral("Spunta questa casella per annotare che il viaggio non è ancora terminato."));
    auto* progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(14, 10, 14, 10);
    progressRow->addWidget(chkInCorso);
    progressRow->addStretch(1);
    hints_->clearsHint(progress);

    stack->addWidget(heading);
    stack->addWidget(km, 1);
    stack->addWidget(progress);
    hints_->clearsHint(column);
    return column;
}
