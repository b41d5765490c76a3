/*
 * Keeps the edited test and runs its changes through an undo stack. An editing method checks its
 * arguments, copies the test, alters the copy and pushes a Change; the push calls redo(), which
 * puts the copy in place and emits changed(). The methods therefore don't write m_test themselves,
 * and a refused or empty edit leaves neither an undo step nor a signal. reset() is the exception:
 * it replaces the test directly and drops the history.
 */
#include "owntestdocument.h"

#include <QUndoCommand>
#include <functional>

namespace {

// QUndoStack tries to merge neighbouring commands with equal ids. Typing commands carry one of
// these; the others keep -1, which means no merging.
enum CommandId { RenameId = 1, TitleId = 2 };

// One change of the test: the whole test before and after (a test is small: at most 17 markers,
// the picture shared, not copied).
class Change : public QUndoCommand
{
public:
    // Takes the "before" state from the document as it is now, so the command must be built before
    // the test changes.
    Change(OwnTestDocument *doc, const QString &text, const OwnTest &after, int id = -1, int marker = 0)
        : QUndoCommand(text), m_doc(doc), m_before(doc->test()), m_after(after), m_id(id), m_marker(marker)
    {
    }
    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }
    int id() const override { return m_id; }
    // Keeps the first "before" and takes the newest "after": typing W, Wi, Wis in one name undoes
    // in a single step. A different marker number refuses the merge; titles share marker 0.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = static_cast<const Change *>(other);
        if (o->m_marker != m_marker)
            return false;
        m_after = o->m_after;
        return true;
    }

private:
    void apply(const OwnTest &t)
    {
        m_doc->edit() = t;
        m_doc->notify();
    }
    OwnTestDocument *m_doc;
    OwnTest m_before;
    OwnTest m_after;
    int m_id;
    int m_marker;
};

} // namespace

OwnTestDocument::OwnTestDocument(QObject *parent) : QObject(parent)
{
    // QUndoStack accepts a limit only while it is empty, hence here in the constructor.
    m_undo.setUndoLimit(200);
}

void OwnTestDocument::reset(const OwnTest &test)
{
    m_undo.clear();
    m_test = test;
    m_undo.setClean();
    emit changed();
}

QPoint OwnTestDocument::proposedBox(const QPoint &point, int ignore) const
{
    using namespace OwnTestRules;
    const QSize size = m_test.picture.size();
    // qMax keeps the bounds valid when the picture is smaller than a box; the box then goes to 0.
    const auto clamp = [&](QPoint p) {
        p.setX(qBound(0, p.x(), qMax(0, size.width() - BoxWidth)));
        p.setY(qBound(0, p.y(), qMax(0, size.height() - BoxHeight)));
        return p;
    };
    // Judged after clamping, since an edge may push a box back onto its point. The box must keep a
    // margin of 3 pixels from the point and 4 from other boxes; an ignore of 0 matches no marker.
    const auto clear = [&](const QPoint &box) {
        const QRect r = boxRect(box);
        if (r.adjusted(-3, -3, 3, 3).contains(point))
            return false;
        for (int i = 0; i < m_test.markers.size(); ++i) {
            if (i + 1 != ignore && boxRect(m_test.markers.at(i).box).adjusted(-4, -4, 4, 4).intersects(r))
                return false;
        }
        return true;
    };
    // Right of the point, then left, above, below, then further out.
    const int gap = 30;
    const QPoint candidates[] = {
        {point.x() + gap, point.y() - BoxHeight / 2},
        {point.x() - gap - BoxWidth, point.y() - BoxHeight / 2},
        {point.x() - BoxWidth / 2, point.y() - gap - BoxHeight},
        {point.x() - BoxWidth / 2, point.y() + gap},
        {point.x() + gap, point.y() - gap - BoxHeight},
        {point.x() + gap, point.y() + gap},
        {point.x() - gap - BoxWidth, point.y() - gap - BoxHeight},
        {point.x() - gap - BoxWidth, point.y() + gap},
    };
    for (int ring = 0; ring < 4; ++ring) {
        for (const QPoint &c : candidates) {
            // Each ring stretches the whole offset: the first candidate lies 30 pixels to the
            // right, then 60, 90 and 120, rising as it goes.
            const QPoint box = clamp(point + (c - point) * (1 + ring));
            if (clear(box))
                return box;
        }
    }
    // No free place in 32 tries: the first one is used even if it covers something.
    return clamp(candidates[0]);
}

int OwnTestDocument::addMarker(const QPoint &point, const QString &name)
{
    if (m_test.markers.size() >= OwnTestRules::MaxMarkers || m_test.picture.isNull()
        || !QRect(QPoint(0, 0), m_test.picture.size()).contains(point))
        return 0;
    OwnTest after = m_test;
    // proposedBox() still sees the test without the new marker, so there is no box of its own to
    // ignore.
    after.markers.append({name.trimmed(), point, proposedBox(point)});
    const int k = int(after.markers.size());
    m_undo.push(new Change(this, QStringLiteral("Nowy znacznik %1").arg(k), after));
    return k;
}

void OwnTestDocument::removeMarker(int marker)
{
    if (marker < 1 || marker > m_test.markers.size())
        return;
    OwnTest after = m_test;
    // The markers after it move down by one number.
    after.markers.removeAt(marker - 1);
    m_undo.push(new Change(this, QStringLiteral("Usunięcie znacznika %1").arg(marker), after));
}

void OwnTestDocument::movePoint(int marker, const QPoint &point)
{
    // A point off the picture is refused here, whereas moveBox() pulls a box back inside.
    if (marker < 1 || marker > m_test.markers.size() || m_test.markers.at(marker - 1).point == point
        || !QRect(QPoint(0, 0), m_test.picture.size()).contains(point))
        return;
    OwnTest after = m_test;
    after.markers[marker - 1].point = point;
    m_undo.push(new Change(this, QStringLiteral("Przesunięcie znacznika %1").arg(marker), after));
}

void OwnTestDocument::moveBox(int marker, const QPoint &box)
{
    using namespace OwnTestRules;
    if (marker < 1 || marker > m_test.markers.size())
        return;
    const QSize size = m_test.picture.size();
    const QPoint inside(qBound(0, box.x(), qMax(0, size.width() - BoxWidth)),
                        qBound(0, box.y(), qMax(0, size.height() - BoxHeight)));
    // Compared after clamping, so pushing a box against the edge adds no undo step.
    if (m_test.markers.at(marker - 1).box == inside)
        return;
    OwnTest after = m_test;
    after.markers[marker - 1].box = inside;
    m_undo.push(new Change(this, QStringLiteral("Przesunięcie ramki %1").arg(marker), after));
}

void OwnTestDocument::rename(int marker, const QString &name)
{
    if (marker < 1 || marker > m_test.markers.size() || m_test.markers.at(marker - 1).name == name.trimmed())
        return;
    OwnTest after = m_test;
    after.markers[marker - 1].name = name.trimmed();
    m_undo.push(new Change(this, QStringLiteral("Nazwa znacznika %1").arg(marker), after, RenameId, marker));
}

void OwnTestDocument::reorder(int marker, int to)
{
    const int n = int(m_test.markers.size());
    if (marker < 1 || marker > n || to < 1 || to > n || marker == to)
        return;
    OwnTest after = m_test;
    // Moving 2 to 4 in A B C D gives A C D B.
    after.markers.move(marker - 1, to - 1);
    m_undo.push(new Change(this, QStringLiteral("Zmiana kolejności znaczników"), after));
}

// The title is kept with its blanks: the editor writes a differing title back into the field, so
// trimming here would take away a space just typed.
void OwnTestDocument::setTitle(const QString &title)
{
    if (m_test.title == title)
        return;
    OwnTest after = m_test;
    after.title = title;
    m_undo.push(new Change(this, QStringLiteral("Tytuł"), after, TitleId));
}

void OwnTestDocument::setPicture(const QImage &picture)
{
    OwnTest after = m_test;
    // Only the picture changes; the markers keep their coordinates.
    after.picture = OwnTestRules::fitted(picture);
    m_undo.push(new Change(this, QStringLiteral("Obraz mapy"), after));
}
