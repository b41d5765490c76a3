// The catalogue read from its manifest: the shipped one as the program reads it, damaged and
// hostile ones refused with a Polish text naming the entry (and the catalogue in use kept), and a
// test added in data only, which the menus, the wizard, the draw, the file checker and the
// launch take up without a change of code.
#include "doubles.h"

#include "owntests/owntest.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"
#include "quiz/catalogue.h"
#include "quiz/maptestwindow.h"
#include "quiz/series.h"
#include "selection/alltests.h"
#include "selection/testfilecheck.h"
#include "selection/testfilechecker.h"
#include "selection/testwizard.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "shell/testlauncher.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <functional>

namespace {

using Edit = std::function<void(QJsonObject &)>;

// The shipped manifest with one change made to its parsed form.
QByteArray edited(const Edit &edit)
{
    QJsonObject manifest = QJsonDocument::fromJson(shippedCatalogueBytes()).object();
    edit(manifest);
    return QJsonDocument(manifest).toJson();
}

// Changes key `key` of entry `index` of list `list` (an absent value removes the key).
Edit entry(const QString &list, int index, const QString &key, const QJsonValue &value = QJsonValue::Undefined)
{
    return [=](QJsonObject &m) {
        QJsonArray a = m.value(list).toArray();
        QJsonObject o = a.at(index).toObject();
        if (value.isUndefined())
            o.remove(key);
        else
            o.insert(key, value);
        a.replace(index, o);
        m.insert(list, a);
    };
}

// A Polish town test added in data only: its files are copies of Poland's cities.
QJsonObject newTest()
{
    return QJsonObject{{"code", freeServerCode()},
                       {"key", "polska_miasta_woj"},
                       {"region", "Polska"},
                       {"item", "Miasta wojewódzkie"},
                       {"title", "Test: Polska - Miasta wojewódzkie"},
                       {"panel", "Test: Polska - Miasta wojewódzkie"},
                       {"config", "PMW.dat"},
                       {"description", "PMW_o.dat"},
                       {"picture", "Polska_miasta_woj.jpg"},
                       {"notice", "Polska - Miasta wojewódzkie"},
                       {"group", "P"}};
}

QMenu *submenu(QWidget *menu, const QString &title)
{
    for (QAction *a : menu->actions()) {
        if (a->menu() && a->text() == title)
            return a->menu();
    }
    return nullptr;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useShippedCatalogue(); }
    void cleanup();
    void shippedManifest();
    void damagedManifestIsRefused_data();
    void damagedManifestIsRefused();
    void missingManifestIsAStartUpError();
    void newTestNeedsNoCode();
    void optionalKeysKeepATestOffThePages();
    void ownTestsJoinAndStartByKey();
};

void TestCatalogue::cleanup()
{
    // Every test starts from the shipped catalogue.
    QString error;
    QVERIFY2(Catalogue::loadData(shippedCatalogueBytes(), &error), qPrintable(error));
}

void TestCatalogue::shippedManifest()
{
    // The seed's 49 tests with codes 10..58 come first (tests added later follow them).
    QVERIFY(Catalogue::tests().size() >= 49);
    for (int i = 0; i < 49; ++i)
        QCOMPARE(Catalogue::tests().at(i).code, 10 + i);
    QCOMPARE(Catalogue::regions().size(), 10);
    int listed = 0;
    for (const Catalogue::Region &r : Catalogue::regions())
        listed += r.keys.size();
    QCOMPARE(listed, Catalogue::tests().size());
    QCOMPARE(QString::fromUtf8(Catalogue::regions().at(3).caption), QStringLiteral("Ameryka północna"));
    QCOMPARE(Catalogue::regions().at(3).keys.mid(0, 4),
             (QStringList{"gory_ameryki", "Ameryka_pn_kraje", "Am_pn_wyspy", "Ameryka_pn_rzeki"}));
    QList<int> totals, steps;
    for (const Series::Row &r : Series::rows()) {
        totals << r.total;
        steps << r.steps;
    }
    QCOMPARE(totals, (QList<int>{97, 92, 73, 77, 40, 64, 120}));
    QCOMPARE(steps, (QList<int>{8, 7, 7, 6, 6, 7, 8}));
    // The system's own texts, odd ones included, come through as they stand.
    QCOMPARE(QString::fromUtf8(Catalogue::byKey("sasiedzi_polska")->item), QStringLiteral("Państwa sąsiadujące "));
    QCOMPARE(QString::fromUtf8(Catalogue::byKey("Europa_rzeki")->panelText), QStringLiteral("Test: Ruropa - Rzeki i Jeziora"));
    QCOMPARE(QString::fromUtf8(Series::step(2, 2)->title),
             QStringLiteral("Test: Wszystko o Europie [Obecny test (2) z (7): Europa - Wysp]"));
    QCOMPARE(QString::fromUtf8(Catalogue::byCode(48)->noticeTitle), QStringLiteral("Różne - Wyśokosci gór"));
    QCOMPARE(QString::fromUtf8(Catalogue::byKey("Polska_granice")->listTitle),
             QStringLiteral("Test: Polska - Długości granic sąsiadów"));
    QCOMPARE(QString::fromUtf8(Catalogue::byKey("miasta_polski")->wizardPanel), QStringLiteral("Test: Polska - Najwieksze miasta"));
    QCOMPARE(AllTests::rows().size(), Catalogue::tests().size() + 7);
    QCOMPARE(AllTests::rangeButtons().size(), 12);
    QCOMPARE(Catalogue::wizardPages().size(), 11);
    // A series started from the wizard's page shows the page's own texts.
    const Catalogue::WizardPage *all = Catalogue::wizardPage("AllAbout");
    QVERIFY(all);
    QCOMPARE(all->choices.size(), 7);
    QCOMPARE(all->choices.at(6).label, QStringLiteral("Test: Wszystko o Różnych pojęciach [Obecny test (1) z (8): Różne - Wysokości gór]"));
}

void TestCatalogue::damagedManifestIsRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, const QByteArray &json, const QString &message) {
        QTest::newRow(name) << json << message;
    };
    row("empty file", QByteArray(), "to nie jest poprawny plik JSON");
    row("cut short", shippedCatalogueBytes().left(5000), "to nie jest poprawny plik JSON");
    row("a list", "[1, 2]", "to nie jest obiekt JSON");
    row("newer format", edited([](QJsonObject &m) { m.insert("format", 2); }), "nieznana wersja 2");
    row("no tests", edited([](QJsonObject &m) { m.remove("tests"); }), "katalog: brak klucza „tests”");
    row("no title", edited(entry("tests", 1, "title")), "test nr 2 („rzeki_polska”): brak klucza „title”");
    row("code as text", edited(entry("tests", 0, "code", "10")), "test nr 1 („miasta_polski”): klucz „code” nie jest liczbą");
    row("fractional code", edited(entry("tests", 0, "code", 10.5)), "klucz „code” nie jest liczbą całkowitą");
    row("same code", edited(entry("tests", 1, "code", 10)), "test nr 2 („rzeki_polska”): kod serwera 10 powtarza się");
    row("series code of a test", edited(entry("tests", 1, "code", 59)), "seria nr 1 („O_Polsce”): kod serwera 59 powtarza się");
    row("same key", edited(entry("tests", 1, "key", "miasta_polski")), "klucz „miasta_polski” powtarza się");
    row("same title", edited(entry("tests", 1, "title", "Test: Polska - Największe miasta")), "tytuł „Test: Polska - Największe miasta” powtarza się");
    row("same files", edited(entry("tests", 1, "config", "pm.DAT")), "plik konfiguracyjny „pm.dat” powtarza się");
    row("unknown file kind", edited(entry("tests", 0, "config", "PM.exe")), "nieznany rodzaj pliku „PM.exe”");
    row("picture outside the folder", edited(entry("tests", 0, "picture", "../../etc/mapa.jpg")), "nie jest samą nazwą pliku");
    row("absolute picture", edited(entry("tests", 0, "picture", "/tmp/mapa.jpg")), "nie jest samą nazwą pliku");
    row("key with a space", edited(entry("tests", 0, "key", "miasta polski")), "może mieć tylko litery łacińskie");
    row("line break in a title", edited(entry("tests", 0, "title", "Test: A\r\nB")), "zawiera znak sterujący");
    row("title outside cp1250", edited(entry("tests", 0, "title", "Test: Polska - 日本")), "znak spoza strony kodowej Windows-1250");
    row("endless title", edited(entry("tests", 0, "title", QString(300, 'x'))), "dłuższy niż 200 znaków");
    row("unknown group", edited(entry("tests", 0, "group", "X")), "klucz „group” musi być jedną z liter");
    row("unknown region", edited(entry("tests", 0, "region", "Atlantyda")), "region „Atlantyda” nie jest na liście „regions”");
    row("a test as text", edited([](QJsonObject &m) {
            QJsonArray a = m.value("tests").toArray();
            a.replace(3, QJsonValue("PS.dat"));
            m.insert("tests", a);
        }), "test nr 4: nie jest obiektem");
    row("step of no test", edited([](QJsonObject &m) {
            QJsonArray series = m.value("series").toArray();
            QJsonObject s = series.at(1).toObject();
            QJsonArray steps = s.value("steps").toArray();
            QJsonObject step = steps.at(0).toObject();
            step.insert("key", "GoryEuropy");
            steps.replace(0, step);
            s.insert("steps", steps);
            series.replace(1, s);
            m.insert("series", series);
        }), "seria nr 2 („o_europie”), krok nr 1: nie ma testu o kluczu „GoryEuropy”");
    row("series out of order", edited(entry("series", 0, "code", 66)), "seria nr 1 ma kod serwera 59");
    row("region item of another region", edited([](QJsonObject &m) {
            QJsonArray regions = m.value("regions").toArray();
            QJsonObject poland = regions.at(0).toObject();
            QJsonArray items = poland.value("items").toArray();
            items.append("Europa_rzeki");
            poland.insert("items", items);
            regions.replace(0, poland);
            m.insert("regions", regions);
        }), "region „Polska”: „Europa_rzeki” nie jest testem tego regionu");
    row("wizard choice of another region", edited([](QJsonObject &m) {
            QJsonArray pages = m.value("wizardPages").toArray();
            QJsonObject page = pages.at(0).toObject();
            QJsonArray choices = page.value("choices").toArray();
            choices.append(QJsonObject{{"name", "x"}, {"caption", "X"}, {"key", "oceany"}});
            page.insert("choices", choices);
            pages.replace(0, page);
            m.insert("wizardPages", pages);
        }), "strona kreatora nr 1, wybór nr 9: „oceany” nie jest");
    row("unknown draw pool", edited(entry("drawRanges", 0, "pool", "wszystko")), "zakres losowania nr 1: klucz „pool” musi być");
    row("too large", QByteArray(1024 * 1024 + 10, ' '), "plik jest większy niż 1024 kB");
}

void TestCatalogue::damagedManifestIsRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const int generation = Catalogue::generation();
    QString error;
    QVERIFY(!Catalogue::loadData(json, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Katalog testów „Katalog.json” jest uszkodzony: ")), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The catalogue in use stays as it was.
    QCOMPARE(Catalogue::generation(), generation);
    QVERIFY(Catalogue::byKey("miasta_polski"));
}

void TestCatalogue::missingManifestIsAStartUpError()
{
    TestEnvironment env; // an empty program folder
    QString error;
    QVERIFY(!Catalogue::loadShipped(&error));
    QVERIFY2(error.startsWith(QStringLiteral("Brak katalogu testów „Katalog.json”")), qPrintable(error));
    env.writeBytes("Katalog.json", "{\"format\": 1, \"tests\": [");
    QVERIFY(!Catalogue::loadShipped(&error));
    QVERIFY2(error.contains(QStringLiteral("jest uszkodzony")), qPrintable(error));
    env.writeBytes("Katalog.json", shippedCatalogueBytes());
    QVERIFY2(Catalogue::loadShipped(&error), qPrintable(error));
}

void TestCatalogue::newTestNeedsNoCode()
{
    TestEnvironment env;
    const int polishTests = Catalogue::regions().at(0).keys.size();
    const int polishChoices = Catalogue::wizardPage("Poland")->choices.size();
    const int singles = Catalogue::tests().size();
    const int europeanDraw = AllTests::pool(AllTests::Range::Europe).size();
    QString error;
    QVERIFY2(Catalogue::loadData(shippedCatalogueWith(newTest()), &error), qPrintable(error));
    const QString key = QStringLiteral("polska_miasta_woj");
    const QString title = QStringLiteral("Test: Polska - Miasta wojewódzkie");

    // Menu: the last item of Poland's submenu, in the study menu too.
    PermanentWindows windows;
    QMenu *tests = mainWindow()->findChild<QMenu *>(QStringLiteral("esty1"));
    QVERIFY(tests);
    QMenu *poland = submenu(tests, QStringLiteral("Polska"));
    QVERIFY(poland);
    QList<QAction *> items;
    for (QAction *a : poland->actions()) {
        if (!a->isSeparator() && !a->menu())
            items << a;
    }
    QCOMPARE(items.size(), polishTests + 1);
    QCOMPARE(items.last()->objectName(), key);
    QCOMPARE(items.last()->text(), QStringLiteral("Miasta wojewódzkie"));
    QVERIFY(mainWindow()->findChild<QAction *>(key + QStringLiteral("_nauka")));

    // Wizard: the last choice of Poland's page, named after the key, its caption in capitals.
    const QList<QAbstractButton *> choices = wizard()->choices(TestWizard::Poland);
    QCOMPARE(choices.size(), polishChoices + 1);
    QCOMPARE(choices.last()->objectName(), QStringLiteral("w_") + key);
    QCOMPARE(choices.last()->text(), QStringLiteral("MIASTA WOJEWÓDZKIE"));

    // Draw: in Poland's range after the seed's tests, in the whole list before the series.
    const QStringList poolPoland = AllTests::pool(AllTests::Range::Poland);
    QCOMPARE(poolPoland.size(), polishTests + 1);
    QCOMPARE(poolPoland.last(), title);
    QCOMPARE(AllTests::rows().size(), singles + 1 + Catalogue::series().size());
    QCOMPARE(AllTests::rows().at(singles).titleText(), title);
    QCOMPARE(AllTests::byTitle(title)->keyText(), key);
    QCOMPARE(AllTests::pool(AllTests::Range::Europe).size(), europeanDraw);

    // File checker: listed, and its missing files named.
    TestFileChecker checker;
    QCOMPARE(checker.list->count(), singles + 1);
    QCOMPARE(checker.list->item(singles)->text(), title);
    QVERIFY(TestFileCheck::missingFileLines().contains(title + QStringLiteral(": BRAK PLIKU K1")));

    // Launch: its files in the program folder are all it takes.
    const QStringList copies[] = {{"PM.dat", "PMW.dat"}, {"PM_o.dat", "PMW_o.dat"}, {"Polska_miasta.jpg", "Polska_miasta_woj.jpg"}};
    for (const QStringList &copy : copies) {
        QFile f(QStringLiteral(ORBIVO_DATA_DIR "/") + copy.at(0));
        QVERIFY(f.open(QIODevice::ReadOnly));
        env.writeBytes(copy.at(1), f.readAll());
    }
    settings().setOpensWizardAtStart(false);
    items.last()->trigger();
    QVERIFY(mainWindow()->testWindow());
    QCOMPARE(mainWindow()->titleLabel->text(), title);
    QCOMPARE(mainWindow()->testWindow()->files().config, QStringLiteral("PMW.dat"));
    mainWindow()->closeActiveChild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(env.dialogs.calls.isEmpty());
}

void TestCatalogue::optionalKeysKeepATestOffThePages()
{
    QJsonObject test = newTest();
    test.insert("draw", false);
    test.insert("wizard", false);
    test.insert("listTitle", "Test: Polska - Miasta wojewódzkie (lista)");
    const int polishChoices = Catalogue::wizardPage("Poland")->choices.size();
    const int polishDraw = AllTests::pool(AllTests::Range::Poland).size();
    const int allDraw = AllTests::pool(AllTests::Range::All).size();
    const int singles = AllTests::singleTests().size();
    QString error;
    QVERIFY2(Catalogue::loadData(shippedCatalogueWith(test), &error), qPrintable(error));
    QCOMPARE(Catalogue::wizardPage("Poland")->choices.size(), polishChoices);
    QCOMPARE(AllTests::pool(AllTests::Range::Poland).size(), polishDraw);
    QCOMPARE(AllTests::pool(AllTests::Range::All).size(), allDraw);
    // The file checker still lists it, by its list title.
    QCOMPARE(AllTests::singleTests().size(), singles + 1);
    QCOMPARE(AllTests::singleTests().last().titleText(), QStringLiteral("Test: Polska - Miasta wojewódzkie (lista)"));
    // A wizard button of its own.
    test.insert("wizard", QJsonObject{{"name", "pol_miasta_woj"}, {"caption", "MIASTA WOJEWÓDZKIE"}});
    QVERIFY2(Catalogue::loadData(shippedCatalogueWith(test), &error), qPrintable(error));
    QCOMPARE(Catalogue::wizardPage("Poland")->choices.last().name, QStringLiteral("pol_miasta_woj"));
}

// A teacher's test in "Własne testy" joins the catalogue with a key of its own when the folder
// is looked into (a damaged one does not), and starts from the menu through the launch by key.
void TestCatalogue::ownTestsJoinAndStartByKey()
{
    TestEnvironment env;
    OwnTest t;
    t.title = QStringLiteral("Rzeki Mazowsza");
    t.picture = QImage(800, 600, QImage::Format_RGB32);
    t.picture.fill(QColor(0xa8, 0xd0, 0xf0));
    const QStringList names = {"Wisła", "Bug", "Narew"};
    for (int k = 0; k < names.size(); ++k)
        t.markers.append({names.at(k), QPoint(100, 20 + 32 * k), QPoint(300, 10 + 32 * k)});
    QString error;
    QVERIFY2(OwnTestLibrary::ensureRoot(&error), qPrintable(error));
    QVERIFY2(OwnTestFiles::save(t, OwnTestLibrary::root() + QStringLiteral("/Rzeki"), &error), qPrintable(error));
    QVERIFY(QDir().mkpath(OwnTestLibrary::root() + QStringLiteral("/Pusty"))); // damaged: no files

    PermanentWindows windows;
    QMenu *own = mainWindow()->findChild<QMenu *>(QStringLiteral("Wlasne_testy"));
    QVERIFY(own);
    emit own->aboutToShow();
    QCOMPARE(Catalogue::ownTests().size(), 1);
    const Catalogue::OwnTest *joined = Catalogue::ownByKey(QStringLiteral("wlasny:Rzeki"));
    QVERIFY(joined);
    QCOMPARE(joined->title, QStringLiteral("Rzeki Mazowsza"));
    QAction *item = mainWindow()->findChild<QAction *>(QStringLiteral("wlasny:Rzeki"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Rzeki Mazowsza"));

    settings().setOpensWizardAtStart(false);
    item->trigger();
    QVERIFY(mainWindow()->testWindow());
    QCOMPARE(mainWindow()->titleLabel->text(), QStringLiteral("Test: Rzeki Mazowsza"));
    mainWindow()->closeActiveChild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(env.dialogs.calls.isEmpty(), qPrintable(env.dialogs.texts().join('|')));
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
