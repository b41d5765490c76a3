#include "resultsfile.h"

#include "platform/programdir.h"
#include "platform/sharedfile.h"
#include "platform/textfile.h"
#include "quiz/outcome.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

QStringList ResultRecord::lines() const
{
    return {user, title, time, tasks, good, bad, grade};
}

QStringList ResultRecord::storedLines() const
{
    QStringList out = lines();
    for (QString &field : out) {
        field.remove(QLatin1Char('\r'));
        field.remove(QLatin1Char('\n'));
    }
    return out;
}

ResultRecord ResultRecord::fromLines(const QStringList &lines, int first)
{
    const auto at = [&](int i) { return lines.value(first + i); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

ResultRecord ResultRecord::fromOutcome(const QString &user, const Outcome &outcome)
{
    return {user, outcome.title, outcome.time, QString::number(outcome.tasks), QString::number(outcome.good),
            QString::number(outcome.bad), outcome.grade};
}

namespace ResultsFile {

const QString &fileName()
{
    static const QString name = QStringLiteral("Wyniki.ovw");
    return name;
}

QString path()
{
    return ProgramDir::file(fileName());
}

const QString &damagedFileName()
{
    static const QString name = QStringLiteral("Wyniki.ovw.uszkodzone");
    return name;
}

void registerWrittenFiles()
{
    ProgramDir::addWrittenFile(fileName());
    ProgramDir::addWrittenFile(damagedFileName());
}

namespace {
// How long an append waits for another program's append (a few records and a flush) before
// it gives up with a reason.
constexpr int LockWaitMs = 10000;
constexpr int ReadLockWaitMs = 3000;
// The end of the file read first by the tail check; more only when a record is longer.
constexpr qint64 TailChunk = 4096;

QByteArrayView withoutCr(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

bool isNumber(QByteArrayView v)
{
    if (v.isEmpty())
        return false;
    for (char c : v) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isTime(QByteArrayView v)
{
    // minutes " min " seconds " sek"
    const qsizetype min = v.indexOf(QByteArrayView(" min "));
    if (min <= 0 || !v.endsWith(QByteArrayView(" sek")))
        return false;
    const qsizetype from = min + 5;
    const qsizetype to = v.size() - 4;
    return to > from && isNumber(v.first(min)) && isNumber(v.sliced(from, to - from));
}

bool isTitle(QByteArrayView v)
{
    return v.startsWith("Test: ");
}

bool isGrade(QByteArrayView v)
{
    if (v.isEmpty())
        return true; // a test outside the grade tables writes no grade
    // cp1250: "Celujący" holds 0xB9 for "ą".
    static const QByteArrayView words[] = {"Celuj\xb9""cy", "Bardzo dobry", "Dobry", "Dostateczny", "Mierny",
                                           "Niedostateczny"};
    bool word = false;
    for (QByteArrayView w : words)
        word = word || v.startsWith(w);
    if (!word || !v.endsWith(')'))
        return false;
    // The mark: "(" digit, then "+", "-" or "=" at most, then ")".
    const qsizetype open = v.lastIndexOf('(');
    if (open < 0)
        return false;
    const QByteArrayView mark = v.sliced(open + 1, v.size() - open - 2);
    if (mark.isEmpty() || mark.size() > 2 || mark.at(0) < '1' || mark.at(0) > '6')
        return false;
    return mark.size() == 1 || mark.at(1) == '+' || mark.at(1) == '-' || mark.at(1) == '=';
}

// The fields of one record given as lines (without their line feeds).
bool wellFormed(const QByteArrayView (&line)[ResultRecord::LineCount])
{
    return isTitle(withoutCr(line[1])) && isTime(withoutCr(line[2])) && isNumber(withoutCr(line[3]))
           && isNumber(withoutCr(line[4])) && isNumber(withoutCr(line[5])) && isGrade(withoutCr(line[6]));
}

// The end of the last whole record within the last bytes of a file: `chunk` is the file from
// some point to its end, `atStart` when that point is the file's start. A whole record is
// seven complete lines of the right forms that either begin the file or follow seven lines in
// step with them (their second line a title, or no title among them), so that a torn record
// joined to the next one (its last line and the next one's name on one line) does not pass. Returns the length of the chunk's part up
// to that record's end (0: no whole record), or -1 when the chunk holds too little to tell.
qsizetype soundEnd(QByteArrayView chunk, bool atStart)
{
    std::vector<qsizetype> lf; // every line feed of the chunk, in order
    for (qsizetype at = chunk.indexOf('\n'); at >= 0; at = chunk.indexOf('\n', at + 1))
        lf.push_back(at);
    const auto lineEndingAt = [&](qsizetype k) { // the line ending at lf[k]; lf[-1] is before the chunk
        const qsizetype from = k > 0 ? lf[size_t(k - 1)] + 1 : 0;
        return chunk.sliced(from, lf[size_t(k)] - from);
    };
    for (qsizetype j = qsizetype(lf.size()) - 1; j >= 0; --j) {
        const qsizetype first = j - (ResultRecord::LineCount - 1); // the record's first line ends at lf[first]
        if (first < 0)
            return atStart ? 0 : -1;
        if (first == 0 && !atStart)
            return -1; // where its first line begins lies before the chunk
        QByteArrayView lines[ResultRecord::LineCount];
        for (int i = 0; i < ResultRecord::LineCount; ++i)
            lines[i] = lineEndingAt(first + i);
        if (!wellFormed(lines))
            continue;
        if (first == 0)
            return lf[size_t(j)] + 1; // the file's first record
        // The seven lines before: a record whose second line is a title.
        const qsizetype previous = first - ResultRecord::LineCount;
        if (previous < 0) {
            if (atStart)
                continue; // fewer than seven lines before it: out of step
            return -1;
        }
        if (previous == 0 && !atStart)
            return -1;
        // In step when its second line is a title, or when none of its lines is one (an old
        // record of another form); a title elsewhere is a torn record's, a line short.
        bool inStep = isTitle(withoutCr(lineEndingAt(previous + 1)));
        bool titleElsewhere = false;
        for (int i = 0; !inStep && i < ResultRecord::LineCount; ++i)
            titleElsewhere = titleElsewhere || (i != 1 && isTitle(withoutCr(lineEndingAt(previous + i))));
        if (inStep || !titleElsewhere)
            return lf[size_t(j)] + 1;
    }
    return atStart ? 0 : -1;
}

QByteArray withLineEnd(QByteArray tail)
{
    if (!tail.endsWith('\n'))
        tail += "\r\n";
    return tail;
}

int lineCount(const QByteArray &tail)
{
    return int(tail.count('\n') + (tail.endsWith('\n') ? 0 : 1));
}

bool readAt(QFileDevice &f, qint64 at, qint64 length, QByteArray *bytes, QString *error)
{
    bytes->clear();
    if (!f.seek(at)) {
        *error = f.errorString();
        return false;
    }
    *bytes = f.read(length);
    if (bytes->size() != length) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// The length of the file's part that ends with its last whole record, reading only as much of
// its end as that takes.
bool soundLength(QFileDevice &f, qint64 size, qint64 *whole, QString *error)
{
    qint64 want = TailChunk;
    for (;;) {
        const qint64 from = std::max<qint64>(0, size - want);
        QByteArray chunk;
        if (!readAt(f, from, size - from, &chunk, error))
            return false;
        const qsizetype end = soundEnd(chunk, from == 0);
        if (end >= 0) {
            *whole = from + end;
            return true;
        }
        want *= 4;
    }
}

QString asidePath(const QString &file)
{
    // Beside the results file: the program's own keeps its damaged tails in the program's
    // writable folder, another results file (the teacher's server's) beside itself.
    return file == path() ? ProgramDir::file(damagedFileName()) : file + QStringLiteral(".uszkodzone");
}

QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

// The note of a move in progress: where the results file is cut, its length before the cut,
// the damaged-tails file's length before the copy, and the tail itself.
struct MoveNote
{
    qint64 cut = 0;
    qint64 lengthBefore = 0;
    qint64 asideBefore = 0;
    QByteArray tail;
};
const QByteArray NoteHeader = "Orbivo: przenoszenie uszkodzonego końca pliku wyników\n";

bool writeNote(const QString &notePath, const MoveNote &note, QString *error)
{
    QByteArray bytes = NoteHeader;
    bytes += QByteArray::number(note.cut) + ' ' + QByteArray::number(note.lengthBefore) + ' '
             + QByteArray::number(note.asideBefore) + ' ' + QByteArray::number(note.tail.size()) + '\n';
    bytes += note.tail;
    // Written whole under another name and then renamed: the note is there complete or not at all.
    const QString fresh = notePath + QStringLiteral(".nowa");
    QFile::remove(fresh);
    QFile f(fresh);
    DiskWrites &disk = DiskWrites::get();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = f.errorString();
        return false;
    }
    SharedFile::shareLikeFolder(f, fresh);
    errno = 0;
    const qint64 written = disk.write(f, bytes);
    const int systemError = errno;
    if (written != bytes.size() || !disk.sync(f)) {
        *error = TextFile::writeFailure(f, systemError, written >= 0 && written < bytes.size());
        f.close();
        QFile::remove(fresh);
        return false;
    }
    f.close();
    if (!QFile::rename(fresh, notePath) || !disk.syncFolder(folderOf(notePath))) {
        *error = QStringLiteral("nie można zapisać pliku %1").arg(QFileInfo(notePath).fileName());
        QFile::remove(fresh);
        QFile::remove(notePath);
        return false;
    }
    return true;
}

bool readNote(const QString &notePath, MoveNote *note)
{
    QByteArray bytes;
    if (!TextFile::readBytes(notePath, &bytes) || !bytes.startsWith(NoteHeader))
        return false;
    const qsizetype eol = bytes.indexOf('\n', NoteHeader.size());
    if (eol < 0)
        return false;
    const QList<QByteArray> numbers = bytes.mid(NoteHeader.size(), eol - NoteHeader.size()).split(' ');
    if (numbers.size() != 4)
        return false;
    bool ok[4];
    note->cut = numbers[0].toLongLong(&ok[0]);
    note->lengthBefore = numbers[1].toLongLong(&ok[1]);
    note->asideBefore = numbers[2].toLongLong(&ok[2]);
    const qint64 tailSize = numbers[3].toLongLong(&ok[3]);
    note->tail = bytes.mid(eol + 1);
    return ok[0] && ok[1] && ok[2] && ok[3] && note->tail.size() == tailSize
           && note->lengthBefore == note->cut + tailSize;
}

bool removeNote(const QString &notePath)
{
    return QFile::remove(notePath) && DiskWrites::get().syncFolder(folderOf(notePath));
}

// Copies a moved tail into the damaged-tails file unless it is there already (a program killed
// after the copy); a copy cut short by a kill is replaced.
bool copyAside(const QString &aside, const MoveNote &note, QString *error)
{
    const QByteArray copy = withLineEnd(note.tail);
    const qint64 now = QFileInfo(aside).size();
    if (now > note.asideBefore) {
        QFile f(aside);
        QByteArray there;
        QString ignored;
        if (f.open(QIODevice::ReadOnly)
            && readAt(f, note.asideBefore, std::min(now - note.asideBefore, qint64(copy.size())), &there, &ignored)) {
            if (there == copy)
                return true; // copied before
            if (copy.startsWith(there) && now < note.asideBefore + copy.size()) {
                f.close();
                if (!TextFile::truncate(aside, note.asideBefore, error))
                    return false;
            }
        }
    }
    return TextFile::appendBytes(aside, copy, error);
}

// Finishes a move that a killed program left half-done.
bool finishMove(QFileDevice &f, const QString &file, AppendReport &r)
{
    const QString notePath = moveNotePath(file);
    QFile::remove(notePath + QStringLiteral(".nowa")); // a note never finished: no move began
    if (!QFileInfo::exists(notePath))
        return true;
    MoveNote note;
    if (!readNote(notePath, &note)) {
        // Not a note of ours: kept under another name, never read as one again.
        QFile::remove(notePath + QStringLiteral(".nieznana"));
        QFile::rename(notePath, notePath + QStringLiteral(".nieznana"));
        return true;
    }
    const qint64 size = f.size();
    if (size == note.lengthBefore) {
        QByteArray there;
        if (!readAt(f, note.cut, note.tail.size(), &there, &r.error))
            return false;
        if (there == note.tail) {
            DiskWrites &disk = DiskWrites::get();
            if (!disk.resize(f, note.cut) || f.size() != note.cut || !disk.sync(f)) {
                r.error = f.errorString();
                return false;
            }
        }
    }
    if (!copyAside(asidePath(file), note, &r.error))
        return false;
    r.movedLines += lineCount(note.tail);
    r.movedBytes += note.tail.size();
    removeNote(notePath);
    return true;
}

// Moves the file's end after `whole` into the damaged-tails file: noted, cut, copied.
bool moveTail(QFileDevice &f, const QString &file, qint64 whole, qint64 size, AppendReport &r)
{
    MoveNote note;
    note.cut = whole;
    note.lengthBefore = size;
    const QString aside = asidePath(file);
    note.asideBefore = QFileInfo(aside).size();
    if (!readAt(f, whole, size - whole, &note.tail, &r.error))
        return false;
    const QString notePath = moveNotePath(file);
    if (!writeNote(notePath, note, &r.error))
        return false;
    DiskWrites &disk = DiskWrites::get();
    if (!disk.resize(f, whole) || f.size() != whole || !disk.sync(f)) {
        r.error = f.errorString();
        if (f.size() == size)
            removeNote(notePath); // nothing was cut
        return false;
    }
    // From here the tail is safe in the note until the copy is done.
    if (!copyAside(aside, note, &r.error))
        return false;
    r.movedLines += lineCount(note.tail);
    r.movedBytes += note.tail.size();
    removeNote(notePath);
    return true;
}

bool appendBytesTo(const QString &file, const QByteArray &bytes, AppendReport &r)
{
    for (int attempt = 0;; ++attempt) {
        const bool existed = QFileInfo::exists(file);
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
            r.error = f.errorString();
            return false;
        }
        DiskWrites &disk = DiskWrites::get();
        if (!existed) {
            SharedFile::shareLikeFolder(f, file);
            disk.syncFolder(folderOf(file));
        }
        if (!SharedFile::lock(f, SharedFile::Lock::Exclusive, LockWaitMs, &r.error))
            return false;
        // Removed or replaced (the viewer deleted a result) while this waited: the new file.
        if (!SharedFile::isStillAt(f, file) && attempt < 20)
            continue;
        if (!finishMove(f, file, r))
            return false;
        const qint64 size = f.size();
        qint64 whole = size;
        if (!soundLength(f, size, &whole, &r.error))
            return false;
        if (whole < size && !moveTail(f, file, whole, size, r))
            return false;
        errno = 0;
        const qint64 written = disk.write(f, bytes);
        int systemError = errno;
        if (written == bytes.size()) {
            errno = 0;
            if (disk.sync(f)) {
                r.saved = true;
                return true;
            }
            systemError = errno;
        }
        r.error = TextFile::writeFailure(f, systemError, written >= 0 && written < bytes.size());
        // Never leave part of the record behind.
        if (!disk.resize(f, whole) || f.size() != whole || !disk.sync(f))
            r.error += QStringLiteral(" (nie udało się też przywrócić poprzedniej długości pliku: ") + f.errorString()
                       + QLatin1Char(')');
        return false;
    }
}
} // namespace

qint64 wholeRecordsLength(const QByteArray &bytes)
{
    return soundEnd(bytes, true);
}

bool isWellFormed(const ResultRecord &record)
{
    const QStringList fields = record.lines();
    QByteArray encoded[ResultRecord::LineCount];
    QByteArrayView lines[ResultRecord::LineCount];
    for (int i = 0; i < ResultRecord::LineCount; ++i) {
        if (fields.at(i).contains(QLatin1Char('\n')) || fields.at(i).contains(QLatin1Char('\r')))
            return false;
        encoded[i] = TextFile::encode(fields.at(i));
        lines[i] = encoded[i];
    }
    return wellFormed(lines);
}

bool isGradeText(const QString &grade)
{
    return !grade.contains(QLatin1Char('\r')) && isGrade(TextFile::encode(grade));
}

QString moveNotePath(const QString &file)
{
    return file + QStringLiteral(".przenoszenie");
}

bool append(const ResultRecord &record, AppendReport *report)
{
    return appendTo(path(), record, report);
}

bool appendTo(const QString &file, const ResultRecord &record, AppendReport *report)
{
    return appendAllTo(file, {record}, report);
}

bool appendAllTo(const QString &file, const QList<ResultRecord> &records, AppendReport *report)
{
    AppendReport own;
    AppendReport &r = report ? *report : own;
    r = AppendReport();
    QByteArray bytes;
    for (const ResultRecord &record : records)
        bytes += TextFile::joinLines(record.storedLines());
    return appendBytesTo(file, bytes, r);
}

bool append(const ResultRecord &record, QString *error)
{
    AppendReport report;
    const bool ok = append(record, &report);
    if (error)
        *error = report.error;
    return ok;
}

QString movedTailNotice(const AppendReport &report)
{
    if (report.movedBytes == 0)
        return QString();
    return QStringLiteral("Koniec pliku z wynikami testów %1 był uszkodzony (niepełny wynik, np. po "
                          "zaniku zasilania lub zapełnieniu dysku).\r\n"
                          "Uszkodzoną część (wierszy: %2) przeniesiono na koniec pliku %3 w folderze "
                          "programu; nic nie zostało usunięte.\r\n")
               .arg(fileName())
               .arg(report.movedLines)
               .arg(damagedFileName())
           + (report.saved ? QStringLiteral("Wszystkie wcześniejsze wyniki są nienaruszone, a nowy wynik został zapisany.")
                           : QStringLiteral("Wszystkie wcześniejsze wyniki są nienaruszone, ale nowego wyniku nie udało "
                                            "się zapisać."));
}

bool appendTo(const QString &file, const ResultRecord &record, QString *error)
{
    AppendReport report;
    const bool ok = appendTo(file, record, &report);
    if (error)
        *error = report.error;
    return ok;
}

QList<ResultRecord> split(const QStringList &lines)
{
    QList<ResultRecord> records;
    for (int first = 0; first < lines.size(); first += ResultRecord::LineCount)
        records.append(ResultRecord::fromLines(lines, first));
    return records;
}

bool read(const QString &path, QList<ResultRecord> *records, QString *error)
{
    records->clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Waits for an append under way; should a program hold the lock far longer, the file is
    // read all the same (at worst with a last record cut short).
    SharedFile::lock(f, SharedFile::Lock::Shared, ReadLockWaitMs);
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *records = split(TextFile::splitLines(bytes));
    return true;
}

bool removeAll()
{
    return QFile::remove(path()) || !QFileInfo::exists(path());
}

} // namespace ResultsFile
