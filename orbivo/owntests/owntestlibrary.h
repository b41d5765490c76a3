#pragma once
// The teacher's own tests: the "Własne testy" folder of the folder Orbivo writes into (the user's
// data folder, or the program folder of a portable copy), one subfolder per test. Listing checks
// every test with the test loader, so a damaged one is named and left out, never opened.

#include <QList>
#include <QString>

namespace OwnTestLibrary {

extern const QString FolderName; // "Własne testy"

// The folder of the own tests (not created by asking).
QString root();
// Creates it when missing; false with a Polish reason.
bool ensureRoot(QString *error = nullptr);

struct Entry
{
    QString folder;  // full path of the test's folder
    QString title;   // the teacher's title ("" when damaged)
    bool ok = false;
    QString problem; // why it cannot be opened (Polish), when damaged
};

// Every subfolder of the root, ordered by title (damaged ones by folder name); checked with the
// test loader. The usable ones join the catalogue as its own tests (Catalogue::ownTests). Hidden folders (a save in progress) are not tests. `decode`: the pictures are
// decoded too (the file checker); without it their headers are read (menus), and a picture
// damaged inside is found when the test starts.
QList<Entry> list(bool decode = false);
// The usable tests only.
QList<Entry> usable(bool decode = false);
// The test of that title (exact), or nullptr-like: an entry with an empty folder.
Entry byTitle(const QString &title);

// The catalogue's key of the own test in that folder: "wlasny:" + the folder's name.
QString catalogueKey(const QString &folder);

// The title results and the classroom use for an own test: "Test: " + title.
QString resultTitle(const QString &title);

// A folder name for a title: its letters and digits, anything else between them as one "_", at most 40 characters, made
// unique in the root (a number added) unless it is `keep` (the folder being saved over).
QString folderFor(const QString &title, const QString &keep = QString());

} // namespace OwnTestLibrary
