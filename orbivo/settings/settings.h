#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// The preferences and registered users of this installation, one object for the whole run.
// Windows read a setting when they use it and follow its change signal where they hold on to
// it; every setter signals only a real change. Where the values are stored is KonfFile's
// business (konf.dat).
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool startMaximised READ startMaximised WRITE setStartMaximised NOTIFY startMaximisedChanged)
    Q_PROPERTY(bool opensWizardAtStart READ opensWizardAtStart WRITE setOpensWizardAtStart NOTIFY opensWizardAtStartChanged)
    Q_PROPERTY(QString dropSound READ dropSound WRITE setDropSound NOTIFY dropSoundChanged)
    Q_PROPERTY(QString topGradeSound READ topGradeSound WRITE setTopGradeSound NOTIFY topGradeSoundChanged)
    Q_PROPERTY(bool removesPlacedNames READ removesPlacedNames WRITE setRemovesPlacedNames NOTIFY removesPlacedNamesChanged)
    Q_PROPERTY(QStringList users READ users WRITE setUsers NOTIFY usersChanged)

public:
    // Every setting as a plain value.
    struct Values
    {
        bool startMaximised = true;     // the main window starts maximised
        bool opensWizardAtStart = true; // the test creator opens at start and after a test or the game
        QString dropSound;              // WAV played when a name is dropped on a marker
        QString topGradeSound;          // WAV played for the top grade
        bool removesPlacedNames = true; // a placed name leaves the list of names
        QStringList users;              // the registered users, the result window's name choices

        bool operator==(const Values &other) const;
        bool operator!=(const Values &other) const { return !(*this == other); }
    };

    explicit Settings(QObject *parent = nullptr);

    bool startMaximised() const { return m_values.startMaximised; }
    bool opensWizardAtStart() const { return m_values.opensWizardAtStart; }
    QString dropSound() const { return m_values.dropSound; }
    QString topGradeSound() const { return m_values.topGradeSound; }
    bool removesPlacedNames() const { return m_values.removesPlacedNames; }
    QStringList users() const { return m_values.users; }
    const Values &values() const { return m_values; }

    void setStartMaximised(bool on);
    void setOpensWizardAtStart(bool on);
    void setDropSound(const QString &path);
    void setTopGradeSound(const QString &path);
    void setRemovesPlacedNames(bool on);
    void setUsers(const QStringList &users);
    // All at once; each setting that changes signals it, after every value is in place.
    void setValues(const Values &values);

signals:
    void startMaximisedChanged(bool on);
    void opensWizardAtStartChanged(bool on);
    void dropSoundChanged(const QString &path);
    void topGradeSoundChanged(const QString &path);
    void removesPlacedNamesChanged(bool on);
    void usersChanged(const QStringList &users);

private:
    Values m_values;
};
