#include "resultsmodel.h"

#include "core/gradeicons.h"

#include <QBrush>
#include <QColor>

ResultsModel::ResultsModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultsModel::add(const ResultRecord &record, const QDateTime &arrived, bool stored)
{
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append({record, arrived, stored});
    endInsertRows();
}

void ResultsModel::markStored(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries[row].stored = true;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void ResultsModel::setRecords(const QList<ResultRecord> &records)
{
    beginResetModel();
    m_entries.clear();
    for (const ResultRecord &r : records)
        m_entries.append({r, QDateTime(), true});
    endResetModel();
}

int ResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    if (role == Qt::DisplayRole) {
        if (index.column() == Arrived) {
            const QString at = e.arrived.isValid() ? e.arrived.toString(QStringLiteral("HH:mm:ss")) : QString();
            return e.stored ? at : at + QStringLiteral(" (niezapisany)");
        }
        return e.record.lines().value(index.column() - User);
    }
    if (role == Qt::DecorationRole && index.column() == Grade)
        return GradeIcons::icon(e.record.grade);
    if (role == Qt::ForegroundRole && !e.stored)
        return QBrush(QColor(Qt::red));
    return {};
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const Titles[] = {"Nadszedł", "Użytkownik", "Test", "Czas", "W sumie zadań", "Dobrych", "Złych", "Ocena"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(Titles[section]) : QVariant();
}
