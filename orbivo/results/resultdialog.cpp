/*
 * Shows the outcome of a finished test and brings it to an ending. In client mode the result goes
 * to the server, by the button or when a countdown runs out; otherwise the pupil gives a name and
 * the result is recorded locally, or the window is left without saving. Showing the dialog sets up
 * the controls for the current mode, and later steps ask which controls are hidden to know what
 * applies. The buttons' endings pass through one closing routine that stores the ending before the
 * dialog finishes, because the finished handler reads it and emits it to the owner.
 */
#include "resultdialog.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "protocol/protocol.h"
#include "session/session.h"
#include "settings/settings.h"
#include "settings/usersdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
              const QString &colour = QString(), bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text keeps a title or grade containing characters such as "<" from being read as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    if (!colour.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return l;
}
} // namespace

ResultDialog::ResultDialog(Session &session, Settings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_session(session),
      m_settings(settings)
{
    // This also covers closing without a button, such as Escape: m_ending then still holds the
    // Closed set by showOutcome.
    connect(this, &QDialog::finished, this, [this] { emit ended(m_ending); });
    setObjectName(QStringLiteral("wynik_test"));
    setWindowTitle(QStringLiteral("Wynik testu"));
    setFixedSize(242, 271);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    setPalette(pal);

    userLabel = label(this, QStringLiteral("Label1"), QStringLiteral("Użytkownik"), QRect(8, 8, 120, 16));
    newUserButton = new QPushButton(QStringLiteral("Nowy..."), this);
    newUserButton->setObjectName(QStringLiteral("Button1"));
    newUserButton->setToolTip(QStringLiteral("Nowy użytkownik"));
    newUserButton->setGeometry(163, 4, 70, 22);
    newUserButton->setAutoDefault(false);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("imie"));
    nameEdit->setGeometry(8, 28, 225, 21);
    // The list takes exactly the place of the text field; activate shows one and hides the other.
    nameCombo = new QComboBox(this);
    nameCombo->setObjectName(QStringLiteral("cmb_imie"));
    nameCombo->setGeometry(8, 28, 225, 21);
    nameCombo->setMaxVisibleItems(15);

    titleLabel = label(this, QStringLiteral("Test"), QString(), QRect(8, 54, 226, 32), QStringLiteral("navy"), true);
    titleLabel->setWordWrap(true);
    timeCaption = label(this, QStringLiteral("Label2"), QStringLiteral("Czas testu:"), QRect(8, 88, 110, 16), QString(), true);
    timeLabel = label(this, QStringLiteral("lbl_czas"), QString(), QRect(124, 88, 110, 16), QString(), true);
    bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 106, 226, 4);
    tasksCaption = label(this, QStringLiteral("Label6"), QStringLiteral("Zadań do wykonania:"), QRect(8, 112, 152, 16), QStringLiteral("black"), true);
    tasksLabel = label(this, QStringLiteral("zadan"), QString(), QRect(164, 112, 70, 16), QStringLiteral("black"), true);
    goodCaption = label(this, QStringLiteral("Label3"), QStringLiteral("Dobrych odpowiedzi:"), QRect(8, 130, 152, 16), QStringLiteral("green"), true);
    goodLabel = label(this, QStringLiteral("lbl_dobre"), QString(), QRect(182, 130, 52, 16), QStringLiteral("green"), true);
    goodMark = label(this, QStringLiteral("znak_dobre"), QStringLiteral("✓"), QRect(164, 130, 16, 16), QStringLiteral("green"), true);
    goodMark->setAccessibleName(QStringLiteral("dobrze"));
    badCaption = label(this, QStringLiteral("Label4"), QStringLiteral("Błędnych odpowiedzi:"), QRect(8, 148, 152, 16), QStringLiteral("red"), true);
    badLabel = label(this, QStringLiteral("lbl_zle"), QString(), QRect(182, 148, 52, 16), QStringLiteral("red"), true);
    badMark = label(this, QStringLiteral("znak_zle"), QStringLiteral("✗"), QRect(164, 148, 16, 16), QStringLiteral("red"), true);
    badMark->setAccessibleName(QStringLiteral("źle"));
    gradeCaption = label(this, QStringLiteral("Label5"), QStringLiteral("Ocena:"), QRect(8, 166, 50, 16), QStringLiteral("blue"), true);
    gradeLabel = label(this, QStringLiteral("ocena"), QString(), QRect(58, 166, 176, 16), QStringLiteral("blue"), true);
    gradeImage = new QLabel(this);
    gradeImage->setObjectName(QStringLiteral("Image1"));
    gradeImage->setGeometry(96, 186, 49, 33);
    gradeImage->setScaledContents(true);
    countdownLabel = label(this, QStringLiteral("Label7"), QStringLiteral("Zamknięcie okna za: 30 sekund"), QRect(8, 222, 226, 16));
    countdownLabel->setAlignment(Qt::AlignCenter);
    // Overlaps the countdown label, just as the OK button lies over Save and Cancel: one set
    // belongs to client mode, the other to local mode, and activate never shows both.
    closeTestCheck = new QCheckBox(QStringLiteral("Automatycznie zamknij ten test"), this);
    closeTestCheck->setObjectName(QStringLiteral("Check"));
    closeTestCheck->setChecked(true);
    closeTestCheck->setToolTip(QStringLiteral("Odznacz, aby po wyniku zobaczyć poprawne odpowiedzi"));
    closeTestCheck->setGeometry(8, 221, 226, 18);
    saveButton = new QPushButton(QStringLiteral("Zapisz test"), this);
    saveButton->setObjectName(QStringLiteral("Zapisz"));
    saveButton->setToolTip(QStringLiteral("Zapisz ten test"));
    saveButton->setGeometry(8, 243, 110, 25);
    // Enter saves from the name field. The new-user and answers buttons have autoDefault off, so
    // they don't take over as the Enter button when they get the focus.
    saveButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Anuluj"), this);
    cancelButton->setObjectName(QStringLiteral("Anuluj"));
    cancelButton->setToolTip(QStringLiteral("Wyjście bez zapisu"));
    cancelButton->setGeometry(124, 243, 110, 25);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Ok_KS"));
    okButton->setFlat(true);
    okButton->setGeometry(8, 240, 226, 28);
    okButton->setStyleSheet(QStringLiteral("QPushButton { background-color: navy; color: white; border: 1px solid navy; "
                                         "font-weight: bold; font-size: 16px; }"));
    okButton->hide();
    answersButton = new QPushButton(QStringLiteral("Pokaż poprawne odpowiedzi"), this);
    answersButton->setObjectName(QStringLiteral("pokaz_poprawne"));
    answersButton->setToolTip(QStringLiteral("Zamknij bez zapisu i zobacz poprawne nazwy na mapie"));
    answersButton->setGeometry(8, 273, 226, 25);
    answersButton->setAutoDefault(false);
    answersButton->hide();

    soundTimer = new QTimer(this);
    soundTimer->setObjectName(QStringLiteral("Timer1"));
    soundTimer->setInterval(1000);
    countdownTimer = new QTimer(this);
    countdownTimer->setObjectName(QStringLiteral("Timer2"));
    countdownTimer->setInterval(1000);

    connect(soundTimer, &QTimer::timeout, this, &ResultDialog::soundTick);
    connect(countdownTimer, &QTimer::timeout, this, &ResultDialog::countdownTick);
    connect(saveButton, &QPushButton::clicked, this, &ResultDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &ResultDialog::cancel);
    connect(answersButton, &QPushButton::clicked, this, &ResultDialog::showAnswers);
    connect(okButton, &QPushButton::clicked, this, &ResultDialog::sendToServer);
    connect(newUserButton, &QPushButton::clicked, this, &ResultDialog::addUser);
}

// A missing or unreadable picture leaves the label as it was. The label scales its contents, so
// the 48 by 48 pixmap is fitted into 49 by 33.
void ResultDialog::setGradeIcon(const QString &iconPath)
{
    if (!QFileInfo(iconPath).isFile())
        return;
    const QIcon icon(iconPath);
    const QPixmap pixmap = icon.pixmap(QSize(48, 48));
    if (!pixmap.isNull())
        gradeImage->setPixmap(pixmap);
}

// Fills all the result labels except the title, which activate writes when the dialog is shown.
void ResultDialog::setOutcome(const Outcome &outcome)
{
    m_outcome = outcome;
    timeLabel->setText(outcome.time);
    goodLabel->setText(QString::number(outcome.good));
    badLabel->setText(QString::number(outcome.bad));
    tasksLabel->setText(QString::number(outcome.tasks));
    gradeLabel->setText(outcome.grade);
    // Without an icon of its own (a series result) the picture shown before stays.
    if (!outcome.gradeIcon.isEmpty() && ProgramDir::exists(outcome.gradeIcon))
        setGradeIcon(ProgramDir::file(outcome.gradeIcon));
}

void ResultDialog::showOutcome(const Outcome &outcome)
{
    // The outcome must be stored before open(), since showing the dialog runs activate, which
    // reads the title, the bad count and the verdicts from it. The ending is reset too, so that
    // one left from an earlier showing is not reported again.
    setOutcome(outcome);
    m_ending = Ending::Closed;
    open();
}

bool ResultDialog::closesTest() const
{
    // The check box is hidden in client mode but keeps its tick, so its state alone would wrongly
    // answer yes there.
    return !m_session.isClient() && closeTestCheck->isChecked();
}

void ResultDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Reacting to them would restart the countdown and clear the chosen name.
    if (!event->spontaneous()) {
        activate();
        if (!saveButton->isHidden())
            saveButton->setFocus();
    }
}

// Runs on each showing and again after the users window closes, so it has to be repeatable: the
// list is emptied before it is filled, otherwise every name would appear twice.
void ResultDialog::activate()
{
    m_countdown = 30;
    nameCombo->clear();
    titleLabel->setText(m_outcome.title);

    const bool client = m_session.isClient();
    countdownLabel->setVisible(client);
    okButton->setVisible(client);
    saveButton->setVisible(!client);
    cancelButton->setVisible(!client);
    closeTestCheck->setVisible(!client);
    // Only a test with its markers still on the map can show its right answers.
    answersButton->setVisible(!client && m_outcome.bad > 0 && !m_outcome.verdicts.isEmpty());
    // isVisibleTo asks whether the button would show once the dialog does, so the answer doesn't
    // depend on the dialog being on screen already. The button ends at 273 + 25 = 298, which needs
    // the height of 302.
    setFixedSize(242, answersButton->isVisibleTo(this) ? 302 : 271);
    if (client) {
        countdownLabel->setText(QStringLiteral("Zamknięcie okna za: 30 sekund"));
        nameCombo->hide();
        nameEdit->show();
        nameEdit->setReadOnly(true);
        nameEdit->setText(m_session.pupilName());
        countdownTimer->start();
        return;
    }
    const QStringList users = m_settings.users();
    nameEdit->setReadOnly(false);
    nameEdit->setVisible(users.isEmpty());
    nameCombo->setVisible(!users.isEmpty());
    nameCombo->addItems(users);
    // No name is preselected, so save can tell that nobody has chosen yet and the result doesn't
    // land under the first pupil in the list.
    nameCombo->setCurrentIndex(-1);
    soundTimer->start();
}

// The timer repeats by nature; stopping it here makes this a single action one second after
// activate in local mode.
void ResultDialog::soundTick()
{
    if (m_outcome.topGrade())
        Sound::playIfExists(m_settings.topGradeSound());
    soundTimer->stop();
    System::defaultCursor();
}

void ResultDialog::countdownTick()
{
    // The number is shown before it is lowered: the first tick writes 30 and leaves 29, the
    // thirtieth writes 1 and leaves 0, and the thirty-first finds 0 and sends.
    if (m_countdown != 0) {
        countdownLabel->setText(QStringLiteral("Zamknięcie okna za: ") + QString::number(m_countdown)
                                + QStringLiteral(" sekund"));
        countdownLabel->repaint();
        --m_countdown;
        return;
    }
    sendToServer();
    countdownTimer->stop();
}

ResultRecord ResultDialog::record() const
{
    // isHidden looks at the widget's own flag, so it names the field activate chose even if the
    // dialog itself is not on screen. In client mode the field holds the session's pupil name.
    const QString user = nameEdit->isHidden() ? nameCombo->currentText() : nameEdit->text();
    return ResultRecord::fromOutcome(user, m_outcome);
}

// At most one of the two checks applies, as only one name field is shown. Either refusal returns
// before anything is written and moves the focus to the field that needs an answer.
void ResultDialog::save()
{
    if (!nameEdit->isHidden() && nameEdit->text().isEmpty()) {
        System::defaultCursor();
        Msg::plain(QStringLiteral("Aby zapisać wynik testu musisz wpisać (w polu na górze) swoje imię i nazwisko"));
        nameEdit->setFocus();
        return;
    }
    if (!nameCombo->isHidden() && nameCombo->currentIndex() < 0) {
        Msg::info(QStringLiteral("Orbivo: Zapis..."),
                  QStringLiteral("Aby zapisać wynik testu musisz wybrać (lista na górze) swoje imię i nazwisko"));
        nameCombo->setFocus();
        nameCombo->showPopup();
        return;
    }
    const bool saved = appendRecord();
    System::defaultCursor();
    if (!saved)
        return; // the window stays open so that the result is not lost
    finish(Ending::Saved);
}

void ResultDialog::cancel()
{
    System::defaultCursor();
    finish(Ending::Cancelled);
}

// Shows nothing itself: it closes without recording, and the ShowAnswers ending tells the listener
// of ended what the pupil wants.
void ResultDialog::showAnswers()
{
    System::defaultCursor();
    finish(Ending::ShowAnswers);
}

bool ResultDialog::appendRecord()
{
    // Only the name is taken from record(); the rest comes straight from the stored outcome.
    const ResultRecorder::Report report =
        ResultRecorder::local().record(RecordedResult::fromOutcome(record().user, m_outcome));
    // Notices are shown before the result is judged, so they appear even when the result was
    // stored. Only stored() decides whether save may close the window.
    tellRecorded(report);
    if (report.stored())
        return true;
    Msg::error(QStringLiteral("Orbivo: Zapis..."),
               QStringLiteral("Nie udało się zapisać wyniku testu w pliku %1.\r\n"
                              "Sprawdź, czy folder programu nie jest tylko do odczytu i czy na dysku jest "
                              "wolne miejsce, a potem spróbuj ponownie.\r\n"
                              "Okno wyniku pozostaje otwarte, aby wynik nie został utracony.")
                   .arg(ResultsFile::fileName()));
    return false;
}

void ResultDialog::tellRecorded(const ResultRecorder::Report &report)
{
    if (!report.fileNotice.isEmpty())
        Msg::warning(QStringLiteral("Orbivo: Plik wyników"), report.fileNotice);
    if (!report.journalNotice.isEmpty())
        Msg::warning(QStringLiteral("Orbivo: Dziennik wyników"), report.journalNotice);
}

// The pupil's name comes from the session, not from the field on screen. The verdicts are not
// copied into the line.
QString ResultDialog::serverLine() const
{
    Protocol::Result r;
    r.pupil = m_session.pupilName();
    r.title = m_outcome.title;
    r.time = m_outcome.time;
    r.tasks = m_outcome.tasks;
    r.good = m_outcome.good;
    r.bad = m_outcome.bad;
    r.grade = m_outcome.grade;
    return Protocol::resultLine(r);
}

void ResultDialog::sendToServer()
{
    // Stopped before sending, so that no later tick can send the same result a second time.
    countdownTimer->stop();
    m_session.sendToServer(serverLine());
    finish(Ending::SentToServer);
}

// The order matters: done() emits finished, whose handler passes m_ending on, so the ending and
// the client lock must be in place by then. The dialog code is Accepted even for a cancel; only
// the ending tells the cases apart.
void ResultDialog::finish(Ending ending)
{
    m_ending = ending;
    countdownTimer->stop();
    if (m_session.isClient())
        m_session.setLock(Session::Lock::ClientLock);
    done(QDialog::Accepted);
}

void ResultDialog::addUser()
{
    // open() returns at once, so the names can be refreshed only from the finished signal. If the
    // first user was added there, activate replaces the text field with the list, and a name
    // picked earlier has to be picked again.
    auto *users = new UsersDialog(m_settings, this);
    users->setAttribute(Qt::WA_DeleteOnClose);
    // Activated again once it has closed: the name choices come from the (possibly changed) users list.
    connect(users, &QDialog::finished, this, [this] { activate(); });
    users->open();
}

// Returns true when the key is used up. Ctrl+S counts as used in client mode too, although nothing
// is saved, and further modifiers such as Shift don't prevent the match.
bool ResultDialog::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_S || !(modifiers & Qt::ControlModifier))
        return false;
    if (!saveButton->isHidden()) // nothing is saved locally in client mode
        save();
    return true;
}

void ResultDialog::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key(), event->modifiers()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}
