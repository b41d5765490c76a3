#include "testwizard.h"

#include "selection/drawrangebox.h"
#include "platform/dialogs.h"
#include "quiz/catalogue.h"
#include "quiz/series.h"
#include "session/session.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QImage>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The catalogue's page that fills each choice page of the stack.
QString pageId(TestWizard::Page page)
{
    static const char *const ids[] = {"",     "Poland",     "Europe", "NorthAmerica", "Asia",        "Australia",
                                      "Africa", "Antarctica", "World",  "Various",      "SouthAmerica", "AllAbout"};
    return page > TestWizard::Start && page <= TestWizard::AllAbout ? QString::fromLatin1(ids[page]) : QString();
}

// The start list: each item leads to a page, the last one to the game.
struct StartItem
{
    const char *text;
    TestWizard::Page page; // PageCount: the guess-the-place game
};

const StartItem StartItems[] = {
    {"POLSKA", TestWizard::Poland},
    {"EUROPA", TestWizard::Europe},
    {"AZJA", TestWizard::Asia},
    {"AMERYKA PÓŁNOCNA", TestWizard::NorthAmerica},
    {"AMERYKA POŁUDNIOWA", TestWizard::SouthAmerica},
    {"AFRYKA", TestWizard::Africa},
    {"AUSTRALIA", TestWizard::Australia},
    {"ANTARKTYDA", TestWizard::Antarctica},
    {"ŚWIAT", TestWizard::World},
    {"RÓŻNE PYTANIA GEGRAFICZNE", TestWizard::Various},
    {"WSZYSTKO O...", TestWizard::AllAbout},
    {"WYLOSUJ TEST...", TestWizard::Draw},
    {"SPRAWDŹ CO TO ZA MIEJSCE NA ZIEMI", TestWizard::PageCount},
};

const QColor Navy(0, 0, 128);

QPushButton *backButton(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("<< Cofnij"), parent);
    b->setObjectName(name);
    b->setIcon(QIcon(QStringLiteral(":/img/cofnij.png")));
    return b;
}

QPushButton *loadTestButton(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("ZAŁADUJ TEST"), parent);
    b->setObjectName(name);
    b->setIcon(QIcon(QStringLiteral(":/img/zaladuj.png")));
    b->setIconSize(QSize(24, 24));
    b->setDefault(true);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

TestWizard::TestWizard(Session &session, QWidget *parent, TestDraw::SeedSource seeds)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_session(session), m_draw(std::move(seeds))
{
    setObjectName(QStringLiteral("Kreator"));
    setWindowTitle(QStringLiteral("Kreator testów"));
    // White captions on the dark page; lists and the radio buttons' dots keep dark text on white.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Navy);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Text, Navy);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addWidget(buildStartPage());
    for (int p = Poland; p <= AllAbout; ++p)
        pages->addWidget(buildChoicePage(Page(p)));
    pages->addWidget(buildDrawPage());

    closeButton = new QPushButton(QStringLiteral("Zamknij Kreator"), this);
    closeButton->setObjectName(QStringLiteral("Zamknij"));
    closeButton->setIcon(QIcon(QStringLiteral(":/img/zamknij2.png")));
    connect(closeButton, &QPushButton::clicked, this, &TestWizard::closeWizard);

    // The content stays inside the rounded panel the window is cut to.
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(40, 34, 30, 24);
    layout->addWidget(pages, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);
    resize(DesignedWidth, DesignedHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &TestWizard::closeWizard);

    shapeTimer = new QTimer(this);
    shapeTimer->setObjectName(QStringLiteral("Timer1"));
    shapeTimer->setInterval(500);
    connect(shapeTimer, &QTimer::timeout, this, &TestWizard::shapeTick);
    titleTimer = new QTimer(this);
    titleTimer->setObjectName(QStringLiteral("Timer2"));
    titleTimer->setInterval(100);
    connect(titleTimer, &QTimer::timeout, this, &TestWizard::titleTick);
}

QWidget *TestWizard::pageFrame(Page page, const QString &name, const QString &heading, QWidget *content,
                              QPushButton *load, QPushButton *beforeLoad)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!heading.isEmpty()) {
        auto *label = new QLabel(heading, w);
        label->setObjectName(QStringLiteral("heading"));
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(15);
        label->setFont(f);
        layout->addWidget(label);
    }
    layout->addWidget(content, 1);
    if (load) {
        auto *buttons = new QHBoxLayout;
        const QString backName = page == Poland ? QStringLiteral("pol_cofnij") : QStringLiteral("cofnij_") + name;
        QPushButton *back = backButton(backName, w);
        connect(back, &QPushButton::clicked, this, &TestWizard::back);
        buttons->addWidget(back);
        buttons->addStretch(1);
        if (beforeLoad)
            buttons->addWidget(beforeLoad);
        buttons->addWidget(load);
        layout->addLayout(buttons);
        m_loadButtons[page] = load;
    }
    return w;
}

QWidget *TestWizard::buildStartPage()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 6, 0, 0);
    auto *hint = new QLabel(QStringLiteral("Wybierz z listy, co chcesz sprawdzić, i wciśnij „Dalej >>”."), content);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    startList = new QListWidget(content);
    startList->setObjectName(QStringLiteral("cmb_lista2"));
    QFont f = startList->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 1);
    startList->setFont(f);
    for (const StartItem &item : StartItems)
        startList->addItem(QStringLiteral("   ") + QString::fromUtf8(item.text));
    startList->installEventFilter(this);
    layout->addWidget(startList, 1);
    auto *popup = new QAction(QStringLiteral("Dalej >>"), startList);
    popup->setObjectName(QStringLiteral("Dalej1"));
    startList->addAction(popup);
    startList->setContextMenuPolicy(Qt::ActionsContextMenu);

    nextButton = new QPushButton(QStringLiteral("Dalej >>"), content);
    nextButton->setObjectName(QStringLiteral("Dalej"));
    nextButton->setToolTip(QStringLiteral("Idź dalej"));
    nextButton->setEnabled(false);
    QFont bold = nextButton->font();
    bold.setBold(true);
    nextButton->setFont(bold);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(nextButton);
    layout->addLayout(row);

    connect(startList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!startList->selectedItems().isEmpty())
            nextButton->setEnabled(true);
    });
    connect(startList, &QListWidget::itemDoubleClicked, this, [this] { next(); });
    connect(popup, &QAction::triggered, this, &TestWizard::next);
    connect(nextButton, &QPushButton::clicked, this, &TestWizard::next);

    return pageFrame(Start, QStringLiteral("Poczatek"), QStringLiteral("Witaj w kreatorze Orbivo"), content, nullptr);
}

QWidget *TestWizard::buildChoicePage(Page page)
{
    const QString id = pageId(page);
    const Catalogue::WizardPage *table = Catalogue::wizardPage(id);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("choices"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(18, 14, 0, 0);
    auto *group = new QButtonGroup(this);
    const QList<Catalogue::WizardChoice> choices = table ? table->choices : QList<Catalogue::WizardChoice>();
    // The seed's pages space their few choices out; a region with many tests keeps them close,
    // so that as many as possible are in view before the page scrolls.
    layout->setSpacing(choices.size() > 10 ? 2 : 10);
    for (const Catalogue::WizardChoice &c : choices) {
        auto *radio = new QRadioButton(c.caption, content);
        radio->setObjectName(c.name);
        QFont f = radio->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 1);
        radio->setFont(f);
        group->addButton(radio);
        layout->addWidget(radio);
    }
    // The chosen topic stands out in gold.
    connect(group, &QButtonGroup::buttonToggled, this, [](QAbstractButton *button, bool checked) {
        QPalette pal = button->palette();
        pal.setColor(QPalette::WindowText, checked ? QColor(255, 213, 74) : QColor(Qt::white));
        button->setPalette(pal);
    });
    if (!group->buttons().isEmpty())
        group->buttons().first()->setChecked(true);
    layout->addStretch(1);
    m_groups[page] = group;

    // A region with more tests than the page holds scrolls; every choice keeps its full size.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("choicesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // the page's picture shows through, as elsewhere
    scroll->viewport()->setAutoFillBackground(false);

    QPushButton *load = loadTestButton(table ? table->loadButton : QStringLiteral("laduj_") + id, nullptr);
    connect(load, &QPushButton::clicked, this, [this, page] { this->load(page); });
    return pageFrame(page, table ? table->name : id, table ? table->heading : QString(), scroll, load);
}

QWidget *TestWizard::buildDrawPage()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    drawnTitle = new QLabel(TestDraw::NotDrawn, content);
    drawnTitle->setObjectName(QStringLiteral("l_test"));
    drawnTitle->setTextFormat(Qt::PlainText);
    drawnTitle->setAlignment(Qt::AlignCenter);
    // A long title wraps at its largest size instead of running out of the window.
    drawnTitle->setWordWrap(true);
    drawnTitle->setFixedHeight(54);
    layout->addWidget(drawnTitle);
    ranges = new DrawRangeBox(QStringLiteral("Kateegorie losowania"), m_draw, content);
    layout->addWidget(ranges, 1);
    connect(ranges, &DrawRangeBox::rangeChosen, this, [this] {
        titleTimer->stop();
        m_growth.restart();
        showDrawnTitle(QStringLiteral("white"));
    });
    showDrawnTitle(QStringLiteral("white"));

    auto *draw = new QPushButton(QStringLiteral("Losuj"), content);
    draw->setObjectName(QStringLiteral("losuj"));
    draw->setToolTip(QStringLiteral("Losuj test"));
    draw->setIcon(QIcon(QStringLiteral(":/img/Wylosuj_test.png")));
    connect(draw, &QPushButton::clicked, this, &TestWizard::drawTest);
    QPushButton *load = loadTestButton(QStringLiteral("SpeedButton21"), nullptr);
    connect(load, &QPushButton::clicked, this, [this] { this->load(Draw); });
    // "Losuj" stands between "<< Cofnij" and "ZAŁADUJ TEST".
    return pageFrame(Draw, QStringLiteral("Random_laduj"), QString(), content, load, draw);
}

// ---------------------------------------------------------------- state

TestWizard::Page TestWizard::currentPage() const
{
    return Page(pages->currentIndex());
}

QList<QAbstractButton *> TestWizard::choices(Page page) const
{
    if (page == Draw || page == Start || page >= PageCount)
        return {};
    return m_groups[page]->buttons();
}

QPushButton *TestWizard::loadButton(Page page) const
{
    return page > Start && page < PageCount ? m_loadButtons[page] : nullptr;
}

void TestWizard::showDrawnTitle(const QString &colour)
{
    drawnTitle->setText(m_draw.drawnTitle());
    QFont f = drawnTitle->font();
    f.setBold(true);
    f.setPointSize(m_growth.size());
    drawnTitle->setFont(f);
    drawnTitle->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

template <typename F> void TestWizard::command(F run)
{
    ++m_inCommand;
    run();
    --m_inCommand;
}

// ---------------------------------------------------------------- events

void TestWizard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        // A message box of the wizard's own command takes the focus for a moment only.
        if (m_inCommand > 0)
            m_ownDialogShown = true;
        return;
    }
    if (m_ownDialogShown) {
        m_ownDialogShown = false;
        return;
    }
    activated();
}

void TestWizard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The picture is decoded while the wizard is on show only (QImage: not kept in the pixmap cache).
    if (m_background.isNull())
        m_background = QPixmap::fromImage(QImage(QStringLiteral(":/img/kreator.png")));
    // Shown again: as good as a return to the wizard, also where the window is not activated.
    activated();
}

void TestWizard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_background = QPixmap();
    m_ownDialogShown = false;
    shapeTimer->stop();
    // Unshaped while hidden, so that the next grow-in shows from its first small size.
    clearMask();
}

bool TestWizard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == startList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            next();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TestWizard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Navy);
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background);
    if (!mask().isEmpty()) {
        // A light rim along the rounded edge.
        QPainterPath edge;
        edge.addRoundedRect(QRectF(25.5, 25.5, width() - 41, height() - 41), 12.5, 12.5);
        p.setPen(QPen(QColor(160, 190, 230), 1.5));
        p.drawPath(edge);
    }
}

void TestWizard::keyPressEvent(QKeyEvent *event)
{
    // Esc that no control of the wizard took (the shortcut takes it first where the window has
    // the focus).
    if (event->key() == Qt::Key_Escape) {
        closeWizard();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TestWizard::mousePressEvent(QMouseEvent *event)
{
    // Without a caption bar the wizard is moved by its background.
    if (QWindow *w = windowHandle())
        w->startSystemMove();
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------- commands

void TestWizard::activated()
{
    pages->setCurrentIndex(Start);
    shapeTimer->start();
}

void TestWizard::shapeTick()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(25, 25, width() - 15 - 25, height() - 15 - 25), 12.5, 12.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    update();
    shapeTimer->stop();
}

void TestWizard::next()
{
    if (currentPage() != Start)
        return;
    const int index = startList->currentRow();
    if (index < 0 || startList->selectedItems().isEmpty())
        return;
    const Page page = StartItems[index].page;
    if (page != PageCount) {
        pages->setCurrentIndex(page);
        return;
    }
    emit gameRequested();
    hide();
}

void TestWizard::back()
{
    titleTimer->stop();
    m_draw.resetDrawn();
    m_growth.restart();
    showDrawnTitle(QStringLiteral("white"));
    pages->setCurrentIndex(Start);
}

void TestWizard::load(Page page)
{
    if (page == Draw) {
        command([this] {
            const TestDraw::Launch launch = m_draw.drawnLaunch();
            if (!launch.drawn) {
                Msg::warning(QStringLiteral("Zacznij losować"),
                             QStringLiteral("NIe wykosowano jeszcze żadnego testu. Wciśnij przycisk: Losuj"));
                return;
            }
            // The command reports a missing file itself; the wizard goes either way.
            if (launch.series)
                emit seriesRequested(launch.series);
            else
                emit testRequested(launch.key);
            hide();
        });
        return;
    }
    const Catalogue::WizardPage *table = Catalogue::wizardPage(pageId(page));
    if (!table || !m_groups[page])
        return;
    const int index = m_groups[page]->buttons().indexOf(m_groups[page]->checkedButton());
    if (index < 0 || index >= table->choices.size())
        return;
    const Catalogue::WizardChoice choice = table->choices.at(index);
    command([&] {
        if (page == AllAbout) {
            // The series page's own texts for the first test, where it has them.
            for (const Series::Row &s : Series::rows()) {
                if (choice.key == QLatin1String(s.key))
                    emit seriesRequested(s.number, choice.label, choice.status);
            }
        } else if (const TestEntry *entry = Catalogue::byKey(choice.key)) {
            emit topicRequested(choice.key, QString::fromUtf8(entry->wizardPanel));
        }
        // A test that started owns the main window now; after a refusal the wizard stays on
        // its page for another choice.
        if (m_session.lock() == Session::Lock::Test)
            hide();
    });
}

void TestWizard::drawTest()
{
    command([this] {
        if (ranges->drawWithWarning() == TestDraw::Result::NothingSelected)
            return;
        m_growth.restart();
        showDrawnTitle(QStringLiteral("white"));
        titleTimer->start();
    });
}

void TestWizard::titleTick()
{
    if (!m_growth.tick()) {
        showDrawnTitle(QStringLiteral("white"));
        titleTimer->stop();
        return;
    }
    showDrawnTitle(QStringLiteral("white"));
}

void TestWizard::closeWizard()
{
    // The main window returns to its idle state, unless a test, the game or the classroom
    // server holds it.
    if (m_session.lock() == Session::Lock::Idle)
        m_session.setLock(Session::Lock::Idle);
    titleTimer->stop();
    m_draw.resetDrawn();
    m_growth.restart();
    showDrawnTitle(QStringLiteral("white"));
    hide();
}
