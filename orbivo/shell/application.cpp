#include "application.h"

#include "extras/aboutwindow.h"
#include "extras/writetoauthordialog.h"
#include "loadingwindow.h"
#include "mainwindow.h"
#include "results/resultdialog.h"
#include "selection/testwizard.h"
#include "settings/settingsdialog.h"

Application::Application()
{
    m_main = std::make_unique<MainWindow>(session, settings);
    m_wizard = std::make_unique<TestWizard>();
    m_about = std::make_unique<AboutWindow>();
    m_loading = std::make_unique<LoadingWindow>();
    m_settingsDialog = std::make_unique<SettingsDialog>(settings);
    m_mail = std::make_unique<WriteToAuthorDialog>(m_main.get());
    m_result = std::make_unique<ResultDialog>(session, settings);
    m_main->setWindows({m_loading.get(), m_wizard.get(), m_settingsDialog.get(), m_result.get(), m_about.get(),
                        m_mail.get()});
    QObject::connect(m_settingsDialog.get(), &SettingsDialog::clientServerSettingsRequested, m_main.get(),
                     &MainWindow::clientServerSettings);
}

Application::~Application()
{
    // The child windows go before the main window they belong to.
    m_result.reset();
    m_mail.reset();
    m_settingsDialog.reset();
    m_loading.reset();
    m_about.reset();
    m_wizard.reset();
    m_main.reset();
}
