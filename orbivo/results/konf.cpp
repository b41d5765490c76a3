/*
 * Fills the caller's Settings from konf.dat, where a value's meaning comes from the number of its
 * line, or from defaults when that file does not exist.
 */
#include "konf.h"

#include "platform/programdir.h"
#include "platform/textfile.h"

namespace Konf {

void readAtStartup(Settings *s)
{
    *s = Settings();
    const auto soundIfPresent = [](const QString &name) {
        return ProgramDir::exists(name) ? ProgramDir::file(name) : QString();
    };
    if (!ProgramDir::exists(QStringLiteral("konf.dat"))) {
        // A sound is named here if its file is present; otherwise its name stays empty.
        s->dropSound = soundIfPresent(QStringLiteral("Ups.wav"));
        s->topGradeSound = soundIfPresent(QStringLiteral("Cel.wav"));
        return;
    }
    QStringList lines;
    TextFile::readLines(ProgramDir::file(QStringLiteral("konf.dat")), &lines);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        switch (i) {
        case 0: s->startMaximised = line == QLatin1String("1") ? 1 : 0; break;
        case 1: s->wizardAtStart = line.trimmed().toInt(); break;
        case 2: s->dropSound = line; break;
        case 3: s->topGradeSound = line; break;
        case 4: s->nameRemoval = line.trimmed().toInt(); break;
        // From index 5 on lines are kept untrimmed, an empty one included.
        default: s->users.append(line); break;
        }
    }
}

} // namespace Konf
