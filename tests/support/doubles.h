#pragma once
// Test doubles for the seams of Orbivo and a temporary program folder.

#include "session/serverlink.h"
#include "platform/dialogs.h"
#include "platform/screenmode.h"
#include "platform/shell.h"
#include "platform/sound.h"

#include <QJsonObject>
#include <QList>
#include <functional>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

struct DialogCall
{
    QString kind; // "message", "input", "open", "save", "print"
    QString caption;
    QString text;
    Dialogs::Icon icon = Dialogs::Icon::None;
    Dialogs::Buttons buttons = Dialogs::Buttons::Ok;
};

// Records every dialog and answers from prepared lists (Yes, typed text, chosen file...), at
// once: the continuation runs inside the call.
class ScriptedDialogs : public Dialogs
{
public:
    QList<DialogCall> calls;
    QList<Answer> answers;  // next answers to questions; Yes when empty
    QStringList inputs;     // next input box texts; cancelled when empty
    QStringList files;      // next chosen files; cancelled when empty
    bool acceptPrint = true;
    QStringList printed;    // plain text of printed documents
    std::function<void(const DialogCall &)> onCall; // runs when a dialog appears

    void openMessage(const QString &caption, const QString &text, Icon icon, Buttons buttons, Answered then) override;
    void openInput(const QString &caption, const QString &prompt, const QString &value, Typed then) override;
    void openFileDialog(const QString &caption, const QString &filter, const QString &folder, Chosen then) override;
    void openSaveDialog(const QString &caption, const QString &filter, const QString &folder, Chosen then) override;
    void openPrint(const QTextDocument *document, const QString &caption, Printed then) override;

    QStringList texts() const;
    DialogCall last() const { return calls.isEmpty() ? DialogCall() : calls.last(); }
    void clear() { calls.clear(); }
};

class RecordingShell : public Shell
{
public:
    QStringList opened;
    QList<QPair<QString, QStringList>> started;
    int ended = 0;
    QStringList unopenable; // targets ending so are recorded but fail to open (no program for them)
    bool open(const QString &target) override
    {
        opened << target;
        for (const QString &end : unopenable) {
            if (target.endsWith(end, Qt::CaseInsensitive))
                return false;
        }
        return true;
    }
    bool startProgram(const QString &path, const QStringList &arguments) override
    {
        started.append({path, arguments});
        return true;
    }
    void endApplication() override { ++ended; }
};

class RecordingSound : public Sound
{
public:
    QStringList played;
    void play(const QString &wavPath) override { played << wavPath; }
};

// Never touches the real display: records the switches asked for and answers as told.
class RecordingScreenMode : public ScreenMode
{
public:
    QList<QSize> switches;
    Switch answer = Switch::Done;
    int toolsOpened = 0;
    bool toolPresent = true;
    Switch switchTo(const QSize &size) override { switches << size; return answer; }
    bool openSettingsTool() override { ++toolsOpened; return toolPresent; }
};

class RecordingLink : public ServerLink
{
public:
    bool open = true;
    QStringList lines;
    bool isOpen() const override { return open; }
    void sendLine(const QString &line) override { lines << line; }
};

// Reads the shipped test catalogue (data/Katalog.json of the source tree) as the program does
// at start-up, unless a catalogue has been read already. TestEnvironment and PermanentWindows
// call it; a test that asks the catalogue before either exists calls it in initTestCase.
void useShippedCatalogue();
// The shipped manifest's bytes, and the same with one more test at the end of its "tests"
// (a fixture for a catalogue change made in data only).
QByteArray shippedCatalogueBytes();
QByteArray shippedCatalogueWith(const QJsonObject &test);
// A server code that no test or series of the loaded catalogue has (one after the highest).
int freeServerCode();
// The catalogue first shipped with the tests of codes 10 to 58 and the series of 59 to 65; the
// tests added since have higher codes and follow those in every list. Tests about the first
// entries' exact texts and order look at them alone.
constexpr int lastSeedCode = 65;
inline bool isSeedCode(int code) { return code <= lastSeedCode; }

// A temporary program folder with every seam replaced by a double, for the life of the object.
// The shipped catalogue is read first (see useShippedCatalogue).
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    ScriptedDialogs dialogs;
    RecordingShell shell;
    RecordingSound sound;
    RecordingScreenMode screenMode;

    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes a text file in cp1250 with CR LF line ends.
    void writeLines(const QString &name, const QStringList &lines) const;
    void writeBytes(const QString &name, const QByteArray &bytes) const;
    void touch(const QString &name) const { writeBytes(name, QByteArray("x")); }
    // Copies a shipped file from data/ into the program folder; false when it is not shipped.
    bool copyShipped(const QString &name) const;
    QStringList readLines(const QString &name) const;

private:
    QTemporaryDir m_dir;
    Dialogs *m_prevDialogs;
    Shell *m_prevShell;
    Sound *m_prevSound;
    ScreenMode *m_prevScreenMode;
    QString m_prevDir;
};

class Application;
class ClassroomClient;
class ClientServerSettingsDialog;
class TestLoadingWindow;
class LoginDialog;
class ServerTestNotice;
class MainWindow;
class ResultDialog;
class ResultsFilterDialog;
class Session;
class Settings;
class SettingsDialog;
class TestWizard;

// The permanent windows for one test, destroyed with the object; the functions below reach them
// while it lives.
class PermanentWindows
{
public:
    PermanentWindows();
    ~PermanentWindows();
    PermanentWindows(const PermanentWindows &) = delete;
    PermanentWindows &operator=(const PermanentWindows &) = delete;

private:
    Application *m_app;
};

MainWindow *mainWindow();
ResultDialog *resultDialog();
ResultsFilterDialog *resultsFilterDialog();
TestLoadingWindow *loadingWindow();
SettingsDialog *settingsDialog();
TestWizard *wizard();
ClassroomClient *classroomClient();
ClientServerSettingsDialog *clientServerSettings();
LoginDialog *loginDialog();
ServerTestNotice *serverTestNotice();
Session &session();
Settings &settings();
