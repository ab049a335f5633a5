// Autoparco: the vehicle card (TfrmAutoparco), working area 1.

#include "vehicles/Autoparco.h"

#include "shared/Guida.h"
#include "shared/AllegaCartella.h"
#include "shared/Calendario.h"
#include "shared/FieldStyle.h"
#include "shared/PictureCommands.h"
#include "shared/PictureButton.h"
#include "shared/core/TextFold.h"
#include "platform/UiPort.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/AnteprimaAutomezzo.h"
#include "vehicles/ExpAutoparco.h"
#include "vehicles/Photo.h"
#include "vehicles/Slideshow_Automezzi.h"
#include "vehicles/StampaAutomezzo.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using F = TSchedaVeicolo::Field;

namespace {

const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");

// The framed panels of the card. The tinted ones hold white boxes.
enum Panel { Vehicle, Insurance, People, Deadlines, Notes, PanelCount };

struct PanelDef {
    const char* name;
    const char* title;
    bool tinted;
};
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
    QLineEdit* TfrmAutoparco::*member;
    F field;
    const char* caption;
    int maxLength;
    Panel panel;
    int row, column, span;
    const char* calendarTag = nullptr;
};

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
    {&TfrmAutoparco::txtPosti, F::Posti, "Numero posti:", 50, Vehicle, 6, 0, 6},
    {&TfrmAutoparco::txtPortata, F::Portata, "Portata massima:", 50, Vehicle, 6, 6, 6},
    {&TfrmAutoparco::txtCompagnia, F::Compagnia, "Compagnia assicurativa:", 120, Insurance, 0, 0, 6},
    {&TfrmAutoparco::txtTelAssicuratore, F::TelAssicuratore, "Tel. assicuratore:", 50, Insurance, 0, 6, 3},
    {&TfrmAutoparco::txtPolizza, F::Polizza, "Importo polizza:", 50, Insurance, 0, 9, 3},
    {&TfrmAutoparco::txtIncidenti, F::Incidenti, "Incidenti subiti:", 250, Insurance, 1, 0, 8},
    {&TfrmAutoparco::txtProprietario, F::Proprietario, "Proprietario:", 50, Insurance, 1, 8, 4},
    {&TfrmAutoparco::txtAutista, F::Autista, "Autista:", 50, People, 0, 0, 3},
    {&TfrmAutoparco::txtTelAutista, F::TelAutista, "Telefono:", 50, People, 0, 3, 3},
    {&TfrmAutoparco::txtMeccanico, F::Meccanico, "Meccanico:", 50, People, 0, 6, 3},
    {&TfrmAutoparco::txtTelMeccanico, F::TelMeccanico, "Telefono:", 50, People, 0, 9, 3},
    {&TfrmAutoparco::txtScadRevisione, F::ScadRevisione, "Scad. revisione:", 10, Deadlines, 0, 0, 6, "autoparco_scadrevisione"},
    {&TfrmAutoparco::txtScadTagliando, F::ScadTagliando, "Scad. tagliando:", 10, Deadlines, 0, 6, 6, "autoparco_scadtagliando"},
    {&TfrmAutoparco::txtScadAssicurazione, F::ScadAssicurazione, "Scad. assicurazione:", 10, Deadlines, 1, 0, 6, "autoparco_scadassicurazione"},
    {&TfrmAutoparco::txtScadBollo, F::ScadBollo, "Scad. bollo:", 10, Deadlines, 1, 6, 6, "autoparco_scadbollo"},
    {&TfrmAutoparco::txtNote, F::Note, "Note:", 250, Notes, 0, 0, 12},
};
static_assert(std::size(kBoxes) == SchedaVeicoloDef::DataFieldCount);

// The hidden attachment labels, in record order.
struct LabelDef {
    QLabel* TfrmAutoparco::*member;
    F field;
};
const LabelDef kAttachments[] = {
    {&TfrmAutoparco::lblFile01, F::File01}, {&TfrmAutoparco::lblFile02, F::File02},
    {&TfrmAutoparco::lblFile03, F::File03}, {&TfrmAutoparco::lblDesc01, F::Desc01},
    {&TfrmAutoparco::lblDesc02, F::Desc02}, {&TfrmAutoparco::lblDesc03, F::Desc03},
};

// The picture commands: toolbar and photo area.
using CommandDef = PictureCommand<TfrmAutoparco>;

constexpr QSize kTool{40, 40};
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
    {&TfrmAutoparco::cmdAnteprima, "cmdAnteprima", ":/anteprima.svg", {110, 40}, &TfrmAutoparco::cmdAnteprimaClick,
     "Visualizza l'anteprima di stampa della scheda.", "Ctrl+Shift+P"},
    {&TfrmAutoparco::cmdStampa, "cmdStampa", ":/stampa.svg", {110, 40}, &TfrmAutoparco::cmdStampaClick,
     "Stampa la scheda.", "Ctrl+P"},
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
    {&TfrmAutoparco::cmdSlideshow, "cmdSlideshow", ":/slideshow.svg", kTool, &TfrmAutoparco::cmdSlideshowClick,
     "Esegui lo slide show del parco automezzi.", "F5"},
    {&TfrmAutoparco::cmdGuida, "cmdGuida", ":/guida_small.svg", kTool, &TfrmAutoparco::cmdGuidaClick,
     "Visualizza la guida in linea.", "F1"},
    {&TfrmAutoparco::cmdEsci, "cmdEsci", ":/esci_small.svg", kTool, &TfrmAutoparco::cmdEsciClick,
     "Esci da questa schermata.", "Ctrl+W"},
    {&TfrmAutoparco::btnCaricaFoto, "btnCaricaFoto", ":/foto_carica.svg", {120, 30},
     &TfrmAutoparco::btnCaricaFotoClick, "Carica una foto.", "Ctrl+O"},
    {&TfrmAutoparco::btnSalvaFoto, "btnSalvaFoto", ":/foto_salva.svg", {30, 30}, &TfrmAutoparco::btnSalvaFotoClick,
     "Salva la foto su disco.", "Ctrl+Shift+S"},
    {&TfrmAutoparco::btnCancFoto, "btnCancFoto", ":/foto_cancella.svg", {30, 30}, &TfrmAutoparco::btnCancFotoClick,
     "Cancella la foto.", "Ctrl+Shift+Del"},
    {&TfrmAutoparco::btnZoomFoto, "btnZoomFoto", ":/foto_zoom.svg", {30, 30}, &TfrmAutoparco::btnZoomFotoClick,
     "Visualizza la foto nelle sue dimensioni reali.", "Ctrl+I"},
    {&TfrmAutoparco::btnCosti, "btnCosti", ":/costi.svg", {150, 40}, &TfrmAutoparco::btnCostiClick,
     "Gestisci i costi sostenuti per il veicolo.", "Ctrl+G"},
};

QString trimmedText(const QLineEdit* box)
{
    return fieldtext::trimmed(box->text());
}

// Keys that leave a date box alone: focus moves, caret moves and modifiers
// pressed on their own (so that Shift+Tab can be typed).
bool isQuietDateKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Building the window

TfrmAutoparco::TfrmAutoparco(QWidget* parent)
    : WorkingWindow(QStringLiteral("TfrmAutoparco"), QStringLiteral(" Rotamondo - Parco Automezzi"), parent)
{
    createPictureCommands(this, content(), kCommands, [this](PictureButton* button, const QString& hint) {
        connect(button, &PictureButton::hovered, this, [this, hint] { panInfo->setText(hint); });
    });

    auto* toolbar = new QWidget(content());
    toolbar->setObjectName(QStringLiteral("panComandi"));
    buildToolbar(toolbar);

    panInfo = new QLabel(QStringLiteral("Pronto per registrare una nuova scheda..."), content());
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFixedHeight(26);

    for (const LabelDef& l : kAttachments) {
        auto* label = new QLabel(content());
        label->setObjectName(QString::fromLatin1(TSchedaVeicolo::fieldName(l.field)).prepend(QStringLiteral("lbl")));
        label->setVisible(false);
        this->*l.member = label;
        attachments_[static_cast<int>(l.field) - static_cast<int>(F::File01)] = label;
    }

    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    columns->addWidget(buildFields(content()), 1);
    columns->addWidget(buildPhotoArea(content()), 0);

    auto* page = new QVBoxLayout(content());
    page->setContentsMargins(0, 4, 0, 0);
    page->setSpacing(8);
    page->addWidget(toolbar);
    page->addLayout(columns, 1);
    page->addWidget(panInfo);

    content()->setStyleSheet(QStringLiteral(
        "#panComandi { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe8f4);"
        "  border: 1px solid #b0c4de; border-radius: 8px; }"
        "#lblPosizione { background: white; border: 1px solid #87ceeb; border-radius: 4px; color: #14325c; }"
        "#panInfo { background: #1f4e99; color: white; padding-left: 10px; border-radius: 4px; }"
        "QGroupBox { background: rgba(255, 255, 255, 150); border: 1px solid #b0c4de; border-radius: 8px;"
        "  margin-top: 9px; padding: 10px 8px 6px 8px; font-weight: bold; color: #1f3f6e; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }"
        "QGroupBox[tinted=\"true\"] { background: #e2eaf5; border-color: #9fb4d0; }"
        "#panScadenze { background: #f6ead8; border-color: #d8bf99; }"
        "#panScadenze::title { color: #7b3f00; }"
        "#panNote { margin-top: 0px; padding-top: 6px; }"
        "QLabel[caption=\"true\"] { color: #1f3f6e; font-weight: normal; }"
        "QLabel[caption=\"deadline\"] { color: #8b4513; font-weight: bold; }"));

    watchForQuietHover(this);
    watchForQuietHover(content());
    watchForQuietHover(toolbar);
    watchForQuietHover(lblPosizione);
    watchForQuietHover(imgTestata);
    watchForQuietHover(imgFoto);
    for (QGroupBox* panel : panels_)
        watchForQuietHover(panel);

    newCard();
}

void TfrmAutoparco::buildToolbar(QWidget* bar)
{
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
    group({cmdEsporta, cmdSlideshow}, 0);
    row->addStretch(1);
    group({cmdGuida, cmdEsci}, 0);
}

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
        for (int c = 0; c < 12; ++c)
            grid->setColumnStretch(c, 1);
        grids[p] = grid;
        panels_.append(panel);
    }

    const QFont font = cardFieldFont();
    for (const BoxDef& d : kBoxes) {
        const Panel p = d.panel;
        auto* caption = new QLabel(QString::fromUtf8(d.caption), panels_[p]);
        caption->setProperty("caption", p == Deadlines ? QStringLiteral("deadline") : QStringLiteral("true"));
        auto* field = new QLineEdit(panels_[p]);
        field->setObjectName(QStringLiteral("txt") + QLatin1String(TSchedaVeicolo::fieldName(d.field)));
        field->setMaxLength(d.maxLength);
        field->setFont(font);
        field->setFixedHeight(28);
        styleField(field, kPanels[p].tinted ? FieldTint::White : FieldTint::AliceBlue);
        if (d.calendarTag) {
            field->setReadOnly(true);
            field->setContextMenuPolicy(Qt::NoContextMenu);
        }
        caption->setBuddy(field);
        field->installEventFilter(this);
        watchForQuietHover(caption);

        auto* cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(caption);
        cell->addWidget(field);
        grids[p]->addLayout(cell, d.row, d.column, 1, d.span);

        this->*d.member = field;
        boxes_[static_cast<int>(d.field)] = field;
    }
    connect(txtTarga, &QLineEdit::textEdited, this, &TfrmAutoparco::txtTargaChange);

    // The tab order is the record order.
    for (int i = 0; i + 1 < int(boxes_.size()); ++i)
        setTabOrder(boxes_[i], boxes_[i + 1]);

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
    column->setFixedWidth(340);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    imgTestata = new PictureButton(QStringLiteral("imgTestata"), QStringLiteral(":/testata_autoparco.svg"), column);
    imgTestata->setClickable(false);
    imgTestata->setFixedSize(340, 45);

    auto* photoPanel = new QGroupBox(QStringLiteral("Foto"), column);
    photoPanel->setObjectName(QStringLiteral("panFoto"));
    panels_.append(photoPanel);
    imgFoto = new PhotoBox(QStringLiteral("imgFoto"), photoPanel);
    imgFoto->setFixedSize(photo::kDefaultSize);
    imgBianco = new PhotoBox(QStringLiteral("imgBianco"), photoPanel);
    imgBianco->setFixedSize(photo::kDefaultSize);
    imgBianco->setPicture(photo::defaultCarPicture());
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
    stack->addWidget(panels_[Deadlines]);
    stack->addWidget(panels_[Notes]);
    stack->addStretch(1);
    stack->addWidget(btnCosti, 0, Qt::AlignRight);
    return column;
}

// Moving the mouse over the background, a panel, a caption, the photo or the
// heading empties the status line; the commands write their hints and the
// text boxes leave it as it is.
void TfrmAutoparco::watchForQuietHover(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    widget->setProperty("quietHover", true);
}

bool TfrmAutoparco::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int index = boxIndex(watched);
        if (index >= 0) {
            QLineEdit* field = boxes_[index];
            auto* key = static_cast<QKeyEvent*>(event);
            if (kBoxes[index].calendarTag)
                return txtDataKeyDown(field, key);
            if (field == txtTarga && txtTargaKeyDown(key))
                return true;
            return txtKeyDown(field, key);
        }
    } else if (event->type() == QEvent::MouseMove && watched->property("quietHover").toBool()) {
        // A move that a child lets through to its panel counts only when
        // the child under the mouse is quiet too (a caption, not a box).
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* under = widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!under || under->property("quietHover").toBool())
            panInfo->clear();
    }
    return WorkingWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The card on screen

QLineEdit* TfrmAutoparco::box(F field) const
{
    return boxes_.at(static_cast<std::size_t>(field));
}

QLabel* TfrmAutoparco::attachmentLabel(F field) const
{
    return attachments_.at(static_cast<std::size_t>(field) - static_cast<std::size_t>(F::File01));
}

TSchedaVeicolo TfrmAutoparco::cardRecord() const
{
    TSchedaVeicolo rec;
    for (int i = 0; i < SchedaVeicoloDef::DataFieldCount; ++i)
        rec[static_cast<F>(i)] = boxes_[i]->text();
    for (const LabelDef& l : kAttachments)
        rec[l.field] = (this->*l.member)->text();
    return rec;
}

void TfrmAutoparco::loadRecord(const TSchedaVeicolo& rec, int position)
{
    for (int i = 0; i < SchedaVeicoloDef::DataFieldCount; ++i) {
        boxes_[i]->setText(fieldtext::trimmed(rec[static_cast<F>(i)]));
        boxes_[i]->setCursorPosition(0); // a long text shows from its beginning
    }
    for (const LabelDef& l : kAttachments)
        (this->*l.member)->setText(fieldtext::trimmed(rec[l.field]));
    lblPosizione->setText(QString::number(position));
    loadPhoto();
}

void TfrmAutoparco::newCard()
{
    for (QLineEdit* field : boxes_)
        field->clear();
    for (QLabel* label : attachments_)
        label->clear();
    showDefaultPicture();
    lblPosizione->clear();
    txtTipo->setFocus();
}

void TfrmAutoparco::showEvent(QShowEvent* event)
{
    WorkingWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmAutoparco::FormShow()
{
    newCard();
}

// ---------------------------------------------------------------------------
// Commands

void TfrmAutoparco::cmdNuovoClick()
{
    newCard();
}

void TfrmAutoparco::cmdDuplicaClick()
{
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this, QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che "
                                         "questa è stata inserita in archivio."));
        return;
    }
    for (QLabel* label : attachments_)
        label->clear();
    lblPosizione->clear();
    showDefaultPicture();
    txtTipo->setFocus();
    ui::information(this, QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                         "Al termine premere Salva per inserire la scheda in archivio."));
}

bool TfrmAutoparco::requireText(QLineEdit* field, const QString& warning)
{
    if (!trimmedText(field).isEmpty())
        return true;
    ui::warning(this, warning);
    field->setFocus();
    return false;
}

void TfrmAutoparco::cmdSalvaClick()
{
    if (QWidget* editing = focusWidget())
        editing->clearFocus();
    const QString need = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
    if (!requireText(txtTipo, need + QStringLiteral("il tipo di veicolo."))
        || !requireText(txtMarca, need + QStringLiteral("la marca del veicolo."))
        || !requireText(txtModello, need + QStringLiteral("il modello del veicolo."))
        || !requireText(txtTarga, need + QStringLiteral("la targa del veicolo.")))
        return;

    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    if (archive.open().failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    const QByteArray record = cardRecord().encode();
    const QString stored = fieldtext::trimmed(lblPosizione->text());
    int position = 0;
    if (!stored.isEmpty()) {
        position = stored.toInt();
        if (archive.write(position, record).failed()) {
            ui::error(this, ArchiveError::message());
            return;
        }
    } else if (archive.append(record, position).failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    lblPosizione->setText(QString::number(position));
    archive.close();
    // A photo that could not be stored is reported instead of the success.
    if (!storePhoto())
        return;
    ui::information(this, stored.isEmpty()
                              ? QStringLiteral("La scheda corrente è stata inserita in archivio.")
                              : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
}

void TfrmAutoparco::cmdTrovaClick()
{
    // The search shows the picked card through loadRecord().
    openVehicleSearch(this, QStringLiteral("autoparco"));
}

void TfrmAutoparco::cmdFileClick()
{
    openAttachments(this, QStringLiteral("autoparco"),
                    {fieldtext::trimmed(lblFile01->text()), fieldtext::trimmed(lblDesc01->text()),
                     fieldtext::trimmed(lblFile02->text()), fieldtext::trimmed(lblDesc02->text()),
                     fieldtext::trimmed(lblFile03->text()), fieldtext::trimmed(lblDesc03->text())});
}

void TfrmAutoparco::cmdAnteprimaClick()
{
    TfrmAnteprimaAutomezzo preview(this);
    ui::runModal(preview);
}

void TfrmAutoparco::cmdStampaClick()
{
    TfrmStampaAutomezzo print(this);
    ui::runModal(print);
}

void TfrmAutoparco::cmdEsportaClick()
{
    TfrmExpAutoparco exporter(this);
    ui::runModal(exporter);
}

void TfrmAutoparco::cmdSlideshowClick()
{
    TfrmSlideshow_Automezzi slideshow(this);
    ui::runModal(slideshow);
}

void TfrmAutoparco::cmdGuidaClick()
{
    showHelp(this, HelpTopic::Autoparco);
}

void TfrmAutoparco::cmdEsciClick()
{
    close();
}

// ---------------------------------------------------------------------------
// Navigation

void TfrmAutoparco::cmdPrimoClick() { navigate(Move::First); }
void TfrmAutoparco::cmdIndietroClick() { navigate(Move::Previous); }
void TfrmAutoparco::cmdAvantiClick() { navigate(Move::Next); }
void TfrmAutoparco::cmdUltimoClick() { navigate(Move::Last); }

void TfrmAutoparco::navigate(Move move)
{
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), TSchedaVeicolo::Length);
    int n = 0;
    if (archive.open().failed() || archive.count(n).failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    if (n == 0) {
        if (move == Move::Next)
            lblPosizione->clear();
        archive.close();
        ui::information(this, kEmptyArchive);
        return;
    }
    // The card on screen: 0 when it is new.
    const int c = fieldtext::trimmed(lblPosizione->text()).toInt();
    int target = 0; // 0: nothing happens
    switch (move) {
    case Move::First: target = 1; break;
    case Move::Last: target = n; break;
    case Move::Previous: target = c == 0 ? 1 : (c == 1 ? 0 : c - 1); break;
    case Move::Next: target = c == 0 ? 1 : (c >= n ? 0 : c + 1); break;
    }
    if (target == 0)
        return;
    QByteArray raw;
    if (archive.read(target, raw).failed()) {
        ui::error(this, ArchiveError::message());
        return;
    }
    archive.close();
    loadRecord(TSchedaVeicolo::decode(raw), target);
}

// ---------------------------------------------------------------------------
// Cost ledger

void TfrmAutoparco::btnCostiClick()
{
    if (fieldtext::trimmed(lblPosizione->text()).isEmpty()) {
        ui::warning(this, QStringLiteral("Attenzione: la gestione dei costi può avvenire soltanto dopo che la scheda "
                                         "del veicolo è stata salvata in archivio."));
        return;
    }
    const QString need = QStringLiteral("Attenzione: per accedere alla gestione dei costi è necessario indicare ");
    if (!requireText(txtMarca, need + QStringLiteral("la marca del veicolo."))
        || !requireText(txtModello, need + QStringLiteral("il modello del veicolo."))
        || !requireText(txtTarga, need + QStringLiteral("la targa del veicolo.")))
        return;
    openCostLedger();
}

void TfrmAutoparco::openCostLedger()
{
    ::openCostLedger(this);
}

// ---------------------------------------------------------------------------
// Keys

int TfrmAutoparco::boxIndex(const QObject* object) const
{
    const auto at = std::find(boxes_.begin(), boxes_.end(), object);
    return at == boxes_.end() ? -1 : int(at - boxes_.begin());
}

bool TfrmAutoparco::txtKeyDown(QLineEdit* field, QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    boxes_[(boxIndex(field) + 1) % boxes_.size()]->setFocus(Qt::TabFocusReason);
    return true;
}

bool TfrmAutoparco::txtDataKeyDown(QLineEdit* field, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        field->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return txtKeyDown(field, key);
    default:
        break;
    }
    if (isQuietDateKey(key->key()))
        return false;
    openCalendar(this, QLatin1String(kBoxes[boxIndex(field)].calendarTag));
    return true;
}

bool TfrmAutoparco::txtTargaKeyDown(QKeyEvent* key)
{
    const QString typed = key->text();
    return std::any_of(typed.begin(), typed.end(), isRefusedPlateChar);
}

void TfrmAutoparco::txtTargaChange()
{
    const QString text = txtTarga->text();
    const QString plate = normalizePlate(text);
    if (plate == text)
        return;
    int leading = 0;
    while (leading < text.size() && text.at(leading).unicode() <= 0x20)
        ++leading;
    const int cursor = txtTarga->cursorPosition();
    txtTarga->setText(plate);
    txtTarga->setCursorPosition(std::clamp(cursor - std::min(leading, cursor), 0, int(plate.size())));
}
