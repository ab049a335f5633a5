#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Which copies of the program are open on the program folder, wherever they
// run. Each copy that opens its windows puts a small file of its own in the
// folder ".in-uso" (its computer, its user, since when) and holds a lock on it
// for as long as it runs; the lock goes with the process, also when it is
// killed, so a file whose lock is free is left over and is removed.
namespace backup {

class InUse {
public:
    // Announces this copy of the program; nullptr when the folder cannot be
    // written (the copy then goes unseen, as it would on a read-only folder).
    static std::unique_ptr<InUse> announce();
    ~InUse();
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    struct Held;
    explicit InUse(std::unique_ptr<Held> held);
    std::unique_ptr<Held> held_;
};

// The other copies open on the program folder now, each told as
// "PC-UFFICIO (utente mario, dalle 09:30 del 10/03/2025)"; this copy's own
// announcement is never listed.
QStringList otherCopies();

} // namespace backup
