#pragma once
// A PostgreSQL server of the test's own: initdb in a temporary folder, listening on 127.0.0.1
// on a free port with its socket in that folder, stopped and removed at the end. When the tests
// run as root (a CI machine) the server runs as the user "nobody", since PostgreSQL refuses
// root. Available only where pg_ctl is installed; tests skip the PostgreSQL rows otherwise.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestPostgres
{
public:
    TestPostgres() = default;
    ~TestPostgres();
    TestPostgres(const TestPostgres &) = delete;
    TestPostgres &operator=(const TestPostgres &) = delete;

    // The folder of pg_ctl and initdb; empty when PostgreSQL is not installed.
    static QString binDir();
    static QString skipReason();

    // Starts the server (once); false with the reason.
    bool start(QString *error);
    void stop();
    bool running() const { return m_running; }

    // A new empty database; its journal address ("postgresql://orbivo@127.0.0.1:PORT/name").
    bool createDatabase(const QString &name, QString *error);
    QString address(const QString &database) const;
    quint16 port() const { return m_port; }
    QString user() const { return QStringLiteral("orbivo"); }
    QString password() const { return QStringLiteral("Zażółć-gęślą-jaźń-7"); }
    // A file holding the password (for --journal-password-file).
    QString passwordFile() const;

private:
    bool run(const QString &program, const QStringList &arguments, QString *error, int timeoutMs = 60000);

    std::unique_ptr<QTemporaryDir> m_dir;
    quint16 m_port = 0;
    bool m_running = false;
    bool m_asNobody = false;
};
