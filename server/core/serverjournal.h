#pragma once
// The teacher's server's results journal: every result it stores in its results file also goes
// into a journal, SQLite beside the results file by default or a school's PostgreSQL database
// (--journal). The password of PostgreSQL comes from a file or from PGPASSWORD, and is never
// logged. A journal that cannot be written never holds up a result: the entry waits in the
// queue file beside the results file, and the teacher is told once.

#include "results/journalwriter.h"
#include "results/resultrecorder.h"

#include <QObject>
#include <memory>

struct ServerOptions;

class ServerJournal : public QObject
{
    Q_OBJECT
public:
    explicit ServerJournal(const ServerOptions &options, QObject *parent = nullptr);

    // Opens the journal (migrating its schema) and takes the queued entries in. False with the
    // reason when the address or the password file is wrong; a journal that is away only
    // queues.
    bool start(QString *error);
    // Logs what the journal did with results the recorder has just stored, and alerts the
    // teacher with what must be told.
    void tell(const ResultRecorder::Report &recorded);

    JournalWriter *writer() const { return m_writer.get(); }
    // The class the results are marked with: the name the teacher gave, else the computer's name.
    QString className() const { return m_className; }
    void setClassName(const QString &name) { m_className = name; }

    static QString queuePathFor(const QString &resultsPath);

signals:
    void logged(const QString &event);
    void alert(const QString &text);

private:
    void report(const JournalWriter::Report &r, const QString &notice);

    QString m_address;
    QString m_passwordFile;
    QString m_resultsPath;
    QString m_className;
    std::unique_ptr<JournalWriter> m_writer;
};
