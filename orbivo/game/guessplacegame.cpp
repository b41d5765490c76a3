#include "guessplacegame.h"

#include "game/landmarks.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "results/resultdialog.h"
#include "results/resultrecorder.h"
#include "results/resultsfile.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

const QString GuessPlaceGame::Caption = QStringLiteral("Jakie to miejsce");

namespace {

const QColor Navy(0, 0, 128);
const char *const CoverIndex = "coverIndex";

QIcon image(const QString &name)
{
    const QString path = QStringLiteral(":/img/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

void paint(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

GuessPlaceGame::GuessPlaceGame(Session &session, const Settings &settings, GuessRound::Random random,
                               QWidget *parent)
    : QWidget(parent), m_session(session), m_settings(settings), m_round(std::move(random))
{
    setObjectName(QStringLiteral("Jaki_to_kraj"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto command = [this](const QString &name, const QString &icon, const QString &caption,
                                const QString &hint, void (GuessPlaceGame::*handler)()) {
        auto *a = new QAction(image(icon), caption, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    drawAction = command(QStringLiteral("zaladuj2"), QStringLiteral("Wylosuj_test"),
                         QStringLiteral("Wylosuj miejsce na Świecie"), QStringLiteral("Wylosuj miejsce na Świecie"),
                         &GuessPlaceGame::startGame);
    answerAction = command(QStringLiteral("wynik2"), QStringLiteral("wynik_button"), QStringLiteral("Wynik testu"),
                           QStringLiteral("Wynik testu"), &GuessPlaceGame::checkAnswer);
    searchAction = command(QStringLiteral("szukaj2"), QStringLiteral("szukaj2"), QStringLiteral("Szukaj nazwy..."),
                           QStringLiteral("Szukaj nazwy..."), &GuessPlaceGame::searchName);
    stopAction = command(QStringLiteral("stop"), QStringLiteral("Zamknij_button"), QStringLiteral("Zamknij okno"),
                         QStringLiteral("Zamknij..."), &GuessPlaceGame::stop);
    popupMenu->addAction(answerAction);
    popupMenu->addSeparator();
    popupMenu->addAction(drawAction);
    popupMenu->addAction(searchAction);
    popupMenu->addSeparator();
    popupMenu->addAction(stopAction);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    buildPhotoPanel();
    buildNamesSide();
    row->addWidget(photoPanel);
    row->addWidget(toolBar->parentWidget(), 1);

    clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("Timer1"));
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &GuessPlaceGame::clockTick);
}

void GuessPlaceGame::buildPhotoPanel()
{
    photoPanel = new QWidget(this);
    photoPanel->setObjectName(QStringLiteral("Panel1"));
    paint(photoPanel, Qt::black);
    photoPanel->setFixedWidth(GuessRound::PhotoPanelWidth);
    auto *column = new QVBoxLayout(photoPanel);
    column->setContentsMargins(0, 0, 0, 0);

    photoScroll = new QScrollArea(photoPanel);
    photoScroll->setObjectName(QStringLiteral("ScrollBox1"));
    photoScroll->setFrameShape(QFrame::NoFrame);
    photoScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    photoScroll->setWidgetResizable(false);
    paint(photoScroll, Qt::black);
    column->addWidget(photoScroll);

    // The windows lie on the photograph's own area, so that they scroll together with it.
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("photoArea"));
    paint(area, Qt::black);
    area->resize(GuessRound::CoveredSide, GuessRound::CoveredSide);
    area->setContextMenuPolicy(Qt::ActionsContextMenu);
    area->addActions(popupMenu->actions());
    photo = new QLabel(area);
    photo->setObjectName(QStringLiteral("Image1"));
    photo->move(0, 0);
    photo->hide();
    photo->setContextMenuPolicy(Qt::ActionsContextMenu);
    photo->addActions(popupMenu->actions());

    const QList<QPoint> positions = GuessRound::windowPositions();
    for (int i = 0; i < GuessRound::Windows; ++i) {
        auto *cover = new QFrame(area);
        cover->setObjectName(QStringLiteral("okno%1").arg(i + 1));
        cover->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        cover->setLineWidth(1);
        paint(cover, Navy);
        cover->setGeometry(QRect(positions.at(i), QSize(GuessRound::WindowSize, GuessRound::WindowSize)));
        cover->setCursor(Qt::PointingHandCursor);
        cover->setProperty(CoverIndex, i);
        cover->setContextMenuPolicy(Qt::ActionsContextMenu);
        cover->addActions(popupMenu->actions());
        cover->installEventFilter(this);
        cover->hide();
        covers[i] = cover;
    }
    photoScroll->setWidget(area);
}

void GuessPlaceGame::buildNamesSide()
{
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("Panel2"));
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolBar = new QToolBar(side);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction *a : {drawAction, answerAction, searchAction, stopAction}) {
        toolBar->addSeparator();
        toolBar->addAction(a);
    }
    column->addWidget(toolBar);

    nameList = new QTableWidget(0, 1, side);
    nameList->setObjectName(QStringLiteral("ListBox1"));
    nameList->setHorizontalHeaderLabels({QStringLiteral("Dostępne nazwy")});
    nameList->setColumnWidth(0, 250);
    nameList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    nameList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameList->horizontalHeader()->setHighlightSections(false);
    nameList->verticalHeader()->hide();
    nameList->setShowGrid(true);
    nameList->setSelectionBehavior(QAbstractItemView::SelectRows);
    nameList->setSelectionMode(QAbstractItemView::SingleSelection);
    nameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nameList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    nameList->setWordWrap(false);
    nameList->setIconSize(QSize(16, 16));
    QFont font = nameList->font();
    font.setPixelSize(11);
    font.setBold(true);
    nameList->setFont(font);
    QPalette pal = nameList->palette();
    pal.setColor(QPalette::Text, Navy);
    nameList->setPalette(pal);
    nameList->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 8);
    nameList->setContextMenuPolicy(Qt::ActionsContextMenu);
    nameList->addActions(popupMenu->actions());
    connect(nameList, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem *> selected = nameList->selectedItems();
        if (!selected.isEmpty())
            chooseRow(selected.first()->row());
    });
    connect(nameList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        chooseRow(row);
        checkAnswer();
    });
    column->addWidget(nameList, 1);
}

QStringList GuessPlaceGame::names() const
{
    QStringList out;
    for (int r = 0; r < nameList->rowCount(); ++r)
        out << nameList->item(r, 0)->text();
    return out;
}

int GuessPlaceGame::coversShown() const
{
    int shown = 0;
    for (const QWidget *cover : covers)
        shown += cover->isVisibleTo(photoScroll->widget()) ? 1 : 0;
    return shown;
}

// ---------------------------------------------------------------- events

void GuessPlaceGame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first game starts as soon as the window is shown.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        startGame();
    }
}

bool GuessPlaceGame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QVariant index = watched->property(CoverIndex);
        auto *cover = qobject_cast<QWidget *>(watched);
        if (index.isValid() && cover && cover->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            openCover(index.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GuessPlaceGame::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    clock->stop();
    showCovers(false);
    m_session.setLock(m_session.isClient() ? Session::Lock::ClientLock : Session::Lock::Idle);
    if (m_stopped && m_settings.opensWizardAtStart())
        emit wizardRequested();
}

// ---------------------------------------------------------------- the game

void GuessPlaceGame::fillNames()
{
    const QStringList list = GuessRound::readNames();
    const QIcon icon = image(QStringLiteral("miejsce"));
    nameList->clearContents();
    nameList->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r)
        nameList->setItem(r, 0, new QTableWidgetItem(icon, list.at(r)));
    nameList->clearSelection();
    nameList->scrollToTop();
}

void GuessPlaceGame::startGame()
{
    if (m_closed)
        return;
    fillNames();
    showCovers(true);
    photo->show();
    m_round.start();
    showLandmark(m_round.drawIndex(nameList->rowCount()));
    drawAction->setEnabled(false);
    answerAction->setEnabled(true);
    clock->start();
}

void GuessPlaceGame::showLandmark(int index)
{
    if (!m_round.setLandmark(index))
        return;
    // Decoded through QImage: QPixmap::load would keep every photograph shown in the pixmap cache.
    const QString file = Landmarks::photo(index);
    const QImage image = ProgramDir::exists(file) ? QImage(ProgramDir::file(file)) : QImage();
    if (!image.isNull()) {
        setPhoto(QPixmap::fromImage(image));
        return;
    }
    // The place of the photograph before must not stay on show with the new answer.
    setPhoto(QPixmap());
    Dialogs::get().message(index <= 1 ? QStringLiteral("Orbivo: Brak zdjęcia...") : QStringLiteral("Orbivo: Brak zdjecia..."),
                           QStringLiteral("Błąd: Nie można załadować testu. Ponieważ brak pliku zdjęcia na Twoim dysku"),
                           Dialogs::Icon::None, Dialogs::Buttons::Ok);
}

void GuessPlaceGame::setPhoto(const QPixmap &pixmap)
{
    // A photograph larger than the square the windows cover is shown reduced to it, so that no
    // part of it lies open beside the windows.
    const int side = GuessRound::CoveredSide;
    QPixmap shown = pixmap;
    if (pixmap.width() > side || pixmap.height() > side)
        shown = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    photo->setPixmap(shown);
    photo->resize(shown.size());
    photoScroll->widget()->resize(qMax(side, shown.width()), qMax(side, shown.height()));
    photoScroll->horizontalScrollBar()->setValue(0);
    photoScroll->verticalScrollBar()->setValue(0);
}

void GuessPlaceGame::showCovers(bool shown)
{
    for (QWidget *cover : covers) {
        cover->setVisible(shown);
        if (shown)
            cover->raise();
    }
}

void GuessPlaceGame::clockTick()
{
    m_round.tick();
}

void GuessPlaceGame::openCover(int index)
{
    if (index < 0 || index >= GuessRound::Windows || !covers[index]->isVisibleTo(photoScroll->widget())
        || !m_round.running())
        return;
    covers[index]->hide();
    if (m_round.openWindow())
        endGame();
}

void GuessPlaceGame::chooseRow(int row)
{
    if (QTableWidgetItem *item = nameList->item(row, 0))
        m_round.choose(item->text());
}

void GuessPlaceGame::searchName()
{
    Dialogs::get().input(QStringLiteral("Szukanie nazwy..."), QStringLiteral("Wpisz szukana nazwę..."), QString(), this,
                         [this](bool given, const QString &typed) {
                             if (!given || typed.isEmpty())
                                 return;
                             const int row = GuessRound::findName(names(), typed);
                             if (row < 0)
                                 return;
                             nameList->setCurrentCell(row, 0);
                             nameList->selectRow(row);
                             QScrollBar *bar = nameList->verticalScrollBar();
                             bar->setValue(bar->value() + nameList->rowViewportPosition(row) - 50);
                             chooseRow(row);
                         });
}

void GuessPlaceGame::checkAnswer()
{
    if (nameList->rowCount() == 0) {
        Msg::plain(QStringLiteral("Wciśnij przycisk: Wylosuj miejsce na świecie"));
        return;
    }
    // Between games (a double click on a name) there is nothing to check.
    if (!m_round.running())
        return;
    clock->stop();
    if (!m_round.check()) {
        // The clock goes on once the pupil has read the message.
        Dialogs::get().message(QStringLiteral("Orbivo: Błędna odpowiedź"),
                               QStringLiteral("Przykro mi, ale to nie jest poprawna odpowiedź.\r\nSpróbuj jeszcze raz"),
                               Dialogs::Icon::Warning, Dialogs::Buttons::Ok, this, [this](Dialogs::Answer) {
                                   if (!m_closed)
                                       clock->start();
                               });
        return;
    }
    endGame();
}

// The box that ends a game, won or lost. Yes saves the result first; then a won game goes on
// with the next place, a lost one waits for the draw command. No waits for the draw command with
// the whole photograph on show; Cancel goes on with the next place without saving.
void GuessPlaceGame::endGame()
{
    clock->stop();
    showCovers(false);
    photo->show();
    Dialogs::get().message(QStringLiteral("Orbivo: Wynik"), m_round.summary(), Dialogs::Icon::Question,
                           Dialogs::Buttons::YesNoCancel, this, [this](Dialogs::Answer answer) {
                               const auto goOn = [this, answer] {
                                   const bool next = answer == Dialogs::Answer::Cancel
                                                     || (answer == Dialogs::Answer::Yes && !m_round.lost());
                                   if (next)
                                       startGame();
                                   else
                                       betweenGames();
                               };
                               if (answer == Dialogs::Answer::Yes)
                                   saveResult(goOn);
                               else
                                   goOn();
                           });
}

void GuessPlaceGame::betweenGames()
{
    clock->stop();
    m_round.stop();
    answerAction->setEnabled(false);
    drawAction->setEnabled(true);
}

void GuessPlaceGame::saveResult(const std::function<void()> &done)
{
    Dialogs::get().input(QStringLiteral("Zapis wyniku..."), QStringLiteral("Wpisz swoje imię i nazwisko"), QString(), this,
                         [this, done](bool given, const QString &typed) {
                             const QString name = typed.trimmed();
                             if (given && !name.isEmpty())
                                 storeResult(m_round.record(name), done);
                             else
                                 done();
                         });
}

// A result that cannot be written is offered again rather than lost without a word.
void GuessPlaceGame::storeResult(const ResultRecord &record, const std::function<void()> &done)
{
    const ResultRecorder::Report report = ResultRecorder::local().record(RecordedResult{record});
    ResultDialog::tellRecorded(report);
    if (report.stored()) {
        done();
        return;
    }
    Msg::yesNo(QStringLiteral("Orbivo: Zapis..."),
               QStringLiteral("Nie udało się zapisać wyniku testu w pliku %1.\r\n"
                              "Sprawdź, czy folder programu nie jest tylko do odczytu i czy na dysku jest wolne "
                              "miejsce.\r\nCzy spróbować ponownie?")
                   .arg(ResultsFile::fileName()),
               this, [this, record, done] { storeResult(record, done); }, done, Dialogs::Icon::Error);
}

void GuessPlaceGame::stop()
{
    m_stopped = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
