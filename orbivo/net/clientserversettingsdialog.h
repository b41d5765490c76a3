#pragma once
// The client-server settings window: local mode or classroom client, finding the teacher's
// server (UDP discovery, a domain name, or a typed IP address checked on the password port), the
// local-mode password the server hands over, and applying it all (Net_konf.dat and ovpass.dat,
// then an offer to restart). Created once; keeps its controls' state between showings.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ServerDiscovery;

class ClientServerSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    static const QString ExampleHost; // the example host name of the domain-name prompts

    explicit ClientServerSettingsDialog(int systemKind, QWidget *parent = nullptr);

    QRadioButton *localRadio = nullptr;  // Lokalny
    QRadioButton *clientRadio = nullptr; // Automat
    QLineEdit *addressEdit = nullptr;    // adres
    QPushButton *checkButton = nullptr;  // sprawdz
    QCheckBox *searchCheck = nullptr;    // Check1
    QRadioButton *udpRadio = nullptr;    // R_UDP
    QRadioButton *tcpRadio = nullptr;    // R_TCP
    QPushButton *findButton = nullptr;   // znajdz_s
    QLineEdit *passEdit = nullptr;       // pass
    QPushButton *applyButton = nullptr;  // zastosuj
    QPushButton *cancelButton = nullptr; // Button1

    ServerDiscovery &discovery() const { return *m_discovery; }

    void chooseLocal();
    void chooseClient();
    void searchToggled();
    void find();
    void check();
    void apply();
    // Every activation: a configured computer shows its stored address, locked.
    void activate();

public slots:
    // Closing ends a search that is still under way.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void searchUdp();
    void searchByName();
    void startFetch(const QString &host);
    void serverFound();
    void searchFailed();

    int m_systemKind;
    ServerDiscovery *m_discovery;
};
