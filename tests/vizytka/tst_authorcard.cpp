// Mouse events go through the window system, as a user's do: to the control under the point,
// with enter and leave events and the context menu of the right button.
#define QTEST_QPA_MOUSE_HANDLING

#include "authorcard.h"
#include "cardwidgets.h"
#include "urlopener.h"

#include "common/addresswindow.h"
#include "common/author.h"
#include "common/programstart.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Records every address handed to the system instead of opening it.
class RecordingOpener : public UrlOpener
{
public:
    // Returns whatever succeeds holds, so a test can play a system that refuses to open the
    // address; the address is recorded in both cases.
    bool open(const QUrl &url) override
    {
        opened << url.toString();
        return succeeds;
    }
    QStringList opened;
    bool succeeds = true;
};

struct PanelPlace
{
    const char *name;
    QRect geometry;
};

// The window's six panels where they belong, in window coordinates.
const PanelPlace Panels[] = {
    {"Panel4_S", QRect(13, 12, 428, 24)}, {"Panel2_S", QRect(448, 12, 30, 24)},
    {"Panel1_S", QRect(11, 61, 470, 316)}, {"Panel4", QRect(1, 7, 432, 26)},
    {"Panel2", QRect(446, 8, 25, 22)},     {"Panel1", QRect(5, 55, 468, 314)},
};

// The labels whose colour redLinks() checks; a link added to the card has to be listed here to be
// covered.
const char *const LinkNames[] = {"Label6", "Label7", "Label14"};
} // namespace

// Tests the author's card as a user sees it: its panels and window shape, link highlighting and
// opening, dragging, the card menu and closing. Qt Test calls init() and cleanup() around each
// test function and each data row, so a test starts with a new card, an empty list of opened
// addresses and the mouse over no link.
class TestAuthorCard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAndPanels();
    void shapeIsUnionOfVisiblePanels_data();
    void shapeIsUnionOfVisiblePanels();
    void highlightFollowsTheMouse_data();
    void highlightFollowsTheMouse();
    void linkOpensItsAddress_data();
    void linkOpensItsAddress();
    void failedOpeningShowsTheAddress();
    void screenReadersFindTheWindows();
    void moving_data();
    void moving();
    void closing_data();
    void closing();

private:
    QWidget *child(const char *name) const;
    // A point of the window for a place the mouse can be: a link, or a free area.
    QPoint placeInWindow(const QString &place) const;
    QStringList redLinks() const;
    void activate();

    RecordingOpener m_opener;
    std::unique_ptr<AuthorCard> m_card;
};

void TestAuthorCard::init()
{
    ProgramStart::exposeWindows(); // as the program starts
    // The opener is a member that lives through all the tests, so a fresh value clears the
    // recorded addresses and sets succeeds back to true.
    m_opener = RecordingOpener();
    // Installed before the card exists, so that a click on a link is recorded here and does not
    // start a real mail program or browser.
    UrlOpener::install(&m_opener);
    m_card = std::make_unique<AuthorCard>();
    m_card->move(100, 80);
    m_card->show();
    // Mouse events sent through the window system need a window that is really on the screen, so
    // the first move waits for this.
    QVERIFY(QTest::qWaitForWindowExposed(m_card.get()));
    // The mouse starts between the title bar and the card.
    QTest::mouseMove(m_card.get(), QPoint(200, 45));
}

void TestAuthorCard::cleanup()
{
    // A menu left open, for instance by a check that failed halfway, would take the mouse events
    // of the next test.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // The card goes before the opener is taken out, so the recording opener stays installed for as
    // long as the card exists.
    m_card.reset();
    UrlOpener::install(nullptr);
}

QWidget *TestAuthorCard::child(const char *name) const
{
    // The search goes through all levels, so it finds the panels as well as labels nested inside
    // groups.
    auto *widget = m_card->findChild<QWidget *>(QLatin1String(name));
    // A missing control ends the whole run with its name, which lets callers use the returned
    // pointer without a check.
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Picks a control and a point inside it, then maps that point to window coordinates, because the
// tests send mouse events to the card itself and let the window system find the control
// underneath.
QPoint TestAuthorCard::placeInWindow(const QString &place) const
{
    QWidget *widget = nullptr;
    QPoint local;
    if (place == QLatin1String("card")) {
        widget = child("Panel1");
        local = QPoint(6, 200); // left of the groups
    } else if (place == QLatin1String("group")) {
        widget = child("GroupBox1");
        local = QPoint(widget->width() - 30, widget->height() / 2); // right of the links
    } else if (place == QLatin1String("profile")) {
        // This line is found by its text and not by an object name, so a label showing exactly
        // Author::Studies must exist; its height is used right after the loop.
        const auto labels = child("Panel1")->findChildren<QLabel *>();
        for (QLabel *label : labels)
            if (label->text() == Author::Studies)
                widget = label;
        local = QPoint(20, widget->height() / 2);
    } else if (place == QLatin1String("telephone")) {
        widget = child("GroupBox2");
        local = QPoint(widget->width() - 10, widget->height() / 2);
    } else {
        // Any other place is taken as an object name, such as Label6 or Panel3, and its centre is
        // used.
        widget = child(qPrintable(place));
        local = widget->rect().center();
    }
    // These two places stand for free areas. With a child control under the point the event would
    // go to that child, and the test would check something else.
    if (place == QLatin1String("card") || place == QLatin1String("group"))
        Q_ASSERT(!widget->childAt(local));
    return widget->mapTo(m_card.get(), local);
}

// Lists the links that are red now; an empty list means that all of them are blue. A link of
// another colour adds a sentence in place of its name, so the comparison fails and says which link
// is wrong.
QStringList TestAuthorCard::redLinks() const
{
    QStringList red;
    for (const char *name : LinkNames) {
        const QColor colour = child(name)->palette().color(QPalette::WindowText);
        if (colour == QColor(Qt::red))
            red << QLatin1String(name);
        else if (colour != QColor(Qt::blue))
            red << QStringLiteral("%1 neither red nor blue").arg(QLatin1String(name));
    }
    return red;
}

// Sends the activation straight to the card, so the shape is brought up to date after panels were
// hidden or a menu opened, without relying on the window manager to change the focus.
void TestAuthorCard::activate()
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_card.get(), &activation);
}

void TestAuthorCard::windowAndPanels()
{
    QCOMPARE(m_card->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_card->windowTitle(), QStringLiteral("O autorze"));
    QCOMPARE(m_card->size(), QSize(485, 381));
    QVERIFY(m_card->windowFlags() & Qt::FramelessWindowHint);
    QStringList directChildren;
    // Direct children that are windows of their own, as a menu or dialog can be, are left out
    // because they are not part of the card's surface.
    for (QWidget *w : m_card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            directChildren << w->objectName();
    QStringList expected;
    for (const PanelPlace &panel : Panels) {
        expected << QLatin1String(panel.name);
        QCOMPARE(child(panel.name)->geometry(), panel.geometry);
    }
    // Children come in their own order, not that of the table, so both lists are sorted. Comparing
    // them whole also catches a panel too many, not just a missing one.
    directChildren.sort();
    expected.sort();
    QCOMPARE(directChildren, expected);
}

void TestAuthorCard::shapeIsUnionOfVisiblePanels_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("menuOpen");
    QTest::newRow("all panels") << QStringList() << false;
    QTest::newRow("card menu open") << QStringList() << true;
    QTest::newRow("card shadow hidden") << QStringList{"Panel1_S"} << false;
    QTest::newRow("close button hidden") << QStringList{"Panel2", "Panel2_S"} << false;
}

void TestAuthorCard::shapeIsUnionOfVisiblePanels()
{
    QFETCH(QStringList, hidden);
    QFETCH(bool, menuOpen);
    for (const QString &name : hidden)
        child(qPrintable(name))->hide();
    // The open menu is a window of its own; its place on the screen, read as a place in the
    // window, lies in the gap between the title bar and the card.
    if (menuOpen)
        m_card->findChild<QMenu *>(QStringLiteral("PopupMenu1"))->popup(QPoint(200, 40));
    activate();

    // The expected shape is built from the table and not from the widgets, so an open menu or a
    // misplaced panel can't slip into it.
    QRegion expected;
    for (const PanelPlace &panel : Panels)
        if (!hidden.contains(QLatin1String(panel.name)))
            expected += panel.geometry;
    QCOMPARE(m_card->mask(), expected);

    // Between the title bar and the card, and around the panels, the window is not there.
    const QRegion shape = m_card->mask();
    // The title bar with its shadow ends at y 35 and the card begins at y 55, so y 45 is in the
    // gap.
    QVERIFY(!shape.contains(QPoint(200, 45)));
    QVERIFY(!shape.contains(QPoint(0, 0)));
    // The title bar's shadow reaches x 440 and the close button starts at x 446, so x 442 falls
    // between them.
    QVERIFY(!shape.contains(QPoint(442, 20)));
    QVERIFY(!shape.contains(QPoint(484, 380)));
    QVERIFY(shape.contains(QPoint(200, 200)));
    // This point lies in Panel2_S alone: Panel2 ends at x 470, while its shadow covers x 448 to
    // 477 and y 12 to 35. It leaves the shape exactly when the shadow is hidden.
    QCOMPARE(shape.contains(QPoint(476, 30)), !hidden.contains(QStringLiteral("Panel2_S")));
}

void TestAuthorCard::highlightFollowsTheMouse_data()
{
    // The mouse visits the places in turn; after each, the red link (or none).
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QStringList>("red");
    // The two lists run in parallel: the first place goes with the first expected link, and an
    // empty string means that no link is red.
    QTest::newRow("link to link") << QStringList{"Label6", "Label7"} << QStringList{"Label6", "Label7"};
    QTest::newRow("all links and back")
        << QStringList{"Label14", "Label7", "Label6", "Label14"}
        << QStringList{"Label14", "Label7", "Label6", "Label14"};
    QTest::newRow("link to card") << QStringList{"Label7", "card"} << QStringList{"Label7", ""};
    QTest::newRow("link to group") << QStringList{"Label14", "group"} << QStringList{"Label14", ""};
    QTest::newRow("card to link") << QStringList{"card", "Label6"} << QStringList{"", "Label6"};
    QTest::newRow("link to profile line")
        << QStringList{"Label6", "profile"} << QStringList{"Label6", ""};
    QTest::newRow("link to telephone group")
        << QStringList{"Label7", "telephone"} << QStringList{"Label7", ""};
    QTest::newRow("link to title bar")
        << QStringList{"Label6", "Panel3"} << QStringList{"Label6", ""};
}

void TestAuthorCard::highlightFollowsTheMouse()
{
    QFETCH(QStringList, places);
    QFETCH(QStringList, red);
    QCOMPARE(redLinks(), QStringList());
    for (int i = 0; i < places.size(); ++i) {
        // The mouse goes on from the previous place without a reset, so a link that fails to turn
        // blue when left shows up at the next step.
        QTest::mouseMove(m_card.get(), placeInWindow(places[i]));
        const QStringList expected = red[i].isEmpty() ? QStringList() : QStringList{red[i]};
        QVERIFY2(redLinks() == expected,
                 qPrintable(QStringLiteral("over %1: red %2").arg(places[i], redLinks().join(','))));
    }
    // Passing over links must not open them.
    QVERIFY(m_opener.opened.isEmpty());
}

void TestAuthorCard::linkOpensItsAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    QTest::newRow("first e-mail") << "Label6" << "mailto:" + Author::Email.toString();
    QTest::newRow("second e-mail") << "Label7" << "mailto:" + Author::SecondEmail.toString();
    QTest::newRow("web page") << "Label14" << Author::WebPage.toString();
}

void TestAuthorCard::linkOpensItsAddress()
{
    QFETCH(QString, link);
    QFETCH(QString, address);
    QWidget *label = child(qPrintable(link));
    // The right button must not open the link. It may bring up a context menu, though, which has
    // to be closed or it would swallow the left click that follows.
    QTest::mouseClick(label, Qt::RightButton);
    QVERIFY(m_opener.opened.isEmpty());
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();

    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(m_opener.opened, QStringList{address});
    // The link stays red after the click because the mouse is still over it.
    QCOMPARE(redLinks(), QStringList{link});
    // The address window is only for a failed opening, and here the opener reported success.
    QVERIFY(!m_card->findChild<QDialog *>());
    QVERIFY(m_card->isVisible());
}

void TestAuthorCard::failedOpeningShowsTheAddress()
{
    m_opener.succeeds = false;
    QTest::mouseClick(child("Label7"), Qt::LeftButton);
    QCOMPARE(m_opener.opened.size(), 1);
    // The click has already returned while the window is still up, so the address window does not
    // block in a loop of its own and can be driven from here.
    auto *box = m_card->findChild<QDialog *>(AddressWindow::ObjectName);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    auto *address = box->findChild<QLineEdit *>("address");
    // The window shows the bare e-mail address, without the mailto: prefix that the opener
    // receives.
    QCOMPARE(address->text(), Author::SecondEmail.toString());
    QVERIFY(address->isReadOnly());
    // The whole address is selected from the start, ready to be copied with the keyboard too.
    QCOMPARE(address->selectedText(), address->text());
    QTest::mouseClick(box->findChild<QPushButton *>("copy"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), Author::SecondEmail.toString());
    QVERIFY(m_card->isVisible());
    box->close();
}

// The card and the address window are windows named by their titles, as the program starts.
void TestAuthorCard::screenReadersFindTheWindows()
{
    ProgramStart::exposeWindows();
    m_opener.succeeds = false;
    QTest::mouseClick(child("Label14"), Qt::LeftButton);
    auto *box = m_card->findChild<QDialog *>(AddressWindow::ObjectName);
    QVERIFY(box);
    QCOMPARE(box->findChild<QLineEdit *>("address")->text(), Author::WebPage.toString());
    for (QWidget *w : {static_cast<QWidget *>(m_card.get()), static_cast<QWidget *>(box)}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        // Either role will do, as one of the two is a plain window and the other a dialog; the
        // message names the window, the role found and the class.
        QVERIFY2(iface->role() == QAccessible::Window || iface->role() == QAccessible::Dialog,
                 qPrintable(w->windowTitle() + " " + QString::number(iface->role()) + " " + w->metaObject()->className()));
        QVERIFY(!w->windowTitle().isEmpty());
        QCOMPARE(iface->text(QAccessible::Name), w->windowTitle());
    }
    QCOMPARE(m_card->windowTitle(), QStringLiteral("O autorze"));
    box->close();
}

void TestAuthorCard::moving_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("menu");
    // A left press on the title bar or on a free part of the card drags the window. A right press
    // drags nothing and opens the menu on the card only, and a link is no handle for dragging.
    QTest::newRow("title bar, left") << "Panel3" << Qt::LeftButton << true << false;
    QTest::newRow("card, left") << "card" << Qt::LeftButton << true << false;
    QTest::newRow("title bar, right") << "Panel3" << Qt::RightButton << false << false;
    QTest::newRow("card, right") << "card" << Qt::RightButton << false << true;
    QTest::newRow("link, left") << "Label6" << Qt::LeftButton << false << false;
}

void TestAuthorCard::moving()
{
    QFETCH(QString, place);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);
    QFETCH(bool, menu);
    const QPoint start = m_card->pos();
    const QPoint press = placeInWindow(place);
    const QPoint by(40, 25);
    // Taken before the drag, while the window is still in its first place; the release point is
    // worked out from it.
    const QPoint pressedAt = m_card->mapToGlobal(press);

    QTest::mousePress(m_card.get(), button, {}, press);
    QCOMPARE(m_card->findChild<QMenu *>(QStringLiteral("PopupMenu1"))->isVisible(), menu);
    // An open menu would take the move and the release, and the card would never see them.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QTest::mouseMove(m_card.get(), press + by);
    // The button comes up where the mouse is, wherever the window went.
    QTest::mouseRelease(m_card.get(), button, {}, m_card->mapFromGlobal(pressedAt + by));

    // From 100, 80, where init() asks for the card, a drag by 40, 25 ends at 140, 105; in the rows
    // that don't move, the position must be exactly the old one.
    QCOMPARE(m_card->pos(), moves ? start + by : start);
    QVERIFY(m_card->isVisible());
}

void TestAuthorCard::closing_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("X") << false;
    QTest::newRow("card menu Zamknij") << true;
}

void TestAuthorCard::closing()
{
    QFETCH(bool, byMenu);
    if (byMenu) {
        QWidget *card = child("Panel1");
        // The event carries the same free spot of Panel1 twice, in the panel's own coordinates and
        // on the screen, since the menu opens at a screen position.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(6, 200),
                                card->mapToGlobal(QPoint(6, 200)));
        QCoreApplication::sendEvent(card, &event);
        auto *menu = m_card->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu->isVisible());
        auto *item = m_card->findChild<QAction *>(QStringLiteral("Zamknij1"));
        QCOMPARE(item->text(), QStringLiteral("Zamknij"));
        // The entry is clicked where the menu draws it, so the test covers the way from the mouse
        // to the action and not just the action itself.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    } else {
        auto *button = m_card->findChild<QToolButton *>(QStringLiteral("Zamknij"));
        QCOMPARE(button->text(), QStringLiteral("X"));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY(!m_card->isVisible());
}

QTEST_MAIN(TestAuthorCard)
#include "tst_authorcard.moc"
