#include "maptestwindow.h"

#include "grades.h"
#include "catalogue.h"
#include "markerwidgets.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "series.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using MarkerLook::boldFont;
using MarkerLook::fill;

namespace {

const QString NoPick = QStringLiteral("Wybrano:?");
const QString MissingCaption = QStringLiteral("Orbivo: Brak pliku");
const QString DamagedCaption = QStringLiteral("Orbivo: Błędny plik testu");

const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

QIcon image(const QString &name)
{
    const QString path = QStringLiteral(":/img/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// Small glyphs of the map-size and right-answer commands.
QIcon glyph(bool naturalSize)
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (naturalSize) {
        p.setPen(QPen(QColor(40, 70, 140), 3));
        p.setBrush(QColor(220, 235, 255));
        p.drawRect(5, 8, 30, 24);
        p.setPen(QColor(40, 70, 140));
        QFont f;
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

    if (m_session.series().running)
        m_series = SeriesRun(m_session.series().number);

    buildMapPanel();
    buildNamesPanel();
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

    // Keyboard preview: the window sees its keys before its controls do.
    qApp->installEventFilter(this);

    setPanelWidth();
}

MapTestWindow::~MapTestWindow()
{
    qApp->removeEventFilter(this);
}

void MapTestWindow::setRandomSource(QuizRound::Random random)
{
    m_round = QuizRound(std::move(random));
}

void MapTestWindow::buildMapPanel()
{
    mapPanel = new QWidget(this);
    mapPanel->setObjectName(QStringLiteral("Panel1"));
    fill(mapPanel, White);
    auto *column = new QVBoxLayout(mapPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolBar = new QToolBar(mapPanel);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(24);
    toolBar->setIconSize(QSize(20, 20));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setMovable(false);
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
    undoAction = button(QStringLiteral("ToolButton6"), QStringLiteral("cofnij"),
                        QStringLiteral("Cofnij ostatnie posunięcie"), &MapTestWindow::undo);
    undoAction->setEnabled(false);
    toolBar->addSeparator();
    closeAction = button(QStringLiteral("Zamknij_button"), QStringLiteral("Zamknij_button"),
                         QStringLiteral("Przerwij test"), &MapTestWindow::abort);
    toolBar->addSeparator();
    naturalSizeAction = new QAction(glyph(true), QStringLiteral("Rzeczywisty rozmiar mapy"), this);
    naturalSizeAction->setObjectName(QStringLiteral("rzeczywisty_rozmiar"));
    naturalSizeAction->setToolTip(QStringLiteral("Rzeczywisty rozmiar mapy  [Ctrl+0]"));
    naturalSizeAction->setCheckable(true);
    connect(naturalSizeAction, &QAction::toggled, this, &MapTestWindow::setNaturalSize);
    toolBar->addAction(naturalSizeAction);
    answersAction = new QAction(glyph(false), QStringLiteral("Pokaż poprawne odpowiedzi"), this);
    answersAction->setObjectName(QStringLiteral("poprawne_odpowiedzi"));
    answersAction->setToolTip(QStringLiteral("Pokaż poprawne odpowiedzi"));
    answersAction->setEnabled(false); // never before the result
    connect(answersAction, &QAction::triggered, this, &MapTestWindow::showRightAnswers);
    toolBar->addAction(answersAction);
    column->addWidget(toolBar);

    mapScroll = new QScrollArea(mapPanel);
    mapScroll->setObjectName(QStringLiteral("box"));
    mapScroll->setWidgetResizable(false);
    mapScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mapScroll->setFrameShape(QFrame::NoFrame);
    auto *map = new MapCanvas;
    map->setObjectName(QStringLiteral("map"));
    map->setAcceptDrops(true);
    connect(map, &MapCanvas::nameDraggedTo, this, &MapTestWindow::autoScroll);
    fill(map, White);
    mapImage = new QLabel(map);
    mapImage->setObjectName(QStringLiteral("Image1"));
    mapImage->move(0, 0);
    mapImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mapImage, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        popupMenu->popup(mapImage->mapToGlobal(at));
    });
    for (int k = 1; k <= Slots; ++k) {
        markers[k] = new MarkerBox(k, this, map);
        markers[k]->hide();
        connect(markers[k], &MarkerBox::nameDropped, this, &MapTestWindow::dropName);
        connect(markers[k], &MarkerBox::doubleClicked, this, &MapTestWindow::showMarkerValue);
    }
    map->resize(0, 0);
    mapScroll->setWidget(map);
    column->addWidget(mapScroll, 1);
}

void MapTestWindow::buildNamesPanel()
{
    namesPanel = new QWidget(this);
    namesPanel->setObjectName(QStringLiteral("Panel2"));
    fill(namesPanel, White);
    columnImage = new QLabel(namesPanel);
    columnImage->setObjectName(QStringLiteral("Image2"));
    columnImage->setScaledContents(true);
    if (QFile::exists(QStringLiteral(":/img/kolumna.png")))
        columnImage->setPixmap(QPixmap(QStringLiteral(":/img/kolumna.png")));

    namesLabel = new QLabel(QStringLiteral("Dostępne nazwy"), namesPanel);
    namesLabel->setObjectName(QStringLiteral("Label1"));
    namesLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    namesLabel->setFont(boldFont({}, 8));
    namesLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    for (int k = 1; k <= Slots; ++k) {
        nameSlots[k] = new NameSlot(k, namesPanel);
        nameSlots[k]->hide();
        connect(nameSlots[k], &NameSlot::pressed, this, &MapTestWindow::pickName);
    }

    resultButton = new QToolButton(namesPanel);
    resultButton->setObjectName(QStringLiteral("SpeedButton1"));
    resultButton->setText(QStringLiteral("Wynik testu"));
    resultButton->setToolTip(QStringLiteral("Wynik Twojego testu"));
    resultButton->setAutoRaise(true);
    resultButton->setIcon(image(QStringLiteral("wynik_button")));
    resultButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    resultButton->setFont(boldFont({}, 8));
    resultButton->setStyleSheet(QStringLiteral("QToolButton { color: white; } QToolButton:disabled { color: #9fb3c8; }"));
    resultButton->setFixedSize(136, 25);
    connect(resultButton, &QToolButton::clicked, this, &MapTestWindow::showResult);
}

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
    resultItem = item(QStringLiteral("Wyniktestu1"), QStringLiteral("Wynik testu  [F4]"), &MapTestWindow::showResult);
    popupMenu->addSeparator();
    otherTestItem = item(QStringLiteral("zaladuj_inny2"), QStringLiteral("Załaduj inny test  [F3]"),
                         &MapTestWindow::loadOtherTest);
    sameTestItem = item(QStringLiteral("nowy"), QStringLiteral("Zładuj ponownie ten test"), &MapTestWindow::reloadTest);
    popupMenu->addSeparator();
    undoItem = item(QStringLiteral("cofnij"), QStringLiteral("Cofnij wybór"), &MapTestWindow::undo);
    undoItem->setEnabled(false);
    popupMenu->addSeparator();
    popupMenu->addAction(naturalSizeAction);
    popupMenu->addAction(answersAction);
    popupMenu->addSeparator();
    legendItem = popupMenu->addAction(QStringLiteral("Legenda  [F2]"));
    legendItem->setObjectName(QStringLiteral("Legenda1"));
    connect(legendItem, &QAction::triggered, this, &MapTestWindow::legendRequested);
    popupMenu->addSeparator();
    abortItem = item(QStringLiteral("Przerwijtest1"), QStringLiteral("Przerwij test  [F5]"), &MapTestWindow::abort);
}

void MapTestWindow::layOutPanels()
{
    const int w1 = qMin(m_panel1Width, width());
    mapPanel->setGeometry(0, 0, w1, height());
    namesPanel->setGeometry(w1, 0, width() - w1, height());
    columnImage->setGeometry(namesPanel->rect());
    namesLabel->setGeometry(0, 0, namesPanel->width(), 16);
    resultButton->move(4, qMax(16 + 24 * Slots, namesPanel->height() - resultButton->height() - 4));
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
    hint->setFixedWidth(qBound(120, right - buttonsEnd, qRound(480 * m_scale)));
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

// The map fits the map area: the picture, the marker boxes and the hint panel scale down
// together, keeping the picture's proportions, to no less than MinimumScale; below that the map
// scrolls. At natural size (or when the map fits) nothing is scaled.
void MapTestWindow::applyScale()
{
    if (m_picture.isNull())
        return;
    // The room the map has: the scroll box without its scroll bars, laid out for the current size.
    if (QLayout *layout = mapPanel->layout())
        layout->activate();
    QSize area = mapScroll->maximumViewportSize();
    if (area.isEmpty())
        area = QSize(qMin(m_panel1Width, width()), height() - toolBar->height());
    double scale = 1.0;
    if (!m_naturalSize && area.width() > 0 && area.height() > 0) {
        scale = qMin(1.0, qMin(double(area.width()) / m_picture.width(), double(area.height()) / m_picture.height()));
        scale = qMax(scale, MinimumScale);
    }
    const QSize size = scale < 1.0 ? (QSizeF(m_picture.size()) * scale).toSize() : m_picture.size();
    if (scale != m_scale || mapImage->pixmap().size() != size) {
        mapImage->setPixmap(QPixmap::fromImage(
            scale < 1.0 ? m_picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation) : m_picture));
        mapImage->resize(size);
    }
    m_scale = scale;
    m_pictureSize = size;
    setMapSize(size);
    for (int k = 1; k <= Slots; ++k) {
        markers[k]->setScale(scale);
        markers[k]->move(qRound(m_loaded.X[k] * scale), qRound(m_loaded.Y[k] * scale));
    }
    hint->setScale(scale);
    if (!m_hintMoved)
        placeHint();
}

void MapTestWindow::setNaturalSize(bool natural)
{
    m_naturalSize = natural;
    if (naturalSizeAction->isChecked() != natural)
        naturalSizeAction->setChecked(natural);
    applyScale();
}

// A name dragged near an edge of the visible part of a scrolling map scrolls the map.
void MapTestWindow::autoScroll(const QPoint &canvasPosition)
{
    QWidget *viewport = mapScroll->viewport();
    const QPoint at = mapScroll->widget()->mapTo(viewport, canvasPosition);
    constexpr int Edge = 30;
    constexpr int Step = 20;
    const auto nudge = [](QScrollBar *bar, int delta) { bar->setValue(bar->value() + delta); };
    if (at.x() < Edge)
        nudge(mapScroll->horizontalScrollBar(), -Step);
    else if (at.x() > viewport->width() - Edge)
        nudge(mapScroll->horizontalScrollBar(), Step);
    if (at.y() < Edge)
        nudge(mapScroll->verticalScrollBar(), -Step);
    else if (at.y() > viewport->height() - Edge)
        nudge(mapScroll->verticalScrollBar(), Step);
}

void MapTestWindow::setMapSize(const QSize &size)
{
    if (QWidget *map = mapScroll->widget())
        map->resize(size);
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
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key == Qt::Key_0) {
        setNaturalSize(!m_naturalSize);
        return true;
    }
    if (key == Qt::Key_Backtab && (modifiers == Qt::ShiftModifier || modifiers == Qt::NoModifier)) {
        moveNameFocus(-1);
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    // Answering by keyboard: a picked name waits for its marker's number.
    if (m_pickedSlot != 0) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            if (m_typedMarker.size() < 2)
                m_typedMarker += QChar('0' + (key - Qt::Key_0));
            setHint(QStringLiteral("Wybrano: ") + nameSlots[m_pickedSlot]->text() + QStringLiteral(" → pole ")
                    + m_typedMarker);
            return true;
        }
        if (key == Qt::Key_Backspace) {
            m_typedMarker.chop(1);
            setHint(QStringLiteral("Wybrano: ") + nameSlots[m_pickedSlot]->text() + QStringLiteral(" → pole ")
                    + m_typedMarker);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            placeTyped();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancelPick();
            return true;
        }
    }
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Down:
    case Qt::Key_Right:
        moveNameFocus(1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        moveNameFocus(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focusSlot != 0 && !nameSlots[m_focusSlot]->text().isEmpty()) {
            m_pickedSlot = m_focusSlot;
            m_typedMarker.clear();
            pickName(m_pickedSlot);
        }
        return true;
    case Qt::Key_F1:
        emit helpRequested();
        return true;
    case Qt::Key_F2:
        emit legendRequested();
        return true;
    case Qt::Key_F3:
        loadOtherTest();
        return true;
    case Qt::Key_F4:
        showResult();
        return true;
    case Qt::Key_F5:
    case Qt::Key_Escape:
        abort();
        return true;
    case Qt::Key_F6:
        emit filterRequested();
        return true;
    default:
        return false;
    }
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

bool MapTestWindow::checkExists(const QString &name)
{
    if (m_files.exists(name))
        return true;
    failLoading(MissingCaption, TestFiles::missingFileText(name), true);
    return false;
}

void MapTestWindow::failLoading(const QString &caption, const QString &text, bool missing)
{
    System::defaultCursor();
    emit loadingHidden();
    QPointer<MapTestWindow> self(this);
    if (missing)
        Msg::info(caption, text);
    else
        Msg::error(caption, text);
    if (!self || m_closed)
        return;
    m_loadFailed = true;
    closeWindow();
}

// Reads the test's text files into the loaded data: the description file (names) first, then
// the configuration file (marker count and positions), both checked together.
bool MapTestWindow::loadFiles(const TestFileSet &files, bool seriesStep)
{
    m_files = files;
    TestData read = m_loaded;
    read.picturePath = files.path(files.picture);
    QString problem;
    const auto fail = [&](const QString &file) {
        const bool missing = !files.exists(file);
        failLoading(missing ? MissingCaption : DamagedCaption, problem, missing);
        return false;
    };
    const auto startLoading = [this] {
        clock->stop();
        m_elapsed = 0;
        resultButton->setEnabled(true);
        resultItem->setEnabled(true);
        System::busyCursor();
        emit loadingShown(QStringLiteral("Akcja: Odczyt danych..."));
        emit loadingShown(QStringLiteral("Akcja: Ładowanie tekstów"));
    };
    setMapSize(QSize(0, 0));
    mapScroll->horizontalScrollBar()->setValue(0);
    mapScroll->verticalScrollBar()->setValue(0);
    if (seriesStep) {
        // A step reads its names before it checks its configuration file.
        if (!TestFiles::readDescription(files.path(files.description), &read, &problem))
            return fail(files.description);
        if (!checkExists(files.config))
            return false;
        startLoading();
    } else {
        if (!checkExists(files.config) || !checkExists(files.description))
            return false;
        startLoading();
        if (!TestFiles::readDescription(files.path(files.description), &read, &problem))
            return fail(files.description);
    }
    if (!TestFiles::readConfiguration(files.path(files.config), &read, &problem)
        || !TestFiles::checkNames(read, files.description, &problem))
        return fail(files.config);
    m_loaded = read;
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
    QString problem;
    if (!TestFiles::loadPicture(m_loaded.picturePath, &picture, &problem)) {
        const bool missing = !QFile::exists(m_loaded.picturePath);
        failLoading(missing ? MissingCaption : DamagedCaption, problem, missing);
        return false;
    }
    m_picture = picture;
    mapImage->setPixmap(QPixmap());
    m_round.start(m_loaded, m_settings.removesPlacedNames() || m_session.isClient());
    const int n = m_round.markerCount();
    m_resultShown = false;
    answersAction->setEnabled(false);
    m_pickedSlot = 0;
    m_typedMarker.clear();
    setSlotFocused(m_focusSlot, false);
    m_focusSlot = 0;
    for (int k = 1; k <= Slots; ++k) {
        resetVerdict(k);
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
        if (m_round.markerAnswered(k))
            setMarkerLook(k, White, true);
        else
            setMarkerLook(k, Blue, false);
        nameSlots[k]->showName(m_round.slotText(k));
        setSlotFocused(k, k == m_focusSlot && !nameSlots[k]->text().isEmpty());
    }
    updateAccessibleNames();
    setUndoEnabled(m_round.canUndo());
}

// ---------------------------------------------------------------- answering

void MapTestWindow::setMarkerLook(int k, const QColor &background, bool lowered)
{
    fill(markers[k], background, QColor(0, 0, 128));
    markers[k]->setFrameStyle(lowered ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    markers[k]->setLineWidth(lowered ? 2 : 0);
}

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
    const int n = m_round.markerCount();
    if (n < 1 || m_pausing)
        return;
    int slot = m_focusSlot;
    for (int tries = 0; tries < n; ++tries) {
        slot = slot + step;
        if (slot > n)
            slot = 1;
        if (slot < 1)
            slot = n;
        if (!nameSlots[slot]->text().isEmpty()) {
            setSlotFocused(m_focusSlot, false);
            m_focusSlot = slot;
            setSlotFocused(slot, true);
            return;
        }
    }
}

void MapTestWindow::setSlotFocused(int slot, bool focused)
{
    if (slot < 1 || slot > Slots)
        return;
    if (focused)
        fill(nameSlots[slot], QColor(255, 255, 0), QColor(0, 0, 128));
    else
        fill(nameSlots[slot], QColor(0, 0, 128), QColor(255, 255, 0));
}

void MapTestWindow::cancelPick()
{
    m_pickedSlot = 0;
    m_typedMarker.clear();
    setHint(NoPick);
}

void MapTestWindow::placeTyped()
{
    const int marker = m_typedMarker.toInt();
    const int slot = m_pickedSlot;
    if (marker < 1 || marker > m_round.markerCount()) {
        m_typedMarker.clear();
        setHint(QStringLiteral("Nie ma pola o numerze ") + QString::number(marker));
        return;
    }
    m_pickedSlot = 0;
    m_typedMarker.clear();
    dropName(marker, slot);
    // The keyboard goes on to the next free name.
    if (!m_closed && nameSlots[slot]->text().isEmpty())
        moveNameFocus(1);
}

void MapTestWindow::updateAccessibleNames()
{
    for (int k = 1; k <= Slots; ++k) {
        const QString text = markers[k]->text();
        QString name = QStringLiteral("Znacznik %1: ").arg(k) + (text.isEmpty() ? QStringLiteral("pusty") : text);
        if (m_verdict[k] == 1)
            name += QStringLiteral(" – dobrze");
        else if (m_verdict[k] == 2)
            name += QStringLiteral(" – źle");
        markers[k]->setAccessibleName(name);
    }
}

void MapTestWindow::resetVerdict(int marker)
{
    if (marker < 1 || marker > Slots)
        return;
    m_verdict[marker] = 0;
    markers[marker]->setCorrection(QString());
}

void MapTestWindow::showRightAnswers()
{
    if (!m_resultShown || m_session.isClient())
        return;
    for (int k = 1; k <= m_round.markerCount(); ++k) {
        if (m_verdict[k] == 2)
            markers[k]->setCorrection(m_round.rightName(k));
    }
}

void MapTestWindow::dropName(int marker, int slot)
{
    if (marker < 1 || marker > Slots || slot < 1 || slot > Slots || m_closed || m_pausing)
        return;
    setHint(NoPick);
    // The settings may have changed since the test was loaded.
    m_round.setRemoveNames(m_settings.removesPlacedNames() || m_session.isClient());
    const QuizRound::Drop drop = m_round.place(marker, slot);
    if (drop == QuizRound::Drop::Refused) {
        setHint(QStringLiteral("TEST ZAKOŃCZONY"));
        return;
    }
    if (drop == QuizRound::Drop::Invalid)
        return;
    resetVerdict(marker);
    setMarkerLook(marker, White, true);
    markers[marker]->setText(m_round.markerText(marker));
    nameSlots[slot]->showName(m_round.slotText(slot));
    if (slot == m_focusSlot && nameSlots[slot]->text().isEmpty())
        setSlotFocused(slot, false);
    updateAccessibleNames();
    setUndoEnabled(true);
    Sound::playIfExists(m_settings.dropSound);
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
    resetVerdict(marker);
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
        setMarkerLook(k, right ? Green : Red, m_round.markerAnswered(k));
        m_verdict[k] = right ? 1 : 2;
        markers[k]->setCorrection(QString());
    }
    updateAccessibleNames();
    cancelPick();

    if (!series) {
        // The result is shown now: no more drops, and the window stays until it is dealt with.
        m_round.setFinished(true);
        m_closeRule = CloseRule::Refuse;
        m_resultShown = true;
        answersAction->setEnabled(!m_session.isClient());
        emit finished(outcome);
        return;
    }

    sameTestItem->setEnabled(false);
    sameTestAction->setEnabled(false);
    if (m_series.finished()) {
        // Asked again after the end: the series result as it stands.
        showSeriesResult();
        return;
    }
    m_series.add(outcome);
    m_session.setSeriesStep(m_session.series().step + 1);
    if (m_session.liveScore()) {
        System::defaultCursor(); // nothing is busy while the pupil reads the summary
        QPointer<MapTestWindow> self(this);
        Msg::info(QStringLiteral("Orbivo"), Series::summary(m_session.testTitle(), outcome.good, outcome.bad,
                                                            Grades::timeText(m_seriesElapsed)));
        if (self)
            nextSeriesStep();
        return;
    }
    if (m_stepPauseMs <= 0) {
        nextSeriesStep();
        return;
    }
    // The windows stay painted during the pause, and take no input.
    m_pausing = true;
    QTimer::singleShot(m_stepPauseMs, this, [this] {
        m_pausing = false;
        nextSeriesStep();
    });
}

void MapTestWindow::nextSeriesStep()
{
    const Series::Row *row = m_series.row();
    if (!row || m_closed)
        return;
    const int step = m_session.series().step;
    if (step > row->steps)
        showSeriesResult();
    else
        loadStep(step);
}

bool MapTestWindow::loadStep(int s)
{
    const Series::Step *step = Series::step(m_series.number(), s);
    if (!step)
        return false;
    System::busyCursor();
    m_session.setTestTitle(QString::fromUtf8(step->title));
    emit seriesStepShown(m_series.number(), s);
    emit loadingShown(QString());
    for (int k = 1; k <= Slots; ++k) {
        markers[k]->clear();
        markers[k]->hide();
        nameSlots[k]->clear();
        nameSlots[k]->hide();
    }
    // A file that went missing or is damaged since the series started closes the window with
    // its message; the series ends there without a result.
    if (!loadFiles(step->test().files(), true))
        return false;
    System::defaultCursor();
    emit loadingHidden();
    clock->start();
    activate();
    return true;
}

void MapTestWindow::showSeriesResult()
{
    m_series.finish();
    clock->stop(); // the series clock runs up to the series result
    const Outcome outcome = m_series.result(m_seriesElapsed);
    m_session.setTestTitle(outcome.title);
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
