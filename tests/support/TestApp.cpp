#include "TestApp.h"

#include "app/Startup.h"

#include <QFile>

TestApp::TestApp(const QDateTime& now)
{
    app::initResources();
    env_ = std::make_unique<EnvironmentOverride>(dir_.path(), now);
    port_ = std::make_unique<UiPortOverride>(ui);
}

void TestApp::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TestApp::readFile(const QString& name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
