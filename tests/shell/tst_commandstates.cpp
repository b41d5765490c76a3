// The main window's command states follow from the state alone.

#include "shell/commandstates.h"

#include <QtTest>

using C = MainCommand;
using Lock = Session::Lock;
// Lets a CommandState travel inside a QVariant, which is how the data table stores a column and
// how QFETCH reads it back.
Q_DECLARE_METATYPE(CommandState)

namespace {

QList<C> allCommands()
{
    QList<C> all;
    // Walks the enumerators by number, so the list is complete only while Results stays first,
    // HelpMenu stays last and no value between them is unused.
    for (int c = int(C::Results); c <= int(C::HelpMenu); ++c)
        all << C(c);
    return all;
}

CommandState state(Lock lock, bool clientLocked = false, bool viewerOpen = false, bool wizardOpen = false,
                   bool clientTestActive = false)
{
    CommandState s;
    s.lock = lock;
    s.clientLocked = clientLocked;
    s.viewerOpen = viewerOpen;
    s.wizardOpen = wizardOpen;
    s.clientTestActive = clientTestActive;
    return s;
}

} // namespace

class TestCommandStates : public QObject
{
    Q_OBJECT
private slots:
    void unavailableCommands_data();
    void unavailableCommands();
};

void TestCommandStates::unavailableCommands_data()
{
    QTest::addColumn<CommandState>("state");
    QTest::addColumn<QList<C>>("unavailable");
    const QList<C> testMode = {C::Quit, C::TestsMenu, C::Wizard, C::Results, C::Filter};
    const QList<C> clientLock = {C::FileMenu, C::TestsMenu, C::OptionsMenu, C::SettingsMenu, C::HelpMenu,
                                 C::CheckMenu, C::Restart, C::OwnTestEditor, C::GuessPlace, C::Wizard, C::Draw, C::Results,
                                 C::Filter, C::CheckFiles, C::ClientServer, C::Settings, C::Users, C::LiveScore,
                                 C::WriteToAuthor, C::CloseChild, C::Quit, C::Progress};
    // With nothing open there is no child to close and nothing to print. The viewer row below
    // turns both round: Print and CloseChild become available and DeleteResults goes.
    QTest::newRow("idle") << state(Lock::Idle) << QList<C>{C::Print, C::CloseChild};
    QTest::newRow("test") << state(Lock::Test) << (QList<C>{C::Print} + testMode);
    QTest::newRow("viewer") << state(Lock::Test, false, true)
                            << (QList<C>{C::DeleteResults} + testMode);
    QTest::newRow("wizard open") << state(Lock::Idle, false, false, true)
                                 << QList<C>{C::Print, C::CloseChild, C::TestsMenu, C::Wizard};
    QTest::newRow("client lock") << state(Lock::ClientLock, true) << (QList<C>{C::Print} + clientLock);
    // The teacher's test: the close command only until the test window is active.
    QList<C> clientTest = QList<C>{C::Print} + clientLock;
    clientTest.removeAll(C::CloseChild);
    QTest::newRow("client test opening") << state(Lock::Test, true) << clientTest;
    QTest::newRow("client test active") << state(Lock::Test, true, false, false, true)
                                        << (QList<C>{C::Print} + clientLock);
    // Idle after the client lock gives back what test mode takes, nothing else.
    QList<C> clientIdle = QList<C>{C::Print} + clientLock;
    // Of the 23 commands listed, five go: Quit, TestsMenu, Wizard, Results and Filter. The other
    // 18 stay unavailable, CloseChild among them, because it is in the client lock's list but not
    // in test mode's.
    for (C c : testMode)
        clientIdle.removeAll(c);
    QTest::newRow("idle after client lock") << state(Lock::Idle, true) << clientIdle;
}

void TestCommandStates::unavailableCommands()
{
    QFETCH(CommandState, state);
    QFETCH(QList<C>, unavailable);
    // The != acts as an exclusive or: a listed command must be unavailable and an unlisted one
    // available, so a command disabled by mistake fails as well as one left enabled. The failure
    // message is the command's number in the enum.
    for (C c : allCommands())
        QVERIFY2(state.available(c) != unavailable.contains(c), qPrintable(QString::number(int(c))));
}

QTEST_APPLESS_MAIN(TestCommandStates)
#include "tst_commandstates.moc"
