/*
 * Shows the results of one journal as charts and tables under a row of filters, and saves, prints
 * or exports them. openJournal comes first: it fills the filter boxes and draws the views, and a
 * later change of a filter runs refresh, which redraws all five from what filter() reads out of
 * the boxes. The drawn views and models are then the source of the output: chartPicture renders
 * the current tab's chart or the map of misses, and report sets that picture and a table into the
 * document that both the printer and the PDF receive. Importing writes through short-lived
 * journals of its own and then reopens the window's journal if it is the same file.
 */
#include "progresswindow.h"

#include <algorithm>
#include <cmath>

#include "results/journalwriter.h"
#include "memory/journalreviews.h"
#include "memory/reviewscheduler.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/textfile.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"
#include "quiz/catalogue.h"
#include "quiz/series.h"
#include "quiz/testfiles.h"
#include "results/pupiltablemodel.h"
#include "results/resultsfile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QToolTip>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QFormLayout>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextFormat>
#include <QFile>
#include <QTextTable>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Orbivo: Postępy");
const QString All = QStringLiteral("(wszyscy)");
const QString StateFileName = QStringLiteral("Postepy.dat");
// These prefixes, not the order of the lines, tell the state file's values apart when it is read
// back: "Klasa=4a" gives 4a once the prefix is cut off. A changed prefix makes the files already
// written lose that choice.
const QString ClassKey = QStringLiteral("Klasa=");
const QString TestKey = QStringLiteral("Test=");
const QString TitleKey = QStringLiteral("Tytul=");
// The second value of an item in the test box: the title of a test that has no key. Its ordinary
// data is then empty, just as for "(wszystkie testy)", so the two are told apart by this role.
constexpr int TitleRole = Qt::UserRole + 1;

// Looks for the key among the single tests first and then among the series. A key found in neither
// is returned as it is, so that results of a test the catalogue does not know still have a label.
QString testName(const QString &key)
{
    if (const TestEntry *t = Catalogue::byKey(key))
        return QString::fromUtf8(t->title).remove(QStringLiteral("Test: "));
    if (const SeriesMenuEntry *s = Catalogue::seriesByKey(key))
        return QString::fromUtf8(s->caption).trimmed();
    return key;
}

// A test without a key by its results' title: an own test's "Test: " is left out.
QString titleName(const QString &title)
{
    return title.startsWith(QLatin1String("Test: ")) ? title.mid(6) : title;
}

QChartView *chartView(const char *name, QWidget *parent)
{
    auto *view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromUtf8(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 300);
    return view;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// The view does not take the model over, so the caller must keep it alive; both models used here
// have the window as their parent.
QTableView *tableView(const char *name, QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromUtf8(name));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// One set of bars over its categories, with the axes given (their ranges and titles set), the
// bars labelled with their values and no legend.
void addBars(QChart *chart, QBarSet *set, const QStringList &categories, QBarCategoryAxis *x, QValueAxis *y)
{
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    // The order matters: a series can be attached to an axis when both already belong to the same
    // chart. From here on the chart owns the series and its bar set, and below it takes the axes
    // over too, so the caller must not delete them.
    chart->addSeries(series);
    // Bars and categories are matched by position: the first value of the set stands over the
    // first category, so the caller must add both in the same order.
    x->append(categories);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->hide();
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The misses' colour: green when never missed, through yellow to red when always.
QColor missColour(double rate)
{
    // The hue runs from 1/3 down to 0: a rate of 0 gives 1/3 (green), 0.5 gives 1/6 (yellow) and 1
    // gives 0 (red). The rate must lie between 0 and 1 for the hue to be valid. The last number is
    // the opacity, which lets the map show a little through a box.
    return QColor::fromHsvF((1.0 - rate) / 3.0, 0.85, 0.95, 0.85);
}

// The width of a picture in a printed report, in the units the report's text is laid out in:
// an A4 page less the report's margins (2 cm) and a printer's usual edge (1 cm) on each side.
int reportImageWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // 210 - 40 - 20 leaves 150 mm; at 96 dots per inch that is 150 / 25.4 * 96 = 566 units after
    // the fraction is cut off. The 96 above also serves when there is no screen to ask.
    return int((210.0 - 2 * 20.0 - 2 * 10.0) / 25.4 * dpi);
}

// The plain letters of a file name: what a file system may refuse goes.
QString fileNamePart(QString text)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    // The text was passed by value, so changing its letters in place leaves the caller's string
    // alone.
    for (QChar &c : text) {
        if (refused.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    // Turning refused letters into spaces can leave several in a row, which are joined here:
    // "4a/4b: mapa" becomes "4a 4b mapa".
    return text.simplified();
}
} // namespace

// Builds the widgets and connects them but reads nothing from a journal; the boxes and charts stay
// empty until openJournal succeeds. The first values are set before the signals are connected, so
// that they start no drawing.
ProgressWindow::ProgressWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Postepy"));
    setWindowTitle(Caption);
    // Closing deletes the window, so it must be created with new, and a pointer to it is no longer
    // valid once it has been closed.
    setAttribute(Qt::WA_DeleteOnClose);

    pupilCombo = new QComboBox(this);
    pupilCombo->setObjectName(QStringLiteral("Uczen"));
    pupilCombo->setMinimumContentsLength(16);
    testCombo = new QComboBox(this);
    testCombo->setObjectName(QStringLiteral("Test"));
    testCombo->setMinimumContentsLength(20);
    classCombo = new QComboBox(this);
    classCombo->setObjectName(QStringLiteral("Klasa"));
    classCombo->setMinimumContentsLength(10);
    datesCheck = new QCheckBox(QStringLiteral("Tylko od"), this);
    datesCheck->setObjectName(QStringLiteral("Daty"));
    // The five months up to today are merely a suggestion: filter() leaves both dates out until
    // the box beside them is ticked.
    fromEdit = new QDateEdit(QDate::currentDate().addMonths(-5), this);
    fromEdit->setObjectName(QStringLiteral("Od"));
    toEdit = new QDateEdit(QDate::currentDate(), this);
    toEdit->setObjectName(QStringLiteral("Do"));
    for (QDateEdit *e : {fromEdit, toEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setEnabled(false);
    }

    sourceLabel = new QLabel(this);
    sourceLabel->setObjectName(QStringLiteral("Zrodlo"));
    // The label shows a path or an address, whose letters must not be taken for markup.
    sourceLabel->setTextFormat(Qt::PlainText);
    auto *filters = new QHBoxLayout;
    const auto labelled = [&](const QString &text, QWidget *w) {
        auto *l = new QLabel(text, this);
        // The buddy gives the letter marked with & its effect: Alt with that letter moves the
        // focus to the box beside the label.
        l->setBuddy(w);
        filters->addWidget(l);
        filters->addWidget(w);
    };
    labelled(QStringLiteral("&Uczeń:"), pupilCombo);
    labelled(QStringLiteral("&Test:"), testCombo);
    labelled(QStringLiteral("&Klasa:"), classCombo);
    filters->addStretch();
    // The dates on a line of their own: the window fits a small screen at a large scale.
    auto *dates = new QHBoxLayout;
    dates->addWidget(datesCheck);
    dates->addWidget(fromEdit);
    dates->addWidget(new QLabel(QStringLiteral("do"), this));
    dates->addWidget(toEdit);
    dates->addStretch();
    dates->addWidget(sourceLabel);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("Wykresy"));
    historyView = chartView("OcenyUcznia", tabs);
    distributionView = chartView("RozkladOcen", tabs);
    m_pupils = new PupilTableModel(this);
    // Sorting happens in this proxy and leaves m_pupils in its own order. The report and the
    // table's CSV file take their rows from the proxy as well, not from the model below it.
    m_pupilsSorted = new PupilSortModel(this);
    m_pupilsSorted->setSourceModel(m_pupils);
    pupilsView = tableView("UczniowieKlasy", m_pupilsSorted, tabs);
    pupilsView->setSortingEnabled(true);
    pupilsView->sortByColumn(PupilTableModel::Pupil, Qt::AscendingOrder);
    // The columns are fixed here once: drawMisses replaces the rows alone, and report reads these
    // captions back as the first row of its table.
    m_missesModel = new QStandardItemModel(0, 4, this);
    m_missesModel->setHorizontalHeaderLabels({QStringLiteral("Znacznik"), QStringLiteral("Nazwa"),
                                              QStringLiteral("Błędów"), QStringLiteral("Odpowiedzi")});
    missesView = tableView("Bledy", m_missesModel, tabs);
    mapLabel = new QLabel(tabs);
    mapLabel->setObjectName(QStringLiteral("Mapa"));
    mapLabel->setAlignment(Qt::AlignCenter);
    auto *mapScroll = new QScrollArea(tabs);
    mapScroll->setWidget(mapLabel);
    // The label fills the scroll area, so that a message or a small map stands in its middle,
    // while a map larger than the area can be scrolled.
    mapScroll->setWidgetResizable(true);
    auto *missesSplit = new QSplitter(tabs);
    missesSplit->addWidget(missesView);
    missesSplit->addWidget(mapScroll);
    missesSplit->setStretchFactor(1, 3);
    missesSplit->setSizes({360, 740});
    // The order in which the tabs are added must agree with HistoryTab, PupilsTab, MissesTab and
    // ForecastTab, since those are compared with the current index to choose the chart, the table
    // and the words of a report.
    tabs->addTab(historyView, QStringLiteral("Oceny ucznia"));
    tabs->addTab(distributionView, QStringLiteral("Rozkład ocen"));
    tabs->addTab(pupilsView, QStringLiteral("Uczniowie klasy"));
    tabs->addTab(missesSplit, QStringLiteral("Najczęstsze błędy"));
    // What the pupil (or the class) is predicted to recall of each test's places on a chosen day.
    auto *forecastPage = new QWidget(tabs);
    forecastDateEdit = new QDateEdit(QDate::currentDate().addDays(30), forecastPage);
    forecastDateEdit->setObjectName(QStringLiteral("DataPrognozy"));
    forecastDateEdit->setAccessibleName(QStringLiteral("Dzień prognozy"));
    forecastDateEdit->setCalendarPopup(true);
    forecastDateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    forecastView = new QChartView(forecastPage);
    forecastView->setObjectName(QStringLiteral("Prognoza"));
    forecastView->setAccessibleName(QStringLiteral("Przewidywane zapamiętanie miejsc"));
    forecastView->setRenderHint(QPainter::Antialiasing);
    auto *forecastLayout = new QVBoxLayout(forecastPage);
    auto *forecastRow = new QHBoxLayout;
    auto *forecastLabel = new QLabel(QStringLiteral("&Na dzień:"), forecastPage);
    forecastLabel->setBuddy(forecastDateEdit);
    forecastRow->addWidget(forecastLabel);
    forecastRow->addWidget(forecastDateEdit);
    forecastRow->addStretch();
    forecastLayout->addLayout(forecastRow);
    forecastLayout->addWidget(forecastView, 1);
    tabs->addTab(forecastPage, QStringLiteral("Prognoza"));
    // Nothing but the forecast depends on this date, so the other four views are left as they are.
    // The call does not pass through refresh, which is why drawForecast checks for an open journal
    // itself.
    connect(forecastDateEdit, &QDateEdit::dateChanged, this, [this] { drawForecast(); });

    printButton = button("Drukuj", QStringLiteral("&Drukuj wykres..."), this);
    saveButton = button("Zapisz", QStringLiteral("&Zapisz wykres..."), this);
    exportButton = button("Eksportuj", QStringLiteral("&Eksport CSV..."), this);
    exportTableButton = button("EksportujTabele", QStringLiteral("Eksport &tabeli..."), this);
    importButton = button("Importuj", QStringLiteral("&Importuj Wyniki.ovw"), this);
    openButton = button("OtworzDziennik", QStringLiteral("Dziennik &szkoły..."), this);
    closeButton = button("Zamknij", QStringLiteral("Za&mknij"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {openButton, importButton, exportButton, exportTableButton, saveButton, printButton, closeButton})
        buttons->addWidget(b);
    // Hidden by hand at first, because the window starts on another tab and the handler that shows
    // the button runs when the tab changes.
    exportTableButton->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(dates);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    // Takes 1100 by 660, but no more than 95% of the free screen in either direction: with 1024 by
    // 728 free the width becomes 973 and the height stays 660.
    resize(QSize(1100, 660).boundedTo(screen()->availableSize() * 0.95));

    for (QComboBox *c : {pupilCombo, testCombo, classCombo})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // While fillFilters empties and refills the boxes, their index changes several times.
            // Without this check half-filled choices would be written over the remembered ones and
            // the charts drawn again for each step.
            if (m_filling)
                return;
            remember();
            refresh();
        });
    connect(datesCheck, &QCheckBox::toggled, this, [this](bool on) {
        fromEdit->setEnabled(on);
        toEdit->setEnabled(on);
        refresh();
    });
    // With the box unticked filter() leaves the dates out, so a changed date would give the same
    // charts again.
    connect(fromEdit, &QDateEdit::dateChanged, this, [this] { if (datesCheck->isChecked()) refresh(); });
    connect(toEdit, &QDateEdit::dateChanged, this, [this] { if (datesCheck->isChecked()) refresh(); });
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) { exportTableButton->setVisible(tab == PupilsTab); });
    connect(printButton, &QPushButton::clicked, this, &ProgressWindow::printChart);
    connect(saveButton, &QPushButton::clicked, this, &ProgressWindow::saveChartAs);
    connect(openButton, &QPushButton::clicked, this, &ProgressWindow::openSchoolJournal);
    connect(importButton, &QPushButton::clicked, this, &ProgressWindow::importResultsFile);
    connect(exportButton, &QPushButton::clicked, this, &ProgressWindow::exportCsv);
    connect(exportTableButton, &QPushButton::clicked, this, &ProgressWindow::exportTableAs);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

ProgressWindow::~ProgressWindow() = default;

// Returns the shown window, or nullptr after telling the user why the journal could not be opened.
// The window deletes itself on closing, so a caller that keeps the pointer must watch for that.
ProgressWindow *ProgressWindow::openLocal(QWidget *parent)
{
    JournalTarget target;
    target.path = LocalJournal::path();
    QString error;
    if (!QFileInfo::exists(target.path)) {
        // No result was journaled here yet: an empty journal is made, so that the window opens
        // and the results file can be imported into it.
        Journal created;
        // A failure is not reported here: openJournal below tries the same path and its result
        // decides whether the user sees a message.
        if (created.open(target, false, &error))
            created.close();
    }
    auto *progress = new ProgressWindow(parent);
    if (!progress->openJournal(target, &error)) {
        // The window was not shown yet, so it would not be deleted by closing and is deleted here.
        delete progress;
        Msg::info(Caption, QStringLiteral("Nie można otworzyć dziennika wyników na tym komputerze.\r\n\r\n%1").arg(error));
        return nullptr;
    }
    progress->show();
    return progress;
}

// Also used to change the journal of a window already in use. When opening fails it returns before
// the label, the boxes and the charts are touched, and leaves telling the user to the caller.
bool ProgressWindow::openJournal(const JournalTarget &target, QString *error)
{
    if (!m_journal.open(target, true, error))
        return false;
    sourceLabel->setText(QStringLiteral("Dziennik: ") + (target.kind == JournalTarget::Kind::SQLite
                                                             ? QDir::toNativeSeparators(target.path)
                                                             : target.display()));
    // An import goes into the journal file of this computer, so the button is off while the window
    // shows a journal of another kind.
    importButton->setEnabled(target.kind == JournalTarget::Kind::SQLite);
    // The boxes must be filled before the charts are drawn, since refresh reads its filter from
    // them. fillFilters holds their signals back, so this is the one drawing.
    fillFilters();
    refresh();
    return true;
}

QString ProgressWindow::stateFilePath()
{
    return QDir(ProgramDir::writablePath()).filePath(StateFileName);
}

// The pupil and the dates are not kept. Of the two lines for the test at most one has a value: a
// test with a key leaves "Tytul=" empty, one without a key leaves "Test=" empty, and "(wszystkie
// testy)" leaves both empty.
void ProgressWindow::remember() const
{
    // Kept for the next opening; a folder that cannot be written only loses this convenience.
    TextFile::writeLines(stateFilePath(), {ClassKey + classCombo->currentData().toString(),
                                           TestKey + testCombo->currentData().toString(),
                                           TitleKey + testCombo->currentData(TitleRole).toString()});
}

// Refills the three boxes from the journal and finds the former choices again by their data, not
// by their index, since another journal can list other pupils, tests and classes. A choice that is
// gone falls back to the first item, which filters nothing.
void ProgressWindow::fillFilters()
{
    m_filling = true;
    QString wasClass = classCombo->currentData().toString();
    QString wasTest = testCombo->currentData().toString();
    QString wasTitle = testCombo->currentData(TitleRole).toString();
    // The state file is read once per window. At later fillings, such as after an import, the
    // choices standing in the boxes count, and they were read above before the boxes are cleared.
    if (!m_restored) {
        // The first time: the class and test used last.
        m_restored = true;
        QStringList lines;
        if (QFile::exists(stateFilePath()) && TextFile::readLines(stateFilePath(), &lines)) {
            for (const QString &line : lines) {
                if (line.startsWith(ClassKey))
                    wasClass = line.mid(ClassKey.size());
                else if (line.startsWith(TestKey))
                    wasTest = line.mid(TestKey.size());
                else if (line.startsWith(TitleKey))
                    wasTitle = line.mid(TitleKey.size());
            }
        }
    }
    const QString wasPupil = pupilCombo->currentData().toString();
    pupilCombo->clear();
    pupilCombo->addItem(QStringLiteral("(wybierz ucznia)"), QString());
    for (const QString &p : m_journal.pupils())
        pupilCombo->addItem(p, p);
    // findData gives -1 for a pupil this journal does not have, which qMax turns into 0, the item
    // that asks for a pupil.
    pupilCombo->setCurrentIndex(qMax(0, pupilCombo->findData(wasPupil)));
    // Two items mean the prompt and a single pupil: there is nothing to choose between, so that
    // pupil is taken at once.
    if (pupilCombo->currentIndex() == 0 && pupilCombo->count() == 2)
        pupilCombo->setCurrentIndex(1);

    testCombo->clear();
    testCombo->addItem(QStringLiteral("(wszystkie testy)"), QString());
    for (const Journal::TestChoice &t : m_journal.tests()) {
        if (t.key.isEmpty()) {
            testCombo->addItem(titleName(t.title), QString());
            // The full title is kept as the journal gave it, while the item's text may have lost
            // its "Test: ". filter() must send the full one, or it would not name the same test to
            // the journal.
            testCombo->setItemData(testCombo->count() - 1, t.title, TitleRole);
        } else {
            testCombo->addItem(testName(t.key), t.key);
        }
    }
    int test = 0;
    for (int i = 1; i < testCombo->count() && test == 0; ++i) {
        // Key and title must both agree: tests without a key share the empty one, so the key alone
        // would pick the first of them. The search starts after "(wszystkie testy)", and that item
        // stays chosen when nothing agrees.
        if (testCombo->itemData(i).toString() == wasTest && testCombo->itemData(i, TitleRole).toString() == wasTitle)
            test = i;
    }
    testCombo->setCurrentIndex(test);

    classCombo->clear();
    classCombo->addItem(All, QString());
    // What the window calls a class is what the journal calls a server: the choice made here ends
    // up in the filter's server field.
    for (const QString &c : m_journal.servers())
        classCombo->addItem(c, c);
    classCombo->setCurrentIndex(qMax(0, classCombo->findData(wasClass)));
    m_filling = false;
}

// Reads the boxes anew at each call. A field left empty does not narrow the results, and the title
// is filled in just for a test without a key, so key and title are not both set.
JournalFilter ProgressWindow::filter() const
{
    JournalFilter f;
    f.pupil = pupilCombo->currentData().toString();
    f.testKey = testCombo->currentData().toString();
    if (f.testKey.isEmpty())
        f.title = testCombo->currentData(TitleRole).toString();
    f.server = classCombo->currentData().toString();
    if (datesCheck->isChecked()) {
        f.from = fromEdit->date().startOfDay().toUTC();
        // The end is the start of the day after the last one, so that the whole last day lies
        // before it: a period from Monday to Wednesday ends on Thursday at 00:00 local time, which
        // at two hours ahead of UTC is Wednesday 22:00 UTC.
        f.to = toEdit->date().addDays(1).startOfDay().toUTC();
    }
    return f;
}

// The words that tell a reader of a saved picture, a report or a PDF title which results it shows.
// They must follow what the views do with the filter, or the paper would claim a narrower or wider
// choice than was drawn.
QStringList ProgressWindow::filterWords() const
{
    const JournalFilter f = filter();
    QStringList words;
    // The pupil narrows every chart; the table is the whole class's.
    if (tabs->currentIndex() != PupilsTab && !f.pupil.isEmpty())
        words << QStringLiteral("Uczeń: ") + f.pupil;
    words << QStringLiteral("Klasa: ") + (f.server.isEmpty() ? QStringLiteral("wszystkie") : f.server);
    // Index 0 is "(wszystkie testy)". The index is asked and not the key, because a test without a
    // key has an empty one too.
    words << QStringLiteral("Test: ")
                 + (testCombo->currentIndex() > 0 ? testCombo->currentText() : QStringLiteral("wszystkie testy"));
    words << (datesCheck->isChecked()
                  ? QStringLiteral("Okres: od %1 do %2").arg(dateText(fromEdit->date()), dateText(toEdit->date()))
                  : QStringLiteral("Okres: wszystkie wyniki"));
    return words;
}

// Draws the hidden tabs as well. A report on one tab uses the pupils' table of another, so none of
// them may lag behind the filter.
void ProgressWindow::refresh()
{
    if (!m_journal.isOpen())
        return;
    drawHistory();
    drawDistribution();
    drawPupils();
    drawMisses();
    drawForecast();
}

// Builds a memory of each pupil's answers from the journal and shows, as one bar per test, the
// share of places predicted to be remembered on the chosen day. Class, test and pupil of the
// filter still apply; its dates do not.
void ProgressWindow::drawForecast()
{
    if (!m_journal.isOpen())
        return;
    auto *chart = new QChart;
    // Every answer up to now counts, whatever the dates of the filter: practice too.
    JournalFilter f = filter();
    f.from = QDateTime();
    f.to = QDateTime();
    f.withPractice = true;
    const QList<JournalEntry> entries = m_journal.entries(f, true);
    const QList<Memory::ReviewEvent> events = Memory::reviewsFromEntries(entries);
    // Built once from the answers of all pupils the filter lets through; the loops below ask it
    // for one pupil and one test at a time.
    const Memory::ItemMemories memories = Memory::buildMemories(events, Memory::MemoryModel());
    // The tests with their places as the journal knows them, and the pupils.
    QStringList tests;
    QHash<QString, QStringList> places;
    QHash<QString, QString> titles;
    QStringList pupils;
    for (const JournalEntry &e : entries) {
        if (!pupils.contains(e.pupil))
            pupils.append(e.pupil);
        for (const JournalAnswer &a : e.answers) {
            // An answer's own key goes before that of its entry, so that one entry can hold
            // answers to several tests, each counted under its own. When neither has a key there
            // is nothing to ask mapOfTest with, and the answer is passed over.
            const QString test = a.testKey.isEmpty() ? e.testKey : a.testKey;
            if (test.isEmpty())
                continue;
            if (!tests.contains(test)) {
                tests.append(test);
                const TestEntry *known = Catalogue::byKey(test);
                // A test the catalogue does not know takes the title of the first entry in which
                // it was met.
                titles.insert(test, known ? QString::fromUtf8(known->item).trimmed() : e.title);
            }
            QStringList &names = places[test];
            // The places of a test are those found in the answers read here. A place that nobody
            // was asked about is not in the list, so it does not count towards the share.
            if (!names.contains(a.asked))
                names.append(a.asked);
        }
    }
    const QDate day = forecastDateEdit->date();
    auto *set = new QBarSet(QStringLiteral("Zapamiętane miejsca (%)"));
    QStringList categories;
    for (const QString &test : std::as_const(tests)) {
        const QString map = Memory::mapOfTest(test);
        QList<Memory::Forecast> forecasts;
        // Each pupil met above is forecast for this test, also one whose answers all belong to
        // other tests; the class's share is worked out from the whole list.
        for (const QString &pupil : std::as_const(pupils))
            forecasts.append(Memory::ReviewScheduler::forecast(memories, pupil, map, places.value(test), day));
        // With a pupil chosen the entries are that pupil's, so the first forecast is the one
        // wanted and no share of a class is formed.
        const double share = f.pupil.isEmpty() ? Memory::ReviewScheduler::classShare(forecasts)
                                               : forecasts.value(0).share();
        categories << titles.value(test);
        *set << std::round(share * 1000) / 10;
    }
    const QString who = !f.pupil.isEmpty()   ? f.pupil
                        : !f.server.isEmpty() ? QStringLiteral("klasa ") + f.server
                                              : QStringLiteral("wszyscy uczniowie");
    if (categories.isEmpty()) {
        chart->setTitle(QStringLiteral("Brak odpowiedzi do prognozy (%1)").arg(who));
        // No series has taken the set over yet, so nothing else would delete it.
        delete set;
        forecastView->setChart(chart);
        return;
    }
    auto *y = new QValueAxis;
    y->setRange(0, 100);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("% miejsc"));
    addBars(chart, set, categories, new QBarCategoryAxis, y);
    chart->setTitle(QStringLiteral("Przewidywane zapamiętanie miejsc na dzień %1: %2").arg(dateText(day), who));
    forecastView->setChart(chart);
}

// Turns a point back into words: x holds milliseconds since the epoch, y the grade. Three
// significant digits in the Polish way write 4.5 as "4,5" and 5 as plain "5".
QString ProgressWindow::pointTip(const QString &seriesName, const QPointF &point)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(point.x())).toLocalTime();
    return QStringLiteral("%1\n%2, godz. %3\nocena: %4")
        .arg(seriesName, dateText(at.date()), at.toString(QStringLiteral("HH:mm")),
             QLocale(QLocale::Polish).toString(point.y(), 'g', 3));
}

// Draws the chosen pupil's grades as one line per test, then the average and the trend over all
// tests together. Without a pupil the chart carries just a request to choose one.
void ProgressWindow::drawHistory()
{
    auto *chart = new QChart;
    const JournalFilter f = filter();
    if (f.pupil.isEmpty()) {
        chart->setTitle(QStringLiteral("Wybierz ucznia, aby zobaczyć jego oceny w czasie"));
        historyView->setChart(chart);
        return;
    }
    chart->setTitle(QStringLiteral("Oceny: %1").arg(f.pupil));
    QMap<QString, QLineSeries *> byTest;
    QList<QPointF> all;
    for (const Journal::GradePoint &p : m_journal.gradeHistory(f)) {
        // A reference into the map: for a test not met before, the map makes a null pointer in
        // this place, and the line created below is stored through it. The map is ordered by key
        // or title, so the lines come in that order and not in that of the results.
        QLineSeries *&s = byTest[p.testKey.isEmpty() ? p.title : p.testKey];
        if (!s) {
            s = new QLineSeries;
            s->setName(p.testKey.isEmpty() ? titleName(p.title) : testName(p.testKey));
            s->setPointsVisible(true);
        }
        // Each result at its own time: results of one day stand side by side.
        const QPointF point(double(p.at.toMSecsSinceEpoch()), p.grade);
        s->append(point);
        all << point;
    }
    auto *x = new QDateTimeAxis;
    x->setTitleText(QStringLiteral("Data"));
    auto *y = new QValueAxis;
    y->setRange(1, 6);
    y->setTickCount(6);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("Ocena"));
    // Both axes go into the chart first, because the lambda below attaches each line to them. The
    // test lines, the average and the trend all pass through it and so share one scale and the
    // same tips.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    const auto add = [&](QLineSeries *s) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        connect(s, &QLineSeries::hovered, this, [s](const QPointF &point, bool on) {
            if (on)
                QToolTip::showText(QCursor::pos(), pointTip(s->name(), point));
            else
                QToolTip::hideText();
        });
    };
    for (QLineSeries *s : byTest)
        add(s);
    if (all.isEmpty()) {
        chart->setTitle(QStringLiteral("Oceny: %1 — brak datowanych wyników").arg(f.pupil));
        const QDateTime now = QDateTime::currentDateTime();
        // No point can set the span here, so the axis is given the last seven days.
        x->setRange(now.addDays(-7), now);
        x->setFormat(QStringLiteral("dd.MM.yyyy"));
        historyView->setChart(chart);
        return;
    }
    // After this the two ends serve as the limits of the time axis and of the drawn lines; the
    // sums below do not depend on the order.
    std::sort(all.begin(), all.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    const double first = all.first().x();
    const double last = all.last().x();
    // The average of the grades, and their trend: the straight line of least squares over time.
    double sumY = 0;
    for (const QPointF &p : all)
        sumY += p.y();
    const double mean = sumY / all.size();
    auto *average = new QLineSeries;
    average->setName(QStringLiteral("Średnia (%1)").arg(QLocale(QLocale::Polish).toString(mean, 'f', 2)));
    average->append(first, mean);
    average->append(last, mean);
    QPen pen(QColor(90, 90, 90), 1.5, Qt::DashLine);
    average->setPen(pen);
    add(average);
    // If all the results share one moment, sxx would be 0 and the slope could not be divided out;
    // one result, or several at the same time, therefore gets no trend.
    if (last > first) {
        double sxx = 0, sxy = 0, meanX = 0;
        for (const QPointF &p : all)
            meanX += (p.x() - first);
        meanX /= all.size();
        for (const QPointF &p : all) {
            const double dx = (p.x() - first) - meanX;
            sxx += dx * dx;
            sxy += dx * (p.y() - mean);
        }
        // Counting in days for short, grades 3, 4 and 5 on days 0, 1 and 2 have the mean 4 and
        // meanX 1; sxy is 2 and sxx is 2, so the slope is 1 a day and the line runs from 4 - 1 = 3
        // to 4 + 1 = 5.
        const double slope = sxy / sxx;
        const auto at = [&](double x) { return mean + slope * ((x - first) - meanX); };
        auto *trend = new QLineSeries;
        trend->setName(QStringLiteral("Trend"));
        trend->append(first, at(first));
        trend->append(last, at(last));
        QPen trendPen(QColor(200, 40, 40), 2, Qt::DotLine);
        trend->setPen(trendPen);
        add(trend);
    }
    // The axis: a margin around the results, at least an hour; labels with the hour when the
    // results span less than a week, so that no two ticks read the same.
    const qint64 hour = 3600 * 1000;
    const qint64 span = qint64(last - first);
    // A twentieth of the span on each side, but an hour at least. A single result has the span 0
    // and so an axis of two hours; results ten days apart get 12 hours on each side, 11 days in
    // all.
    const qint64 margin = qMax(hour, span / 20);
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(qint64(first) - margin).toLocalTime();
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(qint64(last) + margin).toLocalTime();
    x->setRange(from, to);
    const double days = double(to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / (24.0 * hour);
    if (days < 7) {
        x->setFormat(days < 1 ? QStringLiteral("HH:mm") : QStringLiteral("dd.MM HH:mm"));
        x->setTickCount(5);
    } else {
        x->setFormat(QStringLiteral("dd.MM.yyyy"));
        // Seven ticks leave six gaps, and on an axis of a week or more a gap is longer than a day,
        // so labels with the date alone differ from each other.
        x->setTickCount(qMin(7, int(days) + 1));
    }
    if (days < 1)
        x->setTitleText(QStringLiteral("Godzina (%1)").arg(dateText(from.date())));
    chart->legend()->setAlignment(Qt::AlignRight);
    historyView->setChart(chart);
}

void ProgressWindow::drawDistribution()
{
    auto *chart = new QChart;
    // The chosen pupil's grades, or the class's: the chosen class, test and dates.
    const JournalFilter f = filter();
    // The list must hold at least six counts, the one for grade 1 at index 0: the loop takes them
    // at grade - 1 without asking for the length.
    const QList<int> scale = m_journal.gradeScale(f);
    auto *set = new QBarSet(QStringLiteral("Liczba wyników"));
    QStringList categories;
    int most = 0;
    for (int grade = 1; grade <= 6; ++grade) {
        categories << QString::number(grade);
        *set << scale.at(grade - 1);
        most = qMax(most, scale.at(grade - 1));
    }
    auto *x = new QBarCategoryAxis;
    x->setTitleText(QStringLiteral("Ocena"));
    auto *y = new QValueAxis;
    // With no results the top is 1, since an axis from 0 to 0 would have no height.
    y->setRange(0, qMax(1, most));
    y->setLabelFormat(QStringLiteral("%.0f"));
    if (most <= 10)
        y->setTickCount(qMax(1, most) + 1); // whole numbers only
    else
        y->applyNiceNumbers();
    y->setTitleText(QStringLiteral("Wyników"));
    addBars(chart, set, categories, x, y);
    QStringList what;
    what << (f.pupil.isEmpty() ? (f.server.isEmpty() ? QStringLiteral("wszyscy uczniowie") : QStringLiteral("klasa ") + f.server)
                               : f.pupil);
    what << (testCombo->currentIndex() > 0 ? testCombo->currentText() : QStringLiteral("wszystkie testy"));
    if (datesCheck->isChecked())
        what << QStringLiteral("%1–%2").arg(dateText(fromEdit->date()), dateText(toEdit->date()));
    chart->setTitle(QStringLiteral("Rozkład ocen: ") + what.join(QStringLiteral(", ")));
    distributionView->setChart(chart);
}

void ProgressWindow::drawPupils()
{
    // The class's table: every pupil of the chosen class, test and dates.
    JournalFilter f = filter();
    // The table must stay whole even with a pupil chosen: report finds that pupil's line in it by
    // name.
    f.pupil.clear();
    m_pupils->setRows(m_journal.pupilSummaries(f));
    pupilsView->resizeColumnsToContents();
}

// Fills the list of misses first and then tries to draw them on the test's map. Each return after
// the list is filled leaves it standing, with a message in place of the map.
void ProgressWindow::drawMisses()
{
    const JournalFilter f = filter();
    m_missesModel->removeRows(0, m_missesModel->rowCount());
    // Emptied before anything can return early, so that no map of the former test is left: saving
    // and printing take a null m_map to mean that there is no picture.
    m_map = QImage();
    mapLabel->clear();
    if (f.testKey.isEmpty() && f.title.isEmpty()) {
        mapLabel->setText(QStringLiteral("Wybierz test, aby zobaczyć najczęstsze błędy na jego mapie."));
        return;
    }
    const QList<Journal::Miss> misses = m_journal.misses(f);
    for (const Journal::Miss &m : misses) {
        QList<QStandardItem *> row{new QStandardItem(QString::number(m.marker)), new QStandardItem(m.asked),
                                   new QStandardItem(QString::number(m.misses)), new QStandardItem(QString::number(m.answers))};
        for (int c : {0, 2, 3})
            row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_missesModel->appendRow(row);
    }
    missesView->resizeColumnsToContents();

    TestFileSet files;
    // Three cases: a test of the catalogue has its own files; a test without a key is looked up by
    // title among the own tests, from which it may have gone; a key without a single test in the
    // catalogue is treated as a series, which has no map of its own.
    if (const TestEntry *test = Catalogue::byKey(f.testKey)) {
        files = test->files();
    } else if (!f.title.isEmpty()) {
        const OwnTestLibrary::Entry own = OwnTestLibrary::byTitle(titleName(f.title));
        if (own.folder.isEmpty()) {
            mapLabel->setText(QStringLiteral("Nie ma już testu „%1” w folderze „%2”: lista błędów jest obok, "
                                             "mapy nie można pokazać.")
                                  .arg(titleName(f.title), OwnTestLibrary::FolderName));
            return;
        }
        files = OwnTestFiles::fileSet(own.folder);
    } else {
        mapLabel->setText(QStringLiteral("Ten test nie ma jednej mapy (seria: wybierz test jednego z jej kroków)."));
        return;
    }
    TestData data;
    QString problem;
    QImage picture;
    // The picture is not loaded when the description already failed, so problem holds the words of
    // the first failure, and they are shown in place of the map.
    if (!TestFiles::load(files.path(files.config), files.path(files.description), &data, &problem)
        || !TestFiles::loadPicture(files.path(files.picture), &picture, &problem)) {
        mapLabel->setText(problem);
        return;
    }
    // QPainter cannot draw on a picture with a colour table, so the map is converted to full
    // colours before the boxes are painted on it.
    m_map = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&m_map);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    for (const Journal::Miss &m : misses) {
        // A marker outside 1 to markerCount has no position in X and Y, and a marker without
        // answers would make the rate below a division by zero. Such rows stay in the list but get
        // no box.
        if (m.marker < 1 || m.marker > data.markerCount || m.answers == 0)
            continue;
        // The marker box (129 x 25 at its position), coloured by how often it was missed.
        const QRect box(data.X[m.marker], data.Y[m.marker], 129, 25);
        p.setPen(QPen(Qt::black, 1));
        // With 3 misses in 12 answers the rate is 0.25, between green and yellow, and a box of
        // marker 7 reads "7: 3/12".
        p.setBrush(missColour(double(m.misses) / m.answers));
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("%1: %2/%3").arg(m.marker).arg(m.misses).arg(m.answers));
    }
    // Painting must have ended before the image is turned into the label's pixmap.
    p.end();
    mapLabel->setPixmap(QPixmap::fromImage(m_map));
}

QString ProgressWindow::chartTitle() const
{
    return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&'));
}

// Puts a white band above and below the map, whose width it keeps. A null image means that there
// is no map, which saveChart and printChart turn into a warning.
QImage ProgressWindow::missesPicture() const
{
    if (m_map.isNull())
        return QImage();
    // The map between its title (what it shows) and its legend (what the colours mean).
    const int pad = 12;
    QFont titleFont = font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    QFont textFont = font();
    textFont.setPixelSize(14);
    const QString title = QStringLiteral("Najczęstsze błędy: ") + testCombo->currentText();
    const QString words = filterWords().join(QStringLiteral("   "));
    const int titleHeight = QFontMetrics(titleFont).height() + QFontMetrics(textFont).height() + 2 * pad;
    const int legendHeight = 2 * QFontMetrics(textFont).height() + 3 * pad;
    QImage image(m_map.width(), titleHeight + m_map.height() + legendHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setFont(titleFont);
    const int line = QFontMetrics(titleFont).height();
    p.drawText(QRect(pad, pad, image.width() - 2 * pad, line), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(textFont);
    p.drawText(QRect(pad, pad + line, image.width() - 2 * pad, QFontMetrics(textFont).height()),
               Qt::AlignLeft | Qt::AlignVCenter, words);
    p.drawImage(0, titleHeight, m_map);
    // The legend: the colour scale from never missed to always missed, and how to read a box.
    const int top = titleHeight + m_map.height() + pad;
    const int textHeight = QFontMetrics(textFont).height();
    // The scale is 300 wide at most and a third of a narrower map: 200 on one that is 600 wide.
    // From here x moves to the right past each piece of the legend by its measured width.
    const int scaleWidth = qMin(300, image.width() / 3);
    const QString never = QStringLiteral("nigdy");
    const QString always = QStringLiteral("zawsze");
    int x = pad;
    p.drawText(QRect(x, top, image.width(), textHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Błędy:"));
    x += QFontMetrics(textFont).horizontalAdvance(QStringLiteral("Błędy: ")) + 4;
    p.drawText(QRect(x, top, 200, textHeight), Qt::AlignLeft | Qt::AlignVCenter, never);
    x += QFontMetrics(textFont).horizontalAdvance(never) + 6;
    for (int i = 0; i < scaleWidth; ++i) {
        // Dividing by scaleWidth - 1 makes the first column exactly 0 and the last exactly 1. The
        // colours come from the same function as the boxes, so scale and map stay in step.
        p.setPen(missColour(double(i) / (scaleWidth - 1)));
        p.drawLine(x + i, top + 2, x + i, top + textHeight - 2);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(x, top + 2, scaleWidth, textHeight - 4);
    x += scaleWidth + 6;
    p.drawText(QRect(x, top, 200, textHeight), Qt::AlignLeft | Qt::AlignVCenter, always);
    p.drawText(QRect(pad, top + textHeight + pad, image.width() - 2 * pad, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Na znaczniku: numer: błędne odpowiedzi / wszystkie odpowiedzi"));
    p.end();
    return image;
}

QImage ProgressWindow::chartImage() const
{
    // Drawn at a fixed size, so that the picture does not depend on the window's size.
    return chartPicture(QSize(1200, 700), 1);
}

// size is what the chart is laid out at, scale how many pixels each unit gets: 760 by 440 at 2
// makes a picture of 1520 by 880 whose letters keep their proportion to a chart 760 wide. The
// misses tab ignores both and may give a null image.
QImage ProgressWindow::chartPicture(const QSize &size, int scale) const
{
    if (tabs->currentIndex() == MissesTab)
        return missesPicture();
    // The class's table has the distribution as its chart.
    QChartView *view = tabs->currentIndex() == HistoryTab    ? historyView
                       : tabs->currentIndex() == ForecastTab ? forecastView
                                                             : distributionView;
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The chart itself laid out at the picture's size, whether its tab is shown or not (a hidden
    // view would only resize it at its next showing).
    QChart *chart = view->chart();
    // The chart drawn here is the very one in the window. Its size is kept, and put back at the
    // end, so that the window does not go on showing it at the picture's size.
    const QSizeF was = chart->size();
    const auto layOut = [chart](const QSizeF &size) {
        chart->resize(size);
        // Without activating the layout the new places would be worked out later, and the
        // rendering below would catch the chart as it was before.
        if (QGraphicsLayout *layout = chart->layout())
            layout->activate();
    };
    layOut(size);
    chart->scene()->render(&p, QRectF(image.rect()), QRectF(chart->scenePos(), QSizeF(size)));
    p.end();
    layOut(was);
    return image;
}

// Joins what the chart shows into a name such as "Oceny ucznia - klasa 4a - wszystkie testy.png".
// Each part is cleaned by itself, so that nothing a file system refuses comes in from a title or a
// name.
QString ProgressWindow::suggestedFileName(const QString &suffix) const
{
    const JournalFilter f = filter();
    QStringList parts{chartTitle()};
    if (!f.pupil.isEmpty() && tabs->currentIndex() != PupilsTab)
        parts << f.pupil;
    if (!f.server.isEmpty())
        parts << QStringLiteral("klasa ") + f.server;
    parts << (testCombo->currentIndex() > 0 ? testCombo->currentText() : QStringLiteral("wszystkie testy"));
    if (datesCheck->isChecked())
        parts << fromEdit->date().toString(Qt::ISODate) + QLatin1Char('_') + toEdit->date().toString(Qt::ISODate);
    QStringList clean;
    for (const QString &part : parts)
        clean << fileNamePart(part);
    return clean.join(QStringLiteral(" - ")) + QLatin1Char('.') + suffix;
}

// Writes one document from top to bottom: the title, the filter's words, the picture, a table and
// a closing line with the journal and the time. Printing and the PDF both start here and so have
// the same contents.
std::unique_ptr<QTextDocument> ProgressWindow::report() const
{
    auto document = std::make_unique<QTextDocument>();
    // The chart laid out about as wide as the page, its letters readable on paper, drawn at
    // twice that for the printer.
    const QImage image = chartPicture(QSize(760, 440), 2);
    const QString title = QStringLiteral("Postępy: ") + chartTitle();
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
    QTextCursor cursor(document.get());
    QTextCharFormat heading;
    heading.setFontPointSize(16);
    heading.setFontWeight(QFont::Bold);
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    cursor.insertText(title, heading);
    for (const QString &line : filterWords()) {
        cursor.insertBlock();
        cursor.insertText(line, plain);
    }
    cursor.insertBlock();
    // saveChart and printChart have turned a missing picture away before; the check also keeps the
    // height below from being divided by a width of 0.
    if (!image.isNull()) {
        const QUrl name(QStringLiteral("orbivo://wykres.png"));
        // The picture is stored in the document under this name, and the text refers to it by the
        // name alone, so both must be given the same one.
        document->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat picture;
        picture.setName(name.toString());
        // As wide as the page; as high as keeps its shape.
        const int width = reportImageWidth();
        picture.setWidth(width);
        // With a width of 566 a picture of 1520 by 880 becomes about 328 high. Its pixels
        // outnumber these units, which is what makes it sharper on paper.
        picture.setHeight(double(width) * image.height() / image.width());
        cursor.insertBlock();
        cursor.insertImage(picture);
    }
    // The table below the chart: the misses of the map, or the class's pupils.
    QList<QStringList> rows;
    if (tabs->currentIndex() == MissesTab) {
        QStringList header;
        for (int c = 0; c < m_missesModel->columnCount(); ++c)
            header << m_missesModel->horizontalHeaderItem(c)->text();
        rows << header;
        for (int r = 0; r < m_missesModel->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m_missesModel->columnCount(); ++c)
                row << m_missesModel->item(r, c)->text();
            rows << row;
        }
    } else {
        // The first of these rows holds the captions, as in the table of misses above; the code
        // below counts on it being there even when there are no pupils.
        rows = PupilTableModel::table(*m_pupilsSorted);
        const QString pupil = filter().pupil;
        if (tabs->currentIndex() != PupilsTab && !pupil.isEmpty()) {
            // A pupil's report: that pupil's line of the class's table.
            QList<QStringList> mine{rows.first()};
            for (int r = 1; r < rows.size(); ++r) {
                if (rows.at(r).value(PupilTableModel::Pupil) == pupil)
                    mine << rows.at(r);
            }
            rows = mine;
        }
    }
    // A single row would be the captions alone, so no table is made.
    if (rows.size() > 1) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        QTextTableFormat format;
        format.setBorder(0.5);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellPadding(3);
        format.setCellSpacing(0);
        // The caption row is repeated at the top of each page the table runs on to.
        format.setHeaderRowCount(1);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // The first row decides the number of columns, so no later row may be longer: cellAt has
        // no cell beyond them.
        QTextTable *table = cursor.insertTable(int(rows.size()), int(rows.first().size()), format);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.at(r).size(); ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(rows.at(r).at(c), r == 0 ? bold : plain);
        }
        // insertTable left the cursor in the first cell. Without this step the closing line would
        // be written inside the table.
        cursor.movePosition(QTextCursor::End);
    }
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("%1; sporządzono %2").arg(sourceLabel->text(),
                                                                QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
                      plain);
    return document;
}

bool ProgressWindow::saveChart(const QString &path)
{
    // Also made for a PDF, which does not use it: it shows whether there is anything to save
    // before a file is begun.
    const QImage image = chartImage();
    if (image.isNull()) {
        Msg::warning(Caption, QStringLiteral("Nie ma wykresu do zapisania: wybierz test z mapą."));
        return false;
    }
    bool ok = false;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        // The report as printed: A4, the chart as wide as the page, the table, page numbers.
        const std::unique_ptr<QTextDocument> document = report();
        QPdfWriter pdf(path);
        pdf.setTitle(QStringLiteral("%1 (%2)").arg(document->metaInformation(QTextDocument::DocumentTitle),
                                                   filterWords().join(QStringLiteral("; "))));
        pdf.setCreator(QStringLiteral("Orbivo"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Portrait);
        // reportImageWidth counts on these 10 mm and on the 2 cm the document adds when printed.
        // If one of them is changed, that sum must follow, or the picture no longer fits the page.
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        document->print(&pdf);
        ok = QFileInfo(path).size() > 0;
    } else {
        const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
        // The suffix chooses the format, in small letters, so ".PNG" works as well. With a suffix
        // Qt cannot write, the file keeps its name and gets PNG data.
        ok = image.save(path, QImageWriter::supportedImageFormats().contains(format) ? format.constData() : "PNG");
    }
    if (!ok)
        Msg::error(Caption, QStringLiteral("Nie można zapisać wykresu w pliku %1.").arg(QDir::toNativeSeparators(path)));
    return ok;
}

void ProgressWindow::saveChartAs()
{
    Dialogs::get().saveFile(QStringLiteral("Zapisz wykres"),
                            QStringLiteral("Obraz PNG (*.png)|*.png|Dokument PDF (*.pdf)|*.pdf"),
                            QDir(QDir::homePath()).filePath(suggestedFileName(QStringLiteral("png"))), this,
                            [this](QString path) {
                                if (path.isEmpty())
                                    return;
                                // Just a name without any suffix is completed. "wykres.pdf" stays
                                // and gives a PDF, and in "klasa 4.a" the "a" counts as a suffix,
                                // so nothing is added.
                                if (QFileInfo(path).suffix().isEmpty())
                                    path += QStringLiteral(".png");
                                saveChart(path);
                            });
}

void ProgressWindow::printChart()
{
    if (chartImage().isNull()) {
        Msg::warning(Caption, QStringLiteral("Nie ma wykresu do wydrukowania: wybierz test z mapą."));
        return;
    }
    // The document is freed when this method ends, so the pointer given to print is good only
    // until then.
    const std::unique_ptr<QTextDocument> document = report();
    Dialogs::get().print(document.get(), QStringLiteral("Drukuj wykres"), this);
}

// Writes the whole class's table, captions included, even when a pupil is chosen. It shows its own
// error, so the caller needs the result only to know whether a file was made.
bool ProgressWindow::exportTable(const QString &path)
{
    QString error;
    if (!Journal::writeCsv(path, PupilTableModel::table(*m_pupilsSorted), &error)) {
        Msg::error(Caption, error);
        return false;
    }
    return true;
}

void ProgressWindow::exportTableAs()
{
    Dialogs::get().saveFile(QStringLiteral("Eksport tabeli uczniów"), QStringLiteral("Plik CSV (*.csv)|*.csv"),
                            QDir(QDir::homePath()).filePath(suggestedFileName(QStringLiteral("csv"))), this,
                            [this](QString path) {
                                if (path.isEmpty())
                                    return;
                                // Unlike a chart's name, one with another suffix is completed too:
                                // "tabela.txt" becomes "tabela.txt.csv".
                                if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
                                    path += QStringLiteral(".csv");
                                exportTable(path);
                            });
}

void ProgressWindow::openSchoolJournal()
{
    Dialogs::get().input(Caption,
                         QStringLiteral("Adres dziennika szkoły (postgresql://użytkownik@serwer/baza).\n"
                                        "Hasło: zmienna PGPASSWORD albo plik ~/.pgpass."),
                         QStringLiteral("postgresql://"), this, [this](bool given, const QString &address) {
                             if (!given)
                                 return;
                             JournalTarget target;
                             QString error;
                             // The journal is opened only if the address could be read; either
                             // step leaves its reason in error. On success this same window goes
                             // over to the school's journal.
                             if (!JournalTarget::parse(address.trimmed(), &target, &error) || !openJournal(target, &error))
                                 Msg::error(Caption, error);
                         });
}

// Works in two steps: it counts what the results file has that the journal lacks, and after the
// user agrees opens the journal again and imports. The journal written to is the one of this
// computer, whichever the window shows.
void ProgressWindow::importResultsFile()
{
    JournalTarget target;
    target.path = LocalJournal::path();
    const QString file = ResultsFile::path();
    int total = 0;
    int fresh = 0;
    {
        // Lives just for this block, so that it is gone before the question is asked and does not
        // stay open while the user thinks.
        Journal writable;
        QString error;
        if (!writable.open(target, false, &error)) {
            Msg::error(Caption, error);
            return;
        }
        fresh = int(writable.newInResultsFile(file, &total, &error).size());
        // A total below zero is the sign that the results file could not be counted, and is not
        // the same as a file without results.
        if (total < 0) {
            Msg::error(Caption, error);
            return;
        }
    }
    if (fresh == 0) {
        Msg::info(Caption, QStringLiteral("Dziennik zawiera już wszystkie wyniki z pliku %1 (wyników w pliku: %2); "
                                          "nic nie trzeba importować.")
                               .arg(QDir::toNativeSeparators(file))
                               .arg(total));
        return;
    }
    // Asked first: an import cannot be taken back from this window.
    Msg::yesNo(Caption,
               QStringLiteral("W pliku %1 jest %2 wyników, z tego %3 nowych dla dziennika (pozostałe dziennik już "
                              "zawiera). Zaimportować nowe wyniki (bez dat, oznaczone jako zaimportowane)?")
                   .arg(QDir::toNativeSeparators(file))
                   .arg(total)
                   .arg(fresh),
               this,
               [this, target, file] {
                   // target and file were captured by value, as the answer may come after the
                   // method has returned. n is below zero if either opening or importing failed,
                   // and one check then covers both.
                   Journal writable;
                   QString error;
                   const int n = writable.open(target, false, &error) ? writable.importResultsFile(file, &error) : -1;
                   writable.close();
                   if (n < 0) {
                       Msg::error(Caption, error);
                       return;
                   }
                   // Tells the number imported and not the one counted before, since the journal
                   // or the file may have changed while the question stood.
                   Msg::info(Caption, QStringLiteral("Zaimportowano wyników: %1 (bez dat, oznaczone jako zaimportowane).").arg(n));
                   // Reopened so that new pupils and tests reach the boxes and charts. A window
                   // showing another journal is left alone, as the import did not change it.
                   if (m_journal.target().kind == JournalTarget::Kind::SQLite && m_journal.target().path == target.path)
                       openJournal(target, &error);
               },
               {}, Dialogs::Icon::Question);
}

void ProgressWindow::exportCsv()
{
    Dialogs::get().saveFile(
        QStringLiteral("Eksport wyników"), QStringLiteral("Plik CSV (*.csv)|*.csv"), QDir::homePath(), this,
        [this](QString path) {
            if (path.isEmpty())
                return;
            if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
                path += QStringLiteral(".csv");
            // The last four letters are certain to be ".csv" by now, so they can be cut off:
            // "wyniki.csv" gives "wyniki-odpowiedzi.csv".
            const QString answers = path.left(path.size() - 4) + QStringLiteral("-odpowiedzi.csv");
            QString error;
            // Both files follow the filter as it stands, the pupil included, whichever tab is
            // shown. The answers are not tried when the results failed; when the answers fail, the
            // file of results already written stays.
            if (!m_journal.exportResults(path, filter(), &error) || !m_journal.exportAnswers(answers, filter(), &error)) {
                Msg::error(Caption, error);
                return;
            }
            Msg::info(Caption, QStringLiteral("Zapisano wyniki w pliku %1,\na odpowiedzi w pliku %2.")
                                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(answers)));
        });
}
