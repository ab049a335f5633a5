// The files beside the archives (storage/StoredFiles.h): the same cases on
// the program folder and, in CTest's _server run, on the server's table.

#include "ArchiveTestSupport.h"
#include "FileSizeLimit.h"
#include "TestMain.h"
#include "storage/StoredFiles.h"

#include <QDir>
#include <QDirIterator>

namespace {

// Runs the same calls of storage::files against the scratch program folder that ArchiveFolder
// provides, and checks what each call reports and what the folder holds afterwards. The table test
// builds a list of Steps with small helpers. One switch sends each step to write, create, read,
// remove, stat or list, then compares the error kind and, for the reading operations, the text of
// the result. The remaining tests check four things: a second program folder sees a written file
// only on the server; localPath hands out a local copy on the server and drops it once the file is
// gone; removeLocalCopies prunes copies older than its cutoff; and a write cut short by a size
// limit keeps the old bytes. init and cleanup call setUp and tearDown around every test function
// and every data row, so no case sees files left by another.
enum class FileOp { Write, Create, Read, Stat, Remove, List };

// One call and what it must give: for Read the bytes, for Stat the size (or
// "-" for nothing there), for List the names joined with ",".
struct Step {
    // Selects the branch of the switch in callsGiveWhatTheFilesHold.
    FileOp op;
    QString name;
    // Only Write and Create steps carry bytes; the other helpers leave this empty.
    QByteArray bytes;
    // The error kind the call must report, compared for every step; the default None lets a step
    // that must succeed omit it.
    ArchiveError::Kind kind = ArchiveError::None;
    // Compared only for Read, Stat and List; the helpers for the other operations leave it empty.
    QByteArray expected;
};

// Write steps expect no result text, since the loop never compares what a write gives back.
Step put(const QString& name, const QByteArray& bytes, ArchiveError::Kind kind = ArchiveError::None)
{
    return {FileOp::Write, name, bytes, kind, {}};
}
Step create(const QString& name, const QByteArray& bytes, ArchiveError::Kind kind = ArchiveError::None)
{
    return {FileOp::Create, name, bytes, kind, {}};
}
// With NotFound and an empty expected, the row also checks that a failed read leaves the output
// array empty.
Step read(const QString& name, const QByteArray& expected, ArchiveError::Kind kind = ArchiveError::None)
{
    return {FileOp::Read, name, {}, kind, expected};
}
// The kind is fixed at None, so a missing file must come back as an empty optional and not as an
// error.
Step stat(const QString& name, const QByteArray& expected)
{
    return {FileOp::Stat, name, {}, ArchiveError::None, expected};
}
// The kind is fixed at None, so removing a name that was never written must succeed; the
// missing-file row relies on this.
Step drop(const QString& name)
{
    return {FileOp::Remove, name, {}, ArchiveError::None, {}};
}
// The folder goes in the name field; an empty folder lists the program folder's top level, as the
// empty-file row shows.
Step list(const QString& folder, const QByteArray& expected)
{
    return {FileOp::List, folder, {}, ArchiveError::None, expected};
}

// The explicit length of 7 keeps the embedded zero bytes, which a NUL-terminated copy would cut,
// and the CR LF pair, which a text-mode write would change; stat of it gives "7".
const QByteArray kBinary("\x00\xff\xd8\r\n\x00z", 7);

} // namespace

// Lets QList<Step> serve as a QTest column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<Step>)

class TestStorageFiles : public QObject, private ArchiveFolder {
    Q_OBJECT

    // "@/" at the start of a name stands for the program folder's path.
    QString named(const QString& name) const
    {
        // For example "@/Autoparco/x.jpg" becomes the absolute path of Autoparco/x.jpg inside the
        // folder; any other name passes through unchanged as a relative name.
        return name.startsWith(QLatin1String("@/")) ? dir_->filePath(name.mid(2)) : name;
    }

private Q_SLOTS:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void callsGiveWhatTheFilesHold_data();
    void callsGiveWhatTheFilesHold();
    void anotherProgramFolderSeesTheSameFilesOnlyOnTheServer();
    void desktopOpensTheServersFileFromALocalCopy();
    void oldLocalCopiesGoAtStartUp_data();
    void oldLocalCopiesGoAtStartUp();
    void writeCutShortLeavesTheOldFile();
};

void TestStorageFiles::callsGiveWhatTheFilesHold_data()
{
    QTest::addColumn<QList<Step>>("steps");
    using K = ArchiveError;
    // clang-format off
    QTest::newRow("written file reads back whole") << QList<Step>{
        put("Autoparco/Scheda_Veicolo_1.jpg", kBinary), read("Autoparco/Scheda_Veicolo_1.jpg", kBinary),
        stat("Autoparco/Scheda_Veicolo_1.jpg", "7")};
    // Zero bytes still make a file: size "0", and it appears in the top-level list.
    QTest::newRow("empty file is a file") << QList<Step>{
        put("unins000.dll", ""), read("unins000.dll", ""), stat("unins000.dll", "0"), list("", "unins000.dll")};
    // On a name never written, read fails with NotFound, stat gives "-", drop still succeeds, and
    // listing a folder that was never made gives no names and no error.
    QTest::newRow("missing file is not found") << QList<Step>{
        read("Autoparco/Scheda_Veicolo_2.jpg", "", K::NotFound), stat("Autoparco/Scheda_Veicolo_2.jpg", "-"),
        drop("Autoparco/Scheda_Veicolo_2.jpg"), list("Autoparco", "")};
    // The second write of 7 bytes over 3, with size "7", shows the old content is replaced and not
    // merged.
    QTest::newRow("write replaces the file") << QList<Step>{
        put("rotamondo.ini", "uno"), put("rotamondo.ini", "quattro"), read("rotamondo.ini", "quattro"),
        stat("rotamondo.ini", "7")};
    // create on a taken name reports Changed and leaves the first bytes in place.
    QTest::newRow("create takes a free name only") << QList<Step>{
        create("Documenti_Allegati/a.pdf", "A"), create("Documenti_Allegati/a.pdf", "B", K::Changed),
        read("Documenti_Allegati/a.pdf", "A")};
    QTest::newRow("remove takes the file away") << QList<Step>{
        put("Documenti_Allegati/a.pdf", "A"), drop("Documenti_Allegati/a.pdf"),
        read("Documenti_Allegati/a.pdf", "", K::NotFound), list("Documenti_Allegati", "")};
    // The list holds only direct files, in name order ("a.pdf,b.pdf" although b.pdf was written
    // first); the file under sotto and the folder sharing the prefix Documenti_Allegati_2 stay
    // out.
    QTest::newRow("list holds the folder's own files") << QList<Step>{
        put("Documenti_Allegati/b.pdf", "B"), put("Documenti_Allegati/a.pdf", "A"),
        put("Documenti_Allegati/sotto/c.pdf", "C"), put("Documenti_Allegati_2/d.pdf", "D"), put("e.txt", "E"),
        list("Documenti_Allegati", "a.pdf,b.pdf"), list("", "e.txt"), list("Nessuna", "")};
    // An absolute path inside the program folder must reach the same file as its relative name.
    QTest::newRow("path inside the program folder is its name") << QList<Step>{
        put("@/Autoparco/Scheda_Veicolo_3.jpg", "F"), read("Autoparco/Scheda_Veicolo_3.jpg", "F"),
        stat("@/Autoparco/Scheda_Veicolo_3.jpg", "1"), list("@/Autoparco", "Scheda_Veicolo_3.jpg")};
    // clang-format on
}

void TestStorageFiles::callsGiveWhatTheFilesHold()
{
    QFETCH(QList<Step>, steps);
    for (int i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // The "@/" prefix is expanded before the call, while `where` keeps the raw name so failure
        // messages show the table's text.
        const QString name = named(step.name);
        const QString where = QStringLiteral("step %1 (%2)").arg(i + 1).arg(step.name);
        ArchiveError error;
        QByteArray got;
        switch (step.op) {
        case FileOp::Write: error = storage::files::write(name, step.bytes); break;
        case FileOp::Create: error = storage::files::create(name, step.bytes); break;
        case FileOp::Read: error = storage::files::read(name, got); break;
        case FileOp::Remove: error = storage::files::remove(name); break;
        // The size is printed as decimal text to compare with values such as "7", and exists must
        // agree with whether stat found the file.
        case FileOp::Stat: {
            std::optional<storage::StoredFile> file;
            error = storage::files::stat(name, file);
            got = file ? QByteArray::number(file->size) : QByteArray("-");
            QCOMPARE(storage::files::exists(name), file.has_value());
            break;
        }
        case FileOp::List: {
            std::vector<storage::StoredFile> files;
            error = storage::files::list(name, files);
            QByteArrayList names;
            for (const storage::StoredFile& file : files)
                names << file.name.toUtf8();
            // An empty list joins to an empty array, matching "" in the table.
            got = names.join(',');
            break;
        }
        }
        // On a wrong kind, the message carries the step number and the error's detail.
        QVERIFY2(error.kind() == step.kind, qPrintable(where + QStringLiteral(": ") + error.detail()));
        // The result is shown in hex because it may hold binary bytes such as kBinary's zeros.
        if (step.op == FileOp::Read || step.op == FileOp::Stat || step.op == FileOp::List)
            QVERIFY2(got == step.expected, qPrintable(where + QStringLiteral(": ") + QString::fromLatin1(got.toHex())));
    }
    // On the server nothing lands in the program folder.
    if (onServer())
        QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestStorageFiles::anotherProgramFolderSeesTheSameFilesOnlyOnTheServer()
{
    // Writes through the current program folder before switching to another.
    QVERIFY(storage::files::write(QStringLiteral("unins000.dll"), "[Accesso]").ok());
    QTemporaryDir other;
    // While workstation lives, the calls below run with other's path in place of the usual folder;
    // the test's name and checks rest on that.
    EnvironmentOverride workstation(other.path());
    QByteArray bytes;
    const ArchiveError error = storage::files::read(QStringLiteral("unins000.dll"), bytes);
    // The file is found through the second folder only on the server; otherwise read reports
    // NotFound and leaves bytes empty.
    QCOMPARE(error.kind(), onServer() ? ArchiveError::None : ArchiveError::NotFound);
    QCOMPARE(bytes, onServer() ? QByteArray("[Accesso]") : QByteArray());
}

void TestStorageFiles::desktopOpensTheServersFileFromALocalCopy()
{
    const QString name = QStringLiteral("Documenti_Allegati/libretto.pdf");
    QVERIFY(storage::files::write(name, kBinary).ok());
    QString path;
    // On the server the path leads to a copy under Copie_dal_server inside the program folder; off
    // the server it is the file itself.
    QVERIFY(storage::files::localPath(name, path).ok());
    const QString copy = dir_->filePath(QStringLiteral("Copie_dal_server/") + name);
    QCOMPARE(path, onServer() ? copy : dir_->filePath(name));
    // readFile takes a name relative to the program folder, so the absolute path is made relative
    // first.
    QCOMPARE(readFile(QDir(dir_->path()).relativeFilePath(path)), kBinary);
    if (!onServer())
        return;
    // Gone from the server: the copy left from before goes too.
    QVERIFY(storage::files::remove(name).ok());
    // After remove, localPath reports NotFound and must also delete the copy left by the earlier
    // call.
    QCOMPARE(storage::files::localPath(name, path).kind(), ArchiveError::NotFound);
    QVERIFY(!QFile::exists(copy));
}

// Files of the program folder, each "name=hours" since its last write
// ("name/" a folder), before and after the copies older than a day are taken
// away; the names in the folder of copies are under "C/".
void TestStorageFiles::oldLocalCopiesGoAtStartUp_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // clang-format off
    QTest::newRow("no copies at all") << QStringList{"Documenti_Allegati/libretto.pdf=100"}
                                      << QStringList{"Documenti_Allegati/libretto.pdf"};
    // A copy 25 hours old is past the one-day cutoff, so it goes and so does its emptied folder;
    // the document itself, though 100 hours old, stays because only copies are pruned.
    QTest::newRow("old copy goes, its folder too")
        << QStringList{"C/Documenti_Allegati/libretto.pdf=25", "Documenti_Allegati/libretto.pdf=100"}
        << QStringList{"Documenti_Allegati/libretto.pdf"};
    // foto.jpg at 23 hours keeps AB123CD and Documenti_Allegati; vecchio.doc at 48 hours goes;
    // contratto.pdf at 30 hours was EF456GH's only file, so that folder goes too.
    QTest::newRow("a copy of the last day stays, with its folder")
        << QStringList{"C/Documenti_Allegati/AB123CD/foto.jpg=23", "C/Documenti_Allegati/AB123CD/vecchio.doc=48",
                       "C/Documenti_Allegati/EF456GH/contratto.pdf=30"}
        << QStringList{"C/Documenti_Allegati/", "C/Documenti_Allegati/AB123CD/",
                       "C/Documenti_Allegati/AB123CD/foto.jpg"};
    // A folder of copies with no files in it is removed even though it has no age of its own.
    QTest::newRow("an empty folder of copies goes")
        << QStringList{"C/Autoparco/"} << QStringList{};
    // clang-format on
}

void TestStorageFiles::oldLocalCopiesGoAtStartUp()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    const QDateTime now = QDateTime::currentDateTime();
    // The "C/" prefix in the table is rewritten to the real folder of copies.
    const QString copies = QString::fromLatin1(storage::files::kLocalCopies) + QLatin1Char('/');
    QDir folder(dir_->path());
    for (QString entry : before) {
        if (entry.startsWith(QLatin1String("C/")))
            entry = copies + entry.mid(2);
        // Entries ending in "/" only create a folder and carry no hours.
        if (entry.endsWith(u'/')) {
            QVERIFY(folder.mkpath(entry));
            continue;
        }
        const QString name = entry.section(u'=', 0, 0);
        QVERIFY(folder.mkpath(QFileInfo(name).path()));
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kBinary);
        QVERIFY(file.flush()); // or closing would write, and date, the bytes afterwards
        // The modification time becomes now minus hours × 3600 seconds; "=25" gives 90000 seconds
        // ago, one hour past the cutoff.
        QVERIFY(
            file.setFileTime(now.addSecs(-3600 * entry.section(u'=', 1).toInt()), QFileDevice::FileModificationTime));
    }
    // The cutoff uses the same now as the file dates, so 23 and 25 hours fall clearly on either
    // side of it.
    storage::files::removeLocalCopies(now.addDays(-1));
    // What is left of the copies and of the program's documents.
    QStringList left;
    QDirIterator it(dir_->path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Folders get a trailing "/" so they match the folder entries of the after column.
        QString name = folder.relativeFilePath(info.filePath()) + (info.isDir() ? QStringLiteral("/") : QString());
        // Only entries under the copies, and files (not folders) under Documenti_Allegati, are
        // collected; anything else in the program folder is ignored.
        if (name.startsWith(copies))
            left << QStringLiteral("C/") + name.mid(copies.size());
        else if (name.startsWith(QLatin1String("Documenti_Allegati/")) && !info.isDir())
            left << name;
    }
    left.removeAll(QStringLiteral("C/")); // the folder of copies itself may stay
    // Both lists are sorted because QDirIterator gives no fixed order.
    left.sort();
    after.sort();
    QCOMPARE(left, after);
}

void TestStorageFiles::writeCutShortLeavesTheOldFile()
{
    if (onServer())
        QSKIP("a file-size limit cuts only the files of the folder");
#ifdef ROTA_HAS_FILE_SIZE_LIMIT
    // The 7 bytes of old content stay under the limit of 8 set below.
    QVERIFY(storage::files::write(QStringLiteral("unins000.dll"), "vecchio").ok());
    ArchiveError error;
    {
        // The limit lives only in this block, so it is gone before readFile checks the content.
        FileSizeLimit limit(8);
        error = storage::files::write(QStringLiteral("unins000.dll"), QByteArray(100, 'x'));
    }
    // The 100-byte write must fail with IO and still leave "vecchio", so write may not touch the
    // target until the new bytes are fully written.
    QCOMPARE(error.kind(), ArchiveError::IO);
    QCOMPARE(readFile(QStringLiteral("unins000.dll")), QByteArray("vecchio"));
#else
    QSKIP("needs a file-size limit");
#endif
}

ROTA_TEST_GUILESS(TestStorageFiles);
#include "tst_storage_files.moc"
