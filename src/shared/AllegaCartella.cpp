// AllegaCartella: the attachments window of the two cards (TfrmAllegaCartella).

#include "shared/AllegaCartella.h"

#include "platform/Look.h"
#include "platform/UiPort.h"
#include "shared/OpenURL.h"
#include "shared/PictureButton.h"
#include "shared/WindowRegistry.h"
#include "shared/core/AttachmentName.h"
#include "shared/core/Environment.h"
#include "storage/StoredFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPickerTitle = QStringLiteral("Selezionare il file da allegare:");
// One entry that reads "Tutti i file (*.*)" and lists every file, with or
// without an extension (the picker shows every file for this pattern).
const QString kPickerFilter = QStringLiteral("Tutti i file (*.*)");
const QString kBadName
    = QStringLiteral("Attenzione: il nome del file allegato non è valido.\r\n\r\nIl file non può essere aperto.");
const QString kOutside = QStringLiteral(
    "Attenzione: il file allegato rimanda a una posizione esterna alla cartella dei documenti allegati."
    "\r\n\r\nIl file non può essere aperto.");
const QString kCopyFailed
    = QStringLiteral("Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati.\r\n\r\n"
                     "Il file non è stato allegato.");
const QString kBadPick
    = QStringLiteral("Attenzione: il nome del file scelto non può essere usato per un allegato.\r\n\r\n"
                     "Rinominare il file e ripetere l'operazione.");

const QString kFolder = QStringLiteral("Documenti_Allegati");
const QString kNotRead
    = QStringLiteral("Attenzione: non è stato possibile leggere il file allegato dal server degli archivi.\r\n\r\n"
                     "Il file non può essere aperto.");

// The attachment `name` among the stored files.
QString storedName(const QString& name)
{
    return kFolder + QLatin1Char('/') + name;
}

// What the folder holds under `name`, as against the bytes of the picked
// file. A link or anything but a plain file counts as another card's file: it
// is never replaced nor written through; so does a file that cannot be seen
// or read.
attachment::Occupant occupantOf(const QString& name, const QByteArray& picked)
{
    const QString stored = storedName(name);
    std::optional<storage::StoredFile> there;
    if (storage::files::stat(stored, there).failed())
        return attachment::Occupant::OtherFile;
    if (!there)
        return attachment::Occupant::Free;
    if (!storage::files::onServer(stored)) {
        const QFileInfo info(env::programPath(stored));
        if (info.isSymLink() || !info.isFile())
            return attachment::Occupant::OtherFile;
    }
    QByteArray bytes;
    if (there->size != picked.size() || storage::files::read(stored, bytes).failed() || bytes != picked)
        return attachment::Occupant::OtherFile;
    return attachment::Occupant::SameFile;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

QString numbered(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAllegaCartella"));
    setWindowTitle(QStringLiteral(" Allega file"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::sheet(QStringLiteral(
        "#TfrmAllegaCartella { background: @page; }"
        "QFrame#slot { background: white; border: 1px solid @frame; border-radius: 6px; }"
        "QFrame#slot QLabel { border: none; background: transparent; }"
        // The boxes of the three slots only, not those of the file picker.
        "QFrame#slot QLineEdit { border: 1px solid @fieldBorder; border-radius: 3px; padding: 3px; min-height: 20px; }"
        "QFrame#slot QLineEdit:read-only { background: @readOnly; color: @readOnlyText; font-weight: bold; }"
        "QFrame#slot QLineEdit:focus { background: @focus; }")));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    QLineEdit** files[] = {&txtFile01, &txtFile02, &txtFile03};
    QLineEdit** descs[] = {&txtDesc01, &txtDesc02, &txtDesc03};
    PictureButton** clears[] = {&imgCancella01, &imgCancella02, &imgCancella03};
    QPushButton** browses[] = {&btnSfoglia01, &btnSfoglia02, &btnSfoglia03};
    QPushButton** opens[] = {&btnApri01, &btnApri02, &btnApri03};

    for (int i = 0; i < 3; ++i) {
        const int n = i + 1;
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("slot"));

        auto* file = new QLineEdit(frame);
        file->setObjectName(numbered("txtFile", n));
        file->setReadOnly(true);
        file->setFocusPolicy(Qt::NoFocus); // filled by Sfoglia..., never typed into
        file->setMinimumWidth(330);
        auto* clear = new PictureButton(numbered("imgCancella", n), QStringLiteral(":/cancella_small.svg"), frame);
        clear->setFixedSize(20, 20);
        clear->setToolTip(QStringLiteral("Togli il file allegato"));
        auto* browse = button(numbered("btnSfoglia", n), QStringLiteral("Sfoglia..."), frame);
        auto* open = button(numbered("btnApri", n), QStringLiteral("Apri"), frame);
        open->setEnabled(false);
        auto* desc = new QLineEdit(frame);
        desc->setObjectName(numbered("txtDesc", n));
        desc->setMaxLength(250);

        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(12, 10, 12, 10);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(4);
        grid->addWidget(caption(QStringLiteral("Nome %1° file allegato:").arg(n), frame), 0, 0, 1, 4);
        grid->addWidget(file, 1, 0);
        grid->addWidget(clear, 1, 1);
        grid->addWidget(browse, 1, 2);
        grid->addWidget(open, 1, 3);
        grid->addWidget(caption(QStringLiteral("Descrizione %1° file allegato:").arg(n), frame), 2, 0, 1, 4);
        grid->addWidget(desc, 3, 0, 1, 4);
        grid->setColumnStretch(0, 1);
        column->addWidget(frame);

        *files[i] = file;
        *descs[i] = desc;
        *clears[i] = clear;
        *browses[i] = browse;
        *opens[i] = open;

        connect(file, &QLineEdit::textChanged, this, [this, n] { txtFileChange(n); });
        connect(clear, &PictureButton::clicked, this, [this, n] { imgCancellaClick(n); });
        connect(browse, &QPushButton::clicked, this, [this, n] { btnSfogliaClick(n); });
        connect(open, &QPushButton::clicked, this, [this, n] { btnApriClick(n); });
    }

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->setVisible(false);

    btnAnnulla = button(QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), this);
    btnAnnulla->setMinimumWidth(110);
    btnApplica = button(QStringLiteral("btnApplica"), QStringLiteral("Applica e chiudi"), this);
    btnApplica->setMinimumWidth(140);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnApplica);
    column->addSpacing(4);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
}

QString TfrmAllegaCartella::folder()
{
    return env::programPath(kFolder);
}

TfrmAllegaCartella::Slot TfrmAllegaCartella::slot(int n) const
{
    switch (n) {
    case 1: return {txtFile01, txtDesc01, imgCancella01, btnSfoglia01, btnApri01};
    case 2: return {txtFile02, txtDesc02, imgCancella02, btnSfoglia02, btnApri02};
    default: return {txtFile03, txtDesc03, imgCancella03, btnSfoglia03, btnApri03};
    }
}

void TfrmAllegaCartella::txtFileChange(int n)
{
    const Slot s = slot(n);
    s.open->setEnabled(!s.file->text().trimmed().isEmpty());
}

void TfrmAllegaCartella::imgCancellaClick(int n)
{
    slot(n).file->clear();
}

void TfrmAllegaCartella::btnSfogliaClick(int n)
{
    const QString picked = UiPort::current().openFileName(this, kPickerTitle, kPickerFilter);
    if (picked.isEmpty())
        return;
    const QString pickedName = QFileInfo(picked).fileName();
    // A name the open button would refuse is not attached at all.
    if (!attachment::isSafeName(pickedName)) {
        ui::warning(this, kBadPick);
        return;
    }
    // The copy takes a name the record can hold, so that it is found again
    // once the card is saved.
    const QString name = attachment::storableName(pickedName);

    // The slot shows the name only once the copy is in the folder; until then,
    // and whenever the copy does not happen, it stays as it was.
    QFile in(picked);
    if (!in.open(QIODevice::ReadOnly)) {
        ui::warning(this, kCopyFailed);
        return;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        ui::warning(this, kCopyFailed);
        return;
    }
    // Every card that names a copy keeps it as it is: a different file of the
    // same name is copied under a numbered name, the same file is not copied
    // twice. The copy never replaces a file that took its name meanwhile
    // (another workstation): it fails instead.
    const attachment::CopyPlace place
        = attachment::placeCopy(name, [&](const QString& candidate) { return occupantOf(candidate, bytes); });
    if (place.name.isEmpty() || (place.copy && storage::files::create(storedName(place.name), bytes).failed())) {
        ui::warning(this, kCopyFailed);
        return;
    }
    slot(n).file->setText(place.name);
}

void TfrmAllegaCartella::btnApriClick(int n)
{
    const QString text = slot(n).file->text();
    const QString name = text.trimmed();
    if (name.isEmpty())
        return;
    if (!attachment::isSafeName(text)) {
        ui::warning(this, kBadName);
        return;
    }
    if (storage::files::onServer(storedName(name))) {
        // The desktop opens a copy of the server's file; a missing file is
        // left to the desktop, as in the folder.
        QString copy;
        const ArchiveError error = storage::files::localPath(storedName(name), copy);
        if (error.failed() && error.kind() != ArchiveError::NotFound) {
            ui::warning(this, kNotRead);
            return;
        }
        TMisc::OpenFile(copy, this);
        return;
    }
    const QString dir = folder();
    const QString path = dir + QLatin1Char('/') + name;
    const QFileInfo info(path);
    // A link is followed only when it stays inside the folder; a missing file
    // is left to the desktop, as any other.
    if (info.isSymLink() || info.exists()) {
        const QString target = info.canonicalFilePath();
        if (!attachment::isInsideFolder(target, QFileInfo(dir).canonicalFilePath())) {
            ui::warning(this, kOutside);
            return;
        }
    }
    TMisc::OpenFile(path, this);
}

void TfrmAllegaCartella::btnApplicaClick()
{
    const QString tag = lblMemory->text();
    QWidget* card = nullptr;
    if (tag == QLatin1String("autoparco"))
        card = windows::find(AppWindow::Autoparco);
    else if (tag == QLatin1String("servizi"))
        card = windows::find(AppWindow::Servizi);
    if (!card)
        return;
    for (int n = 1; n <= 3; ++n) {
        const Slot s = slot(n);
        if (auto* label = card->findChild<QLabel*>(numbered("lblFile", n)))
            label->setText(s.file->text().trimmed());
        if (auto* label = card->findChild<QLabel*>(numbered("lblDesc", n)))
            label->setText(s.desc->text().trimmed());
    }
    accept();
}

void TfrmAllegaCartella::btnAnnullaClick()
{
    reject();
}

void openAttachments(QWidget* owner, const QString& tag, const AttachmentTexts& texts)
{
    TfrmAllegaCartella dialog(owner);
    dialog.lblMemory->setText(tag);
    dialog.txtFile01->setText(texts[0].trimmed());
    dialog.txtDesc01->setText(texts[1].trimmed());
    dialog.txtFile02->setText(texts[2].trimmed());
    dialog.txtDesc02->setText(texts[3].trimmed());
    dialog.txtFile03->setText(texts[4].trimmed());
    dialog.txtDesc03->setText(texts[5].trimmed());
    ui::runModal(dialog);
}
