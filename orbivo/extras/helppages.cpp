#include "helppages.h"

#include "platform/programdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace HelpPages {

namespace {
QString readPage(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString decodeEntities(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QRegularExpressionMatch m;
    int from = 0;
    while ((m = numeric.match(text, from)).hasMatch()) {
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        const QString ch = ok ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1) : QString();
        text.replace(m.capturedStart(), m.capturedLength(), ch);
        from = m.capturedStart() + ch.size();
    }
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QString pageTitle(const QString &html)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    return m.hasMatch() ? decodeEntities(m.captured(1)).simplified() : QString();
}
} // namespace

QString folder()
{
    return ProgramDir::path() + QLatin1Char('/') + QLatin1String(FolderName);
}

bool available(const QString &folder)
{
    return QFileInfo(folder + QLatin1Char('/') + QLatin1String(IndexPage)).isFile();
}

QList<Entry> contents(const QString &folder)
{
    QList<Entry> out;
    const QDir dir(folder);
    const QString sitemap = readPage(dir.filePath(QLatin1String(ContentsFile)));
    static const QRegularExpression item(
        QStringLiteral("<param\\s+name=\"Name\"\\s+value=\"([^\"]*)\"\\s*/?>\\s*"
                       "<param\\s+name=\"Local\"\\s+value=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = item.globalMatch(sitemap); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString page = m.captured(2);
        if (ProgramDir::isPlainName(page) && QFileInfo(dir.filePath(page)).isFile())
            out.append({decodeEntities(m.captured(1)), page});
    }
    if (!out.isEmpty())
        return out;
    // No contents file: every page by its title, the first page first.
    QStringList pages = dir.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    if (pages.removeAll(QLatin1String(IndexPage)))
        pages.prepend(QLatin1String(IndexPage));
    for (const QString &page : pages) {
        const QString title = pageTitle(readPage(dir.filePath(page)));
        out.append({title.isEmpty() ? page : title, page});
    }
    return out;
}

QString plainText(const QString &html)
{
    static const QRegularExpression hidden(QStringLiteral("<(head|style|script)\\b.*?</\\1>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(hidden);
    text.replace(tag, QStringLiteral(" "));
    return decodeEntities(text).simplified();
}

QList<Entry> search(const QString &folder, const QString &query)
{
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<Entry> out;
    if (words.isEmpty())
        return out;
    const QDir dir(folder);
    for (const Entry &entry : contents(folder)) {
        const QString html = readPage(dir.filePath(entry.page));
        const QString text = pageTitle(html) + QLatin1Char(' ') + plainText(html);
        bool all = true;
        for (const QString &word : words)
            all = all && text.contains(word, Qt::CaseInsensitive);
        if (all && !out.contains(entry))
            out.append(entry);
    }
    return out;
}

} // namespace HelpPages
