// AllegaExcel: the cost ledger of a vehicle (TfrmAllegaExcel).

#include "vehicles/AllegaExcel.h"

#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/CardFields.h"
#include "shared/FieldStyle.h"
#include "shared/PictureButton.h"
#include "shared/WindowRegistry.h"
#include "shared/core/Amounts.h"
#include "shared/core/Dates.h"
#include "shared/core/Environment.h"
#include "shared/core/ListLines.h"
#include "storage/FieldText.h"
#include "storage/TVoceCosto.h"
#include "vehicles/Autoparco.h"
#include "vehicles/core/CostLedgerRules.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using C = TVoceCosto;

QPushButton* button(const QString& name, const QString& text, QWidget* parent, const QString& icon = {})
{
    // Every button shares a 20×20 icon and a width of 130 through ListDialog::makeButton.
    return ListDialog::makeButton(name, text, parent, icon, QSize(20, 20), 130);
}

QLabel* hint(const QString& name, const QString& text, QWidget* parent)
{
    // A bold 9-point Verdana label that wraps, used for the instruction lines beside the find box
    // and under the list.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(look::verdana(9, true));
    l->setWordWrap(true);
    return l;
}

bool isEnter(const QKeyEvent* key)
{
    // Both the main Return key and the keypad Enter count.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The boxes a save requires, in the order they are checked.
const RequiredBox<TfrmAllegaExcel> kRequired[] = {
    {&TfrmAllegaExcel::txtData, "Attenzione: per salvare la scheda è necessario indicare la data del costo sostenuto."},
    {&TfrmAllegaExcel::txtCausale, "Attenzione: per salvare la scheda è necessario indicare la causale del costo."},
    {&TfrmAllegaExcel::txtPagatore, "Attenzione: per salvare la scheda è necessario indicare il nome del pagatore."},
    {&TfrmAllegaExcel::txtBeneficiario,
     "Attenzione: per salvare la scheda è necessario indicare il nome del beneficiario."},
    {&TfrmAllegaExcel::txtImporto, "Attenzione: per salvare la scheda è necessario indicare l'importo pagato."},
};

// The date box as its warning names it.
const QString kDateCaption = QStringLiteral("Data");

QString cardText(QLineEdit* TfrmAutoparco::*box)
{
    // Reads a box of the vehicle card through a member pointer; this is how the titles get make,
    // model and plate. The text is empty when no vehicle card is open.
    auto* card = qobject_cast<TfrmAutoparco*>(windows::find(AppWindow::Autoparco));
    return card ? (card->*box)->text() : QString();
}

} // namespace

// archive_ reads the ledger path from lblFile each time it is used, so FormShow can set the path
// after construction. changes_ compares entryState() with the state last settled.
TfrmAllegaExcel::TfrmAllegaExcel(QWidget* parent)
    : ListDialog(
        parent, QStringLiteral("TfrmAllegaExcel"), QStringLiteral(" Gestione costi veicolo"), QSize(930, 632),
        QStringLiteral("QLineEdit#txtTrova { background: white; border: 1px solid @fieldBorder;"
                       " border-radius: 2px; padding: 2px 5px; }"
                       "QLabel#lblTitolo, QLabel#lblVeicolo { color: white; padding: 0 18px; border-radius: 8px;"
                       " background: @banner; }"
                       "QLabel#lblTotale { background: black; color: white; padding: 4px 10px; }"
                       "QLabel#lblIstruzioni { color: @title; }")),
      archive_(
          this, [this] { return lblFile->text(); }, C::Length, MessageKind::Warning),
      changes_([this] { return entryState(); })
{
    panContainer = buildListPanel();
    panCosti = buildEntryPanel();
    panels_ = stackPages(panContainer, panCosti);

    // The capacities of the record fields.
    txtData->setMaxLength(10);
    txtCausale->setMaxLength(40);
    txtPagatore->setMaxLength(26);
    txtBeneficiario->setMaxLength(26);
    txtImporto->setMaxLength(15);

    // The list, print, close and find controls are wired through ListDialog; the entry buttons are
    // connected here.
    setUpList(lstRecords, btnStampa, btnChiudi);
    setUpFind(txtTrova, btnTrova);
    connect(btnAggiungi, &QPushButton::clicked, this, &TfrmAllegaExcel::btnAggiungiClick);
    connect(btnModifica, &QPushButton::clicked, this, &TfrmAllegaExcel::btnModificaClick);
    connect(btnSalva, &QPushButton::clicked, this, &TfrmAllegaExcel::btnSalvaClick);
    connect(cmdClose, &QPushButton::clicked, this, &TfrmAllegaExcel::cmdCloseClick);
    connect(impData, &PictureButton::clicked, this, &TfrmAllegaExcel::impDataClick);
    // Settled once every box holds its first text, so the fresh dialog counts as unchanged.
    changes_.settle();
}

QWidget* TfrmAllegaExcel::buildListPanel()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("panContainer"));

    lblTitolo = new QLabel(page);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(look::verdana(15, true));
    lblTitolo->setMinimumHeight(50);

    // A decorative magnifier beside the find box; it does not react to clicks.
    auto* magnifier = new PictureButton(QStringLiteral("imgLente"), QStringLiteral(":/lente.svg"), page);
    magnifier->setClickable(false);
    magnifier->setFixedSize(28, 28);
    txtTrova = new QLineEdit(page);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setFont(look::verdana(11));
    txtTrova->setMinimumHeight(30);
    btnTrova = button(QStringLiteral("btnTrova"), QStringLiteral("Trova"), page, QStringLiteral(":/trova.svg"));
    auto* findHint = hint(QStringLiteral("lblRigo01"),
                          QStringLiteral("Immettere una o più parole consecutive presenti nella scheda in elenco da "
                                         "cercare e premere il pulsante Trova."),
                          page);

    lstRecords = new RecordList(page);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    auto* editHint = hint(QStringLiteral("lblRigo02"),
                          QStringLiteral("Per modificare una voce in elenco, selezionarla con un clic e premere il "
                                         "pulsante Modifica costo."),
                          page);

    // Starts at 0,00; refreshList replaces it with the ledger's total.
    lblTotale = new QLabel(QStringLiteral("0,00"), page);
    lblTotale->setObjectName(QStringLiteral("lblTotale"));
    lblTotale->setFont(look::verdana(13, true));
    lblTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotale->setMinimumHeight(34);

    btnChiudi = button(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), page, QStringLiteral(":/esci_small.svg"));
    btnAggiungi
        = button(QStringLiteral("btnAggiungi"), QStringLiteral("Aggiungi costo"), page, QStringLiteral(":/nuovo.svg"));
    btnModifica = button(QStringLiteral("btnModifica"), QStringLiteral("Modifica costo"), page);
    btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa riepilogo"), page);

    auto* find = new QHBoxLayout;
    find->setSpacing(8);
    find->addWidget(magnifier);
    // The find box and its hint share the row's spare width two to three.
    find->addWidget(txtTrova, 2);
    find->addWidget(btnTrova);
    find->addSpacing(10);
    find->addWidget(findHint, 3);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(btnAggiungi);
    buttons->addWidget(btnModifica);
    buttons->addWidget(btnStampa);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(lblTitolo);
    column->addLayout(find);
    // The list takes all the height the other rows leave.
    column->addWidget(lstRecords, 1);
    column->addWidget(lblTotale);
    column->addWidget(editHint);
    column->addLayout(buttons);
    return page;
}

QWidget* TfrmAllegaExcel::buildEntryPanel()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("panCosti"));

    lblVeicolo = new QLabel(page);
    lblVeicolo->setObjectName(QStringLiteral("lblVeicolo"));
    lblVeicolo->setFont(look::verdana(15, true));
    lblVeicolo->setMinimumHeight(50);
    auto* instructions = new QLabel(QStringLiteral("Immettere i dati nei campi sottostanti e premere Salva."), page);
    instructions->setObjectName(QStringLiteral("lblIstruzioni"));
    instructions->setFont(look::verdana(13, true));

    // Every entry box gets a fixed size, the card font and the AliceBlue tint.
    auto makeBox = [page](const QString& name, int width) {
        auto* box = new QLineEdit(page);
        box->setObjectName(name);
        box->setFont(cardFieldFont());
        box->setFixedSize(width, 32);
        styleField(box, FieldTint::AliceBlue);
        return box;
    };
    txtData = makeBox(QStringLiteral("txtData"), 150);
    txtCausale = makeBox(QStringLiteral("txtCausale"), 520);
    txtPagatore = makeBox(QStringLiteral("txtPagatore"), 360);
    txtBeneficiario = makeBox(QStringLiteral("txtBeneficiario"), 360);
    txtImporto = makeBox(QStringLiteral("txtImporto"), 200);
    txtImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A new entry starts at 0,00, and entering the box selects that text so typing replaces it.
    txtImporto->setText(QStringLiteral("0,00"));
    selectTextOnEntry(txtImporto);
    // The dialog filters the keys and focus changes of all five boxes, for the Enter order, the
    // amount typing rules and the checks on leaving.
    for (QLineEdit* box : {txtData, txtCausale, txtPagatore, txtBeneficiario, txtImporto})
        box->installEventFilter(this);

    impData = new PictureButton(QStringLiteral("impData"), QStringLiteral(":/calendario.svg"), page);
    impData->setFixedSize(32, 32);
    impData->setToolTip(QStringLiteral("Data di oggi"));

    // Hidden labels that carry state. lblPosizione holds the position of the cost being edited,
    // blank for a new one, and lblFile holds the ledger path that archive_ reads.
    lblPosizione = new QLabel(page);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setVisible(false);
    lblFile = new QLabel(page);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setVisible(false);

    btnSalva = button(QStringLiteral("btnSalva"), QStringLiteral("Salva"), page, QStringLiteral(":/salva.svg"));
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Chiudi"), page, QStringLiteral(":/esci_small.svg"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    const QFont captionFont = look::verdana(11, true);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Data:", txtData},         {"Causale:", txtCausale},
        {"Pagatore:", txtPagatore}, {"Beneficiario:", txtBeneficiario},
        {"Importo: €", txtImporto},
    };
    int row = 0;
    // Each caption is its box's buddy; the date row also carries the button that fills in today.
    for (const auto& [caption, box] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), page);
        l->setFont(captionFont);
        l->setBuddy(box);
        grid->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        if (box == txtData) {
            auto* dateRow = new QHBoxLayout;
            dateRow->setSpacing(6);
            dateRow->addWidget(txtData);
            dateRow->addWidget(impData);
            dateRow->addStretch();
            grid->addLayout(dateRow, row, 1);
        } else {
            grid->addWidget(box, row, 1, Qt::AlignLeft);
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSalva);
    buttons->addSpacing(8);
    buttons->addWidget(cmdClose);

    auto* frame = new QWidget(page);
    frame->setObjectName(QStringLiteral("bkgCosti"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        look::sheet(QStringLiteral("#bkgCosti { background: white; border: 1px solid @frame; border-radius: 8px; }")));
    frame->setFixedWidth(820);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(40, 30, 40, 30);
    inside->addLayout(grid);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(18);
    column->addWidget(lblVeicolo);
    column->addSpacing(10);
    column->addWidget(instructions, 0, Qt::AlignHCenter);
    column->addWidget(frame, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addLayout(buttons);

    // Tab follows the same order as Enter does in eventFilter.
    setTabOrder(txtData, txtCausale);
    setTabOrder(txtCausale, txtPagatore);
    setTabOrder(txtPagatore, txtBeneficiario);
    setTabOrder(txtBeneficiario, txtImporto);
    return page;
}

TfrmAutoparco* TfrmAllegaExcel::card()
{
    // Null when the vehicle card is not open, so callers check before use.
    return qobject_cast<TfrmAutoparco*>(windows::find(AppWindow::Autoparco));
}

bool TfrmAllegaExcel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Pass, Swallow and NextField each return here, so keys in the amount box never reach the
        // Enter handling below.
        if (watched == txtImporto) {
            switch (amountKey(key->key(), key->text(), textKeptByTyping(txtImporto))) {
            case KeyVerdict::Pass: return false;
            case KeyVerdict::Swallow: return true;
            // NextField wraps round to the date box, the first of the panel.
            case KeyVerdict::NextField: txtData->setFocus(Qt::TabFocusReason); return true;
            }
        }
        if (isEnter(key)) {
            // Enter order of the entry panel: Data, Causale, Pagatore, Beneficiario, Importo.
            QLineEdit* const order[] = {txtData, txtCausale, txtPagatore, txtBeneficiario, txtImporto};
            // The last box has no next one, so Enter there is left to the base class.
            for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
                if (watched == order[i]) {
                    order[i + 1]->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
        }
    } else if (event->type() == QEvent::FocusOut && (watched == txtImporto || watched == txtData)) {
        // Leaving the field for another control; not a switch to another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or to a popup leaves the box unchecked, so no warning
        // appears while the user is elsewhere.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The amount is normalised. The date is checked for its form and warned about under
            // the caption Data.
            if (watched == txtImporto)
                txtImportoExit();
            else
                checkWhenLeft(this, txtData, BoxForm::Date, kDateCaption);
        }
    }
    // Everything not consumed above goes on to ListDialog.
    return ListDialog::eventFilter(watched, event);
}

void TfrmAllegaExcel::FormShow()
{
    // Each showing starts with an empty search and reloads the ledger.
    resetFind();
    // Make, model and plate from the vehicle card make the title, and the entry page repeats it.
    lblTitolo->setText(ledgerTitle(cardText(&TfrmAutoparco::txtMarca), cardText(&TfrmAutoparco::txtModello),
                                   cardText(&TfrmAutoparco::txtTarga)));
    lblVeicolo->setText(lblTitolo->text());
    const QString position = card() ? card()->lblPosizione->text() : QString();
    // The ledger file is named from the vehicle card's position and placed under the program path.
    // With no card open, the position passed is empty.
    lblFile->setText(env::programPath(costFileName(position)));
    refreshList();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmAllegaExcel::refreshList()
{
    // Reset first, so a load that fails before any line leaves 0,00.
    lblTotale->setText(QStringLiteral("0,00"));
    // File order, not sorted. A cost without an amount is not listed; an
    // amount that does not read as a number is listed and counts 0, and one
    // warning afterwards says how many there are. A failure of the file ends
    // the loading silently: the list and the total keep what was loaded, and
    // the total keeps its plain running form.
    CostLedger ledger;
    {
        // The wait cursor and the progress notice both end at the closing brace, before the list
        // and any message appear.
        const ui::WaitCursor busy;
        ProgressNotice progress(this);
        // loadCostLedger reads the file named in lblFile and reports progress to the notice.
        ledger = loadCostLedger(lblFile->text(), progress.callback());
    }
    const CostTotal& total = ledger.total;
    // finalText is used only for a complete load. A failed load with lines shows the running
    // total, and one with none keeps 0,00.
    if (ledger.error.ok())
        lblTotale->setText(total.finalText());
    else if (ledger.lines.count() > 0)
        lblTotale->setText(total.runningText());
    // The loaded lines move into the list, which holds them from here.
    lstRecords->setStoredLines(std::move(ledger.lines));
    tellServerFailure(ledger.error);
    // Said once the list is on screen, so that the user sees what it is about.
    if (const int unreadable = total.unreadable(); unreadable > 0)
        QTimer::singleShot(0, this, [this, unreadable] { ui::warning(this, unreadableAmountsText(unreadable)); });
}

void TfrmAllegaExcel::FormClose()
{
    // The lines are dropped on close; the next FormShow loads them again.
    lstRecords->clearLines();
}

void TfrmAllegaExcel::showEntryPanel()
{
    // Switches to the entry page and puts the cursor in the date box.
    panels_->setCurrentWidget(panCosti);
    txtData->setFocus(Qt::OtherFocusReason);
}

void TfrmAllegaExcel::btnAggiungiClick()
{
    // A new cost starts with every box as in a fresh dialog.
    txtData->clear();
    txtCausale->clear();
    txtPagatore->clear();
    txtBeneficiario->clear();
    txtImporto->setText(QStringLiteral("0,00"));
    // A blank position marks the entry as new, so saveEntry appends it after the last cost.
    lblPosizione->clear();
    // With no loaded record, there is nothing to compare the stored bytes against when saving.
    loaded_.clear();
    // Settled after the reset, so only what the user then types counts as a change.
    changes_.settle();
    showEntryPanel();
}

void TfrmAllegaExcel::btnModificaClick()
{
    // An empty list and a missing selection get separate messages: the first is information, the
    // second a warning.
    if (lstRecords->count() == 0) {
        ui::information(this, QStringLiteral("Modifica non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    if (lstRecords->selectedRow() < 0) {
        ui::warning(
            this,
            QStringLiteral("Attenzione: selezionare una voce dall'elenco prima di premere il pulsante di modifica."));
        return;
    }
    // The cost the entry was built from, whatever other costs read the same.
    // A cost that cannot be read closes the ledger without a word.
    const std::optional<CardArchive::Stored> stored = archive_.readQuietly(lstRecords->selectedPosition());
    // readQuietly gives nothing when the cost could not be read; the dialog then closes.
    if (!stored) {
        close();
        return;
    }
    // The entry is tied to the position returned with the bytes, not to the list row.
    showStoredEntry(stored->bytes, stored->position);
    showEntryPanel();
}

void TfrmAllegaExcel::showStoredEntry(const QByteArray& stored, int position)
{
    const TVoceCosto record = TVoceCosto::decode(stored);
    // Fields are shown trimmed of the padding they carry in the record.
    txtData->setText(fieldtext::trimmed(record[C::Data]));
    txtCausale->setText(fieldtext::trimmed(record[C::Causale]));
    txtPagatore->setText(fieldtext::trimmed(record[C::Pagatore]));
    txtBeneficiario->setText(fieldtext::trimmed(record[C::Beneficiario]));
    txtImporto->setText(fieldtext::trimmed(record[C::Importo]));
    lblPosizione->setText(QString::number(position));
    // The raw stored bytes are kept, so that a save can tell whether the record changed in the
    // file since it was loaded.
    loaded_ = stored;
    // Settled so the cost just loaded compares as unchanged.
    changes_.settle();
}

void TfrmAllegaExcel::btnSalvaClick()
{
    // The result is dropped here; done() is the caller that uses it.
    saveEntry();
}

bool TfrmAllegaExcel::saveEntry()
{
    // Checks run in order and stop at the first failure: the required boxes in kRequired order,
    // then the date form, then the amount.
    if (!requireFilled(this, kRequired))
        return false;
    if (!checkFormBox(this, txtData, BoxForm::Date, kDateCaption))
        return false;
    // A pasted amount that is not a number would be stored and never add up.
    bool readable = false;
    // Only the ok flag is used; the amount is stored as typed.
    parseNumber(txtImporto->text(), readable);
    if (!readable) {
        ui::warning(this,
                    QStringLiteral("Attenzione: l'importo indicato non è un numero valido.\r\n\r\n"
                                   "Correggere il valore e premere nuovamente Salva."));
        txtImporto->setFocus(Qt::OtherFocusReason);
        return false;
    }

    TVoceCosto record;
    // The record takes each box's text as it stands, untrimmed.
    record[C::Data] = txtData->text();
    record[C::Causale] = txtCausale->text();
    record[C::Pagatore] = txtPagatore->text();
    record[C::Beneficiario] = txtBeneficiario->text();
    record[C::Importo] = txtImporto->text();

    // A stored cost is rewritten in place; a new one goes after the last.
    const bool isNew = fieldtext::trimmed(lblPosizione->text()).isEmpty();
    const QByteArray bytes = record.encode();
    // save gets the position text (blank for a new cost), the new bytes and the loaded bytes. The
    // first lambda lists, by caption, the fields in which `current` differs from loaded_. The
    // second loads the given bytes and position into the boxes.
    const std::optional<int> position = archive_.save(
        lblPosizione->text(), bytes, loaded_,
        [this](const QByteArray& current) {
            // Captions indexed by field number, in the record's field order from Data to Importo.
            static const char* const kCaptions[] = {"Data", "Causale", "Pagatore", "Beneficiario", "Importo"};
            return changedFieldCaptions<TVoceCosto>(loaded_, current,
                                                    [](int field) { return QString::fromLatin1(kCaptions[field]); });
        },
        [this](const QByteArray& current, int at) { showStoredEntry(current, at); });
    // No position means nothing was saved, and the steps below do not run.
    if (!position)
        return false;
    lblPosizione->setText(QString::number(*position));
    // The saved bytes become the loaded state, so the next save compares against them.
    loaded_ = bytes;
    changes_.settle();
    // isNew was taken before the save filled lblPosizione, so the message tells an insert from an
    // update.
    ui::information(
        this,
        isNew ? QStringLiteral("La scheda corrente è stata inserita in archivio.")
              : QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    return true;
}

QByteArray TfrmAllegaExcel::entryState() const
{
    // The amount as leaving its box makes it, so that a box still being typed in compares as it will be stored.
    TVoceCosto record;
    record[C::Data] = txtData->text();
    record[C::Causale] = txtCausale->text();
    record[C::Pagatore] = txtPagatore->text();
    record[C::Beneficiario] = txtBeneficiario->text();
    // Two places, as txtImportoExit leaves it.
    record[C::Importo] = normalizeTypedAmount(txtImporto->text(), 2);
    // The position follows a newline. The same texts then compare differently at another record,
    // and a new entry differs from a stored one.
    return record.encode() + '\n' + fieldtext::trimmed(lblPosizione->text()).toLatin1();
}

void TfrmAllegaExcel::done(int result)
{
    // Only the entry page can hold unsaved changes. mayLeave may run saveEntry, and a false answer
    // keeps the dialog open.
    if (panels_->currentWidget() == panCosti && !changes_.mayLeave(this, [this] { return saveEntry(); }))
        return;
    ListDialog::done(result);
}

QString TfrmAllegaExcel::printTitle() const
{
    return ledgerPrintTitle(cardText(&TfrmAutoparco::txtMarca), cardText(&TfrmAutoparco::txtModello),
                            cardText(&TfrmAutoparco::txtTarga));
}

QStringList TfrmAllegaExcel::printedLines() const
{
    // The printout is the listed lines, followed by closing lines built from the total shown.
    return lstRecords->lines() + ledgerClosingLines(lblTotale->text());
}

void TfrmAllegaExcel::cmdCloseClick()
{
    close();
}

void TfrmAllegaExcel::impDataClick()
{
    // Puts today's date in the date box in the program's date format; changes_ sees this as an
    // edit.
    txtData->setText(formatDate(env::today()));
}

void TfrmAllegaExcel::txtImportoExit()
{
    // Normalises the typed amount to two places when the box is left.
    txtImporto->setText(normalizeTypedAmount(txtImporto->text(), 2));
}

void openCostLedger(QWidget* owner)
{
    // The dialog lives on the stack while the modal run lasts and is destroyed when it returns.
    TfrmAllegaExcel ledger(owner);
    ui::runModal(ledger);
}
