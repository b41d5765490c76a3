#pragma once
// The check of the installed test files: for every single test of the all-tests list, in list
// order, each of its three files that is missing from the program folder gives one report line.

#include <QStringList>

namespace TestFileCheck {

// "<title>: BRAK PLIKU K1" (configuration file), "K2" (description file), "Z1" (map picture;
// "Z2" for the picture of "Test: Azja - Góry i Szczyty"). Empty when every file is there.
QStringList missingFileLines();

// One line per damaged own test of "Własne testy": "Własny test „<folder>”: <problem>".
QStringList damagedOwnTestLines();

// The report when nothing is missing.
extern const QString AllPresent; // "Masz wszystkie pliki konfiguracyjne testów!"

} // namespace TestFileCheck
