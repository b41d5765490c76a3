#pragma once
// The random draw dialog ("Losuj test..."): the pupil picks a range, draws a title, watches it
// grow and loads the test. Created for one opening and destroyed after it.

#include "selection/testdraw.h"

#include <QDialog>

class DrawRangeBox;
class QLabel;
class QPushButton;
class QTimer;

class RandomDrawWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RandomDrawWindow(QWidget *parent = nullptr, TestDraw::SeedSource seeds = &RandomGenerator::counterSeed);

    static constexpr int DesignedWidth = 537;
    static constexpr int DesignedHeight = 431;

    DrawRangeBox *ranges = nullptr;
    QLabel *poolLabel = nullptr;  // Label2
    QLabel *titleLabel = nullptr; // l_test
    QPushButton *drawButton = nullptr;   // losuj
    QPushButton *loadButton = nullptr;   // zaladuj
    QPushButton *cancelButton = nullptr; // Anuluj
    QTimer *timer = nullptr;      // Timer1: the growing title, 100 ms

    const TestDraw &draw() const { return m_draw; }

    void drawTest();
    void animationTick();
    void loadTest();

signals:
    // The drawn title's command: a single test by its catalogue key, or an all-about series.
    void testRequested(const QString &key);
    void seriesRequested(int number);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPoolSize(int count);
    void showTitle();

    TestDraw m_draw;
    GrowingTitle m_growth{10, 20};
};
