#include "doubles.h"
#include "testrun.h"

#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/loadingwindow.h"
#include "results/resultdialog.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"
#include "settings/settings.h"
#include "session/session.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"
#include "quiz/grades.h"
#include "quiz/series.h"
#include "quiz/maptestwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

const int Australia = 5; // six steps, 40 tasks
const QString AustraliaTitle = QStringLiteral("Test: Wszystko o Australii i Antarktydzie");

// Step s of a fixture series: three markers (one at step 3), names "Krok s A", "Krok s B",
// "Krok s C" for markers 1, 2, 3, and a map 300 + 10·s pixels wide, so that every step shows
// its own picture.
int markersOf(int step) { return step == 3 ? 1 : 3; }
QString nameOf(int step, int marker) { return QStringLiteral("Krok %1 %2").arg(step).arg(QChar('A' + marker - 1)); }
QSize mapOf(int step) { return QSize(300 + 10 * step, 200); }

QColor background(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

// The program with an all-about series started from its menu command; the fixture files of
// every step are in the program folder and the steps follow one another without a pause.
struct SeriesFixture
{
    TestEnvironment env;
    PermanentWindows windows;
    QPointer<MapTestWindow> w;

    explicit SeriesFixture(int series = Australia)
    {
        for (const Series::Step *st : Series::steps(series)) {
            const int n = markersOf(st->step);
            QStringList config = {QString::number(n), "x"};
            QStringList names;
            for (int k = 1; k <= n; ++k) {
                config << QString::number(10 + 140 * ((k - 1) % 2)) << QString::number(10 + 50 * (k - 1));
                names.prepend(nameOf(st->step, k) + QString::number(10 + k)); // the code decides, not the line
            }
            env.writeLines(st->test().config, config);
            env.writeLines(st->test().description, names);
            QImage map(mapOf(st->step), QImage::Format_RGB32);
            map.fill(QColor(60, 120, 200));
            map.save(env.path(st->test().picture), "JPEG");
        }
        settings().setOpensWizardAtStart(false);
        settings().setRemovesPlacedNames(true);
        mainWindow()->show();
        mainWindow()->command(Series::row(series)->key)->trigger();
        const auto children = mainWindow()->mdi->subWindowList();
        if (!children.isEmpty())
            w = qobject_cast<MapTestWindow *>(children.first()->widget());
        if (w) {
            w->setStepPause(0);
            w->loadTick(); // step 1 loads one second after the window is shown
        }
    }

    int slotOf(const QString &name) const
    {
        for (int k = 1; k <= MapTestWindow::Slots; ++k)
            if (w->nameSlots[k]->isVisible() && w->nameSlots[k]->text() == name)
                return k;
        return 0;
    }

    // Places the right names on the given markers of the step being solved.
    void answer(int step, const QList<int> &markers)
    {
        for (int k : markers)
            w->dropName(k, slotOf(nameOf(step, k)));
    }

    // Seconds of the clock, as far as it runs.
    void tick(int seconds)
    {
        for (int i = 0; i < seconds && w->clock->isActive(); ++i)
            w->clockTick();
    }

    // Solves steps 1 to last with nothing right, ten seconds each, through the result command.
    void solveBlank(int last)
    {
        for (int s = 1; s <= last; ++s) {
            tick(10);
            w->showResult();
        }
    }
};

} // namespace

class TestSeriesRun : public QObject
{
    Q_OBJECT
private slots:
    void stepsFollowOneAnotherInOneWindow_data();
    void stepsFollowOneAnotherInOneWindow();
    void judgingAgainAfterTheSeriesCountsNothingTwice();
    void lostOrDamagedStepFileAbandonsTheSeries_data();
    void lostOrDamagedStepFileAbandonsTheSeries();
    void pauseBetweenStepsTakesNoInput();
};

void TestSeriesRun::stepsFollowOneAnotherInOneWindow_data()
{
    QTest::addColumn<bool>("liveScore");
    QTest::newRow("summary after each step") << true;
    QTest::newRow("pause after each step") << false;
}

void TestSeriesRun::stepsFollowOneAnotherInOneWindow()
{
    QFETCH(bool, liveScore);
    SeriesFixture r;
    QVERIFY(r.w);
    if (liveScore)
        mainWindow()->toggleLiveScore();
    // The icon of the previous result stays beside the series grade.
    QImage previousIcon(49, 33, QImage::Format_RGB32);
    previousIcon.fill(Qt::magenta);
    resultDialog()->gradeImage->setPixmap(QPixmap::fromImage(previousIcon));
    MapTestWindow *const window = r.w;

    QStringList summaries;
    ShownResult result;
    for (int s = 1; s <= 6; ++s) {
        const Series::Step *st = Series::step(Australia, s);
        QCOMPARE(session().series().step, s);
        QCOMPARE(mainWindow()->titleLabel->text(), QString::fromUtf8(st->title));
        QCOMPARE(mainWindow()->panelText(1), QString::fromUtf8(st->status));
        QCOMPARE(mainWindow()->caption(), QString::fromUtf8(st->caption));
        QCOMPARE(r.w.data(), window); // one window serves every step
        QCOMPARE(r.w->mapImage->pixmap().size(), mapOf(s));
        QCOMPARE(r.w->mapScroll->widget()->size(), mapOf(s));
        const int n = markersOf(s);
        for (int k = 1; k <= MapTestWindow::Slots; ++k) {
            QCOMPARE(r.w->markers[k]->isVisible(), k <= n);
            QCOMPARE(r.w->nameSlots[k]->isVisible(), k <= n);
        }
        for (int k = 1; k <= n; ++k) {
            QCOMPARE(r.w->markers[k]->text(), QString());
            QCOMPARE(background(r.w->markers[k]), QColor(0, 0, 255)); // no colours left from the step before
            QVERIFY(r.slotOf(nameOf(s, k)) > 0);
        }
        QCOMPARE(r.w->round().shuffled().size(), n);
        QVERIFY(!loadingWindow()->isVisible());
        QVERIFY(r.w->clock->isActive());
        QCOMPARE(r.w->elapsed(), 0);
        QCOMPARE(r.w->seriesElapsed(), 10 * (s - 1)); // the series clock runs on across steps
        QVERIFY(r.w->resultButton->isEnabled());
        // Reloading a step is possible only before step 1 has been judged.
        QCOMPARE(r.w->sameTestItem->isEnabled(), s == 1);
        QCOMPARE(r.w->sameTestAction->isEnabled(), s == 1);

        r.tick(10);
        const QString title = mainWindow()->titleLabel->text();
        // Even steps: all right, the last drop finishes the step. Odd steps: marker 1 right,
        // then the result command (at step 3 that one drop is the last).
        const auto finish = [&] {
            if (s % 2 == 0) {
                r.answer(s, {1, 2, 3});
            } else {
                r.answer(s, {1});
                if (n > 1)
                    r.w->showResult();
            }
        };
        const int good = s % 2 == 0 ? 3 : 1;
        summaries << Series::summary(title, good, n - good, Grades::timeText(10 * s));
        if (s < 6) {
            finish();
            continue;
        }
        result = watchResult(finish, [&] {
            QCOMPARE(mainWindow()->titleLabel->text(), AustraliaTitle);
            QVERIFY(!resultDialog()->nameEdit->isHidden()); // no users: the name is typed
            resultDialog()->nameEdit->setText(QStringLiteral("Ala Nowak"));
            resultDialog()->save();
        });
    }

    // After every step, the last one included: that step's answers with the series time.
    if (liveScore) {
        QCOMPARE(r.env.dialogs.texts(), summaries);
        for (const DialogCall &c : r.env.dialogs.calls) {
            QCOMPARE(c.caption, QStringLiteral("Orbivo"));
            QCOMPARE(c.icon, Dialogs::Icon::Information);
        }
    } else {
        QVERIFY(r.env.dialogs.calls.isEmpty());
    }

    // 16 markers: 2 wrong at steps 1 and 5, 12 right; the result shows the series' 40 tasks.
    QVERIFY(result.shown);
    QCOMPARE(result.title, AustraliaTitle);
    QCOMPARE(result.time, QStringLiteral("1 min 0 sek"));
    QCOMPARE(result.good, QStringLiteral("12"));
    QCOMPARE(result.bad, QStringLiteral("4"));
    QCOMPARE(result.tasks, QStringLiteral("40"));
    QCOMPARE(result.grade, QStringLiteral("Mierny minus (2-)"));
    QCOMPARE(result.iconImage, previousIcon);
    QCOMPARE(r.env.readLines("Wyniki.ovw"),
             (QStringList{"Ala Nowak", AustraliaTitle, "1 min 0 sek", "40", "12", "4", "Mierny minus (2-)"}));
    // Saved with "Automatycznie zamknij ten test" ticked: the window closes, the program is idle.
    QVERIFY(mainWindowIdle());
    QVERIFY(!r.w);
}

void TestSeriesRun::judgingAgainAfterTheSeriesCountsNothingTwice()
{
    SeriesFixture r;
    r.solveBlank(5);
    r.tick(10);
    r.answer(6, {1, 2});
    const ShownResult first = watchResult([&] { r.w->showResult(); }, [] {
        resultDialog()->closeTestCheck->setChecked(false); // the test window stays open
        resultDialog()->cancel();
    });
    QCOMPARE(first.good, QStringLiteral("2"));
    QCOMPARE(first.bad, QStringLiteral("14"));
    QVERIFY(r.w);
    QVERIFY(r.w->seriesRun().finished());
    QVERIFY(!r.w->clock->isActive()); // the series clock stopped at the series result

    r.tick(5);
    const ShownResult again = watchResult([&] { r.w->resultAction->trigger(); });
    QVERIFY(again.shown);
    QCOMPARE(again.title, AustraliaTitle);
    QCOMPARE(again.time, first.time);
    QCOMPARE(again.good, first.good);
    QCOMPARE(again.bad, first.bad);
    QCOMPARE(again.grade, QStringLiteral("Niedostateczny (1)"));
    QVERIFY(!r.w->sameTestItem->isEnabled());
    QVERIFY(!r.w->sameTestAction->isEnabled());
    resultDialog()->closeTestCheck->setChecked(true);
}

void TestSeriesRun::lostOrDamagedStepFileAbandonsTheSeries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is deleted
    QTest::addColumn<QString>("caption");
    const QString lost = QStringLiteral("Orbivo: Brak pliku");
    const QString damaged = QStringLiteral("Orbivo: Błędny plik testu");
    // Step 3 of the Australian series.
    QTest::newRow("description deleted") << "AUG_o.dat" << QByteArray() << lost;
    QTest::newRow("configuration deleted") << "AUG.dat" << QByteArray() << lost;
    QTest::newRow("picture deleted") << "Australia_gory.jpg" << QByteArray() << lost;
    QTest::newRow("configuration damaged") << "AUG.dat" << QByteArray("jeden\r\nx\r\n") << damaged;
    QTest::newRow("picture not JPEG") << "Australia_gory.jpg" << QByteArray("GIF89a") << damaged;
}

void TestSeriesRun::lostOrDamagedStepFileAbandonsTheSeries()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, caption);
    SeriesFixture r;
    QVERIFY(r.w);
    r.solveBlank(1);
    // Changed after the check at the start of the series.
    if (content.isEmpty())
        QVERIFY(QFile::remove(r.env.path(file)));
    else
        r.env.writeBytes(file, content);
    QVERIFY(r.env.dialogs.calls.isEmpty());

    const ShownResult result = watchResult([&] { r.solveBlank(1); });
    QVERIFY(!result.shown);
    QCOMPARE(r.env.dialogs.calls.size(), 1);
    QCOMPARE(r.env.dialogs.last().caption, caption);
    QVERIFY2(r.env.dialogs.last().text.contains(file), qPrintable(r.env.dialogs.last().text));
    QVERIFY(mainWindowIdle());
    QVERIFY(!r.w);
    QVERIFY(!QFile::exists(r.env.path("Wyniki.ovw")));
}

void TestSeriesRun::pauseBetweenStepsTakesNoInput()
{
    SeriesFixture r;
    QVERIFY(r.w);
    MapTestWindow fresh({}, session(), settings());
    QCOMPARE(fresh.isPausing(), false);
    r.w->setStepPause(MapTestWindow::StepPauseMs);
    r.answer(1, {1, 2, 3}); // the last drop judges step 1
    QVERIFY(r.w->isPausing());
    QCOMPARE(session().series().step, 2);
    // Step 1 stays on the map; drops and keys made meanwhile change nothing.
    QCOMPARE(r.w->markers[1]->text(), nameOf(1, 1));
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QVERIFY(QCoreApplication::sendEvent(r.w->mapPanel, &f4)); // swallowed
    r.w->dropName(1, 1);
    QCOMPARE(r.w->markers[1]->text(), nameOf(1, 1));
    // The windows keep painting and the timers run during the pause; then step 2 is loaded.
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY_WITH_TIMEOUT(!r.w->isPausing(), 5000);
    QVERIFY(waited.elapsed() >= MapTestWindow::StepPauseMs - 50);
    QCOMPARE(r.w->mapImage->pixmap().size(), mapOf(2));
    QCOMPARE(r.w->markers[1]->text(), QString());
    QCOMPARE(mainWindow()->titleLabel->text(), QString::fromUtf8(Series::step(Australia, 2)->title));
}

QTEST_MAIN(TestSeriesRun)
#include "tst_seriesrun.moc"
