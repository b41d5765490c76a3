#include "doubles.h"

#include "platform/programdir.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "shell/application.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextDocument>

void ScriptedDialogs::openMessage(const QString &caption, const QString &text, Icon icon, Buttons buttons,
                                  Answered then)
{
    calls.append({QStringLiteral("message"), caption, text, icon, buttons});
    if (onCall)
        onCall(calls.last());
    if (buttons == Buttons::Ok)
        then(Answer::Ok);
    else
        then(answers.isEmpty() ? Answer::Yes : answers.takeFirst());
}

void ScriptedDialogs::openInput(const QString &caption, const QString &prompt, const QString &, Typed then)
{
    calls.append({QStringLiteral("input"), caption, prompt, Icon::None, Buttons::Ok});
    if (onCall)
        onCall(calls.last());
    if (inputs.isEmpty())
        then(false, QString());
    else
        then(true, inputs.takeFirst());
}

void ScriptedDialogs::openFileDialog(const QString &caption, const QString &filter, const QString &, Chosen then)
{
    calls.append({QStringLiteral("open"), caption, filter, Icon::None, Buttons::Ok});
    if (onCall)
        onCall(calls.last());
    then(files.isEmpty() ? QString() : files.takeFirst());
}

void ScriptedDialogs::openSaveDialog(const QString &caption, const QString &filter, const QString &, Chosen then)
{
    calls.append({QStringLiteral("save"), caption, filter, Icon::None, Buttons::Ok});
    if (onCall)
        onCall(calls.last());
    then(files.isEmpty() ? QString() : files.takeFirst());
}

void ScriptedDialogs::openPrint(const QTextDocument *document, const QString &caption, Printed then)
{
    calls.append({QStringLiteral("print"), caption, QString(), Icon::None, Buttons::Ok});
    if (onCall)
        onCall(calls.last());
    if (acceptPrint)
        printed << document->toPlainText();
    then(acceptPrint);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const DialogCall &c : calls)
        out << c.text;
    return out;
}

void useShippedCatalogue()
{
    if (Catalogue::isLoaded())
        return;
    QString error;
    if (!Catalogue::load(QStringLiteral(ORBIVO_DATA_DIR "/Katalog.json"), &error))
        qFatal("%s", qPrintable(error));
}

QByteArray shippedCatalogueBytes()
{
    QFile f(QStringLiteral(ORBIVO_DATA_DIR "/Katalog.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the shipped catalogue");
    return f.readAll();
}

QByteArray shippedCatalogueWith(const QJsonObject &test)
{
    QJsonObject manifest = QJsonDocument::fromJson(shippedCatalogueBytes()).object();
    QJsonArray tests = manifest.value(QStringLiteral("tests")).toArray();
    tests.append(test);
    manifest.insert(QStringLiteral("tests"), tests);
    return QJsonDocument(manifest).toJson();
}

int freeServerCode()
{
    int highest = 0;
    for (const TestEntry &t : Catalogue::tests())
        highest = qMax(highest, t.code);
    for (const SeriesMenuEntry &s : Catalogue::series())
        highest = qMax(highest, s.code);
    return highest + 1;
}

TestEnvironment::TestEnvironment()
{
    useShippedCatalogue();
    m_prevDir = ProgramDir::setPath(m_dir.path());
    Application::registerWrittenFiles();
    m_prevDialogs = Dialogs::install(&dialogs);
    m_prevShell = Shell::install(&shell);
    m_prevSound = Sound::install(&sound);
    m_prevScreenMode = ScreenMode::install(&screenMode);
}

TestEnvironment::~TestEnvironment()
{
    Dialogs::install(m_prevDialogs);
    Shell::install(m_prevShell);
    Sound::install(m_prevSound);
    ScreenMode::install(m_prevScreenMode);
    ProgramDir::setPath(m_prevDir);
}

void TestEnvironment::writeLines(const QString &name, const QStringList &lines) const
{
    TextFile::writeLines(path(name), lines);
}

void TestEnvironment::writeBytes(const QString &name, const QByteArray &bytes) const
{
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

bool TestEnvironment::copyShipped(const QString &name) const
{
    const QString source = ProgramDir::resolve(QStringLiteral(ORBIVO_DATA_DIR), name);
    QFile::remove(path(name));
    return QFile::copy(source, path(name));
}

QStringList TestEnvironment::readLines(const QString &name) const
{
    QStringList lines;
    TextFile::readLines(path(name), &lines);
    return lines;
}

namespace {
Application *&currentApplication()
{
    static Application *app = nullptr;
    return app;
}

Application &app()
{
    Q_ASSERT(currentApplication());
    return *currentApplication();
}
} // namespace

PermanentWindows::PermanentWindows()
{
    useShippedCatalogue();
    m_app = new Application;
    currentApplication() = m_app;
}

PermanentWindows::~PermanentWindows()
{
    currentApplication() = nullptr;
    delete m_app;
}

MainWindow *mainWindow() { return app().mainWindow(); }
ResultDialog *resultDialog() { return app().resultDialog(); }
ResultsFilterDialog *resultsFilterDialog() { return app().resultsFilter(); }
TestLoadingWindow *loadingWindow() { return app().loadingWindow(); }
SettingsDialog *settingsDialog() { return app().settingsDialog(); }
TestWizard *wizard() { return app().wizard(); }
ClientServerSettingsDialog *clientServerSettings() { return app().clientServerSettings(); }
ClassroomClient *classroomClient() { return app().classroomClient(); }
LoginDialog *loginDialog() { return app().loginDialog(); }
ServerTestNotice *serverTestNotice() { return app().serverTestNotice(); }
Session &session() { return app().session; }
Settings &settings() { return app().settings; }
