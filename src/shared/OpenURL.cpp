/*
 * Turns a command into a URL for the desktop: outer quotes and blanks are stripped, http, https
 * and mailto text stays a link, anything else becomes an absolute local file URL. Open and
 * OpenFile hand it to UiPort, warning over the parent when it is refused.
 */
#include "shared/OpenURL.h"

#include "platform/UiPort.h"

#include <QFileInfo>

namespace {

QString unquoted(const QString& command)
{
    QString text = command.trimmed();
    // Only a matching pair of outer quotes is removed: "\"a b.pdf\"" gives a b.pdf, while a lone
    // leading quote stays.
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

QString TMisc::failureText(const QUrl& url)
{
    return openFailureText(url);
}

namespace {

bool openOrWarn(const QUrl& url, QWidget* parent)
{
    if (UiPort::current().openUrl(url))
        return true;
    ui::warning(parent, TMisc::failureText(url));
    return false;
}

} // namespace

bool TMisc::Open(const QString& command, QWidget* parent)
{
    const QUrl url = urlFor(command);
    // An empty command yields an invalid URL, so Open returns false without any warning.
    return url.isValid() && openOrWarn(url, parent);
}

bool TMisc::OpenFile(const QString& path, QWidget* parent)
{
    if (path.isEmpty())
        return false;
    return openOrWarn(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), parent);
}
