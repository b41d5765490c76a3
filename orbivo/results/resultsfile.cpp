#include "resultsfile.h"

#include "platform/programdir.h"
#include "quiz/outcome.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>

// The results file and its damaged tails live in the writable folder.
namespace {
const bool ResultsWritten = ProgramDir::addWrittenFile(QStringLiteral("Wyniki.ovw"));
const bool DamagedWritten = ProgramDir::addWrittenFile(QStringLiteral("Wyniki.ovw.uszkodzone"));
} // namespace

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

namespace {
bool isCount(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    if (to > from && bytes.at(to - 1) == '\r')
        --to;
    if (to <= from)
        return false;
    for (qsizetype i = from; i < to; ++i) {
        if (bytes.at(i) < '0' || bytes.at(i) > '9')
            return false;
    }
    return true;
}

// The record whose last line ends with the line feed at `end`: true when its three counts are
// numbers. *start is where the record begins.
bool wholeRecordEndingAt(const QByteArray &bytes, qsizetype end, qsizetype *start)
{
    // Line feeds of the record's seven lines, last first; the line before the record ends at
    // stops[7] (or the file begins).
    qsizetype stops[8];
    stops[0] = end;
    qsizetype at = end;
    for (int k = 1; k <= 7; ++k) {
        at = at > 0 ? bytes.lastIndexOf('\n', at - 1) : -1;
        stops[k] = at;
        if (at < 0 && k < 7)
            return false;
    }
    *start = stops[7] + 1;
    // Lines 4, 5, 6 of the record are lines 3, 2, 1 counted back from its last.
    for (int k = 1; k <= 3; ++k) {
        if (!isCount(bytes, stops[k + 1] + 1, stops[k]))
            return false;
    }
    return true;
}
} // namespace

qint64 wholeRecordsLength(const QByteArray &bytes)
{
    // Complete lines end with a line feed; records are counted from the start of the file.
    const qsizetype complete = bytes.count('\n');
    qsizetype keepLines = complete - complete % ResultRecord::LineCount;
    if (keepLines == 0)
        return 0;
    // The line feed that ends line number keepLines.
    qsizetype end = bytes.size();
    for (qsizetype extra = complete - keepLines; extra >= 0; --extra)
        end = bytes.lastIndexOf('\n', end - 1);
    // Step back over records that are not whole until the last whole one.
    while (keepLines > 0) {
        qsizetype start = 0;
        if (wholeRecordEndingAt(bytes, end, &start))
            return end + 1;
        keepLines -= ResultRecord::LineCount;
        end = start - 1;
    }
    return 0;
}

bool append(const ResultRecord &record, AppendReport *report)
{
    return appendTo(path(), record, report);
}

bool appendTo(const QString &file, const ResultRecord &record, AppendReport *report)
{
    AppendReport own;
    AppendReport &r = report ? *report : own;
    r = AppendReport();
    QByteArray bytes;
    if (!TextFile::readBytes(file, &bytes, &r.error))
        return false;
    const qint64 whole = wholeRecordsLength(bytes);
    if (whole < bytes.size()) {
        // Nothing is thrown away: the damaged tail goes into its own file first, and only then
        // is it cut off the results file.
        QByteArray tail = bytes.mid(whole);
        r.movedLines = int(tail.count('\n') + (tail.endsWith('\n') ? 0 : 1));
        r.movedBytes = tail.size();
        if (!tail.endsWith('\n'))
            tail += "\r\n";
        // Beside the results file: the program's own keeps its damaged tails in the program's
        // writable folder, another results file (the teacher's server's) beside itself.
        const QString aside = file == path() ? ProgramDir::file(damagedFileName())
                                             : file + QStringLiteral(".uszkodzone");
        if (!TextFile::appendBytes(aside, tail, &r.error) || !TextFile::truncate(file, whole, &r.error)) {
            r.movedLines = 0;
            r.movedBytes = 0;
            return false;
        }
    }
    return TextFile::appendBytes(file, TextFile::joinLines(record.storedLines()), &r.error);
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
                          "programu; nic nie zostało usunięte.\r\n"
                          "Wszystkie wcześniejsze wyniki są nienaruszone, a nowy wynik został zapisany.")
        .arg(fileName())
        .arg(report.movedLines)
        .arg(damagedFileName());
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
    QStringList lines;
    if (!TextFile::readLines(path, &lines, error))
        return false;
    *records = split(lines);
    return true;
}

bool removeAll()
{
    return QFile::remove(path()) || !QFileInfo::exists(path());
}

} // namespace ResultsFile
