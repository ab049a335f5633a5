#pragma once

#include "TestApp.h"
#include "app/Windows.h"
#include "storage/StoredFiles.h"
#include "storage/TSchedaVeicolo.h"
#include "vehicles/Autoparco.h"
#include "vehicles/Photo.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The long-lived windows over a fresh program folder, with the vehicle card
// shown and active.
class CardFixture {
public:
    CardFixture()
    {
        app::createWindows();
        card = app::frmAutoparco;
        card->open();
        card->activateWindow();
    }
    ~CardFixture() { app::destroyWindows(); }

    // A card whose every field names itself and the card: "Marca 3", "File02 3"
    // (cut to the field); its dates are the card's day of March 2025 ("04/03/2025").
    static TSchedaVeicolo sample(int i)
    {
        TSchedaVeicolo rec;
        for (int f = 0; f < int(TSchedaVeicolo::FieldCount); ++f) {
            const auto field = static_cast<TSchedaVeicolo::Field>(f);
            const QString number = QStringLiteral(" %1").arg(i);
            const int room = TSchedaVeicolo::capacity(field) - int(number.size());
            rec[field] = QLatin1String(TSchedaVeicolo::fieldName(field)).left(room) + number;
        }
        // The date boxes hold dates that exist, or the card could not be saved again.
        const QString day = QStringLiteral("%1/03/2025").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        for (auto field : {TSchedaVeicolo::Lettura, TSchedaVeicolo::ScadRevisione, TSchedaVeicolo::ScadTagliando,
                           TSchedaVeicolo::ScadAssicurazione, TSchedaVeicolo::ScadBollo})
            rec[field] = day;
        return rec;
    }

    // An archive of `n` sample cards.
    void writeArchive(int n) const
    {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i)
            bytes += sample(i).encode();
        env.writeFile(QString::fromLatin1(kArchivioVeicoli), bytes);
    }
    QByteArray archiveBytes() const { return env.readFile(QString::fromLatin1(kArchivioVeicoli)); }
    int archiveCount() const { return int(archiveBytes().size() / TSchedaVeicolo::Length); }
    TSchedaVeicolo storedRecord(int p) const
    {
        return TSchedaVeicolo::decode(archiveBytes().mid((p - 1) * TSchedaVeicolo::Length, TSchedaVeicolo::Length));
    }

    // A picture file of one colour in the program folder.
    QString writePicture(const QString& name, QSize size, QColor colour, const char* format = nullptr) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = env.path(name);
        if (name.startsWith(QLatin1String("Autoparco/"))) {
            // The photos are among the stored files: on the server in a run with one.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format ? format : qPrintable(QFileInfo(name).suffix()));
            storage::files::write(name, bytes);
            return path;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        image.save(path, format);
        return path;
    }
    // Whether the card at `position` has a photo stored, and the picture it holds.
    static bool photoStored(int position) { return storage::files::exists(photo::nameFor(QString::number(position))); }
    static QByteArray storedPhoto(int position)
    {
        QByteArray bytes;
        storage::files::read(photo::nameFor(QString::number(position)), bytes);
        return bytes;
    }
    static QImage storedPicture(int position)
    {
        QByteArray bytes;
        storage::files::read(photo::nameFor(QString::number(position)), bytes);
        return photo::readPicture(bytes);
    }
    // The photo file of the card at `position`.
    QString photoFile(int position) const
    {
        return env.path(QStringLiteral("Autoparco/Scheda_Veicolo_%1.jpg").arg(position));
    }

    // How the card's messages name the photo of `position`: its file, or its name on the server.
    QString photoPlace(int position) const
    {
        if (env.onServer())
            return QStringLiteral("\"Autoparco/Scheda_Veicolo_%1.jpg\" sul server degli archivi").arg(position);
        return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(photoFile(position)));
    }

    // Types one character as the keyboard would (any character, not only Latin-1).
    static void typeChar(QWidget* target, QChar c)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
    static void typeText(QWidget* target, const QString& text)
    {
        for (QChar c : text)
            typeChar(target, c);
    }

    bool isDefaultPicture() const { return card->imgFoto->picture() == photo::defaultCarPicture(); }

    TestApp env;
    TfrmAutoparco* card = nullptr;
};

// The colour at the middle of a picture, compared loosely (JPEG changes colours a little).
inline bool looksLike(const QImage& image, QColor colour)
{
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16
        && std::abs(c.blue() - colour.blue()) < 16;
}
