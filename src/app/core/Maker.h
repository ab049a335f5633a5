#pragma once

#include <QString>

// Who makes Rotamondo and how to reach them: the credits, the information
// window, the launcher's web banner and the contact mail use these.
namespace maker {

inline QString name()
{
    return QStringLiteral("Officine Ventura Software");
}
inline QString webAddress()
{
    return QStringLiteral("https://www.officineventura.example");
}
inline QString email()
{
    return QStringLiteral("info@officineventura.example");
}

inline QString programName()
{
    return QStringLiteral("Rotamondo");
}
// Keep in step with the project version in the top-level CMakeLists.txt.
inline QString programVersion()
{
    return QStringLiteral("1.0.0");
}

} // namespace maker
