#include "konffile.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/textfile.h"

// konf.dat is written by the program: it lives in the writable folder.
namespace {
const bool KonfWritten = ProgramDir::addWrittenFile(QStringLiteral("konf.dat"));
} // namespace

namespace {
const QString Caption = QStringLiteral("Orbivo: Ustawienia");
const QString NoSound = QStringLiteral("Brak dźwięku");
const QString DropSoundFile = QStringLiteral("Ups.wav");
const QString TopGradeSoundFile = QStringLiteral("Cel.wav");

QString soundIfPresent(const QString &name)
{
    return ProgramDir::exists(name) ? ProgramDir::file(name) : QString();
}
} // namespace

namespace KonfFile {

const QString &fileName()
{
    static const QString name = QStringLiteral("konf.dat");
    return name;
}

Settings defaults()
{
    Settings s;
    s.startMaximised = 1;
    s.wizardAtStart = 1;
    s.nameRemoval = 1;
    s.dropSound = soundIfPresent(DropSoundFile);
    s.topGradeSound = soundIfPresent(TopGradeSoundFile);
    return s;
}

bool readAtStartup(Settings *s)
{
    const Settings fallback = defaults();
    if (!ProgramDir::exists(fileName())) {
        *s = fallback;
        return true;
    }
    QStringList lines;
    if (!TextFile::readLines(ProgramDir::file(fileName()), &lines)) {
        *s = fallback;
        Msg::error(Caption, QStringLiteral("Nie można odczytać pliku ustawień %1.\r\n"
                                           "Program używa ustawień domyślnych.").arg(fileName()));
        return true;
    }

    // An existing file starts from nothing: settings whose lines are missing stay off and empty.
    *s = Settings();
    s->startMaximised = 0;
    s->wizardAtStart = 0;
    s->nameRemoval = 0;
    bool maximised = true;
    QStringList badLines;
    const auto number = [&](int index, int defaultValue, bool *valid = nullptr) {
        bool ok = false;
        const int value = lines.at(index).trimmed().toInt(&ok, 10);
        if (valid)
            *valid = ok;
        if (ok)
            return value;
        badLines << QStringLiteral("wiersz %1: \"%2\"").arg(index + 1).arg(lines.at(index));
        return defaultValue;
    };
    for (int i = 0; i < lines.size(); ++i) {
        switch (i) {
        case 0: {
            bool valid = false;
            s->startMaximised = number(i, fallback.startMaximised, &valid);
            // An unreadable line 1 leaves the window in its initial, maximised state.
            maximised = !valid || lines.at(i) == QLatin1String("1");
            break;
        }
        case 1: s->wizardAtStart = number(i, fallback.wizardAtStart); break;
        case 2: s->dropSound = lines.at(i); break;
        case 3: s->topGradeSound = lines.at(i); break;
        case 4: s->nameRemoval = number(i, fallback.nameRemoval); break;
        default: s->users.append(lines.at(i)); break;
        }
    }
    if (!badLines.isEmpty())
        Msg::warning(Caption,
                     QStringLiteral("Plik ustawień %1 zawiera wartości, które nie są liczbami całkowitymi:\r\n%2\r\n"
                                    "Dla tych ustawień przyjęto wartości domyślne, pozostałe ustawienia "
                                    "zostały wczytane.")
                         .arg(fileName(), badLines.join(QStringLiteral("\r\n"))));
    return maximised;
}

QStringList preferenceLines(const Settings &s)
{
    const auto flag = [](int value) { return value == 1 ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto sound = [](const QString &path, const QString &defaultFile) {
        return path.isEmpty() && !ProgramDir::exists(defaultFile) ? NoSound : path;
    };
    return {flag(s.startMaximised), flag(s.wizardAtStart), sound(s.dropSound, DropSoundFile),
            sound(s.topGradeSound, TopGradeSoundFile), QString::number(s.nameRemoval)};
}

bool write(const QStringList &preferences, const QStringList &users)
{
    if (TextFile::writeLines(ProgramDir::file(fileName()), preferences + users))
        return true;
    Msg::error(Caption, QStringLiteral("Nie można zapisać pliku ustawień %1.\r\n"
                                       "Sprawdź, czy folder programu nie jest tylko do odczytu i czy na "
                                       "dysku jest wolne miejsce.\r\nUstawienia nie zostały zmienione.")
                            .arg(fileName()));
    return false;
}

} // namespace KonfFile
