// How long loading a map test takes once its one-second wait is over: reading both text files,
// decoding a 1400 x 1000 JPEG map, laying out 17 markers and shuffling 17 names.
// Target: under 100 ms. Prints the figures; asserts nothing.

#include "doubles.h"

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
#include "quiz/maptestwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Qt picks its platform when QApplication is constructed, so the default has to be set before
    // that. A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment env;
    PermanentWindows windows;

    // A map with detail, so that the JPEG is of a realistic size.
    QImage map(1400, 1000, QImage::Format_RGB32);
    map.fill(QColor(170, 205, 235));
    {
        // The block ends the painter before the image is saved.
        QPainter p(&map);
        QRandomGenerator random(42);
        for (int i = 0; i < 4000; ++i) {
            p.setPen(QColor::fromHsv(random.bounded(360), 120, 120 + random.bounded(120)));
            p.drawLine(random.bounded(1400), random.bounded(1000), random.bounded(1400), random.bounded(1000));
        }
    }
    map.save(env.path("Polska_miasta.jpg"), "JPEG", 85);
    // Two leading lines, the first being the number of markers, then an x and a y line for each,
    // 36 lines in all. Marker 1 lies at (180, 30), marker 8 at (20, 330) and marker 17 at (180,
    // 630), so all fit on the 1400 x 1000 map.
    QStringList config = {"17", "x"};
    QStringList names;
    for (int k = 1; k <= 17; ++k) {
        config << QString::number(20 + (k % 8) * 160) << QString::number(30 + (k / 8) * 300);
        names << QStringLiteral("Miejscowość numer %1%2").arg(k).arg(10 + k);
    }
    env.writeLines("PM.dat", config);
    env.writeLines("PM_o.dat", names);

    settings().setOpensWizardAtStart(false);
    mainWindow()->show();
    mainWindow()->launcher().launchByKey(QStringLiteral("miasta_polski"));
    // The cast gives null when the first subwindow holds some other kind of window, and the
    // benchmark stops there.
    auto *w = qobject_cast<MapTestWindow *>(mainWindow()->mdi->subWindowList().value(0)->widget());
    if (!w) {
        std::printf("the test window did not open\n");
        return 1;
    }

    QList<double> ms;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer t;
        t.start();
        // Calling the tick directly performs the first load without the one-second wait; later
        // runs load the same test again in the same window.
        if (run == 0)
            w->loadTick();
        else
            w->reloadTest();
        ms << t.nsecsElapsed() / 1e6;
    }
    // Taken before the sort, after which first() is the shortest time and no longer the first
    // load. With 15 runs the median is at index 7.
    const double first = ms.first();
    std::sort(ms.begin(), ms.end());
    std::printf("Loading a 17-marker test with a 1400 x 1000 JPEG map (%lld bytes):\n",
                static_cast<long long>(QFileInfo(env.path("Polska_miasta.jpg")).size()));
    std::printf("  first load %.1f ms; reloads: best %.1f ms, median %.1f ms, worst %.1f ms (target < 100 ms)\n",
                first, ms.first(), ms.at(ms.size() / 2), ms.last());
    return 0;
}
