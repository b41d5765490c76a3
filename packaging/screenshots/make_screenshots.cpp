// Makes the screenshots shipped with the package: Orbivo's main window with the test creator,
// and a map test with a few names placed. Run by scripts/screenshots on a virtual display
// (Xvfb): argv[1] the program folder to read the shipped files from, argv[2] the folder to write
// the pictures into. Works on a copy of the shipped files, so nothing of the program folder
// changes.
#include "common/programstart.h"
#include "platform/programdir.h"
#include "quiz/maptestwindow.h"
#include "quiz/quizround.h"
#include "selection/testwizard.h"
#include "settings/settings.h"
#include "shell/application.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

bool shoot(const QString &path)
{
    QTest::qWait(700); // the windows paint
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
    std::printf("%s\n", qPrintable(path));
    return !picture.isNull() && picture.save(path);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    ProgramStart::prepare(qapp);
    QApplication::setApplicationName(QStringLiteral("Orbivo"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_screenshots PROGRAM_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    QTemporaryDir work;
    if (!work.isValid() || !copyFolder(QString::fromLocal8Bit(argv[1]), work.path()))
        return 1;
    ProgramDir::setPath(work.path());
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    Application app;
    MainWindow *main = app.mainWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    main->setGeometry(screen);
    app.settings.wizardAtStart = 1;
    main->prepareFirstShow();
    main->show();
    main->refreshDate();
    bool ok = shoot(out + QStringLiteral("/orbivo-okno-glowne.png"));

    if (TestWizard *wizard = app.wizard())
        wizard->close();
    app.settings.wizardAtStart = 0;
    main->launcher().launchByKey(QStringLiteral("miasta_polski"));
    MapTestWindow *test = main->testWindow();
    if (!test)
        return 1;
    test->loadTick();
    // A few names placed, as a pupil half-way through the test sees it.
    for (int i = 1; i <= 6 && i <= test->round().markerCount(); ++i)
        test->dropName(i, i);
    test->activate();
    ok = shoot(out + QStringLiteral("/orbivo-test.png")) && ok;
    return ok ? 0 : 1;
}
