// Qt's dialog boxes behind the dialog seam: each opens without a loop of its own, the call
// returns at once, and the answer reaches the continuation when the user gives it - never once
// the asking window is gone, never twice. The program's end waits for an open message.

#include "platform/closequestion.h"
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QtTest>

#include <memory>

// The data tables keep each cell by its meta-type. These declarations let the two enums be table
// columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Dialogs::Buttons)
Q_DECLARE_METATYPE(Dialogs::Answer)

namespace {

// Returns the first visible top-level widget of type T, or null when there is none. Hidden widgets
// are skipped, so a box that was answered but not yet deleted is not found again. The list has no
// promised order, so a test should keep at most one dialog of a type open.
template <typename T> T *shown()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// Objects given to deleteLater() die only when their DeferredDelete event is handled, and no event
// loop runs between the steps of a test. Sending those events by hand, for every receiver, makes
// the deletion happen here.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Dialogs::install(nullptr);
        Dialogs::useWindows();
    }
    // Runs after each test and each data row, also when a check failed and left early. A box left
    // open would otherwise be picked up by shown() in the next test.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        settle();
    }

    // The button travels as an int and is cast back to StandardButton before the click. Each row
    // clicks a button that its own set offers, since button() gives null for one that is missing.
    void questionAnswersLaterThroughItsContinuation_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<Dialogs::Buttons>("buttons");
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::newRow("Tak") << int(QMessageBox::Yes) << Dialogs::Buttons::YesNo << Dialogs::Answer::Yes;
        QTest::newRow("Nie") << int(QMessageBox::No) << Dialogs::Buttons::YesNo << Dialogs::Answer::No;
        QTest::newRow("Anuluj") << int(QMessageBox::Cancel) << Dialogs::Buttons::YesNoCancel << Dialogs::Answer::Cancel;
        QTest::newRow("OK") << int(QMessageBox::Ok) << Dialogs::Buttons::Ok << Dialogs::Answer::Ok;
    }
    void questionAnswersLaterThroughItsContinuation()
    {
        QFETCH(int, button);
        QFETCH(Dialogs::Buttons, buttons);
        QFETCH(Dialogs::Answer, answer);
        QObject window;
        QList<Dialogs::Answer> answers;
        // The text holds markup on purpose: the box must show the tags as typed, so a name or
        // message with "<" in it is never rendered as rich text.
        Dialogs::get().message(QStringLiteral("Orbivo"), QStringLiteral("<b>Usunąć?</b>"), Dialogs::Icon::Question, buttons,
                               &window, [&answers](Dialogs::Answer a) { answers << a; });
        QVERIFY(answers.isEmpty()); // returned with the box still open
        QMessageBox *box = shown<QMessageBox>();
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), QStringLiteral("<b>Usunąć?</b>"));
        // The row with only an OK button has no Yes button, so the label check is passed over
        // there.
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            QCOMPARE(yes->text(), QStringLiteral("&Tak"));
        // click() emits its signals directly, so the continuation has run by the next line.
        // Comparing the whole list also catches an answer delivered twice.
        box->button(QMessageBox::StandardButton(button))->click();
        QCOMPARE(answers, QList<Dialogs::Answer>{answer});
        settle();
        QVERIFY(!shown<QMessageBox>());
    }

    // Both continuations raise the same counter, so an answer sent down either path is caught. The
    // box is still clicked after its asker is destroyed, which requires that the box is not owned
    // by that object.
    void aClosedWindowHearsNoAnswer()
    {
        auto window = std::make_unique<QObject>();
        int heard = 0;
        Msg::yesNo(QStringLiteral("Orbivo"), QStringLiteral("Zamknąć?"), window.get(), [&heard] { ++heard; },
                   [&heard] { ++heard; });
        QMessageBox *box = shown<QMessageBox>();
        QVERIFY(box);
        window.reset(); // the window that asked is gone before the answer
        box->button(QMessageBox::Yes)->click();
        QCOMPARE(heard, 0);
    }

    void aMessageOutlivesTheWindowThatToldItAndTheEndWaitsForIt()
    {
        auto *window = new QWidget;
        window->show();
        // With an active window present, the box could have taken it as its parent. It must not,
        // because deleting a parent deletes its children and the message would vanish with the
        // window.
        QApplication::setActiveWindow(window);
        Msg::error(QStringLiteral("Orbivo"), QStringLiteral("Brak pliku"));
        QMessageBox *box = shown<QMessageBox>();
        QVERIFY(box);
        QVERIFY(!box->parent());
        bool ended = false;
        Dialogs::get().whenAnswered([&ended] { ended = true; });
        delete window;
        settle();
        // The pointer is compared with a freshly found box before it is used again, which proves
        // that the box outlived the window.
        QVERIFY(shown<QMessageBox>() == box); // still there to be read
        QVERIFY(!ended);
        box->button(QMessageBox::Ok)->click();
        QVERIFY(ended);
        bool now = false;
        Dialogs::get().whenAnswered([&now] { now = true; });
        QVERIFY(now); // nothing open: at once
    }

    // A window's closing that asks first: a yes given inside the question's call lets the same
    // close event close the window; a later yes closes it again; no answer keeps it.
    void aCloseQuestionClosesOnceWhenAnswered()
    {
        int closedAgain = 0;
        const auto again = [&closedAgain] { ++closedAgain; };
        // Here yes() runs before closesNow returns, so the result is true and the second closing
        // must not be called: the close event in hand is enough.
        QVERIFY(CloseQuestion::closesNow([](const std::function<void()> &yes) { yes(); }, again));
        QCOMPARE(closedAgain, 0);

        // The stored copy of yes is called after closesNow has returned false. Only then does it
        // call the second closing, once.
        std::function<void()> later;
        QVERIFY(!CloseQuestion::closesNow([&later](const std::function<void()> &yes) { later = yes; }, again));
        QCOMPARE(closedAgain, 0);
        later();
        QCOMPARE(closedAgain, 1);

        // A question that never calls yes leaves the count at the 1 reached above.
        QVERIFY(!CloseQuestion::closesNow([](const std::function<void()> &) {}, again));
        QCOMPARE(closedAgain, 1);
    }

    void inputAnswersWithTheTextTyped()
    {
        QObject window;
        QList<QPair<bool, QString>> answers;
        const auto ask = [&] {
            Dialogs::get().input(QStringLiteral("Nowy użytkownik"), QStringLiteral("Wpisz imię i nazwisko"),
                                 QStringLiteral("Test: "), &window,
                                 [&answers](bool given, const QString &text) { answers.append({given, text}); });
        };
        ask();
        QVERIFY(answers.isEmpty());
        QInputDialog *dialog = shown<QInputDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->textValue(), QStringLiteral("Test: "));
        dialog->setTextValue(QStringLiteral("Ola Lis"));
        dialog->accept();
        ask();
        // No deletion is forced between the two questions. The first dialog may still exist, but
        // accept() hid it, so shown() finds the second.
        shown<QInputDialog>()->reject();
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.at(0), qMakePair(true, QStringLiteral("Ola Lis")));
        // Only the flag is checked for a refused input; the text that comes with it is left open.
        QVERIFY(!answers.at(1).first);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
