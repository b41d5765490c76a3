#pragma once
// The names column of the test window (Panel2): the column picture, "Dostępne nazwy", the name
// slots e1..e17 with the keyboard's mark, and the result button at the foot.

#include "quiz/testfiles.h"

#include <QWidget>
#include <array>

class NameSlot;
class QLabel;
class QToolButton;

class NamesPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Slots = TestData::Capacity;

    explicit NamesPanel(QWidget *parent);

    QLabel *columnImage = nullptr;   // Image2
    QLabel *label = nullptr;         // Label1
    std::array<NameSlot *, Slots + 1> nameSlots{}; // e1..e17 (index 0 unused)
    QToolButton *resultButton = nullptr; // SpeedButton1
    // After the result: "Pokaż poprawne odpowiedzi" and "Powtórz błędne", read from the column
    // (shown while their commands are available).
    QToolButton *answersButton = nullptr;  // pokaz_poprawne
    QToolButton *practiceButton = nullptr; // powtorz
    void setCommands(QAction *answers, QAction *practice);

    // The slot the keyboard is on is drawn yellow on blue, the others blue on yellow.
    void setSlotFocused(int slot, bool focused);
    // The slots in use: they share the column's height (closer together in a low window) and
    // its width.
    void setSlotCount(int count);
    // The study mode lists every name with its marker's number and needs no result button.
    void setStudy(bool study);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    int m_count = Slots;
};
