#include "settings.h"

bool Settings::Values::operator==(const Values &other) const
{
    return startMaximised == other.startMaximised && opensWizardAtStart == other.opensWizardAtStart
        && dropSound == other.dropSound && topGradeSound == other.topGradeSound
        && removesPlacedNames == other.removesPlacedNames && users == other.users;
}

Settings::Settings(QObject *parent)
    : QObject(parent)
{
}

void Settings::setStartMaximised(bool on)
{
    Values v = m_values;
    v.startMaximised = on;
    setValues(v);
}

void Settings::setOpensWizardAtStart(bool on)
{
    Values v = m_values;
    v.opensWizardAtStart = on;
    setValues(v);
}

void Settings::setDropSound(const QString &path)
{
    Values v = m_values;
    v.dropSound = path;
    setValues(v);
}

void Settings::setTopGradeSound(const QString &path)
{
    Values v = m_values;
    v.topGradeSound = path;
    setValues(v);
}

void Settings::setRemovesPlacedNames(bool on)
{
    Values v = m_values;
    v.removesPlacedNames = on;
    setValues(v);
}

void Settings::setUsers(const QStringList &users)
{
    Values v = m_values;
    v.users = users;
    setValues(v);
}

void Settings::setValues(const Values &values)
{
    const Values old = m_values;
    m_values = values;
    // A listener sees the whole new state, whichever signal it hears first.
    if (old.startMaximised != values.startMaximised)
        emit startMaximisedChanged(values.startMaximised);
    if (old.opensWizardAtStart != values.opensWizardAtStart)
        emit opensWizardAtStartChanged(values.opensWizardAtStart);
    if (old.dropSound != values.dropSound)
        emit dropSoundChanged(values.dropSound);
    if (old.topGradeSound != values.topGradeSound)
        emit topGradeSoundChanged(values.topGradeSound);
    if (old.removesPlacedNames != values.removesPlacedNames)
        emit removesPlacedNamesChanged(values.removesPlacedNames);
    if (old.users != values.users)
        emit usersChanged(values.users);
}
