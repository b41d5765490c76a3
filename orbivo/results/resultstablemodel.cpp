#include "resultstablemodel.h"

namespace {
// A field longer than this is shown cut (with "…"): a damaged file may hold very long lines.
constexpr qsizetype ShownLength = 300;
} // namespace

ResultsTableModel::ResultsTableModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_userIcon(QStringLiteral(":/img/uzytkownik.png")),
      m_gradeIcons{QIcon(QStringLiteral(":/img/ocena_cel.png")), QIcon(QStringLiteral(":/img/ocena_bdb.png")),
                   QIcon(QStringLiteral(":/img/ocena_dst.png")), QIcon(QStringLiteral(":/img/ocena_ndst.png"))}
{
}

const QStringList &ResultsTableModel::captions()
{
    static const QStringList list = {QStringLiteral("Użytkownik"), QStringLiteral("Test"),
                                     QStringLiteral("Czas"),       QStringLiteral("W sumie zadań"),
                                     QStringLiteral("Dobrych"),    QStringLiteral("Złych"),
                                     QStringLiteral("Ocena")};
    return list;
}

int ResultsTableModel::columnWidth(int column)
{
    static const int widths[ResultStore::ColumnCount] = {180, 250, 90, 105, 65, 50, 160};
    return column >= 0 && column < ResultStore::ColumnCount ? widths[column] : 0;
}

int ResultsTableModel::gradeImage(QByteArrayView grade)
{
    const QByteArrayView first = grade.first(std::min<qsizetype>(3, grade.size()));
    if (first == "Cel" || first == "Bar")
        return 0;
    if (first == "Dob")
        return 1;
    if (first == "Dos")
        return 2;
    if (first == "Nie" || first == "Mie")
        return 3;
    return -1;
}

void ResultsTableModel::setStore(ResultStore store)
{
    beginResetModel();
    m_store = std::move(store);
    if (m_sortColumn >= 0) {
        m_rows = m_store.sortedBy(m_sortColumn);
    } else {
        m_rows.resize(size_t(m_store.count()));
        for (int i = 0; i < m_store.count(); ++i)
            m_rows[size_t(i)] = i;
    }
    endResetModel();
}

void ResultsTableModel::sortByColumn(int column)
{
    m_sortColumn = column;
    // Always from file order: the file is read front to back, and equal texts keep file order.
    for (int i = 0; i < m_store.count(); ++i)
        m_rows[size_t(i)] = i;
    if (column >= 0)
        m_store.sortBy(&m_rows, column);
    // Same rows, other records in them: the views only repaint (a reset or a layout change
    // would make them walk every row of a large file).
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ResultStore::ColumnCount - 1));
}

int ResultsTableModel::recordAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : -1;
}

int ResultsTableModel::rowOf(int record) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), record);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

int ResultsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ResultStore::ColumnCount;
}

QVariant ResultsTableModel::data(const QModelIndex &index, int role) const
{
    const int record = recordAt(index.row());
    if (record < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        QString text = m_store.text(record, index.column());
        if (text.size() > ShownLength) {
            text.truncate(ShownLength);
            text += QChar(0x2026);
        }
        return text;
    }
    case Qt::ToolTipRole:
        if (m_store.field(record, index.column()).size() > ShownLength / 10)
            return m_store.text(record, index.column()).left(2000);
        return {};
    case Qt::DecorationRole:
        if (index.column() == ResultStore::User)
            return m_userIcon;
        if (index.column() == ResultStore::Grade) {
            const int image = gradeImage(m_store.field(record, ResultStore::Grade));
            if (image >= 0)
                return m_gradeIcons[image];
        }
        return {};
    default:
        return {};
    }
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captions().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
