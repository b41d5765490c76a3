// The "Postępy" window on this computer's SQLite journal: a pupil's grade history, the grade
// distribution, the misses on the map, and every chart printed and saved as PNG and PDF
// through the dialog seams.

#include "doubles.h"

#include "quiz/catalogue.h"
#include "results/journal.h"
#include "results/journalwriter.h"
#include "results/progresswindow.h"
#include "results/resultsfile.h"
#include "results/resultsviewer.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {
const QString Ola = QStringLiteral("Ola Żak");

JournalEntry result(const QString &pupil, int good, const QString &grade, const QDateTime &at)
{
    const TestEntry *t = Catalogue::byKey(QStringLiteral("miasta_polski"));
    JournalEntry e = JournalEntry::fromRecord({pupil, t->titleText(), QStringLiteral("1 min 0 sek"), QStringLiteral("3"),
                                               QString::number(good), QString::number(3 - good), grade});
    e.takenAt = at;
    e.server = QStringLiteral("Sala 7");
    e.mode = JournalEntry::Mode::Classroom;
    // Marker 2 is missed every time, marker 3 only when the grade is low.
    e.answers = {{0, 1, e.testKey, QStringLiteral("Warszawa"), QStringLiteral("Warszawa"), true},
                 {0, 2, e.testKey, QStringLiteral("Łódź"), QStringLiteral("Kraków"), false},
                 {0, 3, e.testKey, QStringLiteral("Kraków"), QStringLiteral("Łódź"), good >= 2}};
    return e;
}

QDateTime day(int month, int d)
{
    return QDateTime(QDate(2026, month, d), QTime(10, 0), Qt::UTC);
}
} // namespace

class TestProgressWindow : public QObject
{
    Q_OBJECT
private slots:
    void showsJournalFromTheResultsViewer();
    void missingJournalIsExplained();
};

void TestProgressWindow::showsJournalFromTheResultsViewer()
{
    TestEnvironment env;
    for (const QString &f : {QStringLiteral("PM.dat"), QStringLiteral("PM_o.dat"), QStringLiteral("Polska_miasta.jpg")})
        QVERIFY(env.copyShipped(f));
    {
        JournalTarget t;
        t.path = LocalJournal::path();
        Journal j;
        QString error;
        QVERIFY2(j.open(t, false, &error), qPrintable(error));
        QVERIFY2(j.insert({result(Ola, 1, QStringLiteral("Mierny (2)"), day(9, 10)),
                           result(Ola, 2, QStringLiteral("Dostateczny (3)"), day(10, 2)),
                           result(Ola, 3, QStringLiteral("Celujący (6)"), day(11, 20))},
                          &error),
                 qPrintable(error));
    }
    ResultsViewer viewer;
    viewer.progressAction->trigger();
    auto *w = viewer.window()->findChild<ProgressWindow *>(QStringLiteral("Postepy"));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->pupilCombo->currentText(), Ola); // the only pupil is chosen at once

    // Per pupil: one line per test, the grades in the order they were given.
    const QList<QAbstractSeries *> lines = w->historyView->chart()->series();
    QCOMPARE(lines.size(), 1);
    auto *line = qobject_cast<QLineSeries *>(lines.first());
    QVERIFY(line);
    QCOMPARE(line->count(), 3);
    QCOMPARE(line->at(0).y(), 2.0);
    QCOMPARE(line->at(2).y(), 6.0);
    QCOMPARE(qint64(line->at(1).x()), day(10, 2).toMSecsSinceEpoch());
    // The dates narrow it.
    w->fromEdit->setDate(QDate(2026, 10, 1));
    w->toEdit->setDate(QDate(2026, 10, 31));
    w->datesCheck->setChecked(true);
    QCOMPARE(qobject_cast<QLineSeries *>(w->historyView->chart()->series().first())->count(), 1);
    w->datesCheck->setChecked(false);

    // Per test: the distribution of the grades, and the misses on the map.
    w->testCombo->setCurrentIndex(w->testCombo->findData(QStringLiteral("miasta_polski")));
    auto *bars = qobject_cast<QBarSeries *>(w->distributionView->chart()->series().first());
    QVERIFY(bars);
    QCOMPARE(bars->barSets().first()->count(), 3);
    auto *misses = qobject_cast<QStandardItemModel *>(w->missesView->model());
    QCOMPARE(misses->rowCount(), 3);
    QCOMPARE(misses->item(0, 1)->text(), QStringLiteral("Łódź"));
    QCOMPARE(misses->item(0, 2)->text(), QStringLiteral("3"));
    QVERIFY(!w->missesMap().isNull());

    // Saved and printed through the seams.
    w->tabs->setCurrentIndex(ProgressWindow::HistoryTab);
    env.dialogs.files = {env.path(QStringLiteral("oceny.png")), env.path(QStringLiteral("oceny.pdf"))};
    w->saveChartAs();
    w->saveChartAs();
    QImage png(env.path(QStringLiteral("oceny.png")));
    QCOMPARE(png.size(), QSize(1200, 700));
    QFile pdf(env.path(QStringLiteral("oceny.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    w->tabs->setCurrentIndex(ProgressWindow::MissesTab);
    env.dialogs.files = {env.path(QStringLiteral("mapa"))};
    w->saveChartAs();
    QCOMPARE(QImage(env.path(QStringLiteral("mapa.png"))).size(), w->missesMap().size());
    w->printChart();
    QCOMPARE(env.dialogs.printed.size(), 1);
    QVERIFY(env.dialogs.printed.first().contains(QStringLiteral("Najczęstsze błędy")));
    QCOMPARE(env.dialogs.calls.size(), 4); // three saves and the print: no message
    w->close();
}

void TestProgressWindow::missingJournalIsExplained()
{
    TestEnvironment env;
    ResultsViewer viewer;
    viewer.progressAction->trigger();
    QVERIFY(!viewer.window()->findChild<ProgressWindow *>());
    QCOMPARE(env.dialogs.calls.size(), 1);
    QVERIFY(env.dialogs.calls.first().text.contains(QLatin1String("nie istnieje")));
    QVERIFY(!QFile::exists(LocalJournal::path())); // looking creates nothing
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
