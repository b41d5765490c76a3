#include "serverjournal.h"

#include "results/resultsfile.h"
#include "core/classname.h"
#include "core/serveroptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ServerJournal::ServerJournal(const ServerOptions &options, QObject *parent)
    : QObject(parent), m_address(options.journal), m_passwordFile(options.journalPasswordFile),
      m_resultsPath(options.resultsPath.isEmpty() ? ResultsFile::path() : options.resultsPath),
      m_className(ClassName::current(options))
{
}

QString ServerJournal::queuePathFor(const QString &resultsPath)
{
    const QFileInfo info(resultsPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".db.kolejka"));
}

bool ServerJournal::start(QString *error)
{
    JournalTarget target;
    if (m_address.isEmpty()) {
        const QFileInfo info(m_resultsPath);
        target.path = info.dir().filePath(info.completeBaseName() + QStringLiteral(".db"));
    } else if (!JournalTarget::parse(m_address, &target, error)) {
        return false;
    }
    if (target.kind == JournalTarget::Kind::PostgreSQL && !m_passwordFile.isEmpty()) {
        // As libpq does with ~/.pgpass: a password file others can read is not used.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (QFileInfo::exists(m_passwordFile) && (QFile::permissions(m_passwordFile) & others)) {
            *error = QStringLiteral("Plik hasła dziennika %1 mogą czytać inni użytkownicy: ustaw mu prawa tylko dla "
                                    "właściciela (chmod 600) i uruchom serwer ponownie.")
                         .arg(QDir::toNativeSeparators(m_passwordFile));
            return false;
        }
        QFile file(m_passwordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Nie można odczytać pliku hasła dziennika %1: %2")
                         .arg(QDir::toNativeSeparators(m_passwordFile), file.errorString());
            return false;
        }
        target.password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    }
    // Without a password file libpq takes PGPASSWORD (or ~/.pgpass) itself.
    m_writer = std::make_unique<JournalWriter>(target, queuePathFor(m_resultsPath));
    emit logged(QStringLiteral("dziennik wyników: %1, klasa: %2").arg(target.display(), m_className));
    QString problem;
    if (!m_writer->connectNow(&problem)) {
        emit logged(QStringLiteral("dziennik niedostępny: %1").arg(QString(problem).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // What happened in Polish first; the database's own words last, as a detail.
        emit alert(QStringLiteral("Dziennik wyników %1 jest niedostępny. Wyniki trafiają do pliku wyników jak zawsze, "
                                  "a do dziennika zostaną dopisane, gdy będzie znów dostępny.\n%2")
                       .arg(target.display(), problem));
        return true;
    }
    const JournalWriter::Report flushed = m_writer->flush();
    report(flushed, m_writer->notice(flushed));
    return true;
}

void ServerJournal::tell(const ResultRecorder::Report &recorded)
{
    if (m_writer && recorded.stored())
        report(recorded.journal, recorded.journalNotice);
}

void ServerJournal::report(const JournalWriter::Report &r, const QString &notice)
{
    if (r.flushed > 0)
        emit logged(QStringLiteral("dziennik: dopisano wyniki z kolejki: %1").arg(r.flushed));
    if (r.status != JournalWriter::Status::Written)
        emit logged(QStringLiteral("dziennik: wynik %1 (%2)")
                        .arg(r.status == JournalWriter::Status::Queued ? QStringLiteral("czeka w kolejce")
                                                                       : QStringLiteral("tylko w pliku wyników"),
                             r.problem));
    if (!notice.isEmpty())
        emit alert(notice);
}
