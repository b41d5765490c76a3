/*
 * Loads a test for the window and turns a failure into a Problem with caption, text and missing
 * flag. readTexts fills a private copy of the data, and the caller's data changes only after both
 * text files have been read and matched. The picture's path is set there too, but the picture is
 * not looked for until readPicture is called with it.
 */
#include "testload.h"

#include <QFile>
#include <QImage>

namespace {

const QString MissingCaption = QStringLiteral("Orbivo: Brak pliku");
const QString DamagedCaption = QStringLiteral("Orbivo: Błędny plik testu");

bool exists(const TestFileSet &files, const QString &name, TestLoad::Problem *problem)
{
    if (files.exists(name))
        return true;
    *problem = {MissingCaption, TestFiles::missingFileText(name), true};
    return false;
}

bool fail(const TestFileSet &files, const QString &file, const QString &text, TestLoad::Problem *problem)
{
    // The text already says what went wrong; the file is looked up again here only to choose
    // between the two captions.
    const bool missing = !files.exists(file);
    *problem = {missing ? MissingCaption : DamagedCaption, text, missing};
    return false;
}

} // namespace

namespace TestLoad {

bool readTexts(const TestFileSet &files, bool seriesStep, TestData *data, Problem *problem,
               const std::function<void()> &started)
{
    TestData read = *data;
    read.picturePath = files.path(files.picture);
    QString text;
    if (seriesStep) {
        if (!TestFiles::readDescription(files.path(files.description), &read, &text))
            return fail(files, files.description, text, problem);
        // The names are already read at this point, so a damaged description is reported before a
        // missing configuration file, and started runs between the two reads.
        if (!exists(files, files.config, problem))
            return false;
        if (started)
            started();
    } else {
        if (!exists(files, files.config, problem) || !exists(files, files.description, problem))
            return false;
        if (started)
            started();
        if (!TestFiles::readDescription(files.path(files.description), &read, &text))
            return fail(files, files.description, text, problem);
    }
    if (!TestFiles::readConfiguration(files.path(files.config), &read, &text)
        || !TestFiles::checkNames(read, files.description, &text))
        return fail(files, files.config, text, problem);
    *data = read;
    return true;
}

bool readPicture(const QString &path, QImage *picture, Problem *problem)
{
    QString text;
    if (TestFiles::loadPicture(path, picture, &text))
        return true;
    const bool missing = !QFile::exists(path);
    *problem = {missing ? MissingCaption : DamagedCaption, text, missing};
    return false;
}

} // namespace TestLoad
