#pragma once

#include "TestApp.h"
#include "app/Windows.h"
#include "shared/PictureButton.h"
#include "storage/TSchedaViaggio.h"
#include "trips/Servizi.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The long-lived windows over a fresh program folder, with the trip card shown.
class TripFixture {
public:
    TripFixture()
    {
        app::createWindows();
        card = app::frmServizi;
        card->open();
        card->activateWindow();
    }
    ~TripFixture() { app::destroyWindows(); }

    // A trip whose every text names its field and the trip ("Luogo 3",
    // "Itinerario 3", "TARGA 3"), cut to the field; InCorso "No".
    static TSchedaViaggio sample(int i)
    {
        TSchedaViaggio rec;
        for (int f = 0; f < int(TSchedaViaggio::FieldCount); ++f) {
            const auto field = static_cast<TSchedaViaggio::Field>(f);
            const QString number = QStringLiteral(" %1").arg(i);
            const int room = TSchedaViaggio::capacity(field) - int(number.size());
            rec[field] = QLatin1String(TSchedaViaggio::fieldName(field)).left(room) + number;
        }
        rec[TSchedaViaggio::Targa] = rec[TSchedaViaggio::Targa].toUpper(); // as the card keeps it
        rec[TSchedaViaggio::InCorso] = QStringLiteral("No");
        return rec;
    }

    // Trip i with dates and times that exist, so that it can be saved again:
    // out on 01/03/2025 at 08:00, back on 31/12/2025 at 18:00, refuelled on
    // 02/03/2025 at 12:00.
    static TSchedaViaggio savable(int i)
    {
        TSchedaViaggio rec = sample(i);
        rec[TSchedaViaggio::DataPartenza] = QStringLiteral("01/03/2025");
        rec[TSchedaViaggio::OraPartenza] = QStringLiteral("08:00");
        rec[TSchedaViaggio::DataRientro] = QStringLiteral("31/12/2025");
        rec[TSchedaViaggio::OraRientro] = QStringLiteral("18:00");
        for (int r = 0; r < 5; ++r) {
            const int step = TSchedaViaggio::DataRif02 - TSchedaViaggio::DataRif01;
            rec[static_cast<TSchedaViaggio::Field>(TSchedaViaggio::DataRif01 + r * step)]
                = QStringLiteral("02/03/2025");
            rec[static_cast<TSchedaViaggio::Field>(TSchedaViaggio::OraRif01 + r * step)] = QStringLiteral("12:00");
        }
        return rec;
    }

    void writeArchive(const QList<TSchedaViaggio>& trips) const
    {
        QByteArray bytes;
        for (const TSchedaViaggio& trip : trips)
            bytes += trip.encode();
        env.writeFile(QString::fromLatin1(kArchivioViaggi), bytes);
    }
    // An archive of `n` sample trips (savable ones when `savableTrips`).
    void writeArchive(int n, bool savableTrips = false) const
    {
        QList<TSchedaViaggio> trips;
        for (int i = 1; i <= n; ++i)
            trips.append(savableTrips ? savable(i) : sample(i));
        writeArchive(trips);
    }
    bool archiveExists() const { return env.archiveExists(QString::fromLatin1(kArchivioViaggi)); }
    QByteArray archiveBytes() const { return env.readFile(QString::fromLatin1(kArchivioViaggi)); }
    int archiveCount() const { return int(archiveBytes().size() / TSchedaViaggio::Length); }
    TSchedaViaggio storedRecord(int p) const
    {
        return TSchedaViaggio::decode(archiveBytes().mid((p - 1) * TSchedaViaggio::Length, TSchedaViaggio::Length));
    }

    // The fields a save requires.
    void fillRequired() const
    {
        card->txtVeicolo->setText(QStringLiteral("Fiat Panda"));
        card->txtLuogo->setText(QStringLiteral("Milano"));
        card->txtTarga->setText(QStringLiteral("AB123CD"));
    }

    QLineEdit* box(const QString& name) const { return card->findChild<QLineEdit*>(name); }

    TestApp env;
    TfrmServizi* card = nullptr;
};

// For the trip card's test classes: a TripFixture per test (setUp() in init(),
// tearDown() in cleanup()), and pressing commands and focusing boxes as a user does.
class TripCardTest {
protected:
    void setUp()
    {
        fx = std::make_unique<TripFixture>();
        QVERIFY(QTest::qWaitForWindowActive(card()));
    }
    void tearDown() { ROTA_CLEANUP(fx, fx->env); }

    TfrmServizi* card() const { return fx->card; }
    void press(PictureButton* command) { command->click(); }
    void focusBox(QLineEdit* box)
    {
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
    }

    std::unique_ptr<TripFixture> fx;
};
