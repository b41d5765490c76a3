#include "growin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace GrowIn {

QList<QSize> steps(const QSize &designed)
{
    const int W = qMax(1, designed.width());
    const int H = qMax(1, designed.height());
    int w = 112;
    int h = 27;
    QList<QSize> out{QSize(w, h)};
    const int dw = qMax(1, W / 5);
    const int dh = qMax(1, H / 5);
    // Bounded: even a one-pixel step reaches any realistic size well within this count.
    for (int guard = 0; guard < 10000 && (w != W || h != H); ++guard) {
        h = h < H ? qMin(h + dh, H) : H;
        w = w < W ? qMin(w + dw, W) : W;
        out.append(QSize(w, h));
    }
    return out;
}

static void centre(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

void run(QWidget *window, const QSize &designed, int stepMs)
{
    const QList<QSize> sizes = steps(designed);
    const QSize minimum = window->minimumSize();
    window->setMinimumSize(0, 0);
    window->resize(sizes.first());
    centre(window);
    window->show();
    // The window grows by one step per tick of its own timer, so that nothing waits meanwhile.
    auto *timer = new QTimer(window);
    int next = 1;
    auto step = [window, timer, sizes, minimum, next]() mutable {
        if (next >= sizes.size()) {
            window->setMinimumSize(minimum);
            timer->deleteLater();
            timer->stop();
            return;
        }
        window->resize(sizes.at(next++));
        centre(window);
    };
    QObject::connect(timer, &QTimer::timeout, window, step);
    if (stepMs <= 0) {
        for (int i = 0; i < sizes.size(); ++i)
            step();
        return;
    }
    timer->start(stepMs);
}

} // namespace GrowIn
