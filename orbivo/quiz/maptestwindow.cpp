/*
 * Puts a TestRun on the screen and turns clicks, drops, keys and timer ticks into calls on it. The
 * constructor builds the panels, commands, hint and timers; the first show starts a one-shot
 * timer, which leads through loadTest() and layOutMarkers() to activate(). showResult() has the
 * run judge the round and branches on the kind of judgement: practice, series step or final
 * result. Round, elapsed time and closed state live in the run, while the window keeps geometry
 * and input flags. Closing asks the run first, and several entry points do nothing once it is
 * closed.
 */
#include "maptestwindow.h"

#include "quiz/catalogue.h"
#include "quiz/markerwidgets.h"
#include "quiz/zoompolicy.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "quiz/series.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using MarkerLook::fill;

namespace {

const QString NoPick = QStringLiteral("Wybrano:?");

const QColor White(255, 255, 255);

} // namespace

// ---------------------------------------------------------------- building the window

MapTestWindow::MapTestWindow(const TestFileSet &files, Session &session, const Settings &settings,
                             QWidget *parent)
    : MapTestWindow(std::make_unique<TestRun>(files, session, settings), parent)
{
}

// The other constructor delegates here. The session and settings references and m_keys are all
// taken from m_run, so m_run has to stay the first of these members in the class, and run must not
// be null.
MapTestWindow::MapTestWindow(std::unique_ptr<TestRun> run, QWidget *parent)
    : QWidget(parent), m_run(std::move(run)), m_session(m_run->session()), m_settings(m_run->settings())
{
    setObjectName(QStringLiteral("Test_kontynety"));
    setWindowTitle(QStringLiteral("Test geograficzny"));
    // An accepted close deletes the window, so the owner must not delete it again or keep a plain
    // pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    fill(this, White);

    // A QObject parent would delete the run as well, and the unique_ptr would then free it a
    // second time.
    m_run->setParent(nullptr); // the window owns its run
    // The panel creates the toolbar, scroll box, image and markers; the members below are only
    // shortcuts to them.
    mapPanel = new MapPanel(this, this);
    toolBar = mapPanel->toolBar;
    mapScroll = mapPanel->scroll;
    mapImage = mapPanel->image;
    markers = mapPanel->markers;
    // This point is relative to the image and has to be mapped to the screen, while
    // menuRequested() below gives a point that is used as it comes. popupMenu is made later, in
    // buildMenu(), and is read only when the event arrives.
    connect(mapImage, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        popupMenu->popup(mapImage->mapToGlobal(at));
    });
    connect(mapPanel, &MapPanel::menuRequested, this, [this](const QPoint &at) { popupMenu->popup(at); });
    // The hint follows the map's scale within limits: a map at 0.5 gives a hint at 0.7, a map at
    // 1.5 a hint at 1.0.
    connect(mapPanel, &MapPanel::zoomed, this, [this] {
        hint->setScale(qBound(0.7, mapScale(), 1.0));
        if (!m_hintMoved)
            placeHint();
    });
    // All slots are connected once, also those the first round leaves hidden, since later rounds
    // only show or hide them.
    for (int k = 1; k <= Slots; ++k) {
        connect(markers[k], &MarkerBox::nameDropped, this, &MapTestWindow::dropName);
        connect(markers[k], &MarkerBox::doubleClicked, this, &MapTestWindow::showMarkerValue);
        connect(markers[k], &MarkerBox::clicked, this, &MapTestWindow::pointAt);
    }
    namesPanel = new NamesPanel(this);
    columnImage = namesPanel->columnImage;
    namesLabel = namesPanel->label;
    nameSlots = namesPanel->nameSlots;
    resultButton = namesPanel->resultButton;
    for (int k = 1; k <= Slots; ++k) {
        connect(nameSlots[k], &NameSlot::pressed, this, &MapTestWindow::pickName);
        connect(nameSlots[k], &NameSlot::carriedTo, mapPanel,
                [this](int, const QPoint &at) { mapPanel->carriedTo(at); });
        connect(nameSlots[k], &NameSlot::panRequested, mapPanel, &MapPanel::panBy);
        // When a carried name is let go where there is no marker, nothing is placed.
        connect(nameSlots[k], &NameSlot::carriedDropped, this, [this](int slot, const QPoint &at) {
            const int marker = mapPanel->markerAt(at);
            // The drop takes effect once the carrying has ended (the last drop opens the result).
            if (marker > 0)
                QTimer::singleShot(0, this, [this, marker, slot] { dropName(marker, slot); });
        });
    }
    connect(resultButton, &QToolButton::clicked, this, &MapTestWindow::showResult);
    buildToolBar();
    buildMenu();

    hint = new HintPanel(this);
    hint->setText(NoPick);
    hint->move(0, 0);
    hint->raise();
    // Once the pupil has dragged the hint, layout changes leave it where it is until the next
    // activate() clears the flag.
    connect(hint, &HintPanel::grabbed, this, [this] {
        m_hintMoved = true;
        hint->raise();
    });

    loadTimer = new QTimer(this);
    loadTimer->setObjectName(QStringLiteral("Timer1"));
    loadTimer->setInterval(1000);
    loadTimer->setSingleShot(true);
    connect(loadTimer, &QTimer::timeout, this, &MapTestWindow::loadTick);
    // The clock is only set up here; loadTest() starts it for a timed run and loadStep() for a
    // series step.
    clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("Timer2"));
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &MapTestWindow::clockTick);

    // Keyboard preview: the window sees its keys before its own controls do.
    watchKeys(this);

    setPanelWidth();
}

// Qt would cut the connection made in showEvent() only in the QObject destructor, after m_run is
// gone, and its lambda uses m_run; so it is cut here by hand.
MapTestWindow::~MapTestWindow()
{
    // The run goes before the widgets do: nothing of the area may reach the window from here on.
    if (QMdiSubWindow *sub = subWindow(); sub && sub->mdiArea())
        disconnect(sub->mdiArea(), nullptr, this, nullptr);
}

// Covers the children that exist at the time of the call, at any depth. That is why the
// constructor calls it after all controls are built; a control added later would need its own
// filter.
void MapTestWindow::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void MapTestWindow::setRandomSource(QuizRound::Random random)
{
    m_run->setRandomSource(std::move(random));
}

void MapTestWindow::layOutPanels()
{
    // In a window narrower than the planned map panel the map takes the whole width, and the names
    // column is left with width 0.
    const int w1 = qMin(m_panel1Width, width());
    mapPanel->setGeometry(0, 0, w1, height());
    namesPanel->setGeometry(w1, 0, width() - w1, height());
    if (!m_hintMoved)
        placeHint();
    hint->raise();
}

void MapTestWindow::placeHint()
{
    // Right edge at the right edge of the scroll box, kept inside the window; never over the
    // toolbar's buttons nor the names column (in a narrow window it gets narrower).
    const int right = qMin(mapPanel->width(), width());
    // The x just past the last visible button, in window coordinates; the + 1 is there because the
    // right edge of a QRect is its last pixel. Buttons hidden by the toolbar do not count.
    int buttonsEnd = 0;
    for (QAction *a : toolBar->actions()) {
        if (QWidget *button = toolBar->widgetForAction(a); button && button->isVisible())
            buttonsEnd = qMax(buttonsEnd, toolBar->mapTo(this, button->geometry().topRight()).x() + 1);
    }
    // Where the toolbar leaves too little room, the hint stands under it, over the map's corner.
    const bool crowded = right - buttonsEnd < 200;
    // With right = 850 and buttons ending at 500 the hint is 350 wide at x = 500; ending at 300,
    // it is capped at 480 and stands at 370. Ending at 700 leaves 150, less than 200, so the hint
    // is 260 wide at x = 590, below the toolbar.
    hint->setFixedWidth(crowded ? qMin(right, 260) : qBound(120, right - buttonsEnd, 480));
    hint->move(qMax(0, right - hint->width()), crowded ? toolBar->height() : 0);
}

void MapTestWindow::setPanelWidth()
{
    // The names column takes the last 150 pixels of the main window's client area (of the
    // window itself when it stands alone).
    const QMdiSubWindow *sub = subWindow();
    const QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    const int client = area ? area->viewport()->width() : width();
    // The map fits the height as well as the width; what it leaves free of the width goes to
    // the names column (wider names), the rest stays with the map.
    const QSize map = mapPanel->fittedMapSize(
        QSize(client - ZoomPolicy::NamesColumnMin, height() - toolBar->height()));
    // Without a picture there is no fitted size to share out, so the column gets its minimum
    // width.
    const int column = map.isEmpty() ? ZoomPolicy::NamesColumnMin : ZoomPolicy::namesColumnWidth(client, map.width());
    // In a client area narrower than the column the difference would be negative; it is held at 0.
    m_panel1Width = qMax(0, client - column);
    layOutPanels();
    applyScale();
}

// Fits the map to the present panel width without moving the border between map and names, so
// layOutMarkers() and setNaturalSize() can call it alone.
void MapTestWindow::applyScale()
{
    mapPanel->fit(QSize(qMin(m_panel1Width, width()), height() - toolBar->height()));
    hint->setScale(qBound(0.7, mapScale(), 1.0));
    if (!m_hintMoved)
        placeHint();
}

void MapTestWindow::setNaturalSize(bool natural)
{
    mapPanel->setNaturalSize(natural);
    // For a call from the keyboard this brings the button in line. setChecked() emits toggled()
    // and enters this method once more, but then both states agree and it stops there.
    if (naturalSizeAction->isChecked() != natural)
        naturalSizeAction->setChecked(natural);
    applyScale();
}

void MapTestWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setPanelWidth();
}

QMdiSubWindow *MapTestWindow::subWindow() const
{
    // Null when the window stands alone, so callers have to test it.
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// ---------------------------------------------------------------- window events

void MapTestWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show made by the program goes on; later shows, and those sent by the window
    // system such as restoring a minimised window, must not connect or load again.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Becoming the active child window of the main window.
    if (QMdiSubWindow *sub = subWindow())
        sub->installEventFilter(this);
    if (QMdiSubWindow *sub = subWindow(); sub && sub->mdiArea()) {
        // Activation is done only on the change from inactive to active, and not after closing.
        // When another window or none becomes active, m_active is cleared so that the next return
        // counts again.
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            const bool mine = w && w == subWindow();
            if (mine && !m_active && !m_run->isClosed())
                activate();
            m_active = mine;
        });
    }
    setPanelWidth();
    loadTimer->start();
}

void MapTestWindow::activate()
{
    m_active = true;
    m_run->activate();
    const bool client = m_session.isClient();
    // Each activation brings a dragged hint back to its own place.
    m_hintMoved = false;
    setPanelWidth();
    placeHint();
    // On a client the pupil may not judge, reload, leave or practise from the toolbar and menu.
    // This runs after the layout has set its own states, so it has the last word in loadTest().
    if (client) {
        for (QAction *a : {resultItem, otherTestItem, sameTestItem, abortItem, closeAction, sameTestAction,
                           otherTestAction, resultAction, answersAction, practiceAction})
            a->setEnabled(false);
        resultButton->setEnabled(false);
    }
    emit activated();
}

void MapTestWindow::loadTick()
{
    // loadTick() is public; when it is called ahead of time, stopping the timer keeps the test
    // from being loaded a second time.
    loadTimer->stop();
    loadTest();
}

void MapTestWindow::clockTick()
{
    m_run->tick();
}

bool MapTestWindow::ownsInput(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    // isAncestorOf() does not look past window borders, so keys pressed in the popup menu or in a
    // dialog are not taken as the window's own.
    return w && (w == this || w == subWindow() || isAncestorOf(w));
}

bool MapTestWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_run->isClosed())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The window's own keys go to the window, never to a shortcut of the main window.
        if (ownsInput(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool own = (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F6) || key->key() == Qt::Key_Escape;
            // Function keys from the keypad count too, but with Ctrl, Shift or Alt held they are
            // left alone, so Ctrl+F4 can still be a shortcut elsewhere. Accepting the override
            // makes Qt send the key as a normal KeyPress, which the next case handles.
            if (own && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                event->accept();
                return true;
            }
        }
        break;
    case QEvent::KeyPress:
        if (ownsInput(watched)) {
            // The pause between two series steps takes no input.
            if (m_pausing)
                return true;
            auto *key = static_cast<QKeyEvent *>(event);
            // A key that is not one of the window's goes on to the control it was meant for.
            if (handleKey(key->key(), key->modifiers()))
                return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Drop:
        // Drops are held back along with the mouse, since a drag begun before the pause could
        // otherwise end in it.
        if (m_pausing && ownsInput(watched))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MapTestWindow::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    using Action = AnswerKeys::Action;
    static const std::pair<Action, void (MapTestWindow::*)()> commands[] = {
        {Action::FocusMoved, &MapTestWindow::showSlotFocus},
        {Action::Picked, &MapTestWindow::showPicked},
        {Action::Typing, &MapTestWindow::showTyped},
        {Action::Place, &MapTestWindow::placeTyped},
        {Action::Cancelled, &MapTestWindow::cancelPick},
        {Action::NaturalSize, &MapTestWindow::toggleNaturalSize},
        {Action::ZoomIn, &MapTestWindow::zoomIn},
        {Action::ZoomOut, &MapTestWindow::zoomOut},
        {Action::Help, &MapTestWindow::helpRequested},
        {Action::Legend, &MapTestWindow::legendRequested},
        {Action::OtherTest, &MapTestWindow::loadOtherTest},
        {Action::Result, &MapTestWindow::showResult},
        {Action::Abort, &MapTestWindow::abort},
        {Action::Filter, &MapTestWindow::filterRequested},
    };
    // The study mode gets each key first; only what it leaves goes on to m_keys, which turns keys
    // into actions.
    if (m_run->studyKey(key, modifiers)) {
        showPointed();
        return true;
    }
    const Action action = m_keys.press(key, modifiers);
    if (action == Action::NotMine)
        return false;
    // Each action stands in the table at most once, so one command runs at most. An action without
    // an entry does nothing, but its key still counts as used.
    for (const auto &[taken, command] : commands) {
        if (taken == action)
            (this->*command)();
    }
    return true;
}

void MapTestWindow::showPicked()
{
    pickName(m_keys.pickedSlot());
}

void MapTestWindow::toggleNaturalSize()
{
    setNaturalSize(!mapPanel->naturalSize());
}

void MapTestWindow::zoom(int steps)
{
    // Unchecking the action reaches setNaturalSize(false) through toggled(), so the panel is
    // already back at its fitted scale when zoomBy() runs.
    if (mapPanel->naturalSize())
        naturalSizeAction->setChecked(false); // zooming goes on from the fitted size
    mapPanel->zoomBy(steps);
}

// ---------------------------------------------------------------- commands

void MapTestWindow::abort()
{
    closeWindow();
}

void MapTestWindow::loadOtherTest()
{
    // The close is handled before this returns, but the deletion waits for the event loop, so the
    // run can still be asked what became of it.
    closeWindow();
    // The wizard is offered only when the test really closed (a client's test stays open).
    if (m_run->isClosed())
        emit otherTestRequested();
}

void MapTestWindow::reloadTest()
{
    m_run->reload();
    loadTest();
}

// ---------------------------------------------------------------- loading

void MapTestWindow::failLoading(const TestLoad::Problem &problem)
{
    // Cursor and loading window are put back first, so the message does not appear under a busy
    // cursor.
    System::defaultCursor();
    emit loadingHidden();
    // Other events may be handled while the message is open, and the window may be closed and
    // deleted meanwhile; the QPointer turns null then, and no member may be touched.
    QPointer<MapTestWindow> self(this);
    if (problem.missing)
        Msg::info(problem.caption, problem.text);
    else
        Msg::error(problem.caption, problem.text);
    if (!self || m_run->isClosed())
        return;
    // Has to come before closeWindow(), so that the run knows of the failure when closeEvent()
    // asks it about closing.
    m_run->setLoadFailed();
    closeWindow();
}

// Reads the test's text files into the loaded data (see TestLoad), then lays the markers out.
bool MapTestWindow::loadFiles(const TestFileSet &files, bool seriesStep)
{
    mapPanel->clearMap();
    TestLoad::Problem problem;
    // The lambda is handed to the run to call; it sets the clock to zero and turns the result
    // controls on again after an earlier judgement.
    const bool read = m_run->readTexts(files, seriesStep, &problem, [this] {
        clock->stop();
        m_run->resetClock();
        resultButton->setEnabled(true);
        resultItem->setEnabled(true);
        System::busyCursor();
        emit loadingShown(QStringLiteral("Akcja: Odczyt danych..."));
        emit loadingShown(QStringLiteral("Akcja: Ładowanie tekstów"));
    });
    if (!read) {
        failLoading(problem);
        return false;
    }
    emit loadingShown(QStringLiteral("Akcja: Ustawianie okien"));
    return layOutMarkers();
}

void MapTestWindow::loadTest()
{
    if (m_run->isClosed())
        return;
    // A run that reads no files already has its texts and only needs laying out. If either way
    // fails, failLoading() has told the user, so this just returns.
    if (!m_run->readsFiles()) {
        if (!layOutMarkers())
            return;
    } else if (!loadFiles(m_run->files(), false)) {
        return;
    }
    System::defaultCursor();
    emit loadingHidden();
    if (m_run->timed())
        clock->start();
    // Closing the loading window makes this window the active one again.
    activate();
}

bool MapTestWindow::layOutMarkers()
{
    QImage picture;
    TestLoad::Problem problem;
    // The picture is read before the round is started, so a failure here leaves the round and the
    // controls as they were.
    if (!m_run->readPicture(&picture, &problem)) {
        failLoading(problem);
        return false;
    }
    mapPanel->setPicture(picture, m_run->loaded());
    m_run->startRound();
    // Read only after startRound(), since a new round can have another number of markers.
    const int n = round().markerCount();
    answersAction->setEnabled(false);
    updatePracticeCommand();
    namesPanel->setSlotCount(n);
    mapPanel->setNumbers(m_run->numbers());
    namesPanel->setStudy(m_run->studying());
    mapPanel->highlight(0);
    // The old slot has to lose its focus look before m_keys.reset(), which may forget which slot
    // it was.
    namesPanel->setSlotFocused(m_keys.focusedSlot(), false);
    m_keys.reset();
    // Goes over all slots to clear what the last round left: with n = 12, markers and names from
    // 13 up are hidden.
    for (int k = 1; k <= Slots; ++k) {
        mapPanel->resetVerdict(k);
        markers[k]->setVisible(k <= n);
        nameSlots[k]->setVisible(k <= n);
    }
    applyScale();
    showRound();
    if (m_run->studying())
        showStudy();
    return true;
}

// Draws the round: every marker's text and look, every name slot's text.
void MapTestWindow::showRound()
{
    // The hidden slots are written too, so the round is also asked about numbers above its marker
    // count.
    for (int k = 1; k <= Slots; ++k) {
        markers[k]->setText(round().markerText(k));
        mapPanel->showAnswered(k, round().markerAnswered(k));
        nameSlots[k]->showName(round().slotText(k));
    }
    showSlotFocus();
    mapPanel->updateAccessibleNames();
    setUndoEnabled(round().canUndo());
}

// ---------------------------------------------------------------- scoring

void MapTestWindow::showResult()
{
    if (m_run->isClosed() || m_pausing || round().markerCount() < 1 || !m_run->takesAnswers())
        return; // nothing to judge before the test is loaded, nor in the study mode
    // Turned off before judging; practiseMissed() or the reading of a new test turns them on
    // again.
    resultButton->setEnabled(false);
    resultItem->setEnabled(false);
    System::busyCursor();
    const TestRun::Judgement judgement = m_run->judge();
    // The series clock runs on between the steps, up to the series result.
    if (judgement.kind != TestRun::Judgement::Kind::SeriesStep)
        clock->stop();
    const Outcome &outcome = judgement.round;
    for (int k = 1; k <= outcome.verdicts.size(); ++k) {
        // Verdicts count from 0 and markers from 1: verdict 0 belongs to marker 1.
        const bool right = outcome.verdicts.at(k - 1);
        mapPanel->showVerdict(k, right, round().markerAnswered(k));
    }
    mapPanel->updateAccessibleNames();
    // A name still picked must not stay in hand once the round is judged.
    cancelPick();
    // Within a series a single step cannot be loaded again, so both actions go off.
    if (judgement.series) {
        sameTestItem->setEnabled(false);
        sameTestAction->setEnabled(false);
    }
    switch (judgement.kind) {
    case TestRun::Judgement::Kind::Practice:
        judgePractice(judgement);
        break;
    case TestRun::Judgement::Kind::SeriesStep:
        judgeSeriesStep(judgement);
        break;
    case TestRun::Judgement::Kind::Result:
        presentResult(judgement.result);
        break;
    case TestRun::Judgement::Kind::None:
        break;
    }
}

// The result is shown now: the window stays until it is dealt with.
void MapTestWindow::presentResult(const Outcome &outcome)
{
    answersAction->setEnabled(m_run->canShowAnswers());
    updatePracticeCommand();
    emit finished(outcome);
}

// ---------------------------------------------------------------- closing

void MapTestWindow::closeWindow()
{
    // Closing the frame makes Qt close this widget as well, so both ways end in closeEvent(), and
    // a refusal there keeps the frame open too.
    if (QMdiSubWindow *sub = subWindow())
        sub->close();
    else
        close();
}

void MapTestWindow::closeEvent(QCloseEvent *event)
{
    // A repeated close is let through without asking the run or emitting closed() again.
    if (m_run->isClosed()) {
        event->accept();
        return;
    }
    const TestRun::Closing closing = m_run->requestClose();
    // Nothing has been stopped yet at this point, so a refused close lets the test and its clock
    // run on.
    if (closing == TestRun::Closing::Refused) {
        event->ignore();
        return;
    }
    // The window lives on until the event loop deletes it, so the timers are stopped to keep a
    // late tick from loading or counting.
    loadTimer->stop();
    clock->stop();
    event->accept();
    emit closed(m_run->sequel(closing));
}
