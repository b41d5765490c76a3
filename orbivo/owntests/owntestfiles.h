#pragma once
// An own test on disk: one folder holding the configuration file, the description file and the
// map picture in the shipped tests' formats (so the test loader reads them like any test), and
// beside them the map without markers and the places the markers point at, for editing again.
// A save writes the whole folder beside the old one, loads it back with the test loader, and
// only then puts it in the old one's place: a folder the loader would refuse is never left.

#include "owntests/owntest.h"

#include "quiz/testfiles.h"

namespace OwnTestFiles {

// The files of an own test's folder.
extern const QString ConfigName;      // "Test.dat"
extern const QString DescriptionName; // "Test_o.dat"
extern const QString PictureName;     // "Mapa.jpg": the map with the markers drawn in
extern const QString BaseName;        // "Podklad.jpg": the map without markers
extern const QString PointsName;      // "Znaczniki.json": where the markers point
const QStringList &fileNames();       // all five, in that order

// The three files the test window opens, in `folder`.
TestFileSet fileSet(const QString &folder);

// The map as the pupil sees it: the picture with each marker's dot, its leader to the box, the
// box's shadow and its number.
QImage composed(const OwnTest &test);

// The file contents of a test (what save writes), by file name.
QList<QPair<QString, QByteArray>> contents(const OwnTest &test, QString *error);

// Writes the test into `folder` (created or replaced whole). False, with a Polish reason, when
// the test breaks a rule or the folder cannot be written; the folder is then as it was.
bool save(const OwnTest &test, const QString &folder, QString *error);

// Checks a folder with the test loader: the text files read and agree, the picture decodes
// (with `decode` false only its header is read: quick enough for a menu). On success *data and
// *title (line 2 of the configuration file) are set when given.
bool check(const QString &folder, QString *title, TestData *data, QString *problem, bool decode = true);

// Reads a folder back for editing. False, with a Polish reason, when the loader refuses it.
bool load(const QString &folder, OwnTest *test, QString *error);

} // namespace OwnTestFiles
