/*
 * Tests that F5 rebuilds three list windows from the archives as they are now. The helpers write
 * records straight through RecordArchive, as another workstation would. open() seeds two records
 * and shows the window. changeElsewhere() then appends a third record and rewrites record 2,
 * either keeping it listed or not. The test presses F5 and checks the row count and whether the
 * selection stayed on record 2 or was dropped.
 */
#include "TestApp.h"
#include "TestMain.h"
#include "app/Windows.h"
#include "shared/ListDialog.h"
#include "storage/RecordArchive.h"
#include "storage/TSchedaVeicolo.h"
#include "storage/TSchedaViaggio.h"
#include "storage/TVoceCosto.h"
#include "trips/InCorso.h"
#include "vehicles/AllegaExcel.h"
#include "vehicles/Autoparco.h"
#include "vehicles/TrovaAutomezzi.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using V = TSchedaVeicolo;
using T = TSchedaViaggio;
using C = TVoceCosto;

namespace {

// Only the brand and plate vary. The brand is what the vehicle search filters on.
V vehicle(const QString& marca, const QString& targa)
{
    V rec;
    rec[V::Tipo] = QStringLiteral("Autovettura");
    rec[V::Marca] = marca;
    rec[V::Modello] = QStringLiteral("Panda");
    rec[V::Targa] = targa;
    return rec;
}

// The in-progress list shows only trips marked "Sì", so passing false takes a trip out of that
// list.
T trip(const QString& date, const QString& place, bool inProgress)
{
    T rec;
    rec[T::DataPartenza] = date;
    rec[T::Luogo] = place;
    rec[T::Veicolo] = QStringLiteral("Fiat Panda");
    rec[T::Targa] = QStringLiteral("AB123CD");
    rec[T::InCorso] = inProgress ? QStringLiteral("Sì") : QStringLiteral("No");
    return rec;
}

// Each cost carries an amount. A blank record has none and is not listed, which changeElsewhere
// relies on.
C cost(const QString& date, const QString& causale)
{
    C rec;
    rec[C::Data] = date;
    rec[C::Causale] = causale;
    rec[C::Pagatore] = QStringLiteral("Ufficio");
    rec[C::Beneficiario] = QStringLiteral("Officina");
    rec[C::Importo] = QStringLiteral("10,00");
    return rec;
}

// Each call opens, appends and closes, so the file on disk is complete before the window reads it.
// The position it returns is not used.
template <typename R>
void append(const QString& file, const R& rec)
{
    RecordArchive archive(file, R::Length);
    int position = 0;
    QVERIFY(archive.open().ok());
    QVERIFY(archive.append(rec.encode(), position).ok());
    archive.close();
}

// Positions count from 1. The two records open() seeds are 1 and 2, and the one changeElsewhere
// appends is 3.
template <typename R>
void rewrite(const QString& file, int position, const R& rec)
{
    RecordArchive archive(file, R::Length);
    QVERIFY(archive.open().ok());
    QVERIFY(archive.write(position, rec.encode()).ok());
    archive.close();
}

} // namespace

// F5 in a list window builds its list again from the archives as they are
// now, the selection staying on the same record while it is listed.
class TestListRefresh : public QObject {
    Q_OBJECT

    std::unique_ptr<TestApp> app;
    // Owns whichever list window is on show. It is reset in cleanup before the long-lived windows
    // are destroyed.
    std::unique_ptr<ListDialog> shown;

    QString file(const char* name) const { return app->path(QString::fromLatin1(name)); }

    // Opens `name` over two records and shows its list.
    void open(const QString& name)
    {
        if (name == QLatin1String("TfrmInCorso")) {
            for (const T& rec : {trip("05/03/2025", "Torino", true), trip("06/03/2025", "Milano", true)})
                append(file(kArchivioViaggi), rec);
            shown = std::make_unique<TfrmInCorso>();
            shown->show();
        } else if (name == QLatin1String("TfrmTrovaAutomezzi")) {
            for (const V& rec : {vehicle("Fiat", "AB001CD"), vehicle("Fiat", "AB002CD")})
                append(file(kArchivioVeicoli), rec);
            auto search = std::make_unique<TfrmTrovaAutomezzi>();
            search->show();
            search->txtMarca->setText(QStringLiteral("Fiat"));
            // The search lists nothing until its search runs. With brand "Fiat", both seeded
            // vehicles match.
            search->btnCercaClick();
            shown = std::move(search);
        } else {
            // Position "1" on the vehicle card goes with Costi_Veicolo_1.pro, the file seeded
            // below.
            app::frmAutoparco->lblPosizione->setText(QStringLiteral("1"));
            for (const C& rec : {cost("05/03/2025", "Tagliando"), cost("06/03/2025", "Gomme")})
                append(app->path(QStringLiteral("Costi_Veicolo_1.pro")), rec);
            shown = std::make_unique<TfrmAllegaExcel>();
            shown->show();
        }
        shown->activateWindow();
        // Waiting for the window to be active makes the later F5 key click reach it.
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    }
    RecordList* list() const { return shown->findChild<RecordList*>(QStringLiteral("lstRecords")); }
    // Finds the row by archive position, since the row order depends on how the list sorts. Gives
    // -1 when the position is not listed.
    int rowOf(int position) const
    {
        for (int row = 0; row < list()->count(); ++row)
            if (list()->position(row) == position)
                return row;
        return -1;
    }

    // Another workstation adds a record listed before the others and changes
    // record 2 (`keepListed`: so that it stays in the list).
    void changeElsewhere(const QString& name, bool keepListed)
    {
        if (name == QLatin1String("TfrmInCorso")) {
            // Dated 01/03, Aosta comes before the two seeded trips. Record 2 stays in progress
            // only when keepListed is set.
            append(file(kArchivioViaggi), trip("01/03/2025", "Aosta", true));
            rewrite(file(kArchivioViaggi), 2, trip("06/03/2025", "Milano centro", keepListed));
        } else if (name == QLatin1String("TfrmTrovaAutomezzi")) {
            append(file(kArchivioVeicoli), vehicle("Fiat", "AA000AA"));
            // Brand "Lancia" falls outside the "Fiat" search, so record 2 drops out of the list.
            rewrite(file(kArchivioVeicoli), 2, vehicle(keepListed ? "Fiat" : "Lancia", "AB002CD"));
        } else {
            append(app->path(QStringLiteral("Costi_Veicolo_1.pro")), cost("01/03/2025", "Bollo"));
            rewrite(app->path(QStringLiteral("Costi_Veicolo_1.pro")), 2,
                    keepListed ? cost("06/03/2025", "Gomme invernali") : C()); // no amount: not listed
        }
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<TestApp>();
        app::createWindows();
    }
    void cleanup()
    {
        shown.reset();
        app::destroyWindows();
        ROTA_CLEANUP(app, *app);
    }

    void f5RebuildsTheListKeepingTheSelection_data()
    {
        // clang-format off
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("keepListed");
        // There are six rows: each of the three windows, with record 2 either still listed or
        // gone.
        for (const char* name : {"TfrmInCorso", "TfrmTrovaAutomezzi", "TfrmAllegaExcel"}) {
            QTest::addRow("%s, selected record still listed", name) << QString::fromLatin1(name) << true;
            QTest::addRow("%s, selected record gone", name) << QString::fromLatin1(name) << false;
        }
        // clang-format on
    }
    void f5RebuildsTheListKeepingTheSelection()
    {
        QFETCH(QString, window);
        QFETCH(bool, keepListed);
        open(window);
        QCOMPARE(list()->count(), 2);
        // The selection is made by position, not by row, so the sort order does not matter.
        list()->selectRow(rowOf(2));
        QCOMPARE(list()->selectedPosition(), 2);

        changeElsewhere(window, keepListed);
        QTest::keyClick(list(), Qt::Key_F5);

        // Kept listed, the list shows records 1, 2 and 3. Otherwise it shows 1 and 3, and
        // selectedPosition 0 means nothing is selected.
        QCOMPARE(list()->count(), keepListed ? 3 : 2);
        QVERIFY(rowOf(3) >= 0); // the record added elsewhere is listed
        QCOMPARE(list()->selectedPosition(), keepListed ? 2 : 0);
    }
};

#include "ListRefreshTest.moc"

ROTA_TEST(TestListRefresh);
