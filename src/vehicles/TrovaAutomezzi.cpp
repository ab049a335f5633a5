#include "vehicles/TrovaAutomezzi.h"

#include "app/Windows.h"
#include "reports/ListReport.h"
#include "shared/FocusFrame.h"
#include "shared/ListLines.h"
#include "shared/PictureButton.h"
#include "shared/SearchFilter.h"
#include "shared/UiPort.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "summary/MenuRiepCosti.h"
#include "trips/Servizi.h"
#include "vehicles/Autoparco.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

using V = TSchedaVeicolo;

// The filter page, in tab order: box, caption label, caption, field, highlight.
struct FilterBox {
    const char* box;
    const char* label;
    const char* caption;
    V::Field field;
    const char* highlight;
};
constexpr std::array<FilterBox, TfrmTrovaAutomezzi::BoxCount> kBoxes{{
    {"txtTipo", "lblCampo01", "Tipo veicolo:", V::Tipo, "effCampo01"},
    {"txtDestinazione", "lblCampo02", "Destinazione ed uso:", V::Destinazione, "effCampo02"},
    {"txtMarca", "lblCampo09", "Marca:", V::Marca, "effCampo09"},
    {"txtModello", "lblCampo10", "Modello:", V::Modello, "effCampo10"},
    {"txtTarga", "lblCampo05", "Targa:", V::Targa, "effCampo05"},
    {"txtStato", "lblCampo06", "Stato veicolo:", V::Stato, "effCampo06"},
    {"txtAutista", "lblCampo07", "Autista:", V::Autista, "effCampo07"},
    {"txtMeccanico", "lblCampo08", "Meccanico:", V::Meccanico, "effCampo08"},
    {"txtProprietario", "lblCampo03", "Proprietario:", V::Proprietario, "effCampo03"},
    {"txtNote", "lblCampo04", "Note:", V::Note, "effCampo04"},
}};

const QString kTagAutoparco = QStringLiteral("autoparco");
const QString kTagServizi = QStringLiteral("servizi");
const QString kTagRiepCosti = QStringLiteral("riepcosti");

QPushButton* button(const QString& name, const QString& text, QWidget* parent, const QString& icon = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(120, 34);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(20, 20));
    if (!icon.isEmpty())
        b->setIcon(QIcon(icon));
    return b;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent, int pointSize = 10)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(QFont(QStringLiteral("Verdana"), pointSize, QFont::Bold));
    return l;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A text box of a window built elsewhere, reached by its name.
void setBoxText(QWidget* window, const char* name, const QString& text)
{
    if (!window)
        return;
    if (auto* box = window->findChild<QLineEdit*>(QLatin1String(name)))
        box->setText(text);
}

} // namespace

TSchedaVeicolo::Field TfrmTrovaAutomezzi::boxField(int box)
{
    return kBoxes[static_cast<std::size_t>(box)].field;
}

TfrmTrovaAutomezzi::TfrmTrovaAutomezzi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmTrovaAutomezzi"));
    setWindowTitle(QStringLiteral(" Trova schede veicoli in archivio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(862, 560);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#TfrmTrovaAutomezzi { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f3); }"
        "#panAvvio QLineEdit { background: white; border: 1px solid #87ceeb; border-radius: 2px; padding: 2px 5px; }"
        "#panContainer QLineEdit { background: white; border: 1px solid #87ceeb; border-radius: 2px; padding: 2px 5px; }"
        "QLabel#lblAttendere { color: #c0392b; }"
        "QLabel#lblTrovate, QLabel#lblRigo03 { color: #1f4e9c; }"));

    panAvvio = buildFilterPage();
    panContainer = buildResultPage();
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(panAvvio);
    pages_->addWidget(panContainer);
    pages_->setCurrentWidget(panAvvio);

    connect(btnCerca, &QPushButton::pressed, this, &TfrmTrovaAutomezzi::btnCercaMouseDown);
    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaAutomezzi::btnCercaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaAutomezzi::btnAnnullaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmTrovaAutomezzi::btnChiudiClick);
    connect(btnTrova, &QPushButton::clicked, this, &TfrmTrovaAutomezzi::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmTrovaAutomezzi::btnStampaClick);
    connect(lstRecords, &RecordList::lineDoubleClicked, this, &TfrmTrovaAutomezzi::lstRecordsDblClick);
}

QWidget* TfrmTrovaAutomezzi::buildFilterPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("panAvvio"));

    auto* banner = new PictureButton(QStringLiteral("imgBanner"), QStringLiteral(":/cerca_banner.svg"), page);
    banner->setClickable(false);
    banner->setFixedSize(800, 70);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < BoxCount; ++i) {
        const FilterBox& entry = kBoxes[static_cast<std::size_t>(i)];
        auto* box = new QLineEdit(page);
        box->setObjectName(QLatin1String(entry.box));
        box->setFont(QFont(QStringLiteral("Verdana"), 11));
        box->setMinimumHeight(28);
        box->installEventFilter(this);
        auto* caption = label(QLatin1String(entry.label), QString::fromUtf8(entry.caption), page);
        caption->setBuddy(box);
        auto* frame = new FocusFrame(QLatin1String(entry.highlight), box, page);
        boxes_[static_cast<std::size_t>(i)] = box;
        frames_[static_cast<std::size_t>(i)] = frame;
        // Two columns of five, read down the left column first.
        const int column = i / 5;
        const int row = (i % 5) * 2;
        grid->addWidget(caption, row, column);
        grid->addWidget(frame, row + 1, column);
    }
    for (int i = 0; i + 1 < BoxCount; ++i)
        setTabOrder(boxes_[static_cast<std::size_t>(i)], boxes_[static_cast<std::size_t>(i + 1)]);
    txtTipo = boxes_[0];
    txtDestinazione = boxes_[1];
    txtMarca = boxes_[2];
    txtModello = boxes_[3];
    txtTarga = boxes_[4];
    txtStato = boxes_[5];
    txtAutista = boxes_[6];
    txtMeccanico = boxes_[7];
    txtProprietario = boxes_[8];
    txtNote = boxes_[9];

    lblAttendere = label(QStringLiteral("lblAttendere"), QStringLiteral("Ricerca schede in corso. Attendere..."), page, 11);
    lblAttendere->setVisible(false);
    lblConta = new QLabel(page);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lblConta->setVisible(false);
    lblMemory = new QLabel(page);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->setVisible(false);

    btnCerca = button(QStringLiteral("btnCerca"), QStringLiteral("Cerca"), page, QStringLiteral(":/lente.svg"));
    btnAnnulla = button(QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"), page, QStringLiteral(":/esci_small.svg"));
    setTabOrder(txtNote, btnCerca);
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

QWidget* TfrmTrovaAutomezzi::buildResultPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("panContainer"));

    auto* magnifier = new PictureButton(QStringLiteral("imgLente"), QStringLiteral(":/lente.svg"), page);
    magnifier->setClickable(false);
    magnifier->setFixedSize(32, 32);
    auto* guide = new QLabel(QStringLiteral("Immettere una o più parole consecutive presenti nella scheda in elenco "
                                            "da cercare e premere il pulsante Trova."),
                             page);
    guide->setObjectName(QStringLiteral("lblGuida"));
    guide->setFont(QFont(QStringLiteral("Verdana"), 9));
    guide->setWordWrap(true);

    txtTrova = new QLineEdit(page);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setFont(QFont(QStringLiteral("Verdana"), 11));
    txtTrova->setMinimumHeight(30);
    txtTrova->installEventFilter(this);
    btnTrova = button(QStringLiteral("btnTrova"), QStringLiteral("Trova"), page, QStringLiteral(":/trova.svg"));

    lstRecords = new RecordList(page);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));

    lblRigo03 = label(QStringLiteral("lblRigo03"),
                      QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"), page, 9);
    lblTrovate = label(QStringLiteral("lblTrovate"), counterText(0, false), page, 9);
    lblTrovate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), page);
    btnChiudi = button(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), page, QStringLiteral(":/esci_small.svg"));

    auto* find = new QHBoxLayout;
    find->setSpacing(8);
    find->addWidget(magnifier);
    find->addWidget(txtTrova, 2);
    find->addWidget(btnTrova);
    find->addSpacing(10);
    find->addWidget(guide, 3);

    auto* notes = new QHBoxLayout;
    notes->addWidget(lblRigo03);
    notes->addStretch();
    notes->addWidget(lblTrovate);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStampa);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addLayout(find);
    column->addWidget(lstRecords, 1);
    column->addLayout(notes);
    column->addLayout(buttons);
    return page;
}

void TfrmTrovaAutomezzi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormShow();
}

void TfrmTrovaAutomezzi::done(int result)
{
    FormClose();
    QDialog::done(result);
}

bool TfrmTrovaAutomezzi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == txtTrova) {
            btnTrova->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // txtTipoKeyDown and its nine twins: Enter moves to the next box, after txtNote back to txtTipo.
        for (int i = 0; i < BoxCount; ++i) {
            if (watched == boxes_[static_cast<std::size_t>(i)]) {
                boxes_[static_cast<std::size_t>((i + 1) % BoxCount)]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTrovaAutomezzi::FormShow()
{
    finder_.reset();
    txtTrova->clear();
    txtTipo->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaAutomezzi::FormClose()
{
    lstRecords->clearLines();
    lblAttendere->setVisible(false);
}

void TfrmTrovaAutomezzi::btnCercaMouseDown()
{
    // Painted now: the search below runs before the event loop could paint it.
    lblAttendere->setVisible(true);
    lblAttendere->repaint();
}

void TfrmTrovaAutomezzi::btnCercaClick()
{
    QStringList boxTexts;
    for (const QLineEdit* box : boxes_)
        boxTexts.append(box->text());
    const SearchFilter filter(boxTexts);
    lblConta->setText(QString::number(filter.neededMatches()));

    QStringList lines;
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), V::Length);
    ArchiveError error = archive.open();
    if (!error) {
        error = archive.scan([&](int, const char* raw) {
            if (filter.accepts([raw](int box) { return V::read(raw, boxField(box)); }))
                lines.append(vehicleSearchLine(raw));
            return true;
        });
    }
    archive.close();
    if (error) {
        // The filter page stays, its wait notice still showing; the user may try again.
        ui::notice(this, ArchiveError::message());
        return;
    }

    const qsizetype found = lines.size();
    lstRecords->setLines(std::move(lines));
    lblTrovate->setText(counterText(found, false));
    pages_->setCurrentWidget(panContainer);
    txtTrova->clear();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaAutomezzi::btnAnnullaClick()
{
    close();
}

void TfrmTrovaAutomezzi::btnChiudiClick()
{
    close();
}

void TfrmTrovaAutomezzi::btnTrovaClick()
{
    finder_.findNext(this, lstRecords, txtTrova->text());
}

void TfrmTrovaAutomezzi::btnStampaClick()
{
    listreport::print(this, QStringLiteral("Riepilogo schede veicoli in archivio"), lstRecords->lines());
}

void TfrmTrovaAutomezzi::lstRecordsDblClick()
{
    // Any failure closes the window; what was applied before it stays applied.
    if (lstRecords->selectedRow() < 0) {
        close();
        return;
    }
    const QString picked = fieldtext::trimmed(lstRecords->selectedText());
    RecordArchive archive(QString::fromLatin1(kArchivioVeicoli), V::Length);
    if (archive.open().ok()) {
        // Every vehicle with the same line is applied in turn: of identical
        // lines the last one in the file is the one that remains.
        (void)archive.scan([&](int position, const char* raw) {
            if (fieldtext::trimmed(vehicleSearchLine(raw)) == picked)
                applyPicked(V::decode(raw), position);
            return true;
        });
    }
    archive.close();
    close();
}

void TfrmTrovaAutomezzi::applyPicked(const TSchedaVeicolo& record, int position)
{
    const QString tag = lblMemory->text();
    if (tag == kTagAutoparco) {
        if (app::frmAutoparco)
            app::frmAutoparco->loadRecord(record, position);
    } else if (tag == kTagServizi) {
        QWidget* card = app::frmServizi;
        setBoxText(card, "txtVeicolo",
                   fieldtext::trimmed(record[V::Marca]) + u' ' + fieldtext::trimmed(record[V::Modello]));
        setBoxText(card, "txtTarga", fieldtext::trimmed(record[V::Targa]));
    } else if (tag == kTagRiepCosti) {
        setBoxText(app::frmMenuRiepCosti, "txtCliente", fieldtext::trimmed(record[V::Targa]));
    }
}

void openVehicleSearch(QWidget* owner, const QString& tag)
{
    TfrmTrovaAutomezzi search(owner);
    search.lblMemory->setText(tag);
    ui::runModal(search);
}
