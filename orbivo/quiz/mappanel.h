#pragma once
// The map side of the test window (Panel1): the toolbar above, the scroll box with the map
// picture and the numbered marker boxes on it. The map fits the room it has: the picture and
// the boxes scale down together, keeping the picture's proportions, to no less than
// MinimumScale; below that the map scrolls. At natural size (or when the map fits) nothing is
// scaled.

#include "quiz/testfiles.h"

#include <QImage>
#include <QWidget>
#include <array>

class MarkerBox;
class QLabel;
class QScrollArea;
class QToolBar;

class MapPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Slots = TestData::Capacity;
    static constexpr double MinimumScale = 0.7;

    // scope: the widget whose name slots the markers accept names from.
    MapPanel(QWidget *scope, QWidget *parent);

    QToolBar *toolBar = nullptr;      // ToolBar1
    QScrollArea *scroll = nullptr;    // box
    QLabel *image = nullptr;          // Image1
    std::array<MarkerBox *, Slots + 1> markers{}; // p1..p17 (index 0 unused)

    // The picture of the loaded test and the designed places of its marker boxes.
    void setPicture(const QImage &picture, const TestData &positions);
    // No map (while another test is loaded).
    void clearMap();
    bool naturalSize() const { return m_naturalSize; }
    void setNaturalSize(bool natural) { m_naturalSize = natural; }
    // Fits the map into the scroll box (fallback: the room when the box is not laid out yet).
    void fit(const QSize &fallback);
    double scale() const { return m_scale; }
    // The look of marker k: answered (white, lowered) or still empty (blue, flat).
    void showAnswered(int k, bool answered);
    // The judged look of marker k: green when right, red when wrong (lowered when answered); the
    // verdict is read out with the marker's name.
    void showVerdict(int k, bool right, bool answered);
    // Forgets marker k's verdict and correction.
    void resetVerdict(int k);
    bool judgedWrong(int k) const { return k >= 1 && k <= Slots && m_verdict[k] == Verdict::Wrong; }
    // The names a screen reader reads for the markers: number, text, verdict.
    void updateAccessibleNames();
    // A name dragged near an edge of the visible part of a scrolling map scrolls the map.
    void autoScroll(const QPoint &canvasPosition);

private:
    enum class Verdict { None, Right, Wrong };
    void setMapSize(const QSize &size);
    void setLook(int k, const QColor &background, bool lowered);

    QImage m_picture;
    TestData m_positions;
    double m_scale = 1.0;
    bool m_naturalSize = false;
    std::array<Verdict, Slots + 1> m_verdict{};
};
