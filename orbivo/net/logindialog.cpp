#include "logindialog.h"

#include <QMetaMethod>

#include "net/classroomclient.h"
#include "net/clientconfig.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"
#include "platform/system.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
QPushButton *boldButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

QLabel *navyLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(10);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: navy;"));
    return l;
}
} // namespace

LoginDialog::LoginDialog(ClassroomClient &client, int systemKind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_client(client),
      m_systemKind(systemKind)
{
    setObjectName(QStringLiteral("Link_Server"));
    setWindowTitle(QStringLiteral("Połączenie do Serwera..."));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/img/orbivo_32.png")));
    icon->setFixedSize(33, 41);
    label2 = navyLabel(QStringLiteral("Label2"), QStringLiteral("UWAGA: Orbivo obecnie pracuje w konfiguracji"), this);
    label3 = navyLabel(QStringLiteral("Label3"), QStringLiteral("KLIENT - SERVER"), this);
    label1 = new QLabel(QStringLiteral("Przedstaw się (twój NIK) Imię i nazwisko"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);

    userEdit = new QLineEdit(this);
    userEdit->setObjectName(QStringLiteral("user"));
    QFont big = userEdit->font();
    big.setPointSize(10);
    userEdit->setFont(big);
    QPalette tip = userEdit->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    userEdit->setPalette(tip);

    okButton = boldButton(QStringLiteral("ok"), QStringLiteral("OK"), QStringLiteral("Zaloguj do serwera Orbivo"), this);
    cancelButton = boldButton(QStringLiteral("Anuluj"), QStringLiteral("Anuluj"), QStringLiteral("Wyjdź z programu"), this);
    localButton = boldButton(QStringLiteral("lokalny"), QStringLiteral("Tryb lokalny"),
                             QStringLiteral("Przejdź na tryb lokalny"), this);
    helpButton = boldButton(QStringLiteral("Pomoc"), QStringLiteral("Pomoc"), QString(), this);

    label4 = new QLabel(QStringLiteral("Hasło do trybu lokalnego"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setFont(bold);
    passEdit = new QLineEdit(this);
    passEdit->setObjectName(QStringLiteral("pass"));
    passEdit->setEchoMode(QLineEdit::Password);
    passButton = boldButton(QStringLiteral("Button1"), QStringLiteral("OK"), QStringLiteral("Zatwierdź hasło dostępu"), this);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(ClassroomClient::WaitingStatus, statusBar);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusBar->addWidget(m_statusLabel, 1);

    // Layout: header, name row, buttons; the password row below the first visible area.
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(8, 6, 8, 0);
    top->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->addWidget(label2);
    titles->addWidget(label3);
    header->addLayout(titles, 1);
    top->addLayout(header);
    top->addWidget(label1);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(userEdit, 1);
    nameRow->addWidget(okButton);
    top->addLayout(nameRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton);
    buttons->addWidget(localButton);
    buttons->addWidget(helpButton);
    top->addLayout(buttons);
    auto *passRow = new QHBoxLayout;
    passRow->addWidget(label4);
    passRow->addWidget(passEdit, 1);
    passRow->addWidget(passButton);
    top->addLayout(passRow);
    top->addStretch(1);
    top->addWidget(statusBar);
    label4->hide();
    passEdit->hide();
    passButton->hide();
    setFixedSize(DesignedWidth, DesignedHeight);

    connect(okButton, &QPushButton::clicked, this, &LoginDialog::login);
    connect(userEdit, &QLineEdit::returnPressed, this, &LoginDialog::login);
    connect(cancelButton, &QPushButton::clicked, this, &LoginDialog::cancel);
    connect(localButton, &QPushButton::clicked, this, &LoginDialog::revealPassword);
    connect(helpButton, &QPushButton::clicked, this, &LoginDialog::help);
    connect(passButton, &QPushButton::clicked, this, &LoginDialog::confirmPassword);
    connect(passEdit, &QLineEdit::returnPressed, this, &LoginDialog::confirmPassword);

    connect(&m_client, &ClassroomClient::loginStatus, this, &LoginDialog::setStatus);
    connect(&m_client, &ClassroomClient::loginAccepted, this, [this] {
        if (isVisible())
            accept();
        else
            setResult(QDialog::Accepted);
    });
    connect(&m_client, &ClassroomClient::loginRefused, this, [this] {
        okButton->setEnabled(true);
        userEdit->setFocus();
    });
    connect(&m_client, &ClassroomClient::connectFailed, this, [this] {
        attemptEnded();
        // The pupil may try again, cancel or switch to local mode.
        Msg::error(QStringLiteral("Orbivo"),
                   QStringLiteral("BŁĄD: Nie można połączyć się z serwerem Orbivo\r\nW architekturze Klient-Server "
                                  "jest to konieczne.\r\nSkontaktuj się z Administratorem."));
        userEdit->setFocus();
    });
}

QString LoginDialog::status() const
{
    return m_statusLabel->text();
}

void LoginDialog::setStatus(const QString &text)
{
    m_statusLabel->setText(text);
    statusBar->repaint();
}

void LoginDialog::attemptEnded()
{
    System::defaultCursor();
    setStatus(ClassroomClient::WaitingStatus);
    okButton->setEnabled(true);
}

void LoginDialog::login()
{
    if (!okButton->isEnabled())
        return; // a connection attempt is under way
    System::busyCursor();
    setStatus(ClassroomClient::ConnectingStatus);
    if (ClientConfig::isClient())
        m_address = ClientConfig::serverAddress();
    const QString name = userEdit->text();
    if (name.isEmpty()) {
        attemptEnded();
        Msg::info(QStringLiteral("Orbivo"), QStringLiteral("Aby wejść do systemu, musisz wpisać swoje Imię i Nazwisko"));
        userEdit->setFocus();
        return;
    }
    if (m_address.isEmpty()) {
        attemptEnded();
        return;
    }
    okButton->setEnabled(false);
    m_client.login(name, m_address);
}

void LoginDialog::revealPassword()
{
    setFixedSize(DesignedWidth, RevealedHeight);
    label4->show();
    passEdit->show();
    passButton->show();
    m_passwordKnown = ClientConfig::readPassword(m_systemKind, &m_storedPassword);
    passEdit->setFocus();
}

void LoginDialog::confirmPassword()
{
    const bool right = m_passwordKnown && ClientConfig::passwordMatches(m_storedPassword, passEdit->text());
    if (!right) {
        Msg::error(QStringLiteral("Orbivo"), QStringLiteral("Błędne hasło dostępu. Dostęp zmiany trybu ZABRONIONY\r\n"
                                                            "Wprowadź hasło ponownie"));
        passEdit->setFocus();
        return;
    }
    ClientConfig::remove(m_systemKind);
    m_storedPassword.clear();
    passEdit->clear();
    // The rest of this run is an ordinary local run.
    m_client.abandon();
    if (isVisible())
        accept();
    else
        setResult(QDialog::Accepted);
}

void LoginDialog::cancel()
{
    Shell::get().endApplication();
    done(QDialog::Rejected);
}

void LoginDialog::help()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&LoginDialog::helpRequested))) {
        emit helpRequested();
        return;
    }
    const QString file = QStringLiteral("Pocz.chm");
    if (!ProgramDir::exists(file)) {
        Msg::plain(QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku"));
        return;
    }
    Shell::get().open(ProgramDir::file(file));
}
