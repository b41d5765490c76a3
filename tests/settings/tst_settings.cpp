/*
 * Checks that preferences and user names pass correctly between konf.dat, the shared Settings
 * object, the settings window and the users window. Tests that open windows first create a
 * TestEnvironment, which gives them a program folder and scripted dialog answers, and then
 * PermanentWindows, whose main window reads konf.dat. That order matters: a file written earlier
 * is the start-up state, while one written later is seen when the settings window is shown.
 * Outcomes are read back from the file, from settings() and from the signals counted by
 * ChangeSpies.
 */
#include "doubles.h"

#include "settings/konffile.h"
#include "settings/usersdialog.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/loadingwindow.h"
#include "results/resultdialog.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"
#include "settings/settings.h"
#include "session/session.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Marks a row where no konf.dat is written. It has to differ from an empty list, which means a
// file that exists and has no lines, because the two lead to different settings.
const QString Missing = QStringLiteral("<missing>");

// "@name" stands for the file of that name in the program folder.
QString inDir(const TestEnvironment &env, const QString &text)
{
    // "@Ups.wav" becomes the full path of Ups.wav in the folder of this run, which a data table
    // cannot know beforehand. Other text, the empty one included, comes back unchanged.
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

// The order is start maximised, wizard, name removal, the same as in the flags columns of the
// tables. Tests with a local variable called flags reach this function as ::flags.
QList<bool> flags(const Settings &s)
{
    return {s.startMaximised(), s.opensWizardAtStart(), s.removesPlacedNames()};
}

// One spy on each change signal of the settings, by property name.
struct ChangeSpies
{
    explicit ChangeSpies(Settings &s)
    {
        const QMetaObject *meta = s.metaObject();
        // Starting at propertyOffset leaves out what Settings inherits, such as objectName. A
        // property added to Settings gets its spy without a change here, but the count checked in
        // changesAreSignalled must then be raised.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            spies.emplace(property.name(), std::make_unique<QSignalSpy>(&s, property.notifySignal()));
        }
    }
    // The names of the properties that signalled, each with the number of its signals.
    QMap<QString, int> counts() const
    {
        QMap<QString, int> out;
        // Silent properties are left out, so an empty map means that nothing signalled. The
        // numbers add up from the moment the spies were made and are not reset between calls.
        for (const auto &[name, spy] : spies)
            if (spy->count())
                out.insert(name, int(spy->count()));
        return out;
    }
    // QSignalSpy is a QObject and can be neither copied nor moved, hence the pointers.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
};
} // namespace

// QtTest calls the slot with the _data suffix first and then runs the slot of the same name once
// for each row it added. Renaming one of a pair without the other cuts the test off from its rows.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void changesAreSignalled();
    void startupReading_data();
    void startupReading();
    void unusualYesNoLinesAreKept_data();
    void unusualYesNoLinesAreKept();
    void preferenceLinesFromCurrentSettings_data();
    void preferenceLinesFromCurrentSettings();
    void settingsWindowShowsFile_data();
    void settingsWindowShowsFile();
    void applyWritesAndTakesEffect();
    void escapeDropsEdits();
    void usersWindowSavesOnlyWhenChanged_data();
    void usersWindowSavesOnlyWhenChanged();
    void failedWriteChangesNothing();
    void openTestFollowsAppliedSettings();
};

void TestSettings::changesAreSignalled()
{
    Settings s;
    ChangeSpies spies(s);
    QCOMPARE(int(spies.spies.size()), 6); // every property has its change signal
    // These three calls set what a fresh object already holds: its own values, the wizard on and
    // no users.
    s.setValues(s.values());
    s.setOpensWizardAtStart(true);
    s.setUsers({});
    QCOMPARE(spies.counts(), (QMap<QString, int>{})); // nothing changed, nothing signalled

    // Three fields are changed and the others keep their defaults, so exactly three signals are
    // expected from the one setValues call.
    Settings::Values v;
    v.startMaximised = false;
    v.dropSound = "a.wav";
    v.users = {"Ola"};
    // Whichever signal a listener hears first, every new value is already in place.
    QList<Settings::Values> seen;
    // The listeners read the whole object inside the signal. If setValues stored and signalled
    // field by field, the first listener would see old users beside the new window setting.
    connect(&s, &Settings::startMaximisedChanged, &s, [&] { seen << s.values(); });
    connect(&s, &Settings::usersChanged, &s, [&] { seen << s.values(); });
    s.setValues(v);
    QCOMPARE(spies.counts(), (QMap<QString, int>{{"startMaximised", 1}, {"dropSound", 1}, {"users", 1}}));
    QCOMPARE(seen.size(), 2);
    QVERIFY(seen.at(0) == v && seen.at(1) == v);
    // The signal carries the new value as its first argument.
    QCOMPARE(spies.spies.at("dropSound")->first().first().toString(), QStringLiteral("a.wav"));

    s.setRemovesPlacedNames(false);
    // The repeated value must stay silent, so the count for removesPlacedNames below is 1 and not
    // 2.
    s.setRemovesPlacedNames(false);
    s.setTopGradeSound("b.wav");
    // A change made by property name must signal just like one made through the setter.
    s.setProperty("opensWizardAtStart", false);
    QCOMPARE(spies.counts(), (QMap<QString, int>{{"startMaximised", 1}, {"dropSound", 1}, {"users", 1},
                                                 {"removesPlacedNames", 1}, {"topGradeSound", 1},
                                                 {"opensWizardAtStart", 1}}));
    QCOMPARE(flags(s), (QList<bool>{false, false, false}));
}

void TestSettings::startupReading_data()
{
    QTest::addColumn<QStringList>("file"); // {Missing}: no konf.dat
    QTest::addColumn<bool>("soundFiles");  // Ups.wav and Cel.wav in the program folder
    // Kept apart from the first flag because the two can differ: with an empty file the window is
    // maximised while the setting reads off.
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QList<bool>>("flags"); // start maximised, wizard, name removal
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("message"); // a part of the one message expected, or empty

    // Without a file the three switches are on, and a default sound is taken only if its file is
    // in the program folder.
    QTest::newRow("missing, sounds present") << QStringList{Missing} << true << true << QList<bool>{true, true, true}
                                             << QStringList{"@Ups.wav", "@Cel.wav"} << QStringList() << QString();
    QTest::newRow("missing, no sounds") << QStringList{Missing} << false << true << QList<bool>{true, true, true}
                                        << QStringList{"", ""} << QStringList() << QString();
    // An existing but empty file is not a missing one: the switches are off and the sounds stay
    // empty, even though both sound files are there.
    QTest::newRow("empty") << QStringList() << true << true << QList<bool>{false, false, false} << QStringList{"", ""}
                           << QStringList() << QString();
    QTest::newRow("short") << QStringList{"0", "1"} << true << false << QList<bool>{false, true, false} << QStringList{"", ""}
                           << QStringList() << QString();
    // Shows the layout of konf.dat: window state, wizard, drop sound, top grade sound, name
    // removal, then one user a line. Blank user lines are kept as users.
    QTest::newRow("full with users")
        << QStringList{"1", "0", "C:\\Dźwięki\\a.wav", "Brak dźwięku", "1", "Anna Nowak", "", "  ", "Łukasz Żak"} << false
        << true << QList<bool>{true, false, true} << QStringList{"C:\\Dźwięki\\a.wav", "Brak dźwięku"}
        << QStringList{"Anna Nowak", "", "  ", "Łukasz Żak"} << QString();
    QTest::newRow("empty sound lines stay empty") << QStringList{"0", "0", "", "", "0"} << true << false
                                                  << QList<bool>{false, false, false} << QStringList{"", ""} << QStringList() << QString();
    // A line that is not a whole number leaves its setting on and is reported with its number. The
    // lines around it are still read, so the two zeros and the user Ola take effect.
    QTest::newRow("bad line 2") << QStringList{"0", "tak", "a.wav", "b.wav", "0", "Ola"} << false << false
                                << QList<bool>{false, true, false} << QStringList{"a.wav", "b.wav"} << QStringList{"Ola"}
                                << "konf.dat zawiera wartości, które nie są liczbami całkowitymi:\r\nwiersz 2: \"tak\"";
    QTest::newRow("bad lines 1 and 5") << QStringList{"", "0", "", "", "x1", "Ola"} << false << true
                                       << QList<bool>{true, false, true} << QStringList{"", ""} << QStringList{"Ola"}
                                       << "wiersz 1: \"\"\r\nwiersz 5: \"x1\"";
    // 2 is a valid number, so no message appears, but only 1 switches a setting on.
    QTest::newRow("line 1 a number but not 1") << QStringList{"2", "1", "", "", "1"} << false << false
                                               << QList<bool>{false, true, true} << QStringList{"", ""} << QStringList() << QString();
}

void TestSettings::startupReading()
{
    QFETCH(QStringList, file);
    QFETCH(bool, soundFiles);
    QFETCH(bool, maximised);
    QFETCH(QList<bool>, flags);
    QFETCH(QStringList, sounds);
    QFETCH(QStringList, users);
    QFETCH(QString, message);
    TestEnvironment env;
    if (file != QStringList{Missing})
        env.writeLines("konf.dat", file);
    // The files must be there before the windows are created, since the default sounds are looked
    // for at start-up.
    if (soundFiles) {
        env.touch("Ups.wav");
        env.touch("Cel.wav");
    }
    PermanentWindows windows; // the main window reads konf.dat when created

    const Settings &s = settings();
    QCOMPARE(bool(mainWindow()->windowState() & Qt::WindowMaximized), maximised);
    QCOMPARE(::flags(s), flags);
    QCOMPARE((QStringList{s.dropSound(), s.topGradeSound()}),
             (QStringList{inDir(env, sounds.at(0)), inDir(env, sounds.at(1))}));
    QCOMPARE(s.users(), users);
    if (message.isEmpty()) {
        QCOMPARE(env.dialogs.calls.size(), 0);
    } else {
        QCOMPARE(env.dialogs.calls.size(), 1);
        QVERIFY2(env.dialogs.last().text.contains(message), qPrintable(env.dialogs.last().text));
    }
}

void TestSettings::unusualYesNoLinesAreKept_data()
{
    QTest::addColumn<QStringList>("file");    // lines 1 to 5 of konf.dat; the user "Anna" follows
    QTest::addColumn<QString>("steps");       // u: the users window adds "Jan"; a: the settings window applied
                                              // as shown; max: applied with "max" checked; r: name removal
                                              // switched over and back
    QTest::addColumn<QStringList>("written"); // lines 1 to 5 afterwards
    QTest::addColumn<QList<bool>>("flags");   // start maximised, wizard, name removal afterwards
    const QStringList twos = {"2", "2", "", "", "2"};
    const QList<bool> off = {false, false, false};
    QTest::newRow("users window keeps 2") << twos << "u" << twos << off;
    // All three read as on: " 1" and "01" as the number 1, and "tak" because an unreadable line
    // leaves its setting on. Saving users must still write the texts back as they were.
    QTest::newRow("users window keeps other texts")
        << QStringList{" 1", "01", "", "", "tak"} << "u" << QStringList{" 1", "01", "", "", "tak"}
        << QList<bool>{true, true, true};
    QTest::newRow("settings window applied as shown") << twos << "a u" << twos << off;
    QTest::newRow("a setting the user changes") << twos << "max u" << QStringList{"1", "2", "", "", "2"}
                                                << QList<bool>{true, false, false};
    QTest::newRow("a setting changed and back") << twos << "r u" << QStringList{"2", "2", "", "", "0"} << off;
    // The settings window shows " 1" as off: applying what it shows turns the setting off.
    QTest::newRow("shown off, applied off") << QStringList{" 1", "2", "", "", "2"} << "a"
                                            << QStringList{"0", "2", "", "", "2"} << off;
    QTest::newRow("ordinary lines") << QStringList{"1", "0", "", "", "1"} << "a u r u"
                                    << QStringList{"1", "0", "", "", "1"} << QList<bool>{true, false, true};
}

void TestSettings::unusualYesNoLinesAreKept()
{
    QFETCH(QStringList, file);
    QFETCH(QString, steps);
    QFETCH(QStringList, written);
    QFETCH(QList<bool>, flags);
    TestEnvironment env;
    env.touch("Ups.wav"); // the empty sound lines stay empty
    env.touch("Cel.wav");
    env.writeLines("konf.dat", file + QStringList{"Anna"});
    PermanentWindows windows;
    // The names expected in the file. Repeated names are allowed, so the steps "a u r u" end with
    // Anna, Jan, Jan.
    QStringList users = {"Anna"};
    for (const QString &step : steps.split(' ')) {
        if (step == "u") {
            env.dialogs.inputs << "Jan";
            // A new window for each step, as when a user opens it again, so whatever is kept
            // between steps has to live in the settings or in the file.
            UsersDialog dialog(settings());
            dialog.show();
            dialog.addUser();
            dialog.finish();
            users << "Jan";
        } else if (step == "r") {
            // Changes the shared settings directly and writes nothing; the text reaches the file
            // with the next "u" step.
            settings().setRemovesPlacedNames(!settings().removesPlacedNames());
            settings().setRemovesPlacedNames(!settings().removesPlacedNames());
        } else {
            settingsDialog()->show();
            if (step == "max")
                settingsDialog()->maximisedRadio->setChecked(true);
            settingsDialog()->apply();
            QVERIFY(!settingsDialog()->isVisible());
        }
    }
    // The expected file goes through the same helper as the input, so the byte comparison also
    // catches a change of line ends or encoding that the line comparison would miss.
    env.writeLines("expected.dat", written + users);
    QCOMPARE(env.readLines("konf.dat"), written + users);
    QCOMPARE(bytes(env, "konf.dat"), bytes(env, "expected.dat"));
    QCOMPARE(::flags(settings()), flags);
}

void TestSettings::preferenceLinesFromCurrentSettings_data()
{
    QTest::addColumn<bool>("soundFiles");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("lines");
    // A sound that is not set is written as "Brak dźwięku" when its default file is absent, and as
    // an empty line when that file is there. The rows cover both sound lines.
    QTest::newRow("no sound, no default file") << false << "" << true
                                               << QStringList{"1", "1", "Brak dźwięku", "Brak dźwięku", "1"};
    QTest::newRow("no sound, default file there") << true << "" << false << QStringList{"0", "0", "", "", "0"};
    QTest::newRow("a sound") << false << "D:\\x.wav" << false << QStringList{"0", "0", "D:\\x.wav", "D:\\x.wav", "0"};
}

void TestSettings::preferenceLinesFromCurrentSettings()
{
    QFETCH(bool, soundFiles);
    QFETCH(QString, sound);
    QFETCH(bool, on);
    QFETCH(QStringList, lines);
    TestEnvironment env;
    if (soundFiles) {
        env.touch("ups.WAV"); // any letter case
        env.touch("CEL.wav");
    }
    // A separate object and no windows: the lines must come from the settings passed in and the
    // files in the folder, not from the shared settings().
    Settings s;
    s.setValues({on, on, sound, sound, on, {}});
    QCOMPARE(KonfFile::preferenceLines(s), lines);
}

void TestSettings::settingsWindowShowsFile_data()
{
    QTest::addColumn<QStringList>("file");
    // The names must be listed in the order in which the test walks the controls, because they are
    // joined and compared as one text.
    QTest::addColumn<QString>("checked"); // names of the checked controls among max normal k_tak k_nie tryb
    QTest::addColumn<QStringList>("users");
    QTest::newRow("full") << QStringList{"0", "0", "file.wav", "file.wav", "0", "Anna", "Ola"} << "normal k_nie"
                          << QStringList{"Anna", "Ola"};
    QTest::newRow("all on") << QStringList{"1", "1", "", "", "1"} << "max k_tak tryb" << QStringList();
    // The window takes a line as on only if it is exactly "1". Start-up reading is looser and
    // accepts " 1" and "01" as the number 1.
    QTest::newRow("only numbers as text") << QStringList{"01", " 1", "", "", "1 "} << "normal k_nie" << QStringList();
    // Controls whose lines are missing keep their state, here the wizard and name removal from the
    // defaults.
    QTest::newRow("short keeps the rest") << QStringList{"0"} << "normal k_tak tryb" << QStringList();
}

void TestSettings::settingsWindowShowsFile()
{
    QFETCH(QStringList, file);
    QFETCH(QString, checked);
    QFETCH(QStringList, users);
    TestEnvironment env;
    PermanentWindows windows;
    // Written after the main window has read its settings, so settings() still holds the defaults
    // and what the window shows comes from this file.
    env.writeLines("konf.dat", file);
    settings().setDropSound("current-drop.wav");
    settings().setTopGradeSound("current-top.wav");
    // A leftover entry that showing the window must clear, also when the file has no users at all.
    settingsDialog()->usersList->addItem("left from before");
    settingsDialog()->show();

    QStringList on;
    for (QAbstractButton *b : QList<QAbstractButton *>{settingsDialog()->maximisedRadio, settingsDialog()->normalRadio, settingsDialog()->wizardOnRadio,
                                                        settingsDialog()->wizardOffRadio, settingsDialog()->removeNamesCheck})
        if (b->isChecked())
            on << b->objectName();
    QCOMPARE(on.join(' '), checked);
    // The sound edits show the main window's current sounds for the lines the file has.
    QCOMPARE(settingsDialog()->dropSoundEdit->text(), file.size() >= 3 ? QStringLiteral("current-drop.wav") : QString());
    QCOMPARE(settingsDialog()->topGradeSoundEdit->text(), file.size() >= 4 ? QStringLiteral("current-top.wav") : QString());
    QCOMPARE(items(settingsDialog()->usersList), users);
    QCOMPARE(env.dialogs.calls.size(), 0);
}

void TestSettings::applyWritesAndTakesEffect()
{
    TestEnvironment env;
    // Only the drop sound has its default file, so at the start the top grade sound is empty.
    env.touch("Ups.wav");
    PermanentWindows windows; // no konf.dat: the defaults
    settingsDialog()->show();
    QCOMPARE(settingsDialog()->dropSoundEdit->text(), env.path("Ups.wav"));
    QVERIFY(settingsDialog()->dropSoundEdit->isReadOnly() && settingsDialog()->topGradeSoundEdit->isReadOnly());

    // Made after start-up, so the counts cover only what applying the window changes.
    ChangeSpies spies(settings());
    settingsDialog()->normalRadio->setChecked(true);
    settingsDialog()->wizardOffRadio->setChecked(true);
    settingsDialog()->removeNamesCheck->setChecked(false);
    // One scripted answer for two file boxes: the first click takes it and the second finds none
    // left, which counts as cancelled.
    env.dialogs.files << "/muzyka/Fanfara.wav";
    QTest::mouseClick(settingsDialog()->topGradeSoundButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.last().text, QStringLiteral("*.wav|*.wav"));
    QTest::mouseClick(settingsDialog()->dropSoundButton, Qt::LeftButton); // cancelled: unchanged
    // Five answers for six clicks, the sixth box being cancelled. The empty answer is dropped but
    // the one of two blanks is kept, so the list holds Ola Lis, the blanks, Jan Bąk, Ola Lis.
    env.dialogs.inputs << "Ola Lis" << "" << "  " << "Jan Bąk" << "Ola Lis";
    for (int i = 0; i < 6; ++i) // the empty answer and the cancelled box add nothing
        QTest::mouseClick(settingsDialog()->addUserButton, Qt::LeftButton);
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Wpisz imię i nazwisko"));
    QCOMPARE(env.dialogs.last().text, QStringLiteral("Nowy użytkownik"));
    QTest::mouseClick(settingsDialog()->removeUserButton, Qt::LeftButton); // nothing selected: nothing deleted
    // Index 2 is Jan Bąk, which leaves the three users expected in the file below.
    settingsDialog()->usersList->item(2)->setSelected(true);
    QTest::mouseClick(settingsDialog()->removeUserButton, Qt::LeftButton);
    // Must delete nothing. If the selection moved on to a neighbour, this click would take away a
    // second user.
    QTest::mouseClick(settingsDialog()->removeUserButton, Qt::LeftButton); // the selection went with the entry

    QTest::mouseClick(settingsDialog()->applyButton, Qt::LeftButton);
    const QStringList expected = {"0", "0", env.path("Ups.wav"), "/muzyka/Fanfara.wav", "0", "Ola Lis", "  ", "Ola Lis"};
    QCOMPARE(env.readLines("konf.dat"), expected);
    QVERIFY(!settingsDialog()->isVisible());
    const Settings &s = settings();
    QCOMPARE(flags(s), (QList<bool>{false, false, false}));
    QCOMPARE(s.topGradeSound(), QStringLiteral("/muzyka/Fanfara.wav"));
    QCOMPARE(s.users(), (QStringList{"Ola Lis", "  ", "Ola Lis"}));
    // Each changed setting signalled once; the drop sound did not change.
    QCOMPARE(spies.counts(), (QMap<QString, int>{{"startMaximised", 1}, {"opensWizardAtStart", 1},
                                                 {"removesPlacedNames", 1}, {"topGradeSound", 1}, {"users", 1}}));

    // The users window then keeps the changed preferences, and its user shows up next time.
    env.dialogs.inputs << "Jan";
    // A users window working from stale values would write the old preferences back over the ones
    // just applied.
    UsersDialog users(settings());
    users.show();
    users.addUser();
    users.finish();
    QCOMPARE(env.readLines("konf.dat"), expected + QStringList{"Jan"});
    settingsDialog()->show();
    QCOMPARE(settingsDialog()->topGradeSoundEdit->text(), QStringLiteral("/muzyka/Fanfara.wav"));
    QCOMPARE(items(settingsDialog()->usersList), (QStringList{"Ola Lis", "  ", "Ola Lis", "Jan"}));
    QVERIFY(settingsDialog()->normalRadio->isChecked() && settingsDialog()->wizardOffRadio->isChecked() && !settingsDialog()->removeNamesCheck->isChecked());
}

void TestSettings::escapeDropsEdits()
{
    TestEnvironment env;
    env.writeLines("konf.dat", {"1", "1", "", "", "1", "Anna", "Ola"});
    PermanentWindows windows;
    const QByteArray before = bytes(env, "konf.dat");
    settingsDialog()->show();
    env.dialogs.inputs << "Jan";
    settingsDialog()->addUser();
    settingsDialog()->usersList->item(0)->setSelected(true);
    settingsDialog()->removeUser();
    settingsDialog()->wizardOffRadio->setChecked(true);
    // The key goes to the list, where the focus could be, and must still reach the dialog and
    // close it.
    QTest::keyClick(settingsDialog()->usersList, Qt::Key_Escape);

    QVERIFY(!settingsDialog()->isVisible());
    QCOMPARE(bytes(env, "konf.dat"), before);
    // Neither the file nor the shared settings may have taken the added user, the removed one or
    // the wizard choice.
    QCOMPARE(settings().users(), (QStringList{"Anna", "Ola"}));
    QVERIFY(settings().opensWizardAtStart());
    settingsDialog()->show(); // reloaded from the file
    QCOMPARE(items(settingsDialog()->usersList), (QStringList{"Anna", "Ola"}));
    QVERIFY(settingsDialog()->wizardOnRadio->isChecked());
}

void TestSettings::usersWindowSavesOnlyWhenChanged_data()
{
    QTest::addColumn<QString>("steps"); // a: add "Jan", d: delete the last entry, e: Esc, ok: Zamknij
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("names");   // the program's users afterwards
    const QStringList prefs = {"0", "1", "Brak dźwięku", "C:\\cel.wav", "1"};
    const QStringList untouched = {"0", "1", "", "C:\\cel.wav", "1", "Anna"};
    QTest::newRow("no change") << "ok" << untouched << QStringList{"Anna"};
    QTest::newRow("add") << "a ok" << prefs + QStringList{"Anna", "Jan"} << QStringList{"Anna", "Jan"};
    // Adding and deleting the same name still counts as a change: the users end as they began, yet
    // the file is written again.
    QTest::newRow("add then delete it") << "a d ok" << prefs + QStringList{"Anna"} << QStringList{"Anna"};
    QTest::newRow("delete the only user") << "d ok" << prefs << QStringList();
    QTest::newRow("Esc after a change") << "a e" << untouched << QStringList{"Anna"};
}

void TestSettings::usersWindowSavesOnlyWhenChanged()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, file);
    QFETCH(QStringList, names);
    TestEnvironment env;
    env.writeLines("konf.dat", {"0", "1", "", "C:\\cel.wav", "1", "Anna"}); // no Ups.wav
    PermanentWindows windows;
    env.dialogs.inputs << "Jan";

    // On the heap, because WA_DeleteOnClose makes the window delete itself when closed; an object
    // on the stack would be destroyed twice.
    auto *users = new UsersDialog(settings());
    users->setAttribute(Qt::WA_DeleteOnClose);
    users->show();
    QCOMPARE(items(users->list), QStringList{"Anna"});
    for (const QString &step : steps.split(' ')) {
        if (step == "a") {
            QTest::mouseClick(users->addButton, Qt::LeftButton);
        } else if (step == "d") {
            // Takes the last entry, which after an "a" step is the newly added Jan. With an empty
            // list there is no item to select.
            if (users->list->count())
                users->list->item(users->list->count() - 1)->setSelected(true);
            QTest::mouseClick(users->removeButton, Qt::LeftButton);
        } else if (step == "e") {
            QTest::keyClick(users->list, Qt::Key_Escape);
        } else {
            QTest::mouseClick(users->closeButton, Qt::LeftButton);
        }
    }
    QVERIFY(!users->isVisible());
    QCOMPARE(env.readLines("konf.dat"), file);
    QCOMPARE(settings().users(), names);
}

void TestSettings::failedWriteChangesNothing()
{
    TestEnvironment env;
    PermanentWindows windows;
    // Made after the windows, so start-up found no konf.dat and used the defaults. A folder of
    // that name then blocks every attempt to write the file.
    QVERIFY(QDir(env.dir()).mkdir("konf.dat")); // cannot be written, even as root
    const Settings::Values before = settings().values();
    ChangeSpies spies(settings());

    settingsDialog()->show();
    settingsDialog()->wizardOffRadio->setChecked(true);
    settingsDialog()->apply();
    QVERIFY(settingsDialog()->isVisible()); // the edits stay for another try
    // Exactly one message, so showing the window over the unreadable konf.dat raised none of its
    // own.
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Error);
    QVERIFY(env.dialogs.last().text.contains("konf.dat"));
    QCOMPARE(settings().opensWizardAtStart(), before.opensWizardAtStart);

    env.dialogs.inputs << "Jan";
    UsersDialog users(settings());
    users.show();
    users.addUser();
    users.finish();
    QVERIFY(users.isVisible());
    // The earlier error, the box asking for the name and the error of the users window.
    QCOMPARE(env.dialogs.calls.size(), 3);
    QCOMPARE(settings().users(), before.users);
    // Settings may change only after the file has been written, so two failed saves leave every
    // spy silent.
    QCOMPARE(spies.counts(), (QMap<QString, int>{}));
}

void TestSettings::openTestFollowsAppliedSettings()
{
    TestEnvironment env;
    // The first number, 5, matches the five names in PM_o.dat, and the ten numbers after "x" make
    // five pairs. The two files have to be changed together.
    env.writeLines("PM.dat", {"5", "x", "10", "20", "200", "20", "10", "120", "200", "120", "100", "170"});
    env.writeLines("PM_o.dat", {"Warszawa11", "Łódź13", "Kraków12", "Wrocław14", "Poznań 15"});
    // A real picture rather than an empty file, since the test window has to load it. Its 400 by
    // 300 pixels are larger than the highest numbers in PM.dat.
    QImage map(400, 300, QImage::Format_RGB32);
    map.fill(Qt::darkGreen);
    QVERIFY(map.save(env.path("Polska_miasta.jpg"), "JPEG"));
    env.touch("drop.wav");
    env.writeLines("konf.dat", {"1", "0", "", "", "1"});
    PermanentWindows windows;
    mainWindow()->show();
    QVERIFY(mainWindow()->launcher().launchByKey("miasta_polski"));
    const auto children = mainWindow()->mdi->subWindowList();
    QCOMPARE(children.size(), 1);
    QPointer<MapTestWindow> w = qobject_cast<MapTestWindow *>(children.first()->widget());
    QVERIFY(w);
    w->loadTick();
    // Finds the slot that shows a name now. Slots count from 1, so 0 is free to mean that the name
    // is not on show; hidden slots are passed over.
    const auto slotOf = [&](const QString &name) {
        for (int k = 1; k <= MapTestWindow::Slots; ++k)
            if (w->nameSlots[k]->isVisible() && w->nameSlots[k]->text() == name)
                return k;
        return 0;
    };
    w->dropName(1, slotOf("Warszawa"));
    QCOMPARE(slotOf("Warszawa"), 0); // placed names leave the list
    // Both sound lines in konf.dat are empty, so the first drop is silent even though drop.wav is
    // in the folder.
    QVERIFY(env.sound.played.isEmpty());

    // The teacher turns name removal off and picks a drop sound while the test is open.
    settingsDialog()->show();
    settingsDialog()->removeNamesCheck->setChecked(false);
    env.dialogs.files << env.path("drop.wav");
    settingsDialog()->chooseDropSound();
    settingsDialog()->apply();
    QVERIFY(!settingsDialog()->isVisible());

    // Remembered before the drop, so that the check afterwards proves the name stayed in the same
    // slot and not merely somewhere in the list.
    const int krakow = slotOf("Kraków");
    w->dropName(2, krakow);
    QCOMPARE(w->markers[2]->text(), QStringLiteral("Kraków"));
    QCOMPARE(slotOf("Kraków"), krakow); // from the next drop on the name stays
    // The single entry belongs to the second drop and shows that the open test uses the newly
    // applied sound.
    QCOMPARE(env.sound.played, QStringList{env.path("drop.wav")});
    // Five names less the two drops, one made before and one after the settings changed: the round
    // went on and was not restarted.
    QCOMPARE(w->round().data().remainingDrops, 3);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
