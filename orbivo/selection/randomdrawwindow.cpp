#include "randomdrawwindow.h"

#include "selection/drawrangebox.h"
#include "platform/dialogs.h"
#include "platform/system.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

RandomDrawWindow::RandomDrawWindow(QWidget *parent, TestDraw::SeedSource seeds)
    : QDialog(parent), m_draw(std::move(seeds))
{
    setObjectName(QStringLiteral("Losuj"));
    setWindowTitle(QStringLiteral("Losuj test..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(DesignedWidth, DesignedHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon(QStringLiteral(":/img/Wylosuj_test.png")).pixmap(32, 32));
    heading->addWidget(picture);
    auto *title = new QLabel(QStringLiteral("Witam w module losowego ładowania testów"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: navy;"));
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    ranges = new DrawRangeBox(QStringLiteral("Kategorie losowania"), m_draw, this);
    layout->addWidget(ranges, 1);

    poolLabel = new QLabel(QStringLiteral("Dostepnych testów:"), this);
    poolLabel->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(poolLabel);

    titleLabel = new QLabel(TestDraw::NotDrawn, this);
    titleLabel->setObjectName(QStringLiteral("l_test"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("color: navy;"));
    // Room for the title at its largest (two lines for a long one), so nothing jumps while it
    // grows.
    titleLabel->setWordWrap(true);
    titleLabel->setFixedHeight(70);
    layout->addWidget(titleLabel);

    auto *buttons = new QHBoxLayout;
    drawButton = new QPushButton(QStringLiteral("Losuj"), this);
    drawButton->setObjectName(QStringLiteral("losuj"));
    drawButton->setToolTip(QStringLiteral("Losuj test"));
    loadButton = new QPushButton(QStringLiteral("Załaduj test"), this);
    loadButton->setObjectName(QStringLiteral("zaladuj"));
    loadButton->setToolTip(QStringLiteral("Załaduj wylosowany test"));
    cancelButton = new QPushButton(QStringLiteral("Anuluj"), this);
    cancelButton->setObjectName(QStringLiteral("Anuluj"));
    cancelButton->setToolTip(QStringLiteral("Zamknij okno"));
    for (QPushButton *b : {drawButton, loadButton, cancelButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    drawButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(drawButton);
    buttons->addWidget(loadButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &RandomDrawWindow::animationTick);

    connect(ranges, &DrawRangeBox::rangeChosen, this, [this] {
        timer->stop();
        showTitle();
        showPoolSize(m_draw.pool().size());
    });
    connect(drawButton, &QPushButton::clicked, this, &RandomDrawWindow::drawTest);
    connect(loadButton, &QPushButton::clicked, this, &RandomDrawWindow::loadTest);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    showTitle();
    showPoolSize(m_draw.pool().size());
}

void RandomDrawWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    System::defaultCursor();
}

void RandomDrawWindow::showPoolSize(int count)
{
    poolLabel->setText(QStringLiteral("Dostępnych testów: ") + QString::number(count));
}

void RandomDrawWindow::showTitle()
{
    titleLabel->setText(m_draw.drawnTitle());
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    f.setPointSize(m_growth.size());
    titleLabel->setFont(f);
}

void RandomDrawWindow::drawTest()
{
    const TestDraw::Result result = ranges->drawWithWarning();
    showPoolSize(m_draw.lastCount());
    if (result == TestDraw::Result::NothingSelected)
        return;
    // A new draw starts the growing title again from its first size.
    m_growth.restart();
    titleLabel->setStyleSheet(QStringLiteral("color: navy;"));
    showTitle();
    timer->start();
}

void RandomDrawWindow::animationTick()
{
    if (!m_growth.tick()) {
        titleLabel->setStyleSheet(QStringLiteral("color: blue;"));
        timer->stop();
        return;
    }
    showTitle();
}

void RandomDrawWindow::loadTest()
{
    const TestDraw::Launch launch = m_draw.drawnLaunch();
    if (!launch.drawn) {
        Msg::warning(QStringLiteral("Zacznij losować"),
                     QStringLiteral("Nie wykosowano jeszcze żadnego testu. Wciśnij przycisk: Losuj"));
        return;
    }
    // The command reports a missing file itself; the dialog closes either way.
    if (launch.series)
        emit seriesRequested(launch.series);
    else
        emit testRequested(launch.key);
    accept();
}
