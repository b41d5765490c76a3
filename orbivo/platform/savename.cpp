/*
 * Gives a save path typed without an extension the first one named in the chosen filter, in lower
 * case.
 */
#include "savename.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace SaveName {

QString withChosenSuffix(const QString &path, const QString &chosenFilter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // "Dokument (*.PDF)" yields "pdf"; "*.*" does not match, so the path stays unchanged.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(chosenFilter);
    return m.hasMatch() ? path + QLatin1Char('.') + m.captured(1).toLower() : path;
}

} // namespace SaveName
