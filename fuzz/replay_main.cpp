// Replays every file of every corpus through its fuzz target:
//   fuzz_replay CORPUS_FOLDER
// CORPUS_FOLDER holds one folder per target, named after it. A target without
// a corpus, or a corpus without files, fails the run.

#include "FuzzTarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>
#include <string>

namespace fuzz {
namespace {

// The map lives in a function-local static, so it is built on first use and registerTarget can run
// from the static initialisation of any other file without depending on which file is initialised
// first; being a std::map, it keeps the targets sorted by name, which sets the order of the replay
// and of the printed lines.
std::map<std::string, Target>& targets()
{
    static std::map<std::string, Target> all;
    return all;
}

// The encoded path of the file now being replayed; it is empty between targets.
QByteArray g_current;

} // namespace

// A name registered a second time replaces the earlier target. The result is always true.
bool registerTarget(const char* name, Target target)
{
    targets()[name] = target;
    return true;
}

// Gives "(none)" while no file is being replayed. The pointer stays valid only until g_current
// changes.
const char* currentInput()
{
    return g_current.isEmpty() ? "(none)" : g_current.constData();
}

} // namespace fuzz

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage, and 1 means at least one failure.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_replay CORPUS_FOLDER\n");
        return 2;
    }
    const QDir corpora(QString::fromLocal8Bit(argv[1]));
    int total = 0;
    int failures = 0;
    for (const auto& [name, target] : fuzz::targets()) {
        const QString folder = corpora.filePath(QString::fromStdString(name));
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        int replayed = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            // A file that cannot be opened counts as a failure, and the rest of the corpus still
            // runs.
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot be read\n", qPrintable(path));
                ++failures;
                continue;
            }
            const QByteArray input = file.readAll();
            // Set before the call so that currentInput names this file while the target runs.
            fuzz::g_current = QFile::encodeName(path);
            target(reinterpret_cast<const std::uint8_t*>(input.constData()), static_cast<std::size_t>(input.size()));
            ++replayed;
        }
        fuzz::g_current.clear();
        // A missing folder also gives no files, so it fails the run the same way an empty one
        // does.
        if (replayed == 0) {
            std::fprintf(stderr, "%s: no corpus in %s\n", name.c_str(), qPrintable(folder));
            ++failures;
        }
        std::printf("%-16s %5d inputs\n", name.c_str(), replayed);
        total += replayed;
    }
    std::printf("%d inputs replayed through %zu targets\n", total, fuzz::targets().size());
    return failures == 0 ? 0 : 1;
}
