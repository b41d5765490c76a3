#include "application.h"

#include "loadingwindow.h"
#include "mainwindow.h"
#include "results/resultdialog.h"
#include "results/resultsfilterdialog.h"
#include "selection/testwizard.h"
#include "settings/settingsdialog.h"

Application::Application()
{
    m_main = std::make_unique<MainWindow>(session, settings);
    m_wizard = std::make_unique<TestWizard>();
    m_loading = std::make_unique<LoadingWindow>();
    m_settingsDialog = std::make_unique<SettingsDialog>(settings);
    m_result = std::make_unique<ResultDialog>(session, settings);
    m_resultsFilter = std::make_unique<ResultsFilterDialog>(settings);
    m_main->setWindows({m_loading.get(), m_wizard.get(), m_settingsDialog.get(), m_result.get(), m_resultsFilter.get()});
    QObject::connect(m_settingsDialog.get(), &SettingsDialog::clientServerSettingsRequested, m_main.get(),
                     &MainWindow::clientServerSettings);
}

Application::~Application()
{
    // The child windows go before the main window they belong to.
    m_resultsFilter.reset();
    m_result.reset();
    m_settingsDialog.reset();
    m_loading.reset();
    m_wizard.reset();
    m_main.reset();
}
