#include "resultsfile.h"

#include "platform/programdir.h"
#include "quiz/outcome.h"
#include "platform/textfile.h"

#include <QFileInfo>

QStringList ResultRecord::lines() const
{
    return {user, title, time, tasks, good, bad, grade};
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

bool append(const ResultRecord &record, QString *error)
{
    return appendTo(path(), record, error);
}

bool appendTo(const QString &path, const ResultRecord &record, QString *error)
{
    return TextFile::appendLines(path, record.lines(), error);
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

} // namespace ResultsFile
