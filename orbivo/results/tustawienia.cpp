/*
 * Lets the user edit the program's preferences and user list in a modal dialog and stores them
 * when applied. Each showing goes from showEvent through FormActivate to Odczyt_danych, which
 * fills the controls from the settings file and from the main window's settings. The button
 * handlers then change the controls alone. Zapisz_dane carries them out again, to the file first
 * and to the main window's settings after that, so a failed write leaves both as they were.
 * Reading and writing share one line order, and a change to it must be made on both sides.
 */
#include "tustawienia.h"

#include "konf.h"
#include "userlist.h"
#include "shell/app.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Works for widget types with a constructor taking a text and a parent. The parent owns the
// result, and the geometry is relative to that parent, so controls in a group box count from the
// box's corner.
template <typename T>
T *control(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *c = new T(text, parent);
    c->setObjectName(name);
    c->setGeometry(geometry);
    return c;
}

QGroupBox *group(QWidget *parent, const QString &title, const QRect &geometry)
{
    auto *g = new QGroupBox(title, parent);
    g->setGeometry(geometry);
    return g;
}

// Read-only, so a path gets in through the file dialog of chooseSound and not by typing.
QLineEdit *soundEdit(QWidget *parent, const QString &name, int top)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setGeometry(12, top, 322, 21);
    return e;
}

// The written form of a yes/no preference. Odczyt_danych takes exactly "1" as yes, so the two must
// agree.
QString flag(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

// These flags leave a title bar without a close button; the ways out are the two buttons at the
// bottom and Esc.
TUstawienia::TUstawienia(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Ustawienia"));
    setWindowTitle(QStringLiteral("Ustawienia..."));
    setFixedSize(394, 445);
    setModal(true);
    QFont designFont = font(); // the designed 8-point dialog font, so that every caption fits
    // In pixels, like the fixed geometry below, so that text and boxes keep their proportions
    // whatever the system's font resolution.
    designFont.setPixelSize(11);
    setFont(designFont);

    heading = control<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Ustawienia domyślne programu Orbivo"),
                              QRect(8, 6, 378, 20));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);

    // Radio buttons exclude each other within one parent. Separate group boxes are what keep the
    // window choice and the wizard choice independent.
    QGroupBox *look = group(this, QStringLiteral(" Wygląd "), QRect(8, 30, 378, 62));
    max = control<QRadioButton>(look, QStringLiteral("max"), QStringLiteral("Uruchamiaj w postaci zmaksymilizowanej"),
                                QRect(12, 18, 360, 19));
    normal = control<QRadioButton>(look, QStringLiteral("normal"), QStringLiteral("Uruchamiaj w postaci normalnej"),
                                   QRect(12, 38, 360, 19));
    // Preselects a button so that the pair has an answer even when the settings file is missing or
    // too short.
    max->setChecked(true);

    QGroupBox *wizard = group(this, QStringLiteral(" Kreator "), QRect(8, 96, 378, 62));
    k_tak = control<QRadioButton>(wizard, QStringLiteral("k_tak"),
                                  QStringLiteral("Zawsze uruchamiaj Kreator testów po uruchomieniu"), QRect(12, 18, 360, 19));
    k_nie = control<QRadioButton>(wizard, QStringLiteral("k_nie"),
                                  QStringLiteral("Nie uruchamiaj Kreatora testów po uruchomieniu"), QRect(12, 38, 360, 19));
    k_tak->setChecked(true);

    QGroupBox *sounds = group(this, QStringLiteral(" Dźwięki "), QRect(8, 162, 378, 106));
    control<QLabel>(sounds, QStringLiteral("Label2"), QStringLiteral("Dźwięk gdy upuszczasz nazwę w pole"),
                    QRect(12, 18, 360, 16));
    d1 = soundEdit(sounds, QStringLiteral("d1"), 35);
    d11 = control<QPushButton>(sounds, QStringLiteral("d11"), QStringLiteral("..."), QRect(338, 34, 28, 23));
    control<QLabel>(sounds, QStringLiteral("Label3"), QStringLiteral("Dźwięk dla oceny celującej"),
                    QRect(12, 60, 360, 16));
    d2 = soundEdit(sounds, QStringLiteral("d2"), 77);
    d21 = control<QPushButton>(sounds, QStringLiteral("d21"), QStringLiteral("..."), QRect(338, 76, 28, 23));
    d11->setToolTip(QStringLiteral("Zmień dźwięk"));
    d21->setToolTip(QStringLiteral("Zmień dźwięk"));

    QGroupBox *modes = group(this, QStringLiteral("Tryby"), QRect(8, 272, 378, 44));
    tryb = control<QCheckBox>(modes, QStringLiteral("tryb"),
                              QStringLiteral("Usuwaj nazwy pól gdy został wybrany element (zaznaczony na mapie)"),
                              QRect(8, 18, 366, 19));
    tryb->setChecked(true);
    // The longest caption of the window: a smaller font where the system's font is wide.
    for (QFont f = designFont; tryb->sizeHint().width() > tryb->width() && f.pixelSize() > 8;) {
        // Goes from 11 pixels down to 8 at the lowest, so at most three steps, and stops there
        // even if the caption is still too wide.
        f.setPixelSize(f.pixelSize() - 1);
        tryb->setFont(f);
    }

    control<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Lista użytkowników aplikacji"), QRect(8, 322, 290, 16));
    lista = new QListWidget(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setGeometry(8, 340, 292, 66);
    nowy = control<QPushButton>(this, QStringLiteral("nowy"), QStringLiteral("Nowy"), QRect(306, 340, 80, 25));
    nowy->setToolTip(QStringLiteral("Nowy użytkownik"));
    Usun = control<QPushButton>(this, QStringLiteral("Usun"), QStringLiteral("Usuń"), QRect(306, 370, 80, 25));
    Usun->setToolTip(QStringLiteral("Usuń użytkownika"));

    Arch_KS = control<QPushButton>(this, QStringLiteral("Arch_KS"), QStringLiteral("Architektura Klient-Server"),
                                   QRect(8, 414, 170, 25));
    Zastosuj = control<QPushButton>(this, QStringLiteral("Zastosuj"), QStringLiteral("Zastosuj"), QRect(222, 414, 80, 25));
    Anuluj = control<QPushButton>(this, QStringLiteral("Anuluj"), QStringLiteral("Anuluj"), QRect(306, 414, 80, 25));
    // Buttons in a dialog react to Enter by default; without this, Enter could open a file dialog
    // or remove a user.
    for (QPushButton *b : {d11, d21, nowy, Usun, Arch_KS, Zastosuj, Anuluj})
        b->setAutoDefault(false);

    connect(d11, &QPushButton::clicked, this, &TUstawienia::d11Click);
    connect(d21, &QPushButton::clicked, this, &TUstawienia::d21Click);
    connect(nowy, &QPushButton::clicked, this, &TUstawienia::nowyClick);
    connect(Usun, &QPushButton::clicked, this, &TUstawienia::UsunClick);
    connect(Arch_KS, &QPushButton::clicked, this, &TUstawienia::Arch_KSClick);
    connect(Zastosuj, &QPushButton::clicked, this, &TUstawienia::ZastosujClick);
    connect(Anuluj, &QPushButton::clicked, this, &TUstawienia::AnulujClick);
}

void TUstawienia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reloading then would throw away unsaved edits.
    if (!event->spontaneous())
        FormActivate();
}

void TUstawienia::FormActivate()
{
    // Odczyt_danych appends users to the list, so without clearing they would appear twice at the
    // second showing.
    lista->clear();
    Odczyt_danych();
}

void TUstawienia::Odczyt_danych()
{
    const Settings &current = Form1->settings;
    QStringList lines;
    // With the file missing or unreadable, the sounds still come from the current settings, the
    // list stays empty and the other controls keep their state.
    if (!ProgramDir::exists(Konf::fileName())
        || !TextFile::readLines(ProgramDir::file(Konf::fileName()), &lines)) {
        d1->setText(current.dropSound);
        d2->setText(current.topGradeSound);
        return;
    }
    // Lines 1, 2 and 5 are compared as text: no line can make this reading fail. The controls
    // of lines the file lacks keep their state.
    for (int i = 0; i < lines.size(); ++i) {
        // Anything other than exactly "1" counts as no, including an empty line, "0" or "1" with a
        // space.
        const bool one = lines.at(i) == QLatin1String("1");
        // The first five lines are preferences and each later line is one user: a file of eight
        // lines gives three users.
        switch (i) {
        // The button to be chosen is switched on, which clears the other; switching one off would
        // not select its partner.
        case 0: (one ? max : normal)->setChecked(true); break;
        case 1: (one ? k_tak : k_nie)->setChecked(true); break;
        // For the two sounds the file's line just triggers the update; the text shown is the path
        // held in the current settings.
        case 2: d1->setText(current.dropSound); break;
        case 3: d2->setText(current.topGradeSound); break;
        case 4: tryb->setChecked(one); break;
        default: lista->addItem(lines.at(i)); break;
        }
    }
}

bool TUstawienia::Zapisz_dane()
{
    QStringList users;
    // The whole list is collected, because the file is written anew with all users and not line by
    // line.
    for (int i = 0; i < lista->count(); ++i)
        users << lista->item(i)->text();
    // The order must match the cases in Odczyt_danych. A maximised start, no wizard and name
    // removal on give "1", "0", the two sound paths and "1".
    const QStringList preferences = {flag(max->isChecked()), flag(k_tak->isChecked()), d1->text(), d2->text(),
                                     flag(tryb->isChecked())};
    // The file comes first: if writing fails, the function returns before touching the running
    // settings.
    if (!Konf::write(preferences, users))
        return false;
    Settings &s = Form1->settings;
    s.startMaximised = max->isChecked() ? 1 : 0;
    s.wizardAtStart = k_tak->isChecked() ? 1 : 0;
    s.dropSound = d1->text();
    s.topGradeSound = d2->text();
    s.nameRemoval = tryb->isChecked() ? 1 : 0;
    s.users = users;
    return true;
}

void TUstawienia::ZastosujClick()
{
    System::busyCursor();
    const bool saved = Zapisz_dane();
    System::defaultCursor();
    if (saved)
        accept(); // otherwise the window stays open with the teacher's edits
}

void TUstawienia::AnulujClick()
{
    reject();
}

void TUstawienia::chooseSound(QLineEdit *edit)
{
    const QString file = Dialogs::get().openFile(QStringLiteral("Zmień dźwięk"), QStringLiteral("*.wav|*.wav"),
                                                 ProgramDir::path());
    // An empty name means nothing was chosen, and the old sound stays. A chosen one lives in the
    // field until Zapisz_dane stores it.
    if (!file.isEmpty())
        edit->setText(file);
}

void TUstawienia::d11Click()
{
    chooseSound(d1);
}

void TUstawienia::d21Click()
{
    chooseSound(d2);
}

void TUstawienia::nowyClick()
{
    // The result is not needed here, since Zapisz_dane writes the full list whether or not it
    // changed. Until then the new user exists just in this window.
    UserList::addFromInput(lista);
}

void TUstawienia::UsunClick()
{
    UserList::removeSelected(lista);
}

void TUstawienia::Arch_KSClick()
{
    // Passes the click on to the main window's handler; nothing in this dialog is saved or closed
    // here.
    Form1->Architektura_KSClick();
}

bool TUstawienia::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    // Modifiers are not looked at, so Shift+Esc cancels as well.
    if (key != Qt::Key_Escape)
        return false;
    AnulujClick();
    return true;
}

void TUstawienia::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to QDialog, which keeps its usual keyboard handling working.
    if (FormKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}
