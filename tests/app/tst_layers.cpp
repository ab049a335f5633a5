// The house rules of the source tree, read from the sources themselves:
// - the folders include each other without a circle;
// - storage/ includes only storage/;
// - a core/ folder or storage/ includes only core/ folders and storage/, and
//   nothing of QtGui, QtWidgets, QtPrintSupport or QtSvg.
// A window that must reach another area's window goes through the window
// registry in shared/ instead of including that area.

#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// One include line of a source file.
struct Include {
    // Path with '/' separators, as QDir::relativeFilePath returns it, so folderOf can split it.
    QString file;   // the including file, relative to the source root
    int line = 0;   // its line number
    // Taken exactly as written between the delimiters, with no resolution against include paths.
    QString target; // what it names: "shared/core/Dates.h" or "QWidget"
    // True for "..." includes, false for <...>; only quoted targets are read as folders of the
    // source tree.
    bool quoted = false;
};

// Everything before the last slash, e.g. "shared/core/Dates.h" gives "shared/core"; a name without
// a slash, such as "QWidget" or a top-level file, gives an empty string.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

// Matches "storage", anything under "storage/", and any folder whose path has a "core" component
// below the top, e.g. "vehicles/core" or "a/core/b", but not "shared" or "reports".
bool isRuleFolder(const QString& folder)
{
    return folder == QLatin1String("storage") || folder.startsWith(QLatin1String("storage/"))
        || folder.endsWith(QLatin1String("/core")) || folder.contains(QLatin1String("/core/"));
}

QList<Include> includesUnder(const QString& root)
{
    // Group 1 is the opening delimiter and group 2 the name, so `#  include <QtGui/QColor>` yields
    // "<" and "QtGui/QColor"; spaces around '#' and before the name are allowed.
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QList<Include> out;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened adds nothing and raises no error.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString relative = QDir(root).relativeFilePath(path);
        int number = 0;
        while (!file.atEnd()) {
            const QString text = QString::fromUtf8(file.readLine());
            // Counted before matching so numbers start at 1 and match what an editor shows.
            ++number;
            const QRegularExpressionMatch m = includeLine.match(text);
            if (m.hasMatch())
                out.append({relative, number, m.captured(2), m.captured(1) == QLatin1String("\"")});
        }
    }
    return out;
}

// The folders the includes connect, each edge with the first line that makes it.
using Edges = QMap<QString, QMap<QString, QString>>;

Edges folderEdges(const QList<Include>& includes)
{
    Edges edges;
    for (const Include& inc : includes) {
        // Angle includes and quoted names without a folder make no edge between folders.
        if (!inc.quoted || !inc.target.contains(u'/'))
            continue;
        const QString from = folderOf(inc.file);
        const QString to = folderOf(inc.target);
        // Files at the root have no folder, and includes within one folder are not edges, so a
        // folder never points at itself.
        if (from.isEmpty() || from == to)
            continue;
        // operator[] creates both map levels on first use with an empty string, which marks the
        // edge as not yet described.
        QString& where = edges[from][to];
        // Keeps the first include met in iteration order, so one edge reports one line however
        // many files make it.
        if (where.isEmpty())
            where = QStringLiteral("%1:%2 includes \"%3\"").arg(inc.file).arg(inc.line).arg(inc.target);
    }
    return edges;
}

// A circle among the folders, as the include lines that close it; empty when there is none.
QStringList findCircle(const Edges& edges)
{
    // Open marks folders on the current search path; meeting an Open folder again means an edge
    // back into the path, i.e. a circle.
    enum State { Unseen, Open, Done };
    QMap<QString, State> state;
    QStringList path;
    QStringList circle;
    std::function<bool(const QString&)> visit = [&](const QString& folder) {
        state[folder] = Open;
        path.append(folder);
        for (auto it = edges.value(folder).cbegin(); it != edges.value(folder).cend(); ++it) {
            const QString& next = it.key();
            if (state.value(next) == Open) {
                // Tracing shared -> vehicles -> shared: path is [shared, vehicles], next is
                // shared, so start is 0; i=0 takes the edge shared->vehicles and i=1, the last,
                // takes vehicles->shared, which closes the circle.
                const qsizetype start = path.indexOf(next);
                for (qsizetype i = start; i < path.size(); ++i) {
                    const QString& to = i + 1 < path.size() ? path.at(i + 1) : next;
                    circle.append(edges.value(path.at(i)).value(to));
                }
                // Returning true through every level stops the search at the first circle; path
                // and state are left as they are because nothing reads them afterwards.
                return true;
            }
            if (state.value(next) == Unseen && visit(next))
                return true;
        }
        // Reached only when no circle passes through this folder, so it is finished and is not
        // searched again from another start.
        path.removeLast();
        state[folder] = Done;
        return false;
    };
    // Starts from every folder with outgoing edges; folders that appear only as targets cannot lie
    // on a circle.
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        if (state.value(it.key()) == Unseen && visit(it.key()))
            break;
    }
    return circle;
}

// Whether an angle include names a Qt header outside QtCore.
bool isQtBeyondCore(const QString& target)
{
    // Read once per run from the Qt installation, so the answer depends on which headers that
    // installation has.
    static const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    // Module paths decide by their first component: "QtGui/QColor" is outside QtCore,
    // "QtCore/QString" is not.
    if (target.startsWith(QLatin1String("Qt")) && target.contains(u'/'))
        return !target.startsWith(QLatin1String("QtCore/"));
    if (target == QLatin1String("QtCore"))
        return false;
    // Standard and third-party headers such as <functional> are never counted as Qt.
    if (!target.startsWith(u'Q'))
        return false;
    // A class header like "QWidget" is inside QtCore only if a file of that name exists in the
    // QtCore header folder.
    return !QFileInfo::exists(headers + QStringLiteral("/QtCore/") + target);
}

// Every include that breaks the rules of storage/ and of the core/ folders.
QStringList layerBreaks(const QList<Include>& includes)
{
    QStringList out;
    for (const Include& inc : includes) {
        const QString from = folderOf(inc.file);
        const QString where = QStringLiteral("%1:%2 includes %3").arg(inc.file).arg(inc.line).arg(inc.target);
        const bool storage = from == QLatin1String("storage") || from.startsWith(QLatin1String("storage/"));
        // Files outside storage/ and the core/ folders are free to include anything.
        if (!isRuleFolder(from))
            continue;
        if (inc.quoted) {
            const QString to = folderOf(inc.target);
            // Root headers and same-folder includes are always allowed.
            if (to.isEmpty() || to == from)
                continue;
            // Storage is checked first, so a storage file including a core/ folder gets the
            // storage message rather than none.
            if (storage && !(to == QLatin1String("storage") || to.startsWith(QLatin1String("storage/"))))
                out << where + QStringLiteral(": storage/ includes only storage/");
            else if (!isRuleFolder(to))
                out << where + QStringLiteral(": a rule includes a window or a widget");
        } else if (isQtBeyondCore(inc.target)) {
            out << where + QStringLiteral(": a rule uses more of Qt than QtCore");
        }
    }
    return out;
}

void writeSource(const QString& root, const QString& path, const QByteArray& text)
{
    QDir(root).mkpath(folderOf(path));
    QFile file(root + u'/' + path);
    // QVERIFY returns from this function on failure, so the caller keeps running; the failure is
    // still recorded for the test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Each slot reads the real tree under `sources`, except the data-driven one, which builds its own
// tree.
class TestLayers : public QObject {
    Q_OBJECT

    const QString sources = QStringLiteral(ROTAMONDO_SOURCE_DIR "/src");

private Q_SLOTS:
    void foldersIncludeEachOtherWithoutCircle()
    {
        const QList<Include> includes = includesUnder(sources);
        // Guards against a wrong source path: an empty list would find no circle and no break and
        // pass.
        QVERIFY(includes.size() > 100);
        const QStringList circle = findCircle(folderEdges(includes));
        QVERIFY2(circle.isEmpty(), qPrintable(QStringLiteral("a circle of includes:\n  ") + circle.join(u"\n  ")));
    }

    void rulesAndStorageStayBelowTheWindows()
    {
        const QStringList breaks = layerBreaks(includesUnder(sources));
        QVERIFY2(breaks.isEmpty(), qPrintable(breaks.join(u'\n')));
    }

    // The checks themselves, on a small tree that breaks each rule once: a
    // check that found nothing anywhere would pass the two tests above.
    void checksFindEachKindOfBreak_data()
    {
        // clang-format off
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("circle");
        QTest::addColumn<QString>("layerBreak");

        // An empty file name means nothing is appended, so the base tree alone must give neither a
        // circle nor a break.
        QTest::newRow("sound tree") << QString() << QByteArray() << false << QString();
        // Adds shared -> vehicles to the existing vehicles -> shared from vehicles/Card.h; shared
        // is no rule folder, so there is a circle but no layer break.
        QTest::newRow("an area includes upward") << QStringLiteral("shared/Calendar.cpp")
                                                 << QByteArray("#include \"vehicles/Card.h\"\n") << true << QString();
        QTest::newRow("storage includes a rule") << QStringLiteral("storage/Archive.cpp")
                                                 << QByteArray("#include \"reports/Page.h\"\n") << false
                                                 << QStringLiteral("storage/ includes only storage/");
        QTest::newRow("a rule includes a window") << QStringLiteral("shared/core/Rule.cpp")
                                                  << QByteArray("#include \"reports/Page.h\"\n") << false
                                                  << QStringLiteral("a rule includes a window or a widget");
        QTest::newRow("a rule uses widgets") << QStringLiteral("vehicles/core/Rule.cpp")
                                             << QByteArray("#include <QWidget>\n") << false
                                             << QStringLiteral("a rule uses more of Qt than QtCore");
        QTest::newRow("a rule uses a Qt module path") << QStringLiteral("vehicles/core/Rule.h")
                                                      << QByteArray("#include <QtGui/QColor>\n") << false
                                                      << QStringLiteral("a rule uses more of Qt than QtCore");
        // clang-format on
    }

    void checksFindEachKindOfBreak()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(bool, circle);
        QFETCH(QString, layerBreak);

        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        // A sound tree: windows on rules on storage, and a page layout that needs none of them.
        writeSource(tree.path(), QStringLiteral("reports/Page.h"), "#include <QPainter>\n");
        writeSource(tree.path(), QStringLiteral("storage/Archive.h"), "#include <QString>\n");
        writeSource(tree.path(), QStringLiteral("shared/core/Dates.h"),
                    "#include \"storage/Archive.h\"\n#include <QDate>\n");
        writeSource(tree.path(), QStringLiteral("shared/Window.h"),
                    "#include \"shared/core/Dates.h\"\n#include <QWidget>\n");
        writeSource(tree.path(), QStringLiteral("shared/Calendar.cpp"), "#include \"shared/Window.h\"\n");
        writeSource(tree.path(), QStringLiteral("vehicles/core/Rule.h"), "#include \"shared/core/Dates.h\"\n");
        writeSource(tree.path(), QStringLiteral("vehicles/core/Rule.cpp"), "#include \"vehicles/core/Rule.h\"\n");
        writeSource(tree.path(), QStringLiteral("vehicles/Card.h"),
                    "#include \"shared/Window.h\"\n#include \"vehicles/core/Rule.h\"\n");
        if (!file.isEmpty()) {
            QFile source(tree.path() + u'/' + file);
            // Append creates files missing from the base tree, such as storage/Archive.cpp, and
            // extends existing ones.
            QVERIFY(source.open(QIODevice::Append));
            source.write(text);
        }

        const QList<Include> includes = includesUnder(tree.path());
        QCOMPARE(!findCircle(folderEdges(includes)).isEmpty(), circle);
        const QStringList breaks = layerBreaks(includes);
        if (layerBreak.isEmpty()) {
            QVERIFY2(breaks.isEmpty(), qPrintable(breaks.join(u'\n')));
        } else {
            // Exactly one break proves that the base tree contributes none and that the added line
            // is not reported twice.
            QCOMPARE(breaks.size(), 1);
            QVERIFY2(breaks.first().startsWith(file + u':') && breaks.first().endsWith(layerBreak),
                     qPrintable(breaks.first()));
        }
    }
};

ROTA_TEST_APPLESS(TestLayers);
#include "tst_layers.moc"
