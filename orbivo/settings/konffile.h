#pragma once
#include "settings/settings.h"

#include <QStringList>

// konf.dat, the settings file in the program folder: cp1250, CR LF, no header. Lines 1 to 5
// are the preferences (start maximised, wizard at start, drop sound, top-grade sound,
// name-removal mode), every line from 6 on is one registered user. Other installations rely
// on this layout, so it never changes.
namespace KonfFile {

const QString &fileName(); // "konf.dat"

// The settings used when konf.dat is missing: both flags and name removal on, each sound the
// program folder's Ups.wav / Cel.wav when that file is there.
Settings defaults();

// Reads konf.dat at start-up into *settings. Returns whether the main window starts
// maximised: always, unless line 1 is present and is not exactly "1". A line 1, 2 or 5 that is
// not a whole number is reported once, takes its missing-file default, and the reading goes on.
bool readAtStartup(Settings *settings);

// The five preference lines written from the main window's current settings (what the users
// window stores): an empty sound path whose default file is missing becomes "Brak dźwięku".
QStringList preferenceLines(const Settings &settings);

// Rewrites konf.dat whole and atomically: five preference lines, then the users. On failure a
// clear message has been shown, the old file is intact and false is returned.
bool write(const QStringList &preferences, const QStringList &users);

} // namespace KonfFile
