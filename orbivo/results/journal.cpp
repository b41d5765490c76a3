/*
 * Keeps the pupils' quiz results and answers in an SQL journal, an SQLite file or a PostgreSQL
 * database, and gives them back as entries, statistics and CSV files. open() takes a parsed
 * JournalTarget, sets up the Qt connection and, for a writer, has migrate() bring the schema up to
 * date; m_schema then tells the readers whether the kind column exists. insert() writes its
 * entries in one transaction. The filtered readers share where(), which turns a JournalFilter into
 * conditions and bound values in matching order. While opening and writing, m_failure records the
 * sort of failure beside the message for the user.
 */
#include "journal.h"

#include "platform/sharedfile.h"
#include "quiz/series.h"
#include "results/resultsfile.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringConverter>
#include <QTextStream>
#include <QUrl>
#include <QVariant>

namespace {

// One step of the schema: the statements that take a journal from version-1 to version. "{ID}"
// stands for the dialect's auto-numbered key column; nothing else is ever put into a statement.
struct MigrationStep
{
    // The version a journal has once the statements have run; migrate() writes it to
    // schema_version in the same transaction, so the tables and their number change together.
    int version;
    QStringList statements;
};

// The steps must stay in ascending order, as migrate() runs them from first to last and
// currentSchemaVersion() takes the last one's number. A journal that has reached a step's version
// never runs that step again, so a change of the schema belongs in a new step at the end, not in
// an existing statement.
const QList<MigrationStep> &migrationSteps()
{
    static const QList<MigrationStep> steps = {
        {1,
         {QStringLiteral("CREATE TABLE results ("
                         "id {ID}, uid TEXT NOT NULL UNIQUE, pupil TEXT NOT NULL, test_key TEXT NOT NULL, "
                         "title TEXT NOT NULL, series INTEGER NOT NULL, series_step INTEGER NOT NULL, "
                         "taken_at TEXT, seconds INTEGER, time_text TEXT NOT NULL, tasks INTEGER NOT NULL, "
                         "good INTEGER NOT NULL, bad INTEGER NOT NULL, grade TEXT NOT NULL, "
                         "grade_value REAL NOT NULL, mode TEXT NOT NULL, server TEXT NOT NULL, "
                         "imported INTEGER NOT NULL)"),
          QStringLiteral("CREATE TABLE answers ("
                         "result_id BIGINT NOT NULL REFERENCES results (id) ON DELETE CASCADE, "
                         "step INTEGER NOT NULL, marker INTEGER NOT NULL, test_key TEXT NOT NULL, "
                         "asked TEXT NOT NULL, given TEXT NOT NULL, correct INTEGER NOT NULL, "
                         "PRIMARY KEY (result_id, step, marker))")}},
        {2,
         {QStringLiteral("CREATE INDEX results_pupil_at ON results (pupil, taken_at)"),
          QStringLiteral("CREATE INDEX results_test_at ON results (test_key, taken_at)"),
          QStringLiteral("CREATE INDEX results_server_at ON results (server, taken_at)"),
          // Covers the misses of a map: read from the index alone.
          QStringLiteral("CREATE INDEX answers_test_marker ON answers (test_key, marker, asked, correct)"),
          QStringLiteral("CREATE INDEX results_test_server_at ON results (test_key, server, taken_at)"),
          QStringLiteral("CREATE TABLE imports (source TEXT PRIMARY KEY, imported_at TEXT NOT NULL, "
                         "records INTEGER NOT NULL)")}},
        // Practice rounds and self-checks beside the graded results: every earlier row is a result.
        {3, {QStringLiteral("ALTER TABLE results ADD COLUMN kind TEXT NOT NULL DEFAULT 'result'")}},
    };
    return steps;
}

// Times are stored as text of one fixed form in UTC, down to the milliseconds, so comparing and
// sorting the texts follows the order of time. where() and the ORDER BY clauses on taken_at depend
// on this: 10:00 at two hours ahead of UTC is stored as 08:00:00.000Z and compares correctly with
// a result taken in another zone.
QString isoUtc(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

// A text for a NOT NULL column: a null QString would be bound as NULL.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(s);
}

// A NULL that still carries the text type, for a column that may stay empty; text() is its
// counterpart for the NOT NULL columns.
QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// A result without a valid time is stored as NULL, not as an empty text: gradeHistory() and
// pupilSummaries() recognise undated results by IS NULL, and a date limit in where() drops them.
QVariant atValue(const QDateTime &at)
{
    return at.isValid() ? QVariant(isoUtc(at)) : nullText();
}

// The reverse of atValue(): NULL or an empty text comes back as an invalid QDateTime, so an
// undated result stays undated when it is read and exported.
QDateTime atFrom(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return QDateTime();
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toUTC();
}

// A field of a CSV line: quoted, inner quotes doubled; a leading character that a spreadsheet
// would take for a formula gets an apostrophe, so a pupil's name never runs as one.
QString csvField(const QString &text)
{
    // The apostrophe goes in before the quotes are doubled and the field is wrapped, so it ends up
    // inside the quotes as the first character of the text. For example -5 "a" becomes "'-5
    // ""a""".
    QString t = text;
    if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.at(0)))
        t.prepend(QLatin1Char('\''));
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Joins the fields with semicolons and ends the line with CR LF. Each field passes through
// csvField(), so a semicolon or a line break inside a text doesn't split the row, and callers must
// hand over raw texts, not quoted ones.
QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << csvField(f);
    return out.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// Exports show local time while the journal holds UTC; an undated result gives an empty field.
QString localText(const QDateTime &at)
{
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// Qt keeps its database connections in one registry for the whole process, by name. The counter
// gives each Journal a name of its own, so two open journals don't replace each other's
// connection; being atomic, it also does so for journals made in different threads.
QAtomicInt connectionCounter;

} // namespace

// ---------------------------------------------------------------- the target

bool JournalTarget::parse(const QString &address, JournalTarget *target, QString *error)
{
    // The target is built in a local copy and handed over only on success, so a refused address
    // leaves the caller's target as it was. Both pointers are written without a check and must not
    // be null.
    JournalTarget t;
    if (address.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        // Strict mode makes a malformed address invalid instead of letting QUrl repair it into
        // something the user did not type.
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) {
            *error = QStringLiteral("Niepoprawny adres dziennika PostgreSQL (oczekiwano postgresql://użytkownik@serwer[:port]/baza).");
            return false;
        }
        if (!url.password().isEmpty() || url.hasQuery() || url.hasFragment()) {
            // Nothing after the database name is read (libpq's parameters included), so a
            // password put there would stay in the process list for the whole lesson.
            *error = QStringLiteral("Adres dziennika nie może zawierać hasła ani parametrów po znaku „?”: hasło podaj "
                                    "w pliku (--journal-password-file) albo w zmiennej środowiskowej PGPASSWORD.");
            return false;
        }
        t.kind = Kind::PostgreSQL;
        t.host = url.host();
        // An address without a port gets PostgreSQL's usual 5432.
        t.port = url.port(5432);
        t.user = url.userName();
        // The path starts with a slash, so mid(1) turns /baza into baza. With /a/b a slash remains
        // and the address is refused below, as one database name is expected.
        t.database = url.path().mid(1);
        if (t.user.isEmpty() || t.database.isEmpty() || t.database.contains(QLatin1Char('/'))) {
            *error = QStringLiteral("Adres dziennika musi podawać użytkownika i bazę: postgresql://użytkownik@serwer[:port]/baza.");
            return false;
        }
        *target = t;
        return true;
    }
    if (address.contains(QLatin1String("://"))) {
        *error = QStringLiteral("Nieznany rodzaj dziennika: %1").arg(address.section(QLatin1String("://"), 0, 0));
        return false;
    }
    if (address.isEmpty()) {
        *error = QStringLiteral("Nie podano pliku dziennika.");
        return false;
    }
    // Whatever has no scheme is the path of an SQLite file. Whether the file exists is not looked
    // at until open().
    t.kind = Kind::SQLite;
    t.path = address;
    *target = t;
    return true;
}

// The text for messages to the user: it names the user, host, port and database but leaves out the
// password that the target may hold.
QString JournalTarget::display() const
{
    if (kind == Kind::SQLite)
        return path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

// ---------------------------------------------------------------- opening and the schema

Journal::Journal()
    : m_connection(QStringLiteral("orbivo-journal-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

// Closing here also takes the connection's name out of Qt's registry, where it would otherwise
// stay after the object is gone.
Journal::~Journal()
{
    close();
}

// The handle is fetched by name for each use instead of being kept in a member, since a kept copy
// would still be in use when close() removes the connection. The false argument stops Qt from
// opening a closed connection as a side effect.
QSqlDatabase Journal::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

// The registry is asked first because a name that was never added, or was removed by close(), has
// no connection to fetch.
bool Journal::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && db().isOpen();
}

// Can be called at any time, also before the first open() or twice in a row: without a registered
// connection it does nothing.
void Journal::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The inner block ends the life of this handle before removeDatabase() runs. Qt warns that
        // a connection is still in use, and its queries stop working, when a handle outlives the
        // removal.
        QSqlDatabase d = db();
        d.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Turns a driver's error into a Polish sentence with a likely reason, followed by the driver's own
// words on a second line when there are any. The reason is found by searching the lowercased
// message for known English phrases, so a message in another language gets the general reason at
// the end.
QString Journal::explain(const QString &what, const QSqlError &error)
{
    // The driver's words on one line (libpq's own run over several).
    const QString detail = error.text().simplified();
    const QString text = detail.toLower();
    // True when at least one of the phrases occurs; where two must occur together, as for a
    // database that does not exist, two calls are joined.
    const auto has = [&](std::initializer_list<const char *> words) {
        for (const char *w : words) {
            if (text.contains(QLatin1String(w)))
                return true;
        }
        return false;
    };
    // The branches are tried from top to bottom and the first match decides. A phrase added to an
    // earlier branch therefore takes messages away from the later ones.
    QString reason;
    if (has({"could not connect", "connection refused", "timeout expired", "could not translate host name",
             "no route to host", "network is unreachable", "server closed the connection", "connection to server"}))
        reason = QStringLiteral("serwer bazy danych nie odpowiada (sprawdź jego adres i port oraz to, czy działa)");
    else if (has({"password authentication failed", "no password supplied", "authentication failed", "role \""}))
        reason = QStringLiteral("serwer bazy danych nie przyjął użytkownika albo hasła");
    else if (has({"database"}) && has({"does not exist"}))
        reason = QStringLiteral("na serwerze nie ma takiej bazy danych");
    else if (has({"permission denied", "must be owner"}))
        reason = QStringLiteral("brak uprawnień do tej bazy danych");
    else if (has({"database is locked", "busy"}))
        reason = QStringLiteral("baza danych jest zajęta przez inny program; spróbuj za chwilę");
    else if (has({"malformed", "not a database", "corrupt"}))
        reason = QStringLiteral("plik bazy danych jest uszkodzony");
    else if (has({"readonly", "read-only", "read only"}))
        reason = QStringLiteral("baza danych jest tylko do odczytu");
    else if (has({"disk is full", "no space", "disk i/o"}))
        reason = QStringLiteral("błąd zapisu na dysku (może brakuje miejsca)");
    else if (has({"unable to open"}))
        reason = QStringLiteral("nie można otworzyć pliku bazy danych");
    else
        reason = QStringLiteral("błąd bazy danych");
    QString out = QStringLiteral("%1: %2.").arg(what, reason);
    if (!detail.isEmpty())
        out += QStringLiteral("\nSzczegóły: ") + detail;
    return out;
}

// Sorts a failed query into m_failure, fills the message and returns false, so that a caller can
// write "return fail(...)". Damaged and Refused overwrite what was recorded before, while
// Unavailable is set only when nothing is recorded yet, so the vaguer verdict doesn't hide a
// precise one. The error pointer may be null here.
bool Journal::fail(const QSqlQuery &query, QString *error, const QString &what)
{
    // SQLite's extended codes keep the basic code in their low byte, hence the mask below: a
    // broken UNIQUE rule reports 2067, and 2067 & 0xff is 19, the constraint code. PostgreSQL
    // reports a five-character SQLSTATE instead, whose first two characters are its class.
    const QSqlError e = query.lastError();
    const QString code = e.nativeErrorCode();
    if (m_target.kind == JournalTarget::Kind::SQLite) {
        // SQLITE_CORRUPT, SQLITE_NOTADB: the file is no sound database; SQLITE_CONSTRAINT (with
        // its extended codes): the entry breaks a rule of the schema.
        if (code == QLatin1String("11") || code == QLatin1String("26"))
            m_failure = Failure::Damaged;
        else if ((code.toInt() & 0xff) == 19)
            m_failure = Failure::Refused;
        else if (m_failure == Failure::None)
            m_failure = Failure::Unavailable;
    } else if (code.startsWith(QLatin1String("23")) || code.startsWith(QLatin1String("22"))) {
        // SQLSTATE classes 23 (integrity constraint) and 22 (data exception).
        m_failure = Failure::Refused;
    } else if (m_failure == Failure::None) {
        m_failure = Failure::Unavailable;
    }
    if (error)
        *error = explain(what, e);
    return false;
}

// Opens the journal for reading or writing. A writer may create the file and its tables and always
// goes through migrate(); a reader changes nothing and must find a journal already there. The
// error pointer must not be null.
bool Journal::open(const JournalTarget &target, bool readOnly, QString *error)
{
    // Comes first so that the connection's name is free again for addDatabase() below, which makes
    // a second open() on the same object possible.
    close();
    m_target = target;
    m_readOnly = readOnly;
    m_failure = Failure::None;
    const bool sqlite = target.kind == JournalTarget::Kind::SQLite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        m_failure = Failure::Unavailable;
        *error = QStringLiteral("Brak sterownika bazy danych %1 (pakiet libqt6sql6-%2).")
                     .arg(driver, sqlite ? QStringLiteral("sqlite") : QStringLiteral("psql"));
        return false;
    }
    // The connection is registered under this object's name from here on; the settings that follow
    // take effect when it is opened, so they have to come before d.open().
    QSqlDatabase d = QSqlDatabase::addDatabase(driver, m_connection);
    if (sqlite) {
        // A missing file is reported under its own name before SQLite tries it, as the read-only
        // mode doesn't create a file and would give only the driver's general error.
        if (readOnly && !QFileInfo::exists(target.path)) {
            m_failure = Failure::Unavailable;
            *error = QStringLiteral("Dziennik wyników %1 nie istnieje.").arg(target.path);
            return false;
        }
        if (!readOnly) {
            // In a classroom folder the next pupil's account writes the journal too: the file
            // takes the folder's group and group write before SQLite makes its -wal and -shm
            // files, which take the database file's permissions.
            if (!QFileInfo::exists(target.path)) {
                // NewOnly makes the creation fail when another program has made the file since the
                // check above, so that program's file is not truncated. The empty file left here
                // is a valid empty SQLite database, which migrate() then fills.
                QFile created(target.path);
                if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    SharedFile::shareLikeFolder(created, target.path);
            }
            // Covers files left by earlier runs too: the database itself and, when they exist, its
            // write-ahead log and shared-memory file.
            for (const char *suffix : {"", "-wal", "-shm"}) {
                if (QFileInfo::exists(target.path + QLatin1String(suffix)))
                    SharedFile::shareLikeFolder(target.path + QLatin1String(suffix));
            }
        }
        d.setDatabaseName(target.path);
        // The busy timeout is in milliseconds: a statement that meets another program's lock tries
        // for up to a second before it fails as busy. A reader opens the file in SQLite's
        // read-only mode.
        d.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000")
                                     : QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    } else {
        d.setHostName(target.host);
        d.setPort(target.port);
        d.setUserName(target.user);
        d.setDatabaseName(target.database);
        // Without a password in the target none is set, which leaves libpq to its own sources,
        // such as the PGPASSWORD variable. With the keepalive values below, a silent connection is
        // probed after 10 seconds and then every 5, and given up after 3 unanswered probes: about
        // 10 + 3 * 5 = 25 seconds.
        if (!target.password.isEmpty())
            d.setPassword(target.password);
        // A school's database that stops answering must not hold the lesson: the connection is
        // watched by TCP keepalives, and a writer waits for a lock or a statement only a few
        // seconds before its entries go to the queue.
        QString options = QStringLiteral("connect_timeout=3;application_name=Orbivo;keepalives=1;keepalives_idle=10;"
                                         "keepalives_interval=5;keepalives_count=3");
        // These limits are in milliseconds, 3 seconds for a lock and 10 for a statement, and are
        // sent to the server as the session starts. A reader gets neither, so a long statistics
        // query is not cut off by them.
        if (!readOnly)
            options += QStringLiteral(";options='-c lock_timeout=3000 -c statement_timeout=10000'");
        d.setConnectOptions(options);
    }
    if (!d.open()) {
        m_failure = Failure::Unavailable;
        *error = explain(QStringLiteral("Nie można otworzyć dziennika wyników %1").arg(target.display()), d.lastError());
        return false;
    }
    QSqlQuery q(d);
    // d.open() can succeed on a file with any content, because SQLite reads the header with the
    // first statement and not when it opens the file. That is why damage shows up here.
    if (sqlite) {
        // Any read of the schema shows whether the file is a database at all.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return fail(q, error, QStringLiteral("Dziennik wyników %1 jest uszkodzony").arg(target.path));
        // The settings of a writer. Foreign keys are off by default in SQLite and are switched on
        // per connection; without this the REFERENCES and ON DELETE CASCADE of the answers table
        // would have no effect. The size limit is in bytes (256 KiB), and the negative cache size
        // counts KiB, so -32768 means 32 MiB.
        if (!readOnly) {
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"))
                || !q.exec(QStringLiteral("PRAGMA foreign_keys=ON"))
                // A log left behind by a crash is cut back to this size at its next checkpoint.
                || !q.exec(QStringLiteral("PRAGMA journal_size_limit=262144"))
                // Room for the indexes of a large journal while results go in.
                || !q.exec(QStringLiteral("PRAGMA cache_size=-32768")))
                return fail(q, error, QStringLiteral("Nie można przygotować dziennika %1").arg(target.path));
        }
    } else {
        // Keeps the server's notices quiet, such as the one that CREATE TABLE IF NOT EXISTS sends
        // whenever schema_version is already there.
        if (!q.exec(QStringLiteral("SET client_min_messages TO WARNING")))
            return fail(q, error, QStringLiteral("Nie można przygotować dziennika %1").arg(target.display()));
        // The server itself then refuses writes in the later transactions of this session, in
        // addition to the m_readOnly check in insert().
        if (readOnly && !q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
            return fail(q, error, QStringLiteral("Nie można otworzyć dziennika %1 tylko do odczytu").arg(target.display()));
    }
    // The version is read again after migrating, as hasKinds() relies on m_schema and migrate()
    // does not set it.
    if (!readOnly) {
        if (!migrate(error))
            return false;
        m_schema = schemaVersion();
        return true;
    }
    // A reader takes the schema as it finds it. An older journal stays readable, because the
    // queries ask hasKinds() before they name the kind column; version 0 means that there is no
    // schema_version table with a number in it, so this is some other database.
    const int version = schemaVersion();
    m_schema = version;
    if (version < 1) {
        m_failure = Failure::Unavailable;
        *error = QStringLiteral("%1 nie jest dziennikiem wyników Orbivo.").arg(target.display());
        return false;
    }
    return true;
}

// The kind column came with version 3. Queries that name it on an older journal would fail, so
// they check this first.
bool Journal::hasKinds() const
{
    return m_schema >= 3;
}

// The condition that leaves practice rounds out, for queries built without where(). The caller
// passes the word that fits its query, " WHERE " or " AND ", with its spaces. Before version 3 the
// answer is empty, as the rows of such a journal are all results.
QString Journal::resultsOnly(const QString &joiner) const
{
    return hasKinds() ? joiner + QStringLiteral("kind = 'result'") : QString();
}

int Journal::currentSchemaVersion()
{
    return migrationSteps().last().version;
}

// Gives 0 when the table is missing, can't be read or is empty: max() over no rows is NULL, which
// toInt() turns into 0.
int Journal::schemaVersion() const
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

// Runs the steps a journal still lacks, each in a transaction of its own, and rolls a failed step
// back while the earlier ones stay. A new journal goes through versions 0, 1, 2 and 3; one at
// version 2 passes the first two steps without a change and runs the third.
bool Journal::migrate(QString *error)
{
    QSqlDatabase d = db();
    const bool sqlite = m_target.kind == JournalTarget::Kind::SQLite;
    const QString id = sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("BIGSERIAL PRIMARY KEY");
    for (const MigrationStep &step : migrationSteps()) {
        if (!d.transaction()) {
            QSqlQuery q(d);
            q.exec(QStringLiteral("SELECT 1")); // the driver's error, as a query sees it
            m_failure = Failure::Unavailable;
            *error = explain(QStringLiteral("Nie można zapisać dziennika %1").arg(m_target.display()), d.lastError());
            return false;
        }
        QSqlQuery q(d);
        // Records the failure, undoes the step and returns false, so each failing statement below
        // can leave the method in one line.
        const auto abort = [&](const QString &what) {
            fail(q, error, what);
            d.rollback();
            return false;
        };
        // Several teacher's servers may open one school journal at once: one migrates, the
        // others wait for it and then find the schema current.
        if (!sqlite && !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7303207)")))
            return abort(QStringLiteral("Nie można zablokować dziennika"));
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")))
            return abort(QStringLiteral("Nie można zapisać dziennika %1").arg(m_target.display()));
        if (!q.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !q.next())
            return abort(QStringLiteral("Nie można odczytać wersji dziennika"));
        // Read anew inside each transaction, after the lock, since another program may have
        // migrated the journal while this one was waiting. A value read once before the loop could
        // make this program repeat a step.
        const int version = q.value(0).toInt();
        if (version > currentSchemaVersion()) {
            d.rollback();
            m_failure = Failure::Newer;
            *error = QStringLiteral("Dziennik %1 pochodzi z nowszej wersji Orbivo (schemat %2); ten program go nie zapisuje.")
                         .arg(m_target.display()).arg(version);
            return false;
        }
        // Nothing to do for this step; ending the transaction also lets go of the PostgreSQL lock,
        // which is held until the transaction ends.
        if (version >= step.version) {
            d.commit();
            continue;
        }
        // The loop takes a copy of each statement because the key column's text depends on the
        // database, while the list of steps is shared by all journals of the process.
        for (QString statement : step.statements) {
            statement.replace(QLatin1String("{ID}"), id);
            if (!q.exec(statement))
                return abort(QStringLiteral("Nie można uaktualnić dziennika do wersji %1").arg(step.version));
        }
        // The table holds a single row: the first step inserts it and the later ones update it.
        q.prepare(version == 0 ? QStringLiteral("INSERT INTO schema_version (version) VALUES (?)")
                               : QStringLiteral("UPDATE schema_version SET version = ?"));
        q.addBindValue(step.version);
        if (!q.exec())
            return abort(QStringLiteral("Nie można zapisać wersji dziennika"));
        if (!d.commit())
            return abort(QStringLiteral("Nie można zapisać dziennika %1").arg(m_target.display()));
    }
    return true;
}

// ---------------------------------------------------------------- writing

bool Journal::insert(const QList<JournalEntry> &entries, QString *error)
{
    // Stores all the entries or none: an error in any of them rolls back the whole list, and
    // m_failure then tells a refused entry from a database that can't be reached. An entry whose
    // uid is already in the journal is no error. The error pointer must not be null.
    if (!isOpen() || m_readOnly) {
        m_failure = Failure::Unavailable;
        *error = QStringLiteral("Dziennik wyników nie jest otwarty do zapisu.");
        return false;
    }
    m_failure = Failure::None; // what the last write did, not an earlier one
    QSqlDatabase d = db();
    if (!d.transaction()) {
        m_failure = Failure::Unavailable;
        *error = explain(QStringLiteral("Nie można zapisać dziennika %1").arg(m_target.display()), d.lastError());
        return false;
    }
    // Both statements are prepared once and executed again for each row, with fresh values bound
    // every time.
    QSqlQuery result(d);
    QSqlQuery answer(d);
    const bool prepared =
        result.prepare(QStringLiteral("INSERT INTO results (uid, pupil, test_key, title, series, series_step, taken_at, "
                                      "seconds, time_text, tasks, good, bad, grade, grade_value, mode, server, imported, kind) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                      "ON CONFLICT (uid) DO NOTHING RETURNING id"))
        && answer.prepare(QStringLiteral("INSERT INTO answers (result_id, step, marker, test_key, asked, given, correct) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    if (!prepared) {
        // Either statement may be the one that failed; when the first carries no error, it was the
        // second.
        fail(result.lastError().isValid() ? result : answer, error, QStringLiteral("Nie można zapisać dziennika"));
        d.rollback();
        return false;
    }
    for (const JournalEntry &e : entries) {
        // The values are bound by position, so their order must follow the column list of the
        // INSERT above. A new column needs its name, its question mark and its value at the same
        // place.
        result.addBindValue(text(e.uid));
        result.addBindValue(text(e.pupil));
        result.addBindValue(text(e.testKey));
        result.addBindValue(text(e.title));
        result.addBindValue(e.series);
        result.addBindValue(e.seriesStep);
        result.addBindValue(atValue(e.takenAt));
        // A negative number means that the seconds are not known; it is stored as NULL and
        // entryOf() turns it back into -1.
        result.addBindValue(e.seconds >= 0 ? QVariant(e.seconds) : QVariant(QMetaType(QMetaType::Int)));
        result.addBindValue(text(e.time));
        result.addBindValue(e.tasks);
        result.addBindValue(e.good);
        result.addBindValue(e.bad);
        result.addBindValue(text(e.grade));
        result.addBindValue(e.gradeValue());
        result.addBindValue(e.mode == JournalEntry::Mode::Classroom ? QStringLiteral("classroom") : QStringLiteral("local"));
        result.addBindValue(text(e.server));
        result.addBindValue(e.imported ? 1 : 0);
        result.addBindValue(JournalEntry::kindText(e.kind));
        if (!result.exec()) {
            fail(result, error, QStringLiteral("Nie można zapisać wyniku w dzienniku"));
            d.rollback();
            return false;
        }
        // RETURNING gives a row only when one was inserted. For a uid already stored there is
        // none, and the entry's answers are skipped with it; writing them again would have no new
        // result to belong to.
        if (!result.next())
            continue; // stored before (a queued entry written again)
        // The key the database has just given to the result; it ties the answers below to their
        // row.
        const qlonglong id = result.value(0).toLongLong();
        // Releases the statement that still holds the returned row before the answers are written.
        result.finish();
        for (const JournalAnswer &a : e.answers) {
            answer.addBindValue(id);
            answer.addBindValue(a.step);
            answer.addBindValue(a.marker);
            answer.addBindValue(text(a.testKey));
            answer.addBindValue(text(a.asked));
            answer.addBindValue(text(a.given));
            answer.addBindValue(a.right ? 1 : 0);
            if (!answer.exec()) {
                fail(answer, error, QStringLiteral("Nie można zapisać odpowiedzi w dzienniku"));
                d.rollback();
                return false;
            }
        }
    }
    // Until this succeeds nothing is stored for good, so a failure here means that the whole list
    // is still to be written.
    if (!d.commit()) {
        m_failure = m_failure == Failure::None ? Failure::Unavailable : m_failure;
        *error = explain(QStringLiteral("Nie można zapisać dziennika %1").arg(m_target.display()), d.lastError());
        d.rollback();
        return false;
    }
    if (m_target.kind == JournalTarget::Kind::SQLite) {
        // The write-ahead log goes back into the database at once and is cut to nothing, so
        // that the journal never holds more disk than its data (a busy reader only delays it).
        QSqlQuery checkpoint(d);
        // Its outcome is not looked at: the entries are committed already, and a checkpoint that
        // can't finish leaves them in the log, where readers find them too.
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    return true;
}

// ---------------------------------------------------------------- reading

QString Journal::where(const JournalFilter &filter, QList<QVariant> *values, const QString &prefix) const
{
    // Builds the WHERE clause, or an empty text when nothing narrows the query. The values are
    // appended in the order of their question marks, so callers may add their own only before or
    // after this block. The prefix names the table in a join: a filter with a title alone gives "
    // WHERE r.test_key = '' AND r.title = ?", with the condition on the kind after it when
    // practice is left out.
    QStringList conditions;
    const auto add = [&](const QString &condition, const QVariant &value) {
        conditions << prefix + condition;
        values->append(value);
    };
    if (!filter.pupil.isEmpty())
        add(QStringLiteral("pupil = ?"), filter.pupil);
    // A key decides the test by itself. The title counts only without a key and then matches only
    // results that have none, so a teacher's own test doesn't mix with a catalogue test of the
    // same title.
    if (!filter.testKey.isEmpty()) {
        add(QStringLiteral("test_key = ?"), filter.testKey);
    } else if (!filter.title.isEmpty()) {
        conditions << prefix + QStringLiteral("test_key = ''");
        add(QStringLiteral("title = ?"), filter.title);
    }
    if (!filter.server.isEmpty())
        add(QStringLiteral("server = ?"), filter.server);
    // The range includes its start and excludes its end, so two adjoining ranges don't count a
    // result twice. Undated results fall out as soon as either limit is set, as a comparison with
    // NULL is never true.
    if (filter.from.isValid())
        add(QStringLiteral("taken_at >= ?"), isoUtc(filter.from));
    if (filter.to.isValid())
        add(QStringLiteral("taken_at < ?"), isoUtc(filter.to));
    if (!filter.withPractice && hasKinds())
        conditions << prefix + QStringLiteral("kind = 'result'");
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

namespace {
// Prepares and executes a query with its values. Forward-only reading spares Qt from keeping the
// rows already passed, which means that callers can only step on with next(); the setting has to
// come before the query runs.
bool run(QSqlQuery &q, const QString &sql, const QList<QVariant> &values)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// The first column of every row as text. A failed query gives an empty list, the same as one
// without rows.
QStringList column(const QSqlDatabase &d, const QString &sql)
{
    QSqlQuery q(d);
    QStringList out;
    if (run(q, sql, {})) {
        while (q.next())
            out << q.value(0).toString();
    }
    return out;
}

// Makes an entry from the current row. The numbers are positions in the list of resultColumns(),
// so the two must change together; position 0, the row's id, is left to the callers. The answers
// are not read here.
JournalEntry entryOf(const QSqlQuery &q)
{
    // Columns as resultColumns lists them.
    JournalEntry e;
    e.uid = q.value(1).toString();
    e.pupil = q.value(2).toString();
    e.testKey = q.value(3).toString();
    e.title = q.value(4).toString();
    e.series = q.value(5).toInt();
    e.seriesStep = q.value(6).toInt();
    e.takenAt = atFrom(q.value(7));
    e.seconds = q.value(8).isNull() ? -1 : q.value(8).toInt();
    e.time = q.value(9).toString();
    e.tasks = q.value(10).toInt();
    e.good = q.value(11).toInt();
    e.bad = q.value(12).toInt();
    e.grade = q.value(13).toString();
    // insert() writes "classroom" or "local"; any other text is read as local.
    e.mode = q.value(14).toString() == QLatin1String("classroom") ? JournalEntry::Mode::Classroom : JournalEntry::Mode::Local;
    e.server = q.value(15).toString();
    e.imported = q.value(16).toInt() != 0;
    e.kind = JournalEntry::kindOf(q.value(17).toString());
    return e;
}

// The columns entryOf reads; a journal older than the kind column holds results only.
QString resultColumns(bool withKind)
{
    // An older journal gets the constant 'result' in place of the column, so position 17 is filled
    // in both cases and entryOf() needs no second version.
    return QStringLiteral("id, uid, pupil, test_key, title, series, series_step, taken_at, seconds, time_text, tasks, "
                          "good, bad, grade, mode, server, imported, ")
        + (withKind ? QStringLiteral("kind") : QStringLiteral("'result'"));
}
} // namespace

// Counts all rows, practice rounds included; -1 tells a failed query from an empty journal.
int Journal::resultCount() const
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM results")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QList<JournalEntry> Journal::entries(const JournalFilter &filter, bool withAnswers) const
{
    // The entries come in the order in which they were stored. With withAnswers a further query
    // runs for each result, so a caller that needs only the results should leave it off.
    QList<QVariant> values;
    QSqlQuery q(db());
    QList<JournalEntry> out;
    QList<qlonglong> ids;
    // where() fills the values while the arguments are being evaluated. This works because run()
    // takes the list by reference and reads it only after that; a parameter passed by value could
    // be copied while still empty.
    if (!run(q, QStringLiteral("SELECT ") + resultColumns(hasKinds()) + QStringLiteral(" FROM results") + where(filter, &values, QString())
                    + QStringLiteral(" ORDER BY id"),
             values))
        return out;
    while (q.next()) {
        // The two lists grow together, so ids.at(i) is the database key of out.at(i) when the
        // answers are fetched.
        out << entryOf(q);
        ids << q.value(0).toLongLong();
    }
    if (!withAnswers)
        return out;
    QSqlQuery a(db());
    a.prepare(QStringLiteral("SELECT step, marker, test_key, asked, given, correct FROM answers WHERE result_id = ? "
                             "ORDER BY step, marker"));
    for (int i = 0; i < out.size(); ++i) {
        a.addBindValue(ids.at(i));
        if (!a.exec())
            continue;
        while (a.next())
            out[i].answers.append({a.value(0).toInt(), a.value(1).toInt(), a.value(2).toString(), a.value(3).toString(),
                                   a.value(4).toString(), a.value(5).toInt() != 0});
    }
    return out;
}

QStringList Journal::pupils() const
{
    return column(db(), QStringLiteral("SELECT DISTINCT pupil FROM results") + resultsOnly(QStringLiteral(" WHERE "))
                              + QStringLiteral(" ORDER BY pupil"));
}

QStringList Journal::servers() const
{
    return column(db(), QStringLiteral("SELECT DISTINCT server FROM results WHERE server <> ''")
                              + resultsOnly(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY server"));
}

QStringList Journal::testKeys() const
{
    return column(db(), QStringLiteral("SELECT DISTINCT test_key FROM results WHERE test_key <> ''")
                              + resultsOnly(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY test_key"));
}

QList<Journal::TestChoice> Journal::tests() const
{
    // The tests to choose from, as pairs of key and title with one of them empty. A test with a
    // key appears once even if its results carry different titles, since the inner query blanks
    // the title before DISTINCT compares the pairs. The brackets around the OR keep the added
    // condition on the kind valid for both sides of it.
    QSqlQuery q(db());
    QList<TestChoice> out;
    // The catalogue's tests first, then the others by title.
    if (run(q, QStringLiteral("SELECT k, t FROM (SELECT DISTINCT test_key AS k, CASE WHEN test_key = '' THEN title ELSE '' END "
                              "AS t FROM results WHERE (test_key <> '' OR title <> '')")
                   + resultsOnly(QStringLiteral(" AND "))
                   + QStringLiteral(") d ORDER BY CASE WHEN k = '' THEN 1 ELSE 0 END, k, t"),
            {})) {
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString()});
    }
    return out;
}

QList<Journal::GradePoint> Journal::gradeHistory(const JournalFilter &filter) const
{
    // The points of a grade chart, oldest first. Undated results have no place on the time axis,
    // and a grade value of 0 or less is left out.
    QList<QVariant> values;
    QString w = where(filter, &values, QString());
    w += (w.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
         + QStringLiteral("taken_at IS NOT NULL AND grade_value > 0");
    QSqlQuery q(db());
    QList<GradePoint> out;
    if (run(q, QStringLiteral("SELECT taken_at, test_key, title, grade_value FROM results") + w
                   + QStringLiteral(" ORDER BY taken_at"),
            values)) {
        while (q.next())
            out.append({atFrom(q.value(0)), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    }
    return out;
}

QList<Journal::GradeCount> Journal::gradeDistribution(const JournalFilter &filter) const
{
    // Counts results by grade text and value together, so two texts with the same value stay
    // apart; the lowest value comes first.
    QList<QVariant> values;
    QSqlQuery q(db());
    QList<GradeCount> out;
    if (run(q, QStringLiteral("SELECT grade, grade_value, count(*) FROM results") + where(filter, &values, QString())
                   + QStringLiteral(" GROUP BY grade, grade_value ORDER BY grade_value, grade"),
            values)) {
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt()});
    }
    return out;
}

QList<int> Journal::gradeScale(const JournalFilter &filter) const
{
    // Six counters, the grade 1 at index 0 and the grade 6 at index 5. Plus and minus join their
    // digit: two results "(4-)" and one "(4)" give 3 at index 3. A grade without such a bracket is
    // not counted.
    QList<int> scale(6, 0);
    for (const GradeCount &c : gradeDistribution(filter)) {
        // The digit in brackets: "(4-)" is a four, although its value is below 4.
        static const QRegularExpression digit(QStringLiteral("\\(([1-6])[+-]?\\)"));
        const QRegularExpressionMatch m = digit.match(c.grade);
        if (m.hasMatch())
            scale[m.captured(1).toInt() - 1] += c.count;
    }
    return scale;
}

QList<Journal::PupilSummary> Journal::pupilSummaries(const JournalFilter &filter, int missedNames) const
{
    // One summary for each pupil. The first query arrives sorted by pupil, then by time, so one
    // pupil's rows stand together and a single pass is enough; the second adds the names missed
    // most often.
    QList<PupilSummary> out;
    QList<QVariant> values;
    QSqlQuery q(db());
    // Undated (imported) results come before the dated ones of the same pupil.
    if (!run(q, QStringLiteral("SELECT pupil, grade, grade_value, taken_at FROM results") + where(filter, &values, QString())
                    + QStringLiteral(" ORDER BY pupil, CASE WHEN taken_at IS NULL THEN 0 ELSE 1 END, taken_at, id"),
             values))
        return out;
    // Where each pupil's summary stands in the list, for the second query; graded runs parallel to
    // the list and counts the results that have a grade value.
    QMap<QString, int> row;
    QList<int> graded;
    while (q.next()) {
        const QString pupil = q.value(0).toString();
        // A change of the name starts a new summary, which works only because the query sorts by
        // pupil first.
        if (out.isEmpty() || out.last().pupil != pupil) {
            row.insert(pupil, int(out.size()));
            out.append(PupilSummary{pupil, QString(), QDateTime(), 0, 0, {}});
            graded.append(0);
        }
        PupilSummary &p = out.last();
        // Overwritten by each row, so the pupil's last row remains: the latest dated result, or an
        // undated one when there are no others.
        p.lastGrade = q.value(1).toString();
        p.lastAt = atFrom(q.value(3));
        ++p.results;
        // The average field holds the sum until the loop below divides it. Values of 4, 0 and 5
        // give three results but two graded ones, so the average is 9 / 2 = 4.5.
        const double value = q.value(2).toDouble();
        if (value > 0) {
            p.average += value;
            ++graded.last();
        }
    }
    for (int i = 0; i < out.size(); ++i)
        out[i].average = graded.at(i) > 0 ? out.at(i).average / graded.at(i) : 0;
    if (missedNames <= 0)
        return out;
    // The filter is built a second time, now with the prefix of the joined table, so the list must
    // be emptied first or the old values would shift the new ones.
    values.clear();
    const QString w = where(filter, &values, QStringLiteral("r."));
    QSqlQuery m(db());
    if (!run(m, QStringLiteral("SELECT r.pupil, a.asked, sum(1 - a.correct) FROM results r JOIN answers a ON a.result_id = r.id")
                    + w + (w.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QStringLiteral("a.correct = 0")
                    + QStringLiteral(" GROUP BY r.pupil, a.asked ORDER BY r.pupil, 3 DESC, a.asked"),
             values))
        return out;
    while (m.next()) {
        // A pupil without a summary is passed over: another program may have stored a result
        // between the two queries.
        const auto at = row.constFind(m.value(0).toString());
        if (at == row.constEnd())
            continue;
        // The rows come with the most frequent misses first, so the list is full once it holds
        // missedNames names, each followed by its count in brackets.
        QStringList &missed = out[*at].missed;
        if (missed.size() < missedNames)
            missed << QStringLiteral("%1 (%2)").arg(m.value(1).toString()).arg(m.value(2).toInt());
    }
    return out;
}

QList<Journal::Miss> Journal::misses(const JournalFilter &filter) const
{
    // For each marker and the name asked there, how often it was answered wrongly and how often it
    // was answered at all, most misses first. Since correct is 1 or 0, the sum of 1 - correct
    // counts the wrong ones: three answers with one right give 2 of 3. Without a key or a title
    // there is no test to look at, and the list is empty.
    QList<QVariant> values;
    QList<Miss> out;
    if (filter.testKey.isEmpty()) {
        if (filter.title.isEmpty())
            return out;
        // A test without a key (a teacher's own test): its answers carry no key either, and
        // belong to the results of its title.
        const QString w = where(filter, &values, QStringLiteral("r."));
        // The clause is never empty here, as the title alone puts two conditions into it, so the
        // next condition can start with AND.
        QSqlQuery q(db());
        if (run(q, QStringLiteral("SELECT a.marker, a.asked, sum(1 - a.correct), count(*) FROM results r JOIN answers a "
                                  "ON a.result_id = r.id") + w + QStringLiteral(" AND a.test_key = ''")
                       + QStringLiteral(" GROUP BY a.marker, a.asked ORDER BY 3 DESC, a.marker"),
                values)) {
            while (q.next())
                out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
        }
        return out;
    }
    // The test narrows the answers (a series' answers belong to their steps' tests); the other
    // conditions narrow the results they belong to.
    JournalFilter rest = filter;
    // The key moves from the results to the answers: a whole series is stored under the series'
    // own key while its answers carry the keys of their steps, so the filter's key on the results
    // would lose them.
    rest.testKey.clear();
    values << filter.testKey;
    QString sql;
    const QString w = where(rest, &values, QStringLiteral("r."));
    // With no other condition the answers table alone is enough.
    if (w.isEmpty()) {
        sql = QStringLiteral("SELECT a.marker, a.asked, sum(1 - a.correct), count(*) FROM answers a WHERE a.test_key = ?");
    } else {
        // The results narrowed first, by their indexes, then their answers by the result
        // (SQLite keeps the tables of a CROSS JOIN in the order written).
        // A test's answers belong to results of that test or of a series it is a step of: those
        // keys narrow the results by their test index.
        QStringList keys{filter.testKey};
        // Adds the key of each series that has this test among its steps.
        for (const Series::Row &row : Series::rows()) {
            for (const Series::Step *step : Series::steps(row.number)) {
                if (QString::fromUtf8(step->key) == filter.testKey && !keys.contains(QString::fromUtf8(row.key)))
                    keys << QString::fromUtf8(row.key);
            }
        }
        // The values must follow the question marks of the query below: the keys for IN, then the
        // filter's, then the test of the answers. For test K and pupil P with no series, the list
        // goes from K, P to P, then K, P and finally K, P, K.
        values.removeFirst();
        QList<QVariant> bound;
        for (const QString &k : keys)
            bound << k;
        values = bound + values;
        values << filter.testKey;
        QStringList marks;
        for (int i = 0; i < keys.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("SELECT a.marker, a.asked, sum(1 - a.correct), count(*) FROM results r ")
              + (m_target.kind == JournalTarget::Kind::SQLite ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN"))
              + QStringLiteral(" answers a ON a.result_id = r.id WHERE r.test_key IN (") + marks.join(QStringLiteral(", "))
              + QStringLiteral(") AND ") + w.mid(QStringLiteral(" WHERE ").size()) + QStringLiteral(" AND a.test_key = ?");
    }
    sql += QStringLiteral(" GROUP BY a.marker, a.asked ORDER BY 3 DESC, a.marker");
    QSqlQuery q(db());
    if (run(q, sql, values)) {
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    }
    return out;
}

// ---------------------------------------------------------------- import and export

QList<JournalEntry> Journal::newInResultsFile(const QString &path, int *total, QString *error) const
{
    // The records of a results file that the journal does not hold yet, ready for insert();
    // nothing is written. The total, when asked for, is the number of records in the file, or -1
    // when the file or the journal can't be read, which sets a failure apart from a file with
    // nothing new.
    QList<ResultRecord> records;
    if (!ResultsFile::read(path, &records, error)) {
        if (total)
            *total = -1;
        return {};
    }
    if (total)
        *total = int(records.size());
    // A record the journal holds already (written when the result was taken, or imported
    // before) is the same pupil, test, time, counts and grade; each journal row matches one.
    const auto keyOf = [](const QString &pupil, const QString &title, const QString &time, int tasks, int good, int bad,
                          const QString &grade) {
        // The separator is a control character, so neighbouring fields don't run together: "ab"
        // and "c" give another key than "a" and "bc".
        return QStringList{pupil, title, time, QString::number(tasks), QString::number(good), QString::number(bad), grade}
            .join(QChar(0x1f));
    };
    // How many journal rows share a key. Each match below uses one up, so equal records are
    // compared by number: with two such rows in the journal and three in the file, one record is
    // new.
    QHash<QString, int> stored;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT pupil, title, time_text, tasks, good, bad, grade FROM results")
                + resultsOnly(QStringLiteral(" WHERE ")))) {
        if (error)
            *error = QStringLiteral("Nie można odczytać dziennika: %1").arg(q.lastError().text().trimmed());
        if (total)
            *total = -1;
        return {};
    }
    while (q.next())
        ++stored[keyOf(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                       q.value(4).toInt(), q.value(5).toInt(), q.value(6).toString())];
    const QString source = QFileInfo(path).absoluteFilePath();
    QList<JournalEntry> entries;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = 0; i < records.size(); ++i) {
        JournalEntry e = JournalEntry::fromRecord(records.at(i));
        auto same = stored.find(keyOf(e.pupil, e.title, e.time, e.tasks, e.good, e.bad, e.grade));
        if (same != stored.end() && same.value() > 0) {
            --same.value();
            continue;
        }
        // Imported results go in undated, so date limits and the grade history leave them out.
        e.takenAt = QDateTime();
        e.imported = true;
        // The uid comes from the file's absolute path and the record's position, so the same
        // record gets the same uid at each import, and insert() skips it should it be stored
        // already.
        hash.reset();
        hash.addData(source.toUtf8());
        hash.addData(QByteArray::number(i));
        e.uid = QStringLiteral("import-") + QString::fromLatin1(hash.result().toHex());
        entries << e;
    }
    return entries;
}

// Returns the number of new entries handed to insert(), 0 when the file holds nothing new, or -1
// on failure. The imports table is touched only when something was new.
int Journal::importResultsFile(const QString &path, QString *error)
{
    int total = 0;
    const QList<JournalEntry> entries = newInResultsFile(path, &total, error);
    if (total < 0)
        return -1;
    if (entries.isEmpty())
        return 0;
    if (!insert(entries, error))
        return -1;
    // The old row is deleted before the new one goes in because the source is the table's key; the
    // table thus keeps the latest import of each file.
    const QString source = QFileInfo(path).absoluteFilePath();
    QSqlQuery q(db());
    q.prepare(QStringLiteral("DELETE FROM imports WHERE source = ?"));
    q.addBindValue(source);
    // fail() returns false, which would read as 0 imported results; the comma expression returns
    // -1 after it has filled the message.
    if (!q.exec())
        return fail(q, error, QStringLiteral("Nie można zapisać dziennika")), -1;
    q.prepare(QStringLiteral("INSERT INTO imports (source, imported_at, records) VALUES (?, ?, ?)"));
    q.addBindValue(source);
    q.addBindValue(isoUtc(QDateTime::currentDateTimeUtc()));
    q.addBindValue(total);
    if (!q.exec())
        return fail(q, error, QStringLiteral("Nie można zapisać dziennika")), -1;
    return int(entries.size());
}

namespace {
// Writes a CSV file through a body that returns false when the journal can't be read. QSaveFile
// collects the output in a temporary file and puts it in place on commit(), so an export that
// fails halfway leaves an earlier file of that name untouched.
bool writeCsvBody(const QString &path, const std::function<bool(QTextStream &)> &body, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Nie można utworzyć pliku %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // The byte order mark lets spreadsheets recognise UTF-8, without which the Polish letters
    // could come out wrong.
    out.setGenerateByteOrderMark(true);
    if (!body(out)) {
        file.cancelWriting();
        *error = QStringLiteral("Nie można odczytać dziennika.");
        return false;
    }
    // The stream has its own buffer; what is still in it must reach the file before the commit.
    out.flush();
    if (!file.commit()) {
        *error = QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
} // namespace

bool Journal::writeCsv(const QString &path, const QList<QStringList> &rows, QString *error)
{
    // For tables that the caller has put together: the rows are raw texts, and csvLine() does the
    // quoting.
    return writeCsvBody(path, [&](QTextStream &out) {
        for (const QStringList &row : rows)
            out << csvLine(row);
        return true;
    }, error);
}

bool Journal::exportResults(const QString &path, const JournalFilter &filter, QString *error) const
{
    return writeCsvBody(path, [&](QTextStream &out) {
        // The headings and the fields of each row below are matched only by their order, sixteen
        // of each, so a new column has to be added in both places.
        out << csvLine({QStringLiteral("Nr"), QStringLiteral("Data"), QStringLiteral("Uczeń"), QStringLiteral("Test"),
                        QStringLiteral("Tytuł"), QStringLiteral("Seria"), QStringLiteral("Krok serii"),
                        QStringLiteral("Czas [s]"), QStringLiteral("Czas"), QStringLiteral("Zadań"),
                        QStringLiteral("Dobrych"), QStringLiteral("Złych"), QStringLiteral("Ocena"),
                        QStringLiteral("Tryb"), QStringLiteral("Serwer"), QStringLiteral("Zaimportowany")});
        QList<QVariant> values;
        QSqlQuery q(db());
        if (!run(q, QStringLiteral("SELECT ") + resultColumns(hasKinds()) + QStringLiteral(" FROM results") + where(filter, &values, QString())
                        + QStringLiteral(" ORDER BY id"),
                 values))
            return false;
        while (q.next()) {
            const JournalEntry e = entryOf(q);
            // The number in the first column is the row's database id, the same one that
            // exportAnswers() writes, so the two files can be joined on it. The series columns
            // stay empty for a single test, and so do the seconds when they are not known.
            out << csvLine({q.value(0).toString(), localText(e.takenAt), e.pupil, e.testKey, e.title,
                            e.series ? QString::number(e.series) : QString(),
                            e.series ? QString::number(e.seriesStep) : QString(),
                            e.seconds >= 0 ? QString::number(e.seconds) : QString(), e.time, QString::number(e.tasks),
                            QString::number(e.good), QString::number(e.bad), e.grade,
                            e.mode == JournalEntry::Mode::Classroom ? QStringLiteral("klasa") : QStringLiteral("lokalnie"),
                            e.server, e.imported ? QStringLiteral("tak") : QStringLiteral("nie")});
        }
        return true;
    }, error);
}

bool Journal::exportAnswers(const QString &path, const JournalFilter &filter, QString *error) const
{
    return writeCsvBody(path, [&](QTextStream &out) {
        // One line for each answer, with nine fields in the order of these headings. A result
        // stored without answers has no line here, as the join finds nothing for it.
        out << csvLine({QStringLiteral("Nr wyniku"), QStringLiteral("Data"), QStringLiteral("Uczeń"),
                        QStringLiteral("Test"), QStringLiteral("Krok serii"), QStringLiteral("Znacznik"),
                        QStringLiteral("Nazwa"), QStringLiteral("Odpowiedź"), QStringLiteral("Dobrze")});
        QList<QVariant> values;
        QSqlQuery q(db());
        if (!run(q, QStringLiteral("SELECT r.id, r.taken_at, r.pupil, a.test_key, a.step, a.marker, a.asked, a.given, a.correct "
                                   "FROM results r JOIN answers a ON a.result_id = r.id")
                        + where(filter, &values, QStringLiteral("r.")) + QStringLiteral(" ORDER BY r.id, a.step, a.marker"),
                 values))
            return false;
        // Step 0 is written as an empty field.
        while (q.next())
            out << csvLine({q.value(0).toString(), localText(atFrom(q.value(1))), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toInt() ? q.value(4).toString() : QString(),
                            q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                            q.value(8).toInt() ? QStringLiteral("tak") : QStringLiteral("nie")});
        return true;
    }, error);
}
