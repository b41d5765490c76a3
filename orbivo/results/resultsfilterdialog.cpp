/*
 * Lets the user pick a criterion and one entry, then writes the matching records to tmp.ovw.
 * Showing the dialog loads the results into m_results; a radio button fills the list, selecting an
 * entry sets m_chosen and enables OK, and apply() matches, writes and accepts. The OK button and
 * m_chosen change together in entryClicked(), while the choose methods reset both for a new list.
 * apply() and cancel() drop the loaded records when they close the dialog, so the next showing
 * depends on showEvent() to load them again.
 */
#include "resultsfilterdialog.h"

#include "owntests/owntestlibrary.h"

#include "results/resultsfile.h"

#include "platform/dialogs.h"
#include "platform/system.h"
#include "settings/settings.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

ResultsFilterDialog::ResultsFilterDialog(Settings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Filtr_wyniki"));
    setWindowTitle(QStringLiteral("Filtruj wyniki... "));
    // A fixed frame without the system menu, so without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(421, 342);

    options = new QGroupBox(QStringLiteral(" Opcje filtracji "), this);
    options->setObjectName(QStringLiteral("GroupBox1"));
    options->setGeometry(8, 6, 405, 98);
    byUser = new QRadioButton(QStringLiteral("Filtruj wg użytkownika"), options);
    byUser->setObjectName(QStringLiteral("f_nazwisko"));
    byUser->setGeometry(16, 22, 280, 22);
    byGrade = new QRadioButton(QStringLiteral("Filtruj wg oceny"), options);
    byGrade->setObjectName(QStringLiteral("f_ocea"));
    byGrade->setGeometry(16, 46, 280, 22);
    byTest = new QRadioButton(QStringLiteral("Filtruj wg testu"), options);
    byTest->setObjectName(QStringLiteral("F_test"));
    byTest->setGeometry(16, 70, 280, 22);
    picture = new QLabel(options);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(330, 26, 56, 56);
    picture->setAlignment(Qt::AlignCenter);
    QIcon search(QStringLiteral(":/img/szukaj2.png"));
    search.addFile(QStringLiteral(":/img/szukaj2@2x.png"));
    picture->setPixmap(search.pixmap(48, 48));

    choices = new QListWidget(this);
    choices->setObjectName(QStringLiteral("ListBox1"));
    choices->setGeometry(8, 112, 405, 186);
    QFont f = choices->font();
    f.setPixelSize(13);
    choices->setFont(f);
    choices->setUniformItemSizes(true);
    choices->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    choicesMenu = new QMenu(this);
    choicesMenu->setObjectName(QStringLiteral("PopupMenu1"));
    searchAction = choicesMenu->addAction(QStringLiteral("Szukaj testu..."));
    searchAction->setObjectName(QStringLiteral("menu_test"));
    searchAction->setEnabled(false);
    choices->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so the viewport does the
    // mapping. popup() returns at once instead of waiting for a choice.
    connect(choices, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { choicesMenu->popup(choices->viewport()->mapToGlobal(at)); });
    connect(searchAction, &QAction::triggered, this, &ResultsFilterDialog::searchTest);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OK"));
    okButton->setGeometry(250, 308, 75, 25);
    okButton->setEnabled(false);
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("Anuluj"), this);
    cancelButton->setObjectName(QStringLiteral("Anuluj"));
    cancelButton->setGeometry(338, 308, 75, 25);
    cancelButton->setAutoDefault(false);

    // Switching from one radio button to another makes both emit toggled(); the test on `on` lets
    // only the newly checked one refill the list.
    connect(byUser, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseUsers(); });
    connect(byGrade, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseGrades(); });
    connect(byTest, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseTests(); });
    // Any choice of an entry counts: a click, the keys, a right click, "Szukaj testu...".
    connect(choices, &QListWidget::itemClicked, this, &ResultsFilterDialog::entryClicked);
    connect(choices, &QListWidget::itemSelectionChanged, this, &ResultsFilterDialog::entryClicked);
    connect(choices, &QListWidget::itemDoubleClicked, this, [this] {
        entryClicked();
        if (okButton->isEnabled())
            apply();
    });
    connect(okButton, &QPushButton::clicked, this, &ResultsFilterDialog::apply);
    connect(cancelButton, &QPushButton::clicked, this, &ResultsFilterDialog::cancel);
}

// Read from the buttons each time instead of being stored. None is the answer until the first
// choice; after that the group keeps one button checked.
ResultsFilter::Kind ResultsFilterDialog::kind() const
{
    if (byUser->isChecked())
        return ResultsFilter::Kind::User;
    if (byGrade->isChecked())
        return ResultsFilter::Kind::Grade;
    if (byTest->isChecked())
        return ResultsFilter::Kind::Test;
    return ResultsFilter::Kind::None;
}

void ResultsFilterDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activate();
}

void ResultsFilterDialog::activate()
{
    QString error;
    if (!m_results.load(ResultsFile::path(), &error))
        Msg::error(QStringLiteral("Orbivo"),
                   QStringLiteral("Nie można odczytać pliku z wynikami testów: ") + error);
    System::defaultCursor();
}

void ResultsFilterDialog::fill(const QStringList &entries)
{
    choices->clear();
    choices->addItems(entries);
    // An entry of the old list must not outlive it, or apply() would match it under the new kind.
    // The OK button isn't touched here, so the callers disable it themselves.
    m_chosen.clear();
}

void ResultsFilterDialog::chooseUsers()
{
    // The old entries go before the message box opens, so that with no users registered the list
    // is empty behind the box and stays so after it.
    fill({});
    searchAction->setEnabled(false);
    okButton->setEnabled(false);
    if (m_settings.users().isEmpty()) {
        Msg::plain(QStringLiteral("Brak zarejestrowanych użytkowników\r\nNajpierw zarejestruj użytkownika"));
        return;
    }
    fill(m_settings.users());
}

void ResultsFilterDialog::chooseGrades()
{
    searchAction->setEnabled(false);
    okButton->setEnabled(false);
    fill(ResultsFilter::gradeChoices());
}

void ResultsFilterDialog::chooseTests()
{
    searchAction->setEnabled(true);
    okButton->setEnabled(false);
    // The teacher's own tests follow the program's, by the title their results carry.
    QStringList entries = ResultsFilter::testChoices();
    // Added at the end so that the positions searchTest() gets from testChoices() are still row
    // numbers of this list. The search itself doesn't look at these entries.
    for (const OwnTestLibrary::Entry &e : OwnTestLibrary::usable())
        entries << OwnTestLibrary::resultTitle(e.title);
    fill(entries);
}

void ResultsFilterDialog::entryClicked()
{
    // A list can have a current item that isn't selected, for example after its selection is
    // cleared, so both are checked.
    QListWidgetItem *item = choices->currentItem();
    const bool chosen = item && item->isSelected();
    okButton->setEnabled(chosen);
    m_chosen = chosen ? item->text() : QString();
}

void ResultsFilterDialog::searchTest()
{
    const QString start = QStringLiteral("Test: ");
    Dialogs::get().input(QStringLiteral("Filtruj wg testu..."), QStringLiteral("Wpisz nazwę testu"), start, this,
                         [this, start](bool given, const QString &typed) {
                             // A cancelled box searches for what it started with.
                             const int found = ResultsFilter::searchTest(given ? typed : start);
                             // -1 means nothing matched, and the row is checked against the list
                             // as it stands when the answer arrives. Selecting a new row raises
                             // itemSelectionChanged, which runs entryClicked() and so enables OK.
                             // The bare "Test: " of a cancelled box matches the first choice with
                             // that start.
                             if (found < 0 || found >= choices->count())
                                 return;
                             // The test found is chosen, as if clicked.
                             choices->setCurrentRow(found);
                             choices->scrollToItem(choices->item(found));
                             choices->setFocus();
                         });
}

void ResultsFilterDialog::apply()
{
    if (m_chosen.isEmpty() || kind() == ResultsFilter::Kind::None)
        return;
    m_filterMode = true;
    System::busyCursor();
    const std::vector<int> rows = ResultsFilter::matching(m_results, kind(), m_chosen);
    QString error;
    // On failure the cursor is restored before the message appears, and the dialog stays open with
    // m_results still loaded, so OK can be pressed again.
    if (!ResultsFilter::writeTmp(m_results, rows, &error)) {
        System::defaultCursor();
        Msg::error(QStringLiteral("Orbivo"),
                   QStringLiteral("Nie udało się zapisać pliku %1 z wybranymi wynikami: %2")
                       .arg(ResultsFilter::tmpFileName(), error));
        return;
    }
    System::defaultCursor();
    m_results = ResultStore(); // read again at the next showing; not kept meanwhile
    accept();
}

void ResultsFilterDialog::cancel()
{
    m_filterMode = false;
    m_results = ResultStore();
    // The base version is named explicitly: this class's reject() calls cancel(), so an
    // unqualified call would recurse without end. Esc arrives here through that override.
    QDialog::reject();
}
