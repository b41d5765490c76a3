// The commands of the test window: its toolbar (ToolBar1) and its popup menu (PopupMenu1), each
// command an action with its designer name, wired to the window's handlers.

#include "quiz/maptestwindow.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace {

// Gives the toolbar picture called name from the resources, or an empty QIcon when there is none.
// The existence test matters because a QIcon built from a missing path is not null: the button
// would stay blank, while with a null icon the toolbar shows the action's text.
QIcon image(const QString &name)
{
    const QString path = QStringLiteral(":/img/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// The glyph of a zoom command: a magnifier with + or -.
QIcon zoomGlyph(bool in)
{
    QPixmap pm(40, 40);
    // A new pixmap has undefined contents, so it is cleared first; whatever is not drawn lets the
    // toolbar show through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 140), 4));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(4, 4, 24, 24);
    p.drawLine(26, 26, 36, 36);
    p.drawLine(10, 16, 22, 16);
    // The lens is centred on (16, 16). The bar from x = 10 to 22 is the minus, and this stroke
    // from y = 10 to 22 crosses it at the centre to make the plus.
    if (in)
        p.drawLine(16, 10, 16, 22);
    return QIcon(pm);
}

// The glyph of "Powtórz błędne": a circling arrow.
QIcon practiceGlyph()
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 90, 0), 4, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock: the arc starts at
    // 60 degrees and runs 290 to 350, leaving a gap of 70 degrees at the right.
    p.drawArc(6, 6, 28, 28, 60 * 16, 290 * 16);
    p.setBrush(QColor(200, 90, 0));
    // The arrowhead covers the start of the arc, which lies near (27, 8) on the circle of radius
    // 14 around (20, 20).
    p.drawPolygon(QPolygon({QPoint(24, 2), QPoint(34, 10), QPoint(22, 14)}));
    return QIcon(pm);
}

// Small glyphs of the map-size and right-answer commands.
QIcon glyph(bool naturalSize)
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // True draws a map frame with "1:1" for the natural size, false a red answer box with a green
    // tick over it for the right answers.
    if (naturalSize) {
        p.setPen(QPen(QColor(40, 70, 140), 3));
        p.setBrush(QColor(220, 235, 255));
        p.drawRect(5, 8, 30, 24);
        p.setPen(QColor(40, 70, 140));
        QFont f;
        // The size is set in pixels, not points, so the text fits the 30 by 24 frame at every
        // screen resolution.
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(5, 8, 30, 24), Qt::AlignCenter, QStringLiteral("1:1"));
    } else {
        p.setPen(QPen(QColor(200, 30, 30), 3));
        p.setBrush(QColor(255, 225, 225));
        p.drawRoundedRect(3, 10, 34, 20, 4, 4);
        p.setPen(QPen(QColor(20, 140, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygon({QPoint(10, 20), QPoint(17, 28), QPoint(31, 8)}));
    }
    return QIcon(pm);
}

} // namespace

// Needs mapPanel (the owner of toolBar) and namesPanel to exist, and has to run before
// buildMenu(), which puts some of the actions made here into the popup menu as well.
void MapTestWindow::buildToolBar()
{
    // Makes one toolbar command: name becomes the object name, icon the resource picture, hint
    // both text and tooltip. The handlers take no argument, so the checked flag of triggered() is
    // dropped.
    const auto button = [this](const QString &name, const QString &icon, const QString &hint,
                               void (MapTestWindow::*handler)()) {
        auto *a = new QAction(image(icon), hint, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, handler);
        toolBar->addAction(a);
        return a;
    };
    toolBar->addSeparator();
    resultAction = button(QStringLiteral("wynik_button"), QStringLiteral("wynik_button"),
                          QStringLiteral("Wynik testu"), &MapTestWindow::showResult);
    toolBar->addSeparator();
    otherTestAction = button(QStringLiteral("inny_T_button"), QStringLiteral("inny_T_button"),
                             QStringLiteral("Załaduj inny test"), &MapTestWindow::loadOtherTest);
    sameTestAction = button(QStringLiteral("ten_sam_test_button"), QStringLiteral("ten_sam_test_button"),
                            QStringLiteral("Załaduj ten sam test"), &MapTestWindow::reloadTest);
    toolBar->addSeparator();
    // Here the object name and the picture name differ, unlike in the other calls of the helper.
    undoAction = button(QStringLiteral("ToolButton6"), QStringLiteral("cofnij"),
                        QStringLiteral("Cofnij ostatnie posunięcie"), &MapTestWindow::undo);
    // Nothing can be undone before a round is laid out; showRound() then sets the state from the
    // round's canUndo().
    undoAction->setEnabled(false);
    toolBar->addSeparator();
    closeAction = button(QStringLiteral("Zamknij_button"), QStringLiteral("Zamknij_button"),
                         QStringLiteral("Przerwij test"), &MapTestWindow::abort);
    toolBar->addSeparator();
    naturalSizeAction = new QAction(glyph(true), QStringLiteral("Rzeczywisty rozmiar mapy"), this);
    naturalSizeAction->setObjectName(QStringLiteral("rzeczywisty_rozmiar"));
    naturalSizeAction->setToolTip(QStringLiteral("Rzeczywisty rozmiar mapy  [Ctrl+0]"));
    naturalSizeAction->setCheckable(true);
    // Uses toggled() and not triggered(), so a setChecked() from code, as in zoom(), also reaches
    // setNaturalSize().
    connect(naturalSizeAction, &QAction::toggled, this, &MapTestWindow::setNaturalSize);
    toolBar->addAction(naturalSizeAction);
    // No tooltip is set for the zoom commands; Qt then shows the action's text, which is why the
    // key stands in it.
    zoomInAction = new QAction(zoomGlyph(true), QStringLiteral("Powiększ mapę  [Ctrl++]"), this);
    zoomInAction->setObjectName(QStringLiteral("powieksz"));
    connect(zoomInAction, &QAction::triggered, this, &MapTestWindow::zoomIn);
    zoomOutAction = new QAction(zoomGlyph(false), QStringLiteral("Pomniejsz mapę  [Ctrl+-]"), this);
    zoomOutAction->setObjectName(QStringLiteral("pomniejsz"));
    connect(zoomOutAction, &QAction::triggered, this, &MapTestWindow::zoomOut);
    toolBar->addAction(zoomInAction);
    toolBar->addAction(zoomOutAction);
    toolBar->addSeparator();
    answersAction = new QAction(glyph(false), QStringLiteral("Pokaż poprawne odpowiedzi"), this);
    answersAction->setObjectName(QStringLiteral("poprawne_odpowiedzi"));
    answersAction->setToolTip(QStringLiteral("Pokaż poprawne odpowiedzi"));
    answersAction->setEnabled(false); // never before the result
    connect(answersAction, &QAction::triggered, this, &MapTestWindow::showRightAnswers);

    practiceAction = new QAction(practiceGlyph(), QStringLiteral("Powtórz błędne"), this);
    practiceAction->setObjectName(QStringLiteral("powtorz_bledne"));
    practiceAction->setToolTip(QStringLiteral("Jeszcze raz tylko pola z błędną odpowiedzią (bez oceny)"));
    // Stays off until updatePracticeCommand() finds that the run has something to practise.
    practiceAction->setEnabled(false);
    connect(practiceAction, &QAction::triggered, this, &MapTestWindow::practiseMissed);
    // These two are read, not guessed from a picture: their buttons, with their names, stand in
    // the names column (free once the names are placed), where the toolbar cannot crowd them out.
    namesPanel->setCommands(answersAction, practiceAction);
}

// Result, other test, same test, undo and abort get menu actions of their own beside the
// toolbar's, so code that enables or disables one of these commands has to handle both objects.
void MapTestWindow::buildMenu()
{
    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const QString &name, const QString &caption, void (MapTestWindow::*handler)()) {
        auto *a = popupMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The key in brackets is caption text only, no shortcut is set on the action; key presses
    // reach the commands through eventFilter() and handleKey().
    resultItem = item(QStringLiteral("Wyniktestu1"), QStringLiteral("Wynik testu  [F4]"), &MapTestWindow::showResult);
    popupMenu->addSeparator();
    otherTestItem = item(QStringLiteral("zaladuj_inny2"), QStringLiteral("Załaduj inny test  [F3]"),
                         &MapTestWindow::loadOtherTest);
    sameTestItem = item(QStringLiteral("nowy"), QStringLiteral("Zładuj ponownie ten test"), &MapTestWindow::reloadTest);
    popupMenu->addSeparator();
    undoItem = item(QStringLiteral("cofnij"), QStringLiteral("Cofnij wybór"), &MapTestWindow::undo);
    undoItem->setEnabled(false);
    popupMenu->addSeparator();
    // From here on the toolbar's own QAction objects are added, so their enabled and checked
    // states are the same in both places without further work.
    popupMenu->addAction(naturalSizeAction);
    popupMenu->addAction(zoomInAction);
    popupMenu->addAction(zoomOutAction);
    popupMenu->addAction(answersAction);
    popupMenu->addAction(practiceAction);
    popupMenu->addSeparator();
    legendItem = popupMenu->addAction(QStringLiteral("Legenda  [F2]"));
    legendItem->setObjectName(QStringLiteral("Legenda1"));
    // Connects signal to signal: the window shows no legend itself, it passes the request on to
    // whoever listens.
    connect(legendItem, &QAction::triggered, this, &MapTestWindow::legendRequested);
    popupMenu->addSeparator();
    abortItem = item(QStringLiteral("Przerwijtest1"), QStringLiteral("Przerwij test  [F5]"), &MapTestWindow::abort);
}
