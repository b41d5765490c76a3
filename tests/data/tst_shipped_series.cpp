// The all-about series of the Americas, of Asia with Africa and of Australia with Antarctica run
// end to end on the shipped maps: every step opens its own picture with its own markers, a pupil
// who places every name right finishes each step with the last drop, and the result window
// shows the series' tasks, all of them good.
#include "doubles.h"
#include "testrun.h"

#include "platform/textfile.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"
#include "quiz/series.h"
#include "results/resultdialog.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/application.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

namespace {

// The right name of each marker of a shipped test: a description line is the name followed by
// the two-digit code 10 + marker.
QHash<int, QString> answersOf(const TestEnvironment &env, const QString &description)
{
    QHash<int, QString> byMarker;
    for (const QString &line : env.readLines(description))
        byMarker.insert(line.right(2).toInt() - 10, line.left(line.size() - 2));
    return byMarker;
}

} // namespace

class TestShippedSeries : public QObject
{
    Q_OBJECT
private slots:
    void continentalSeriesRunEndToEnd_data();
    void continentalSeriesRunEndToEnd();
};

void TestShippedSeries::continentalSeriesRunEndToEnd_data()
{
    QTest::addColumn<int>("series");
    QTest::newRow("Ameryka PN i PD") << 3;
    QTest::newRow("Azja i Afryka") << 4;
    QTest::newRow("Australia i Antarktyda") << 5;
}

void TestShippedSeries::continentalSeriesRunEndToEnd()
{
    QFETCH(int, series);
    TestEnvironment env;
    PermanentWindows windows;
    for (const Series::Step *st : Series::steps(series))
        for (const char *file : {st->test().config, st->test().description, st->test().picture})
            QVERIFY2(env.copyShipped(QString::fromUtf8(file)), file);
    settings().setOpensWizardAtStart(false);
    settings().setRemovesPlacedNames(true);
    mainWindow()->show();
    mainWindow()->command(Series::row(series)->key)->trigger();
    const auto children = mainWindow()->mdi->subWindowList();
    QCOMPARE(children.size(), 1);
    QPointer<MapTestWindow> w = qobject_cast<MapTestWindow *>(children.first()->widget());
    QVERIFY(w);
    w->setStepPause(0);
    w->setNaturalSize(true); // each map at the size it was drawn
    w->loadTick();

    const int steps = Series::steps(series).size();
    const int total = Series::row(series)->total;
    ShownResult result;
    for (int s = 1; s <= steps; ++s) {
        const Series::Step *st = Series::step(series, s);
        QCOMPARE(session().series().step, s);
        const QString description = QString::fromUtf8(st->test().description);
        const QHash<int, QString> answers = answersOf(env, description);
        QVERIFY2(!answers.isEmpty(), qPrintable(description));
        // The step shows its own map at its own size, and one marker and one name per answer.
        QCOMPARE(w->mapImage->pixmap().size(),
                 QImageReader(env.path(QString::fromUtf8(st->test().picture))).size());
        for (int k = 1; k <= MapTestWindow::Slots; ++k)
            QCOMPARE(w->markers[k]->isVisible(), answers.contains(k));
        QCOMPARE(w->round().shuffled().size(), answers.size());

        const auto solve = [&] {
            for (int k = 1; k <= answers.size(); ++k) {
                int slot = 0;
                for (int j = 1; j <= MapTestWindow::Slots && !slot; ++j)
                    if (w->nameSlots[j]->isVisible() && w->nameSlots[j]->text() == answers.value(k))
                        slot = j;
                QVERIFY2(slot > 0, qPrintable(description + ": no name slot holds " + answers.value(k)));
                w->dropName(k, slot);
            }
        };
        if (s < steps) {
            solve(); // the last drop judges the step and loads the next one
            continue;
        }
        result = watchResult(solve, [] { resultDialog()->close(); });
    }
    QVERIFY(result.shown);
    QCOMPARE(result.title, QString::fromUtf8(Series::row(series)->finishedTitle));
    QCOMPARE(result.tasks, QString::number(total));
    QCOMPARE(result.good, QString::number(total));
    QCOMPARE(result.bad, QStringLiteral("0"));
    QCOMPARE(result.grade, Series::grade(series, total));
    settleWindows();
}

QTEST_MAIN(TestShippedSeries)
#include "tst_shipped_series.moc"
