#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The program folder and the clock. Real by default; tests replace them with
// an EnvironmentOverride for the length of a test.
namespace env {

// The folder that holds the program and all its data, without a trailing separator.
QString programFolder();
// `name` inside the program folder.
QString programPath(const QString& name);

QDateTime now();
inline QDate today()
{
    return now().date();
}
inline QTime currentTime()
{
    return now().time();
}

} // namespace env

// Replaces the program folder and/or the clock while it lives.
class EnvironmentOverride {
public:
    EnvironmentOverride(std::optional<QString> folder, std::optional<QDateTime> now = std::nullopt);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void setNow(const QDateTime& now);

private:
    std::optional<QString> previousFolder_;
    std::optional<QDateTime> previousNow_;
    int generation_;
    int previousGeneration_;
};
