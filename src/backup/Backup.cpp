// Backup: the backup window (TfrmBackup): the backups taken, a new one, its check and its restore.

#include "backup/Backup.h"

#include "backup/core/BackupFile.h"
#include "backup/core/Restore.h"
#include "platform/Look.h"
#include "platform/ProgressNotice.h"
#include "platform/UiPort.h"
#include "shared/RecordList.h"
#include "shared/core/Environment.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Uses Italian digit grouping: 1234 shows as "1.234".
QString number(qint64 n)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

// Uses decimal units, not 1024. For example, 450000 bytes give "450 KB", 2500000 give "2,5 MB"
// with the Italian decimal comma, and 3210000000 give "3,21 GB".
QString sizeText(qint64 bytes)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    if (bytes < 1000 * 1000)
        return QStringLiteral("%1 KB").arg(italian.toString(double(bytes) / 1000.0, 'f', 0));
    if (bytes < qint64(1000) * 1000 * 1000)
        return QStringLiteral("%1 MB").arg(italian.toString(double(bytes) / 1e6, 'f', 1));
    return QStringLiteral("%1 GB").arg(italian.toString(double(bytes) / 1e9, 'f', 2));
}

// A file whose name was not recognised as a backup name shows its own file name instead of a kind.
QString kindText(const backup::BackupListing& file)
{
    if (!file.named)
        return QFileInfo(file.path).fileName();
    switch (file.kind) {
    case backup::BackupKind::Manual: return QStringLiteral("Manuale");
    case backup::BackupKind::Automatic: return QStringLiteral("Automatica");
    case backup::BackupKind::BeforeRestore: return QStringLiteral("Prima del ripristino");
    }
    return {};
}

// Busy and Failed both read as not readable; only CheckFailed reads as damaged.
QString statusText(const backup::Outcome& check)
{
    switch (check.status) {
    case backup::Status::Done: return QStringLiteral("integra");
    case backup::Status::CheckFailed: return QStringLiteral("DANNEGGIATA");
    case backup::Status::Busy:
    case backup::Status::Failed: return QStringLiteral("NON LEGGIBILE");
    }
    return {};
}

QString dateText(const QDateTime& time)
{
    return QStringLiteral("%1 alle %2")
        .arg(time.toString(QStringLiteral("dd/MM/yyyy")), time.toString(QStringLiteral("HH:mm")));
}

// "1.234 veicoli, 5.678 viaggi, 12 voci di costo e 3 foto o documenti allegati".
QString contentsText(const backup::Manifest& manifest)
{
    // count writes "1" with the singular word and any other number with the plural. For example, 1
    // trip gives "1 viaggio" and 1234 costs give "1.234 voci di costo". Only the attachments'
    // singular starts with "foto", so zero attachments alone get the "nessuna" wording, while zero
    // vehicles read "0 veicoli".
    const backup::Contents c = backup::contents(manifest);
    const auto count = [](qint64 n, const char* one, const char* many) {
        if (n == 0 && QByteArrayView(one).startsWith("foto"))
            return QStringLiteral("nessuna foto o documento allegato");
        return n == 1 ? QStringLiteral("1 %1").arg(QString::fromUtf8(one))
                      : QStringLiteral("%1 %2").arg(number(n), QString::fromUtf8(many));
    };
    return QStringLiteral("%1, %2, %3 e %4")
        .arg(count(c.vehicles, "veicolo", "veicoli"), count(c.trips, "viaggio", "viaggi"),
             count(c.costs, "voce di costo", "voci di costo"),
             count(c.attachments, "foto o documento allegato", "foto o documenti allegati"));
}

// With everyDays 0 the keep count is not mentioned. Values 1 and 7 get day and week wording, and
// any other value its number. For example, everyDays 3 and keep 5 give "una ogni 3 giorni, si
// conservano le ultime 5". The first letter is then raised to upper case.
QString scheduleText(const backup::Schedule& s)
{
    QString when;
    if (s.everyDays == 0)
        when = QStringLiteral("nessuna copia automatica");
    else if (s.everyDays == 1)
        when = QStringLiteral("copia automatica alla chiusura del programma, una al giorno");
    else if (s.everyDays == 7)
        when = QStringLiteral("copia automatica alla chiusura del programma, una alla settimana");
    else
        when = QStringLiteral("copia automatica alla chiusura del programma, una ogni %1 giorni").arg(s.everyDays);
    if (s.everyDays > 0)
        when += s.keep == 1 ? QStringLiteral(", si conserva l'ultima")
                            : QStringLiteral(", si conservano le ultime %1").arg(s.keep);
    return QStringLiteral("Cartella delle copie: %1\n%2 (impostazioni in rotamondo.ini, sezione [CopiaSicurezza]).")
        .arg(QDir::toNativeSeparators(s.folder), when.left(1).toUpper() + when.mid(1));
}

} // namespace

// Builds the heading, the schedule label, the list, a hint and the row of buttons. A double click
// on a line selects it and then runs the same check as Verifica.
TfrmBackup::TfrmBackup(QWidget* parent)
    : ListDialog(parent, QStringLiteral("TfrmBackup"), QStringLiteral(" Rotamondo - Copia di sicurezza"),
                 QSize(930, 600),
                 QStringLiteral("QLabel#lblIntestazione { color: white; padding: 0 18px; border-radius: 8px;"
                                " background: @banner; }"
                                "QLabel#lblCartella, QLabel#lblRigo03 { color: @title; }"))
{
    auto* heading = new QLabel(QStringLiteral("Copie di sicurezza degli archivi"), this);
    heading->setObjectName(QStringLiteral("lblIntestazione"));
    heading->setFont(look::verdana(15, true));
    heading->setMinimumHeight(52);

    lblCartella = new QLabel(this);
    lblCartella->setObjectName(QStringLiteral("lblCartella"));
    lblCartella->setFont(look::verdana(9, true));
    lblCartella->setWordWrap(true);
    // The label's text can be selected, so the folder path can be copied out of it.
    lblCartella->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lstRecords = new RecordList(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));

    lblRigo03 = new QLabel(QStringLiteral("Selezionare una copia nell'elenco per verificarla o ripristinarla "
                                          "(doppio clic: verifica)"),
                           this);
    lblRigo03->setObjectName(QStringLiteral("lblRigo03"));
    lblRigo03->setFont(look::verdana(9, true));

    const QSize icons(20, 20);
    btnBackup = makeButton(QStringLiteral("btnBackup"), QStringLiteral("Esegui copia"), this,
                           QStringLiteral(":/copia.svg"), icons, 150);
    btnVerifica = makeButton(QStringLiteral("btnVerifica"), QStringLiteral("Verifica"), this, {}, icons);
    btnRipristina = makeButton(QStringLiteral("btnRipristina"), QStringLiteral("Ripristina"), this, {}, icons);
    btnChiudi = makeButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this,
                           QStringLiteral(":/esci_small.svg"), icons);
    btnBackup->setToolTip(QStringLiteral("Esegue ora una copia di sicurezza di archivi, foto, documenti allegati, "
                                         "impostazioni e password"));
    btnVerifica->setToolTip(QStringLiteral("Controlla che la copia selezionata sia integra"));
    btnRipristina->setToolTip(QStringLiteral("Rimette al loro posto i dati della copia selezionata"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(btnBackup);
    buttons->addWidget(btnVerifica);
    buttons->addWidget(btnRipristina);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(heading);
    column->addWidget(lblCartella);
    column->addWidget(lstRecords, 1);
    column->addWidget(lblRigo03);
    column->addLayout(buttons);

    setTabOrder(lstRecords, btnBackup);
    setTabOrder(btnBackup, btnVerifica);
    setTabOrder(btnVerifica, btnRipristina);
    setTabOrder(btnRipristina, btnChiudi);

    connect(btnBackup, &QPushButton::clicked, this, &TfrmBackup::btnBackupClick);
    connect(btnVerifica, &QPushButton::clicked, this, &TfrmBackup::btnVerificaClick);
    connect(btnRipristina, &QPushButton::clicked, this, &TfrmBackup::btnRipristinaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &ListDialog::btnChiudiClick);
    // The row is selected first because btnVerificaClick takes its backup from the list's
    // selection.
    connect(lstRecords, &RecordList::lineDoubleClicked, this, [this](int row) {
        lstRecords->selectRow(row);
        btnVerificaClick();
    });
}

// restored_ starts false on each showing. It becomes true only when a restore completes or stops
// half way.
void TfrmBackup::FormShow()
{
    restored_ = false;
    fill();
    lstRecords->setFocus(Qt::OtherFocusReason);
}

void TfrmBackup::refreshList()
{
    // selectedPosition counts from 1 and gives 0 for the placeholder line or no selection, so
    // index is the row in shown_. After the refill the same backup is selected again if its path
    // is still listed.
    const int index = lstRecords->selectedPosition() - 1;
    fill(index >= 0 && index < shown_.size() ? shown_[index].file.path : QString());
}

void TfrmBackup::FormClose()
{
    lstRecords->clearLines();
    shown_.clear();
}

// Rebuilds shown_ in the order listBackups gives. Rows with a saved check take it from knownCheck,
// and the others are read and verified. Each list entry carries its row plus one, so a selected
// position maps back to shown_.
void TfrmBackup::fill(const QString& select)
{
    lblCartella->setText(scheduleText(backup::schedule()));
    const QList<backup::BackupListing> files = backup::listBackups();
    shown_.clear();
    {
        // Only the files not checked yet (or changed since) are read: a check is kept in the backup folder.
        qint64 toCheck = 0;
        // The first pass totals only the sizes still to be read, so the progress notice measures
        // the verifying work alone.
        for (const backup::BackupListing& file : files)
            if (!backup::knownCheck(file))
                toCheck += file.size;
        const ui::WaitCursor busy;
        ProgressNotice progress(this, QStringLiteral("Verifica delle copie di sicurezza in corso..."));
        qint64 done = 0;
        for (const backup::BackupListing& file : files) {
            Shown s{file, {}, {}};
            if (const auto known = backup::knownCheck(file)) {
                // A saved check gives only the status and creation time, so the manifest's counts
                // stay empty for these rows.
                s.check.status = known->status;
                s.manifest.created = known->created;
            } else {
                s.check = backup::verifyBackup(file.path, &s.manifest, [&](double f) {
                    // Progress is the bytes already verified plus the current file's share, over
                    // the total. With 300 MB to check, 100 MB done and the current 200 MB file at
                    // 0.5, it is (100+100)/300, about 0.67. std::max keeps the divisor at least 1.
                    progress.update((double(done) + f * double(file.size)) / double(std::max<qint64>(toCheck, 1)));
                });
                // The result is saved at once, so the next fill finds it through knownCheck and
                // does not read the file again.
                backup::noteCheck(file.path, s.check, s.manifest);
                done += file.size;
            }
            shown_.append(s);
        }
    }
    QList<ListEntry> entries;
    int selectRow = -1;
    for (int i = 0; i < shown_.size(); ++i) {
        const Shown& s = shown_[i];
        // The time the backup itself tells, once it checks out; else the one of its name or its file.
        const QDateTime taken = s.check.ok() && s.manifest.created.isValid() ? s.manifest.created : s.file.taken;
        // Fixed columns: the kind is padded or cut to 22 characters and the size right-aligned in
        // 10.
        entries.append(ListEntry{QStringLiteral("%1  %2  %3  %4")
                                     .arg(taken.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                          kindText(s.file).leftJustified(22, QLatin1Char(' '), true),
                                          sizeText(s.file.size).rightJustified(10), statusText(s.check)),
                                 i + 1});
        if (s.file.path == select)
            selectRow = i;
    }
    if (entries.isEmpty())
        entries.append(ListEntry{QStringLiteral("Nessuna copia di sicurezza nella cartella delle copie."), 0});
    lstRecords->setEntries(entries, false); // newest first
    // Without the requested path the first row is selected, if there is one.
    if (selectRow >= 0)
        lstRecords->selectRow(selectRow);
    else if (!shown_.isEmpty())
        lstRecords->selectRow(0);
}

const TfrmBackup::Shown* TfrmBackup::selected(const QString& what)
{
    const int position = lstRecords->selectedPosition();
    // Rejects position 0 (the placeholder or no selection) and anything past shown_. It warns with
    // the verb passed in, for example "da verificare".
    if (position < 1 || position > shown_.size()) {
        ui::warning(this, QStringLiteral("Selezionare nell'elenco la copia di sicurezza da %1.").arg(what));
        return nullptr;
    }
    return &shown_[position - 1];
}

// Always reads the file again, ignoring a saved check, and saves the new result. The manifest is
// cleared first, so a failing check keeps no counts from before. index must be a valid row of
// shown_.
void TfrmBackup::check(int index)
{
    Shown& s = shown_[index];
    const ui::WaitCursor busy;
    ProgressNotice progress(this, QStringLiteral("Verifica della copia di sicurezza in corso..."));
    s.manifest = {};
    s.check = backup::verifyBackup(s.file.path, &s.manifest, progress.callback());
    backup::noteCheck(s.file.path, s.check, s.manifest);
}

void TfrmBackup::btnBackupClick()
{
    // The new backup's path is the backup folder plus a Manual name built from the current time.
    const QString target
        = backup::backupFolder() + QLatin1Char('/') + backup::backupName(backup::BackupKind::Manual, env::now());
    backup::Manifest manifest;
    backup::Outcome made;
    {
        const ui::WaitCursor busy;
        ProgressNotice progress(this, QStringLiteral("Copia di sicurezza in corso..."));
        made = backup::createBackup(target, &manifest, progress.callback());
    }
    if (!made.ok()) {
        ui::error(this, made.message);
        // The list is refilled even after a failure, so it shows what the folder now holds.
        fill();
        return;
    }
    // The outcome of creating the backup is saved as its check, so fill does not read the new file
    // again.
    backup::noteCheck(target, made, manifest);
    fill(target);
    ui::information(this,
                    QStringLiteral("Copia di sicurezza eseguita: %1.\nContiene %2.")
                        .arg(QDir::toNativeSeparators(target), contentsText(manifest)));
}

void TfrmBackup::btnVerificaClick()
{
    if (!selected(QStringLiteral("verificare")))
        return;
    // selected only validates the choice; the row is read again from the list's position.
    const int index = lstRecords->selectedPosition() - 1;
    check(index);
    // A copy, not a reference: fill clears and rebuilds shown_. The copy also keeps the full
    // manifest just read, which the rebuilt row, taken from the saved check, would lack.
    const Shown s = shown_[index];
    fill(s.file.path);
    if (s.check.ok())
        ui::information(this,
                        QStringLiteral("La copia di sicurezza del %1 è integra.\nContiene %2.")
                            .arg(dateText(s.manifest.created), contentsText(s.manifest)));
    else
        ui::error(this, s.check.message);
}

void TfrmBackup::btnRipristinaClick()
{
    if (!selected(QStringLiteral("ripristinare")))
        return;
    const int index = lstRecords->selectedPosition() - 1;
    // The backup is verified again right before a restore, and one that fails the check is never
    // restored.
    check(index);
    // Copied for the same reason as in btnVerificaClick, and it is used after fill as well.
    const Shown s = shown_[index];
    if (!s.check.ok()) {
        fill(s.file.path);
        ui::error(this,
                  s.check.message
                      + QStringLiteral("\nIl ripristino non è stato fatto: i dati attuali sono "
                                       "rimasti come erano."));
        return;
    }
    // On a server the data of every workstation change, and the other workstations cannot be seen from here.
    const bool onServer = backup::restoresOnServer();
    const QString question = onServer
        ? QStringLiteral("Ripristinare sul server degli archivi i dati della copia di sicurezza del %1?\n\n"
                         "Contiene %2.\n\n"
                         "I dati attuali del server, gli stessi per tutte le postazioni, saranno sostituiti da "
                         "quelli della copia; prima saranno salvati in una copia di sicurezza a parte. Chiudere "
                         "prima il programma sulle altre postazioni: da qui non si può sapere se è aperto. Al "
                         "termine il programma si chiuderà.")
        : QStringLiteral("Ripristinare i dati della copia di sicurezza del %1?\n\n"
                         "Contiene %2.\n\n"
                         "I dati attuali saranno sostituiti da quelli della copia; prima saranno "
                         "salvati in una copia di sicurezza a parte. Al termine il programma si "
                         "chiuderà.");
    if (!ui::confirm(this, question.arg(dateText(s.manifest.created), contentsText(s.manifest))))
        return;
    QString saved;
    backup::Outcome done;
    {
        const ui::WaitCursor busy;
        ProgressNotice progress(this, QStringLiteral("Ripristino in corso..."));
        // saved receives the path of the backup of the current data that is made before the
        // restore.
        done = backup::restoreBackup(s.file.path, &saved, progress.callback());
    }
    // restorePending tells a restore left half done apart from one that never started. The former
    // closes the window just like a completed one.
    if (!done.ok() && backup::restorePending()) {
        // Stopped half way: the next start completes it; until then the data are not to be used.
        restored_ = true;
        ui::error(this, done.message + QStringLiteral("\nIl programma ora si chiude."));
        close();
        return;
    }
    if (!done.ok()) {
        fill(s.file.path);
        // A busy archive is only a warning, since nothing was changed; other failures show as
        // errors.
        if (done.status == backup::Status::Busy)
            ui::warning(this, done.message + QStringLiteral("\nIl ripristino non è stato fatto."));
        else
            ui::error(this, done.message);
        return;
    }
    restored_ = true;
    QString told = onServer
        ? QStringLiteral("I dati della copia di sicurezza del %1 sono stati ripristinati sul server degli archivi.\n"
                         "I dati di prima sono salvati nella copia %2.\n\n"
                         "Il programma ora si chiude: riaprirlo per lavorare sui dati ripristinati. Sulle altre "
                         "postazioni rimaste aperte chiuderlo e riaprirlo.")
        : QStringLiteral("I dati della copia di sicurezza del %1 sono stati ripristinati.\n"
                         "I dati di prima sono salvati nella copia %2.\n\n"
                         "Il programma ora si chiude: riaprirlo per lavorare sui dati ripristinati.");
    told = told.arg(dateText(s.manifest.created), QDir::toNativeSeparators(saved));
    // A non-empty message on a successful restore is extra information and is appended after the
    // standard text.
    if (!done.message.isEmpty())
        told += QStringLiteral("\n\n") + done.message;
    ui::information(this, told);
    // The window closes after a completed restore; restored_ stays true.
    close();
}
