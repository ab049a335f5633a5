// AutoparcoLayout: the vehicle card (TfrmAutoparco): where its controls stand and how they look.

// The controls of the vehicle card and where they sit. The handlers are in Autoparco.cpp.

#include "vehicles/Autoparco.h"

#include "platform/Look.h"
#include "shared/FieldStyle.h"
#include "shared/PictureButton.h"
#include "shared/PictureCommands.h"
#include "shared/StatusHints.h"
#include "vehicles/Photo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using F = TSchedaVeicolo::Field;

namespace {

// The framed panels of the card. The tinted ones hold white boxes.
enum Panel { Vehicle, Insurance, People, Deadlines, Notes, PanelCount };

// A panel's name becomes its object name, which the style sheet matches (#panScadenze, #panNote).
// Its title is the group box title. Tinted sets the "tinted" property that the style sheet
// matches, and it makes the panel's boxes white instead of AliceBlue.
struct PanelDef {
    const char* name;
    const char* title;
    bool tinted;
};
// Indexed by Panel, so the entries must stay in the enum's order. buildFields reads kPanels[p] and
// builds panels_ in this same order, and the rest of the window reaches panels_ by Panel value.
constexpr PanelDef kPanels[PanelCount] = {
    {"panVeicolo", "Dati del veicolo", false},
    {"panAssicurazione", "Assicurazione e proprietà", false},
    {"panPersone", "Autista e meccanico", true},
    {"panScadenze", "Scadenze", true},
    {"panNote", "", true}, // its one box has the caption
};

// One box of the card, in record order (the order of the Enter key too): its
// caption, its maximum length, where it sits (panel, row, column and span on a
// grid of 12 columns) and, for a date box, its calendar tag.
struct BoxDef {
    // A pointer to member, so addBox can set the named control with this->*member once the box
    // exists.
    QLineEdit* TfrmAutoparco::*member;
    // Each box's place in boxes_ is the field's value. calendarTag and boxCaption instead take a
    // position in this table, so the two match only while entry k is field k.
    F field;
    const char* caption;
    // Handed to QLineEdit::setMaxLength, which stops typing past that many characters (12 for the
    // plate, 10 for each date).
    int maxLength;
    Panel panel;
    // A cell on the panel's 12-column grid. For example, Tipo (column 0, span 6) and Destinazione
    // (column 6, span 6) share row 0 half and half, and three spans of 4 fill a row in thirds.
    int row, column, span;
    // Null by default, and most entries leave it out. A non-null tag marks a date box, which
    // buildFields makes read-only with no context menu.
    const char* calendarTag = nullptr;
};

// The spans on each row add up to 12. The one exception is Vehicle row 6, where Posti and Portata
// take columns 0 to 5 and the two service boxes of kServiceBoxes fill columns 6 to 11.
const BoxDef kBoxes[] = {
    {&TfrmAutoparco::txtTipo, F::Tipo, "Tipo veicolo:", 50, Vehicle, 0, 0, 6},
    {&TfrmAutoparco::txtDestinazione, F::Destinazione, "Destinazione ed uso:", 50, Vehicle, 0, 6, 6},
    {&TfrmAutoparco::txtMarca, F::Marca, "Marca:", 50, Vehicle, 1, 0, 4},
    {&TfrmAutoparco::txtModello, F::Modello, "Modello:", 50, Vehicle, 1, 4, 4},
    {&TfrmAutoparco::txtTarga, F::Targa, "Targa:", 12, Vehicle, 1, 8, 4},
    {&TfrmAutoparco::txtAnno, F::Anno, "Immatricolazione:", 20, Vehicle, 2, 0, 4},
    {&TfrmAutoparco::txtColore, F::Colore, "Colore:", 50, Vehicle, 2, 4, 4},
    {&TfrmAutoparco::txtTelaio, F::Telaio, "Telaio:", 10, Vehicle, 2, 8, 4},
    {&TfrmAutoparco::txtPneumatici, F::Pneumatici, "Pneumatici:", 120, Vehicle, 3, 0, 8},
    {&TfrmAutoparco::txtStato, F::Stato, "Stato veicolo:", 50, Vehicle, 3, 8, 4},
    {&TfrmAutoparco::txtChilometri, F::Chilometri, "Chilometri percorsi:", 50, Vehicle, 4, 0, 4},
    {&TfrmAutoparco::txtLettura, F::Lettura, "Data lettura:", 10, Vehicle, 4, 4, 4, "autoparco_lettura"},
    {&TfrmAutoparco::txtAlimentazione, F::Alimentazione, "Alimentazione:", 50, Vehicle, 4, 8, 4},
    {&TfrmAutoparco::txtCilindrata, F::Cilindrata, "Cilindrata:", 50, Vehicle, 5, 0, 4},
    {&TfrmAutoparco::txtKW, F::KW, "kW:", 50, Vehicle, 5, 4, 4},
    {&TfrmAutoparco::txtAmbiente, F::Ambiente, "Compatibilità ambientale:", 50, Vehicle, 5, 8, 4},
    {&TfrmAutoparco::txtPosti, F::Posti, "Numero posti:", 50, Vehicle, 6, 0, 3},
    {&TfrmAutoparco::txtPortata, F::Portata, "Portata massima:", 50, Vehicle, 6, 3, 3},
    {&TfrmAutoparco::txtCompagnia, F::Compagnia, "Compagnia assicurativa:", 120, Insurance, 0, 0, 6},
    {&TfrmAutoparco::txtTelAssicuratore, F::TelAssicuratore, "Tel. assicuratore:", 50, Insurance, 0, 6, 3},
    {&TfrmAutoparco::txtPolizza, F::Polizza, "Importo polizza:", 50, Insurance, 0, 9, 3},
    {&TfrmAutoparco::txtIncidenti, F::Incidenti, "Incidenti subiti:", 250, Insurance, 1, 0, 8},
    {&TfrmAutoparco::txtProprietario, F::Proprietario, "Proprietario:", 50, Insurance, 1, 8, 4},
    {&TfrmAutoparco::txtAutista, F::Autista, "Autista:", 50, People, 0, 0, 3},
    {&TfrmAutoparco::txtTelAutista, F::TelAutista, "Telefono:", 50, People, 0, 3, 3},
    {&TfrmAutoparco::txtMeccanico, F::Meccanico, "Meccanico:", 50, People, 0, 6, 3},
    {&TfrmAutoparco::txtTelMeccanico, F::TelMeccanico, "Telefono:", 50, People, 0, 9, 3},
    {&TfrmAutoparco::txtScadRevisione, F::ScadRevisione, "Scad. revisione:", 10, Deadlines, 0, 0, 6,
     "autoparco_scadrevisione"},
    {&TfrmAutoparco::txtScadTagliando, F::ScadTagliando, "Scad. tagliando:", 10, Deadlines, 0, 6, 6,
     "autoparco_scadtagliando"},
    {&TfrmAutoparco::txtScadAssicurazione, F::ScadAssicurazione, "Scad. assicurazione:", 10, Deadlines, 1, 0, 6,
     "autoparco_scadassicurazione"},
    {&TfrmAutoparco::txtScadBollo, F::ScadBollo, "Scad. bollo:", 10, Deadlines, 1, 6, 6, "autoparco_scadbollo"},
    {&TfrmAutoparco::txtNote, F::Note, "Note:", 250, Notes, 0, 0, 12},
};
// Proves there is one entry per data field. It does not prove that the entries follow the field
// order.
static_assert(std::size(kBoxes) == SchedaVeicoloDef::DataFieldCount);

// The two boxes of the service by kilometres, kept in Tagliandi_Km.pro: whole
// kilometres, after "Chilometri percorsi" in the Tab order.
struct ServiceBoxDef {
    QLineEdit* TfrmAutoparco::*member;
    TTagliandoKm::Field field;
    const char* caption;
    int maxLength;
    Panel panel;
    int row, column, span;
};
// Both boxes sit on Vehicle row 6, after Portata. serviceCaption takes a position in this table
// from the field, so the entries must keep TTagliandoKm::Field order. They allow 7 and 9 digits of
// whole kilometres.
const ServiceBoxDef kServiceBoxes[] = {
    {&TfrmAutoparco::txtIntervalloKm, TTagliandoKm::IntervalloKm, "Intervallo tagliando (km):", 7, Vehicle, 6, 6, 3},
    {&TfrmAutoparco::txtKmUltimoTagliando, TTagliandoKm::KmUltimoTagliando, "Km all'ultimo tagliando:", 9, Vehicle, 6,
     9, 3},
};
// One entry for each field of the service record.
static_assert(std::size(kServiceBoxes) == TTagliandoKm::FieldCount);

// The hidden attachment labels, in record order.
struct LabelDef {
    QLabel* TfrmAutoparco::*member;
    F field;
};
// The constructor stores each label at field minus File01 in the six-slot attachments_. That holds
// only while File01 to Desc03 are six consecutive fields, in the order the header gives.
const LabelDef kAttachments[] = {
    {&TfrmAutoparco::lblFile01, F::File01}, {&TfrmAutoparco::lblFile02, F::File02},
    {&TfrmAutoparco::lblFile03, F::File03}, {&TfrmAutoparco::lblDesc01, F::Desc01},
    {&TfrmAutoparco::lblDesc02, F::Desc02}, {&TfrmAutoparco::lblDesc03, F::Desc03},
};

// The picture commands: toolbar and photo area.
using CommandDef = PictureCommand<TfrmAutoparco>;

// The default size of a toolbar button. The preview, print, photo and cost buttons give their own
// sizes.
constexpr QSize kTool{40, 40};
// Each entry names a button member, its object name, its icon resource, its size, its click
// handler, its hint and its key sequence. The order here does not place anything: buildToolbar and
// buildPhotoArea put the buttons into their layouts, which is why cmdGrafici can come last here
// but sit beside btnCosti on screen.
const CommandDef kCommands[] = {
    {&TfrmAutoparco::cmdNuovo, "cmdNuovo", ":/nuovo.svg", kTool, &TfrmAutoparco::cmdNuovoClick,
     "Prepara la schermata per l'inserimento di una nuova scheda.", "Ctrl+N"},
    {&TfrmAutoparco::cmdDuplica, "cmdDuplica", ":/duplica.svg", kTool, &TfrmAutoparco::cmdDuplicaClick,
     "Prepara la schermata per l'inserimento di una nuova scheda duplicando i dati correnti.", "Ctrl+D"},
    {&TfrmAutoparco::cmdSalva, "cmdSalva", ":/salva.svg", kTool, &TfrmAutoparco::cmdSalvaClick,
     "Salva la scheda in archivio.", "Ctrl+S"},
    {&TfrmAutoparco::cmdTrova, "cmdTrova", ":/trova.svg", kTool, &TfrmAutoparco::cmdTrovaClick,
     "Trova una scheda in archivio.", "Ctrl+F"},
    {&TfrmAutoparco::cmdFile, "cmdFile", ":/allega.svg", kTool, &TfrmAutoparco::cmdFileClick,
     "Allega file alla scheda.", "Ctrl+T"},
    {&TfrmAutoparco::cmdAnteprima,
     "cmdAnteprima",
     ":/anteprima.svg",
     {110, 40},
     &TfrmAutoparco::cmdAnteprimaClick,
     "Visualizza l'anteprima di stampa della scheda.",
     "Ctrl+Shift+P"},
    {&TfrmAutoparco::cmdStampa,
     "cmdStampa",
     ":/stampa.svg",
     {110, 40},
     &TfrmAutoparco::cmdStampaClick,
     "Stampa la scheda.",
     "Ctrl+P"},
    {&TfrmAutoparco::cmdPrimo, "cmdPrimo", ":/primo.svg", kTool, &TfrmAutoparco::cmdPrimoClick,
     "Visualizza la prima scheda in archivio.", "Alt+Home"},
    {&TfrmAutoparco::cmdIndietro, "cmdIndietro", ":/indietro.svg", kTool, &TfrmAutoparco::cmdIndietroClick,
     "Visualizza la scheda precedente in archivio.", "Alt+Left"},
    {&TfrmAutoparco::cmdAvanti, "cmdAvanti", ":/avanti.svg", kTool, &TfrmAutoparco::cmdAvantiClick,
     "Visualizza la scheda successiva in archivio.", "Alt+Right"},
    {&TfrmAutoparco::cmdUltimo, "cmdUltimo", ":/ultimo.svg", kTool, &TfrmAutoparco::cmdUltimoClick,
     "Visualizza l'ultima scheda in archivio.", "Alt+End"},
    {&TfrmAutoparco::cmdEsporta, "cmdEsporta", ":/esporta.svg", kTool, &TfrmAutoparco::cmdEsportaClick,
     "Esporta archivio in Excel.", "Ctrl+E"},
    {&TfrmAutoparco::cmdImporta, "cmdImporta", ":/importa.svg", kTool, &TfrmAutoparco::cmdImportaClick,
     "Importa veicoli da un foglio di calcolo.", "Ctrl+Shift+I"},
    {&TfrmAutoparco::cmdSlideshow, "cmdSlideshow", ":/slideshow.svg", kTool, &TfrmAutoparco::cmdSlideshowClick,
     "Esegui lo slide show del parco automezzi.", "F5"},
    {&TfrmAutoparco::cmdGuida, "cmdGuida", ":/guida_small.svg", kTool, &TfrmAutoparco::cmdGuidaClick,
     "Visualizza la guida in linea.", "F1"},
    {&TfrmAutoparco::cmdEsci, "cmdEsci", ":/esci_small.svg", kTool, &TfrmAutoparco::cmdEsciClick,
     "Esci da questa schermata.", "Ctrl+W"},
    {&TfrmAutoparco::btnCaricaFoto,
     "btnCaricaFoto",
     ":/foto_carica.svg",
     {120, 30},
     &TfrmAutoparco::btnCaricaFotoClick,
     "Carica una foto.",
     "Ctrl+O"},
    {&TfrmAutoparco::btnSalvaFoto,
     "btnSalvaFoto",
     ":/foto_salva.svg",
     {30, 30},
     &TfrmAutoparco::btnSalvaFotoClick,
     "Salva la foto su disco.",
     "Ctrl+Shift+S"},
    {&TfrmAutoparco::btnCancFoto,
     "btnCancFoto",
     ":/foto_cancella.svg",
     {30, 30},
     &TfrmAutoparco::btnCancFotoClick,
     "Cancella la foto.",
     "Ctrl+Shift+Del"},
    {&TfrmAutoparco::btnZoomFoto,
     "btnZoomFoto",
     ":/foto_zoom.svg",
     {30, 30},
     &TfrmAutoparco::btnZoomFotoClick,
     "Visualizza la foto nelle sue dimensioni reali.",
     "Ctrl+I"},
    {&TfrmAutoparco::btnCosti,
     "btnCosti",
     ":/costi.svg",
     {150, 40},
     &TfrmAutoparco::btnCostiClick,
     "Gestisci i costi sostenuti per il veicolo.",
     "Ctrl+G"},
    {&TfrmAutoparco::cmdGrafici, "cmdGrafici", ":/grafici.svg", kTool, &TfrmAutoparco::cmdGraficiClick,
     "Visualizza i grafici dei costi e dei consumi del veicolo.", "Ctrl+Shift+G"},
};

} // namespace

// ---------------------------------------------------------------------------
// Building the window

TfrmAutoparco::TfrmAutoparco(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmAutoparco"), QStringLiteral(" Rotamondo - Parco Automezzi"), parent),
      hints_(new StatusHints(this)),
      archive_(this, QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length),
      changes_([this] { return cardState(); })
{
    // Runs first because buildToolbar and buildPhotoArea place these buttons and need them to
    // exist. The callback hands each button's hint to hints_, which the initializer list has
    // already built.
    createPictureCommands(this, content(), kCommands,
                          [this](PictureButton* button, const QString& hint) { hints_->setHint(button, hint); });

    auto* toolbar = new QWidget(content());
    // The name the style sheet uses for the toolbar's frame.
    toolbar->setObjectName(QStringLiteral("panComandi"));
    buildToolbar(toolbar);

    // The status line. hints_ writes the buttons' hints into it, and it starts with the text for
    // an empty card.
    panInfo = new QLabel(QStringLiteral("Pronto per registrare una nuova scheda..."), content());
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFixedHeight(26);
    hints_->setStatusLine(panInfo);

    for (const LabelDef& l : kAttachments) {
        auto* label = new QLabel(content());
        // Object names such as "lblFile01", from the field name with "lbl" in front. The labels
        // stay hidden and only carry the card's attachment values.
        label->setObjectName(QString::fromLatin1(TSchedaVeicolo::fieldName(l.field)).prepend(QStringLiteral("lbl")));
        label->setVisible(false);
        this->*l.member = label;
        // For example, File01 goes to slot 0 and Desc03 to slot 5, which matches the order the
        // header gives for attachments_.
        attachments_[static_cast<int>(l.field) - static_cast<int>(F::File01)] = label;
    }

    // The field column takes all extra width (stretch 1). The photo column keeps its fixed 340
    // pixels (stretch 0).
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    // buildFields must run before buildPhotoArea, because the photo column stacks the Deadlines
    // and Notes panels that buildFields creates.
    columns->addWidget(buildFields(content()), 1);
    columns->addWidget(buildPhotoArea(content()), 0);

    auto* page = new QVBoxLayout(content());
    page->setContentsMargins(0, 4, 0, 0);
    page->setSpacing(8);
    page->addWidget(toolbar);
    page->addLayout(columns, 1);
    page->addWidget(panInfo);

    // The selectors match the object names set here and in the build methods, and the "tinted" and
    // "caption" properties that buildFields sets. The #panScadenze rule comes after the tinted
    // rule, so the deadlines panel gets its own colours even though it is tinted.
    content()->setStyleSheet(look::sheet(QStringLiteral(
        "#panComandi { background: @panel;"
        "  border: 1px solid @frame; border-radius: 8px; }"
        "#lblPosizione { background: white; border: 1px solid @fieldBorder; border-radius: 4px; color: @value; }"
        "#panInfo { background: @info; color: white; padding-left: 10px; border-radius: 4px; }"
        "QGroupBox { background: rgba(255, 255, 255, 150); border: 1px solid @frame; border-radius: 8px;"
        "  margin-top: 9px; padding: 10px 8px 6px 8px; font-weight: bold; color: @caption; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }"
        "QGroupBox[tinted=\"true\"] { background: @group; border-color: @groupFrame; }"
        "#panScadenze { background: @inProgress; border-color: @inProgressFrame; }"
        "#panScadenze::title { color: @inProgressText; }"
        "#panNote { margin-top: 0px; padding-top: 6px; }"
        "QLabel[caption=\"true\"] { color: @caption; font-weight: normal; }"
        "QLabel[caption=\"deadline\"] { color: @deadline; font-weight: bold; }")));

    // The captions of the boxes go to clearsHint as they are built in buildFields. These are the
    // remaining non-button areas.
    hints_->clearsHint(this);
    hints_->clearsHint(content());
    hints_->clearsHint(toolbar);
    hints_->clearsHint(lblPosizione);
    hints_->clearsHint(imgTestata);
    hints_->clearsHint(imgFoto);
    // By now panels_ holds all six group boxes: the five from buildFields and the photo panel from
    // buildPhotoArea.
    for (QGroupBox* panel : panels_)
        hints_->clearsHint(panel);

    // Comes last because it works on the finished controls. It starts the window on an empty,
    // unsaved card.
    newCard();
}

void TfrmAutoparco::buildToolbar(QWidget* bar)
{
    // The position label is not a picture command, so it is made here, before the group of
    // navigation controls that places it between Indietro and Avanti.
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
    // Adds the widgets vertically centred, then a gap of gapAfter pixels. A gap of 0 adds none, as
    // for the export group and the last group.
    const auto group = [row](std::initializer_list<QWidget*> widgets, int gapAfter) {
        for (QWidget* w : widgets)
            row->addWidget(w, 0, Qt::AlignVCenter);
        if (gapAfter > 0)
            row->addSpacing(gapAfter);
    };
    group({cmdNuovo, cmdDuplica, cmdSalva}, 14);
    group({cmdTrova, cmdFile}, 14);
    group({cmdAnteprima, cmdStampa}, 14);
    group({cmdPrimo, cmdIndietro, lblPosizione, cmdAvanti, cmdUltimo}, 14);
    group({cmdEsporta, cmdImporta, cmdSlideshow}, 0);
    // Pushes Guida and Esci to the right edge of the bar.
    row->addStretch(1);
    group({cmdGuida, cmdEsci}, 0);
}

// Creates all five panels, but stacks only Vehicle, Insurance and People here. buildPhotoArea
// places Deadlines and Notes in the photo column.
QWidget* TfrmAutoparco::buildFields(QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("panCampi"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    std::array<QGridLayout*, PanelCount> grids{};
    for (int p = 0; p < PanelCount; ++p) {
        auto* panel = new QGroupBox(QString::fromUtf8(kPanels[p].title), column);
        panel->setObjectName(QLatin1String(kPanels[p].name));
        panel->setProperty("tinted", kPanels[p].tinted);
        auto* grid = new QGridLayout(panel);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(4);
        // Twelve columns of equal stretch, so a span is a share of the panel's width: a span of 4
        // is a third and a span of 12 is the full row.
        for (int c = 0; c < 12; ++c)
            grid->setColumnStretch(c, 1);
        grids[p] = grid;
        // Appended in Panel order, so panels_[p] is the panel of Panel p. The photo panel, added
        // later, lands at index PanelCount.
        panels_.append(panel);
    }

    const QFont font = cardFieldFont();
    // A box of the card (`d` from kBoxes or kServiceBoxes) under its caption,
    // in a cell of its panel's grid; it becomes the member `d` names.
    const auto addBox = [&](const auto& d, const QString& name) {
        const Panel p = d.panel;
        auto* caption = new QLabel(QString::fromUtf8(d.caption), panels_[p]);
        // Captions in the deadlines panel get "deadline" and all others get "true", matching the
        // two QLabel rules of the style sheet.
        caption->setProperty("caption", p == Deadlines ? QStringLiteral("deadline") : QStringLiteral("true"));
        auto* field = new QLineEdit(panels_[p]);
        field->setObjectName(QStringLiteral("txt") + name);
        field->setMaxLength(d.maxLength);
        field->setFont(font);
        field->setFixedHeight(28);
        // White boxes on tinted panels, AliceBlue on the others, as kPanels sets tinted.
        styleField(field, kPanels[p].tinted ? FieldTint::White : FieldTint::AliceBlue);
        caption->setBuddy(field);
        // Every box, the service boxes included, routes its events through the window's
        // eventFilter.
        field->installEventFilter(this);
        hints_->clearsHint(caption);

        auto* cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(caption);
        cell->addWidget(field);
        // One grid row high and d.span columns wide, starting at d.column.
        grids[p]->addLayout(cell, d.row, d.column, 1, d.span);
        this->*d.member = field;
        return field;
    };
    for (const BoxDef& d : kBoxes) {
        QLineEdit* field = addBox(d, QLatin1String(TSchedaVeicolo::fieldName(d.field)));
        // Date boxes take no typing and have no context menu, so their text arrives only as set by
        // code, such as the calendar writing into the controls.
        if (d.calendarTag) {
            field->setReadOnly(true);
            field->setContextMenuPolicy(Qt::NoContextMenu);
        }
        // Indexed by the field's value, not by its position in kBoxes.
        boxes_[static_cast<int>(d.field)] = field;
    }
    for (const ServiceBoxDef& d : kServiceBoxes)
        serviceBoxes_[static_cast<std::size_t>(d.field)] = addBox(d, QLatin1String(TTagliandoKm::fieldName(d.field)));
    txtIntervalloKm->setToolTip(QStringLiteral("Ogni quanti chilometri il veicolo va al tagliando (vuoto o 0: "
                                               "nessun tagliando a chilometri)"));
    txtKmUltimoTagliando->setToolTip(QStringLiteral("I chilometri segnati dal contachilometri all'ultimo tagliando"));
    // textEdited fires for the user's edits only, not for setText, so loading a card into txtTarga
    // does not run txtTargaChange.
    connect(txtTarga, &QLineEdit::textEdited, this, &TfrmAutoparco::txtTargaChange);

    // The tab order is the record order, the service boxes after the last box of their row.
    for (int i = 0; i + 1 < int(boxes_.size()); ++i)
        setTabOrder(boxes_[i], boxes_[i + 1]);
    // The loop linked Portata straight to Compagnia. These three calls put the two service boxes
    // between them, giving Portata, Intervallo, Km ultimo tagliando, then Compagnia.
    setTabOrder(txtPortata, txtIntervalloKm);
    setTabOrder(txtIntervalloKm, txtKmUltimoTagliando);
    setTabOrder(txtKmUltimoTagliando, txtCompagnia);

    stack->addWidget(panels_[Vehicle]);
    stack->addWidget(panels_[Insurance]);
    stack->addWidget(panels_[People]);
    stack->addStretch(1);
    return column;
}

QWidget* TfrmAutoparco::buildPhotoArea(QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("panFotoColonna"));
    // A fixed width of 340 pixels, the same width as the header picture below.
    column->setFixedWidth(340);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    imgTestata = new PictureButton(QStringLiteral("imgTestata"), QStringLiteral(":/testata_autoparco.svg"), column);
    // The header is a picture button that takes no clicks, only a picture.
    imgTestata->setClickable(false);
    imgTestata->setFixedSize(340, 45);

    auto* photoPanel = new QGroupBox(QStringLiteral("Foto"), column);
    photoPanel->setObjectName(QStringLiteral("panFoto"));
    panels_.append(photoPanel);
    // Both photo boxes have the default size. Only imgFoto is put into the panel's layout.
    imgFoto = new PhotoBox(QStringLiteral("imgFoto"), photoPanel);
    imgFoto->setFixedSize(photo::kDefaultSize);
    imgBianco = new PhotoBox(QStringLiteral("imgBianco"), photoPanel);
    imgBianco->setFixedSize(photo::kDefaultSize);
    imgBianco->setPicture(photo::defaultCarPicture());
    // Stays hidden. It only holds the default car picture for the card to show when it has no
    // photo.
    imgBianco->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(btnCaricaFoto);
    buttons->addStretch(1);
    buttons->addWidget(btnSalvaFoto);
    buttons->addWidget(btnCancFoto);
    buttons->addWidget(btnZoomFoto);
    auto* photoLayout = new QVBoxLayout(photoPanel);
    photoLayout->setSpacing(6);
    photoLayout->addWidget(imgFoto, 0, Qt::AlignHCenter);
    photoLayout->addLayout(buttons);

    stack->addWidget(imgTestata);
    stack->addWidget(photoPanel);
    // These two panels were built by buildFields and are only placed here.
    stack->addWidget(panels_[Deadlines]);
    stack->addWidget(panels_[Notes]);
    stack->addStretch(1);
    // The charts of the vehicle's costs beside the ledger they draw.
    auto* costs = new QHBoxLayout;
    costs->setSpacing(8);
    costs->addStretch(1);
    costs->addWidget(cmdGrafici);
    costs->addWidget(btnCosti);
    stack->addLayout(costs);
    return column;
}

const char* TfrmAutoparco::calendarTag(int index)
{
    // Takes a position in kBoxes, with no bounds check, so the index must be from 0 to
    // DataFieldCount minus 1. The result is null except for the five date boxes: Lettura and the
    // four Scad. boxes.
    return kBoxes[index].calendarTag;
}

QString TfrmAutoparco::serviceCaption(TTagliandoKm::Field field)
{
    // Looked up by the field's value in kServiceBoxes.
    QString caption = QString::fromUtf8(kServiceBoxes[field].caption);
    // Drops the last character, which is a colon in both captions. For example, "Intervallo
    // tagliando (km):" becomes "Intervallo tagliando (km)".
    caption.chop(1); // the colon
    return caption;
}

QString TfrmAutoparco::boxCaption(int index)
{
    // The same position rule as calendarTag: the index is a place in kBoxes.
    QString caption = QString::fromUtf8(kBoxes[index].caption);
    // Drops the colon only when there is one. For example, "Scad. bollo:" becomes "Scad. bollo".
    // The two phone boxes both give "Telefono".
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption;
}
