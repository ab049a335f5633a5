#include "app/OpenURL.h"

#include "shared/UiPort.h"

#include <QFileInfo>

namespace {

QString unquoted(const QString& command)
{
    QString text = command.trimmed();
    // For example '"a b"' becomes 'a b', while a lone '"' has size 1 and is kept as it is.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

bool isLink(const QString& text)
{
    return text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

} // namespace

QUrl TMisc::urlFor(const QString& command)
{
    const QString text = unquoted(command);
    if (text.isEmpty())
        return {};
    if (isLink(text))
        return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

void TMisc::Open(const QString& command)
{
    const QUrl url = urlFor(command);
    if (url.isValid())
        UiPort::current().openUrl(url);
}

void TMisc::OpenFile(const QString& path)
{
    if (path.isEmpty())
        return;
    UiPort::current().openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
