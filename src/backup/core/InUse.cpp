/*
 * Marks this process as using the program folder with a small locked file under ".in-uso", and
 * finds the marks of other processes. announce names the file after the host and process id,
 * writes a line with host, user and time, and then takes an exclusive lock held for the life of
 * the InUse. The destructor unlocks, closes and deletes the file. otherCopies skips this process's
 * own file, reports each file whose lock it cannot take as another copy, and deletes each file it
 * can lock as left behind.
 */
#include "backup/core/InUse.h"

#include "shared/core/Environment.h"
#include "storage/ArchiveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace backup {
namespace {

const QString kFolder = QStringLiteral(".in-uso");

// The announcement of this process, never taken for another copy.
QString g_own;

QString userName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user;
}

} // namespace

struct InUse::Held {
    QString path;
    platform::ArchiveFile file;
    explicit Held(const QString& p) : path(p), file(p) { }
};

InUse::InUse(std::unique_ptr<Held> held) : held_(std::move(held)) { }

std::unique_ptr<InUse> InUse::announce()
{
    const QString folder = env::programPath(kFolder);
    if (!QDir().mkpath(folder))
        return nullptr;
    const QString host = QSysInfo::machineHostName();
    const QString path = folder
        + QStringLiteral("/%1-%2")
              .arg(host.isEmpty() ? QStringLiteral("pc") : host)
              .arg(QCoreApplication::applicationPid());
    const QDateTime now = env::now();
    const QByteArray text = QStringLiteral("%1 (utente %2, dalle %3 del %4)")
                                .arg(host.isEmpty() ? QStringLiteral("computer senza nome") : host,
                                     userName().isEmpty() ? QStringLiteral("sconosciuto") : userName(),
                                     now.toString(QStringLiteral("HH:mm")), now.toString(QStringLiteral("dd/MM/yyyy")))
                                .toUtf8();
    auto held = std::make_unique<Held>(path);
    // Any failed step closes and deletes the partial file and returns null, so nothing is left to
    // be taken for another copy.
    if (held->file.open().failed() || held->file.truncate(0).failed()
        || held->file.writeAt(0, text.constData(), text.size()).failed()
        || held->file.lockNow(platform::ArchiveFile::LockMode::Exclusive).failed()) {
        held->file.close();
        QFile::remove(path);
        return nullptr;
    }
    g_own = path;
    return std::unique_ptr<InUse>(new InUse(std::move(held)));
}

InUse::~InUse()
{
    held_->file.unlock();
    held_->file.close();
    QFile::remove(held_->path);
    if (g_own == held_->path)
        g_own.clear();
}

QStringList otherCopies()
{
    QStringList copies;
    const QDir folder(env::programPath(kFolder));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = folder.filePath(name);
        if (path == g_own)
            continue;
        platform::ArchiveFile file(path);
        if (file.open().failed())
            continue;
        // The lock fails only while another process holds it. Its text is shown when it is 1 to
        // 1023 bytes and readable; otherwise the file name is shown.
        if (file.lockNow(platform::ArchiveFile::LockMode::Exclusive).failed()) {
            qint64 bytes = 0;
            QByteArray text;
            if (file.size(bytes).ok() && bytes > 0 && bytes < 1024) {
                text.resize(bytes);
                if (file.readAt(0, text.data(), bytes).failed())
                    text.clear();
            }
            copies << (text.isEmpty() ? name : QString::fromUtf8(text));
            continue;
        }
        // Left by a copy that has ended without removing it.
        file.unlock();
        file.close();
        QFile::remove(path);
    }
    return copies;
}

} // namespace backup
