// The help inside the program: the compiled help goes to the system's viewer only where one
// takes it, otherwise the help window shows the shipped pages (contents, links, back and
// forward, search, print); the licence shows in a window; an address nobody opens is shown to be
// copied. Nothing clicked does nothing, and no test opens a program.
#include "doubles.h"

#include "common/addresswindow.h"
#include "common/author.h"
#include "extras/addresslink.h"
#include "extras/helpfile.h"
#include "extras/helppages.h"
#include "extras/helpwindow.h"
#include "extras/textwindow.h"
#include "net/logindialog.h"
#include "shell/mainwindow.h"
#include "testrun.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

namespace {
// Both the argument the tests hand to HelpFile::open and the text they expect back, so the
// comparison shows that the caller's own message reaches the dialog unchanged.
const QString Missing = QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku");

// The macro is joined to the path as adjacent literals at compile time, so it has to expand to a
// string literal. The result points at the help sources themselves, which the tests only read or
// copy from.
QString helpSource()
{
    return QStringLiteral(ORBIVO_DATA_DIR "/../docs/help");
}

// Expected page counts come from this listing and not from fixed numbers, so a new page needs no
// change here, but it does need its entry in the contents file or contentsAndSearch fails.
QStringList shippedPages()
{
    return QDir(helpSource()).entryList({"*.html"}, QDir::Files);
}

// The shipped pages and their contents file in the program folder's Pomoc/.
void shipHelp(const TestEnvironment &env)
{
    // The folder has to exist first, because QFile::copy creates no directories. A failing QVERIFY
    // returns only from this helper, so the calling test runs on and may report later failures
    // that stem from this one.
    QVERIFY(QDir(env.dir()).mkpath("Pomoc"));
    const QDir source(helpSource());
    // QFile::copy refuses to overwrite, so this can be called once per environment.
    for (const QString &f : source.entryList({"*.html", "*.css", "Pocz.hhc"}, QDir::Files))
        QVERIFY(QFile::copy(source.filePath(f), env.path("Pomoc/" + f)));
}

// Finds the window by object name among the top-level widgets, which include dialogs that have a
// parent. Hidden ones are skipped, so a box that was closed but still exists counts as gone; null
// means that no address is on show.
QDialog *addressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(AddressWindow::ObjectName) && w->isVisible())
            return qobject_cast<QDialog *>(w);
    }
    return nullptr;
}

void closeHelp()
{
    // Deleted at once and not through deleteLater(), so the window and its child windows are gone
    // when this returns. With no help window open nothing happens.
    if (HelpWindow *w = HelpWindow::current())
        delete w;
}
} // namespace

// Each test builds its own TestEnvironment, whose doubles record what would have gone to the
// system (env.shell) and to message or print dialogs (env.dialogs). The tests then drive the real
// windows and compare those records. Help, text and address windows can outlive a test's locals,
// so cleanup() removes them before the next test or data row starts.
class TestHelpWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void viewerOnlyWhereThereIsOne_data();
    void viewerOnlyWhereThereIsOne();
    void contentsAndSearch();
    void pagesLinksHistoryAndPrint();
    void outsideAddressesGoToTheSystemOrAreShown();
    void helpOverTheLoginWindowTakesInput();
    void licenceInAWindow();
    void webPageAddressToCopy();
};

void TestHelpWindow::cleanup()
{
    // The help window goes first because an address box may be its child, as in the mailto case.
    // Deleting it before the list below is taken keeps that box from being listed after it is
    // destroyed.
    closeHelp();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(AddressWindow::ObjectName) || qobject_cast<TextWindow *>(w))
            delete w;
    }
}

// Each row gives what exists and what should appear. The viewer wins when both the compiled help
// and a viewer are there; otherwise the pages decide between the help window and the message. For
// example, chm=true, viewer=false, pages=true gives "window", and the same row without pages gives
// "message".
void TestHelpWindow::viewerOnlyWhereThereIsOne_data()
{
    QTest::addColumn<bool>("chm");
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("pages");
    QTest::addColumn<QString>("shown"); // "viewer", "window" or "message"
    QTest::newRow("viewer takes the compiled help") << true << true << true << "viewer";
    QTest::newRow("no viewer: the help window") << true << false << true << "window";
    QTest::newRow("no compiled help: the help window") << false << true << true << "window";
    QTest::newRow("no viewer, no pages") << true << false << false << "message";
    QTest::newRow("no help at all") << false << true << false << "message";
}

void TestHelpWindow::viewerOnlyWhereThereIsOne()
{
    QFETCH(bool, chm);
    QFETCH(bool, viewer);
    QFETCH(bool, pages);
    QFETCH(QString, shown);
    TestEnvironment env;
    if (chm)
        env.touch("Pocz.chm");
    if (!viewer)
        env.shell.unopenable = {".chm"};
    if (pages)
        shipHelp(env);
    // Declared after env, so it is destroyed before it, and as the parent it takes the help window
    // along at the end of the row.
    QWidget owner;
    // True means that help was shown in some form, by the viewer or in the window; only the
    // message case gives false.
    QCOMPARE(HelpFile::open(Missing, &owner), shown != "message");
    // The attempt is recorded even when the viewer refuses the file, so the list depends on chm
    // alone. Without the compiled help the system is not asked at all.
    QCOMPARE(env.shell.opened, chm ? QStringList{env.path("Pocz.chm")} : QStringList());
    QCOMPARE(env.dialogs.texts(), shown == "message" ? QStringList{Missing} : QStringList());
    HelpWindow *w = HelpWindow::current();
    QCOMPARE(w != nullptr, shown == "window");
    if (w) {
        QVERIFY(w->isVisible());
        QCOMPARE(w->parentWidget(), &owner);
        QCOMPARE(w->page(), QStringLiteral("index.html"));
        QVERIFY(w->browser->toPlainText().contains("Orbivo to program do nauki"));
        // Asked again: the same window, back on its first page.
        w->showPage("test.html");
        // The window was moved to another page just before, so this tells a real return to the
        // first page from a window that never left it.
        QCOMPARE(HelpWindow::showHelp(&owner), w);
        QCOMPARE(w->page(), QStringLiteral("index.html"));
    }
}

void TestHelpWindow::contentsAndSearch()
{
    TestEnvironment env;
    shipHelp(env);
    const QString folder = env.path("Pomoc");
    const QList<HelpPages::Entry> contents = HelpPages::contents(folder);
    // Every shipped page is in the contents, once.
    const QStringList pages = shippedPages();
    QSet<QString> listed;
    for (const HelpPages::Entry &e : contents)
        listed.insert(e.page);
    // Size and set are needed together: a page listed twice in addition to the rest passes the set
    // check but not the size, and one listed twice in place of another passes the size but not the
    // set.
    QCOMPARE(contents.size(), pages.size());
    QCOMPARE(listed, QSet<QString>(pages.begin(), pages.end()));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(contents.first(), (HelpPages::Entry{"Orbivo – pomoc", "index.html"}));
    QCOMPARE(contents.last(), (HelpPages::Entry{"Klawisze F1–F9", "klawisze.html"}));

    // Without the contents file: every page by its title, the first page first.
    QVERIFY(QFile::remove(env.path("Pomoc/Pocz.hhc")));
    const QList<HelpPages::Entry> titles = HelpPages::contents(folder);
    // Only the count and the first entry are checked, so the order of the other titles is left
    // open.
    QCOMPARE(titles.size(), pages.size());
    QCOMPARE(titles.first(), (HelpPages::Entry{"Orbivo – pomoc", "index.html"}));

    // Every word, letter case ignored, in the page's text and not in its markup.
    QCOMPARE(HelpPages::search(folder, "   "), QList<HelpPages::Entry>());
    QCOMPARE(HelpPages::search(folder, "styl.css"), QList<HelpPages::Entry>());
    const QList<HelpPages::Entry> server = HelpPages::search(folder, "SERWER hasło");
    // Without this check an empty result would pass the loop below, which then compares nothing.
    QVERIFY(!server.isEmpty());
    for (const HelpPages::Entry &e : server) {
        QFile f(folder + '/' + e.page);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The page is reduced with plainText() before looking, so a word that occurs only in a tag
        // or attribute does not count as a hit.
        const QString text = HelpPages::plainText(QString::fromUtf8(f.readAll()));
        QVERIFY2(text.contains("serwer", Qt::CaseInsensitive) && text.contains("hasło", Qt::CaseInsensitive),
                 qPrintable(e.page));
    }
    // The head goes with its title, so "T" is missing from the result; tags vanish and entities
    // are decoded, including numeric ones: hexadecimal 17C is the code point of ż.
    QCOMPARE(HelpPages::plainText("<head><title>T</title></head><p>A&amp;B&nbsp;&#x17C;</p>"), QStringLiteral("A&B ż"));
}

void TestHelpWindow::pagesLinksHistoryAndPrint()
{
    TestEnvironment env;
    // The compiled help exists but is refused, so the window opens by the fallback and the shell's
    // record already holds one entry, which the link checks below rely on.
    env.shell.unopenable = {".chm"};
    env.touch("Pocz.chm");
    shipHelp(env);
    QVERIFY(HelpFile::open(Missing));
    HelpWindow *w = HelpWindow::current();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), HelpWindow::Caption);
    QCOMPARE(w->contentsList->count(), shippedPages().size());
    QCOMPARE(w->contentsList->currentRow(), 0);
    QVERIFY(!w->backButton->isEnabled());

    // A link between pages, then back and forward.
    emit w->browser->anchorClicked(QUrl("test.html"));
    QCOMPARE(w->page(), QStringLiteral("test.html"));
    // The contents list follows the page shown, even when the page was reached by a link and not
    // through the list.
    QCOMPARE(w->contentsList->currentItem()->text(), QStringLiteral("Jak rozwiązać test"));
    QVERIFY(w->backButton->isEnabled());
    w->backButton->click();
    QCOMPARE(w->page(), QStringLiteral("index.html"));
    QVERIFY(w->forwardButton->isEnabled());
    w->forwardButton->click();
    QCOMPARE(w->page(), QStringLiteral("test.html"));
    w->homeButton->click();
    QCOMPARE(w->page(), QStringLiteral("index.html"));
    // The contents list opens its pages; a link leaving the help folder opens nothing.
    QListWidgetItem *keys = w->contentsList->item(w->contentsList->count() - 1);
    // Emitting the widget's signal stands in for the user's click, with no need to find the item
    // or link on screen.
    emit w->contentsList->itemActivated(keys);
    QCOMPARE(w->page(), QStringLiteral("klawisze.html"));
    // Sent twice, before and after the target exists, so the refusal is shown not to depend on a
    // missing file. From Pomoc/ the link resolves to the program folder, where touch() puts the
    // file.
    emit w->browser->anchorClicked(QUrl("../CZYTAJTO.txt"));
    env.touch("CZYTAJTO.txt");
    emit w->browser->anchorClicked(QUrl("../CZYTAJTO.txt"));
    QCOMPARE(w->page(), QStringLiteral("klawisze.html"));
    // Still just the attempt from opening the help: the refused link was not passed on to the
    // system either.
    QVERIFY(env.shell.opened == QStringList{env.path("Pocz.chm")});

    // Search: the pages found, the first selected on its page; a word found nowhere says so.
    w->searchEdit->setText("hasło");
    QTest::keyClick(w->searchEdit, Qt::Key_Return);
    QCOMPARE(w->tabs->currentIndex(), 1);
    QVERIFY(w->foundList->count() > 0);
    QCOMPARE(w->foundLabel->text(), QStringLiteral("Znalezione strony: %1").arg(w->foundList->count()));
    emit w->foundList->itemActivated(w->foundList->item(0));
    // Compared without letter case, because the page may write the word with a capital while the
    // selection keeps the page's spelling.
    QVERIFY(w->browser->textCursor().selectedText().compare("hasło", Qt::CaseInsensitive) == 0);
    w->search("zebra");
    QCOMPARE(w->foundList->count(), 0);
    QCOMPARE(w->foundLabel->text(), QStringLiteral("Żadna strona pomocy nie zawiera: zebra"));

    // Printing the page goes through the print dialog.
    w->printButton->click();
    QCOMPARE(env.dialogs.last().kind, QStringLiteral("print"));
    QCOMPARE(env.dialogs.printed.size(), 1);
    // The beginning of the page's text is enough to tell that the page on show was printed.
    QVERIFY(env.dialogs.printed.first().contains(w->browser->toPlainText().left(40)));
}

void TestHelpWindow::outsideAddressesGoToTheSystemOrAreShown()
{
    TestEnvironment env;
    shipHelp(env);
    QVERIFY(HelpFile::open(Missing));
    HelpWindow *w = HelpWindow::current();
    emit w->browser->anchorClicked(QUrl("https://www.naturalearthdata.com/"));
    // No compiled help was placed in this environment, so the record starts empty and the web
    // address is its only entry.
    QCOMPARE(env.shell.opened, QStringList{"https://www.naturalearthdata.com/"});
    QVERIFY(!addressWindow());
    QCOMPARE(w->page(), QStringLiteral("index.html"));

    env.shell.unopenable = {"orbivo.example?subject=Pomoc"};
    emit w->browser->anchorClicked(QUrl("mailto:autor@orbivo.example?subject=Pomoc"));
    QDialog *box = addressWindow();
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), w);
    QCOMPARE(box->windowTitle(), QStringLiteral("Adres e-mail"));
    // The box shows the bare address: the mailto: scheme and the subject query are stripped, so
    // what is copied can be pasted as a recipient.
    QCOMPARE(box->findChild<QLineEdit *>("address")->text(), QStringLiteral("autor@orbivo.example"));
}

// The login window is modal; the help it asks for belongs to it, so that the pupil can use it.
void TestHelpWindow::helpOverTheLoginWindowTakesInput()
{
    TestEnvironment env;
    shipHelp(env);
    PermanentWindows windows;
    loginDialog()->helpButton->click();
    HelpWindow *w = HelpWindow::current();
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), loginDialog());
    // Having a parent would normally embed a widget in it; this checks that the help is still a
    // separate window.
    QVERIFY(w->isWindow());
    QVERIFY(env.dialogs.calls.isEmpty());
}

void TestHelpWindow::licenceInAWindow()
{
    TestEnvironment env;
    PermanentWindows windows;
    QAction *licence = mainWindow()->command("Licencja1");
    licence->trigger();
    QCOMPARE(env.dialogs.texts(), QStringList{"Brak pliku Licencji na Twoim dysku"});

    // The earlier message is wiped so that the empty list below proves the second trigger showed
    // none. The same action now succeeds, so the file is looked for at each trigger and not once
    // at start.
    env.dialogs.clear();
    QVERIFY(env.copyShipped("CZYTAJTO.txt"));
    licence->trigger();
    QVERIFY(env.dialogs.calls.isEmpty());
    QVERIFY(env.shell.opened.isEmpty());
    TextWindow *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        w = w ? w : qobject_cast<TextWindow *>(t);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Licencja"));
    QCOMPARE(w->parentWidget(), mainWindow());
    const QString text = w->textEdit->toPlainText();
    QVERIFY(text.startsWith("Orbivo v2.4 - geografia w szkole"));
    QVERIFY(text.contains("Natural Earth") && text.contains("Zespół projektu Orbivo"));
    // Carriage returns must not reach the text, whichever line ends the file has.
    QVERIFY(!text.contains('\r'));
    QVERIFY(w->textEdit->isReadOnly());
    w->findChild<QPushButton *>("Drukuj")->click();
    // The whole text is printed, exactly once, unlike the help page check, which compares only a
    // beginning.
    QCOMPARE(env.dialogs.printed, QStringList{text});
    QTest::keyClick(w->textEdit, Qt::Key_Escape);
}

void TestHelpWindow::webPageAddressToCopy()
{
    TestEnvironment env;
    PermanentWindows windows;
    QAction *visit = mainWindow()->command("OdwiedstronWWW1");
    visit->trigger();
    QCOMPARE(env.shell.opened, QStringList{Author::WebPage.toString()});
    QVERIFY(!addressWindow());

    // The same action is repeated with the address refused, so the two halves differ only in the
    // system's answer.
    env.shell.unopenable = {Author::WebPage.toString()};
    visit->trigger();
    QDialog *box = addressWindow();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Adres strony WWW"));
    auto *field = box->findChild<QLineEdit *>("address");
    QCOMPARE(field->text(), Author::WebPage.toString());
    QVERIFY(field->isReadOnly());
    // The text is selected from the start, so it can also be copied from the keyboard without
    // marking it first.
    QCOMPARE(field->selectedText(), field->text());
    box->findChild<QPushButton *>("copy")->click();
    QCOMPARE(QApplication::clipboard()->text(), Author::WebPage.toString());
    box->findChild<QPushButton *>("close")->click();
    QVERIFY(!addressWindow());
    // A refused address is not reported as an error message; its own window is the only sign.
    QVERIFY(env.dialogs.calls.isEmpty());
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
