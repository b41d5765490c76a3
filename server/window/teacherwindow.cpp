#include "teacherwindow.h"

#include "core/owntestorder.h"
#include "core/serverjournal.h"
#include "results/progresswindow.h"

#include "core/classroomserver.h"
#include "core/passwordstore.h"
#include "window/passworddialog.h"
#include "platform/closequestion.h"
#include "platform/dialogs.h"
#include "window/testorderdialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Serwer Orbivo");

QTableView *table(QAbstractItemModel *model, const QString &name, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    return view;
}

QPushButton *button(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    return b;
}
} // namespace

TeacherWindow::TeacherWindow(const ServerOptions &options, QWidget *parent)
    : QMainWindow(parent), m_server(new ClassroomServer(options, this)), m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("OknoNauczyciela"));
    setWindowTitle(Caption);

    auto *central = new QWidget(this);
    pupilsView = table(&m_server->pupils(), QStringLiteral("Uczniowie"), central);
    pupilsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    resultsView = table(&m_server->results(), QStringLiteral("Wyniki"), central);
    resultsView->setSelectionMode(QAbstractItemView::SingleSelection);

    orderButton = button(QStringLiteral("Zleć test..."), QStringLiteral("Uczniowie rozpoczną wybrany test"), central);
    messageButton = button(QStringLiteral("Wiadomość..."), QStringLiteral("Wiadomość na ekranach uczniów"), central);
    stopButton = button(QStringLiteral("Wyłącz test"), QStringLiteral("Przerywa test rozwiązywany przez uczniów"), central);
    statusButton = button(QStringLiteral("Zapytaj o stan"), QStringLiteral("Co uczniowie teraz robią (pytanie idzie też samo co 30 sekund)"), central);
    disconnectButton = button(QStringLiteral("Rozłącz"), QStringLiteral("Kończy połączenie ucznia; jego Orbivo zamyka się"), central);
    purgeButton = button(QStringLiteral("Usuń konfigurację klienta..."),
                         QStringLiteral("Przy następnym uruchomieniu Orbivo ucznia pracuje w trybie lokalnym"), central);
    passwordButton = button(QStringLiteral("Hasło trybu lokalnego..."), QStringLiteral("Ustawia hasło wysyłane komputerom uczniów"), central);
    openResultsButton = button(QStringLiteral("Otwórz wyniki"), QStringLiteral("Wszystkie wyniki z pliku wyników"), central);
    progressButton = button(QStringLiteral("Postępy"), QStringLiteral("Wykresy ocen i błędów z dziennika wyników"), central);
    progressButton->setObjectName(QStringLiteral("Postepy"));
    classButton = button(QStringLiteral("Klasa..."), QStringLiteral("Nazwa klasy, którą dziennik wyników zapisuje przy jej wynikach"),
                         central);
    classButton->setObjectName(QStringLiteral("ZmienKlase"));
    classLabel = new QLabel(central);
    classLabel->setObjectName(QStringLiteral("Klasa"));
    classLabel->setTextFormat(Qt::PlainText);
    classLabel->setText(QStringLiteral("Klasa: ") + m_server->className());
    targetBox = new QComboBox(central);
    targetBox->setObjectName(QStringLiteral("Adresaci"));
    targetBox->addItems({QStringLiteral("zaznaczonych uczniów"), QStringLiteral("wszystkich zalogowanych uczniów")});

    // Whom the commands reach, then the commands in a row of their own, so that the window stays
    // narrower than the screen at a display scale of 1.5.
    auto *commands = new QVBoxLayout;
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("Polecenia dla:"), central));
    targetRow->addWidget(targetBox);
    targetRow->addStretch();
    auto *commandRow = new QHBoxLayout;
    for (QPushButton *b : {orderButton, messageButton, stopButton, statusButton, disconnectButton, purgeButton})
        commandRow->addWidget(b);
    commandRow->addStretch();
    commands->addLayout(targetRow);
    commands->addLayout(commandRow);

    alertsList = new QListWidget(central);
    alertsList->setObjectName(QStringLiteral("Uwagi"));
    alertsList->setWordWrap(true);
    logView = new QPlainTextEdit(central);
    logView->setObjectName(QStringLiteral("Dziennik"));
    logView->setReadOnly(true);
    logView->setMaximumBlockCount(5000);
    tabs = new QTabWidget(central);
    tabs->addTab(alertsList, QStringLiteral("Uwagi"));
    tabs->addTab(logView, QStringLiteral("Dziennik zdarzeń"));

    auto *resultsPane = new QWidget(central);
    auto *resultsLayout = new QVBoxLayout(resultsPane);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    auto *resultsHead = new QHBoxLayout;
    resultsHead->addWidget(new QLabel(QStringLiteral("<b>Wyniki tej lekcji</b>"), resultsPane));
    resultsHead->addStretch();
    resultsHead->addWidget(classLabel);
    resultsHead->addWidget(classButton);
    resultsHead->addWidget(progressButton);
    resultsHead->addWidget(openResultsButton);
    resultsLayout->addLayout(resultsHead);
    resultsLayout->addWidget(resultsView);

    auto *pupilsPane = new QWidget(central);
    auto *pupilsLayout = new QVBoxLayout(pupilsPane);
    pupilsLayout->setContentsMargins(0, 0, 0, 0);
    auto *pupilsHead = new QHBoxLayout;
    pupilsHead->addWidget(new QLabel(QStringLiteral("<b>Uczniowie</b>"), pupilsPane));
    pupilsHead->addStretch();
    pupilsHead->addWidget(passwordButton);
    pupilsLayout->addLayout(pupilsHead);
    pupilsLayout->addLayout(commands);
    pupilsLayout->addWidget(pupilsView);

    auto *splitter = new QSplitter(Qt::Vertical, central);
    splitter->addWidget(pupilsPane);
    splitter->addWidget(resultsPane);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 1);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(splitter);
    setCentralWidget(central);

    summaryLabel = new QLabel(this);
    statusBar()->addWidget(summaryLabel, 1);

    connect(orderButton, &QPushButton::clicked, this, &TeacherWindow::orderTest);
    connect(messageButton, &QPushButton::clicked, this, &TeacherWindow::sendMessage);
    connect(stopButton, &QPushButton::clicked, this, &TeacherWindow::stopTest);
    connect(statusButton, &QPushButton::clicked, this, &TeacherWindow::requestStatus);
    connect(disconnectButton, &QPushButton::clicked, this, &TeacherWindow::disconnectPupils);
    connect(purgeButton, &QPushButton::clicked, this, &TeacherWindow::removeConfiguration);
    connect(passwordButton, &QPushButton::clicked, this, [this] { changePassword(); });
    connect(openResultsButton, &QPushButton::clicked, this, &TeacherWindow::openResults);
    connect(progressButton, &QPushButton::clicked, this, &TeacherWindow::openProgress);
    connect(classButton, &QPushButton::clicked, this, &TeacherWindow::changeClassName);

    connect(m_server, &ClassroomServer::logged, this, [this](const QString &event) {
        logView->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) + event);
        refreshSummary();
    });
    connect(m_server, &ClassroomServer::alert, this, &TeacherWindow::addAlert);
    connect(&m_server->results(), &QAbstractItemModel::rowsInserted, resultsView, [this] {
        resultsView->resizeColumnsToContents();
        resultsView->scrollToBottom();
    });
    // The columns follow their texts, measured once a second at most (a school's pupils are
    // thousands of rows: measuring at every change would cost more the more pupils there are).
    pupilsView->horizontalHeader()->setResizeContentsPrecision(200);
    const auto pupilsChanged = [this] { m_pupilsChanged = true; };
    connect(&m_server->pupils(), &QAbstractItemModel::dataChanged, this, pupilsChanged);
    connect(&m_server->pupils(), &QAbstractItemModel::rowsInserted, this, pupilsChanged);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        m_server->pupils().refreshDurations(QDateTime::currentDateTime());
        if (m_pupilsChanged) {
            m_pupilsChanged = false;
            pupilsView->resizeColumnsToContents();
        }
    });
    m_clock->start();
    QSize size(1100, 720);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    refreshSummary();
}

TeacherWindow::~TeacherWindow() = default;

void TeacherWindow::mayClose(const std::function<void()> &close)
{
    const int waiting = m_server->pendingResults();
    if (waiting == 0) {
        close();
        return;
    }
    const QString where = m_server->pendingQueued()
                              ? QStringLiteral("Są zachowane w pliku %1 i zostaną zapisane przy następnym uruchomieniu serwera.")
                                    .arg(QDir::toNativeSeparators(m_server->queuePath()))
                              : QStringLiteral("Nie są zapisane nigdzie: po zamknięciu serwera zostaną utracone.");
    Msg::yesNo(Caption, QStringLiteral("Wyniki czekające na zapis w pliku wyników: %1.\r\n%2\r\n\r\n"
                                       "Czy mimo to zamknąć serwer?")
                            .arg(QString::number(waiting), where),
               this, close);
}

// The window stays while the question is open; Yes closes it again, this time for good.
void TeacherWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeConfirmed || m_server->pendingResults() == 0) {
        m_closeConfirmed = false;
        event->accept();
        return;
    }
    event->setAccepted(CloseQuestion::closesNow([this](const std::function<void()> &yes) { mayClose(yes); },
                                                [this] {
                                                    m_closeConfirmed = true;
                                                    close();
                                                }));
}

void TeacherWindow::startServer(const std::function<void(bool started)> &then)
{
    const ServerOptions &o = m_server->options();
    QString password;
    if (PasswordStore::read(o.passwordFile, &password)) {
        m_server->setPassword(password);
        then(listen());
        return;
    }
    // Without a password the teacher is asked for one first; the server starts once the window
    // has closed, answered or not.
    changePassword([this, then] { then(listen()); });
}

bool TeacherWindow::listen()
{
    QString error;
    if (!m_server->start(&error)) {
        Msg::error(Caption, error + QStringLiteral("\r\nCzy inny serwer Orbivo nie jest już uruchomiony?"));
        return false;
    }
    refreshSummary();
    return true;
}

void TeacherWindow::refreshSummary()
{
    const ServerOptions &o = m_server->options();
    summaryLabel->setText(QStringLiteral("Zalogowanych uczniów: %1 z %2   |   porty: UDP %3, TCP %4 i %5   |   plik wyników: %6%7")
                              .arg(QString::number(m_server->pupils().presentCount()), QString::number(o.maxPupils),
                                   QString::number(m_server->discoveryPort()), QString::number(m_server->passwordPort()),
                                   QString::number(m_server->serverPort()), QDir::toNativeSeparators(o.resultsPath),
                                   m_server->pendingResults() > 0
                                       ? QStringLiteral("   |   czeka na zapis: %1").arg(m_server->pendingResults())
                                       : QString()));
}

void TeacherWindow::addAlert(const QString &text)
{
    auto *item = new QListWidgetItem(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss  ")) + text, alertsList);
    alertsList->scrollToItem(item);
    tabs->setCurrentWidget(alertsList);
    refreshSummary();
}

bool TeacherWindow::commandTargets(QStringList *names)
{
    names->clear();
    if (targetBox->currentIndex() == 1)
        return true;
    const QModelIndexList rows = pupilsView->selectionModel()->selectedRows();
    for (const QModelIndex &i : rows) {
        const PupilsModel::Pupil &p = m_server->pupils().pupil(i.row());
        if (p.present)
            *names << p.name;
    }
    if (names->isEmpty()) {
        Msg::info(Caption, QStringLiteral("Zaznacz na liście zalogowanych uczniów, dla których jest to polecenie, "
                                          "albo wybierz „wszystkich zalogowanych uczniów”."));
        return false;
    }
    return true;
}

void TeacherWindow::reached(int count)
{
    statusBar()->showMessage(QStringLiteral("Polecenie wysłane do uczniów: %1").arg(count), 5000);
    if (count == 0)
        Msg::info(Caption, QStringLiteral("Żaden zalogowany uczeń nie otrzymał polecenia."));
}

void TeacherWindow::orderTest()
{
    QStringList names;
    if (!commandTargets(&names))
        return;
    auto *dialog = new TestOrderDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, names] {
        if (!dialog->ownTitle().isEmpty()) {
            QString error;
            const int n = orderOwnTestByTitle(*m_server, dialog->ownTitle(), names, &error);
            if (n < 0)
                Msg::warning(Caption, QStringLiteral("Nie można zlecić testu: %1.").arg(error));
            else
                reached(n);
            return;
        }
        if (dialog->code() == 0)
            return;
        reached(m_server->orderTest(dialog->code(), names));
    });
    dialog->open();
}

void TeacherWindow::sendMessage()
{
    QStringList names;
    if (!commandTargets(&names))
        return;
    Dialogs::get().input(QStringLiteral("Wiadomość dla uczniów"), QStringLiteral("Treść wiadomości:"), QString(), this,
                         [this, names](bool given, const QString &text) {
                             if (given && !text.trimmed().isEmpty())
                                 reached(m_server->sendMessage(text, names));
                         });
}

void TeacherWindow::stopTest()
{
    QStringList names;
    if (commandTargets(&names))
        reached(m_server->stopTest(names));
}

void TeacherWindow::requestStatus()
{
    QStringList names;
    if (commandTargets(&names))
        reached(m_server->requestStatus(names));
}

void TeacherWindow::disconnectPupils()
{
    QStringList names;
    if (!commandTargets(&names))
        return;
    const QString who = names.isEmpty() ? QStringLiteral("wszystkich zalogowanych uczniów") : names.join(QStringLiteral(", "));
    Msg::yesNo(Caption, QStringLiteral("Rozłączyć: %1?\r\nOrbivo na tych komputerach zostanie zamknięte.").arg(who), this,
               [this, names] { reached(m_server->disconnectPupils(names)); });
}

void TeacherWindow::removeConfiguration()
{
    QStringList names;
    if (!commandTargets(&names))
        return;
    const QString who = names.isEmpty() ? QStringLiteral("wszystkich zalogowanych uczniów") : names.join(QStringLiteral(", "));
    Msg::yesNo(Caption,
               QStringLiteral("Usunąć konfigurację klienta u: %1?\r\nPo ponownym uruchomieniu Orbivo "
                              "będzie tam pracować w trybie lokalnym, bez łączenia z serwerem.")
                   .arg(who),
               this, [this, names] { reached(m_server->removeConfiguration(names)); });
}

void TeacherWindow::changePassword(const std::function<void()> &done)
{
    auto *dialog = new PasswordDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, done](int result) {
        if (result == QDialog::Accepted) {
            QString error;
            if (!PasswordStore::write(m_server->options().passwordFile, dialog->password(), &error)) {
                Msg::error(Caption,
                           QStringLiteral("Nie można zapisać hasła w pliku %1: %2\r\nHasło obowiązuje do końca tej lekcji.")
                               .arg(QDir::toNativeSeparators(m_server->options().passwordFile), error));
            }
            m_server->setPassword(dialog->password());
            logView->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) +
                                     QStringLiteral("hasło trybu lokalnego zmienione"));
        }
        if (done)
            done();
    });
    dialog->open();
}

void TeacherWindow::openResults()
{
    const QString path = m_server->options().resultsPath;
    QList<ResultRecord> records;
    QString error;
    if (!ResultsFile::read(path, &records, &error)) {
        Msg::error(Caption, QStringLiteral("Nie można odczytać pliku wyników %1: %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    if (records.isEmpty()) {
        Msg::info(Caption, QStringLiteral("Plik wyników %1 nie zawiera jeszcze żadnych wyników.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("WszystkieWyniki"));
    dialog->setWindowTitle(QStringLiteral("Wyniki: ") + QDir::toNativeSeparators(path));
    auto *model = new ResultsModel(dialog);
    model->setRecords(records);
    QTableView *view = table(model, QStringLiteral("ListView1"), dialog);
    view->setColumnHidden(ResultsModel::Arrived, true);
    view->setSortingEnabled(false);
    view->resizeColumnsToContents();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(view);
    layout->addWidget(buttons);
    dialog->resize(1000, 500);
    dialog->open();
}

void TeacherWindow::changeClassName()
{
    Dialogs::get().input(Caption,
                         QStringLiteral("Nazwa klasy (np. 3b), zapisywana przy wynikach w dzienniku wyników "
                                        "i widoczna w Postępach:"),
                         m_server->className(), this, [this](bool given, const QString &name) {
                             if (!given)
                                 return;
                             QString error;
                             if (!m_server->setClassName(name, &error)) {
                                 Msg::error(Caption, error);
                                 return;
                             }
                             classLabel->setText(QStringLiteral("Klasa: ") + m_server->className());
                         });
}

ProgressWindow *TeacherWindow::openProgress()
{
    ServerJournal *journal = m_server->journal();
    QString error = QStringLiteral("Serwer nie ma otwartego dziennika wyników.");
    auto *progress = new ProgressWindow(this);
    if (!journal || !journal->writer() || !progress->openJournal(journal->writer()->target(), &error)) {
        delete progress;
        addAlert(error);
        return nullptr;
    }
    progress->show();
    return progress;
}
