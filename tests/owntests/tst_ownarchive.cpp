// Sharing own tests: export and import of ".orbivo-test" archives, and the archives an import
// must refuse before writing anything.
#include "owntests/owntest.h"
#include "owntests/owntestarchive.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"
#include "platform/programdir.h"
#include "platform/textfile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The reference test behind most checks here: a 640 x 480 picture with five markers, points at x =
// 60 and boxes at x = 200, one row each 80 pixels. The boxes therefore start at y = 30, 110, 190,
// 270 and 350, and the hand-written Test.dat rows in hostile_data() repeat these numbers, so a
// change here must be carried over there.
OwnTest sample()
{
    OwnTest t;
    t.title = QStringLiteral("Stolice Europy");
    t.picture = QImage(640, 480, QImage::Format_RGB32);
    t.picture.fill(QColor(0xb0, 0xd8, 0xf0));
    const QStringList names = {"Paryż", "Berlin", "Rzym", "Madryt", "Wiedeń"};
    for (int k = 0; k < names.size(); ++k)
        t.markers.append({names.at(k), QPoint(60, 40 + 80 * k), QPoint(200, 30 + 80 * k)});
    return t;
}

// Lower-case hex of the SHA-256, the form in which the manifest lists each file's digest.
QByteArray sha(const QByteArray &b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// The entries of a good archive of the sample, by name, and its manifest.
QList<OwnTestArchive::ZipEntry> goodEntries()
{
    // The manifest is put in front last, because its digests are known only once each file has
    // been visited. Entry 0 is therefore the manifest and the test's files start at 1; replace()
    // and the indexes used in hostile_data() depend on that order.
    QString error;
    QList<OwnTestArchive::ZipEntry> out;
    QJsonObject digests;
    for (const auto &file : OwnTestFiles::contents(sample(), &error)) {
        out.append({file.first, file.second});
        digests.insert(file.first, QString::fromLatin1(sha(file.second)));
    }
    const QJsonObject manifest{{"format", "orbivo-test"}, {"version", 1}, {"title", sample().title}, {"sha256", digests}};
    out.prepend({"manifest.json", QJsonDocument(manifest).toJson()});
    return out;
}

// Replaces an entry's bytes and keeps the manifest's digest in step (a well-made hostile file).
void replace(QList<OwnTestArchive::ZipEntry> &entries, const QString &name, const QByteArray &bytes)
{
    // Entry 0 has to be the manifest still. Inserting under a name that is already listed
    // overwrites its digest, so the archive stays consistent and an import has to refuse it for
    // what the bytes contain, not for a digest that differs.
    QJsonObject manifest = QJsonDocument::fromJson(entries.first().bytes).object();
    QJsonObject digests = manifest.value("sha256").toObject();
    digests.insert(name, QString::fromLatin1(sha(bytes)));
    manifest.insert("sha256", digests);
    entries.first().bytes = QJsonDocument(manifest).toJson();
    for (auto &e : entries) {
        if (e.name == name)
            e.bytes = bytes;
    }
}

// A JPEG whose header claims width x height (the frame header patched; the data stays small).
QByteArray jpegClaiming(int width, int height)
{
    QImage small(320, 240, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    small.save(&b, "JPEG");
    // FF C0 opens the baseline frame header. After the two marker bytes come two of length and one
    // of sample precision, so the height sits at offsets 5 and 6 and the width at 7 and 8, high
    // byte first. For 30000 (0x7530) the bytes written are 0x75 and 0x30.
    const int sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xff);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xff);
    return bytes;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each data row, so every
// case starts with an empty program folder of its own. Imports go to that folder through
// ProgramDir, while the exporting side works in a separate temporary folder, as if on another
// computer.
class TestOwnArchive : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportImportOnFreshFolder();
    void sameTitle();
    void hostile_data();
    void hostile();
    void groupFolderSharesTheTests_data();
    void groupFolderSharesTheTests();

private:
    // Created in init() and deleted in cleanup(); deleting it also removes the folder from disk
    // with whatever the case wrote there.
    QTemporaryDir *m_dir = nullptr;
    QString m_previous;
};

void TestOwnArchive::init()
{
    m_dir = new QTemporaryDir;
    // setPath() hands back the path it replaces, which is kept so that cleanup() can restore it.
    m_previous = ProgramDir::setPath(m_dir->path());
}

void TestOwnArchive::cleanup()
{
    // The old path goes back first, so ProgramDir does not point at a folder that is being
    // removed.
    ProgramDir::setPath(m_previous);
    delete m_dir;
}

void TestOwnArchive::exportImportOnFreshFolder()
{
    QTemporaryDir teacher;
    const QString folder = teacher.filePath("Stolice");
    QString error;
    QVERIFY2(OwnTestFiles::save(sample(), folder, &error), qPrintable(error));
    // The archive lies beside the exported folder, not in it, so it cannot change the fingerprint
    // taken of that folder below.
    const QString archive = teacher.filePath("Stolice" + OwnTestArchive::Suffix);
    QVERIFY2(OwnTestArchive::exportTo(folder, archive, &error), qPrintable(error));

    // A fresh portable folder has no "Własne testy" yet.
    QVERIFY(!QFileInfo::exists(OwnTestLibrary::root()));
    OwnTestArchive::Imported imported;
    QVERIFY2(OwnTestArchive::importFrom(archive, OwnTestArchive::Existing::Refuse, &imported, &error), qPrintable(error));
    QCOMPARE(imported.title, sample().title);
    QVERIFY(!imported.alreadyThere);
    // Equal fingerprints show that the export and import kept the test's content; loading it
    // afterwards shows that the copy also opens as a test with the same markers.
    QCOMPARE(OwnTestArchive::fingerprint(imported.folder), OwnTestArchive::fingerprint(folder));
    OwnTest back;
    QVERIFY2(OwnTestFiles::load(imported.folder, &back, &error), qPrintable(error));
    QCOMPARE(back.markers, sample().markers);
    QCOMPARE(OwnTestLibrary::usable().size(), 1);
    // Nothing but the test's folder is left behind.
    QCOMPARE(QDir(OwnTestLibrary::root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
}

void TestOwnArchive::sameTitle()
{
    // Both tests are packed up front from folders outside the program folder. They share a title
    // and differ in one marker name, so the title alone cannot tell a repeated import from a
    // conflicting one.
    QTemporaryDir teacher;
    QString error;
    QVERIFY(OwnTestFiles::save(sample(), teacher.filePath("a"), &error));
    const QByteArray first = OwnTestArchive::pack(teacher.filePath("a"), &error);
    OwnTest changed = sample();
    changed.markers[0].name = QStringLiteral("Lizbona");
    QVERIFY(OwnTestFiles::save(changed, teacher.filePath("b"), &error));
    const QByteArray second = OwnTestArchive::pack(teacher.filePath("b"), &error);

    OwnTestArchive::Imported imported;
    QVERIFY(OwnTestArchive::importBytes(first, OwnTestArchive::Existing::Refuse, &imported, &error));
    // The same test again: nothing written, found where it is.
    QVERIFY(OwnTestArchive::importBytes(first, OwnTestArchive::Existing::Refuse, &imported, &error));
    QVERIFY(imported.alreadyThere);
    // Another test of the same title: refused by hand, replaced for the teacher's server.
    QVERIFY(!OwnTestArchive::importBytes(second, OwnTestArchive::Existing::Refuse, &imported, &error));
    QVERIFY(error.contains("Masz już własny test o tytule „Stolice Europy”"));
    // The refused import before this must have left the first test in place. Replacing then has to
    // leave one usable test, holding the new name, and no second folder from the swap.
    QVERIFY(OwnTestArchive::importBytes(second, OwnTestArchive::Existing::Replace, &imported, &error));
    QCOMPARE(OwnTestLibrary::usable().size(), 1);
    OwnTest back;
    QVERIFY(OwnTestFiles::load(imported.folder, &back, &error));
    QCOMPARE(back.markers.at(0).name, QStringLiteral("Lizbona"));
    QCOMPARE(QDir(OwnTestLibrary::root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
}

void TestOwnArchive::groupFolderSharesTheTests_data()
{
    QTest::addColumn<bool>("groupFolder");
    QTest::newRow("setgid classroom folder") << true;
    QTest::newRow("private folder") << false;
}

// In the classroom folder every pupil's account must read the teacher's tests, saved or imported.
void TestOwnArchive::groupFolderSharesTheTests()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, groupFolder);
    const QByteArray folder = QFile::encodeName(m_dir->path());
    // Root may give the folder to any group, so a group number is used that differs from root's
    // usual one and shows whether new files really take the folder's group. An ordinary user can
    // only hand files to groups they belong to, hence the process's own group.
    const gid_t group = ::getuid() == 0 ? gid_t(4242) : ::getgid();
    if (groupFolder) {
        QCOMPARE(::chown(folder.constData(), uid_t(-1), group), 0);
        // The leading 2 is the setgid bit: on Linux, entries created inside take the folder's
        // group and new subfolders take the bit as well. It does not add group write permission to
        // them.
        QCOMPARE(::chmod(folder.constData(), 02775), 0);
    } else {
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
    }
    // A mask of 022 strips group write from whatever is created: 0666 becomes 0644 and 0777
    // becomes 0755. Group write found later must therefore have been set on purpose, not left over
    // from a loose mask in the environment running the test.
    const mode_t before = ::umask(022);
    QString error;
    QVERIFY2(OwnTestLibrary::ensureRoot(&error), qPrintable(error));
    // One test is saved straight into the library and another arrives by import, since both ways
    // of writing have to give the same permissions.
    const QString saved = OwnTestLibrary::folderFor(sample().title);
    QVERIFY2(OwnTestFiles::save(sample(), saved, &error), qPrintable(error));
    QTemporaryDir teacher;
    OwnTest other = sample();
    other.title = QStringLiteral("Drugi test");
    QVERIFY2(OwnTestFiles::save(other, teacher.filePath("Drugi"), &error), qPrintable(error));
    const QString archive = teacher.filePath("Drugi" + OwnTestArchive::Suffix);
    QVERIFY2(OwnTestArchive::exportTo(teacher.filePath("Drugi"), archive, &error), qPrintable(error));
    OwnTestArchive::Imported imported;
    QVERIFY2(OwnTestArchive::importFrom(archive, OwnTestArchive::Existing::Refuse, &imported, &error), qPrintable(error));
    ::umask(before);

    QStringList paths{OwnTestLibrary::root()};
    for (const QString &test : {saved, imported.folder}) {
        paths << test;
        for (const QString &name : QDir(test).entryList(QDir::Files))
            paths << QDir(test).filePath(name);
    }
    // The root and the two test folders make three paths, so more than four proves that files
    // inside the tests are checked too.
    QVERIFY(paths.size() > 4);
    for (const QString &path : paths) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        const bool isFolder = S_ISDIR(st.st_mode);
        // Folders need group read, write, search and setgid; files need group read and write.
        const mode_t wanted = isFolder ? (S_IRGRP | S_IWGRP | S_IXGRP | S_ISGID) : (S_IRGRP | S_IWGRP);
        // The comparison works in both directions. In the classroom folder all wanted bits must be
        // present; in the private one at least one must be missing. A file of mode 0644 has group
        // read but no group write, so it counts as not shared.
        QVERIFY2(((st.st_mode & wanted) == wanted) == groupFolder, qPrintable(path));
        if (groupFolder)
            QCOMPARE(st.st_gid, group);
    }
    QCOMPARE(OwnTestLibrary::usable().size(), 2);
#else
    QSKIP("group permissions of POSIX folders");
#endif
}

void TestOwnArchive::hostile_data()
{
    using Entries = QList<OwnTestArchive::ZipEntry>;
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("message");

    // The text starts with the signature of a ZIP local file header, so looking at the first four
    // bytes would not be enough to refuse it.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 nothing more") << "to nie jest archiwum ZIP";
    // Each case built from entries starts again from goodEntries() and spoils one thing, and the
    // expected text names that very fault. A row that fails with another message means that the
    // order of the checks has changed.
    Entries e = goodEntries();
    // Seen from a test's folder inside the library root, two steps up is the program folder
    // itself, where hostile() looks for stray files, hidden ones included.
    e[4].name = "../../.bashrc";
    QTest::newRow("path leaving the folder") << OwnTestArchive::zipOf(e) << "zawiera plik „../../.bashrc”";
    e = goodEntries();
    e[1].name = "/etc/" + e[1].name;
    QTest::newRow("absolute path") << OwnTestArchive::zipOf(e) << "nie należy do testu";
    e = goodEntries();
    e[1].name = "podfolder/" + e[1].name;
    QTest::newRow("file in a folder") << OwnTestArchive::zipOf(e) << "nie należy do testu";
    e = goodEntries();
    // 0120000 is the Unix file type of a symbolic link, here with permissions 0777. The bytes are
    // the link's target, and the manifest's digest is deliberately left as it was: the expected
    // message requires the file type to be refused before digests are compared.
    e[2].unixMode = 0120777;
    e[2].bytes = "/etc/passwd";
    QTest::newRow("symbolic link") << OwnTestArchive::zipOf(e) << "nie jest zwykłym plikiem";
    e = goodEntries();
    // A good archive has six entries, the manifest and five files; this makes seven. The message
    // expected is the one about the count, although the name is foreign as well.
    e.append(OwnTestArchive::ZipEntry{"Inny.dat", "1"});
    QTest::newRow("a file too many") << OwnTestArchive::zipOf(e) << "zawiera 7 plików";
    e = goodEntries();
    e.removeFirst();
    QTest::newRow("no manifest") << OwnTestArchive::zipOf(e) << "brak opisu testu";
    e = goodEntries();
    e.removeAt(2);
    QTest::newRow("a file missing") << OwnTestArchive::zipOf(e) << "brak pliku";
    e = goodEntries();
    // Matches the indented form that toJson() writes by default, with one space after the colon.
    // In compact form nothing would be replaced and the archive would stay good.
    e.first().bytes.replace("\"version\": 1", "\"version\": 7");
    QTest::newRow("newer format") << OwnTestArchive::zipOf(e) << "nowszej wersji Orbivo";
    e = goodEntries();
    e[2].bytes += "Dopisana nazwa11\r\n"; // digest no longer matches
    QTest::newRow("file changed after packing") << OwnTestArchive::zipOf(e) << "nie zgadza się z opisem testu";
    e = goodEntries();
    {
        // The digest is taken out by hand because replace() can only add or renew one. The file
        // itself stays in the archive, unchanged.
        QJsonObject manifest = QJsonDocument::fromJson(e.first().bytes).object();
        QJsonObject digests = manifest.value("sha256").toObject();
        digests.remove("Test_o.dat");
        manifest.insert("sha256", digests);
        e.first().bytes = QJsonDocument(manifest).toJson();
    }
    QTest::newRow("file without a digest") << OwnTestArchive::zipOf(e) << "plik „Test_o.dat” nie zgadza się z opisem testu";
    e = goodEntries();
    // The digest fits the 52,428,800 zero bytes, so size is the only reason to refuse that this
    // row accepts.
    replace(e, "Test_o.dat", QByteArray(50 * 1024 * 1024, '\0'));
    QTest::newRow("zip bomb (50 MB of zeros)") << OwnTestArchive::zipOf(e) << "jest za duży";
    e = goodEntries();
    // The file is small, but decoding it would call for 900 million pixels. The claimed size must
    // appear in the message.
    replace(e, "Mapa.jpg", jpegClaiming(30000, 30000));
    QTest::newRow("huge picture") << OwnTestArchive::zipOf(e) << "jest za duży (30000 × 30000 pikseli)";
    e = goodEntries();
    replace(e, "Mapa.jpg", QByteArray("GIF89a not a jpeg"));
    QTest::newRow("picture not a JPEG") << OwnTestArchive::zipOf(e) << "nie jest obrazem JPEG";
    e = goodEntries();
    // Each line is a marker's name followed directly by its code, 11 to 15 for five markers. Only
    // the repeated name is wrong here.
    replace(e, "Test_o.dat", TextFile::joinLines({"Paryż11", "Paryż12", "Rzym13", "Madryt14", "Wiedeń15"}));
    QTest::newRow("duplicate names") << OwnTestArchive::zipOf(e) << "powtarza się";
    e = goodEntries();
    // The lines are the marker count, the title, then x and y of each box. The second box is put
    // at x = 700 on a picture 640 wide.
    replace(e, "Test.dat", TextFile::joinLines({"5", "Stolice Europy", "200", "30", "700", "110", "200", "190", "200", "270", "200", "350"}));
    QTest::newRow("box off the map") << OwnTestArchive::zipOf(e) << "wychodzi poza mapę";
    e = goodEntries();
    replace(e, "Test.dat", TextFile::joinLines({"5", "Inny tytuł", "200", "30", "200", "110", "200", "190", "200", "270", "200", "350"}));
    QTest::newRow("title unlike the manifest") << OwnTestArchive::zipOf(e) << "tytuł w opisie nie zgadza się";
    // These bytes are not a ZIP either, so the message also shows that the size is checked before
    // the content is looked at.
    QTest::newRow("over the archive size") << QByteArray(OwnTestArchive::MaxArchiveSize + 1, 'x') << "plik jest za duży";
}

void TestOwnArchive::hostile()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, message);
    // An empty archive would mean that building the row failed, and its refusal would prove
    // nothing.
    QVERIFY(!archive.isEmpty());
    OwnTestArchive::Imported imported;
    QString error;
    // With Replace, an existing title is no ground for refusal, so what is refused is the archive
    // itself.
    QVERIFY(!OwnTestArchive::importBytes(archive, OwnTestArchive::Existing::Replace, &imported, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Nothing written: no test, no leftovers, nothing outside.
    QVERIFY(OwnTestLibrary::list().isEmpty());
    QCOMPARE(QDir(OwnTestLibrary::root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The library's root may exist by now, but it has to be empty and alone in the program folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{OwnTestLibrary::FolderName});
}

QTEST_MAIN(TestOwnArchive)
#include "tst_ownarchive.moc"
