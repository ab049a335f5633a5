#include "trips/TrovaServizi.h"

#include "app/Windows.h"
#include "reports/ListReport.h"
#include "shared/FocusFrame.h"
#include "shared/ListLines.h"
#include "shared/PictureButton.h"
#include "shared/SearchFilter.h"
#include "shared/UiPort.h"
#include "storage/FieldText.h"
#include "storage/RecordArchive.h"
#include "trips/Servizi.h"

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

using V = TSchedaViaggio;

// The filter page, in tab order: box, caption label, caption, field, highlight.
struct BoxSpec {
    QLineEdit* TfrmTrovaServizi::*member;
    const char* label;
    const char* caption;
    V::Field field;
};
const std::array<BoxSpec, TfrmTrovaServizi::BoxCount> kBoxes{{
    {&TfrmTrovaServizi::txtDataPartenza, "lblCampo01", "Data partenza (gg/mm/aaaa):", V::DataPartenza},
    {&TfrmTrovaServizi::txtDataRientro, "lblCampo02", "Data rientro (gg/mm/aaaa):", V::DataRientro},
    {&TfrmTrovaServizi::txtLuogo, "lblCampo03", "Luogo destinazione:", V::Luogo},
    {&TfrmTrovaServizi::txtItinerario, "lblCampo04", "Itinerario:", V::Itinerario},
    {&TfrmTrovaServizi::txtScopo, "lblCampo05", "Scopo del viaggio:", V::Scopo},
    {&TfrmTrovaServizi::txtMerce, "lblCampo06", "Merce trasportata:", V::Merce},
    {&TfrmTrovaServizi::txtVeicolo, "lblCampo07", "Marca e modello veicolo:", V::Veicolo},
    {&TfrmTrovaServizi::txtTarga, "lblCampo08", "Targa:", V::Targa},
    {&TfrmTrovaServizi::txtConduttore, "lblCampo09", "Conduttore:", V::Conduttore},
    {&TfrmTrovaServizi::txtPersone, "lblCampo10", "Altre persone a bordo:", V::Persone},
}};

QPushButton* button(const QString& name, const QString& text, QWidget* parent, const QString& icon = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(120, 34);
    b->setCursor(Qt::PointingHandCursor);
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

} // namespace

// ---------------------------------------------------------------------------
// Shared by the two trip list windows

namespace tripwindows {

void setUpDialog(QDialog* dialog, const QString& objectName, const QString& caption)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setFixedSize(862, 560);
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(QStringLiteral(
        "#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f3); }"
        "#panAvvio QLineEdit, #panContainer QLineEdit { background: white; border: 1px solid #87ceeb;"
        "  border-radius: 2px; padding: 2px 5px; }"
        "QLabel#lblAttendere { color: #c0392b; }"
        "QLabel#lblTrovate, QLabel#lblRigo03 { color: #1f4e9c; }")
                              .arg(objectName));
}

void centreOnScreen(QDialog* dialog)
{
    if (QScreen* s = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen())
        dialog->move(s->availableGeometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

ResultPage buildResultPage(QWidget* parent, const QString& objectName, bool withCounter)
{
    ResultPage r{};
    r.page = new QWidget(parent);
    r.page->setObjectName(objectName);

    auto* magnifier = new PictureButton(QStringLiteral("imgLente"), QStringLiteral(":/lente.svg"), r.page);
    magnifier->setClickable(false);
    magnifier->setFixedSize(32, 32);
    auto* guide = new QLabel(QStringLiteral("Immettere una o più parole consecutive presenti nella scheda in elenco "
                                            "da cercare e premere il pulsante Trova."),
                             r.page);
    guide->setObjectName(QStringLiteral("lblGuida"));
    guide->setFont(QFont(QStringLiteral("Verdana"), 9));
    guide->setWordWrap(true);

    r.txtTrova = new QLineEdit(r.page);
    r.txtTrova->setObjectName(QStringLiteral("txtTrova"));
    r.txtTrova->setFont(QFont(QStringLiteral("Verdana"), 11));
    r.txtTrova->setMinimumHeight(30);
    r.btnTrova = button(QStringLiteral("btnTrova"), QStringLiteral("Trova"), r.page, QStringLiteral(":/trova.svg"));

    r.lstRecords = new RecordList(r.page);
    r.lstRecords->setObjectName(QStringLiteral("lstRecords"));

    r.lblRigo03 = label(QStringLiteral("lblRigo03"),
                        QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"), r.page, 9);
    if (withCounter) {
        r.lblTrovate = label(QStringLiteral("lblTrovate"), QStringLiteral("Il presente riepilogo contiene 0 schede"),
                             r.page, 9);
        r.lblTrovate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    r.btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), r.page);
    r.btnChiudi = button(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), r.page,
                         QStringLiteral(":/esci_small.svg"));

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
    return r;
}

void loadPickedTrip(const QString& pickedLine, bool load)
{
    const QString picked = fieldtext::trimmed(pickedLine);
    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), V::Length);
    if (archive.open())
        return;
    (void)archive.scan([&](int position, const char* raw) {
        if (load && app::frmServizi && fieldtext::trimmed(tripLine(raw)) == picked)
            app::frmServizi->loadRecord(V::decode(raw), position);
        return true;
    });
}

} // namespace tripwindows

// ---------------------------------------------------------------------------
// The trip search

TSchedaViaggio::Field TfrmTrovaServizi::boxField(int box)
{
    return kBoxes[static_cast<std::size_t>(box)].field;
}

TfrmTrovaServizi::TfrmTrovaServizi(QWidget* parent) : QDialog(parent)
{
    tripwindows::setUpDialog(this, QStringLiteral("TfrmTrovaServizi"), QStringLiteral(" Trova viaggi in archivio"));

    panAvvio = buildFilterPage();
    const tripwindows::ResultPage result =
        tripwindows::buildResultPage(this, QStringLiteral("panContainer"), true);
    panContainer = result.page;
    lstRecords = result.lstRecords;
    lblRigo03 = result.lblRigo03;
    lblTrovate = result.lblTrovate;
    txtTrova = result.txtTrova;
    btnTrova = result.btnTrova;
    btnStampa = result.btnStampa;
    btnChiudi = result.btnChiudi;
    txtTrova->installEventFilter(this);

    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(panAvvio);
    pages_->addWidget(panContainer);
    pages_->setCurrentWidget(panAvvio);

    connect(btnCerca, &QPushButton::pressed, this, &TfrmTrovaServizi::btnCercaMouseDown);
    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaServizi::btnCercaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaServizi::btnAnnullaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmTrovaServizi::btnChiudiClick);
    connect(btnTrova, &QPushButton::clicked, this, &TfrmTrovaServizi::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmTrovaServizi::btnStampaClick);
    connect(lstRecords, &RecordList::lineDoubleClicked, this, &TfrmTrovaServizi::lstRecordsDblClick);
}

QWidget* TfrmTrovaServizi::buildFilterPage()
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
        const BoxSpec& spec = kBoxes[static_cast<std::size_t>(i)];
        auto* box = new QLineEdit(page);
        const QString field = QLatin1String(V::fieldName(spec.field));
        box->setObjectName(QStringLiteral("txt") + field);
        box->setFont(QFont(QStringLiteral("Verdana"), 11));
        box->setMinimumHeight(28);
        box->installEventFilter(this);
        auto* caption = label(QLatin1String(spec.label), QString::fromUtf8(spec.caption), page);
        caption->setBuddy(box);
        auto* frame = new FocusFrame(QStringLiteral("eff") + field, box, page);
        boxes_[static_cast<std::size_t>(i)] = box;
        this->*spec.member = box;
        // Two columns of five, read down the left column first.
        const int column = i / 5;
        const int row = (i % 5) * 2;
        grid->addWidget(caption, row, column);
        grid->addWidget(frame, row + 1, column);
    }
    for (int i = 0; i + 1 < BoxCount; ++i)
        setTabOrder(boxes_[static_cast<std::size_t>(i)], boxes_[static_cast<std::size_t>(i + 1)]);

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
    setTabOrder(txtPersone, btnCerca);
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

void TfrmTrovaServizi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    tripwindows::centreOnScreen(this);
    FormShow();
}

void TfrmTrovaServizi::done(int result)
{
    FormClose();
    QDialog::done(result);
}

bool TfrmTrovaServizi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == txtTrova) {
            btnTrova->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // txtDataPartenzaKeyDown and its nine twins: Enter moves to the next box,
        // after txtPersone back to txtDataPartenza.
        for (int i = 0; i < BoxCount; ++i) {
            if (watched == boxes_[static_cast<std::size_t>(i)]) {
                boxes_[static_cast<std::size_t>((i + 1) % BoxCount)]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTrovaServizi::FormShow()
{
    finder_.reset();
    txtTrova->clear();
    txtDataPartenza->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaServizi::FormClose()
{
    lstRecords->clearLines();
    lblAttendere->setVisible(false);
}

void TfrmTrovaServizi::btnCercaMouseDown()
{
    // Painted now: the search below runs before the event loop could paint it.
    lblAttendere->setVisible(true);
    lblAttendere->repaint();
}

void TfrmTrovaServizi::btnCercaClick()
{
    QStringList boxTexts;
    for (const QLineEdit* box : boxes_)
        boxTexts.append(box->text());
    const SearchFilter filter(boxTexts);
    lblConta->setText(QString::number(filter.neededMatches()));

    QStringList lines;
    RecordArchive archive(QString::fromLatin1(kArchivioViaggi), V::Length);
    ArchiveError error = archive.open();
    lstRecords->clearLines();
    if (!error) {
        error = archive.scan([&](int, const char* raw) {
            if (filter.accepts([raw](int box) { return V::read(raw, boxField(box)); }))
                lines.append(tripLine(raw));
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
    lblTrovate->setText(counterText(found, true));
    pages_->setCurrentWidget(panContainer);
    txtTrova->clear();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaServizi::btnAnnullaClick()
{
    close();
}

void TfrmTrovaServizi::btnChiudiClick()
{
    close();
}

void TfrmTrovaServizi::btnTrovaClick()
{
    finder_.findNext(this, lstRecords, txtTrova->text());
}

void TfrmTrovaServizi::btnStampaClick()
{
    listreport::print(this, QStringLiteral("Registro viaggi"), lstRecords->lines());
}

void TfrmTrovaServizi::lstRecordsDblClick()
{
    // Any failure closes the window; what was loaded before it stays loaded.
    if (lstRecords->selectedRow() >= 0)
        tripwindows::loadPickedTrip(lstRecords->selectedText(), lblMemory->text() == QLatin1String("servizi"));
    close();
}
