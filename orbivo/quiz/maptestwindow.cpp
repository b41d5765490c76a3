#include "maptestwindow.h"

#include "quiz/markerwidgets.h"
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
    : QWidget(parent), m_session(session), m_settings(settings), m_files(files)
{
    setObjectName(QStringLiteral("Test_kontynety"));
    setWindowTitle(QStringLiteral("Test geograficzny"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    fill(this, White);

    m_series = SeriesRun(m_session);
    // Whether a placed name leaves the list follows the settings and the mode during the test.
    const auto followNameRemoval = [this] { m_round.setRemoveNames(m_settings.removesPlacedNames() || m_session.isClient()); };
    connect(&m_settings, &Settings::removesPlacedNamesChanged, this, followNameRemoval);
    connect(&m_session, &Session::modeChanged, this, followNameRemoval);

    mapPanel = new MapPanel(this, this);
    toolBar = mapPanel->toolBar;
    mapScroll = mapPanel->scroll;
    mapImage = mapPanel->image;
    markers = mapPanel->markers;
    connect(mapImage, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        popupMenu->popup(mapImage->mapToGlobal(at));
    });
    for (int k = 1; k <= Slots; ++k) {
        connect(markers[k], &MarkerBox::nameDropped, this, &MapTestWindow::dropName);
        connect(markers[k], &MarkerBox::doubleClicked, this, &MapTestWindow::showMarkerValue);
    }
    namesPanel = new NamesPanel(this);
    columnImage = namesPanel->columnImage;
    namesLabel = namesPanel->label;
    nameSlots = namesPanel->nameSlots;
    resultButton = namesPanel->resultButton;
    for (int k = 1; k <= Slots; ++k)
        connect(nameSlots[k], &NameSlot::pressed, this, &MapTestWindow::pickName);
    connect(resultButton, &QToolButton::clicked, this, &MapTestWindow::showResult);
    buildToolBar();
    buildMenu();

    hint = new HintPanel(this);
    hint->setText(NoPick);
    hint->move(0, 0);
    hint->raise();
    connect(hint, &HintPanel::grabbed, this, [this] {
        m_hintMoved = true;
        hint->raise();
    });

    loadTimer = new QTimer(this);
    loadTimer->setObjectName(QStringLiteral("Timer1"));
    loadTimer->setInterval(1000);
    loadTimer->setSingleShot(true);
    connect(loadTimer, &QTimer::timeout, this, &MapTestWindow::loadTick);
    clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("Timer2"));
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &MapTestWindow::clockTick);

    // Keyboard preview: the window sees its keys before its own controls do.
    watchKeys(this);

    setPanelWidth();
}

MapTestWindow::~MapTestWindow() = default;

void MapTestWindow::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void MapTestWindow::setRandomSource(QuizRound::Random random)
{
    m_round = QuizRound(std::move(random));
}

void MapTestWindow::layOutPanels()
{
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
    int buttonsEnd = 0;
    for (QAction *a : toolBar->actions()) {
        if (QWidget *button = toolBar->widgetForAction(a); button && button->isVisible())
            buttonsEnd = qMax(buttonsEnd, toolBar->mapTo(this, button->geometry().topRight()).x() + 1);
    }
    hint->setFixedWidth(qBound(120, right - buttonsEnd, qRound(480 * mapScale())));
    hint->move(qMax(0, right - hint->width()), hint->y());
}

void MapTestWindow::setPanelWidth()
{
    // The names column takes the last 150 pixels of the main window's client area (of the
    // window itself when it stands alone).
    const QMdiSubWindow *sub = subWindow();
    const QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    const int client = area ? area->viewport()->width() : width();
    m_panel1Width = qMax(0, client - 150);
    layOutPanels();
    applyScale();
}

void MapTestWindow::applyScale()
{
    mapPanel->fit(QSize(qMin(m_panel1Width, width()), height() - toolBar->height()));
    hint->setScale(mapScale());
    if (!m_hintMoved)
        placeHint();
}

void MapTestWindow::setNaturalSize(bool natural)
{
    mapPanel->setNaturalSize(natural);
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
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// ---------------------------------------------------------------- window events

void MapTestWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Becoming the active child window of the main window.
    if (QMdiSubWindow *sub = subWindow())
        sub->installEventFilter(this);
    if (QMdiSubWindow *sub = subWindow(); sub && sub->mdiArea()) {
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            const bool mine = w && w == subWindow();
            if (mine && !m_active && !m_closed)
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
    m_round.forgetUndo();
    m_round.setFinished(false);
    const bool client = m_session.isClient();
    m_closeRule = client ? CloseRule::Refuse : CloseRule::Normal;
    m_hintMoved = false;
    setPanelWidth();
    placeHint();
    if (client) {
        for (QAction *a : {resultItem, otherTestItem, sameTestItem, abortItem, closeAction, sameTestAction,
                           otherTestAction, resultAction, answersAction})
            a->setEnabled(false);
        resultButton->setEnabled(false);
    }
    emit activated();
}

void MapTestWindow::loadTick()
{
    loadTimer->stop();
    loadTest();
}

void MapTestWindow::clockTick()
{
    ++m_elapsed;
    ++m_seriesElapsed;
}

bool MapTestWindow::ownsInput(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    return w && (w == this || w == subWindow() || isAncestorOf(w));
}

bool MapTestWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_closed)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The window's own keys go to the window, never to a shortcut of the main window.
        if (ownsInput(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool own = (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F6) || key->key() == Qt::Key_Escape;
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
            if (handleKey(key->key(), key->modifiers()))
                return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Drop:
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
        {Action::Help, &MapTestWindow::helpRequested},
        {Action::Legend, &MapTestWindow::legendRequested},
        {Action::OtherTest, &MapTestWindow::loadOtherTest},
        {Action::Result, &MapTestWindow::showResult},
        {Action::Abort, &MapTestWindow::abort},
        {Action::Filter, &MapTestWindow::filterRequested},
    };
    const Action action = m_keys.press(key, modifiers);
    if (action == Action::NotMine)
        return false;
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

// ---------------------------------------------------------------- commands

void MapTestWindow::abort()
{
    closeWindow();
}

void MapTestWindow::loadOtherTest()
{
    closeWindow();
    // The wizard is offered only when the test really closed (a client's test stays open).
    if (m_closed)
        emit otherTestRequested();
}

void MapTestWindow::reloadTest()
{
    m_round.setFinished(false);
    loadTest();
}

// ---------------------------------------------------------------- loading

void MapTestWindow::failLoading(const TestLoad::Problem &problem)
{
    System::defaultCursor();
    emit loadingHidden();
    QPointer<MapTestWindow> self(this);
    if (problem.missing)
        Msg::info(problem.caption, problem.text);
    else
        Msg::error(problem.caption, problem.text);
    if (!self || m_closed)
        return;
    m_loadFailed = true;
    closeWindow();
}

// Reads the test's text files into the loaded data (see TestLoad), then lays the markers out.
bool MapTestWindow::loadFiles(const TestFileSet &files, bool seriesStep)
{
    m_files = files;
    mapPanel->clearMap();
    TestLoad::Problem problem;
    const bool read = TestLoad::readTexts(files, seriesStep, &m_loaded, &problem, [this] {
        clock->stop();
        m_elapsed = 0;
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
    if (m_closed)
        return;
    if (!loadFiles(m_files, false))
        return;
    System::defaultCursor();
    emit loadingHidden();
    clock->start();
    // Closing the loading window makes this window the active one again.
    activate();
}

bool MapTestWindow::layOutMarkers()
{
    QImage picture;
    TestLoad::Problem problem;
    if (!TestLoad::readPicture(m_loaded.picturePath, &picture, &problem)) {
        failLoading(problem);
        return false;
    }
    mapPanel->setPicture(picture, m_loaded);
    m_round.start(m_loaded, m_settings.removesPlacedNames() || m_session.isClient());
    const int n = m_round.markerCount();
    m_resultShown = false;
    answersAction->setEnabled(false);
    namesPanel->setSlotFocused(m_keys.focusedSlot(), false);
    m_keys.reset();
    for (int k = 1; k <= Slots; ++k) {
        mapPanel->resetVerdict(k);
        markers[k]->setVisible(k <= n);
        nameSlots[k]->setVisible(k <= n);
    }
    applyScale();
    showRound();
    return true;
}

// Draws the round: every marker's text and look, every name slot's text.
void MapTestWindow::showRound()
{
    for (int k = 1; k <= Slots; ++k) {
        markers[k]->setText(m_round.markerText(k));
        mapPanel->showAnswered(k, m_round.markerAnswered(k));
        nameSlots[k]->showName(m_round.slotText(k));
    }
    showSlotFocus();
    mapPanel->updateAccessibleNames();
    setUndoEnabled(m_round.canUndo());
}

// ---------------------------------------------------------------- answering

void MapTestWindow::setHint(const QString &text)
{
    hint->setText(text);
    hint->repaint();
}

void MapTestWindow::setUndoEnabled(bool enabled)
{
    undoAction->setEnabled(enabled);
    undoItem->setEnabled(enabled);
}

void MapTestWindow::pickName(int slot)
{
    if (slot < 1 || slot > Slots)
        return;
    setHint(QStringLiteral("Wybrano: ") + nameSlots[slot]->text());
}

// The keyboard moves through the free names (slots still holding a name), in a ring.
void MapTestWindow::moveNameFocus(int step)
{
    if (!m_pausing && m_keys.moveFocus(step))
        showSlotFocus();
}

void MapTestWindow::showSlotFocus()
{
    for (int k = 1; k <= Slots; ++k)
        namesPanel->setSlotFocused(k, k == m_keys.focusedSlot() && !nameSlots[k]->text().isEmpty());
}

void MapTestWindow::cancelPick()
{
    m_keys.cancelPick();
    setHint(NoPick);
}

void MapTestWindow::showTyped()
{
    setHint(QStringLiteral("Wybrano: ") + nameSlots[m_keys.pickedSlot()]->text() + QStringLiteral(" → pole ")
            + m_keys.typedMarker());
}

void MapTestWindow::placeTyped()
{
    const int marker = m_keys.typedMarker().toInt();
    const int slot = m_keys.pickedSlot();
    if (marker < 1 || marker > m_round.markerCount()) {
        m_keys.clearTyped(); // the name stays picked
        setHint(QStringLiteral("Nie ma pola o numerze ") + QString::number(marker));
        return;
    }
    m_keys.cancelPick();
    dropName(marker, slot);
    // The keyboard goes on to the next free name.
    if (!m_closed && nameSlots[slot]->text().isEmpty())
        moveNameFocus(1);
}

void MapTestWindow::showRightAnswers()
{
    if (!m_resultShown || m_session.isClient())
        return;
    for (int k = 1; k <= m_round.markerCount(); ++k) {
        if (mapPanel->judgedWrong(k))
            markers[k]->setCorrection(m_round.rightName(k));
    }
}

void MapTestWindow::dropName(int marker, int slot)
{
    if (marker < 1 || marker > Slots || slot < 1 || slot > Slots || m_closed || m_pausing)
        return;
    setHint(NoPick);
    const QuizRound::Drop drop = m_round.place(marker, slot);
    if (drop == QuizRound::Drop::Refused) {
        setHint(QStringLiteral("TEST ZAKOŃCZONY"));
        return;
    }
    if (drop == QuizRound::Drop::Invalid)
        return;
    mapPanel->resetVerdict(marker);
    mapPanel->showAnswered(marker, true);
    markers[marker]->setText(m_round.markerText(marker));
    nameSlots[slot]->showName(m_round.slotText(slot));
    if (slot == m_keys.focusedSlot() && nameSlots[slot]->text().isEmpty())
        namesPanel->setSlotFocused(slot, false);
    mapPanel->updateAccessibleNames();
    setUndoEnabled(true);
    Sound::playIfExists(m_settings.dropSound());
    if (drop == QuizRound::Drop::Last)
        showResult();
}

void MapTestWindow::showMarkerValue(int marker)
{
    if (marker < 1 || marker > Slots)
        return;
    const QString caption = markers[marker]->text();
    const QString value = caption.isEmpty() ? QStringLiteral("Nie zaznaczono jeszcze wartości") : caption;
    Msg::plain(m_session.testTitle() + QStringLiteral("\r\n") + QStringLiteral("Wartość pola: ")
               + Ascii::upper(value));
}

void MapTestWindow::undo()
{
    int marker = 0;
    if (!m_round.undo(&marker)) {
        Msg::plain(QStringLiteral("Operacja: Cofnij zaznaczenie, obecnie nie jest dostępna"));
        return;
    }
    mapPanel->resetVerdict(marker);
    showRound();
    setHint(NoPick);
}

// ---------------------------------------------------------------- scoring

void MapTestWindow::showResult()
{
    if (m_closed || m_pausing || m_round.markerCount() < 1) // nothing to judge before the test is loaded
        return;
    resultButton->setEnabled(false);
    resultItem->setEnabled(false);
    const bool series = m_series.active();
    if (!series)
        clock->stop();
    System::busyCursor();
    const Outcome outcome = m_round.judge(m_session.testTitle(), series ? m_seriesElapsed : m_elapsed);
    for (int k = 1; k <= outcome.verdicts.size(); ++k) {
        const bool right = outcome.verdicts.at(k - 1);
        mapPanel->showVerdict(k, right, m_round.markerAnswered(k));
    }
    mapPanel->updateAccessibleNames();
    cancelPick();

    if (series)
        judgeSeriesStep(outcome);
    else
        presentResult(outcome);
}

// The result is shown now: no more drops, and the window stays until it is dealt with.
void MapTestWindow::presentResult(const Outcome &outcome)
{
    m_round.setFinished(true);
    m_closeRule = CloseRule::Refuse;
    m_resultShown = true;
    answersAction->setEnabled(!m_session.isClient());
    emit finished(outcome);
}

// ---------------------------------------------------------------- closing

void MapTestWindow::closeWindow()
{
    if (QMdiSubWindow *sub = subWindow())
        sub->close();
    else
        close();
}

void MapTestWindow::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    const bool client = m_session.isClient();
    if (client)
        m_session.setLock(Session::Lock::ClientLock);
    const bool local = !client && (m_closeRule == CloseRule::Normal || m_loadFailed);
    const bool clientFashion = !local && (m_closeRule == CloseRule::AfterResultSent || m_loadFailed);
    if (!local && !clientFashion) {
        event->ignore();
        return;
    }
    loadTimer->stop();
    clock->stop();
    m_closed = true;
    event->accept();
    emit closed(clientFashion);
}
