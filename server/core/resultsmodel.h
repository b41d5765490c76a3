#pragma once
// Results as a table: the lesson's results as they arrive, or every record of a results file.

#include "results/resultsfile.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>

class ResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Arrived, User, Title, Time, Tasks, Good, Bad, Grade, ColumnCount };

    struct Entry
    {
        ResultRecord record;
        QDateTime arrived; // empty for records read from a file
        bool stored = true; // false while it waits for another try at the results file
    };

    explicit ResultsModel(QObject *parent = nullptr);

    void add(const ResultRecord &record, const QDateTime &arrived, bool stored);
    void markStored(int row);
    void setRecords(const QList<ResultRecord> &records);
    const QList<Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Entry> m_entries;
};
