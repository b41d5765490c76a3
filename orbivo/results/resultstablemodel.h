#pragma once
// The viewer's table over a ResultStore: one row per record, the seven fields as columns, the
// user icon beside each name and a grade icon chosen by the grade's first three letters. Rows
// are row numbers of the store, so sorting reorders numbers, not records.

#include "results/resultstore.h"

#include <QAbstractTableModel>
#include <QIcon>

class ResultsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ResultsTableModel(QObject *parent = nullptr);

    // The column captions and their widths in pixels.
    static const QStringList &captions();
    static int columnWidth(int column);
    // The grade icon of a grade text by its first three letters: 0 "Cel" or "Bar", 1 "Dob",
    // 2 "Dos", 3 "Nie" or "Mie"; -1 for any other grade (no icon).
    static int gradeImage(QByteArrayView grade);

    // Shows another store (file order).
    void setStore(ResultStore store);
    const ResultStore &store() const { return m_store; }
    // Sorts the rows ascending by a column; -1: file order. The rows stay; the records shown in
    // them change (a view keeps its selection by row: see ResultsViewer::sortByColumn).
    void sortByColumn(int column);
    int sortColumn() const { return m_sortColumn; }
    // The store's record shown in a row, or -1.
    int recordAt(int row) const;
    int rowOf(int record) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ResultStore m_store;
    std::vector<int> m_rows;
    int m_sortColumn = -1;
    QIcon m_userIcon;
    QIcon m_gradeIcons[4];
};
