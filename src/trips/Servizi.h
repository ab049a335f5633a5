// Servizi: the trip card (TfrmServizi), working area 3.
#pragma once

#include "shared/CardArchive.h"
#include "shared/CardChanges.h"
#include "shared/WorkingWindow.h"
#include "storage/TSchedaViaggio.h"
#include "trips/core/TripRules.h"

#include <array>

class PictureButton;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusHints;

// The trip card: working area 3. One trip at a time of Registro_Viaggi.pro,
// held in the controls; lblPosizione tells its position (empty for a new card).
// The calendar, vehicle search, attachments, trip search and trips-in-progress
// dialogs write straight into the controls; the trip sheet print reads them.
class TfrmServizi : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmServizi(QWidget* parent = nullptr);

    // Toolbar, left to right.
    PictureButton* cmdNuovo;
    PictureButton* cmdDuplica;
    PictureButton* cmdSalva;
    PictureButton* cmdTrova;
    PictureButton* cmdFile;
    PictureButton* cmdStampa;
    PictureButton* cmdPrimo;
    PictureButton* cmdIndietro;
    QLabel* lblPosizione;
    PictureButton* cmdAvanti;
    PictureButton* cmdUltimo;
    PictureButton* cmdEsporta;
    PictureButton* cmdImporta;
    PictureButton* cmdInCorso;
    PictureButton* cmdGuida;
    PictureButton* cmdEsci;

    // The 44 text boxes, in record order (fields DataPartenza .. KmPercorsi).
    QLineEdit* txtDataPartenza;
    QLineEdit* txtOraPartenza;
    QLineEdit* txtDataRientro;
    QLineEdit* txtOraRientro;
    QLineEdit* txtLuogo;
    QLineEdit* txtItinerario;
    QLineEdit* txtScopo;
    QLineEdit* txtVeicolo;
    QLineEdit* txtTarga;
    QLineEdit* txtConduttore;
    QLineEdit* txtSupplementare;
    QLineEdit* txtPersone;
    QLineEdit* txtTotViaggiatori;
    QLineEdit* txtMerce;
    QLineEdit* txtDataRif01;
    QLineEdit* txtOraRif01;
    QLineEdit* txtStazione01;
    QLineEdit* txtLitri01;
    QLineEdit* txtImporto01;
    QLineEdit* txtDataRif02;
    QLineEdit* txtOraRif02;
    QLineEdit* txtStazione02;
    QLineEdit* txtLitri02;
    QLineEdit* txtImporto02;
    QLineEdit* txtDataRif03;
    QLineEdit* txtOraRif03;
    QLineEdit* txtStazione03;
    QLineEdit* txtLitri03;
    QLineEdit* txtImporto03;
    QLineEdit* txtDataRif04;
    QLineEdit* txtOraRif04;
    QLineEdit* txtStazione04;
    QLineEdit* txtLitri04;
    QLineEdit* txtImporto04;
    QLineEdit* txtDataRif05;
    QLineEdit* txtOraRif05;
    QLineEdit* txtStazione05;
    QLineEdit* txtLitri05;
    QLineEdit* txtImporto05;
    QLineEdit* txtLitriTot;
    QLineEdit* txtImportoTot;
    QLineEdit* txtKmPartenza;
    QLineEdit* txtKmRientro;
    QLineEdit* txtKmPercorsi;

    QCheckBox* chkInCorso;
    QPushButton* btnCalcolaRif;
    QPushButton* btnCalcolaKm;
    PictureButton* impVeicolo;
    PictureButton* icoInfo;
    QLabel* titInfo;

    // Invisible: the card's attachments, and the button that takes the focus while saving.
    QLabel* lblFile01;
    QLabel* lblFile02;
    QLabel* lblFile03;
    QLabel* lblDesc01;
    QLabel* lblDesc02;
    QLabel* lblDesc03;
    QPushButton* btnFocus;

    // The status line.
    QLabel* panInfo;

    // The box of a text field of the record (DataPartenza .. KmPercorsi).
    QLineEdit* box(TSchedaViaggio::Field field) const;
    // Every box in record order.
    const std::array<QLineEdit*, TSchedaViaggio::TextFieldCount>& boxes() const { return boxes_; }

    // Puts every field of `record` into its control and shows `position`
    // (navigation, the trip search and the list of trips in progress).
    void loadRecord(const TSchedaViaggio& record, int position);
    // The same from the record's stored bytes, which a later save compares
    // with the archive before writing over them.
    void loadStored(const QByteArray& stored, int position);
    // The record as the controls hold it now.
    TSchedaViaggio cardRecord() const;
    // Before the card on screen gives way to another (a pick from the trip
    // search or the trips in progress too): true at once when it holds no
    // unsaved changes, otherwise as the user answers the question (Sì saves
    // first, No drops them, Annulla stays).
    bool mayLeaveCard();

    // Handlers.
    void FormShow();
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdFileClick();
    void cmdStampaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsportaClick();
    void cmdImportaClick();
    void cmdInCorsoClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void impVeicoloClick();
    void icoInfoClick();
    void btnCalcolaRifClick();
    void btnCalcolaKmClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the controls and their layout (ServiziLayout.cpp).
    void buildControls();
    QWidget* buildToolbar();
    QFrame* buildTripSection();
    QFrame* buildRefuellingSection();
    QFrame* buildDistanceSection();
    QLineEdit* makeBox(TSchedaViaggio::Field field, QWidget* parent);
    void connectHandlers();

    bool boxKeyPress(QLineEdit* box, TSchedaViaggio::Field field, const QKeyEvent* key);
    void boxLeft(TSchedaViaggio::Field field);

    // The two calculations; false after warning about a number that cannot be
    // read or a total the record cannot hold (the focus is then in the box).
    bool calculateRefuellingTotals();
    bool calculateDistanceDriven();
    bool reportProblem(const TripProblem& problem);
    void txtTargaChange();

    // Shows the record a navigation command leads to, if any.
    void navigate(cardrules::CardMove move);
    // Validates and stores the card; false when it was not stored (the user was told why).
    bool saveCard();
    // The caption of a field as the question about a card changed elsewhere names it.
    QString fieldCaption(TSchedaViaggio::Field field) const;
    // A new card: today's departure, every other box as a new card has it.
    void newCard();
    // The vehicle picked in the vehicle search (its record): the departure
    // reading of a new card and a blank driver box follow it (vehicleFill).
    void vehicleImported(const QByteArray& vehicle);
    // Before a save: a departure reading below the return reading of an
    // earlier trip of the same plate is asked about; false when the user
    // answered No (the focus is then on the departure reading) or the
    // register could not be read (told).
    bool departureReadingAccepted();
    // What the card holds as a save would keep it: record and position.
    QByteArray cardState() const;

    std::array<QLineEdit*, TSchedaViaggio::TextFieldCount> boxes_{};
    std::array<QLabel*, 6> attachments_{}; // File01, File02, File03, Desc01, Desc02, Desc03
    StatusHints* hints_;
    CardArchive archive_;
    CardChanges changes_;
    // The record's bytes as last loaded or saved; empty for a card not yet stored.
    QByteArray loaded_;
};
