#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "quiz/series.h"
#include "quiz/testfiles.h"

// The catalogue of Orbivo's map tests: one place that fixes each test's identity (its menu
// item), title, files, server code and what a launch does when a file is missing. It is data:
// the program reads the manifest "Katalog.json" of its folder once at start-up (see load), and
// the menus, the wizard, the random draw, the file checker, the all-about series and the server's
// order list are built from what it holds. The teacher's own tests join it as entries of their
// own kind, discovered in the "Własne testy" folder.
//
// The texts of an entry are owned by the catalogue and stay valid for the life of the program,
// also after another manifest has been loaded in its place.
struct TestEntry
{
    int code;                // server test code
    const char *key;         // name of the test's item in the "Testy" menu
    const char *region;      // region submenu caption
    const char *item;        // item caption (trailing blanks kept)
    const char *title;       // title label text; the test's name in results and server lines
    const char *panelText;   // status bar test panel text
    const char *config;      // configuration file
    const char *description; // description file
    const char *picture;     // map picture
    const char *noticeTitle; // text of the server-ordered test notice
    char group;              // failure group: 'P', 'R', 'C' or 'S'
    const char *listTitle;   // the all-tests list's text (the draw, the file checker)
    const char *filterTitle; // its choice in the results filter
    const char *wizardPanel; // the status panel text when the wizard starts the test
    bool drawn;              // offered by the random draw's ranges

    QString keyText() const { return QString::fromUtf8(key); }
    QString titleText() const { return QString::fromUtf8(title); }
    TestFileSet files() const
    {
        return {QString::fromUtf8(config), QString::fromUtf8(description), QString::fromUtf8(picture)};
    }
};

// An all-about series as the menu lists it (steps and grading live with the series).
struct SeriesMenuEntry
{
    int code;
    const char *key;
    const char *caption;
    const char *noticeTitle;
};

namespace Catalogue {

extern const QString FileName; // "Katalog.json"

// Reads the manifest of the shipped tests from the program folder. False, with a Polish text
// naming what is wrong (the file, the entry, the key), when it is missing or damaged; the
// catalogue held before is kept then.
bool loadShipped(QString *error);
// The same from a file, or from the manifest's bytes.
bool load(const QString &path, QString *error);
bool loadData(const QByteArray &json, QString *error);
// Checks a manifest as loading does, without putting it in place.
bool check(const QByteArray &json, QString *error);
// Whether a manifest has been read.
bool isLoaded();
// Counts the manifests read: what is built from the catalogue is rebuilt when it changes.
int generation();

const QList<TestEntry> &tests();          // the manifest's order (the all-tests list's order)
const QList<SeriesMenuEntry> &series();   // ordered by server code (59 on)

// Region submenus under "Testy" in menu order, each with its keys in menu order: the items the
// manifest lists for the region, then every other test of the region in the manifest's order.
struct Region
{
    const char *caption;
    QStringList keys;
};
const QList<Region> &regions();

const TestEntry *byKey(const QString &key);
const TestEntry *byCode(int code);
const TestEntry *byTitle(const QString &title);
const SeriesMenuEntry *seriesByCode(int code);
const SeriesMenuEntry *seriesByKey(const QString &key); // nullptr when no series has that key

// The series' own tables: one row per series, the steps of all of them in order.
const QList<Series::Row> &seriesRows();
const QList<Series::Step> &seriesSteps();

// The test creator's choice pages. A region's page offers the tests it lists, then every other
// test of the region (its button named "w_<key>", its caption the menu item in capitals); the
// series page offers the all-about series.
struct WizardChoice
{
    QString name;    // object name of the choice's button
    QString caption;
    QString key;     // a test's key, or a series' menu command
    QString label;   // a series: the title label of its first test when started here ("" - the menu's)
    QString status;  // a series: the status text of its first test when started here
};
struct WizardPage
{
    QString id;          // the page it fills: "Poland", "Europe", ..., "AllAbout"
    QString name;        // object name of the page
    QString heading;
    QString loadButton;  // object name of its "ZAŁADUJ TEST" button
    QList<WizardChoice> choices;
};
const QList<WizardPage> &wizardPages();
const WizardPage *wizardPage(const QString &id);

// The random draw's ranges in the order of their buttons on screen.
struct DrawRange
{
    enum class Pool { All, Region, Chosen };
    QString name;     // object name of the range button
    QString caption;
    Pool pool = Pool::Region;
    QString region;   // Pool::Region: the region whose tests make the pool
};
const QList<DrawRange> &drawRanges();

// The teacher's own tests, as the owntests library last found them in "Własne testy".
struct OwnTest
{
    QString key;     // "wlasny:" + the folder's name
    QString title;   // the teacher's title
    QString folder;  // full path of the test's folder
};
void setOwnTests(const QList<OwnTest> &tests);
const QList<OwnTest> &ownTests();
const OwnTest *ownByKey(const QString &key);

} // namespace Catalogue
