/*
 * Runs a map quiz window: the pupil drags names from a column of slots onto marker boxes lying on
 * a picture, and the answers are then judged. A timer started at the first show leads to Ten_test,
 * which reads the description, then the configuration, then has Panele lay out the picture and
 * shuffle the names. Drops go from the slots through the markers to p1DragDrop, which keeps one
 * undo step and opens the judging at the last name. SpeedButton1Click counts the answers and
 * either shows the result window or, in a series, loads the next step into this same window. Many
 * handlers service the event loop, so the window may be closed under them; they test m_closed
 * after such calls and hold a BusyScope so the object outlives them.
 */
#include "ttest_kontynety.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "shell/app.h"
#include "test/grades.h"
#include "test/series.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Drag format private to the name slots; its data is the slot number as decimal text, so slot 7
// travels as "7".
const QString SlotMimeType = QStringLiteral("application/x-orbivo-name-slot");
const QString NoPick = QStringLiteral("Wybrano:?");
const QString MissingCaption = QStringLiteral("Orbivo: Brak pliku");
const QString DamagedCaption = QStringLiteral("Orbivo: Błędny plik testu");

// Marker states: blue for no answer yet, white for a name placed, green and red for right and
// wrong after judging.
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

QIcon image(const QString &name)
{
    // A missing resource gives an empty icon instead of an error.
    const QString path = QStringLiteral(":/img/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QFont boldFont(const QStringList &families, int pointSize, int pixelSize = 0)
{
    QFont f;
    if (!families.isEmpty())
        f.setFamilies(families);
    // A pixel size above zero wins and pointSize is then ignored, which is why the hint panel can
    // pass 0 points with 16 pixels.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    else
        f.setPointSize(pointSize);
    f.setBold(true);
    return f;
}

// Sets both background roles because labels paint with Window and line edits with Base. An invalid
// text colour, the default, leaves the text roles as they were.
void fill(QWidget *w, const QColor &background, const QColor &text = QColor())
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    if (text.isValid()) {
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Text, text);
    }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The hand shown while a name is dragged.
QPixmap handCursor()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(7, 1, 4, 12), 2, 2);   // the pointing finger
    hand.addRoundedRect(QRectF(5, 9, 14, 12), 4, 4);  // the palm with the folded fingers
    hand.addRoundedRect(QRectF(2, 11, 5, 7), 2, 2);   // the thumb
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    // simplified() merges the overlapping shapes, so the pen doesn't draw lines where finger, palm
    // and thumb cross.
    p.drawPath(hand.simplified());
    return pm;
}

} // namespace

// Counts the window's handlers on the stack. A close that happens inside one of them (a modal
// window, a message loop serviced during loading) hides the window at once and frees it only
// after the outermost handler has returned.
class BusyScope
{
public:
    // Scopes nest: a last drop holds one in p1DragDrop and a second in SpeedButton1Click, so the
    // count goes 1, 2, 1, 0. leaveBusy runs at the final 0 and not when the inner handler ends.
    explicit BusyScope(TTest_kontynety *w) : m_w(w) { ++m_w->m_busy; }
    ~BusyScope()
    {
        if (--m_w->m_busy == 0)
            m_w->leaveBusy();
    }
    // A copy would lower the count twice for one raise, and the window could be freed while a
    // handler still runs.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    TTest_kontynety *m_w;
};

namespace {

// Marker box pk: the name placed on it, accepts the names dragged from the name slots.
class MarkerBox : public QLabel
{
public:
    MarkerBox(TTest_kontynety *owner, int k, QWidget *parent) : QLabel(parent), m_owner(owner), m_k(k)
    {
        setObjectName(QStringLiteral("p%1").arg(k));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setFixedSize(129, 25);
        setFont(boldFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                          QStringLiteral("DejaVu Sans")}, 8));
        setAcceptDrops(true);
        // A starting value; Panele replaces it with the marker code, and p1DragDrop works from
        // that code.
        setProperty("tag", k);
    }

protected:
    // source() is null for a drag from another program, and isAncestorOf turns away widgets of
    // other windows, such as a second test. The slot number is therefore one of this window's own.
    bool accepts(QDropEvent *event) const
    {
        auto *source = qobject_cast<QWidget *>(event->source());
        return source && source != this && m_owner->isAncestorOf(source)
            && event->mimeData()->hasFormat(SlotMimeType);
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (accepts(event))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (accepts(event))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        if (!accepts(event))
            return;
        event->acceptProposedAction();
        // Read now, because the mime data belongs to the drag and is gone by the time the delayed
        // call runs.
        const int slot = event->mimeData()->data(SlotMimeType).toInt();
        // The drop takes effect once the drag has ended, so that the result window the last
        // drop may open is not shown from inside the drag.
        QPointer<TTest_kontynety> owner = m_owner;
        // The box number is copied so that the delayed call doesn't touch this box.
        const int k = m_k;
        QTimer::singleShot(0, m_owner, [owner, k, slot] {
            if (owner)
                owner->p1DragDrop(k, slot);
        });
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_owner->p1DblClick(m_k);
    }
    // A long name ("warmińsko-mazurskie") is drawn a little smaller rather than cut off: the
    // pupil must be able to read the whole answer on the marker.
    void paintEvent(QPaintEvent *event) override
    {
        // The box is 129 wide. Unanswered it has no frame, leaving 125 for text; with the sunken
        // frame of width 2 the contents are 125 and the text gets 121. The same name may therefore
        // need a smaller font once the frame is there.
        const QRect area = contentsRect().adjusted(2, 0, -2, 0);
        QFontMetrics metrics(font());
        if (text().isEmpty() || metrics.horizontalAdvance(text()) <= area.width()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        drawFrame(&p);
        QFont small = font();
        // pointSizeF() is not positive for a font set in pixels, so the real size is then taken
        // from QFontInfo.
        qreal size = small.pointSizeF() > 0 ? small.pointSizeF() : QFontInfo(small).pointSizeF();
        // Goes down in half points, 8, 7.5, 7 and so on, and stops at 5 even if the name is still
        // too wide, so the loop ends for text of any length.
        while (size > 5 && QFontMetrics(small).horizontalAdvance(text()) > area.width()) {
            size -= 0.5;
            small.setPointSizeF(size);
        }
        p.setFont(small);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, Qt::AlignCenter, text());
    }

private:
    TTest_kontynety *m_owner;
    int m_k;
};

// Name slot ek: a name still to place; picked by a click, dragged onto a marker.
class NameSlot : public QLineEdit
{
public:
    NameSlot(TTest_kontynety *owner, int k, QWidget *parent) : QLineEdit(parent), m_owner(owner), m_k(k)
    {
        setObjectName(QStringLiteral("e%1").arg(k));
        setReadOnly(true);
        // Without focus the slots don't take the keyboard from the window.
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
        // Slots stand 24 pixels apart below the 16-pixel heading: slot 1 is at y 16, slot 3 at 16
        // + 24 * 2 = 64.
        setGeometry(4, 16 + 24 * (k - 1), 136, 21);
        setFrame(true);
        setFont(boldFont({}, 8));
        fill(this, QColor(0, 0, 128), QColor(255, 255, 0));
        setCursor(Qt::PointingHandCursor);
        setProperty("tag", k);
    }

protected:
    // The base class is not called, so a press starts no text selection. It shows the pick in the
    // hint and remembers where a drag might begin.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressPos = event->position().toPoint();
        m_pressed = true;
        m_owner->e1MouseDown(m_k);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton))
            return;
        // Small tremors of the hand stay a click. With a drag distance of 10, a move of 6 across
        // and 3 down (9) does nothing, while 6 and 4 (10) starts the drag.
        if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared before exec(), which runs until the drop: the button release goes to the drag
        // and mouseReleaseEvent can't be counted on to clear it.
        m_pressed = false;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setData(SlotMimeType, QByteArray::number(m_k));
        // The drag takes ownership of the mime data.
        drag->setMimeData(mime);
        const QPixmap hand = handCursor();
        // One picture for all three actions, so the hand also stays where a drop would be refused.
        drag->setDragCursor(hand, Qt::MoveAction);
        drag->setDragCursor(hand, Qt::CopyAction);
        drag->setDragCursor(hand, Qt::IgnoreAction);
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_pressed = false; }
    // Left empty so that a double click does not select the slot's text.
    void mouseDoubleClickEvent(QMouseEvent *) override {}

private:
    TTest_kontynety *m_owner;
    int m_k;
    QPoint m_pressPos;
    bool m_pressed = false;
};

// The hint panel: shows the picked name; the pupil can drag it out of the way.
class HintPanel : public QLabel
{
public:
    HintPanel(TTest_kontynety *owner, QWidget *parent) : QLabel(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("podpowiedz"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setFixedSize(480, 25);
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setFont(boldFont({}, 0, 16));
        fill(this, palette().color(QPalette::ToolTipBase), QColor(128, 0, 0));
        setText(NoPick);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The grabbed point inside the panel; mouseMoveEvent subtracts it so that this point stays
        // under the pointer instead of the panel's corner jumping there.
        m_grab = event->position().toPoint();
        m_moving = true;
        m_owner->podpowiedzMouseDown();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_moving || !parentWidget())
            return;
        QPoint to = mapToParent(event->position().toPoint()) - m_grab;
        const QRect area = parentWidget()->rect();
        // Keeps part of the panel within reach: about 20 pixels at either side and 10 at the
        // bottom, and it can't go above the top. At a width of 480 the smallest x is 0 - 480 + 20
        // = -460.
        to.setX(qBound(area.left() - width() + 20, to.x(), area.right() - 20));
        to.setY(qBound(area.top(), to.y(), area.bottom() - 10));
        move(to);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_moving = false; }

private:
    TTest_kontynety *m_owner;
    QPoint m_grab;
    bool m_moving = false;
};

} // namespace

// ---------------------------------------------------------------- building the window

TTest_kontynety::TTest_kontynety(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Test_kontynety"));
    setWindowTitle(QStringLiteral("Test geograficzny"));
    // The window frees itself on closing; closeEvent switches this off when a handler is still on
    // the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    fill(this, White);

    // The test's file names are copied once. Later changes in Form1 don't reach this window, and
    // in a series loadStep replaces the copies step by step.
    if (Form1) {
        m_config = Form1->currentConfig;
        m_description = Form1->currentDescription;
        m_picture = Form1->currentPicture;
    }

    buildPanel1();
    buildPanel2();
    buildMenu();

    // Made after both panels and raised, since it floats above them.
    podpowiedz = new HintPanel(this, this);
    podpowiedz->move(0, 0);
    podpowiedz->raise();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Fires once, a second after FormShow starts it, so that the window is on screen before
    // loading begins.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TTest_kontynety::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Repeats each second and drives both clocks in Timer2Timer, so times are counted in whole
    // seconds.
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TTest_kontynety::Timer2Timer);
    // Kept in a member that can be replaced or empty; Dalsze_testy tests it before pausing between
    // steps.
    stepPause = System::waitWithoutInput;

    // Becoming the active child window of the main window.
    if (Form1 && Form1->mdi) {
        connect(Form1->mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            // The signal carries null when no child window is active. FormActivate runs on the
            // change from inactive to active, not on repeated signals for a window that is active
            // already.
            const bool mine = w && w == subWindow();
            if (mine && !m_active && !m_closed)
                FormActivate();
            m_active = mine;
        });
    }
    // Keyboard preview: the window sees its keys before its controls do.
    qApp->installEventFilter(this);

    // Comes last because laying out touches the panels, the button and the hint, which must exist
    // by then.
    setPanelWidth();
}

TTest_kontynety::~TTest_kontynety()
{
    qApp->removeEventFilter(this);
}

void TTest_kontynety::buildPanel1()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    fill(Panel1, White);
    auto *column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(24);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setMovable(false);
    // Toolbar and popup menu have separate actions for the same command, so enabling or disabling
    // a command has to reach both; setUndoEnabled does this for undo.
    const auto button = [this](const QString &name, const QString &icon, const QString &hint,
                               void (TTest_kontynety::*handler)()) {
        auto *a = new QAction(image(icon), hint, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, handler);
        ToolBar1->addAction(a);
        return a;
    };
    ToolBar1->addSeparator();
    wynik_button = button(QStringLiteral("wynik_button"), QStringLiteral("wynik_button"),
                          QStringLiteral("Wynik testu"), &TTest_kontynety::SpeedButton1Click);
    ToolBar1->addSeparator();
    inny_T_button = button(QStringLiteral("inny_T_button"), QStringLiteral("inny_T_button"),
                           QStringLiteral("Załaduj inny test"), &TTest_kontynety::Zaladujinnytest1Click);
    ten_sam_test_button = button(QStringLiteral("ten_sam_test_button"), QStringLiteral("ten_sam_test_button"),
                                 QStringLiteral("Załaduj ten sam test"), &TTest_kontynety::Zaladujtensamtest1Click);
    ToolBar1->addSeparator();
    ToolButton6 = button(QStringLiteral("ToolButton6"), QStringLiteral("cofnij"),
                         QStringLiteral("Cofnij ostatnie posunięcie"), &TTest_kontynety::cofnijClick);
    ToolButton6->setEnabled(false);
    ToolBar1->addSeparator();
    Zamknij_button = button(QStringLiteral("Zamknij_button"), QStringLiteral("Zamknij_button"),
                            QStringLiteral("Przerwij test"), &TTest_kontynety::Przerwijtest1Click);
    column->addWidget(ToolBar1);

    box = new QScrollArea(Panel1);
    box->setObjectName(QStringLiteral("box"));
    // The box leaves the map's size alone; setScrollRanges sets it, and the scroll bars follow
    // from that size.
    box->setWidgetResizable(false);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setFrameShape(QFrame::NoFrame);
    auto *map = new QWidget;
    map->setObjectName(QStringLiteral("map"));
    fill(map, White);
    Image1 = new QLabel(map);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(0, 0);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    // PopupMenu1 is created later, in buildMenu. That works because the member is read when the
    // menu is asked for, not here.
    connect(Image1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1->popup(Image1->mapToGlobal(at));
    });
    for (int k = 1; k <= Slots; ++k) {
        // The markers are children of the map, so they scroll with the picture and data.X and
        // data.Y count from its corner. The arrays p and e are used from index 1.
        p[k] = new MarkerBox(this, k, map);
        p[k]->hide();
    }
    map->resize(0, 0);
    box->setWidget(map);
    column->addWidget(box, 1);
}

void TTest_kontynety::buildPanel2()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    fill(Panel2, White);
    // Created before the label, slots and button so that it lies behind them as their background.
    Image2 = new QLabel(Panel2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    if (QFile::exists(QStringLiteral(":/img/kolumna.png")))
        Image2->setPixmap(QPixmap(QStringLiteral(":/img/kolumna.png")));

    Label1 = new QLabel(QStringLiteral("Dostępne nazwy"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(boldFont({}, 8));
    Label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    for (int k = 1; k <= Slots; ++k) {
        e[k] = new NameSlot(this, k, Panel2);
        e[k]->hide();
    }

    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Wynik testu"));
    SpeedButton1->setToolTip(QStringLiteral("Wynik Twojego testu"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(image(QStringLiteral("wynik_button")));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setFont(boldFont({}, 8));
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: white; } QToolButton:disabled { color: #9fb3c8; }"));
    SpeedButton1->setFixedSize(136, 25);
    connect(SpeedButton1, &QToolButton::clicked, this, &TTest_kontynety::SpeedButton1Click);
}

void TTest_kontynety::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const QString &name, const QString &caption, void (TTest_kontynety::*handler)()) {
        auto *a = PopupMenu1->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    Wyniktestu1 = item(QStringLiteral("Wyniktestu1"), QStringLiteral("Wynik testu  [F4]"), &TTest_kontynety::SpeedButton1Click);
    PopupMenu1->addSeparator();
    zaladuj_inny2 = item(QStringLiteral("zaladuj_inny2"), QStringLiteral("Załaduj inny test  [F3]"),
                         &TTest_kontynety::Zaladujinnytest1Click);
    nowy = item(QStringLiteral("nowy"), QStringLiteral("Zładuj ponownie ten test"), &TTest_kontynety::Zaladujtensamtest1Click);
    PopupMenu1->addSeparator();
    cofnij = item(QStringLiteral("cofnij"), QStringLiteral("Cofnij wybór"), &TTest_kontynety::cofnijClick);
    cofnij->setEnabled(false);
    PopupMenu1->addSeparator();
    Legenda1 = item(QStringLiteral("Legenda1"), QStringLiteral("Legenda  [F2]"), &TTest_kontynety::Legenda1Click);
    PopupMenu1->addSeparator();
    Przerwijtest1 = item(QStringLiteral("Przerwijtest1"), QStringLiteral("Przerwij test  [F5]"),
                         &TTest_kontynety::Przerwijtest1Click);
}

// Panel1 gets its wanted width but no more than the window has, and Panel2 takes the rest. With
// m_panel1Width 1770 in a window 1920 wide, Panel2 is 150 wide, enough for slots that end at 4 +
// 136 = 140.
void TTest_kontynety::layOutPanels()
{
    const int w1 = qMin(m_panel1Width, width());
    Panel1->setGeometry(0, 0, w1, height());
    Panel2->setGeometry(w1, 0, width() - w1, height());
    Image2->setGeometry(Panel2->rect());
    Label1->setGeometry(0, 0, Panel2->width(), 16);
    // Sits at the bottom, but in a low window stops just under the last slot instead of covering
    // it.
    SpeedButton1->move(4, qMax(16 + 24 * Slots, Panel2->height() - SpeedButton1->height() - 4));
    // Once the pupil has moved the hint, a resize must not pull it back; FormActivate clears the
    // flag.
    if (!m_hintMoved)
        placeHint();
    podpowiedz->raise();
}

void TTest_kontynety::placeHint()
{
    // Right edge at the right edge of the scroll box, kept inside the window.
    const int right = qMin(Panel1->width(), width());
    // A panel 480 wide and a right edge at 1770 give x = 1290; with a right edge at 400 the result
    // would be -80 and is held at 0. The height is kept.
    podpowiedz->move(qMax(0, right - podpowiedz->width()), podpowiedz->y());
}

void TTest_kontynety::setPanelWidth()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Leaves 150 pixels of the screen for the column of names, so a 1920 screen gives 1770. The
    // 650 serves when no screen is known.
    m_panel1Width = s ? s->geometry().width() - 150 : 650;
    layOutPanels();
}

// The map is sized to the picture, or to 0 by 0 while a test is loading, which keeps half-placed
// markers out of sight.
void TTest_kontynety::setScrollRanges(const QSize &size)
{
    if (QWidget *map = box->widget())
        map->resize(size);
}

void TTest_kontynety::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutPanels();
}

QMdiSubWindow *TTest_kontynety::subWindow() const
{
    // Null when the window is not held by an MDI child frame; callers then act on this widget
    // itself.
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// ---------------------------------------------------------------- window events

void TTest_kontynety::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. They must not start the loading again.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TTest_kontynety::FormShow()
{
    seriesGood = 0;
    setPanelWidth();
    setScrollRanges(m_pictureSize);
    Timer1->start();
}

// Runs when the window becomes active and is also called directly after loading and after the
// result window. It forgets the undo step, sets how closing will be treated, restores the map size
// and returns the hint to its place.
void TTest_kontynety::FormActivate()
{
    BusyScope busy(this);
    m_active = true;
    last = LastDrop();
    const bool client = Form1 && Form1->clientMode == 1;
    if (wynik_test) {
        wynik_test->testFinished = 0;
        // Read by FormClose: 0 lets an ordinary test close, 2 keeps a client's test open.
        wynik_test->closeState = client ? 2 : 0;
    }
    setPanelWidth();
    setScrollRanges(m_pictureSize);
    System::pump();
    if (m_closed)
        return;
    m_hintMoved = false;
    placeHint();
    System::pump();
    // Past this test client is true, which also means that Form1 is not null.
    if (m_closed || !client)
        return;
    // A client's pupil may not end, reload or judge the test by hand. startLoading enables the
    // result commands, so this has to run after it, as finishLoading arranges.
    for (QAction *a : {Wyniktestu1, zaladuj_inny2, nowy, Przerwijtest1, Zamknij_button, ten_sam_test_button,
                       inny_T_button, wynik_button})
        a->setEnabled(false);
    SpeedButton1->setEnabled(false);
    if (QAction *a = Form1->action(QStringLiteral("Zamknij_MDI")))
        a->setEnabled(false);
}

void TTest_kontynety::Timer1Timer()
{
    Timer1->stop();
    Ten_test();
}

void TTest_kontynety::Timer2Timer()
{
    ++elapsed;
    ++seriesElapsed;
}

// Installed on the application, so it sees the events of all its widgets and must pick out those
// of this window. Native window objects get key events too; the cast to QWidget drops them, so a
// key isn't handled twice.
bool TTest_kontynety::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !m_closed) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && (w == this || w == subWindow() || isAncestorOf(w))) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Plain keys only: Alt+F4 does not run the F4 command. Returning true keeps the key
            // from the focused control.
            if (key->modifiers() == Qt::NoModifier && FormKeyDown(key->key()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TTest_kontynety::FormKeyDown(int key)
{
    // Several keys can close the window, and the filter still has to return through this object
    // afterwards.
    BusyScope busy(this);
    switch (key) {
    case Qt::Key_F1:
        Form1->Pomoc3Click();
        return true;
    case Qt::Key_F2:
        Legenda1Click();
        return true;
    case Qt::Key_F3:
        Zaladujinnytest1Click();
        return true;
    case Qt::Key_F4:
        SpeedButton1Click();
        return true;
    case Qt::Key_F5:
    case Qt::Key_Escape:
        Przerwijtest1Click();
        return true;
    case Qt::Key_F6:
        Form1->Filtrujwyniki1Click();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- closing

void TTest_kontynety::closeWindow()
{
    // The MDI frame has to close, not just its content. The request may be refused, so callers
    // that depend on the outcome look at m_closed afterwards.
    if (QMdiSubWindow *sub = subWindow())
        sub->close();
    else
        close();
}

void TTest_kontynety::closeEvent(QCloseEvent *event)
{
    // A second close request is accepted at once, without repeating what FormClose does.
    if (m_closed) {
        event->accept();
        return;
    }
    FormCloseQuery();
    if (!FormClose()) {
        event->ignore();
        return;
    }
    // Set after FormClose agrees, so a refused close leaves the window fully working.
    m_closed = true;
    event->accept();
    if (m_busy > 0) {
        // Freed when the handler that is running returns (leaveBusy).
        m_deferredDelete = true;
        // Both attributes go off: the frame owns this widget, so deleting the frame would free the
        // widget as well while its handler runs.
        setAttribute(Qt::WA_DeleteOnClose, false);
        if (QMdiSubWindow *sub = subWindow())
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
    }
}

void TTest_kontynety::leaveBusy()
{
    if (!m_deferredDelete)
        return;
    m_deferredDelete = false;
    // Deleting the frame takes this widget with it. deleteLater leaves the actual freeing to the
    // event loop, after the current calls have returned.
    if (QMdiSubWindow *sub = subWindow())
        sub->deleteLater();
    else
        deleteLater();
}

void TTest_kontynety::FormCloseQuery()
{
    if (Form1 && Form1->clientMode == 1)
        Form1->clientLock();
}

// Decides whether the window may close and tidies up if so. An ordinary test closes in state 0 or
// after failed loading; a client's test in state 1 or after failed loading. A client in state 2
// with a loaded test gets false, and closeEvent ignores the request.
bool TTest_kontynety::FormClose()
{
    if (!Form1 || !wynik_test)
        return true;
    const int state = wynik_test->closeState;
    const bool client = Form1->clientMode == 1;
    if ((!client && state == 0) || (m_loadFailed && !client)) {
        Timer1->stop();
        Timer2->stop();
        Form1->setWindowTitle(TForm1::Caption);
        if (Form1->settings.wizardAtStart == 1)
            Form1->Nowytest1Click();
        System::pump();
        // Enables the reload commands again, since judging a series step turns them off.
        nowy->setEnabled(true);
        ten_sam_test_button->setEnabled(true);
        Form1->idleState();
        data.remainingDrops = 0;
        return true;
    }
    if (state == 1 || m_loadFailed) {
        Timer1->stop();
        Timer2->stop();
        Form1->clientLock();
        // The main window's background comes back when no other child window is visible.
        bool otherChild = false;
        for (QMdiSubWindow *w : Form1->mdi->subWindowList())
            otherChild = otherChild || (w != subWindow() && w->isVisible());
        if (!otherChild)
            Form1->showBackground(true);
        System::defaultCursor();
        Form1->Label1->clear();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- commands

void TTest_kontynety::Przerwijtest1Click()
{
    closeWindow();
}

void TTest_kontynety::Zaladujinnytest1Click()
{
    // Keeps the object alive after closeWindow, so that m_closed can still be read.
    BusyScope busy(this);
    closeWindow();
    // The wizard is offered only when the test really closed (a client's test stays open).
    if (m_closed && Form1)
        Form1->Nowytest1Click();
}

void TTest_kontynety::Zaladujtensamtest1Click()
{
    if (wynik_test)
        wynik_test->testFinished = 0;
    // Panele appends to ListBox1, and Sprawdz stops once ListBox2 is full. Without clearing both,
    // the names would pile up and the old order would return.
    ListBox1.clear();
    ListBox2.clear();
    Ten_test();
}

void TTest_kontynety::Legenda1Click()
{
    BusyScope busy(this);
    if (Form1)
        Form1->Legenda1Click();
}

void TTest_kontynety::podpowiedzMouseDown()
{
    m_hintMoved = true;
    podpowiedz->raise();
}

// ---------------------------------------------------------------- loading

bool TTest_kontynety::fileExists(const QString &name)
{
    // More than a test: a missing file shows the message and closes the window, so callers just
    // return on false.
    if (ProgramDir::exists(name))
        return true;
    failLoading(MissingCaption, TestFiles::missingFileText(name), true);
    return false;
}

// Ends a failed load. The cursor and the loading window are put away before the message, so that
// neither is in its way.
void TTest_kontynety::failLoading(const QString &caption, const QString &text, bool missing)
{
    System::defaultCursor();
    if (laduj)
        laduj->close();
    if (missing)
        Msg::info(caption, text);
    else
        Msg::error(caption, text);
    // The message runs its own event loop, and the window may have been closed during it.
    if (m_closed)
        return;
    // Must be set before closing: it makes FormClose agree even for a client, whose test otherwise
    // stays open.
    m_loadFailed = true;
    closeWindow();
}

void TTest_kontynety::startLoading()
{
    // Loading time does not count. elapsed starts anew for each test, while seriesElapsed is left
    // alone and adds up over the steps.
    Timer2->stop();
    elapsed = 0;
    SpeedButton1->setEnabled(true);
    Wyniktestu1->setEnabled(true);
    System::busyCursor();
    if (laduj) {
        laduj->showCentred();
        laduj->setAction(QStringLiteral("Akcja: Odczyt danych..."));
        laduj->setAction(QStringLiteral("Akcja: Ładowanie tekstów"));
    }
}

void TTest_kontynety::finishLoading()
{
    System::defaultCursor();
    if (laduj)
        laduj->close();
    // Lets the finished layout be painted before the clock starts.
    System::pump();
    if (m_closed)
        return;
    Timer2->start();
    // Closing the loading window makes this window the active one again.
    FormActivate();
}

// Fills data from the description file. On false the caller must stop: either failLoading has
// dealt with the error, or the window has been closed.
bool TTest_kontynety::readNames(const QString &descriptionFile)
{
    QString problem;
    if (!TestFiles::readDescription(ProgramDir::file(descriptionFile), &data, &problem)) {
        const bool missing = !ProgramDir::exists(descriptionFile);
        failLoading(missing ? MissingCaption : DamagedCaption, problem, missing);
        return false;
    }
    return !m_closed;
}

// Needs readNames to have run first: it starts from the names in data and checks them against the
// description.
bool TTest_kontynety::readPositions(const QString &configFile, bool single)
{
    QString problem;
    const QString path = ProgramDir::file(configFile);
    // Works on a copy that replaces data after both checks pass, so a bad configuration leaves no
    // half-read test behind.
    TestData read = data;
    if (!TestFiles::readConfiguration(path, &read, &problem)
        || !TestFiles::checkNames(read, m_description, &problem)) {
        const bool missing = !ProgramDir::exists(configFile);
        failLoading(missing ? MissingCaption : DamagedCaption, problem, missing);
        return false;
    }
    // A single test takes its picture from m_picture. In a series step loadStep has already put
    // the path into data before this copy is made.
    if (single)
        read.picturePath = ProgramDir::file(m_picture);
    data = read;
    return !m_closed;
}

void TTest_kontynety::Ten_test()
{
    BusyScope busy(this);
    if (m_closed)
        return;
    // Shrinks the map to nothing while it is rebuilt; FormActivate gives it the picture's size at
    // the end, through finishLoading.
    setScrollRanges(QSize(0, 0));
    box->horizontalScrollBar()->setValue(0);
    box->verticalScrollBar()->setValue(0);
    System::pump();
    if (m_closed || !fileExists(m_config) || !fileExists(m_description))
        return;
    startLoading();
    // The order matters: positions are checked against names, so names come first, and a failure
    // there skips the second read.
    if (!readNames(m_description) || !readPositions(m_config, true))
        return;
    System::pump();
    if (m_closed)
        return;
    if (laduj)
        laduj->setAction(QStringLiteral("Akcja: Ustawianie okien"));
    if (!Panele())
        return;
    finishLoading();
}

bool TTest_kontynety::Panele()
{
    BusyScope busy(this);
    QImage picture;
    QString problem;
    if (!TestFiles::loadPicture(data.picturePath, &picture, &problem)) {
        const bool missing = !QFile::exists(data.picturePath);
        failLoading(missing ? MissingCaption : DamagedCaption, problem, missing);
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
    // Remembered because FormActivate sizes the map from it, each time the window becomes active.
    m_pictureSize = picture.size();
    System::pump();
    if (m_closed)
        return false;

    // Limits the count from the file to the boxes that exist, so that p and e are not indexed past
    // their ends.
    const int n = qBound(0, int(data.markerCount), Slots);
    for (int k = 1; k <= n; ++k) {
        p[k]->move(data.X[k], data.Y[k]);
        p[k]->show();
        p[k]->clear();
        // The code by which the judging knows this marker replaces the plain box number from the
        // constructor.
        p[k]->setProperty("tag", TestFiles::markerCode(k));
        setMarker(k, Blue, false);
    }
    for (int k = 1; k <= n; ++k) {
        e[k]->show();
        ListBox1.append(TestFiles::nameOf(data.names[k]));
    }
    System::pump();
    // Draws the random order, servicing events meanwhile, so the window may be closed when it
    // returns.
    Sprawdz(0);
    System::pump();
    if (m_closed)
        return false;
    Zaladuj_zmienione();
    return true;
}

void TTest_kontynety::Sprawdz(int start)
{
    Q_UNUSED(start)
    // Each distinct name once: a list with equal names (which the file checks refuse) cannot
    // keep the drawing going for ever.
    const int distinct = int(QSet<QString>(ListBox1.cbegin(), ListBox1.cend()).size());
    QRandomGenerator *random = QRandomGenerator::global();
    // Draws names at random and keeps those not drawn before, until each distinct name is in
    // ListBox2. With A, B, C the draws B, B, A, C give B, A, C. An empty list makes distinct 0, so
    // the loop never asks for a random number below 0.
    while (ListBox2.size() < distinct && !m_closed) {
        System::pump();
        const QString name = ListBox1.at(random->bounded(int(ListBox1.size())));
        if (!Czy_jest(name))
            ListBox2.append(name);
    }
}

bool TTest_kontynety::Czy_jest(const QString &name) const
{
    return ListBox2.contains(name, Qt::CaseSensitive);
}

void TTest_kontynety::Zaladuj_zmienione()
{
    const int n = qBound(0, int(data.markerCount), Slots);
    // Slots count from 1 and the list from 0: slot 1 takes item 0. A slot without an item is left
    // blank, as when the drawing stopped early.
    for (int k = 1; k <= n; ++k)
        e[k]->setText(k - 1 < ListBox2.size() ? ListBox2.at(k - 1) : QString());
}

void TTest_kontynety::czysc_panele()
{
    // Goes over all boxes and not just those in use: after a step with 8 markers, one with 5 would
    // otherwise still show boxes 6 to 8.
    for (int k = 1; k <= Slots; ++k) {
        p[k]->clear();
        p[k]->hide();
    }
}

void TTest_kontynety::czysc_edity()
{
    for (int k = 1; k <= Slots; ++k) {
        e[k]->clear();
        e[k]->hide();
    }
}

// ---------------------------------------------------------------- answering

void TTest_kontynety::setMarker(int k, const QColor &background, bool lowered)
{
    fill(p[k], background, QColor(0, 0, 128));
    // The sunken frame marks a box that holds a dropped name. SpeedButton1Click reads it back to
    // keep the frame when it recolours the box.
    p[k]->setFrameStyle(lowered ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    p[k]->setLineWidth(lowered ? 2 : 0);
}

void TTest_kontynety::setHint(const QString &text)
{
    podpowiedz->setText(text);
    // Painted at once, because the caller may go on to longer work before the event loop gets to
    // it.
    podpowiedz->repaint();
}

void TTest_kontynety::setUndoEnabled(bool enabled)
{
    ToolButton6->setEnabled(enabled);
    cofnij->setEnabled(enabled);
}

void TTest_kontynety::e1MouseDown(int slot)
{
    if (slot < 1 || slot > Slots)
        return;
    setHint(QStringLiteral("Wybrano: ") + e[slot]->text());
}

// Carries out a drop: copies the name to the marker, records what undo needs, removes the name
// from its slot if so set, and counts the drop. The early returns leave the answers and the undo
// step untouched.
void TTest_kontynety::p1DragDrop(int marker, int slot)
{
    if (marker < 1 || marker > Slots || slot < 1 || slot > Slots || m_closed)
        return;
    BusyScope busy(this);
    setHint(NoPick);
    if (wynik_test && wynik_test->testFinished == 1) {
        setHint(QStringLiteral("TEST ZAKOŃCZONY"));
        return;
    }
    setMarker(marker, White, true);
    // Taken before the new text goes in, so that undo can restore a name that this drop covers.
    last.previous = p[marker]->text();
    p[marker]->setText(e[slot]->text());
    // The tag is the marker code; less 10 it is the box index cofnijClick uses, so a tag of 13
    // gives box 3.
    last.marker = p[marker]->property("tag").toInt() - 10;
    last.slot = slot;
    // Stored before the slot may be cleared below.
    last.name = e[slot]->text();
    setUndoEnabled(true);
    // A client's test removes used names whatever the setting says.
    const bool removeNames = Form1->settings.nameRemoval == 1 || Form1->clientMode == 1;
    if (removeNames)
        e[slot]->clear();
    System::pump();
    if (m_closed)
        return;
    Sound::playIfExists(Form1->settings.dropSound);
    // The last drop judges the test. From 3 remaining, the first two drops lower the count to 2
    // and 1, and the third opens the result. When names stay in their slots the pupil can go on
    // changing answers, so the result waits for the command.
    if (data.remainingDrops <= 1 && removeNames)
        SpeedButton1Click();
    else
        --data.remainingDrops;
}

// Shows the marker's whole name in a message, or a note that nothing has been placed there yet;
// both are put in capitals.
void TTest_kontynety::p1DblClick(int marker)
{
    if (marker < 1 || marker > Slots)
        return;
    BusyScope busy(this);
    const QString caption = p[marker]->text();
    const QString value = caption.isEmpty() ? QStringLiteral("Nie zaznaczono jeszcze wartości") : caption;
    Msg::plain(Form1->Label1->text() + QStringLiteral("\r\n") + QStringLiteral("Wartość pola: ")
               + Ascii::upper(value));
}

void TTest_kontynety::cofnijClick()
{
    BusyScope busy(this);
    // Slot 0 means there is nothing to undo: no drop yet, or the step was used up or dropped by
    // FormActivate.
    if (last.slot == 0) {
        Msg::plain(QStringLiteral("Operacja: Cofnij zaznaczenie, obecnie nie jest dostępna"));
        return;
    }
    if (last.marker >= 1 && last.marker <= Slots) {
        const int m = last.marker;
        // A covered name comes back on the white, sunken box; a box that was empty before the drop
        // turns blue and flat again.
        if (!last.previous.isEmpty()) {
            p[m]->setText(last.previous);
            setMarker(m, White, true);
            last.previous.clear();
        } else {
            setMarker(m, Blue, false);
            p[m]->clear();
        }
        // Takes back the count that p1DragDrop lowered, so the last name still triggers the
        // judging.
        ++data.remainingDrops;
    }
    if (last.slot >= 1 && last.slot <= Slots)
        e[last.slot]->setText(last.name);
    // One step is kept, so a second undo finds slot 0.
    last = LastDrop();
    setUndoEnabled(false);
    setHint(NoPick);
}

// ---------------------------------------------------------------- scoring

QString TTest_kontynety::Ile_min() const
{
    const bool series = Form1 && Form1->seriesRunning == 1;
    // In a series the time covers all steps so far, otherwise the current test.
    return Grades::timeText(series ? seriesElapsed : elapsed);
}

void TTest_kontynety::SpeedButton1Click()
{
    if (m_closed || data.markerCount < 1) // nothing to judge before the test is loaded
        return;
    BusyScope busy(this);
    // Off until startLoading enables them for the next load, so one run is not judged twice
    // through these controls.
    SpeedButton1->setEnabled(false);
    Wyniktestu1->setEnabled(false);
    const bool series = Form1->seriesRunning == 1;
    // In a series the clock goes on; startLoading halts it for the next load, and showSeriesResult
    // at the end.
    if (!series)
        Timer2->stop();
    good = 0;
    bad = 0;
    System::busyCursor();
    // Once the series result has been shown, judging the last step again counts nothing twice.
    const int seriesCount = m_seriesFinished ? 0 : 1;
    const int n = qBound(0, int(data.markerCount), Slots);
    for (int k = 1; k <= n; ++k) {
        // An answer is right when the code found for the name on the box equals the box's own
        // code. Each box adds to good or bad, so the two add up to n: 12 right of 16 leaves 4
        // wrong.
        if (TestFiles::Szukaj(data, p[k]->text()) == TestFiles::markerCode(k)) {
            ++good;
            seriesGood += seriesCount;
            setMarker(k, Green, p[k]->frameShadow() == QFrame::Sunken);
        } else {
            ++bad;
            seriesBad += seriesCount;
            setMarker(k, Red, p[k]->frameShadow() == QFrame::Sunken);
        }
    }
    if (m_closed)
        return;

    if (series) {
        // The next step's Panele appends to these lists, so they must be empty before it is
        // loaded.
        ListBox1.clear();
        ListBox2.clear();
        nowy->setEnabled(false);
        ten_sam_test_button->setEnabled(false);
        Dalsze_testy(Form1->seriesNumber, Form1->seriesStep);
        return;
    }

    wynik_test->lbl_czas->setText(Ile_min());
    wynik_test->lbl_dobre->setText(QString::number(good));
    wynik_test->lbl_zle->setText(QString::number(bad));
    wynik_test->zadan->setText(QString::number(n));
    const Grades::Grade grade = Grades::forTest(n, good);
    wynik_test->ocena->setText(grade.text);
    // Without an icon file the window keeps the icon it had.
    if (!grade.iconFile.isEmpty() && ProgramDir::exists(grade.iconFile))
        wynik_test->setGradeIcon(ProgramDir::file(grade.iconFile));
    wynik_test->exec();
    // Closing the result window makes this window the active one again.
    if (!m_closed)
        FormActivate();
}

// ---------------------------------------------------------------- all-about series

void TTest_kontynety::Dalsze_testy(int seriesNumber, int step)
{
    // Moves a series on after a judged step: reports or pauses, then loads the next step or shows
    // the final result. An unknown series number gives no row and nothing happens.
    const Series::Row *row = Series::row(seriesNumber);
    if (!row || !Form1 || !wynik_test || m_closed)
        return;
    BusyScope busy(this);
    if (m_seriesFinished) {
        // Asked again after the end: the series result as it stands.
        showSeriesResult(*row);
        return;
    }
    const int s = step + 1;
    // Stored at once, because the next judging passes Form1->seriesStep back in as the finished
    // step.
    Form1->seriesStep = s;
    if (Form1->liveScore()) {
        System::defaultCursor(); // nothing is busy while the pupil reads the summary
        Msg::info(QStringLiteral("Orbivo"), Series::summary(Form1->Label1->text(), good, bad, Ile_min()));
    } else if (stepPause) {
        stepPause(StepPauseMs);
    }
    System::pump();
    if (m_closed)
        return;
    // With 3 steps, finishing step 2 gives s = 3, which is loaded; finishing step 3 gives s = 4,
    // which brings the series result.
    if (s > row->steps) {
        showSeriesResult(*row);
        return;
    }
    if (const Series::Step *next = Series::step(seriesNumber, s))
        loadStep(*next);
}

bool TTest_kontynety::loadStep(const Series::Step &step)
{
    BusyScope busy(this);
    System::busyCursor();
    Form1->Label1->setText(QString::fromUtf8(step.title));
    Form1->setPanel(1, QString::fromUtf8(step.status));
    Form1->setWindowTitle(QString::fromUtf8(step.caption));
    if (laduj)
        laduj->showCentred();
    // Clears the previous step's boxes and slots, since Panele touches just as many as the new
    // step needs.
    czysc_panele();
    czysc_edity();
    // The layout shows the step's own map, so it is named before the step is laid out.
    m_picture = QString::fromUtf8(step.picture);
    data.picturePath = ProgramDir::file(m_picture);
    // A file that went missing or is damaged since the series started closes the window with
    // its message; the series ends there without a result.
    if (!teksty_Edity(QString::fromUtf8(step.description)) || !wszystkie_testy(QString::fromUtf8(step.config)))
        return false;
    setPanelWidth();
    setScrollRanges(m_pictureSize);
    System::defaultCursor();
    if (laduj)
        laduj->close();
    return true;
}

void TTest_kontynety::showSeriesResult(const Series::Row &row)
{
    // Set before the result window opens. From then on judging adds nothing to the series totals,
    // and Dalsze_testy shows this result again instead of moving on.
    m_seriesFinished = true;
    Timer2->stop(); // the series clock runs up to the series result
    Form1->Label1->setText(QString::fromUtf8(row.finishedTitle));
    wynik_test->lbl_czas->setText(Ile_min());
    wynik_test->lbl_dobre->setText(QString::number(seriesGood));
    wynik_test->lbl_zle->setText(QString::number(seriesBad));
    wynik_test->zadan->setText(QString::number(Form1->seriesTotal));
    wynik_test->ocena->setText(Series::Ocena_wszystkie(row.number, seriesGood));
    // The grade icon stays what the previous result showed.
    wynik_test->exec();
    // Closing the result window makes this window the active one again.
    if (!m_closed)
        FormActivate();
}

bool TTest_kontynety::teksty_Edity(const QString &descriptionFile)
{
    BusyScope busy(this);
    // Stored first, because readPositions checks the configuration against m_description.
    m_description = descriptionFile;
    return readNames(descriptionFile);
}

// The series counterpart of Ten_test: the names are already read by teksty_Edity, and the picture
// path is already in data. It returns true when the step is laid out and the window is still open.
bool TTest_kontynety::wszystkie_testy(const QString &configFile)
{
    BusyScope busy(this);
    m_config = configFile;
    setScrollRanges(QSize(0, 0));
    box->horizontalScrollBar()->setValue(0);
    box->verticalScrollBar()->setValue(0);
    if (!fileExists(configFile))
        return false;
    startLoading();
    if (!readPositions(configFile, false))
        return false;
    if (laduj)
        laduj->setAction(QStringLiteral("Akcja: Ustawianie okien"));
    if (!Panele())
        return false;
    finishLoading();
    return !m_closed;
}
