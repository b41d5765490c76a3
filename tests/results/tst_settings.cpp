/*
 * Checks how preferences and users travel between konf.dat, the main window's settings and the two
 * windows that edit them. The file holds, in order, start maximised, wizard, the drop sound, the
 * top grade sound and name removal, then one user per line. Creating PermanentWindows reads it
 * into Form1->settings; showing the settings window reads it again into the controls, and applying
 * writes the file and updates the settings. Whether a test writes konf.dat before or after
 * creating the windows therefore decides which of the two readings it exercises. Dialog answers
 * are queued in env.dialogs beforehand, and the calls made are recorded there.
 */
#include "doubles.h"

#include "results/konf.h"
#include "results/tuzytkownicy_programu.h"
#include "shell/app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Tells "no file" from "file without lines", which is an empty list; the two give different
// settings at start.
const QString Missing = QStringLiteral("<missing>");

// "@name" stands for the file of that name in the program folder.
QString inDir(const TestEnvironment &env, const QString &text)
{
    // The data rows are built before a test has its environment, so they cannot hold its path.
    // "@Ups.wav" becomes the full path of Ups.wav here, while other texts, such as "Brak dźwięku",
    // pass through unchanged.
    return text.startsWith('@') ? env.path(text.mid(1)) : text;
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QByteArray bytes(const TestEnvironment &env, const QString &name)
{
    QFile f(env.path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void startupReading_data();
    void startupReading();
    void preferenceLinesFromCurrentSettings_data();
    void preferenceLinesFromCurrentSettings();
    void settingsWindowShowsFile_data();
    void settingsWindowShowsFile();
    void applyWritesAndTakesEffect();
    void escapeDropsEdits();
    void usersWindowSavesOnlyWhenChanged_data();
    void usersWindowSavesOnlyWhenChanged();
    void failedWriteChangesNothing();
};

// The rows separate three cases for a number: no file gives 1, a line the file does not have gives
// 0, and a line that is not a whole number gives 1 and a message.
void TestSettings::startupReading_data()
{
    QTest::addColumn<QStringList>("file"); // {Missing}: no konf.dat
    QTest::addColumn<bool>("soundFiles");  // Ups.wav and Cel.wav in the program folder
    QTest::addColumn<bool>("maximised");
    // Kept as int and not bool, because a value such as 2 has to survive the reading unchanged.
    QTest::addColumn<QList<int>>("numbers"); // start maximised, wizard, name removal
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("message"); // a part of the one message expected, or empty

    QTest::newRow("missing, sounds present") << QStringList{Missing} << true << true << QList<int>{1, 1, 1}
                                             << QStringList{"@Ups.wav", "@Cel.wav"} << QStringList() << QString();
    QTest::newRow("missing, no sounds") << QStringList{Missing} << false << true << QList<int>{1, 1, 1}
                                        << QStringList{"", ""} << QStringList() << QString();
    // An existing file without lines is not treated like a missing one: the numbers are 0 and the
    // sounds stay empty even though both sound files are there. The window still starts maximised,
    // as there is no first line to say otherwise.
    QTest::newRow("empty") << QStringList() << true << true << QList<int>{0, 0, 0} << QStringList{"", ""}
                           << QStringList() << QString();
    QTest::newRow("short") << QStringList{"0", "1"} << true << false << QList<int>{0, 1, 0} << QStringList{"", ""}
                           << QStringList() << QString();
    QTest::newRow("full with users")
        << QStringList{"1", "0", "C:\\Dźwięki\\a.wav", "Brak dźwięku", "1", "Anna Nowak", "", "  ", "Łukasz Żak"} << false
        << true << QList<int>{1, 0, 1} << QStringList{"C:\\Dźwięki\\a.wav", "Brak dźwięku"}
        << QStringList{"Anna Nowak", "", "  ", "Łukasz Żak"} << QString();
    QTest::newRow("empty sound lines stay empty") << QStringList{"0", "0", "", "", "0"} << true << false
                                                  << QList<int>{0, 0, 0} << QStringList{"", ""} << QStringList() << QString();
    QTest::newRow("bad line 2") << QStringList{"0", "tak", "a.wav", "b.wav", "0", "Ola"} << false << false
                                << QList<int>{0, 1, 0} << QStringList{"a.wav", "b.wav"} << QStringList{"Ola"}
                                << "konf.dat zawiera wartości, które nie są liczbami całkowitymi:\r\nwiersz 2: \"tak\"";
    // Both bad lines fall back to 1, so the window is maximised. They are reported together in one
    // message, with line numbers counted from 1.
    QTest::newRow("bad lines 1 and 5") << QStringList{"", "0", "", "", "x1", "Ola"} << false << true
                                       << QList<int>{1, 0, 1} << QStringList{"", ""} << QStringList{"Ola"}
                                       << "wiersz 1: \"\"\r\nwiersz 5: \"x1\"";
    // "2" is a valid number, so there is no message and the setting keeps 2, but only the value 1
    // maximises the window.
    QTest::newRow("line 1 a number but not 1") << QStringList{"2", "1", "", "", "1"} << false << false
                                               << QList<int>{2, 1, 1} << QStringList{"", ""} << QStringList() << QString();
}

void TestSettings::startupReading()
{
    QFETCH(QStringList, file);
    QFETCH(bool, soundFiles);
    QFETCH(bool, maximised);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, sounds);
    QFETCH(QStringList, users);
    QFETCH(QString, message);
    TestEnvironment env;
    if (file != QStringList{Missing})
        env.writeLines("konf.dat", file);
    if (soundFiles) {
        env.touch("Ups.wav");
        env.touch("Cel.wav");
    }
    PermanentWindows windows; // the main window reads konf.dat when created

    const Settings &s = Form1->settings;
    // The window state is a set of flags, so only the maximised bit is tested; the cast gives
    // QCOMPARE two values of the same type.
    QCOMPARE(bool(Form1->windowState() & Qt::WindowMaximized), maximised);
    QCOMPARE((QList<int>{s.startMaximised, s.wizardAtStart, s.nameRemoval}), numbers);
    QCOMPARE((QStringList{s.dropSound, s.topGradeSound}),
             (QStringList{inDir(env, sounds.at(0)), inDir(env, sounds.at(1))}));
    QCOMPARE(s.users, users);
    if (message.isEmpty()) {
        QCOMPARE(env.dialogs.calls.size(), 0);
    } else {
        // Exactly one call, however many lines are bad; a message for each line would fail here.
        QCOMPARE(env.dialogs.calls.size(), 1);
        QVERIFY2(env.dialogs.last().text.contains(message), qPrintable(env.dialogs.last().text));
    }
}

void TestSettings::preferenceLinesFromCurrentSettings_data()
{
    QTest::addColumn<bool>("soundFiles");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("lines");
    // With no sound set and no default file in the folder, the text "Brak dźwięku" is written in
    // place of an empty line.
    QTest::newRow("no sound, no default file") << false << "" << 1
                                               << QStringList{"1", "1", "Brak dźwięku", "Brak dźwięku", "1"};
    // The same empty sound is written as an empty line when the default file is there.
    QTest::newRow("no sound, default file there") << true << "" << 0 << QStringList{"0", "0", "", "", "0"};
    QTest::newRow("a sound") << false << "D:\\x.wav" << 2 << QStringList{"0", "0", "D:\\x.wav", "D:\\x.wav", "2"};
}

void TestSettings::preferenceLinesFromCurrentSettings()
{
    QFETCH(bool, soundFiles);
    QFETCH(QString, sound);
    QFETCH(int, flags);
    QFETCH(QStringList, lines);
    TestEnvironment env;
    if (soundFiles) {
        env.touch("ups.WAV"); // any letter case
        env.touch("CEL.wav");
    }
    Settings s;
    s.startMaximised = s.wizardAtStart = s.nameRemoval = flags;
    s.dropSound = s.topGradeSound = sound;
    QCOMPARE(Konf::preferenceLines(s), lines);
}

void TestSettings::settingsWindowShowsFile_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QString>("checked"); // names of the checked controls among max normal k_tak k_nie tryb
    QTest::addColumn<QStringList>("users");
    QTest::newRow("full") << QStringList{"0", "0", "file.wav", "file.wav", "0", "Anna", "Ola"} << "normal k_nie"
                          << QStringList{"Anna", "Ola"};
    QTest::newRow("all on") << QStringList{"1", "1", "", "", "1"} << "max k_tak tryb" << QStringList();
    // The window compares text with "1" exactly. "01", " 1" and "1 " would all convert to one, but
    // here they count as off.
    QTest::newRow("only numbers as text") << QStringList{"01", " 1", "", "", "1 "} << "normal k_nie" << QStringList();
    QTest::newRow("short keeps the rest") << QStringList{"0"} << "normal k_tak tryb" << QStringList();
}

void TestSettings::settingsWindowShowsFile()
{
    QFETCH(QStringList, file);
    QFETCH(QString, checked);
    QFETCH(QStringList, users);
    TestEnvironment env;
    PermanentWindows windows;
    // Written after the windows were created, so the main window has not read it. What the
    // controls show comes from show() reading the file.
    env.writeLines("konf.dat", file);
    Form1->settings.dropSound = "current-drop.wav";
    Form1->settings.topGradeSound = "current-top.wav";
    // Showing the window must clear the list first; otherwise this entry would stand in front of
    // the file's users.
    Ustawienia->lista->addItem("left from before");
    Ustawienia->show();

    QStringList on;
    // The order of this list fixes the order of the names in the "checked" column.
    for (QAbstractButton *b : QList<QAbstractButton *>{Ustawienia->max, Ustawienia->normal, Ustawienia->k_tak,
                                                        Ustawienia->k_nie, Ustawienia->tryb})
        if (b->isChecked())
            on << b->objectName();
    QCOMPARE(on.join(' '), checked);
    // The sound edits show the main window's current sounds for the lines the file has.
    QCOMPARE(Ustawienia->d1->text(), file.size() >= 3 ? QStringLiteral("current-drop.wav") : QString());
    QCOMPARE(Ustawienia->d2->text(), file.size() >= 4 ? QStringLiteral("current-top.wav") : QString());
    QCOMPARE(items(Ustawienia->lista), users);
    QCOMPARE(env.dialogs.calls.size(), 0);
}

void TestSettings::applyWritesAndTakesEffect()
{
    TestEnvironment env;
    env.touch("Ups.wav");
    PermanentWindows windows; // no konf.dat: the defaults
    Ustawienia->show();
    QCOMPARE(Ustawienia->d1->text(), env.path("Ups.wav"));
    QVERIFY(Ustawienia->d1->isReadOnly() && Ustawienia->d2->isReadOnly());

    Ustawienia->normal->setChecked(true);
    Ustawienia->k_nie->setChecked(true);
    Ustawienia->tryb->setChecked(false);
    // One file name for two dialogs: the click on d21 takes it, and the click on d11 finds the
    // queue empty, which counts as cancelling.
    env.dialogs.files << "/muzyka/Fanfara.wav";
    QTest::mouseClick(Ustawienia->d21, Qt::LeftButton);
    QCOMPARE(env.dialogs.last().text, QStringLiteral("*.wav|*.wav"));
    QTest::mouseClick(Ustawienia->d11, Qt::LeftButton); // cancelled: unchanged
    // Five answers for six clicks. The list becomes "Ola Lis", "  ", "Jan Bąk", "Ola Lis": the
    // empty answer is dropped, but blanks and a repeated name are accepted.
    env.dialogs.inputs << "Ola Lis" << "" << "  " << "Jan Bąk" << "Ola Lis";
    for (int i = 0; i < 6; ++i) // the empty answer and the cancelled box add nothing
        QTest::mouseClick(Ustawienia->nowy, Qt::LeftButton);
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Wpisz imię i nazwisko"));
    QCOMPARE(env.dialogs.last().text, QStringLiteral("Nowy użytkownik"));
    QTest::mouseClick(Ustawienia->Usun, Qt::LeftButton); // nothing selected: nothing deleted
    // Row 2 is "Jan Bąk". After the first deletion the second "Ola Lis" moves into that row, so a
    // selection that stayed behind would make the next click delete it too.
    Ustawienia->lista->item(2)->setSelected(true);
    QTest::mouseClick(Ustawienia->Usun, Qt::LeftButton);
    QTest::mouseClick(Ustawienia->Usun, Qt::LeftButton); // the selection went with the entry

    QTest::mouseClick(Ustawienia->Zastosuj, Qt::LeftButton);
    const QStringList expected = {"0", "0", env.path("Ups.wav"), "/muzyka/Fanfara.wav", "0", "Ola Lis", "  ", "Ola Lis"};
    QCOMPARE(env.readLines("konf.dat"), expected);
    QVERIFY(!Ustawienia->isVisible());
    const Settings &s = Form1->settings;
    QCOMPARE((QList<int>{s.startMaximised, s.wizardAtStart, s.nameRemoval}), (QList<int>{0, 0, 0}));
    QCOMPARE(s.topGradeSound, QStringLiteral("/muzyka/Fanfara.wav"));
    QCOMPARE(s.users, (QStringList{"Ola Lis", "  ", "Ola Lis"}));

    // The users window then keeps the changed preferences, and its user shows up next time.
    env.dialogs.inputs << "Jan";
    TUzytkownicy_programu users;
    users.show();
    users.NowyClick();
    users.OKClick();
    // The users window writes the whole file, preferences included. Comparing every line shows
    // that it took the applied values and did not go back to the defaults.
    QCOMPARE(env.readLines("konf.dat"), expected + QStringList{"Jan"});
    Ustawienia->show();
    QCOMPARE(Ustawienia->d2->text(), QStringLiteral("/muzyka/Fanfara.wav"));
    QCOMPARE(items(Ustawienia->lista), (QStringList{"Ola Lis", "  ", "Ola Lis", "Jan"}));
    QVERIFY(Ustawienia->normal->isChecked() && Ustawienia->k_nie->isChecked() && !Ustawienia->tryb->isChecked());
}

void TestSettings::escapeDropsEdits()
{
    TestEnvironment env;
    // Written before the windows are created, so that the main window's settings also hold Anna
    // and Ola and can be compared after Esc.
    env.writeLines("konf.dat", {"1", "1", "", "", "1", "Anna", "Ola"});
    PermanentWindows windows;
    const QByteArray before = bytes(env, "konf.dat");
    Ustawienia->show();
    env.dialogs.inputs << "Jan";
    Ustawienia->nowyClick();
    Ustawienia->lista->item(0)->setSelected(true);
    Ustawienia->UsunClick();
    Ustawienia->k_nie->setChecked(true);
    // The key goes to the list, which has to let it through to the window for the window to close.
    QTest::keyClick(Ustawienia->lista, Qt::Key_Escape);

    QVERIFY(!Ustawienia->isVisible());
    QCOMPARE(bytes(env, "konf.dat"), before);
    QCOMPARE(Form1->settings.users, (QStringList{"Anna", "Ola"}));
    QCOMPARE(Form1->settings.wizardAtStart, 1);
    Ustawienia->show(); // reloaded from the file
    QCOMPARE(items(Ustawienia->lista), (QStringList{"Anna", "Ola"}));
    QVERIFY(Ustawienia->k_tak->isChecked());
}

void TestSettings::usersWindowSavesOnlyWhenChanged_data()
{
    QTest::addColumn<QString>("steps"); // a: add "Jan", d: delete the last entry, e: Esc, ok: Zamknij
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("names");   // the main window's users afterwards
    QTest::addColumn<QStringList>("choices"); // the result window's name choices afterwards
    const QStringList prefs = {"0", "1", "Brak dźwięku", "C:\\cel.wav", "1"};
    const QStringList untouched = {"0", "1", "", "C:\\cel.wav", "1", "Anna"};
    QTest::newRow("no change") << "ok" << untouched << QStringList{"Anna"} << QStringList{"stare"};
    QTest::newRow("add") << "a ok" << prefs + QStringList{"Anna", "Jan"} << QStringList{"Anna", "Jan"}
                         << QStringList{"Anna", "Jan"};
    // The list ends as it began, yet the file is saved and the name choices are refilled: having
    // made a change is what counts, not the final difference.
    QTest::newRow("add then delete it") << "a d ok" << prefs + QStringList{"Anna"} << QStringList{"Anna"}
                                        << QStringList{"Anna"};
    // With no users left the file is saved without any, but the result window's choices are not
    // refilled, so "stare" stays.
    QTest::newRow("delete the only user") << "d ok" << prefs << QStringList() << QStringList{"stare"};
    QTest::newRow("Esc after a change") << "a e" << untouched << QStringList{"Anna"} << QStringList{"stare"};
}

void TestSettings::usersWindowSavesOnlyWhenChanged()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, file);
    QFETCH(QStringList, names);
    QFETCH(QStringList, choices);
    TestEnvironment env;
    env.writeLines("konf.dat", {"0", "1", "", "C:\\cel.wav", "1", "Anna"}); // no Ups.wav
    PermanentWindows windows;
    // A marker that is in no file. If it is still there at the end, the name choices were not
    // refilled.
    wynik_test->cmb_imie->addItem("stare");
    env.dialogs.inputs << "Jan";

    auto *users = new TUzytkownicy_programu;
    users->setAttribute(Qt::WA_DeleteOnClose);
    users->show();
    QCOMPARE(items(users->ListBox1), QStringList{"Anna"});
    for (const QString &step : steps.split(' ')) {
        if (step == "a") {
            QTest::mouseClick(users->Nowy, Qt::LeftButton);
        } else if (step == "d") {
            // Selects the entry at the end, which after step "a" is the new "Jan". An empty list
            // has no last item to select.
            if (users->ListBox1->count())
                users->ListBox1->item(users->ListBox1->count() - 1)->setSelected(true);
            QTest::mouseClick(users->Usun, Qt::LeftButton);
        } else if (step == "e") {
            QTest::keyClick(users->ListBox1, Qt::Key_Escape);
        } else {
            QTest::mouseClick(users->OK, Qt::LeftButton);
        }
    }
    QVERIFY(!users->isVisible());
    QCOMPARE(env.readLines("konf.dat"), file);
    QCOMPARE(Form1->settings.users, names);
    QStringList shown;
    for (int i = 0; i < wynik_test->cmb_imie->count(); ++i)
        shown << wynik_test->cmb_imie->itemText(i);
    QCOMPARE(shown, choices);
}

void TestSettings::failedWriteChangesNothing()
{
    TestEnvironment env;
    PermanentWindows windows;
    // Made after the windows, so their reading at start found no konf.dat and set the defaults.
    QVERIFY(QDir(env.dir()).mkdir("konf.dat")); // cannot be written, even as root
    const Settings before = Form1->settings;

    Ustawienia->show();
    Ustawienia->k_nie->setChecked(true);
    Ustawienia->ZastosujClick();
    QVERIFY(Ustawienia->isVisible()); // the edits stay for another try
    // The failed write is the only message; showing the window with a folder in place of the file
    // said nothing.
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Error);
    QVERIFY(env.dialogs.last().text.contains("konf.dat"));
    QCOMPARE(Form1->settings.wizardAtStart, before.wizardAtStart);

    env.dialogs.inputs << "Jan";
    TUzytkownicy_programu users;
    users.show();
    users.NowyClick();
    users.OKClick();
    // As in the settings window, a failed save must leave the window open with the added user
    // still in it.
    QVERIFY(users.isVisible());
    // One error from the settings window, then the input box for the name and the second error.
    QCOMPARE(env.dialogs.calls.size(), 3);
    QCOMPARE(Form1->settings.users, before.users);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
