#pragma once
// The own test being edited, with every change undoable: the editor window sends the teacher's
// gestures here (place, move, drag a box, type a name, reorder, delete, retitle, another
// picture) and draws what changed() tells it. Widget-free.

#include "owntests/owntest.h"

#include <QObject>
#include <QUndoStack>

class OwnTestDocument : public QObject
{
    Q_OBJECT
public:
    explicit OwnTestDocument(QObject *parent = nullptr);

    const OwnTest &test() const { return m_test; }
    QUndoStack *undoStack() { return &m_undo; }
    // Starts over on another test (nothing to undo, unmodified).
    void reset(const OwnTest &test);
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }
    int markerCount() const { return int(m_test.markers.size()); }

    // A new marker pointing at `point`, its box placed beside it inside the picture and clear
    // of the other boxes where there is room. Returns its number (1..17), or 0 when the test has
    // 17 markers or the point is off the picture.
    int addMarker(const QPoint &point, const QString &name = QString());
    void removeMarker(int marker);
    void movePoint(int marker, const QPoint &point);
    void moveBox(int marker, const QPoint &box);
    // The name as typed, without blanks at its ends; consecutive typing in one marker's name is
    // one undo step.
    void rename(int marker, const QString &name);
    // Marker `marker` becomes marker `to` (the others move up or down).
    void reorder(int marker, int to);
    void setTitle(const QString &title);
    void setPicture(const QImage &picture);

    // The box position the editor proposes for a marker at `point` (beside it, inside the
    // picture, clear of the boxes of the markers other than `ignore`).
    QPoint proposedBox(const QPoint &point, int ignore = 0) const;

    // Used by the undo commands.
    OwnTest &edit() { return m_test; }
    void notify() { emit changed(); }

signals:
    void changed();

private:
    OwnTest m_test;
    QUndoStack m_undo;
};
