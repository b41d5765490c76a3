#include "serveroptions.h"

#include "core/classname.h"
#include "platform/system.h"
#include "results/journal.h"
#include "results/resultsfile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

ServerOptions ServerOptions::defaults()
{
    ServerOptions o;
    o.discoveryPort = Config::discoveryPort();
    o.passwordPort = Config::passwordPort();
    o.serverPort = Config::serverPort();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    o.passwordFile = QDir(folder).filePath(QStringLiteral("OrbivoSerwer/haslo.dat"));
    return o;
}

void ServerOptions::completePaths()
{
    if (resultsPath.isEmpty())
        resultsPath = ResultsFile::path();
}

bool ServerOptions::parse(const QStringList &arguments, ServerOptions *options, QString *error, QString *helpText)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serwer Orbivo: lekcja z uczniami pracującymi w Orbivo jako klienci."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Pokazuje tę pomoc."));
    const QCommandLineOption headless(QStringLiteral("headless"),
                                      QStringLiteral("Bez okna: zdarzenia na standardowe wyjście, polecenia ze standardowego wejścia."));
    const QCommandLineOption portBase(QStringLiteral("port-base"),
                                      QStringLiteral("Pierwszy z trzech kolejnych portów: UDP szukania serwera, TCP hasła, TCP połączeń (domyślnie 3000)."),
                                      QStringLiteral("PORT"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Adres IPv4, na którym serwer nasłuchuje (domyślnie wszystkie)."),
                                  QStringLiteral("ADRES"));
    const QCommandLineOption results(QStringLiteral("results"), QStringLiteral("Plik wyników lekcji (domyślnie Wyniki.ovw w folderze programu)."),
                                     QStringLiteral("PLIK"));
    const QCommandLineOption maxPupils(QStringLiteral("max-pupils"), QStringLiteral("Największa liczba zalogowanych uczniów (domyślnie 40)."),
                                       QStringLiteral("N"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("Plik z hasłem trybu lokalnego (tylko dla właściciela)."),
                                          QStringLiteral("PLIK"));
    const QCommandLineOption journal(QStringLiteral("journal"),
                                     QStringLiteral("Dziennik wyników w bazie PostgreSQL: postgresql://użytkownik@serwer[:port]/baza "
                                                    "(domyślnie plik SQLite obok pliku wyników)."),
                                     QStringLiteral("ADRES"));
    const QCommandLineOption journalPassword(QStringLiteral("journal-password-file"),
                                             QStringLiteral("Plik z hasłem do bazy dziennika (inaczej zmienna PGPASSWORD)."),
                                             QStringLiteral("PLIK"));
    const QCommandLineOption className(QStringLiteral("class"),
                                       QStringLiteral("Nazwa klasy zapisywana z wynikami w dzienniku i zapamiętywana "
                                                      "(domyślnie ostatnio podana, a bez niej nazwa komputera)."),
                                       QStringLiteral("NAZWA"));
    parser.addOptions({help, headless, portBase, bind, results, maxPupils, passwordFile, journal, journalPassword, className});
    if (!parser.parse(QStringList{QStringLiteral("OrbivoSerwer")} + arguments)) {
        *error = parser.errorText();
        return false;
    }
    if (parser.isSet(help)) {
        if (helpText)
            *helpText = parser.helpText();
        return true;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Nieznany argument: %1").arg(parser.positionalArguments().first());
        return false;
    }
    options->headless = parser.isSet(headless);
    if (parser.isSet(portBase)) {
        bool ok = false;
        const uint base = parser.value(portBase).toUInt(&ok);
        if (!ok || base == 0 || base > 65533) {
            *error = QStringLiteral("Port początkowy musi być liczbą od 1 do 65533.");
            return false;
        }
        options->discoveryPort = quint16(base);
        options->passwordPort = quint16(base + 1);
        options->serverPort = quint16(base + 2);
    }
    if (parser.isSet(bind)) {
        const QHostAddress a(parser.value(bind));
        if (a.protocol() != QAbstractSocket::IPv4Protocol) {
            *error = QStringLiteral("Adres nasłuchu musi być adresem IPv4, np. 192.168.1.10.");
            return false;
        }
        options->bind = a;
    }
    if (parser.isSet(results)) {
        options->resultsPath = parser.value(results);
        if (options->resultsPath.isEmpty()) {
            *error = QStringLiteral("Brak nazwy pliku wyników.");
            return false;
        }
    }
    if (parser.isSet(maxPupils)) {
        bool ok = false;
        const int n = parser.value(maxPupils).toInt(&ok);
        if (!ok || n < 1) {
            *error = QStringLiteral("Największa liczba uczniów musi być liczbą większą od zera.");
            return false;
        }
        options->maxPupils = n;
    }
    if (parser.isSet(journal)) {
        JournalTarget target;
        if (!JournalTarget::parse(parser.value(journal), &target, error))
            return false;
        if (target.kind != JournalTarget::Kind::PostgreSQL) {
            *error = QStringLiteral("Dziennik wyników serwera podaje się jako postgresql://użytkownik@serwer[:port]/baza.");
            return false;
        }
        options->journal = parser.value(journal);
    }
    if (parser.isSet(className)) {
        if (!ClassName::check(parser.value(className), error))
            return false;
        options->className = parser.value(className).trimmed();
    }
    if (parser.isSet(journalPassword))
        options->journalPasswordFile = parser.value(journalPassword);
    if (parser.isSet(passwordFile)) {
        options->passwordFile = parser.value(passwordFile);
        if (options->passwordFile.isEmpty()) {
            *error = QStringLiteral("Brak nazwy pliku hasła.");
            return false;
        }
    }
    return true;
}
