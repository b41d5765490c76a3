#include "settingsdialog.h"

#include "settings/konffile.h"
#include "settings/settings.h"
#include "settings/userlist.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/system.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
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

QLineEdit *soundEdit(QWidget *parent, const QString &name, int top)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setGeometry(12, top, 322, 21);
    return e;
}
} // namespace

SettingsDialog::SettingsDialog(Settings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_settings(settings)
{
    setObjectName(QStringLiteral("Ustawienia"));
    setWindowTitle(QStringLiteral("Ustawienia..."));
    setFixedSize(394, 445);
    QFont designFont = font(); // the designed 8-point dialog font, so that every caption fits
    designFont.setPixelSize(11);
    setFont(designFont);

    heading = control<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Ustawienia domyślne programu Orbivo"),
                              QRect(8, 6, 378, 20));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);

    QGroupBox *look = group(this, QStringLiteral(" Wygląd "), QRect(8, 30, 378, 62));
    maximisedRadio = control<QRadioButton>(look, QStringLiteral("max"), QStringLiteral("Uruchamiaj w postaci zmaksymilizowanej"),
                                QRect(12, 18, 360, 19));
    normalRadio = control<QRadioButton>(look, QStringLiteral("normal"), QStringLiteral("Uruchamiaj w postaci normalnej"),
                                   QRect(12, 38, 360, 19));
    maximisedRadio->setChecked(true);

    QGroupBox *wizard = group(this, QStringLiteral(" Kreator "), QRect(8, 96, 378, 62));
    wizardOnRadio = control<QRadioButton>(wizard, QStringLiteral("k_tak"),
                                  QStringLiteral("Zawsze uruchamiaj Kreator testów po uruchomieniu"), QRect(12, 18, 360, 19));
    wizardOffRadio = control<QRadioButton>(wizard, QStringLiteral("k_nie"),
                                  QStringLiteral("Nie uruchamiaj Kreatora testów po uruchomieniu"), QRect(12, 38, 360, 19));
    wizardOnRadio->setChecked(true);

    QGroupBox *sounds = group(this, QStringLiteral(" Dźwięki "), QRect(8, 162, 378, 106));
    control<QLabel>(sounds, QStringLiteral("Label2"), QStringLiteral("Dźwięk gdy upuszczasz nazwę w pole"),
                    QRect(12, 18, 360, 16));
    dropSoundEdit = soundEdit(sounds, QStringLiteral("d1"), 35);
    dropSoundButton = control<QPushButton>(sounds, QStringLiteral("d11"), QStringLiteral("..."), QRect(338, 34, 28, 23));
    control<QLabel>(sounds, QStringLiteral("Label3"), QStringLiteral("Dźwięk dla oceny celującej"),
                    QRect(12, 60, 360, 16));
    topGradeSoundEdit = soundEdit(sounds, QStringLiteral("d2"), 77);
    topGradeSoundButton = control<QPushButton>(sounds, QStringLiteral("d21"), QStringLiteral("..."), QRect(338, 76, 28, 23));
    dropSoundButton->setToolTip(QStringLiteral("Zmień dźwięk"));
    topGradeSoundButton->setToolTip(QStringLiteral("Zmień dźwięk"));

    QGroupBox *modes = group(this, QStringLiteral("Tryby"), QRect(8, 272, 378, 44));
    removeNamesCheck = control<QCheckBox>(modes, QStringLiteral("tryb"),
                              QStringLiteral("Usuwaj nazwy pól gdy został wybrany element (zaznaczony na mapie)"),
                              QRect(8, 18, 366, 19));
    removeNamesCheck->setChecked(true);
    // The longest caption of the window: a smaller font where the system's font is wide.
    for (QFont f = designFont; removeNamesCheck->sizeHint().width() > removeNamesCheck->width() && f.pixelSize() > 8;) {
        f.setPixelSize(f.pixelSize() - 1);
        removeNamesCheck->setFont(f);
    }

    control<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Lista użytkowników aplikacji"), QRect(8, 322, 290, 16));
    usersList = new QListWidget(this);
    usersList->setObjectName(QStringLiteral("lista"));
    usersList->setGeometry(8, 340, 292, 66);
    addUserButton = control<QPushButton>(this, QStringLiteral("nowy"), QStringLiteral("Nowy"), QRect(306, 340, 80, 25));
    addUserButton->setToolTip(QStringLiteral("Nowy użytkownik"));
    removeUserButton = control<QPushButton>(this, QStringLiteral("Usun"), QStringLiteral("Usuń"), QRect(306, 370, 80, 25));
    removeUserButton->setToolTip(QStringLiteral("Usuń użytkownika"));

    clientServerButton = control<QPushButton>(this, QStringLiteral("Arch_KS"), QStringLiteral("Architektura Klient-Server"),
                                   QRect(8, 414, 170, 25));
    applyButton = control<QPushButton>(this, QStringLiteral("Zastosuj"), QStringLiteral("Zastosuj"), QRect(222, 414, 80, 25));
    cancelButton = control<QPushButton>(this, QStringLiteral("Anuluj"), QStringLiteral("Anuluj"), QRect(306, 414, 80, 25));
    for (QPushButton *b : {dropSoundButton, topGradeSoundButton, addUserButton, removeUserButton, clientServerButton, applyButton, cancelButton})
        b->setAutoDefault(false);

    connect(dropSoundButton, &QPushButton::clicked, this, &SettingsDialog::chooseDropSound);
    connect(topGradeSoundButton, &QPushButton::clicked, this, &SettingsDialog::chooseTopGradeSound);
    connect(addUserButton, &QPushButton::clicked, this, &SettingsDialog::addUser);
    connect(removeUserButton, &QPushButton::clicked, this, &SettingsDialog::removeUser);
    connect(clientServerButton, &QPushButton::clicked, this, &SettingsDialog::clientServerSettingsRequested);
    connect(applyButton, &QPushButton::clicked, this, &SettingsDialog::apply);
    connect(cancelButton, &QPushButton::clicked, this, &SettingsDialog::cancel);
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        reload();
}

void SettingsDialog::reload()
{
    usersList->clear();
    readFile();
}

void SettingsDialog::readFile()
{
    // The controls of lines the file lacks keep their state.
    const KonfFile::WindowView file = KonfFile::readForWindow();
    if (file.startMaximised)
        (*file.startMaximised ? maximisedRadio : normalRadio)->setChecked(true);
    if (file.opensWizardAtStart)
        (*file.opensWizardAtStart ? wizardOnRadio : wizardOffRadio)->setChecked(true);
    if (file.showsDropSound)
        dropSoundEdit->setText(m_settings.dropSound());
    if (file.showsTopGradeSound)
        topGradeSoundEdit->setText(m_settings.topGradeSound());
    if (file.removesPlacedNames)
        removeNamesCheck->setChecked(*file.removesPlacedNames);
    usersList->addItems(file.users);
}

bool SettingsDialog::save()
{
    Settings::Values values;
    values.startMaximised = maximisedRadio->isChecked();
    values.opensWizardAtStart = wizardOnRadio->isChecked();
    values.dropSound = dropSoundEdit->text();
    values.topGradeSound = topGradeSoundEdit->text();
    values.removesPlacedNames = removeNamesCheck->isChecked();
    for (int i = 0; i < usersList->count(); ++i)
        values.users << usersList->item(i)->text();
    QString error;
    if (KonfFile::save(&m_settings, values, &error))
        return true;
    Msg::error(KonfFile::caption(), error);
    return false;
}

void SettingsDialog::apply()
{
    System::busyCursor();
    const bool saved = save();
    System::defaultCursor();
    if (saved)
        accept(); // otherwise the window stays open with the teacher's edits
}

void SettingsDialog::cancel()
{
    reject();
}

void SettingsDialog::chooseSound(QLineEdit *edit)
{
    Dialogs::get().openFile(QStringLiteral("Zmień dźwięk"), QStringLiteral("*.wav|*.wav"), ProgramDir::path(), edit,
                            [edit](const QString &file) {
                                if (!file.isEmpty())
                                    edit->setText(file);
                            });
}

void SettingsDialog::chooseDropSound()
{
    chooseSound(dropSoundEdit);
}

void SettingsDialog::chooseTopGradeSound()
{
    chooseSound(topGradeSoundEdit);
}

void SettingsDialog::addUser()
{
    UserList::addFromInput(usersList);
}

void SettingsDialog::removeUser()
{
    UserList::removeSelected(usersList);
}

bool SettingsDialog::handleKey(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    cancel();
    return true;
}

void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key(), event->modifiers()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}
