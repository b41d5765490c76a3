/*
 * Builds and runs the dialog that closes a test. FormActivate picks one of two layouts from the
 * main window's clientMode and starts that layout's timer. In local mode the labels are gathered
 * by record() and appended to the results file; in client mode they are joined by serverLine() and
 * sent over the link, on a click or when the countdown ends. Both paths set closeState before
 * asking the main window to close the test window, because that window consults the value. They
 * then end in closeWindow(), which runs FormClose() before finishing the dialog.
 */
#include "twynik_test.h"

#include "resultsfile.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "results/tuzytkownicy_programu.h"
#include "net/serverlink.h"
#include "shell/app.h"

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
// Compared with the whole text of the grade label, so the caller must write the grade in exactly
// this form for the sound to play.
const QString TopGrade = QStringLiteral("Celujący (6)");
const QString ClientPanelText = QStringLiteral("Tryb: Klient-Server");

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
              const QString &colour = QString(), bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text keeps a name that looks like markup from being interpreted as rich text.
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

// The title hint without a close-button hint leaves the frame with just a caption. Several
// controls are deliberately stacked: imie and cmb_imie share one rectangle, Label7 lies over
// Check, and Ok_KS covers Zapisz and Anuluj. FormActivate must therefore show one of each group
// and hide the other.
Twynik_test::Twynik_test(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("wynik_test"));
    setWindowTitle(QStringLiteral("Wynik testu"));
    setFixedSize(242, 271);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    setPalette(pal);

    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("Użytkownik"), QRect(8, 8, 120, 16));
    Button1 = new QPushButton(QStringLiteral("Nowy..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Nowy użytkownik"));
    Button1->setGeometry(163, 4, 70, 22);
    // Without this, giving the button focus would take the default role from Zapisz, and Enter
    // would open the users dialog instead of saving.
    Button1->setAutoDefault(false);
    imie = new QLineEdit(this);
    imie->setObjectName(QStringLiteral("imie"));
    imie->setGeometry(8, 28, 225, 21);
    cmb_imie = new QComboBox(this);
    cmb_imie->setObjectName(QStringLiteral("cmb_imie"));
    cmb_imie->setGeometry(8, 28, 225, 21);
    cmb_imie->setMaxVisibleItems(15);

    Test = label(this, QStringLiteral("Test"), QString(), QRect(8, 54, 226, 32), QStringLiteral("navy"), true);
    Test->setWordWrap(true);
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("Czas testu:"), QRect(8, 88, 110, 16), QString(), true);
    lbl_czas = label(this, QStringLiteral("lbl_czas"), QString(), QRect(124, 88, 110, 16), QString(), true);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 106, 226, 4);
    Label6 = label(this, QStringLiteral("Label6"), QStringLiteral("Zadań do wykonania:"), QRect(8, 112, 152, 16), QStringLiteral("black"), true);
    zadan = label(this, QStringLiteral("zadan"), QString(), QRect(164, 112, 70, 16), QStringLiteral("black"), true);
    Label3 = label(this, QStringLiteral("Label3"), QStringLiteral("Dobrych odpowiedzi:"), QRect(8, 130, 152, 16), QStringLiteral("green"), true);
    lbl_dobre = label(this, QStringLiteral("lbl_dobre"), QString(), QRect(164, 130, 70, 16), QStringLiteral("green"), true);
    Label4 = label(this, QStringLiteral("Label4"), QStringLiteral("Błędnych odpowiedzi:"), QRect(8, 148, 152, 16), QStringLiteral("red"), true);
    lbl_zle = label(this, QStringLiteral("lbl_zle"), QString(), QRect(164, 148, 70, 16), QStringLiteral("red"), true);
    Label5 = label(this, QStringLiteral("Label5"), QStringLiteral("Ocena:"), QRect(8, 166, 50, 16), QStringLiteral("blue"), true);
    ocena = label(this, QStringLiteral("ocena"), QString(), QRect(58, 166, 176, 16), QStringLiteral("blue"), true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(96, 186, 49, 33);
    Image1->setScaledContents(true);
    Label7 = label(this, QStringLiteral("Label7"), QStringLiteral("Zamknięcie okna za: 30 sekund"), QRect(8, 222, 226, 16));
    Label7->setAlignment(Qt::AlignCenter);
    Check = new QCheckBox(QStringLiteral("Automatycznie zamknij ten test"), this);
    Check->setObjectName(QStringLiteral("Check"));
    Check->setChecked(true);
    Check->setGeometry(8, 221, 226, 18);
    Zapisz = new QPushButton(QStringLiteral("Zapisz test"), this);
    Zapisz->setObjectName(QStringLiteral("Zapisz"));
    Zapisz->setToolTip(QStringLiteral("Zapisz ten test"));
    Zapisz->setGeometry(8, 243, 110, 25);
    Zapisz->setDefault(true);
    Anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj->setObjectName(QStringLiteral("Anuluj"));
    Anuluj->setToolTip(QStringLiteral("Wyjście bez zapisu"));
    Anuluj->setGeometry(124, 243, 110, 25);
    Ok_KS = new QPushButton(QStringLiteral("OK"), this);
    Ok_KS->setObjectName(QStringLiteral("Ok_KS"));
    Ok_KS->setFlat(true);
    Ok_KS->setGeometry(8, 240, 226, 28);
    Ok_KS->setStyleSheet(QStringLiteral("QPushButton { background-color: navy; color: white; border: 1px solid navy; "
                                         "font-weight: bold; font-size: 16px; }"));
    Ok_KS->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);

    connect(Timer1, &QTimer::timeout, this, &Twynik_test::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &Twynik_test::Timer2Timer);
    connect(Zapisz, &QPushButton::clicked, this, &Twynik_test::ZapiszClick);
    connect(Anuluj, &QPushButton::clicked, this, &Twynik_test::AnulujClick);
    connect(Ok_KS, &QPushButton::clicked, this, &Twynik_test::Ok_KSClick);
    connect(Button1, &QPushButton::clicked, this, &Twynik_test::Button1Click);
}

void Twynik_test::setGradeIcon(const QString &iconPath)
{
    if (!QFileInfo(iconPath).isFile())
        return;
    // QIcon reports no error for a file it cannot read, so the null pixmap check below catches
    // that case and leaves the old picture. The pixmap may come back smaller than 48 x 48; the
    // label scales it to its own 49 x 33.
    const QIcon icon(iconPath);
    const QPixmap pixmap = icon.pixmap(QSize(48, 48));
    if (!pixmap.isNull())
        Image1->setPixmap(pixmap);
}

void Twynik_test::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. They must not restart the countdown or clear the chosen name.
    if (!event->spontaneous()) {
        FormActivate();
        if (!Zapisz->isHidden())
            Zapisz->setFocus();
    }
}

// Also called by Button1Click while the dialog is open, so it has to reset the state completely.
// The list is cleared before it is refilled, otherwise each activation would add the users again.
void Twynik_test::FormActivate()
{
    testFinished = 1;
    countdown = 30;
    closeState = 2;
    cmb_imie->clear();
    Test->setText(Form1->Label1->text());
    System::pump();

    const bool client = Form1->clientMode == 1;
    Label7->setVisible(client);
    Ok_KS->setVisible(client);
    Zapisz->setVisible(!client);
    Anuluj->setVisible(!client);
    Check->setVisible(!client);
    if (client) {
        Label7->setText(QStringLiteral("Zamknięcie okna za: 30 sekund"));
        cmb_imie->hide();
        imie->show();
        imie->setReadOnly(true);
        imie->setText(Form1->pupilName);
        // Returning here leaves Timer1 unstarted, so this activation starts no top-grade sound in
        // client mode.
        Timer2->start();
        return;
    }
    const QStringList &users = Form1->settings.users;
    imie->setReadOnly(false);
    // With an empty users list the name is typed; with one or more users it is picked from the
    // list.
    imie->setVisible(users.isEmpty());
    cmb_imie->setVisible(!users.isEmpty());
    cmb_imie->addItems(users);
    // Adding items to an empty combo box selects the first one. Index -1 undoes that, so
    // ZapiszClick can tell that nobody has been chosen and no result is saved under the first user
    // by accident.
    cmb_imie->setCurrentIndex(-1);
    Timer1->start();
}

void Twynik_test::Timer1Timer()
{
    if (ocena->text() == TopGrade)
        Sound::playIfExists(Form1->settings.topGradeSound);
    // The timer repeats by default; stopping it here gives one shot per activation.
    Timer1->stop();
    System::defaultCursor();
}

void Twynik_test::Timer2Timer()
{
    // The number is shown before it is lowered: the first tick shows 30 and leaves 29, the
    // thirtieth shows 1 and leaves 0, and the thirty-first confirms the result.
    if (countdown != 0) {
        Label7->setText(QStringLiteral("Zamknięcie okna za: ") + QString::number(countdown) + QStringLiteral(" sekund"));
        Label7->repaint();
        --countdown;
        return;
    }
    Ok_KSClick();
    Timer2->stop();
}

ResultRecord Twynik_test::record() const
{
    // isHidden() reads the field's own flag, unlike isVisible(), which is also false whenever the
    // dialog itself is off screen.
    const QString user = imie->isHidden() ? cmb_imie->currentText() : imie->text();
    // Filled by position, so the order must stay in step with ResultRecord.
    return {user, Test->text(), lbl_czas->text(), zadan->text(), lbl_dobre->text(), lbl_zle->text(), ocena->text()};
}

void Twynik_test::ZapiszClick()
{
    if (!imie->isHidden() && imie->text().isEmpty()) {
        System::defaultCursor();
        Msg::plain(QStringLiteral("Aby zapisać wynik testu musisz wpisać (w polu na górze) swoje imię i nazwisko"));
        imie->setFocus();
        return;
    }
    if (!cmb_imie->isHidden() && cmb_imie->currentIndex() < 0) {
        Msg::info(QStringLiteral("Orbivo: Zapis..."),
                  QStringLiteral("Aby zapisać wynik testu musisz wybrać (lista na górze) swoje imię i nazwisko"));
        cmb_imie->setFocus();
        cmb_imie->showPopup();
        return;
    }
    closeState = 0;
    const bool saved = Dopisz_wynik();
    System::defaultCursor();
    if (!saved) {
        closeState = 2; // the window stays open so that the result is not lost
        return;
    }
    // Reached only after a successful save; closeState is 0 by now, so the test window no longer
    // refuses to close.
    closeTestWindowIfTicked();
    closeWindow();
}

void Twynik_test::AnulujClick()
{
    System::defaultCursor();
    closeState = 0;
    closeTestWindowIfTicked();
    closeWindow();
}

void Twynik_test::closeTestWindowIfTicked()
{
    // When unticked, the test window stays open, and closeState 0 still lets it be closed later.
    if (Check->isChecked())
        Form1->Zamknij_MDIClick();
}

bool Twynik_test::Dopisz_wynik()
{
    if (ResultsFile::append(record()))
        return true;
    // The promise in this text is kept by ZapiszClick, which returns before closeWindow() when
    // this method gives false.
    Msg::error(QStringLiteral("Orbivo: Zapis..."),
               QStringLiteral("Nie udało się zapisać wyniku testu w pliku %1.\r\n"
                              "Sprawdź, czy folder programu nie jest tylko do odczytu i czy na dysku jest "
                              "wolne miejsce, a potem spróbuj ponownie.\r\n"
                              "Okno wyniku pozostaje otwarte, aby wynik nie został utracony.")
                   .arg(ResultsFile::fileName()));
    return false;
}

QString Twynik_test::serverLine() const
{
    const QStringList fields = {Form1->pupilName, Form1->Label1->text(), lbl_czas->text(), zadan->text(),
                                lbl_dobre->text(), lbl_zle->text(), ocena->text()};
    // The 2 is joined directly to the first field and a ^ follows each field, the last included:
    // seven fields a to g give 2a^b^c^d^e^f^g^.
    return QStringLiteral("2") + fields.join(QLatin1Char('^')) + QLatin1Char('^');
}

void Twynik_test::Ok_KSClick()
{
    // Stopped first so that no later tick can confirm the same result again.
    Timer2->stop();
    closeState = 1;
    // With no link, or a closed one, nothing is sent and the closing steps still run.
    if (Form1->link && Form1->link->isOpen())
        Form1->link->sendLine(serverLine());
    System::pump();
    closeWindow();
    // The test window closes in client fashion now that the close state is 1.
    Form1->clientMode = 0;
    Form1->Zamknij_MDIClick();
    // Restored because the next FormActivate chooses the client layout from this value.
    Form1->clientMode = 1;
    Form1->showBackground(true);
}

void Twynik_test::FormClose()
{
    // Decided by the text of the main window's panel, not by clientMode, so the constant must
    // match that text exactly.
    if (Form1->panelText(2) == ClientPanelText)
        Form1->clientLock();
}

void Twynik_test::closeWindow()
{
    FormClose();
    // reject() does nothing, so saving, cancelling and confirming all finish here. The code is
    // Accepted even after Anuluj, so it cannot tell a caller whether the result was saved. The
    // calling handler still runs to its end afterwards.
    done(QDialog::Accepted);
}

void Twynik_test::Button1Click()
{
    {
        // The inner block destroys the users dialog before the refresh. That refresh drops the
        // selected name and, in client mode, starts the countdown again from 30.
        TUzytkownicy_programu users(this);
        users.exec();
    }
    // Activated again: the name choices come from the (possibly changed) users list.
    FormActivate();
}

bool Twynik_test::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifiers are ignored, so Ctrl+Shift+S counts too.
    if (key != Qt::Key_S || !(modifiers & Qt::ControlModifier))
        return false;
    if (!Zapisz->isHidden()) // nothing is saved locally in client mode
        ZapiszClick();
    return true;
}

void Twynik_test::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to QDialog, which gives Enter to the default button and turns Esc into the
    // empty reject().
    if (FormKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}
