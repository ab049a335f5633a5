#pragma once

// The archive behind a card window: the one place a card counts, reads and
// stores its record, and the one way it tells the user that the archive failed.

#include "platform/UiPort.h"
#include "shared/core/CardRules.h"
#include "storage/ArchiveError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QWidget;

// Each operation opens the archive, does its work and closes it again, as the
// record archive wants it; the object itself lives as long as its card. A
// failure is told over `owner` with the archive's message, as a message of
// the card's kind (an error on the vehicle and trip cards, a warning in the
// cost ledger), and the operation gives nothing back.
class CardArchive {
public:
    // Whether a move that goes nowhere whatever the archive holds (Previous on
    // the first card) still opens the archive, so that an empty or unreadable
    // one is told, or does nothing at all.
    enum class NowhereMove { OpensArchive, DoesNothing };

    // A stored record and its position (1-based).
    struct Stored {
        int position = 0;
        QByteArray bytes;
    };

    // `fileName` gives the archive's file when an operation starts (a plain
    // name in the program folder or an absolute path).
    CardArchive(QWidget* owner, std::function<QString()> fileName, int recordLength,
                MessageKind failure = MessageKind::Error, NowhereMove nowhere = NowhereMove::OpensArchive);
    CardArchive(QWidget* owner, const QString& fileName, int recordLength, MessageKind failure = MessageKind::Error,
                NowhereMove nowhere = NowhereMove::OpensArchive);

    // The number of records.
    std::optional<int> count();
    // The record at `position`.
    std::optional<Stored> read(int position);
    // The same, but a failure is left to the caller, without a word to the user.
    std::optional<Stored> readQuietly(int position, ArchiveError* failure = nullptr);
    // Stores `bytes` as the card at `shownPosition` (the position the card
    // shows; blank for a new card): a new card is appended after the last
    // record, a stored one is written in place. The position it went to.
    std::optional<int> store(const QString& shownPosition, const QByteArray& bytes);

    // Stores the card as store() does, but a card loaded from the archive is
    // written back only over the bytes it was loaded from (`loaded`): when
    // another workstation rewrote the record meanwhile, or when `staleBesides`
    // says something kept beside the record changed (the photo), the user is
    // asked, with `changedCaptions(current)` naming what the other
    // workstation changed, whether to overwrite it (then it is stored), to
    // see the stored card (handed to `showStored`) or to go back to the card.
    // A new card (blank position) is appended. The position the card went
    // to; nothing when it was not stored (an archive failure is told).
    std::optional<int> save(const QString& shownPosition, const QByteArray& bytes, const QByteArray& loaded,
                            const std::function<QStringList(const QByteArray& current)>& changedCaptions,
                            const std::function<void(const QByteArray& current, int position)>& showStored,
                            bool staleBesides = false);
    // A navigation command from the card whose position `position` shows: the
    // record to show, if any (cardrules::moveOutcome). An empty archive is told,
    // and Next on it empties `position`. When the move leads to a record,
    // `mayLeave` (if given) is asked first whether the card on screen may be
    // left; false keeps it, and nothing is read.
    std::optional<Stored> move(cardrules::CardMove move, QLabel* position, const std::function<bool()>& mayLeave = {});

    // Tells the user that the archive cannot be used.
    void reportFailure(const ArchiveError& failure) const;

private:
    // What the user chose about a card another workstation changed.
    enum class StaleChoice { Overwrite, ShowStored, Stay };
    StaleChoice askAboutStaleCard(const QStringList& changedCaptions) const;

    QWidget* owner_;
    std::function<QString()> fileName_;
    int recordLength_;
    MessageKind failure_;
    NowhereMove nowhere_;
};

// The texts of every field of a stored record, in layout order: what
// cardrules::differingFields compares.
template <typename R>
QStringList recordTexts(const QByteArray& bytes)
{
    QStringList texts;
    if (bytes.size() < R::Length)
        return texts;
    const R record = R::decode(bytes);
    for (std::size_t i = 0; i < R::FieldCount; ++i)
        texts.push_back(record[static_cast<typename R::Field>(i)]);
    return texts;
}

// The captions (`caption(field index)`) of the fields that differ between two
// stored records of layout R.
template <typename R>
QStringList changedFieldCaptions(const QByteArray& loaded, const QByteArray& current,
                                 const std::function<QString(int field)>& caption)
{
    QStringList captions;
    for (const int field : cardrules::differingFields(recordTexts<R>(loaded), recordTexts<R>(current)))
        captions.push_back(caption(field));
    return captions;
}
