#include "mailto.h"

#include <QUrl>

namespace Mailto {

QString address(const QString &to, const QString &subject, const QStringList &bodyLines)
{
    QByteArray query = "Subject=" + QUrl::toPercentEncoding(subject) + "&Body=";
    for (const QString &line : bodyLines)
        query += "%0D%0A" + QUrl::toPercentEncoding(line);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(to);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QStringList lines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out = normalised.split(QLatin1Char('\n'));
    if (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace Mailto
