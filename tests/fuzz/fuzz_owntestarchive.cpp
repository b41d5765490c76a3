// A .orbivo-test archive as it reaches the import (a file a teacher chose, or bytes the
// teacher's server handed over): refused with a reason, or imported whole into "Własne testy"
// as a test that loads; nothing is written outside the library and nothing half-written stays.
// Input = the archive.
#include "fuzzsupport.h"

#include "owntests/owntestarchive.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"

#include <QDir>
#include <QDirIterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = Fuzz::setUp();
    QDir(OwnTestLibrary::root()).removeRecursively();
    Fuzz::clearFolder();
    const QByteArray archive = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    OwnTestArchive::Imported imported;
    QString error;
    const bool ok = OwnTestArchive::importBytes(archive, OwnTestArchive::Existing::Refuse, &imported, &error);
    // Whatever happened, only "Własne testy" was written into, and no staging folder is left.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        FUZZ_CHECK(name == OwnTestLibrary::FolderName);
    }
    const QStringList left = QDir(OwnTestLibrary::root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!ok) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(left.isEmpty());
        return 0;
    }
    // Imported: one test folder inside the library, which loads as the title it was imported as.
    FUZZ_CHECK(left.size() == 1);
    FUZZ_CHECK(QFileInfo(imported.folder).absolutePath() == QFileInfo(OwnTestLibrary::root()).absoluteFilePath());
    QString title;
    FUZZ_CHECK(OwnTestFiles::check(imported.folder, &title, nullptr, &error));
    FUZZ_CHECK(title == imported.title);
    return 0;
}
