// Orbivo started as its main() starts it: Qt's own texts in Polish, and every top-level window of
// the program exposed to screen readers as a window or dialog named by its title.
#include "doubles.h"

#include "common/addresswindow.h"
#include "common/programstart.h"
#include "extras/helpfile.h"
#include "extras/helpwindow.h"
#include "extras/legenddialog.h"
#include "extras/screenhelpdialog.h"
#include "extras/screenresolutiondialog.h"
#include "extras/textwindow.h"
#include "net/servertestnotice.h"
#include "selection/randomdrawwindow.h"
#include "selection/testfilechecker.h"
#include "settings/usersdialog.h"
#include "shell/mainwindow.h"
#include "shell/splashscreen.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Turns a role into the text used in failure messages and in the list of shown windows. A role
// outside the three expected ones keeps its number, as in "role 12", so a failing check still
// tells which role was found.
QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Window: return QStringLiteral("window");
    case QAccessible::Dialog: return QStringLiteral("dialog");
    case QAccessible::AlertMessage: return QStringLiteral("alert");
    default: return QStringLiteral("role %1").arg(int(role));
    }
}

// The windows Qt itself draws for a moment (menus, tooltips) are not the program's windows.
bool programWindow(const QWidget *w)
{
    // windowType() leaves out the hint flags, so a dialog with extra window hints still matches
    // Qt::Dialog. Popups and tooltips have types of their own and reach the default branch.
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}
} // namespace

// Both tests depend on ProgramStart::prepare having run in main() below; the test object is made
// only after it. The first test reads texts out of Qt's own widgets, the second walks the
// top-level widgets and asks the accessibility interface of each.
class TestProgramStart : public QObject
{
    Q_OBJECT
private slots:
    void qtTextsArePolish();
    void everyWindowIsAWindowNamedByItsTitle();
};

void TestProgramStart::qtTextsArePolish()
{
    // The box is not shown: the buttons get their texts when they are made, so any translation has
    // to be installed before this line.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                         | QDialogButtonBox::No | QDialogButtonBox::Close | QDialogButtonBox::Save);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
    // Button texts may carry a '&' that marks the mnemonic letter; it is removed so that only the
    // wording is compared.
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Tak"));
    QCOMPARE(box.button(QDialogButtonBox::No)->text().remove('&'), QStringLiteral("Nie"));
    QCOMPARE(box.button(QDialogButtonBox::Close)->text().remove('&'), QStringLiteral("Zamknij"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text().remove('&'), QStringLiteral("Zachowaj"));

    QLineEdit edit(QStringLiteral("Kraków"));
    // The caller owns the menu that createStandardContextMenu() returns. Declared after edit, it
    // is deleted before the line edit it belongs to.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (QAction *a : menu->actions()) {
        // A menu text may hold its shortcut after a tab: "Cofnij\tCtrl+Z" is reduced to "Cofnij".
        // Separators have no wording and are left out.
        if (!a->isSeparator())
            items << a->text().section('\t', 0, 0).remove('&');
    }
    // The whole list is compared, so an extra, absent or reordered entry fails as well as an
    // untranslated one.
    QCOMPARE(items, (QStringList{"Cofnij", "Przywróć", "Wytnij", "Skopiuj", "Wklej", "Usuń", "Zaznacz wszystko"}));

    QPrinter printer;
    QPrintDialog print(&printer);
    QCOMPARE(print.windowTitle(), QStringLiteral("Drukowanie"));
    QStringList buttons;
    for (QPushButton *b : print.findChildren<QPushButton *>())
        buttons << b->text().remove('&');
    // Only these three must be present; other buttons in the dialog are allowed. On failure the
    // texts found are printed, joined by '|'.
    for (const char *text : {"Wydrukuj", "Anuluj", "Właściwości"})
        QVERIFY2(buttons.contains(QString::fromUtf8(text)), qPrintable(buttons.join('|')));
}

void TestProgramStart::everyWindowIsAWindowNamedByItsTitle()
{
    TestEnvironment env;
    QVERIFY(QDir(env.dir()).mkdir("Pomoc"));
    env.writeBytes("Pomoc/index.html", "<html><head><title>Pomoc</title></head><body>Pomoc</body></html>");
    QVERIFY(env.copyShipped("CZYTAJTO.txt"));
    env.shell.unopenable = {"orbivo.example/"};
    // Locals are destroyed in reverse order, so the dialogs made below with main as argument are
    // gone before this object is.
    PermanentWindows windows;
    MainWindow *main = mainWindow();
    // Every other window the program opens, as it opens them.
    SplashScreen splash;
    LegendDialog legend(main);
    ScreenResolutionDialog resolution(main);
    ScreenHelpDialog screenHelp(main);
    UsersDialog users(settings(), main);
    RandomDrawWindow draw(main);
    TestFileChecker checker(main);
    QVERIFY(HelpFile::open(QStringLiteral("brak"), main));
    main->command("Licencja1")->trigger();
    main->command("OdwiedstronWWW1")->trigger();
    QMessageBox message(QMessageBox::Warning, QStringLiteral("Orbivo"), QStringLiteral("Uwaga"));

    QStringList checked;
    // topLevelWidgets() also returns hidden windows, so the dialogs above need only exist and not
    // be shown.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!programWindow(w))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        const QString what = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
        const QAccessible::Role role = iface->role();
        QVERIFY2(role == QAccessible::Window || role == QAccessible::Dialog || role == QAccessible::AlertMessage,
                 qPrintable(what + ": " + roleName(role)));
        // Checked apart from the name: an empty title would equal an empty accessible name and
        // pass the comparison below.
        QVERIFY2(!w->windowTitle().isEmpty(), qPrintable(what));
        QCOMPARE(iface->text(QAccessible::Name), w->windowTitle());
        checked << w->metaObject()->className();
    }
    // Guards against a loop that passes because a window was not there: each of these classes must
    // have been visited.
    for (const char *expected : {"MainWindow", "TestWizard", "AboutWindow", "TestLoadingWindow", "ServerTestNotice",
                                 "LoginDialog", "ResultDialog", "SplashScreen", "HelpWindow", "TextWindow",
                                 "LegendDialog", "RandomDrawWindow", "TestFileChecker", "QMessageBox"})
        QVERIFY2(checked.contains(expected), expected);
    QVERIFY(checked.contains("QDialog")); // the address window
    QCOMPARE(QAccessible::queryAccessibleInterface(serverTestNotice())->role(), QAccessible::AlertMessage);

    // Shown, a window is one of the application's own windows for a screen reader.
    serverTestNotice()->show();
    main->show();
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    QStringList shown;
    for (int i = 0; i < application->childCount(); ++i) {
        QAccessibleInterface *child = application->child(i);
        shown << roleName(child->role()) + ": " + child->text(QAccessible::Name);
    }
    // Role and name are joined in one string, so a single lookup checks both. The help window is
    // not shown in this part; it has to be there already from HelpFile::open() above.
    QVERIFY2(shown.contains("window: " + MainWindow::Caption), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains("alert: Test zlecony przez nauczyciela"), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains("window: " + HelpWindow::Caption), qPrintable(shown.join('|')));
    serverTestNotice()->hide();
}

// The application object is made and prepared exactly as the program's main() does it.
int main(int argc, char *argv[])
{
    // Written out in place of QTEST_MAIN because prepare() must run after the application object
    // exists and before the first widget is made.
    QApplication app(argc, argv);
    ProgramStart::prepare(app);
    TestProgramStart test;
    // qExec() returns a nonzero value when a test fails, and that becomes the exit status of the
    // program.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programstart.moc"
