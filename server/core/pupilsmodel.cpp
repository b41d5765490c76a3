#include "pupilsmodel.h"

#include "core/gradeicons.h"

#include <QBrush>
#include <QColor>

PupilsModel::PupilsModel(QObject *parent) : QAbstractTableModel(parent), m_now(QDateTime::currentDateTime()) {}

QString PupilsModel::key(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

int PupilsModel::rowOf(const QString &name) const
{
    const QString k = key(name);
    for (int i = 0; i < m_pupils.size(); ++i) {
        if (key(m_pupils.at(i).name) == k)
            return i;
    }
    return -1;
}

int PupilsModel::presentCount() const
{
    int n = 0;
    for (const Pupil &p : m_pupils)
        n += p.present ? 1 : 0;
    return n;
}

void PupilsModel::arrived(const QString &name, const QString &address, const QDateTime &at)
{
    int row = rowOf(name);
    if (row < 0) {
        row = int(m_pupils.size());
        beginInsertRows(QModelIndex(), row, row);
        m_pupils.append(Pupil());
        endInsertRows();
    }
    Pupil &p = m_pupils[row];
    p.name = name;
    p.address = address;
    p.present = true;
    p.solving = false;
    p.title.clear();
    p.since = at;
    p.goneAt = QDateTime();
    if (m_now < at)
        m_now = at;
    changed(row);
}

void PupilsModel::left(const QString &name, const QDateTime &at)
{
    const int row = rowOf(name);
    if (row < 0)
        return;
    m_pupils[row].present = false;
    m_pupils[row].solving = false;
    m_pupils[row].goneAt = at;
    changed(row);
}

void PupilsModel::setStatus(const QString &name, bool solving, const QString &title)
{
    const int row = rowOf(name);
    if (row < 0)
        return;
    m_pupils[row].solving = solving;
    m_pupils[row].title = solving ? title : QString();
    changed(row);
}

void PupilsModel::setResult(const QString &name, const QString &title, const QString &grade, const QString &score)
{
    const int row = rowOf(name);
    if (row < 0)
        return;
    Pupil &p = m_pupils[row];
    p.lastTitle = title;
    p.lastGrade = grade;
    p.lastScore = score;
    // The result ends the test on the pupil's side.
    p.solving = false;
    p.title.clear();
    changed(row);
}

void PupilsModel::refreshDurations(const QDateTime &now)
{
    m_now = now;
    if (!m_pupils.isEmpty())
        emit dataChanged(index(0, Connected), index(rowCount() - 1, Connected), {Qt::DisplayRole});
}

QString PupilsModel::stateText(const Pupil &p)
{
    if (!p.present)
        return QStringLiteral("rozłączony");
    if (p.solving)
        return QStringLiteral("rozwiązuje: ") + p.title;
    return QStringLiteral("nie rozwiązuje");
}

void PupilsModel::changed(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int PupilsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pupils.size());
}

int PupilsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {
QString duration(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

QVariant PupilsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pupils.size())
        return {};
    const Pupil &p = m_pupils.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Name:
            return p.name;
        case Address:
            return p.address;
        case State:
            return stateText(p);
        case LastResult:
            return p.lastGrade.isEmpty() ? QString() : p.lastGrade + QStringLiteral(" (") + p.lastScore + QStringLiteral(") ") + p.lastTitle;
        case Connected:
            return duration(p.since.secsTo(p.present ? m_now : p.goneAt));
        }
    } else if (role == Qt::DecorationRole && index.column() == LastResult) {
        return GradeIcons::icon(p.lastGrade);
    } else if (role == Qt::ForegroundRole && !p.present) {
        return QBrush(QColor(Qt::gray));
    } else if (role == Qt::ToolTipRole && index.column() == Connected) {
        return QStringLiteral("Zalogowany o ") + p.since.toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

QVariant PupilsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const Titles[] = {"Uczeń", "Adres", "Stan", "Ostatni wynik", "Połączony"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(Titles[section]) : QVariant();
}
