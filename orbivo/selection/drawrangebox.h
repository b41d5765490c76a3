#pragma once
// The range group of the random draw (the draw dialog and the wizard's draw page): the twelve
// range buttons, one radio group, and beside them the pool list in which the pupil selects
// the candidates of the "Sam określę" range.

#include "selection/testdraw.h"

#include <QGroupBox>

class QListWidget;
class QRadioButton;

class DrawRangeBox : public QGroupBox
{
    Q_OBJECT
public:
    DrawRangeBox(const QString &caption, TestDraw &draw, QWidget *parent = nullptr);

    QListWidget *list = nullptr; // ListBox1
    QRadioButton *button(AllTests::Range range) const;

    // The draw ("Losuj"): busy cursor while it runs, and the warning when "Sam określę" has
    // nothing selected.
    TestDraw::Result drawWithWarning();

signals:
    // A range button was clicked: the pool is the range's, nothing is drawn.
    void rangeChosen();

private:
    void choose(AllTests::Range range);

    TestDraw &m_draw;
    QList<QRadioButton *> m_buttons;
};
