/*
 * Wraps a fixed-length record archive for a card window. Each operation opens a RecordArchive on
 * the name returned afresh by fileName_, reads or writes, closes it, and reports any failure
 * through UiPort with the message kind given at construction. save compares the stored record with
 * the bytes the card was loaded from, inside one opening, and writes only if they still match. On
 * a mismatch it asks whether to overwrite, show the stored record, or stay. move turns a
 * navigation step into a target position using the archive's record count, then reads that record.
 */
#include "shared/CardArchive.h"

#include "storage/FieldText.h"
#include "storage/RecordArchive.h"

#include <QLabel>

namespace {

const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");

} // namespace

CardArchive::CardArchive(QWidget* owner, std::function<QString()> fileName, int recordLength, MessageKind failure,
                         NowhereMove nowhere)
    : owner_(owner),
      fileName_(std::move(fileName)),
      recordLength_(recordLength),
      failure_(failure),
      nowhere_(nowhere)
{ }

// The fixed-name form captures a copy of the name, so the callable returns the same string on
// every call.
CardArchive::CardArchive(QWidget* owner, const QString& fileName, int recordLength, MessageKind failure,
                         NowhereMove nowhere)
    : CardArchive(
        owner, [fileName] { return fileName; }, recordLength, failure, nowhere)
{ }

void CardArchive::reportFailure(const ArchiveError& failure) const
{
    UiPort::current().message(owner_, failure_, ArchiveError::message(failure));
}

// close runs even after a failed open or count, before the failure is reported; nullopt means the
// message has already been shown.
std::optional<int> CardArchive::count()
{
    RecordArchive archive(fileName_(), recordLength_);
    int n = 0;
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.count(n);
    archive.close();
    if (error.failed()) {
        reportFailure(error);
        return std::nullopt;
    }
    return n;
}

// Same open, read, close pattern but silent: the error goes to *failure when a pointer is given,
// so the caller decides whether to report it.
std::optional<CardArchive::Stored> CardArchive::readQuietly(int position, ArchiveError* failure)
{
    RecordArchive archive(fileName_(), recordLength_);
    Stored stored{position, {}};
    ArchiveError error = archive.open();
    if (error.ok())
        error = archive.read(position, stored.bytes);
    archive.close();
    if (error.failed()) {
        if (failure)
            *failure = error;
        return std::nullopt;
    }
    return stored;
}

std::optional<CardArchive::Stored> CardArchive::read(int position)
{
    ArchiveError failure;
    std::optional<Stored> stored = readQuietly(position, &failure);
    if (!stored)
        reportFailure(failure);
    return stored;
}

std::optional<int> CardArchive::store(const QString& shownPosition, const QByteArray& bytes)
{
    const QString shown = fieldtext::trimmed(shownPosition);
    RecordArchive archive(fileName_(), recordLength_);
    // A blank trimmed position appends, and append sets position to the new record's number;
    // otherwise the record at toInt of the text is overwritten in place, and a non-numeric text
    // gives 0.
    int position = shown.toInt();
    ArchiveError error = archive.open();
    if (error.ok())
        error = shown.isEmpty() ? archive.append(bytes, position) : archive.write(position, bytes);
    archive.close();
    if (error.failed()) {
        reportFailure(error);
        return std::nullopt;
    }
    return position;
}

std::optional<int> CardArchive::save(const QString& shownPosition, const QByteArray& bytes, const QByteArray& loaded,
                                     const std::function<QStringList(const QByteArray& current)>& changedCaptions,
                                     const std::function<void(const QByteArray& current, int position)>& showStored,
                                     bool staleBesides)
{
    const QString shown = fieldtext::trimmed(shownPosition);
    // A card without a shown position, or one not loaded from the archive, has nothing to compare
    // against, so it is stored plainly.
    if (shown.isEmpty() || loaded.isEmpty())
        return store(shownPosition, bytes);

    // The record is compared with what the card was loaded from under the
    // archive's lock; what stands there now is read in the same opening.
    const int position = shown.toInt();
    QByteArray current;
    {
        RecordArchive archive(fileName_(), recordLength_);
        ArchiveError error = archive.open();
        // staleBesides skips the conditional write and goes straight to reading the stored record
        // for the question.
        if (error.ok() && !staleBesides)
            error = archive.writeIfUnchanged(position, loaded, bytes);
        // Only the Changed kind counts as stale; the read that follows replaces that error, so a
        // successful read clears it, while any other error falls through to the report.
        const bool changed = staleBesides || error.kind() == ArchiveError::Changed;
        if (changed)
            error = archive.read(position, current);
        archive.close();
        if (error.failed()) {
            reportFailure(error);
            return std::nullopt;
        }
        // Not changed: the conditional write succeeded, so the save is complete.
        if (!changed)
            return position;
    }

    // Overwrite stores through store, which writes unconditionally in a new opening; the other
    // choices return nullopt, meaning nothing was saved.
    switch (askAboutStaleCard(changedCaptions(current))) {
    case StaleChoice::Overwrite: return store(shownPosition, bytes);
    case StaleChoice::ShowStored: showStored(current, position); break;
    case StaleChoice::Stay: break;
    }
    return std::nullopt;
}

CardArchive::StaleChoice CardArchive::askAboutStaleCard(const QStringList& changedCaptions) const
{
    // Yes overwrites, No shows the stored record, and any other answer stays on the card.
    switch (UiPort::current().message(owner_, MessageKind::Dilemma, cardrules::staleCardQuestion(changedCaptions))) {
    case MessageAnswer::Yes: return StaleChoice::Overwrite;
    case MessageAnswer::No: return StaleChoice::ShowStored;
    default: return StaleChoice::Stay;
    }
}

std::optional<CardArchive::Stored> CardArchive::move(cardrules::CardMove move, QLabel* position,
                                                     const std::function<bool()>& mayLeave)
{
    // A blank or non-numeric position text reads as 0.
    const int current = fieldtext::trimmed(position->text()).toInt();
    // With DoesNothing, a move that cardrules says leads nowhere returns before the archive is
    // opened, so there is no count and no message.
    if (nowhere_ == NowhereMove::DoesNothing && cardrules::goesNowhere(move, current))
        return std::nullopt;
    const std::optional<int> n = count();
    if (!n)
        return std::nullopt;
    const cardrules::MoveOutcome outcome = cardrules::moveOutcome(move, current, *n);
    // The position may be cleared and the empty-archive note shown even when the move then stops
    // at target 0.
    if (outcome.clearPosition)
        position->clear();
    if (outcome.emptyArchive)
        ui::information(owner_, kEmptyArchive);
    if (outcome.target == 0)
        return std::nullopt;
    // mayLeave is asked only once a real target exists; a false answer keeps the current card and
    // reads nothing.
    if (mayLeave && !mayLeave())
        return std::nullopt;
    return read(outcome.target);
}
