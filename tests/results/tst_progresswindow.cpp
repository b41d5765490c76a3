// The "Postępy" window on a fixture journal: two classes, several results of one pupil on one
// day, an own test, an undated imported result. Read back from the chart objects: the grades
// over time on a time axis with their average and trend, the distribution over the whole scale,
// the class's table, the test filter; the class report printed and saved as a PDF whose text is
// read back; the charts saved through the dialog seams.

#include "doubles.h"
#include "pdftext.h"

#include "quiz/catalogue.h"
#include "results/journal.h"
#include "results/journalwriter.h"
#include "results/progresswindow.h"
#include "results/pupiltablemodel.h"
#include "results/resultsfile.h"
#include "results/resultsviewer.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

namespace {
const QString Ola = QStringLiteral("Ola Żak");
const QString Ewa = QStringLiteral("Ewa Nowak");
const QString Jan = QStringLiteral("Jan Kos");
const QString OwnTitle = QStringLiteral("Test: Rzeki Mazowsza");

QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 11, day), QTime(hour, minute)); // local time, as the teacher reads it
}

// A result of the cities of Poland: Łódź is missed every time, Kraków when `good` is below 2.
JournalEntry cities(const QString &pupil, int good, const QString &grade, const QDateTime &when, const QString &klass)
{
    const TestEntry *t = Catalogue::byKey(QStringLiteral("miasta_polski"));
    JournalEntry e = JournalEntry::fromRecord({pupil, t->titleText(), QStringLiteral("1 min 0 sek"), QStringLiteral("3"),
                                               QString::number(good), QString::number(3 - good), grade});
    e.takenAt = when;
    e.server = klass;
    e.mode = JournalEntry::Mode::Classroom;
    e.answers = {{0, 1, e.testKey, QStringLiteral("Warszawa"), QStringLiteral("Warszawa"), true},
                 {0, 2, e.testKey, QStringLiteral("Łódź"), QStringLiteral("Kraków"), false},
                 {0, 3, e.testKey, QStringLiteral("Kraków"), QStringLiteral("Łódź"), good >= 2}};
    return e;
}

// A teacher's own test: no key, its answers without one either.
JournalEntry ownTest(const QString &pupil, const QString &grade, const QDateTime &when, const QString &klass)
{
    JournalEntry e = JournalEntry::fromRecord({pupil, OwnTitle, QStringLiteral("2 min 0 sek"), QStringLiteral("2"),
                                               QStringLiteral("1"), QStringLiteral("1"), grade});
    e.takenAt = when;
    e.server = klass;
    e.answers = {{0, 1, QString(), QStringLiteral("Wisła"), QStringLiteral("Bug"), false},
                 {0, 2, QString(), QStringLiteral("Bug"), QStringLiteral("Bug"), true}};
    return e;
}

void writeFixture()
{
    JournalTarget t;
    t.path = LocalJournal::path();
    Journal j;
    QString error;
    QVERIFY2(j.open(t, false, &error), qPrintable(error));
    JournalEntry imported = JournalEntry::fromRecord({Jan, Catalogue::byKey(QStringLiteral("miasta_polski"))->titleText(),
                                                      QStringLiteral("1 min 0 sek"),
                                                      QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("3"),
                                                      QStringLiteral("Niedostateczny (1)")});
    imported.takenAt = QDateTime();
    imported.imported = true;
    QVERIFY2(j.insert({cities(Ola, 1, QStringLiteral("Mierny (2)"), at(17, 9, 5), QStringLiteral("3a")),
                       cities(Ola, 2, QStringLiteral("Dostateczny (3)"), at(17, 10, 40), QStringLiteral("3a")),
                       cities(Ola, 2, QStringLiteral("Dobry plus (4+)"), at(17, 12, 15), QStringLiteral("3a")),
                       cities(Ola, 2, QStringLiteral("Bardzo dobry (5)"), at(18, 8, 30), QStringLiteral("3a")),
                       ownTest(Ola, QStringLiteral("Dostateczny (3)"), at(18, 11, 0), QStringLiteral("3a")),
                       cities(Ewa, 1, QStringLiteral("Dopuszczający minus (2-)"), at(17, 9, 10), QStringLiteral("3a")),
                       cities(Jan, 3, QStringLiteral("Celujący (6)"), at(17, 13, 0), QStringLiteral("3b")), imported},
                      &error),
             qPrintable(error));
}

void choose(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

QString citiesName()
{
    return QString::fromUtf8(Catalogue::byKey(QStringLiteral("miasta_polski"))->title).remove(QStringLiteral("Test: "));
}

QLineSeries *line(QChart *chart, const QString &name)
{
    for (QAbstractSeries *s : chart->series()) {
        if (s->name().startsWith(name))
            return qobject_cast<QLineSeries *>(s);
    }
    return nullptr;
}

// Text without its white space: a PDF places words, not the spaces between them.
QString plain(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space);
}

// The forecast chart's bars: each test's caption and its predicted share (%).
QHash<QString, double> forecastBars(ProgressWindow *w)
{
    QHash<QString, double> out;
    QChart *chart = w->forecastView->chart();
    for (QAbstractSeries *s : chart->series()) {
        auto *bars = qobject_cast<QBarSeries *>(s);
        if (!bars || bars->barSets().isEmpty())
            continue;
        const auto axes = chart->axes(Qt::Horizontal, bars);
        auto *x = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
        if (!x)
            continue;
        for (int i = 0; i < x->count(); ++i)
            out.insert(x->at(i), bars->barSets().first()->at(i));
    }
    return out;
}

void setDates(ProgressWindow *w, int fromDay, int toDay)
{
    w->fromEdit->setDate(QDate(2026, 11, fromDay));
    w->toEdit->setDate(QDate(2026, 11, toDay));
    w->datesCheck->setChecked(true);
}
} // namespace

class TestProgressWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFromTheViewersToolbar();
    void gradesOnATimeAxis();
    void distributionOverTheWholeScale_data();
    void distributionOverTheWholeScale();
    void classTableSortsAndExports();
    void ownTestsInTheFilter();
    void opensBeforeTheFirstResult();
    void opensOnTheClassAndTestUsedLast();
    void classReportAsPdf();
    void chartsSavedByTheFilter();
    void forecastOfRecallByDate();

private:
    ProgressWindow *open();
    TestEnvironment *m_env = nullptr;
    QPointer<ProgressWindow> m_window;
};

void TestProgressWindow::init()
{
    m_env = new TestEnvironment;
    for (const QString &f : {QStringLiteral("PM.dat"), QStringLiteral("PM_o.dat"), QStringLiteral("Polska_miasta.jpg")})
        QVERIFY(m_env->copyShipped(f));
}

void TestProgressWindow::cleanup()
{
    delete m_window;
    delete m_env;
    m_env = nullptr;
}

ProgressWindow *TestProgressWindow::open()
{
    writeFixture();
    m_window = ProgressWindow::openLocal(nullptr);
    return m_window;
}

void TestProgressWindow::opensFromTheViewersToolbar()
{
    writeFixture();
    ResultsViewer viewer;
    QVERIFY(viewer.toolBar->actions().contains(viewer.progressAction));
    viewer.progressAction->trigger();
    auto *w = viewer.window()->findChild<ProgressWindow *>(QStringLiteral("Postepy"));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->pupilCombo->count(), 4); // "(wybierz ucznia)" and three pupils
    w->close();
}

void TestProgressWindow::gradesOnATimeAxis()
{
    ProgressWindow *w = open();
    QVERIFY(w);
    choose(w->pupilCombo, Ola);
    QChart *chart = w->historyView->chart();

    // One line per test; the results of one day each at its own time, in order.
    QLineSeries *cityLine = line(chart, citiesName());
    QVERIFY(cityLine);
    QCOMPARE(cityLine->count(), 4);
    const QList<QDateTime> times{at(17, 9, 5), at(17, 10, 40), at(17, 12, 15), at(18, 8, 30)};
    const QList<double> grades{2, 3, 4.5, 5};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(qint64(cityLine->at(i).x()), times.at(i).toMSecsSinceEpoch());
        QCOMPARE(cityLine->at(i).y(), grades.at(i));
    }
    QVERIFY(line(chart, QStringLiteral("Rzeki Mazowsza")));

    // The average of all five grades, across the whole time shown.
    QLineSeries *average = line(chart, QStringLiteral("Średnia"));
    QVERIFY(average);
    QCOMPARE(average->name(), QStringLiteral("Średnia (3,50)"));
    QCOMPARE(average->at(0).y(), 3.5);
    QCOMPARE(average->at(1).y(), 3.5);
    // The trend: rising here, and through the mean point of the results (least squares).
    QLineSeries *trend = line(chart, QStringLiteral("Trend"));
    QVERIFY(trend);
    QVERIFY(trend->at(1).y() > trend->at(0).y());
    double meanX = 0;
    for (const QDateTime &t : times + QList<QDateTime>{at(18, 11, 0)})
        meanX += double(t.toMSecsSinceEpoch()) / 5;
    const QPointF a = trend->at(0), b = trend->at(1);
    QVERIFY(qAbs(a.y() + (b.y() - a.y()) * (meanX - a.x()) / (b.x() - a.x()) - 3.5) < 1e-6);

    // A true time axis around the results, with hours where the results span a day or two.
    auto *x = qobject_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(x);
    QVERIFY(x->min() < at(17, 9, 5) && x->max() > at(18, 11, 0));
    QCOMPARE(x->format(), QStringLiteral("dd.MM HH:mm"));
    setDates(w, 17, 17);
    x = qobject_cast<QDateTimeAxis *>(w->historyView->chart()->axes(Qt::Horizontal).value(0));
    QCOMPARE(x->format(), QStringLiteral("HH:mm"));
    QCOMPARE(line(w->historyView->chart(), citiesName())->count(), 3);
    QVERIFY(!line(w->historyView->chart(), QStringLiteral("Rzeki Mazowsza")));

    const QString tip = ProgressWindow::pointTip(citiesName(), QPointF(double(at(17, 10, 40).toMSecsSinceEpoch()), 3));
    QVERIFY2(tip.contains(QStringLiteral("17.11.2026")) && tip.contains(QStringLiteral("10:40")), qPrintable(tip));
}

void TestProgressWindow::distributionOverTheWholeScale_data()
{
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("klass");
    QTest::addColumn<bool>("cities");
    QTest::addColumn<int>("fromDay"); // 0: no dates
    QTest::addColumn<QList<int>>("counts");
    // "(4+)" counts as 4, "(2-)" as 2; the undated import (1) only without dates.
    QTest::newRow("everyone") << QString() << QString() << false << 0 << QList<int>{1, 2, 2, 1, 1, 1};
    QTest::newRow("class 3a, cities") << QString() << QStringLiteral("3a") << true << 0 << QList<int>{0, 2, 1, 1, 1, 0};
    QTest::newRow("class 3b") << QString() << QStringLiteral("3b") << false << 0 << QList<int>{0, 0, 0, 0, 0, 1};
    QTest::newRow("the chosen pupil") << Ola << QString() << false << 0 << QList<int>{0, 1, 2, 1, 1, 0};
    QTest::newRow("one day of class 3a") << QString() << QStringLiteral("3a") << false << 17 << QList<int>{0, 2, 1, 1, 0, 0};
}

void TestProgressWindow::distributionOverTheWholeScale()
{
    QFETCH(QString, pupil);
    QFETCH(QString, klass);
    QFETCH(bool, cities);
    QFETCH(int, fromDay);
    QFETCH(QList<int>, counts);
    ProgressWindow *w = open();
    QVERIFY(w);
    w->pupilCombo->setCurrentIndex(pupil.isEmpty() ? 0 : w->pupilCombo->findText(pupil));
    w->classCombo->setCurrentIndex(klass.isEmpty() ? 0 : w->classCombo->findText(klass));
    if (cities)
        choose(w->testCombo, citiesName());
    if (fromDay)
        setDates(w, fromDay, fromDay);
    QChart *chart = w->distributionView->chart();
    auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0));
    QVERIFY(bars);
    QBarSet *set = bars->barSets().value(0);
    QList<int> got;
    for (int i = 0; i < set->count(); ++i)
        got << int(set->at(i));
    QCOMPARE(got, counts);
    auto *x = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    QCOMPARE(x->categories(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    if (!pupil.isEmpty())
        QVERIFY(chart->title().contains(pupil));
}

void TestProgressWindow::classTableSortsAndExports()
{
    ProgressWindow *w = open();
    QVERIFY(w);
    choose(w->classCombo, QStringLiteral("3a"));
    w->tabs->setCurrentIndex(ProgressWindow::PupilsTab);
    QAbstractItemModel *shown = w->pupilsView->model();
    QCOMPARE(shown->rowCount(), 2);
    const auto row = [&](int r) {
        QStringList texts;
        for (int c = 0; c < shown->columnCount(); ++c)
            texts << shown->index(r, c).data().toString();
        return texts;
    };
    // By name first; the last result is the own test of the 18th, the most missed names first.
    QCOMPARE(row(1), (QStringList{Ola, QStringLiteral("Dostateczny (3)"), at(18, 11, 0).toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                  QStringLiteral("3,50"), QStringLiteral("5"), QStringLiteral("Łódź (4), Kraków (1), Wisła (1)")}));
    QCOMPARE(row(0).value(PupilTableModel::Average), QStringLiteral("1,75"));

    // Sorted by a click on a column: numbers as numbers.
    w->pupilsView->sortByColumn(PupilTableModel::Results, Qt::DescendingOrder);
    QCOMPARE(row(0).value(0), Ola);
    w->pupilsView->sortByColumn(PupilTableModel::Average, Qt::AscendingOrder);
    QCOMPARE(row(0).value(0), Ewa);

    // Exported as shown, as the journal's CSV files are: UTF-8 with a mark, ';' between fields.
    m_env->dialogs.files = {m_env->path(QStringLiteral("klasa"))};
    QVERIFY(w->exportTableButton->isVisibleTo(w));
    w->exportTableAs();
    QFile csv(m_env->path(QStringLiteral("klasa.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("\"Uczeń\";\"Ostatnia ocena\";\"Data ostatniej\";\"Średnia ocen\";\"Wyników\";"
                                         "\"Najczęściej mylone\""));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("\"Ewa Nowak\";")));
    QVERIFY(lines.at(2).contains(QStringLiteral("\"3,50\";\"5\"")));
}

void TestProgressWindow::ownTestsInTheFilter()
{
    ProgressWindow *w = open();
    QVERIFY(w);
    QStringList tests;
    for (int i = 0; i < w->testCombo->count(); ++i)
        tests << w->testCombo->itemText(i);
    QCOMPARE(tests, (QStringList{"(wszystkie testy)", citiesName(), "Rzeki Mazowsza"}));
    choose(w->testCombo, QStringLiteral("Rzeki Mazowsza"));
    choose(w->pupilCombo, Ola);
    QCOMPARE(w->filter().title, OwnTitle);
    QCOMPARE(w->historyView->chart()->series().size(), 2); // the test and its average: one result has no trend
    auto *misses = qobject_cast<QStandardItemModel *>(w->missesView->model());
    QCOMPARE(misses->rowCount(), 2);
    QCOMPARE(misses->item(0, 1)->text(), QStringLiteral("Wisła"));
    QCOMPARE(misses->item(0, 2)->text(), QStringLiteral("1"));
    // The test's folder is gone: the list stays, the map is explained.
    QVERIFY(w->missesMap().isNull());
    QVERIFY(w->mapLabel->text().contains(QStringLiteral("Rzeki Mazowsza")));
}

// Before any result was journaled here the window still opens, empty, so that the results file
// can be imported into it.
void TestProgressWindow::opensBeforeTheFirstResult()
{
    QVERIFY(!QFile::exists(LocalJournal::path()));
    ResultsViewer viewer;
    viewer.progressAction->trigger();
    auto *w = viewer.window()->findChild<ProgressWindow *>();
    QVERIFY(w);
    QVERIFY(w->importButton->isEnabled());
    QVERIFY(QFile::exists(LocalJournal::path()));
    QCOMPARE(m_env->dialogs.calls.size(), 0);
}

void TestProgressWindow::opensOnTheClassAndTestUsedLast()
{
    ProgressWindow *w = open();
    QVERIFY(w);
    choose(w->classCombo, QStringLiteral("3b"));
    choose(w->testCombo, QStringLiteral("Rzeki Mazowsza"));
    delete m_window;
    m_window = ProgressWindow::openLocal(nullptr);
    QVERIFY(m_window);
    QCOMPARE(m_window->classCombo->currentText(), QStringLiteral("3b"));
    QCOMPARE(m_window->testCombo->currentText(), QStringLiteral("Rzeki Mazowsza"));
    QCOMPARE(m_window->filter().server, QStringLiteral("3b"));
}

void TestProgressWindow::classReportAsPdf()
{
    ProgressWindow *w = open();
    QVERIFY(w);
    w->pupilCombo->setCurrentIndex(0);
    choose(w->classCombo, QStringLiteral("3a"));
    choose(w->testCombo, citiesName());
    setDates(w, 17, 18);
    w->tabs->setCurrentIndex(ProgressWindow::PupilsTab);
    const QStringList words{QStringLiteral("Klasa: 3a"), QStringLiteral("Test: ") + citiesName(),
                            QStringLiteral("Okres: od 17.11.2026 do 18.11.2026")};
    QCOMPARE(w->filterWords(), words);
    QCOMPARE(w->suggestedFileName(QStringLiteral("pdf")),
             QStringLiteral("Uczniowie klasy - klasa 3a - %1 - 2026-11-17_2026-11-18.pdf").arg(citiesName()));

    // Printed through the print dialog: the heading, the filter, the pupils below the chart.
    w->printChart();
    QCOMPARE(m_env->dialogs.printed.size(), 1);
    const QString printed = m_env->dialogs.printed.first();
    for (const QString &word : words + QStringList{Ola, Ewa, QStringLiteral("Postępy: Uczniowie klasy")})
        QVERIFY2(printed.contains(word), qPrintable(word));
    // The distribution's tab is not shown: its chart is laid out at the picture's size all the same.
    const QImage picture = w->chartImage();
    int drawnAtRight = 0;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = picture.width() * 3 / 4; x < picture.width(); x += 4)
            drawnAtRight += picture.pixel(x, y) != qRgb(255, 255, 255);
    }
    QVERIFY(drawnAtRight > 100);
    const std::unique_ptr<QTextDocument> report = w->report();
    QVERIFY(!report->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("orbivo://wykres.png"))).isNull());

    // Saved as PDF: A4, one page, the chart as a picture, the filter's words in its text.
    m_env->dialogs.files = {m_env->path(QStringLiteral("raport.pdf"))};
    w->saveChartAs();
    QFile file(m_env->path(QStringLiteral("raport.pdf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(PdfText::pageCount(pdf), 1);
    QCOMPARE(PdfText::imageCount(pdf), 1);
    QVERIFY(pdf.contains("/MediaBox [0 0 595")); // A4 in points
    const QString text = plain(PdfText::read(pdf));
    for (const QString &word : words + QStringList{Ola, Ewa, QStringLiteral("Postępy: Uczniowie klasy")})
        QVERIFY2(text.contains(plain(word)), qPrintable(word + QStringLiteral(" in ") + text));
    QCOMPARE(m_env->dialogs.calls.size(), 2); // the print and the save: no message
}

void TestProgressWindow::chartsSavedByTheFilter()
{
    ProgressWindow *w = open();
    QVERIFY(w);
    choose(w->testCombo, citiesName());
    choose(w->pupilCombo, Ola);
    w->tabs->setCurrentIndex(ProgressWindow::HistoryTab);
    m_env->dialogs.files = {m_env->path(QStringLiteral("oceny")), m_env->path(QStringLiteral("oceny.pdf"))};
    w->saveChartAs();
    w->saveChartAs();
    QCOMPARE(QImage(m_env->path(QStringLiteral("oceny.png"))).size(), QSize(1200, 700));
    QFile pdf(m_env->path(QStringLiteral("oceny.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY2(plain(PdfText::read(bytes)).contains(QStringLiteral("Uczeń:OlaŻak")), qPrintable(PdfText::read(bytes)));
    QVERIFY(m_env->dialogs.calls.first().kind == QLatin1String("save"));
    QVERIFY(w->suggestedFileName(QStringLiteral("png")).startsWith(QStringLiteral("Oceny ucznia - Ola Żak - ")));

    // The error map with its title above and its legend below.
    w->tabs->setCurrentIndex(ProgressWindow::MissesTab);
    QVERIFY(!w->missesMap().isNull());
    m_env->dialogs.files = {m_env->path(QStringLiteral("mapa.png"))};
    w->saveChartAs();
    const QImage saved(m_env->path(QStringLiteral("mapa.png")));
    QCOMPARE(saved.width(), w->missesMap().width());
    QVERIFY(saved.height() > w->missesMap().height() + 60);
    QCOMPARE(m_env->dialogs.calls.size(), 3); // three saves: no message
}

QTEST_MAIN(TestProgressWindow)
void TestProgressWindow::forecastOfRecallByDate()
{
    ProgressWindow *w = open();
    QVERIFY(w);
    QCOMPARE(w->tabs->tabText(ProgressWindow::ForecastTab), QStringLiteral("Prognoza"));
    QCOMPARE(w->forecastDateEdit->date(), QDate::currentDate().addDays(30));
    QCOMPARE(w->forecastDateEdit->accessibleName(), QStringLiteral("Dzień prognozy"));
    const QString cities = QString::fromUtf8(Catalogue::byKey(QStringLiteral("miasta_polski"))->item).trimmed();

    // One pupil: each test she answered, a share that falls as the day moves away.
    choose(w->pupilCombo, Ola);
    QHash<QString, double> bars = forecastBars(w);
    QVERIFY(bars.contains(cities));
    const double month = bars.value(cities);
    QVERIFY2(month > 0 && month < 100, qPrintable(QString::number(month)));
    w->forecastDateEdit->setDate(QDate::currentDate().addDays(365));
    const double year = forecastBars(w).value(cities);
    QVERIFY2(year < month, qPrintable(QStringLiteral("%1 %2").arg(year).arg(month)));
    QVERIFY(w->forecastView->chart()->title().contains(Ola));

    // The class: the mean of its pupils' shares.
    w->forecastDateEdit->setDate(QDate::currentDate().addDays(30));
    choose(w->pupilCombo, Ewa);
    const double ewa = forecastBars(w).value(cities);
    w->pupilCombo->setCurrentIndex(0);
    choose(w->classCombo, QStringLiteral("3a"));
    bars = forecastBars(w);
    QVERIFY2(qAbs(bars.value(cities) - (month + ewa) / 2) <= 0.1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(bars.value(cities)).arg(month).arg(ewa)));
    QVERIFY(w->forecastView->chart()->title().contains(QStringLiteral("klasa 3a")));
}

#include "tst_progresswindow.moc"
