#include "shell/commandstates.h"

#include <initializer_list>

namespace {

using C = MainCommand;

bool among(C command, std::initializer_list<C> commands)
{
    for (C c : commands) {
        if (c == command)
            return true;
    }
    return false;
}

// What a test in progress (or the results viewer) takes away.
bool takenByTest(C c)
{
    return among(c, {C::Quit, C::TestsMenu, C::Wizard, C::Results, C::Filter});
}

// What the classroom client's lock takes away: everything the teacher's server controls.
bool takenByClientLock(C c)
{
    return among(c, {C::FileMenu, C::TestsMenu, C::OptionsMenu, C::SettingsMenu, C::HelpMenu, C::CheckMenu,
                     C::Restart, C::OwnTestEditor, C::GuessPlace, C::Wizard, C::Draw, C::Results, C::Filter, C::CheckFiles,
                     C::ClientServer, C::Settings, C::Users, C::LiveScore, C::WriteToAuthor, C::CloseChild,
                     C::Quit, C::Progress});
}

} // namespace

bool CommandState::available(MainCommand c) const
{
    const bool test = lock == Session::Lock::Test;
    switch (c) {
    case C::Print:
        return viewerOpen;
    case C::CloseChild:
        // A child window is open; a classroom client's test closes only when the server says so.
        return test && !clientTestActive;
    default:
        break;
    }
    if (viewerOpen && among(c, {C::Results, C::DeleteResults}))
        return false;
    if (wizardOpen && among(c, {C::TestsMenu, C::Wizard}))
        return false;
    if (test && takenByTest(c))
        return false;
    // Back to idle after the client's lock: what test mode takes is given back.
    if (clientLocked && takenByClientLock(c))
        return lock == Session::Lock::Idle && takenByTest(c);
    return true;
}
