#pragma once
// The pupils of a class as one table: each pupil's last grade and its date, the average grade,
// the number of results and the names missed most often. Sorted by any column (numbers as
// numbers, dates as dates); the rows as shown can be written as a CSV file.

#include "results/journal.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

class PupilTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Pupil, LastGrade, LastAt, Average, Results, Missed, ColumnCount };
    // The value a column sorts by (a number for the grades and counts, a date for the date).
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<Journal::PupilSummary> &rows);
    const QList<Journal::PupilSummary> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The header and every row of a model (this one or a sorted view of it) as texts, in the
    // order the model shows them.
    static QList<QStringList> table(const QAbstractItemModel &model);

private:
    QList<Journal::PupilSummary> m_rows;
};

// The pupils' table sorted by the clicked column.
class PupilSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit PupilSortModel(QObject *parent = nullptr);
};
