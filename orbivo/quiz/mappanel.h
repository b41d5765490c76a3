#pragma once
// The map side of the test window (Panel1): the toolbar above, the scroll box with the map
// picture and the numbered marker boxes on it. The map fits the room it has: the picture scales
// down, keeping its proportions, until the whole map is in view (ZoomPolicy says how far and
// how big the boxes stay). The pupil zooms between that fitted size and MaximumScale (Ctrl and
// the wheel, Ctrl++ and Ctrl+-) and pans with the right mouse button held; "natural size"
// shows the picture unscaled.

#include "quiz/testfiles.h"
#include "quiz/zoompolicy.h"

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
    static constexpr double MinimumScale = ZoomPolicy::MinimumScale;
    static constexpr double MaximumScale = ZoomPolicy::MaximumScale;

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
    void setNaturalSize(bool natural) { m_naturalSize = natural; m_zoom = 0; }
    // Zooms in or out one step (1.25 times), keeping the point `anchor` of the viewport (the
    // viewport's centre when null) where it is. False when the scale did not change.
    bool zoomBy(int steps, const QPoint &anchor = QPoint(-1, -1));
    // Back to the fitted size.
    void resetZoom() { m_zoom = 0; m_naturalSize = false; }
    double fittedScale() const { return m_fitted; }
    // The size of the whole map at the fitted scale (what the names column leaves room for).
    QSize fittedMapSize(const QSize &room) const;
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
    // The right name of marker k shown on a light label under its box, marked ✓ (empty: none).
    void showCorrection(int k, const QString &rightName);
    QLabel *correctionLabel(int k) const { return m_corrections[k]; }
    // Study mode: marker k stands out (0: none).
    void highlight(int k);
    bool judgedWrong(int k) const { return k >= 1 && k <= Slots && m_verdict[k] == Verdict::Wrong; }
    // The numbers printed beside the markers on the map when they differ from 1..N (a practice
    // round of some markers keeps their numbers); empty: 1..N.
    void setNumbers(const QList<int> &numbers) { m_numbers = numbers; }
    // The names a screen reader reads for the markers: number, text, verdict.
    void updateAccessibleNames();
    // A name dragged near an edge of the visible part of a scrolling map scrolls the map.
    void autoScroll(const QPoint &canvasPosition);
    // A name carried to a point of the screen: near an edge of the visible map it scrolls.
    void carriedTo(const QPoint &globalPosition);
    // The visible marker at a point of the screen (0: none).
    int markerAt(const QPoint &globalPosition) const;
    // Moves the visible part of the map.
    void panBy(const QPoint &delta);

private:
    enum class Verdict { None, Right, Wrong };
    void setMapSize(const QSize &size);
    void setLook(int k, const QColor &background, bool lowered);
    void placeCorrection(int k);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A right click (without panning) on the map: the test window's menu.
    void menuRequested(const QPoint &globalPosition);
    // The scale changed by zooming (the window places its hint again).
    void zoomed();
private:

    QImage m_picture;
    TestData m_positions;
    double m_scale = 1.0;
    double m_fitted = 1.0;
    double m_zoom = 0; // the scale the pupil zoomed to; 0: fitted
    bool m_naturalSize = false;
    QPoint m_panFrom;  // where the right button went down (viewport), while panning
    bool m_panning = false;
    bool m_panned = false;
    QSize m_lastRoom;
    std::array<Verdict, Slots + 1> m_verdict{};
    std::array<QLabel *, Slots + 1> m_corrections{};
    int m_highlighted = 0;
    QList<int> m_numbers;
};
