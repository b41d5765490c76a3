#pragma once
// The table of the lesson's pupils: one row per name that logged in. A pupil whose connection
// ends stays in the table marked as gone; logging in again under that name brings the row back.
// Gone rows beyond a limit are forgotten, the longest gone first. Rows are found by the name's
// key through a hash, so that a message costs the same however many pupils there are.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <deque>

class PupilsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Address, State, LastResult, Connected, ColumnCount };

    struct Pupil
    {
        QString name;
        QString address;
        bool present = true;
        bool solving = false;
        QString title;      // the test being solved
        QString lastTitle;  // the last result
        QString lastGrade;
        QString lastScore;  // "18/20"
        QDateTime since;    // the login
        QDateTime goneAt;
        QString key;        // key(name)
        quint64 goneSerial = 0;
    };

    explicit PupilsModel(QObject *parent = nullptr);

    // Names are compared trimmed and without regard to letter case.
    static QString key(const QString &name);

    int rowOf(const QString &name) const { return rowOfKey(key(name)); }
    int rowOfKey(const QString &key) const { return m_rows.value(key, -1); }
    const Pupil &pupil(int row) const { return m_pupils.at(row); }
    const QList<Pupil> &pupils() const { return m_pupils; }
    int presentCount() const { return m_present; }
    // How many gone pupils the table keeps (at least one).
    void setGoneLimit(int limit) { m_goneLimit = qMax(1, limit); }

    // The pupil is named by the key of its name (key(name)), computed once by the caller.
    // A login: a new row, or the row of that name again.
    void arrived(const QString &key, const QString &name, const QString &address, const QDateTime &at);
    void left(const QString &key, const QDateTime &at);
    void setStatus(const QString &key, bool solving, const QString &title);
    void setResult(const QString &key, const QString &title, const QString &grade, const QString &score);
    // The connected-time column moves on.
    void refreshDurations(const QDateTime &now);

    // The text of the state column ("rozwiązuje: ...", "nie rozwiązuje", "rozłączony").
    static QString stateText(const Pupil &p);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void changed(int row);
    void forgetOldestGone();

    QList<Pupil> m_pupils;
    QHash<QString, int> m_rows; // key -> row
    int m_present = 0;
    int m_gone = 0;
    int m_goneLimit = 1000;
    quint64 m_goneSerial = 0;
    std::deque<std::pair<QString, quint64>> m_goneOrder; // key and serial of each departure
    QDateTime m_now;
};
