// Orbivo run against an installed copy (argv: the installation prefix inside DESTDIR, the
// temporary home): shipped files read from share/orbivo, everything written in the user's data
// folder, nothing written under the prefix.
#include "doubles.h"
#include "testrun.h"

#include "extras/helppages.h"
#include "platform/programdir.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "quiz/maptestwindow.h"
#include "results/resultdialog.h"
#include "shell/application.h"
#include "shell/mainwindow.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QtTest>

namespace {
QString prefix;
QString home;

// Every file under a folder with its size and time, to see that nothing was written there.
QStringList snapshot(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << f.filePath() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ')
                   + QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}
} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resultGoesToTheUsersFolder();
    void schoolFolderForEveryAccount();
};

void TestInstalled::initTestCase()
{
    QVERIFY2(!prefix.isEmpty() && QFileInfo(prefix + "/bin/Orbivo").isExecutable(), qPrintable(prefix));
    QCoreApplication::setApplicationName(QStringLiteral("Orbivo"));
    ProgramDir::setExecutableFolder(prefix + "/bin");
    Application::registerWrittenFiles();
    QCOMPARE(ProgramDir::layout(), ProgramDir::Layout::Installed);
    QCOMPARE(ProgramDir::path(), QDir::cleanPath(prefix + "/share/orbivo"));
    QCOMPARE(ProgramDir::writablePath(), QDir::cleanPath(home + "/.local/share/Orbivo"));
    QCOMPARE(ProgramDir::program("Hardlook"), prefix + "/bin/Hardlook");
    // The catalogue of the shipped tests is installed with them and read as at start-up.
    QString error;
    QVERIFY2(Catalogue::loadShipped(&error), qPrintable(error));
    // The help window's pages and the licence are installed with the program.
    QVERIFY(HelpPages::available(HelpPages::folder()));
    // The contents name every installed page.
    const int pages = QDir(HelpPages::folder()).entryList({"*.html"}, QDir::Files).size();
    QVERIFY(pages > 1);
    QCOMPARE(HelpPages::contents(HelpPages::folder()).size(), pages);
    QVERIFY(ProgramDir::exists("CZYTAJTO.txt"));
    QVERIFY(QFileInfo(prefix + "/share/doc/orbivo/CZYTAJTO.txt").isFile());
}

void TestInstalled::resultGoesToTheUsersFolder()
{
    const QStringList before = snapshot(prefix);
    {
        ScriptedDialogs dialogs;
        Dialogs *previous = Dialogs::install(&dialogs);
        PermanentWindows windows; // the first start makes the user's folder and its konf.dat
        QVERIFY(QFileInfo::exists(home + "/.local/share/Orbivo/konf.dat"));
        QVERIFY(ProgramDir::exists("PM.dat")); // read from the installation
        mainWindow()->launcher().launchByKey("miasta_polski");
        MapTestWindow *w = mainWindow()->testWindow();
        QVERIFY(w);
        w->loadTick();
        QCOMPARE(w->round().markerCount(), 16);
        const ShownResult r = watchResult([&] { w->showResult(); }, [] {
            resultDialog()->nameEdit->setText(QStringLiteral("Ala"));
            resultDialog()->save();
        });
        QVERIFY(r.shown);
        settleWindows();
        Dialogs::install(previous);
        QVERIFY2(dialogs.calls.isEmpty(), qPrintable(dialogs.texts().join('|')));
    }
    const QString results = home + "/.local/share/Orbivo/Wyniki.ovw";
    QVERIFY(QFileInfo::exists(results));
    QStringList lines;
    QVERIFY(TextFile::readLines(results, &lines));
    QCOMPARE(lines.value(0), QStringLiteral("Ala"));
    QCOMPARE(lines.value(1), QStringLiteral("Test: Polska - Największe miasta"));
    QCOMPARE(snapshot(prefix), before); // nothing written into the installation
}

void TestInstalled::schoolFolderForEveryAccount()
{
    QTemporaryDir shared;
    qputenv("ORBIVO_DATA_DIR", shared.path().toUtf8());
    QCOMPARE(ProgramDir::writablePath(), QDir::cleanPath(shared.path()));
    QCOMPARE(ProgramDir::file("wyniki.ovw"), shared.path() + "/wyniki.ovw");
    QCOMPARE(ProgramDir::file("PM.dat"), QDir::cleanPath(prefix + "/share/orbivo/PM.dat"));
    qunsetenv("ORBIVO_DATA_DIR");
}

int main(int argc, char *argv[])
{
    // The installation prefix and the home come first; the rest goes to QtTest.
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() >= 3) {
        prefix = QDir::cleanPath(args.at(1));
        home = QDir::cleanPath(args.at(2));
        args.remove(1, 2);
    }
    TestInstalled test;
    return QTest::qExec(&test, args);
}

#include "tst_installed.moc"
