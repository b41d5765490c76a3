#pragma once
// The files of one map test: the configuration file (marker count and marker positions), the
// description file (the names with their marker codes) and the JPEG map picture, and the test
// data the test window builds from them.

#include <QString>
#include <array>

class QImage;

// The test data of one test window (reused when the window loads another test).
struct TestData
{
    static constexpr int Capacity = 17; // marker boxes and name slots of the test window

    qint32 markerCount = 0;    // N, 1..17
    qint32 remainingDrops = 0; // set to N when the configuration file is read, counted down by drops
    QString picturePath;       // full path of the map picture
    std::array<qint32, Capacity + 1> X{}; // marker positions [1..17] (index 0 unused)
    std::array<qint32, Capacity + 1> Y{};
    std::array<QString, Capacity + 1> names; // raw name lines [1..17], code included
    int nameLines = 0;     // lines of the last description file read
    int positionsRead = 0; // markers whose X and Y both stood in the last configuration file read
};

namespace TestFiles {

constexpr int NoSuchName = 100; // result of codeOfName for a text that is no name of the test

// The marker code of marker k: 10 + k.
inline int markerCode(int k) { return 10 + k; }

// The name of a name line: the line without its last two characters.
QString nameOf(const QString &line);
// The code of a name line: its last two characters read as a decimal number; -1 when they are
// not two decimal digits.
int codeOf(const QString &line);

// The marker code of the name equal to text (exact, case-sensitive) among name lines 1..N;
// with equal names the last one wins; NoSuchName when none matches.
int codeOfName(const TestData &data, const QString &text);

// The message shown when a file of the test is missing from the program folder.
QString missingFileText(const QString &fileName);

// Reads the description file: its k-th line becomes name line k (earlier name lines are
// dropped). False, with a Polish description of the problem in *problem, when the file is
// missing or has more lines than the test window has name slots; *data is then unchanged.
bool readDescription(const QString &path, TestData *data, QString *problem);

// Reads the configuration file: marker count, remaining-drop counter and the positions found
// (markers without position lines keep the position they had). False, with *problem, when the
// file is missing, a numeric line is no decimal integer, the count is outside 1..17 or the file
// has more lines than 17 markers need; *data is then unchanged.
bool readConfiguration(const QString &path, TestData *data, QString *problem);

// Checks name lines 1..N against the marker count: enough lines, each longer than two
// characters, names pairwise different, every code 11..10+N exactly once.
bool checkNames(const TestData &data, const QString &descriptionName, QString *problem);

// Reads both text files of a test (description first, then configuration) and checks them
// together. On success *out holds the new data (picture path untouched); on failure *out is
// unchanged and *problem tells what is wrong, naming the file.
bool load(const QString &configPath, const QString &descPath, TestData *out, QString *problem);

// Decodes the map picture as JPEG. False, with *problem, when it is missing or undecodable.
bool loadPicture(const QString &path, QImage *image, QString *problem);

} // namespace TestFiles

// The three files of one map test, by their names in the program folder.
struct TestFileSet
{
    QString config;      // configuration file
    QString description; // description file
    QString picture;     // map picture
    QString folder = QString(); // the folder of the files; empty: the program folder (a teacher's own
                         // test lives in a folder of its own)

    // Full path of one of the set's files (same lookup as the program folder's files).
    QString path(const QString &name) const;
    // True when a file of that name is there.
    bool exists(const QString &name) const;
};
