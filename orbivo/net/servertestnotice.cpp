#include "servertestnotice.h"

#include "common/programstart.h"
#include "protocol/protocol.h"

#include "quiz/catalogue.h"
#include "session/session.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel *centred(const QString &name, const QString &text, int points, bool bold, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QString noticeTitle(int code)
{
    if (const TestEntry *e = Catalogue::byCode(code))
        return QString::fromUtf8(e->noticeTitle);
    if (const SeriesMenuEntry *s = Catalogue::seriesByCode(code))
        return QString::fromUtf8(s->noticeTitle);
    return QString();
}
} // namespace

ServerTestNotice::ServerTestNotice(Session &session, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_session(session)
{
    setObjectName(QStringLiteral("Komunikat_test"));
    // Screen readers announce the notice as an alert when it appears.
    setWindowTitle(QStringLiteral("Test zlecony przez nauczyciela"));
    setProperty(ProgramStart::WindowRoleProperty, int(QAccessible::AlertMessage));
    setFixedSize(536, 148);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    auto *picture = new QLabel(panel);
    picture->setPixmap(QPixmap(QStringLiteral(":/img/orbivo_32.png")));
    picture->setFixedSize(41, 41);
    userLabel = centred(QStringLiteral("lbl_user"), QStringLiteral("Użytkowniku:"), 12, true, panel);
    label2 = centred(QStringLiteral("Label2"), QStringLiteral("będziesz rozwiązywał(a) test"), 12, false, panel);
    testLabel = centred(QStringLiteral("lbl_test"), QString(), 14, true, panel);
    testLabel->setStyleSheet(QStringLiteral("color: navy;"));
    label1 = centred(QStringLiteral("Label1"),
                     QStringLiteral("Jeżeli jesteś gotowy(a). Wciśnij OK, lub poczekaj 60 sekund"), 10, true, panel);
    okButton = new QToolButton(panel);
    okButton->setObjectName(QStringLiteral("SpeedButton1"));
    okButton->setText(QStringLiteral("OK"));
    okButton->setToolTip(QStringLiteral("Rozpoczęcie testu..."));
    okButton->setAutoRaise(true);
    okButton->setMinimumSize(60, 30);
    QFont f = okButton->font();
    f.setPointSize(14);
    f.setBold(true);
    okButton->setFont(f);
    okButton->setStyleSheet(QStringLiteral("color: blue;"));
    codeEdit = new QLineEdit(panel);
    codeEdit->setObjectName(QStringLiteral("Edit1"));
    codeEdit->hide();

    auto *grid = new QHBoxLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(userLabel);
    texts->addWidget(label2);
    texts->addWidget(testLabel);
    texts->addWidget(label1);
    texts->addWidget(okButton, 0, Qt::AlignHCenter);
    grid->addLayout(texts, 1);
    grid->addSpacing(41);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &ServerTestNotice::tick);
    connect(okButton, &QToolButton::clicked, this, &ServerTestNotice::start);
}

void ServerTestNotice::order(int code)
{
    if (code < Protocol::FirstTestCode || code > Protocol::LastTestCode)
        return;
    codeEdit->setText(QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')));
    userLabel->setText(QStringLiteral("Użytkowniku: ") + m_session.pupilName());
    testLabel->setText(noticeTitle(code));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const bool wasShown = isVisible();
    show();
    raise();
    activateWindow();
    if (!wasShown || !timer->isActive())
        activate();
}

void ServerTestNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

void ServerTestNotice::activate()
{
    m_countdown = Countdown;
    timer->start();
}

void ServerTestNotice::tick()
{
    if (m_countdown > 0) {
        label1->setText(QStringLiteral("Jeżeli jesteś gotowy(a). Wciśnij OK, lub poczekaj ") + QString::number(m_countdown)
                        + QStringLiteral(" sekund"));
        label1->repaint();
        --m_countdown;
        return;
    }
    start();
}

void ServerTestNotice::start()
{
    timer->stop();
    bool ok = false;
    const int code = codeEdit->text().toInt(&ok);
    // The notice goes first, so that it never covers what the launch shows.
    hide();
    if (ok)
        emit launchRequested(code);
}
