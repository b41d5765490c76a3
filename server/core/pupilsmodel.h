#pragma once
// The table of the lesson's pupils: one row per name that logged in. A pupil whose connection
// ends stays in the table marked as gone; logging in again under that name brings the row back.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>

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
    };

    explicit PupilsModel(QObject *parent = nullptr);

    // Names are compared trimmed and without regard to letter case.
    static QString key(const QString &name);

    int rowOf(const QString &name) const;
    const Pupil &pupil(int row) const { return m_pupils.at(row); }
    const QList<Pupil> &pupils() const { return m_pupils; }
    int presentCount() const;

    // A login: a new row, or the row of that name again.
    void arrived(const QString &name, const QString &address, const QDateTime &at);
    void left(const QString &name, const QDateTime &at);
    void setStatus(const QString &name, bool solving, const QString &title);
    void setResult(const QString &name, const QString &title, const QString &grade, const QString &score);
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

    QList<Pupil> m_pupils;
    QDateTime m_now;
};
