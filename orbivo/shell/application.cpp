#include "application.h"

#include "extras/aboutwindow.h"
#include "extras/helpfile.h"
#include "extras/writetoauthordialog.h"
#include "shell/loadingwindow.h"
#include "shell/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "settings/konffile.h"
#include "net/classroomclient.h"
#include "net/clientserversettingsdialog.h"
#include "net/logindialog.h"
#include "net/servertestnotice.h"
#include "quiz/maptestwindow.h"
#include "results/journalwriter.h"
#include "net/clientconfig.h"
#include "results/resultdialog.h"
#include "results/resultsfile.h"
#include "results/resultsfilter.h"
#include "results/resultsfilterdialog.h"
#include "selection/testwizard.h"
#include "settings/settingsdialog.h"

#include <QTimer>

void Application::registerWrittenFiles()
{
    KonfFile::registerWrittenFile();
    ResultsFile::registerWrittenFiles();
    ResultsFilter::registerWrittenFile();
    ClientConfig::registerWrittenFile();
}

Application::Application()
{
    Dialogs::useWindows();
    // An installed Orbivo keeps its own files in the user's (or the school's) folder: made at the
    // first start, with the default settings.
    QString error;
    if (ProgramDir::layout() == ProgramDir::Layout::Installed && ProgramDir::prepareWritable()
        && !ProgramDir::exists(KonfFile::fileName()) && !KonfFile::writeDefaults(&error))
        Msg::error(KonfFile::caption(), error);
    m_main = std::make_unique<MainWindow>(session, settings);
    m_client = std::make_unique<ClassroomClient>(session, m_main->systemKind());
    m_login = std::make_unique<LoginDialog>(*m_client, m_main->systemKind());
    m_wizard = std::make_unique<TestWizard>(session);
    m_about = std::make_unique<AboutWindow>();
    m_loading = std::make_unique<TestLoadingWindow>();
    m_settingsDialog = std::make_unique<SettingsDialog>(settings);
    m_mail = std::make_unique<WriteToAuthorDialog>(m_main.get());
    m_result = std::make_unique<ResultDialog>(session, settings);
    m_clientSettings = std::make_unique<ClientServerSettingsDialog>(m_main->systemKind());
    m_notice = std::make_unique<ServerTestNotice>(session);
    m_resultsFilter = std::make_unique<ResultsFilterDialog>(settings);
    m_main->setWindows({m_loading.get(), m_wizard.get(), m_settingsDialog.get(), m_result.get(), m_about.get(),
                        m_mail.get(), m_client.get(), m_login.get(), m_clientSettings.get(), m_resultsFilter.get()});
    wireClassroomClient();
    QObject::connect(m_settingsDialog.get(), &SettingsDialog::clientServerSettingsRequested, m_main.get(),
                     &MainWindow::clientServerSettings);
    QObject::connect(m_login.get(), &LoginDialog::helpRequested, m_login.get(), [login = m_login.get()] {
        HelpFile::open(QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku"), login);
    });
    connectWizard();
    // Results that waited for the journal last time go into it now.
    const QString notice = LocalJournal::flushQueue();
    if (!notice.isEmpty())
        Msg::warning(LocalJournal::caption(), notice);
}

// The wizard starts its tests, series and the game through the main window.
void Application::connectWizard()
{
    MainWindow *main = m_main.get();
    TestWizard *wizard = m_wizard.get();
    QObject::connect(wizard, &TestWizard::topicRequested, main, [main](const QString &key, const QString &panel) {
        if (const TestEntry *entry = Catalogue::byKey(key))
            main->launcher().launchFromWizard(*entry, panel);
    });
    QObject::connect(wizard, &TestWizard::testRequested, main,
                     [main](const QString &key) { main->launcher().launchByKey(key); });
    QObject::connect(wizard, &TestWizard::seriesRequested, main,
                     [main](int number, const QString &label, const QString &status) {
                         main->launcher().launchSeries(number, label, status);
                     });
    QObject::connect(wizard, &TestWizard::gameRequested, main, &MainWindow::guessPlace);
}

// The server's orders that touch the main window, and the ordered test's launch.
void Application::wireClassroomClient()
{
    MainWindow *main = m_main.get();
    ClassroomClient *client = m_client.get();
    client->setChildWindowQuery([main] { return main->hasChildWindow(); });
    QObject::connect(client, &ClassroomClient::told, main,
                     [](ClassroomClient::Tone tone, const QString &caption, const QString &text) {
                         switch (tone) {
                         case ClassroomClient::Tone::Information:
                             Msg::info(caption, text);
                             break;
                         case ClassroomClient::Tone::Warning:
                             Msg::warning(caption, text);
                             break;
                         case ClassroomClient::Tone::Error:
                             Msg::error(caption, text);
                             break;
                         }
                     });
    QObject::connect(client, &ClassroomClient::pollRequested, main->pollTimer, qOverload<>(&QTimer::start));
    QObject::connect(client, &ClassroomClient::closeActiveChildRequested, main, &MainWindow::closeActiveChild);
    QObject::connect(client, &ClassroomClient::stopTestRequested, main, [main] {
        // The test in progress closes as after a result sent to the server.
        if (MapTestWindow *test = main->testWindow())
            test->run().setCloseRule(TestRun::CloseRule::AfterResultSent);
        main->closeActiveChild();
    });
    QObject::connect(client, &ClassroomClient::testOrdered, m_notice.get(), &ServerTestNotice::order);
    // The teacher's own test starts at once when no test is open (its archive has just been checked).
    QObject::connect(client, &ClassroomClient::ownTestOrdered, main, [main](const QString &folder, const QString &title) {
        if (!main->testWindow())
            main->launcher().launchOwn(folder, title);
    });
    QObject::connect(m_notice.get(), &ServerTestNotice::launchRequested, main,
                     [main](int code) { main->launcher().launchByCode(code); });
}

Application::~Application()
{
    m_notice.reset();
    m_clientSettings.reset();
    m_login.reset();
    // The child windows go before the main window they belong to.
    m_resultsFilter.reset();
    m_result.reset();
    m_mail.reset();
    m_settingsDialog.reset();
    m_loading.reset();
    m_about.reset();
    m_wizard.reset();
    m_main.reset();
    m_client.reset();
}
