#include "testfilecheck.h"

#include "owntests/owntestlibrary.h"
#include "selection/alltests.h"
#include "platform/programdir.h"

#include <QFileInfo>
#include "quiz/catalogue.h"

namespace TestFileCheck {

const QString AllPresent = QStringLiteral("Masz wszystkie pliki konfiguracyjne testów!");

QStringList missingFileLines()
{
    // The report has always named the picture of row 17 (Asia's mountains) with a code of its own.
    const int secondPictureRow = 17;
    QStringList lines;
    const QList<AllTests::Row> tests = AllTests::singleTests();
    for (int i = 0; i < tests.size(); ++i) {
        const TestEntry *entry = tests.at(i).test();
        if (!entry)
            continue;
        const TestFileSet files = entry->files();
        const QString pictureCode = i + 1 == secondPictureRow ? QStringLiteral("Z2") : QStringLiteral("Z1");
        const QList<QPair<QString, QString>> checks = {
            {files.config, QStringLiteral("K1")},
            {files.description, QStringLiteral("K2")},
            {files.picture, pictureCode},
        };
        for (const auto &check : checks) {
            if (!ProgramDir::exists(check.first))
                lines << tests.at(i).titleText() + QStringLiteral(": BRAK PLIKU ") + check.second;
        }
    }
    return lines;
}

QStringList damagedOwnTestLines()
{
    QStringList lines;
    for (const OwnTestLibrary::Entry &e : OwnTestLibrary::list(true)) {
        if (!e.ok)
            lines << QStringLiteral("Własny test „%1”: %2").arg(QFileInfo(e.folder).fileName(), e.problem);
    }
    return lines;
}

} // namespace TestFileCheck
