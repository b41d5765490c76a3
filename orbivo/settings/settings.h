#pragma once
#include <QString>
#include <QStringList>

// The preferences and registered users kept in konf.dat. The three switches hold the number
// read from the file (1 means on), so that a file is written back as it was read.
class Settings
{
public:
    int startMaximised = 1;
    int wizardAtStart = 1;
    QString dropSound;     // WAV played when a name is dropped on a marker
    QString topGradeSound; // WAV played for the top grade
    int nameRemoval = 1;   // 1: a placed name leaves the list of names
    QStringList users;     // the registered users, the result window's name choices

    bool opensWizardAtStart() const { return wizardAtStart == 1; }
    bool removesPlacedNames() const { return nameRemoval == 1; }
};
