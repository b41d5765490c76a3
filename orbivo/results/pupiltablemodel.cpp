/*
 * Keeps its own list of pupil summaries and answers a view cell by cell: formatted text for
 * display, a raw comparable value under SortRole. The sort proxy compares by that role, so rows
 * are ordered as numbers and dates while the view still shows text. The table export reads display
 * texts through the general model interface, so handing it the proxy gives the rows in the order
 * on screen.
 */
#include "pupiltablemodel.h"

#include <QLocale>

void PupilTableModel::setRows(const QList<Journal::PupilSummary> &rows)
{
    // The reset pair makes attached views and the proxy drop their indexes and read everything
    // again; a bare assignment would leave them with the old row count.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int PupilTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PupilTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PupilTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Journal::PupilSummary &p = m_rows.at(index.row());
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column == Average || column == Results ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // Counts stay numbers here: as texts "10" would sort before "9".
    if (role == SortRole) {
        switch (column) {
        case Pupil: return p.pupil.toLower();
        case LastGrade: return JournalEntry::gradeValueOf(p.lastGrade);
        case LastAt: return p.lastAt;
        case Average: return p.average;
        case Results: return p.results;
        case Missed: return p.missed.size();
        default: return QVariant();
        }
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (column) {
    case Pupil: return p.pupil;
    case LastGrade: return p.lastGrade;
    case LastAt:
        return p.lastAt.isValid() ? p.lastAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                  : QStringLiteral("bez daty");
    // 4.5 shows as "4,50" with the Polish comma; an average of 0 shows as a dash but still sorts
    // as 0.
    case Average: return p.average > 0 ? QLocale(QLocale::Polish).toString(p.average, 'f', 2) : QStringLiteral("–");
    case Results: return QString::number(p.results);
    case Missed: return p.missed.join(QStringLiteral(", "));
    default: return QVariant();
    }
}

QVariant PupilTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow the Column enum, because the section number is the index.
    static const char *const names[ColumnCount] = {"Uczeń", "Ostatnia ocena", "Data ostatniej", "Średnia ocen",
                                                   "Wyników", "Najczęściej mylone"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

QList<QStringList> PupilTableModel::table(const QAbstractItemModel &model)
{
    QList<QStringList> out;
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        header << model.headerData(c, Qt::Horizontal).toString();
    out << header;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.index(r, c).data().toString();
        out << row;
    }
    return out;
}

PupilSortModel::PupilSortModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(PupilTableModel::SortRole);
}
