// The legend, the write-to-author window, the screen-resolution advice with its picture help,
// the about window and the help, on their own and opened by the main window's commands.
#include "doubles.h"

#include "extras/aboutwindow.h"
#include "extras/helpfile.h"
#include "extras/legenddialog.h"
#include "extras/screenhelpdialog.h"
#include "extras/screenresolutiondialog.h"
#include "extras/writetoauthordialog.h"
#include "platform/programdir.h"
#include "platform/screenmode.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <memory>

namespace {
const QString Email = QStringLiteral("autor@orbivo.example");

// Runs an action that shows a modal window, opened without a loop of its own (as the program
// opens them) or in one (a test's exec()); once the window is up, `inside` runs on it and the
// window is closed if it is still open. Returns the object name of the window that was shown.
QString whileModal(const std::function<void()> &action, const std::function<void(QWidget *)> &inside = {})
{
    struct Watch
    {
        QString seen;
        bool done = false;
        std::function<void(QWidget *)> inside;
    };
    auto watch = std::make_shared<Watch>();
    watch->inside = inside;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [watch, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (watch->done)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            if (auto again = weak.lock())
                QTimer::singleShot(10, [again] { (*again)(); });
            return;
        }
        watch->done = true;
        watch->seen = modal->objectName();
        if (watch->inside)
            watch->inside(modal);
        if (QApplication::activeModalWidget() == modal)
            modal->close();
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    action();
    // Not up in time: the caller sees an empty name.
    static_cast<void>(QTest::qWaitFor([&] { return watch->done; }, 2000));
    watch->done = true;
    return watch->seen;
}

QStringList labelTexts(QWidget *w, const QString &prefix)
{
    QStringList out;
    for (int i = 1;; ++i) {
        auto *l = w->findChild<QLabel *>(prefix + QString::number(i));
        if (!l)
            return out;
        out << l->text();
    }
}
} // namespace

class TestSmallWindows : public QObject
{
    Q_OBJECT
private slots:
    void legendTexts();
    void legendHelpAndKeys();
    void letterNeedsSubjectAndBody();
    void letterGoesToTheMailProgram();
    void problemReportPrefillsAndIsForgotten();
    void letterKeptWhenNoMailProgram();
    void screenSwitch_data();
    void screenSwitch();
    void screenToolsAndPictureHelp();
    void settingsToolOfTheDesktop();
    void aboutLinksAndAuthor();
    void commandsOfTheMainWindow();
};

void TestSmallWindows::legendTexts()
{
    TestEnvironment env;
    LegendDialog legend;
    QCOMPARE(legend.objectName(), QStringLiteral("Legenda"));
    QCOMPARE(legend.windowTitle(), QStringLiteral("Legenda"));
    QCOMPARE(legend.size(), QSize(527, 358));
    const QStringList abbreviations = {
        "Jez.    - Jezioro",   "G.       - Pasmo górskie (góry)", "Szcz.  - Szczyt górski",
        "Płw.    - Półwysep",  "W.       - Wyspa",               "Lod.    - Lodowiec",
        "P.        - Pustynia", "Rz.      - Rzeka",              "Zat.     -Zatoka",
        "M.       - Morze",    "Niz.     - Nizina",              "Wyż.    - Wyżyna",
        "Poj.     - Pojezierze", "Pob.    - Pobrzeże"};
    QCOMPARE(labelTexts(&legend, "Skrot"), abbreviations);
    QCOMPARE(labelTexts(&legend, "Label"),
             (QStringList{"<- Okno puste - użytkownik nic nie wybrał (standardowo na początku testu)",
                          "<- Wybrane na mapie pole i miejsce przez użytkownika",
                          "<- Zaznaczona na mapie poprawna wartość (po zakończeniu testu)",
                          "<- Zaznaczona na mapie błędna wartość (po zakończeniu tesu)", "Skróty"}));
    // The sample markers look as the test window's markers do.
    const QList<QPair<QColor, QString>> markers = {
        {QColor(0, 0, 255), ""}, {QColor(255, 255, 255), "Azja"}, {QColor(0, 255, 0), "Europa"}, {QColor(255, 0, 0), "Afryka"}};
    for (int i = 0; i < markers.size(); ++i) {
        auto *m = legend.findChild<QLabel *>(QStringLiteral("Panel%1").arg(i + 1));
        QVERIFY(m);
        QCOMPARE(m->size(), QSize(73, 25));
        QCOMPARE(m->palette().color(QPalette::Window), markers[i].first);
        QCOMPARE(m->text(), markers[i].second);
        QCOMPARE(m->frameShadow() == QFrame::Sunken, i > 0);
    }
}

void TestSmallWindows::legendHelpAndKeys()
{
    TestEnvironment env;
    {
        LegendDialog legend;
        legend.show();
        legend.helpButton->click();
        QCOMPARE(env.dialogs.texts(), QStringList{"BŁĄD: Nie mogę odszukać programu Pomocy na Twoin dysku"});
        QVERIFY(legend.isVisible());
        QTest::keyClick(&legend, Qt::Key_Escape);
        QVERIFY(!legend.isVisible());
    }
    env.dialogs.clear();
    env.touch("Pocz.chm");
    LegendDialog legend;
    legend.show();
    legend.helpButton->click();
    QVERIFY(env.dialogs.calls.isEmpty());
    QCOMPARE(env.shell.opened, QStringList{env.path("Pocz.chm")});
    QVERIFY(!legend.isVisible());
}

void TestSmallWindows::letterNeedsSubjectAndBody()
{
    TestEnvironment env;
    WriteToAuthorDialog mail;
    QCOMPARE(mail.objectName(), QStringLiteral("e_mail"));
    QCOMPARE(mail.windowTitle(), QStringLiteral("Napisz do autora"));
    mail.show();
    mail.bodyEdit->setPlainText("treść");
    mail.sendButton->click();
    QCOMPARE(env.dialogs.texts(), QStringList{"Przed wysłaniem, musisz wpisać temat wiadomości"});
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::None); // the plain box

    env.dialogs.clear();
    mail.subjectEdit->setText("Temat");
    mail.bodyEdit->clear();
    mail.sendButton->click();
    QCOMPARE(env.dialogs.texts(), QStringList{"Przed wysłaniem, musisz wpisać treść wiadomości"});
    QVERIFY(env.shell.opened.isEmpty());
    QVERIFY(mail.isVisible());
    QCOMPARE(mail.subjectEdit->text(), QStringLiteral("Temat"));
}

void TestSmallWindows::letterGoesToTheMailProgram()
{
    TestEnvironment env;
    WriteToAuthorDialog mail;
    mail.show();
    mail.subjectEdit->setText("Mapa & pytanie?");
    mail.bodyEdit->setPlainText("Linia 1\nLinia #2\n100%");
    mail.sendButton->click();
    QVERIFY(env.dialogs.calls.isEmpty());
    QCOMPARE(env.shell.opened,
             QStringList{"mailto:" + Email + "?Subject=Mapa%20%26%20pytanie%3F&Body=%0D%0ALinia%201%0D%0ALinia%20%232%0D%0A100%25"});
    QVERIFY(!mail.isVisible());
    QCOMPARE(mail.result(), int(QDialog::Accepted));
    QVERIFY(mail.subjectEdit->text().isEmpty());
    QVERIFY(mail.bodyEdit->toPlainText().isEmpty());
}

// The checker's report fills the letter once; the next opening starts empty again.
void TestSmallWindows::problemReportPrefillsAndIsForgotten()
{
    TestEnvironment env;
    WriteToAuthorDialog mail;
    mail.prefillProblemReport("Brak pliku: PM.dat\r\nBrak pliku: PM_o.dat");
    QCOMPARE(mail.subjectEdit->text(), QStringLiteral("Orbivo: Problem z testami..."));
    QCOMPARE(whileModal([&] { mail.exec(); },
                        [&](QWidget *) {
                            QCOMPARE(mail.bodyEdit->toPlainText(), QStringLiteral("Brak pliku: PM.dat\nBrak pliku: PM_o.dat"));
                            QTest::keyClick(&mail, Qt::Key_Escape);
                        }),
             QStringLiteral("e_mail"));
    QVERIFY(env.shell.opened.isEmpty());
    whileModal([&] { mail.exec(); }, [&](QWidget *) {
        QVERIFY(mail.subjectEdit->text().isEmpty());
        QVERIFY(mail.bodyEdit->toPlainText().isEmpty());
        QCOMPARE(QApplication::focusWidget(), mail.sendButton);
        mail.cancelButton->click();
    });
    QVERIFY(env.shell.opened.isEmpty());
}

void TestSmallWindows::letterKeptWhenNoMailProgram()
{
    TestEnvironment env;
    env.shell.unopenable = {"100%25"};
    WriteToAuthorDialog mail;
    mail.show();
    mail.subjectEdit->setText("Temat");
    mail.bodyEdit->setPlainText("100%");
    mail.sendButton->click();
    QCOMPARE(env.shell.opened.size(), 1);
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Warning);
    QVERIFY(env.dialogs.last().text.contains(Email));
    QVERIFY(mail.isVisible());
    QCOMPARE(mail.bodyEdit->toPlainText(), QStringLiteral("100%"));
}

void TestSmallWindows::screenSwitch_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("done") << int(ScreenMode::Switch::Done) << "" << "Rozdzielczość ekranu została zmieniona";
    QTest::newRow("no such mode") << int(ScreenMode::Switch::NoSuchMode) << "Orbivo: Ekran" << "nie ma trybu 800x600";
    QTest::newRow("refused") << int(ScreenMode::Switch::Refused) << "Orbivo: Ekran" << "System nie zgodził się";
    QTest::newRow("not possible") << int(ScreenMode::Switch::NotPossible) << "Orbivo: Ekran" << "nie może sam zmienić";
}

void TestSmallWindows::screenSwitch()
{
    QFETCH(int, answer);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    TestEnvironment env;
    env.screenMode.answer = ScreenMode::Switch(answer);
    ScreenResolutionDialog screen;
    screen.show();
    screen.switchButton->click();
    QCOMPARE(env.screenMode.switches, QList<QSize>{QSize(800, 600)});
    QCOMPARE(env.dialogs.calls.size(), 1);
    if (caption.isEmpty())
        QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::None); // the plain box
    else
        QCOMPARE(env.dialogs.last().caption, caption);
    QVERIFY2(env.dialogs.last().text.contains(text), qPrintable(env.dialogs.last().text));
    QVERIFY(screen.isVisible());
}

void TestSmallWindows::screenToolsAndPictureHelp()
{
    TestEnvironment env;
    ScreenResolutionDialog screen;
    QCOMPARE(screen.objectName(), QStringLiteral("Ekran"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Orbivo: Ekran"));
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::yellow));
    QCOMPARE(labelTexts(&screen, "Label"),
             (QStringList{"UWAGA: ZALECANA ROZDZIELCZOŚĆ EKRANU!", "Aby Orbivo działał najlepiej, rozdzielczość ekranu powinna",
                          "mieć wartość 800 (szerokość) i 600 (wysokość) czyli 800x600", "Co chcesz zrobić?"}));
    screen.show();
    // Only its buttons close it.
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(screen.isVisible());

    screen.toolButton->click();
    QCOMPARE(env.screenMode.toolsOpened, 1);
    QVERIFY(env.dialogs.calls.isEmpty());
    env.screenMode.toolPresent = false;
    screen.toolButton->click();
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Orbivo: Ekran"));
    QVERIFY(env.dialogs.last().text.startsWith("Nie znaleziono narzędzia systemowego"));

    env.screenMode.toolPresent = true;
    const QString shown = whileModal([&] { screen.helpButton->click(); }, [&](QWidget *w) {
        auto *help = qobject_cast<ScreenHelpDialog *>(w);
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("Pomoc_ekran"));
        QCOMPARE(help->size(), QSize(604, 487));
        QVERIFY(!help->picture->pixmap().isNull());
        QCOMPARE(labelTexts(help, "Label"),
                 (QStringList{"Zakładka Ustawienia", "Rozdzielczość ekranu", "Poprawnie ustawiona"}));
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(help->isVisible());
        help->toolButton->click();
        QVERIFY(help->isVisible());
        help->closeButton->click();
        QVERIFY(!help->isVisible());
    });
    QCOMPARE(shown, QStringLiteral("Pomoc_ekran"));
    QCOMPARE(env.screenMode.toolsOpened, 3);
    QVERIFY(screen.isVisible());
    screen.closeButton->click();
    QVERIFY(!screen.isVisible());
}

// The desktop's own display settings program first, else any other that is installed.
void TestSmallWindows::settingsToolOfTheDesktop()
{
    QTemporaryDir bin;
    auto install = [&](const QString &name) {
        QFile f(bin.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    QVERIFY(DisplaySettingsTool::find({"XFCE"}, {bin.path()}).program.isEmpty());
    install("arandr");
    install("xfce4-display-settings");
    install("gnome-control-center");

    const DisplaySettingsTool::Program xfce = DisplaySettingsTool::find({"XFCE"}, {bin.path()});
    QCOMPARE(xfce.program, bin.filePath("xfce4-display-settings"));
    const DisplaySettingsTool::Program gnome = DisplaySettingsTool::find({"ubuntu", "GNOME"}, {bin.path()});
    QCOMPARE(gnome.program, bin.filePath("gnome-control-center"));
    QCOMPARE(gnome.arguments, QStringList{"display"});
    // A desktop without a known tool of its own gets the first installed one.
    QCOMPARE(DisplaySettingsTool::find({"sway"}, {bin.path()}).program, bin.filePath("gnome-control-center"));
}

void TestSmallWindows::aboutLinksAndAuthor()
{
    TestEnvironment env;
    AboutWindow about;
    QCOMPARE(about.objectName(), QStringLiteral("O_mnie"));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    about.show();

    // The author's name turns bold under the mouse.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(about.authorLabel, &enter);
    QVERIFY(about.authorLabel->font().bold());
    QApplication::sendEvent(about.authorLabel, &leave);
    QVERIFY(!about.authorLabel->font().bold());
    // A link under the mouse is red, the other blue; leaving the group makes both blue.
    QApplication::sendEvent(about.webLink, &enter);
    QCOMPARE(about.webLink->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(about.emailLink->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QApplication::sendEvent(about.addresses, &leave);
    QCOMPARE(about.webLink->palette().color(QPalette::WindowText), QColor(Qt::blue));

    QTest::mouseClick(about.emailLink, Qt::LeftButton);
    QTest::mouseClick(about.webLink, Qt::LeftButton);
    QCOMPARE(env.shell.opened, (QStringList{"mailto:" + Email, "https://orbivo.example/"}));

    QTest::mouseClick(about.authorLabel, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList{"BŁĄD: Nie mogę odszukać programu O autorze na Twoin dysku"});
    QVERIFY(about.isVisible());
    env.touch(Shell::executableName("Vizytka"));
    QTest::mouseClick(about.authorLabel, Qt::LeftButton);
    QCOMPARE(env.shell.started.size(), 1);
    QCOMPARE(env.shell.started.first().first, env.path(Shell::executableName("Vizytka")));
    QVERIFY(env.shell.started.first().second.isEmpty());
    QVERIFY(!about.isVisible());

    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

void TestSmallWindows::commandsOfTheMainWindow()
{
    TestEnvironment env;
    PermanentWindows windows;
    MainWindow *main = mainWindow();
    QCOMPARE(whileModal([&] { main->command("legenda2")->trigger(); }), QStringLiteral("Legenda"));
    QCOMPARE(whileModal([&] { main->command("rozdzielczosc")->trigger(); }), QStringLiteral("Ekran"));
    QVERIFY(env.screenMode.switches.isEmpty());

    // The permanent write-to-author window, empty when opened from the main window.
    whileModal([&] { main->command("ToolButton6")->trigger(); }, [&](QWidget *w) {
        auto *mail = qobject_cast<WriteToAuthorDialog *>(w);
        QVERIFY(mail);
        QVERIFY(mail->subjectEdit->text().isEmpty());
        mail->subjectEdit->setText("Temat");
        mail->bodyEdit->setPlainText("Treść");
        mail->sendButton->click();
    });
    QCOMPARE(env.shell.opened, QStringList{"mailto:" + Email + "?Subject=Temat&Body=%0D%0ATre%C5%9B%C4%87"});

    // The about window grows in to its designed size and stays open without being modal.
    main->command("pomoc2")->trigger();
    AboutWindow *about = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("O_mnie"))
            about = qobject_cast<AboutWindow *>(w);
    }
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(about->size(), QSize(AboutWindow::DesignedWidth, AboutWindow::DesignedHeight));
    about->okButton->click();
    QVERIFY(!about->isVisible());
}

QTEST_MAIN(TestSmallWindows)
#include "tst_smallwindows.moc"
