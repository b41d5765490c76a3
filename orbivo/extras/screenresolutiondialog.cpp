#include "screenresolutiondialog.h"

#include "platform/dialogs.h"
#include "platform/screenmode.h"
#include "extras/screenhelpdialog.h"
#include "extras/windowlook.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Orbivo: Ekran");

QToolButton *flatButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(26);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

void openDisplaySettings()
{
    if (!ScreenMode::get().openSettingsTool())
        Msg::warning(Caption, QStringLiteral("Nie znaleziono narzędzia systemowego do ustawień ekranu.\r\n"
                                             "Zmień rozdzielczość w ustawieniach ekranu swojego systemu."));
}

ScreenResolutionDialog::ScreenResolutionDialog(QWidget *parent) : ButtonClosedDialog(parent)
{
    WindowLook::fixedDialog(this, QStringLiteral("Ekran"), Caption, 406, 248);
    WindowLook::fill(this, palette().color(QPalette::ToolTipBase));

    // From now on the program's tooltips are yellow.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, Qt::yellow);
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);
    QLabel *warning = WindowLook::label(QStringLiteral("UWAGA: ZALECANA ROZDZIELCZOŚĆ EKRANU!"), this,
                                        QStringLiteral("Label1"), QColor(128, 0, 0), true);
    warning->setAlignment(Qt::AlignCenter);
    column->addWidget(warning);
    column->addSpacing(6);
    column->addWidget(WindowLook::label(QStringLiteral("Aby Orbivo działał najlepiej, rozdzielczość ekranu powinna"),
                                        this, QStringLiteral("Label2")));
    column->addWidget(WindowLook::label(QStringLiteral("mieć wartość 800 (szerokość) i 600 (wysokość) czyli 800x600"),
                                        this, QStringLiteral("Label3")));
    column->addSpacing(6);
    column->addWidget(WindowLook::label(QStringLiteral("Co chcesz zrobić?"), this, QStringLiteral("Label4"),
                                        QColor(), true));
    column->addWidget(WindowLook::rule(this));

    helpButton = flatButton(QStringLiteral("SpeedButton1"),
                            QStringLiteral("Pokaż, jak wygląda zmiana rozdzielczości ekranu - Pomoc "),
                            QStringLiteral("Wyświetla pomoc jak to robić"), this);
    toolButton = flatButton(QStringLiteral("SpeedButton2"), QStringLiteral("Pokaż narzędzie systemowe Ekran - sam to zrobię"),
                            QStringLiteral("Pokazuje narzędzie systemowe Ekran"), this);
    switchButton = flatButton(QStringLiteral("SpeedButton3"), QStringLiteral("Spróbuj zmienić rozdzielczość ekranu na 800X600"),
                              QStringLiteral("Orbivo sam zmieni rozdzielczość ekranu na 800x600"), this);
    closeButton = flatButton(QStringLiteral("SpeedButton4"), QStringLiteral("Nie, nie chcę zmieniać. Zamknij okno"),
                             QStringLiteral("Nic nie rób i wyjdź z programu"), this);
    for (QAbstractButton *b : {helpButton, toolButton, switchButton, closeButton})
        column->addWidget(b);
    column->addStretch(1);

    connect(helpButton, &QAbstractButton::clicked, this, &ScreenResolutionDialog::showPictureHelp);
    connect(toolButton, &QAbstractButton::clicked, this, &openDisplaySettings);
    connect(switchButton, &QAbstractButton::clicked, this, &ScreenResolutionDialog::switchTo800x600);
    connect(closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
}

void ScreenResolutionDialog::showPictureHelp()
{
    auto *help = new ScreenHelpDialog(this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->open();
}

void ScreenResolutionDialog::switchTo800x600()
{
    switch (ScreenMode::get().switchTo(QSize(800, 600))) {
    case ScreenMode::Switch::Done:
        Msg::plain(QStringLiteral("Rozdzielczość ekranu została zmieniona"));
        break;
    case ScreenMode::Switch::NoSuchMode:
        Msg::warning(Caption, QStringLiteral("Ten monitor nie ma trybu 800x600, więc rozdzielczość ekranu nie "
                                             "została zmieniona.\r\nWybierz najbliższą rozdzielczość w narzędziu "
                                             "systemowym Ekran."));
        break;
    case ScreenMode::Switch::Refused:
        Msg::warning(Caption, QStringLiteral("System nie zgodził się na zmianę rozdzielczości ekranu na 800x600.\r\n"
                                             "Rozdzielczość ekranu nie została zmieniona."));
        break;
    case ScreenMode::Switch::NotPossible:
        Msg::warning(Caption, QStringLiteral("Na tym komputerze Orbivo nie może sam zmienić rozdzielczości ekranu.\r\n"
                                             "Zmień ją w narzędziu systemowym Ekran."));
        break;
    }
}
