#include "pupilsmodel.h"

#include "core/gradeicons.h"

#include <QBrush>
#include <QColor>

PupilsModel::PupilsModel(QObject *parent) : QAbstractTableModel(parent), m_now(QDateTime::currentDateTime()) {}

QString PupilsModel::key(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

void PupilsModel::arrived(const QString &key, const QString &name, const QString &address, const QDateTime &at)
{
    int row = rowOfKey(key);
    if (row < 0) {
        row = int(m_pupils.size());
        beginInsertRows(QModelIndex(), row, row);
        m_pupils.append(Pupil());
        m_pupils.last().present = false;
        m_pupils.last().key = key;
        m_rows.insert(key, row);
        ++m_gone; // counted as present just below
        endInsertRows();
    }
    Pupil &p = m_pupils[row];
    if (!p.present) {
        p.present = true;
        --m_gone;
        ++m_present;
    }
    p.name = name;
    p.address = address;
    p.solving = false;
    p.title.clear();
    p.since = at;
    p.goneAt = QDateTime();
    if (m_now < at)
        m_now = at;
    changed(row);
}

void PupilsModel::left(const QString &key, const QDateTime &at)
{
    const int row = rowOfKey(key);
    if (row < 0 || !m_pupils.at(row).present)
        return;
    Pupil &p = m_pupils[row];
    p.present = false;
    p.solving = false;
    p.goneAt = at;
    p.goneSerial = ++m_goneSerial;
    m_goneOrder.emplace_back(key, p.goneSerial);
    --m_present;
    ++m_gone;
    changed(row);
    while (m_gone > m_goneLimit)
        forgetOldestGone();
}

void PupilsModel::forgetOldestGone()
{
    while (!m_goneOrder.empty()) {
        const auto [key, serial] = m_goneOrder.front();
        m_goneOrder.pop_front();
        const int row = rowOfKey(key);
        // A pupil who came back since (or left again later) is not this departure.
        if (row < 0 || m_pupils.at(row).present || m_pupils.at(row).goneSerial != serial)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_pupils.removeAt(row);
        m_rows.remove(key);
        for (int r = row; r < m_pupils.size(); ++r)
            m_rows[m_pupils.at(r).key] = r;
        --m_gone;
        endRemoveRows();
        return;
    }
}

void PupilsModel::setStatus(const QString &key, bool solving, const QString &title)
{
    const int row = rowOfKey(key);
    if (row < 0)
        return;
    m_pupils[row].solving = solving;
    m_pupils[row].title = solving ? title : QString();
    changed(row);
}

void PupilsModel::setResult(const QString &key, const QString &title, const QString &grade, const QString &score)
{
    const int row = rowOfKey(key);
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
