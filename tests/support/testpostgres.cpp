#include "testpostgres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {
void giveToNobody(const QString &path)
{
#ifndef Q_OS_WIN
    if (const passwd *pw = getpwnam("nobody"))
        [[maybe_unused]] int rc = ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid);
#else
    Q_UNUSED(path);
#endif
}
} // namespace

TestPostgres::~TestPostgres()
{
    stop();
}

QString TestPostgres::binDir()
{
    QStringList candidates;
    const QString env = qEnvironmentVariable("ORBIVO_PG_BIN");
    if (!env.isEmpty())
        candidates << env;
    candidates << QStringLiteral("/usr/lib/postgresql/15/bin");
    const QDir lib(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &v : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        candidates << lib.filePath(v + QStringLiteral("/bin"));
    for (const QString &c : candidates) {
        if (QFileInfo(c + QStringLiteral("/pg_ctl")).isExecutable() && QFileInfo(c + QStringLiteral("/initdb")).isExecutable())
            return c;
    }
    return QString();
}

QString TestPostgres::skipReason()
{
    return QStringLiteral("PostgreSQL is not installed (no pg_ctl in /usr/lib/postgresql/*/bin): "
                          "the journal's PostgreSQL rows are skipped; scripts/test installs it");
}

bool TestPostgres::run(const QString &program, const QStringList &arguments, QString *error, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir->path());
    const QString exe = binDir() + QLatin1Char('/') + program;
    if (m_asNobody)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), exe} + arguments);
    else
        p.start(exe, arguments);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()).right(2000));
        return false;
    }
    return true;
}

QString TestPostgres::passwordFile() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("pgpass.txt")) : QString();
}

bool TestPostgres::start(QString *error)
{
    if (m_running)
        return true;
    if (binDir().isEmpty()) {
        *error = skipReason();
        return false;
    }
#ifndef Q_OS_WIN
    m_asNobody = ::geteuid() == 0;
#endif
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QFile pw(passwordFile());
        if (!pw.open(QIODevice::WriteOnly) || pw.write(password().toUtf8() + '\n') <= 0)
            return *error = QStringLiteral("cannot write the password file"), false;
    }
    QFile::setPermissions(passwordFile(), QFile::ReadOwner | QFile::WriteOwner);
    if (m_asNobody) {
        giveToNobody(m_dir->path());
        giveToNobody(passwordFile());
    }
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-U"), user(),
              QStringLiteral("--pwfile=") + passwordFile(), QStringLiteral("--auth-local=trust"),
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
             error))
        return false;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return *error = QStringLiteral("no free port"), false;
        m_port = probe.serverPort();
    }
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off -c max_connections=60")
                                .arg(m_port)
                                .arg(m_dir->path());
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-o"), options,
              QStringLiteral("-l"), m_dir->filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
              QStringLiteral("start")},
             error)) {
        QFile log(m_dir->filePath(QStringLiteral("server.log")));
        if (log.open(QIODevice::ReadOnly))
            *error += QString::fromLocal8Bit(log.readAll().right(2000));
        return false;
    }
    m_running = true;
    return true;
}

void TestPostgres::stop()
{
    if (!m_running)
        return;
    QString error;
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("fast"),
         QStringLiteral("-w"), QStringLiteral("stop")},
        &error);
    m_running = false;
    m_dir.reset();
}

bool TestPostgres::createDatabase(const QString &name, QString *error)
{
    const QString connection = QStringLiteral("testpostgres-admin");
    bool ok = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        d.setHostName(QStringLiteral("127.0.0.1"));
        d.setPort(m_port);
        d.setUserName(user());
        d.setPassword(password());
        d.setDatabaseName(QStringLiteral("postgres"));
        if (!d.open()) {
            *error = d.lastError().text();
        } else {
            QSqlQuery q(d);
            // The names are the tests' own constants.
            ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
            if (!ok)
                *error = q.lastError().text();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QString TestPostgres::address(const QString &database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user()).arg(m_port).arg(database);
}
