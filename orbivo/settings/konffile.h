#pragma once
#include "settings/settings.h"

#include <QStringList>

#include <optional>

// konf.dat, the settings file in the program folder: cp1250, CR LF, no header. Lines 1 to 5
// are the preferences (start maximised, wizard at start, drop sound, top-grade sound,
// name-removal mode), every line from 6 on is one registered user. Lines 1, 2 and 5 are
// yes/no lines, "1" or "0". Other installations rely on this layout, so it never changes; no
// other part of the program knows it.
//
// A yes/no line that holds anything else ("2", " 1", "tak") is read as its setting says below
// and kept as it stands: every writing puts it back unchanged until that setting changes.
namespace KonfFile {

const QString &fileName(); // "konf.dat"
// konf.dat is written by the program: it lives in the writable folder. Called once at start-up.
void registerWrittenFile();
// The caption of the messages about konf.dat ("Orbivo: Ustawienia"). The file's functions show
// nothing: they report what the user is to be told, and the window that called them shows it.
const QString &caption();

// What a reading of konf.dat has to tell the user.
struct Report
{
    enum class Kind { None, Warning, Error };
    Kind kind = Kind::None;
    QString text;
};

// The settings used when konf.dat is missing: both flags and name removal on, each sound the
// program folder's Ups.wav / Cel.wav when that file is there.
Settings::Values defaults();

// Reads konf.dat at start-up into *settings. Returns whether the main window starts
// maximised: always, unless line 1 is present and is not exactly "1". A yes/no line is on
// when it is a whole number equal to 1; one that is not a whole number is reported once,
// takes its missing-file default, and the reading goes on. Settings whose lines the file lacks
// are off and empty. *report (when given) receives what the user is to be told: an error when
// the file cannot be read (the defaults are used), a warning naming the lines that are not whole
// numbers.
bool readAtStartup(Settings *settings, Report *report = nullptr);

// konf.dat as the settings window shows it, read whenever the window is shown: a yes/no line
// is on only when it is exactly "1" (nothing is converted, nothing can fail). A line the file
// lacks is empty here: its control keeps its state.
struct WindowView
{
    std::optional<bool> startMaximised;
    std::optional<bool> opensWizardAtStart;
    std::optional<bool> removesPlacedNames;
    // Lines 3 and 4 are there, or there is no file: the window shows the current sounds.
    bool showsDropSound = true;
    bool showsTopGradeSound = true;
    QStringList users;
};
WindowView readForWindow();

// The settings window's "Zastosuj": rewrites konf.dat from values (the sounds as they stand)
// and then makes them the current settings. False, with the message for the user in *error, when
// the file cannot be written: the old file and *settings are then unchanged.
bool save(Settings *settings, const Settings::Values &values, QString *error = nullptr);

// The users window's saving: rewrites konf.dat with the current preferences and these users,
// then makes them the current users. False as for save().
bool saveUsers(Settings *settings, const QStringList &users, QString *error = nullptr);

// Writes a new konf.dat holding the defaults and no users, as the users window would.
bool writeDefaults(QString *error = nullptr);

// The five preference lines the users window writes from the current settings: an empty
// sound path whose default file is missing becomes "Brak dźwięku".
QStringList preferenceLines(const Settings &settings);

} // namespace KonfFile
