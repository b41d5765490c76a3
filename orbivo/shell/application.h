#pragma once
// The one place that creates the permanent windows of Orbivo: at start-up, in a fixed order,
// the main window first; they live until the program ends. It also owns the session and the
// settings that the windows share.

#include "session/session.h"
#include "settings/settings.h"

#include <memory>

class AboutWindow;
class ClassroomClient;
class ClientServerSettingsDialog;
class TestLoadingWindow;
class LoginDialog;
class MainWindow;
class ResultDialog;
class ServerTestNotice;
class ResultsFilterDialog;
class SettingsDialog;
class TestWizard;
class WriteToAuthorDialog;

class Application
{
public:
    Application();
    // The files Orbivo writes (settings, results, filtered results, the client's configuration)
    // are named to the program folder's lookup once, before anything reads them: at start-up, and
    // by whatever else (a test) uses them.
    static void registerWrittenFiles();
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    Session session;
    Settings settings;

    MainWindow *mainWindow() const { return m_main.get(); }
    TestLoadingWindow *loadingWindow() const { return m_loading.get(); }
    TestWizard *wizard() const { return m_wizard.get(); }
    SettingsDialog *settingsDialog() const { return m_settingsDialog.get(); }
    ResultDialog *resultDialog() const { return m_result.get(); }
    ResultsFilterDialog *resultsFilter() const { return m_resultsFilter.get(); }
    AboutWindow *aboutWindow() const { return m_about.get(); }
    WriteToAuthorDialog *writeToAuthorDialog() const { return m_mail.get(); }
    ClassroomClient *classroomClient() const { return m_client.get(); }
    LoginDialog *loginDialog() const { return m_login.get(); }
    ServerTestNotice *serverTestNotice() const { return m_notice.get(); }
    ClientServerSettingsDialog *clientServerSettings() const { return m_clientSettings.get(); }

private:
    void connectWizard();
    void wireClassroomClient();

    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<TestWizard> m_wizard;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<TestLoadingWindow> m_loading;
    std::unique_ptr<SettingsDialog> m_settingsDialog;
    std::unique_ptr<WriteToAuthorDialog> m_mail;
    std::unique_ptr<ResultDialog> m_result;
    std::unique_ptr<ClassroomClient> m_client;
    std::unique_ptr<LoginDialog> m_login;
    std::unique_ptr<ClientServerSettingsDialog> m_clientSettings;
    std::unique_ptr<ServerTestNotice> m_notice;
    std::unique_ptr<ResultsFilterDialog> m_resultsFilter;
};
