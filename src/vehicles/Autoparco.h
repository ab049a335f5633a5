// Autoparco: the vehicle card (TfrmAutoparco), working area 1.
#pragma once

#include "shared/CardArchive.h"
#include "shared/CardChanges.h"
#include "shared/WorkingWindow.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TTagliandoKm.h"
#include "vehicles/Photo.h"
#include "vehicles/core/PhotoRules.h"

#include <array>

class PhotoBox;
class PictureButton;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class StatusHints;

// The vehicle card: working area 1. One card at a time of Parco_Automezzi.pro,
// held in the controls; lblPosizione tells its position (empty for a new card).
// The search, calendar and attachments dialogs write straight into the
// controls; the cost ledger, print and preview read them.
class TfrmAutoparco : public WorkingWindow {
    Q_OBJECT
public:
    explicit TfrmAutoparco(QWidget* parent = nullptr);

    // Toolbar, left to right.
    PictureButton* cmdNuovo;
    PictureButton* cmdDuplica;
    PictureButton* cmdSalva;
    PictureButton* cmdTrova;
    PictureButton* cmdFile;
    PictureButton* cmdAnteprima;
    PictureButton* cmdStampa;
    PictureButton* cmdPrimo;
    PictureButton* cmdIndietro;
    QLabel* lblPosizione;
    PictureButton* cmdAvanti;
    PictureButton* cmdUltimo;
    PictureButton* cmdEsporta;
    PictureButton* cmdImporta;
    PictureButton* cmdSlideshow;
    PictureButton* cmdGrafici;
    PictureButton* cmdGuida;
    PictureButton* cmdEsci;

    // The 32 boxes, in record order.
    QLineEdit* txtTipo;
    QLineEdit* txtDestinazione;
    QLineEdit* txtMarca;
    QLineEdit* txtModello;
    QLineEdit* txtTarga;
    QLineEdit* txtAnno;
    QLineEdit* txtColore;
    QLineEdit* txtTelaio;
    QLineEdit* txtPneumatici;
    QLineEdit* txtStato;
    QLineEdit* txtChilometri;
    QLineEdit* txtLettura;
    QLineEdit* txtAlimentazione;
    QLineEdit* txtCilindrata;
    QLineEdit* txtKW;
    QLineEdit* txtAmbiente;
    QLineEdit* txtPosti;
    QLineEdit* txtPortata;
    QLineEdit* txtCompagnia;
    QLineEdit* txtTelAssicuratore;
    QLineEdit* txtPolizza;
    QLineEdit* txtIncidenti;
    QLineEdit* txtProprietario;
    QLineEdit* txtAutista;
    QLineEdit* txtTelAutista;
    QLineEdit* txtMeccanico;
    QLineEdit* txtTelMeccanico;
    QLineEdit* txtScadRevisione;
    QLineEdit* txtScadTagliando;
    QLineEdit* txtScadAssicurazione;
    QLineEdit* txtScadBollo;
    QLineEdit* txtNote;

    // The service by kilometres (Tagliandi_Km.pro, the record of the card's
    // position): the interval and the reading at the last service, whole km.
    QLineEdit* txtIntervalloKm;
    QLineEdit* txtKmUltimoTagliando;

    // Invisible: the card's attachments.
    QLabel* lblFile01;
    QLabel* lblFile02;
    QLabel* lblFile03;
    QLabel* lblDesc01;
    QLabel* lblDesc02;
    QLabel* lblDesc03;

    PictureButton* imgTestata;
    PhotoBox* imgFoto;   // the card's photo at full resolution
    PhotoBox* imgBianco; // invisible: the default car picture
    // Whether the card holds a photo of the vehicle (not the default picture).
    bool hasPhoto() const;
    PictureButton* btnCaricaFoto;
    PictureButton* btnSalvaFoto;
    PictureButton* btnCancFoto;
    PictureButton* btnZoomFoto;
    PictureButton* btnCosti;
    QLabel* panInfo;

    // Puts `rec` on screen as the stored card at `position`: the 32 boxes, the six
    // attachment labels, the position, then the photo of that position. The
    // navigation commands and the vehicle search show a card through it.
    void loadRecord(const TSchedaVeicolo& rec, int position);
    // The same from the record's stored bytes, which a later save compares
    // with the archive before writing over them.
    void loadStored(const QByteArray& stored, int position);
    // The card on screen as a record (the boxes as they are, unsaved typing included).
    TSchedaVeicolo cardRecord() const;
    // The service boxes as a record of Tagliandi_Km.pro.
    TTagliandoKm serviceRecord() const;
    // The box of a data field (Tipo .. Note) and the label of an attachment field (File01 .. Desc03).
    QLineEdit* box(TSchedaVeicolo::Field field) const;
    QLabel* attachmentLabel(TSchedaVeicolo::Field field) const;
    // Before the card on screen gives way to another (a search pick too): true
    // at once when it holds no unsaved changes, otherwise as the user answers
    // the question (Sì saves first, No drops them, Annulla stays).
    bool mayLeaveCard();
    // Whether the card on screen holds changes not yet saved.
    bool holdsUnsavedChanges() const;

    void FormShow();
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdFileClick();
    void cmdAnteprimaClick();
    void cmdStampaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsportaClick();
    void cmdImportaClick();
    void cmdSlideshowClick();
    void cmdGraficiClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void btnCostiClick();
    void btnCaricaFotoClick();
    void btnSalvaFotoClick();
    void btnCancFotoClick();
    void btnZoomFotoClick();

    // Key handling of the boxes; true when the key was used up.
    bool txtKeyDown(QLineEdit* box, QKeyEvent* key);     // Enter moves on, in every box
    bool txtDataKeyDown(QLineEdit* box, QKeyEvent* key); // the five date boxes
    bool txtTargaKeyDown(QKeyEvent* key);                // refused plate characters
    void txtTargaChange();                               // the plate after every change

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (AutoparcoLayout.cpp).
    void buildToolbar(QWidget* bar);
    QWidget* buildFields(QWidget* parent);
    QWidget* buildPhotoArea(QWidget* parent);
    // The calendar tag of box `index` (record order); null for a box that is not a date.
    static const char* calendarTag(int index);
    // The caption of box `index` without its colon ("Scad. bollo"), as the warnings name it.
    static QString boxCaption(int index);
    static QString serviceCaption(TTagliandoKm::Field field);

    void newCard();
    void navigate(cardrules::CardMove move);
    // Validates and stores the card; false when it was not stored (the user
    // was told why, or chose to see the card another workstation stored
    // meanwhile, which is then on screen).
    bool saveCard();
    // The captions of the fields that differ between the card as loaded and
    // `current`, as the question about a card changed elsewhere names them.
    QStringList changedCaptions(const QByteArray& current, bool photoReplaced) const;
    // What the card holds as a save would keep it: record, position, photo.
    QByteArray cardState() const;
    // The service record of `position` into the service boxes; a record that
    // cannot be read is told, and the boxes stay empty and disabled until
    // another card is shown, so that a save never writes over it.
    void loadService(int position);
    // Whether the service boxes read as whole kilometres (blank is none);
    // false after warning and putting the focus on the box that does not.
    bool checkServiceBoxes();
    // Stores the service boxes for the card at `position`; false after telling a failure.
    bool storeService(int position);

    // The photo area (AutoparcoPhoto.cpp).
    // No photo on the card (new card, duplicate, removed photo): the default picture.
    void showDefaultPicture();
    // The photo of the card's position; the default picture when there is
    // none, with a warning when a file is there but unreadable.
    void loadPhoto();
    // Writes (or takes away) the card's photo file after a save as
    // photoOnSave says; false after reporting a failure.
    bool storePhoto();
    PhotoOrigin photoOrigin_ = PhotoOrigin::NoPhoto;
    // The photo file as the card was loaded or saved: another workstation
    // that replaced it since is asked about before a save.
    photo::FileStamp loadedPhoto_;
    int boxIndex(const QObject* object) const; // -1 for anything but one of the 32 boxes

    // Opens the cost ledger of the card on screen (TfrmAllegaExcel).
    void openCostLedger();

    std::array<QLineEdit*, SchedaVeicoloDef::DataFieldCount> boxes_{};
    std::array<QLabel*, 6> attachments_{}; // File01, File02, File03, Desc01, Desc02, Desc03
    std::array<QLineEdit*, TTagliandoKm::FieldCount> serviceBoxes_{};
    // The service record as last loaded or saved (blank for a new card);
    // empty when it could not be read.
    QByteArray loadedService_;
    QList<QGroupBox*> panels_;
    StatusHints* hints_;
    CardArchive archive_;
    CardChanges changes_;
    // The record's bytes as last loaded or saved; empty for a card not yet stored.
    QByteArray loaded_;
};
