#include "headlessconsole.h"

#include "core/owntestorder.h"

#include "core/classroomserver.h"
#include "core/pupilsmodel.h"

#include <QDateTime>
#include <QDir>

namespace {
const QString HelpText = QStringLiteral(
    "polecenia: order KOD [UCZEŃ|*] | ownorder \"TYTUŁ\" [UCZEŃ|*] | msg UCZEŃ|* TEKST | off UCZEŃ|* | status | kick UCZEŃ | purge UCZEŃ|* | list | class [NAZWA] | quit");

// Splits off the first word, or a double-quoted name, from the text.
QString takeArgument(QString *rest)
{
    QString text = rest->trimmed();
    QString arg;
    if (text.startsWith(QLatin1Char('"'))) {
        const int end = text.indexOf(QLatin1Char('"'), 1);
        arg = end < 0 ? text.mid(1) : text.mid(1, end - 1);
        text = end < 0 ? QString() : text.mid(end + 1);
    } else {
        const int space = text.indexOf(QLatin1Char(' '));
        arg = space < 0 ? text : text.left(space);
        text = space < 0 ? QString() : text.mid(space + 1);
    }
    *rest = text;
    return arg;
}

// The rest of the line as one name, its double quotes removed.
QString wholeName(const QString &rest)
{
    QString name = rest.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}
} // namespace

HeadlessConsole::HeadlessConsole(ClassroomServer &server, Output output, QObject *parent)
    : QObject(parent), m_server(server), m_output(std::move(output))
{
    connect(&m_server, &ClassroomServer::logged, this, &HeadlessConsole::print);
    connect(&m_server, &ClassroomServer::alert, this, [this](const QString &text) {
        print(QStringLiteral("UWAGA: ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    });
}

void HeadlessConsole::print(const QString &text)
{
    m_output(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text);
}

QStringList HeadlessConsole::namesOf(const QString &argument) const
{
    if (argument.isEmpty() || argument == QLatin1String("*"))
        return {};
    return {argument};
}

void HeadlessConsole::handleCommand(const QString &line)
{
    QString rest = line;
    const QString command = takeArgument(&rest).toLower();
    if (command.isEmpty())
        return;
    // A quit with results waiting asks first; it holds only for the very next command.
    const bool quitConfirmed = m_quitAsked && command == QLatin1String("quit");
    m_quitAsked = false;
    const auto reached = [this](int n) { print(QStringLiteral("wysłano do uczniów: %1").arg(n)); };
    // A named pupil who is not logged in is worth saying so.
    const auto reachedNamed = [this, reached](int n, const QString &name) {
        if (n == 0 && !name.isEmpty() && name != QLatin1String("*"))
            print(QStringLiteral("nie ma zalogowanego ucznia: %1").arg(name));
        else
            reached(n);
    };
    if (command == QLatin1String("order")) {
        const QString codeText = takeArgument(&rest);
        bool ok = false;
        const int code = codeText.toInt(&ok);
        if (!ok || code < 10 || code > 65) {
            print(QStringLiteral("kod testu musi być liczbą od 10 do 65: %1").arg(codeText));
            return;
        }
        const QString name = wholeName(rest);
        reachedNamed(m_server.orderTest(code, namesOf(name)), name);
    } else if (command == QLatin1String("ownorder")) {
        const QString title = takeArgument(&rest);
        const QString name = wholeName(rest);
        QString error;
        const int n = orderOwnTestByTitle(m_server, title, namesOf(name), &error);
        if (n < 0)
            print(error);
        else
            reachedNamed(n, name);
    } else if (command == QLatin1String("msg")) {
        const QString name = takeArgument(&rest);
        if (name.isEmpty()) {
            print(QStringLiteral("użycie: msg UCZEŃ|* TEKST"));
            return;
        }
        reachedNamed(m_server.sendMessage(rest.trimmed(), namesOf(name)), name);
    } else if (command == QLatin1String("off") || command == QLatin1String("purge")) {
        const QString name = wholeName(rest);
        if (name.isEmpty()) {
            print(QStringLiteral("użycie: %1 UCZEŃ|*").arg(command));
            return;
        }
        const int n = command == QLatin1String("off") ? m_server.stopTest(namesOf(name))
                                                      : m_server.removeConfiguration(namesOf(name));
        reachedNamed(n, name);
    } else if (command == QLatin1String("status")) {
        reached(m_server.requestStatus());
    } else if (command == QLatin1String("kick")) {
        const QString name = wholeName(rest);
        if (name.isEmpty() || name == QLatin1String("*")) {
            print(QStringLiteral("użycie: kick UCZEŃ"));
            return;
        }
        reachedNamed(m_server.disconnectPupils({name}), name);
    } else if (command == QLatin1String("list")) {
        const QList<PupilsModel::Pupil> &pupils = m_server.pupils().pupils();
        for (const PupilsModel::Pupil &p : pupils) {
            QString text = QStringLiteral("uczeń: %1 | %2 | %3").arg(p.name, p.address, PupilsModel::stateText(p));
            if (!p.lastGrade.isEmpty())
                text += QStringLiteral(" | ostatni wynik: %1 (%2) %3").arg(p.lastGrade, p.lastScore, p.lastTitle);
            print(text);
        }
        print(QStringLiteral("zalogowanych: %1, połączeń: %2, wyników w tej lekcji: %3, czeka na zapis: %4")
                  .arg(m_server.pupils().presentCount())
                  .arg(m_server.connectionCount())
                  .arg(m_server.results().rowCount())
                  .arg(m_server.pendingResults()));
    } else if (command == QLatin1String("class")) {
        // The class's name the journal marks results with: shown, or given anew.
        const QString name = rest.trimmed();
        QString error;
        if (!name.isEmpty() && !m_server.setClassName(name, &error))
            print(error);
        else
            print(QStringLiteral("klasa: %1").arg(m_server.className()));
    } else if (command == QLatin1String("quit")) {
        const int waiting = m_server.pendingResults();
        if (waiting > 0 && !quitConfirmed) {
            m_quitAsked = true;
            print(QStringLiteral("UWAGA: wyniki czekające na zapis w pliku wyników: %1; %2. "
                                 "Aby mimo to zakończyć pracę serwera, wpisz ponownie: quit")
                      .arg(QString::number(waiting),
                           m_server.pendingQueued()
                               ? QStringLiteral("są w pliku %1 i zostaną zapisane przy następnym uruchomieniu serwera")
                                     .arg(QDir::toNativeSeparators(m_server.queuePath()))
                               : QStringLiteral("nie są zapisane nigdzie i po zakończeniu zostaną utracone")));
            return;
        }
        print(QStringLiteral("koniec pracy serwera"));
        emit quitRequested();
    } else if (command == QLatin1String("help")) {
        print(HelpText);
    } else {
        print(QStringLiteral("nieznane polecenie: %1; %2").arg(command, HelpText));
    }
}
