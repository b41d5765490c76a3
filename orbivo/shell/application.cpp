#include "application.h"

#include "extras/aboutwindow.h"
#include "extras/writetoauthordialog.h"
#include "loadingwindow.h"
#include "mainwindow.h"
#include "platform/programdir.h"
#include "settings/konffile.h"
#include "results/resultdialog.h"
#include "results/resultsfilterdialog.h"
#include "selection/testwizard.h"
#include "settings/settingsdialog.h"

Application::Application()
{
    // An installed Orbivo keeps its own files in the user's (or the school's) folder: made at the
    // first start, with the default settings.
    if (ProgramDir::layout() == ProgramDir::Layout::Installed && ProgramDir::prepareWritable()
        && !ProgramDir::exists(KonfFile::fileName()))
        KonfFile::write(KonfFile::preferenceLines(KonfFile::defaults()), {});
    m_main = std::make_unique<MainWindow>(session, settings);
    m_wizard = std::make_unique<TestWizard>(session);
    m_about = std::make_unique<AboutWindow>();
    m_loading = std::make_unique<LoadingWindow>();
    m_settingsDialog = std::make_unique<SettingsDialog>(settings);
    m_mail = std::make_unique<WriteToAuthorDialog>(m_main.get());
    m_result = std::make_unique<ResultDialog>(session, settings);
    m_resultsFilter = std::make_unique<ResultsFilterDialog>(settings);
    m_main->setWindows({m_loading.get(), m_wizard.get(), m_settingsDialog.get(), m_result.get(), m_about.get(),
                        m_mail.get(), m_resultsFilter.get()});
    QObject::connect(m_settingsDialog.get(), &SettingsDialog::clientServerSettingsRequested, m_main.get(),
                     &MainWindow::clientServerSettings);
    connectWizard();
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
                     [main](int number) { main->launcher().launchSeries(number); });
    QObject::connect(wizard, &TestWizard::gameRequested, main, &MainWindow::guessPlace);
}

Application::~Application()
{
    // The child windows go before the main window they belong to.
    m_resultsFilter.reset();
    m_result.reset();
    m_mail.reset();
    m_settingsDialog.reset();
    m_loading.reset();
    m_about.reset();
    m_wizard.reset();
    m_main.reset();
}
