#include "konffile.h"

#include "platform/programdir.h"
#include "platform/textfile.h"

#include <algorithm>
#include <iterator>

namespace {
const QString Caption = QStringLiteral("Orbivo: Ustawienia");
const QString NoSound = QStringLiteral("Brak dźwięku");
const QString DropSoundFile = QStringLiteral("Ups.wav");
const QString TopGradeSoundFile = QStringLiteral("Cel.wav");
const QString On = QStringLiteral("1");
const QString Off = QStringLiteral("0");

// The file's lines, counted from 0.
enum Line { StartMaximisedLine = 0, WizardLine = 1, DropSoundLine = 2, TopGradeSoundLine = 3, NameRemovalLine = 4,
            FirstUserLine = 5 };

// The yes/no lines.
enum YesNo { StartMaximised, Wizard, NameRemoval, YesNoCount };
const Line YesNoLine[YesNoCount] = {StartMaximisedLine, WizardLine, NameRemovalLine};

bool isOn(const Settings::Values &values, YesNo which)
{
    switch (which) {
    case StartMaximised: return values.startMaximised;
    case Wizard: return values.opensWizardAtStart;
    case NameRemoval: return values.removesPlacedNames;
    case YesNoCount: break;
    }
    return false;
}

// The file's own text of the yes/no lines that held neither "1" nor "0", kept with the settings
// read from the file. A line's text goes when its setting changes; until then every writing
// puts it back, so that a value the user never touched is not lost.
class KeptLines : public QObject
{
    Q_OBJECT
public:
    explicit KeptLines(Settings *settings)
        : QObject(settings)
    {
        connect(settings, &Settings::startMaximisedChanged, this, [this] { text[StartMaximised].reset(); });
        connect(settings, &Settings::opensWizardAtStartChanged, this, [this] { text[Wizard].reset(); });
        connect(settings, &Settings::removesPlacedNamesChanged, this, [this] { text[NameRemoval].reset(); });
    }

    std::optional<QString> text[YesNoCount];
};

KeptLines *keptLines(const Settings &settings)
{
    return settings.findChild<KeptLines *>(QString(), Qt::FindDirectChildrenOnly);
}

void keep(Settings *settings, const std::optional<QString> (&texts)[YesNoCount])
{
    KeptLines *kept = keptLines(*settings);
    if (!kept) {
        if (std::none_of(std::begin(texts), std::end(texts), [](const auto &t) { return t.has_value(); }))
            return;
        kept = new KeptLines(settings);
    }
    std::copy(std::begin(texts), std::end(texts), std::begin(kept->text));
}

// Line `which` for `on`: the file's own text while the setting is as it was read, else 1 or 0.
QString yesNoText(const KeptLines *kept, YesNo which, bool on)
{
    if (kept && kept->text[which])
        return *kept->text[which];
    return on ? On : Off;
}

QString soundIfPresent(const QString &name)
{
    return ProgramDir::exists(name) ? ProgramDir::file(name) : QString();
}

// The five preference lines as the users window writes them.
QStringList preferenceLinesOf(const Settings::Values &v, const KeptLines *kept)
{
    const auto sound = [](const QString &path, const QString &defaultFile) {
        return path.isEmpty() && !ProgramDir::exists(defaultFile) ? NoSound : path;
    };
    return {yesNoText(kept, StartMaximised, v.startMaximised), yesNoText(kept, Wizard, v.opensWizardAtStart),
            sound(v.dropSound, DropSoundFile), sound(v.topGradeSound, TopGradeSoundFile),
            yesNoText(kept, NameRemoval, v.removesPlacedNames)};
}

// Rewrites konf.dat whole and atomically. On failure the old file is intact, *error holds the
// message for the user and false is returned.
bool write(const QStringList &preferences, const QStringList &users, QString *error)
{
    if (TextFile::writeLines(ProgramDir::file(KonfFile::fileName()), preferences + users))
        return true;
    if (error)
        *error = QStringLiteral("Nie można zapisać pliku ustawień %1.\r\n"
                                "Sprawdź, czy folder programu nie jest tylko do odczytu i czy na "
                                "dysku jest wolne miejsce.\r\nUstawienia nie zostały zmienione.")
                     .arg(KonfFile::fileName());
    return false;
}

bool readFile(QStringList *lines)
{
    return ProgramDir::exists(KonfFile::fileName())
        && TextFile::readLines(ProgramDir::file(KonfFile::fileName()), lines);
}
} // namespace

namespace KonfFile {

const QString &fileName()
{
    static const QString name = QStringLiteral("konf.dat");
    return name;
}

void registerWrittenFile()
{
    ProgramDir::addWrittenFile(fileName());
}

const QString &caption()
{
    return Caption;
}

Settings::Values defaults()
{
    Settings::Values v;
    v.startMaximised = true;
    v.opensWizardAtStart = true;
    v.removesPlacedNames = true;
    v.dropSound = soundIfPresent(DropSoundFile);
    v.topGradeSound = soundIfPresent(TopGradeSoundFile);
    return v;
}

bool readAtStartup(Settings *s, Report *report)
{
    const auto tell = [report](Report::Kind kind, const QString &text) {
        if (report)
            *report = {kind, text};
    };
    const Settings::Values fallback = defaults();
    std::optional<QString> kept[YesNoCount];
    if (!ProgramDir::exists(fileName())) {
        s->setValues(fallback);
        keep(s, kept);
        return true;
    }
    QStringList lines;
    if (!TextFile::readLines(ProgramDir::file(fileName()), &lines)) {
        s->setValues(fallback);
        keep(s, kept);
        tell(Report::Kind::Error, QStringLiteral("Nie można odczytać pliku ustawień %1.\r\n"
                                                 "Program używa ustawień domyślnych.").arg(fileName()));
        return true;
    }

    // An existing file starts from nothing: settings whose lines are missing stay off and empty.
    Settings::Values v;
    v.startMaximised = v.opensWizardAtStart = v.removesPlacedNames = false;
    bool maximised = true;
    QStringList badLines;
    const auto yesNo = [&](YesNo which) {
        const int index = YesNoLine[which];
        const QString &line = lines.at(index);
        if (line != On && line != Off)
            kept[which] = line;
        bool ok = false;
        const int value = line.trimmed().toInt(&ok, 10);
        if (index == StartMaximisedLine) // an unreadable line 1 leaves the window in its initial, maximised state
            maximised = !ok || line == On;
        if (ok)
            return value == 1;
        badLines << QStringLiteral("wiersz %1: \"%2\"").arg(index + 1).arg(line);
        return isOn(fallback, which);
    };
    for (int i = 0; i < lines.size(); ++i) {
        switch (i) {
        case StartMaximisedLine: v.startMaximised = yesNo(StartMaximised); break;
        case WizardLine: v.opensWizardAtStart = yesNo(Wizard); break;
        case DropSoundLine: v.dropSound = lines.at(i); break;
        case TopGradeSoundLine: v.topGradeSound = lines.at(i); break;
        case NameRemovalLine: v.removesPlacedNames = yesNo(NameRemoval); break;
        default: v.users.append(lines.at(i)); break;
        }
    }
    s->setValues(v);
    keep(s, kept); // after the new values: their change signals drop what was kept before
    if (!badLines.isEmpty())
        tell(Report::Kind::Warning,
             QStringLiteral("Plik ustawień %1 zawiera wartości, które nie są liczbami całkowitymi:\r\n%2\r\n"
                            "Dla tych ustawień przyjęto wartości domyślne, pozostałe ustawienia "
                            "zostały wczytane.")
                 .arg(fileName(), badLines.join(QStringLiteral("\r\n"))));
    return maximised;
}

WindowView readForWindow()
{
    WindowView view;
    QStringList lines;
    if (!readFile(&lines))
        return view;
    const auto yesNo = [&](Line line) {
        return lines.size() > line ? std::optional<bool>(lines.at(line) == On) : std::nullopt;
    };
    view.startMaximised = yesNo(StartMaximisedLine);
    view.opensWizardAtStart = yesNo(WizardLine);
    view.removesPlacedNames = yesNo(NameRemovalLine);
    view.showsDropSound = lines.size() > DropSoundLine;
    view.showsTopGradeSound = lines.size() > TopGradeSoundLine;
    view.users = lines.mid(FirstUserLine);
    return view;
}

bool save(Settings *settings, const Settings::Values &values, QString *error)
{
    const KeptLines *kept = keptLines(*settings);
    // A kept text stands for its setting as read: it is written only while that stays so.
    const auto yesNo = [&](YesNo which) {
        const bool on = isOn(values, which);
        return yesNoText(on == isOn(settings->values(), which) ? kept : nullptr, which, on);
    };
    const QStringList preferences = {yesNo(StartMaximised), yesNo(Wizard), values.dropSound, values.topGradeSound,
                                     yesNo(NameRemoval)};
    if (!write(preferences, values.users, error))
        return false;
    settings->setValues(values);
    return true;
}

bool saveUsers(Settings *settings, const QStringList &users, QString *error)
{
    if (!write(preferenceLines(*settings), users, error))
        return false;
    settings->setUsers(users);
    return true;
}

bool writeDefaults(QString *error)
{
    return write(preferenceLinesOf(defaults(), nullptr), {}, error);
}

QStringList preferenceLines(const Settings &settings)
{
    return preferenceLinesOf(settings.values(), keptLines(settings));
}

} // namespace KonfFile

#include "konffile.moc"
