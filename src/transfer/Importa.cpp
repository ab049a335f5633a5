// Importa: the import of vehicles or trips from a spreadsheet (TfrmImporta).

#include "transfer/Importa.h"

#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/Guida.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "transfer/core/SheetReader.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using transfer::RecordKind;

namespace transfer {

// The rows of the plan as they will be stored: the row of the file, what
// becomes of it, then one column for each field the file fills.
class PreviewModel final : public QAbstractTableModel {
public:
    explicit PreviewModel(QObject* parent) : QAbstractTableModel(parent) { }

    // Clears the view, points it at `plan`, and tells the view to reload everything. The plan is
    // only borrowed, so the caller must keep it alive while it is set; `replan` passes nullptr
    // before it overwrites `plan_`, so the view never reads a plan being rebuilt.
    void setPlan(const ImportPlan* plan)
    {
        beginResetModel();
        plan_ = plan;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table is flat, so a valid parent has no children; with no plan set there are no
        // rows.
        return parent.isValid() || !plan_ ? 0 : int(plan_->rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // Two fixed columns, the source row and what the import does with it, come before one
        // column per field. For example, four fields give six columns.
        return parent.isValid() || !plan_ ? 0 : int(plan_->fields.size()) + 2;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!plan_ || !index.isValid())
            return {};
        // Only the row-number column is right-aligned; every other alignment request falls through
        // to the default.
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        // The view asks only for rows below `rowCount`, so the index fits `rows`.
        const PlannedRow& row = plan_->rows[std::size_t(index.row())];
        // The row number is shown but given no tooltip; the other columns answer both display and
        // tooltip roles with the same text.
        if (index.column() == 0)
            return role == Qt::DisplayRole ? QVariant(row.sourceRow) : QVariant();
        // A positive position means the row updates a card already in the archive, e.g. position
        // 12 reads "aggiorna la scheda 12". Zero or less means the row is stored as a new card.
        if (index.column() == 1)
            return row.position > 0 ? QStringLiteral("aggiorna la scheda %1").arg(row.position)
                                    : QStringLiteral("nuova scheda");
        // Data columns are shifted by the two fixed ones: column 2 shows the row's first value,
        // column 3 its second.
        return row.values.value(index.column() - 2);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!plan_ || orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == 0)
            return QStringLiteral("Riga");
        if (section == 1)
            return QStringLiteral("Importazione");
        // The same shift of two maps a header section onto `plan_->fields`, whose caption depends
        // on the record kind.
        return fieldCaption(plan_->kind, plan_->fields[std::size_t(section - 2)]);
    }

private:
    const ImportPlan* plan_ = nullptr;
};

} // namespace transfer

namespace {

// Picks the archive file that `shownRecord` reopens, according to the kind of record being
// imported.
QString archiveName(RecordKind kind)
{
    return QString::fromLatin1(kind == RecordKind::Vehicle ? kArchivioVeicoli : kArchivioViaggi);
}

// The record length must match the archive chosen by `archiveName` for the same kind.
int recordLength(RecordKind kind)
{
    return kind == RecordKind::Vehicle ? TSchedaVeicolo::Length : TSchedaViaggio::Length;
}

} // namespace

TfrmImporta::TfrmImporta(RecordKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setObjectName(QStringLiteral("TfrmImporta"));
    setWindowTitle(kind == RecordKind::Vehicle ? QStringLiteral("Importazione dei veicoli da un foglio di calcolo")
                                               : QStringLiteral("Importazione dei viaggi da un foglio di calcolo"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 680);

    auto* page = new QVBoxLayout(this);
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page->addWidget(lblFile);

    grpColonne = new QGroupBox(QStringLiteral("Colonne non riconosciute: scegliere il campo da riempire"), this);
    grpColonne->setObjectName(QStringLiteral("grpColonne"));
    columnsHost_ = grpColonne;
    // The grid belongs to the group box and starts empty. `buildColumns` fetches it back through
    // `layout()` with a static cast, so it has to stay a QGridLayout.
    new QGridLayout(grpColonne);
    page->addWidget(grpColonne);

    auto* options = new QHBoxLayout;
    chkTaglia = new QCheckBox(QStringLiteral("Taglia i testi più lunghi del campo"), this);
    chkTaglia->setObjectName(QStringLiteral("chkTaglia"));
    chkTaglia->setToolTip(QStringLiteral("Un testo più lungo di quanto il campo contiene viene accorciato invece di "
                                         "impedire l'importazione della riga."));
    chkAggiorna = new QCheckBox(QStringLiteral("Aggiorna le schede dei veicoli già in archivio"), this);
    chkAggiorna->setObjectName(QStringLiteral("chkAggiorna"));
    chkAggiorna->setToolTip(QStringLiteral("Un veicolo con una targa già in archivio aggiorna la sua scheda con le "
                                           "celle non vuote della riga, invece di essere saltato."));
    // Updating existing cards only applies to vehicles; `replan` also ignores the box for trips,
    // even if its state changed.
    chkAggiorna->setVisible(kind == RecordKind::Vehicle);
    options->addWidget(chkTaglia);
    options->addWidget(chkAggiorna);
    options->addStretch(1);
    page->addLayout(options);

    auto* previewCaption = new QLabel(QStringLiteral("Anteprima delle righe come verranno salvate:"), this);
    page->addWidget(previewCaption);
    grdAnteprima = new QTableView(this);
    grdAnteprima->setObjectName(QStringLiteral("grdAnteprima"));
    grdAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnteprima->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAnteprima->verticalHeader()->hide();
    grdAnteprima->verticalHeader()->setDefaultSectionSize(21);
    grdAnteprima->horizontalHeader()->setDefaultSectionSize(120);
    preview_ = new transfer::PreviewModel(this);
    grdAnteprima->setModel(preview_);
    previewCaption->setBuddy(grdAnteprima);
    page->addWidget(grdAnteprima, 3);

    auto* problemsCaption = new QLabel(QStringLiteral("Righe che non si possono importare:"), this);
    page->addWidget(problemsCaption);
    lstProblemi = new QListWidget(this);
    lstProblemi->setObjectName(QStringLiteral("lstProblemi"));
    lstProblemi->setUniformItemSizes(true);
    problemsCaption->setBuddy(lstProblemi);
    page->addWidget(lstProblemi, 1);

    lblRiepilogo = new QLabel(this);
    lblRiepilogo->setObjectName(QStringLiteral("lblRiepilogo"));
    QFont bold = lblRiepilogo->font();
    bold.setBold(true);
    lblRiepilogo->setFont(bold);
    page->addWidget(lblRiepilogo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnImporta = new QPushButton(QStringLiteral("&Importa"), this);
    btnImporta->setObjectName(QStringLiteral("btnImporta"));
    btnChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // Enter triggers Importa, the default button; Chiudi is kept from becoming default when it
    // takes focus.
    btnChiudi->setAutoDefault(false);
    btnImporta->setDefault(true);
    buttons->addWidget(btnImporta);
    buttons->addWidget(btnChiudi);
    page->addLayout(buttons);

    connect(btnImporta, &QPushButton::clicked, this, &TfrmImporta::btnImportaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmImporta::btnChiudiClick);
    connect(chkTaglia, &QCheckBox::toggled, this, &TfrmImporta::choiceChanged);
    connect(chkAggiorna, &QCheckBox::toggled, this, &TfrmImporta::choiceChanged);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("guidaKeys"));
    // F1 opens the import topic of the guide from anywhere in the window.
    connect(help, &QShortcut::activated, this, [this] { showHelp(this, HelpTopic::Importa); });
}

TfrmImporta::~TfrmImporta() = default;

bool TfrmImporta::chooseFile()
{
    const QString path = UiPort::current().openFileName(
        this, QStringLiteral("Scegli il foglio di calcolo da importare"),
        QStringLiteral("Fogli di calcolo (*.xlsx *.ods *.csv *.xls *.txt);;Tutti i file (*.*)"));
    // An empty path is how the picker reports a cancel; nothing is loaded and the caller should
    // not show the window.
    if (path.isEmpty())
        return false;
    return loadFile(path);
}

bool TfrmImporta::loadArchive()
{
    // Fills `existing_` with the archive's current records, which `planImport` uses to spot
    // updates. Errors go to the parent widget when there is one, since this window may not be
    // visible yet.
    if (const ArchiveError error = transfer::loadExisting(kind_, existing_); error.failed()) {
        ui::error(parentWidget() ? parentWidget() : this, ArchiveError::message(error));
        return false;
    }
    return true;
}

bool TfrmImporta::loadFile(const QString& path)
{
    const ui::WaitCursor busy;
    transfer::SheetRead read = transfer::readSheet(path);
    // The sheet is read before the archive, and member state is replaced only after both succeed.
    // A failure therefore leaves the previously loaded file untouched.
    if (read.error) {
        ui::warning(parentWidget() ? parentWidget() : this, read.error.message);
        return false;
    }
    if (!loadArchive())
        return false;
    path_ = path;
    table_ = std::move(read.table);
    // Columns are first matched by their headers, then overlaid with the choices remembered from
    // earlier imports of the same headers.
    fields_ = transfer::matchColumns(kind_, table_.headers);
    transfer::applyRememberedChoices(kind_, table_.headers, fields_);
    lblFile->setText(
        QStringLiteral("File: %1 (%2 righe di dati)").arg(QDir::toNativeSeparators(path)).arg(table_.rows.size()));
    // The column pickers read `fields_`, so they must be built before the plan that depends on
    // those choices.
    buildColumns();
    replan();
    return true;
}

void TfrmImporta::buildColumns()
{
    // Removes the pickers and captions left by a previous file before new ones are built for the
    // current headers.
    for (QComboBox* combo : cboColonne)
        delete combo;
    cboColonne.clear();
    auto* grid = static_cast<QGridLayout*>(grpColonne->layout());
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    unmatched_ = transfer::unmatchedColumns(kind_, table_.headers);
    const std::vector<transfer::ImportField>& fields = transfer::importFields(kind_);
    int at = 0;
    for (const int column : unmatched_) {
        const QString header = table_.headers.value(column);
        auto* caption = new QLabel(header.isEmpty() ? QStringLiteral("Colonna %1 (senza intestazione):").arg(column + 1)
                                                    : QStringLiteral("Colonna %1 \"%2\":").arg(column + 1).arg(header),
                                   grpColonne);
        auto* combo = new QComboBox(grpColonne);
        combo->setObjectName(QStringLiteral("cboColonna%1").arg(column + 1));
        // The first item is always "ignora", so a column can be left out of the import.
        combo->addItem(QStringLiteral("ignora"), transfer::kIgnored);
        for (const transfer::ImportField& f : fields)
            combo->addItem(QString::fromUtf8(f.caption), f.field);
        // `findData` returns -1 when the column's current field is not offered; `max` then falls
        // back to "ignora".
        combo->setCurrentIndex(std::max(0, combo->findData(fields_[std::size_t(column)])));
        combo->setAccessibleName(caption->text());
        combo->setMinimumWidth(220);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        caption->setBuddy(combo);
        // Three caption and picker pairs per grid row. For example, the fifth unmatched column (at
        // = 4) goes to row 1, grid columns 2 and 3.
        grid->addWidget(caption, at / 3, (at % 3) * 2);
        grid->addWidget(combo, at / 3, (at % 3) * 2 + 1);
        connect(combo, &QComboBox::currentIndexChanged, this, &TfrmImporta::choiceChanged);
        cboColonne.push_back(combo);
        ++at;
    }
    // The pairs keep to the left; what is left of the width stays empty.
    grid->setColumnStretch(6, 1);
    // When every header matched a field, there is nothing to choose and the group is hidden.
    grpColonne->setVisible(!unmatched_.empty());
}

void TfrmImporta::choiceChanged()
{
    // Picker i was built for `unmatched_[i]` in the same order, so the pair maps directly. The
    // bound on both sizes guards against the lists differing.
    for (std::size_t i = 0; i < cboColonne.size() && i < unmatched_.size(); ++i)
        fields_[std::size_t(unmatched_[i])] = cboColonne[i]->currentData().toInt();
    replan();
}

void TfrmImporta::replan()
{
    transfer::ImportOptions options;
    options.cutLongTexts = chkTaglia->isChecked();
    options.updateExisting = kind_ == RecordKind::Vehicle && chkAggiorna->isChecked();
    // Detaches the view before `plan_` is replaced, so no repaint during planning reads a
    // half-built plan.
    preview_->setPlan(nullptr);
    {
        // Over the card while the window is not shown yet.
        ProgressNotice notice(isVisible() ? this : parentWidget(), QStringLiteral("Lettura del foglio in corso..."));
        plan_ = transfer::planImport(kind_, table_, fields_, existing_, options,
                                     [&notice](double fraction) { notice.update(fraction); });
    }
    preview_->setPlan(&plan_);
    // The model reset restores default widths, so the two fixed columns are narrowed again after
    // each plan.
    grdAnteprima->setColumnWidth(0, 50);
    grdAnteprima->setColumnWidth(1, 150);
    lstProblemi->clear();
    QStringList texts;
    texts.reserve(qsizetype(plan_.problems.size()));
    for (const transfer::RowProblem& problem : plan_.problems)
        texts.append(problem.text());
    lstProblemi->addItems(texts);
    lblRiepilogo->setText(plan_.summary());
    // Import is possible only when at least one row can be stored.
    btnImporta->setEnabled(!plan_.rows.empty());
}

QString TfrmImporta::confirmText(const transfer::ImportPlan& plan)
{
    const int rows = int(plan.rows.size());
    QString text = plan.kind == RecordKind::Vehicle
        ? QStringLiteral("Importare %1 nell'archivio dei veicoli?")
              .arg(rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rows))
        : QStringLiteral("Importare %1 nel registro dei viaggi?")
              .arg(rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rows));
    // Rows the plan could not take are the file's total minus the planned ones, e.g. 10 and 7 give
    // "Le 3 righe …".
    const int left = plan.totalRows - rows;
    if (left > 0)
        text += left == 1
            ? QStringLiteral("\r\n\r\nLa riga indicata nell'elenco dei problemi non sarà importata.")
            : QStringLiteral("\r\n\r\nLe %1 righe indicate nell'elenco dei problemi non saranno importate.").arg(left);
    return text;
}

QString TfrmImporta::doneText(const transfer::ImportPlan& plan)
{
    const int appended = plan.appends();
    QStringList parts;
    if (appended > 0)
        parts.append(appended == 1 ? QStringLiteral("1 nuova scheda")
                                   : QStringLiteral("%1 nuove schede").arg(appended));
    if (plan.updates > 0)
        parts.append(plan.updates == 1 ? QStringLiteral("1 scheda aggiornata")
                                       : QStringLiteral("%1 schede aggiornate").arg(plan.updates));
    // Non-empty parts are joined with " e ", e.g. 3 appended and 1 updated gives "3 nuove schede e
    // 1 scheda aggiornata".
    return QStringLiteral("Importazione completata: %1.").arg(parts.join(QStringLiteral(" e ")));
}

QString TfrmImporta::failedText()
{
    return QStringLiteral("Attenzione: l'importazione non è riuscita e nessuna riga è stata importata: l'archivio è "
                          "rimasto com'era.\r\n\r\nAccertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma, che il disco non sia pieno e che nessun altro stia salvando "
                          "schede, poi riprovare.");
}

QString TfrmImporta::nothingText()
{
    return QStringLiteral("Attenzione: nel file non ci sono righe da importare.");
}

void TfrmImporta::btnImportaClick()
{
    if (plan_.rows.empty()) {
        ui::warning(this, nothingText());
        return;
    }
    if (!ui::confirm(this, confirmText(plan_)))
        return;
    // What the archive holds now, in case another copy of the program saved meanwhile.
    if (!loadArchive())
        return;
    // The plan is rebuilt against the reloaded archive, so the rows stored may differ from those
    // confirmed. It is checked for emptiness again.
    replan();
    if (plan_.rows.empty()) {
        ui::warning(this, nothingText());
        return;
    }
    // Column choices are remembered only when an import actually goes ahead.
    transfer::rememberChoices(kind_, table_.headers, fields_);
    int first = 0;
    {
        ProgressNotice notice(this, QStringLiteral("Importazione in corso..."));
        // `storePlan` reports through `first` the position of the first card it stored. A failure
        // leaves the archive as it was, so the archive is reloaded and the plan redone to show its
        // real state.
        if (transfer::storePlan(
                plan_, [&notice](double fraction) { notice.update(fraction); }, &first)
                .failed()) {
            ui::error(this, failedText());
            loadArchive();
            replan();
            return;
        }
    }
    // Only the first row that updates a card matters. Its position is used when `storePlan` left
    // `first` at 0, otherwise `first` is kept, and the loop stops there.
    for (const transfer::PlannedRow& row : plan_.rows) {
        if (row.position > 0) {
            first = first > 0 ? first : row.position;
            break;
        }
    }
    shownPosition_ = first;
    ui::information(this, doneText(plan_));
    // Closing with accept lets the opener read `shownPosition` and `shownRecord`.
    accept();
}

void TfrmImporta::btnChiudiClick()
{
    reject();
}

QByteArray TfrmImporta::shownRecord() const
{
    QByteArray record;
    // Zero means nothing was stored, and the record comes back empty.
    if (shownPosition_ <= 0)
        return record;
    RecordArchive archive(archiveName(kind_), recordLength(kind_));
    // The archive is opened afresh on each call, and any failure in opening or reading yields an
    // empty record.
    if (archive.open().failed() || archive.read(shownPosition_, record).failed())
        return {};
    return record;
}
