#pragma once
// Reading the files of a test for the test window, without any widget: the two text files found,
// read and checked in the order the window needs, and the picture decoded; a file missing from
// the program folder or damaged is reported with the caption and text the pupil is shown.

#include "quiz/testfiles.h"

#include <QString>
#include <functional>

class QImage;

namespace TestLoad {

struct Problem
{
    QString caption;
    QString text;
    bool missing = false; // missing from the program folder (information), else damaged (error)
};

// Reads the description and configuration files of `files` from the program folder into *data
// (the picture path included); on failure *data is unchanged and *problem says why. `started`
// is called once the files have been found, before they are read (the loading notice). A
// series step reads its names before it checks its configuration file.
bool readTexts(const TestFileSet &files, bool seriesStep, TestData *data, Problem *problem,
               const std::function<void()> &started);

// Decodes the map picture of the loaded data.
bool readPicture(const QString &path, QImage *picture, Problem *problem);

} // namespace TestLoad
