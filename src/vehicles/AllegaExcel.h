// AllegaExcel: the cost ledger of a vehicle (TfrmAllegaExcel).
#pragma once

#include "shared/CardArchive.h"
#include "shared/CardChanges.h"
#include "shared/ListDialog.h"

class PictureButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class TfrmAutoparco;

// The cost ledger of the vehicle on the vehicle card: the list of its costs
// (Costi_Veicolo_<position>.pro, in file order) with their total, and an entry
// panel to add a cost or change one. It reads the card's position, brand,
// model and plate straight from the card while it is open.
class TfrmAllegaExcel : public ListDialog {
    Q_OBJECT
public:
    explicit TfrmAllegaExcel(QWidget* parent = nullptr);

    // List panel.
    QWidget* panContainer;
    QLabel* lblTitolo;
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    RecordList* lstRecords;
    QLabel* lblTotale;
    QPushButton* btnChiudi;
    QPushButton* btnAggiungi;
    QPushButton* btnModifica;
    QPushButton* btnStampa;

    // Entry panel.
    QWidget* panCosti;
    QLineEdit* txtData;
    PictureButton* impData;
    QLineEdit* txtCausale;
    QLineEdit* txtPagatore;
    QLineEdit* txtBeneficiario;
    QLineEdit* txtImporto;
    QPushButton* btnSalva;
    QPushButton* cmdClose;
    QLabel* lblPosizione; // hidden: the position of the cost being edited, blank for a new one
    QLabel* lblFile;      // hidden: the full path of the vehicle's cost file

    QLabel* lblVeicolo; // the vehicle, above the entry fields

    void FormShow() override;
    void FormClose() override;

protected:
    void refreshList() override;

public:
    void btnAggiungiClick();
    void btnModificaClick();
    void btnSalvaClick();
    void cmdCloseClick();
    void impDataClick();
    void txtImportoExit();

protected:
    // The print of the list: the vehicle in the title, the total after the lines.
    QString printTitle() const override;
    QStringList printedLines() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every way of closing: an entry not yet saved is asked about first.
    void done(int result) override;

private:
    // Validates and stores the entry; false when it was not stored (the user was told why).
    bool saveEntry();
    // The entry as a save would store it, and its position.
    QByteArray entryState() const;
    QWidget* buildListPanel();
    QWidget* buildEntryPanel();
    void showEntryPanel();
    // Fills the entry panel with the stored cost `stored` at `position`.
    void showStoredEntry(const QByteArray& stored, int position);
    static TfrmAutoparco* card();

    QStackedLayout* panels_ = nullptr;
    // The vehicle's cost file (lblFile); a failure to store a cost is a warning.
    CardArchive archive_;
    CardChanges changes_;
    // The cost's bytes as last loaded or saved; empty for a cost not yet stored.
    QByteArray loaded_;
};

// Opens the cost ledger of the card on screen over `owner`: creates it, shows
// it modally, destroys it. The card's own checks (stored card, brand, model,
// plate) come before.
void openCostLedger(QWidget* owner);
