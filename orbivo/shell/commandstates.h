#pragma once
// The main window's command states, without any widget: whether a command is available follows
// from the current state alone (the session's lock and what the main window has open), never
// from the order in which earlier states came.

#include "session/session.h"

// The commands and menus of the main window whose state changes.
enum class MainCommand {
    Results, Filter, Print, DeleteResults, CloseChild, Quit, Wizard, Draw, GuessPlace, LiveScore,
    Hardlook, Resolution, Restart, OwnTestEditor, Settings, ClientServer, CheckFiles, Users, Legend, Help, WebPage,
    WriteToAuthor, Licence, About, Progress,
    FileMenu, TestsMenu, CheckMenu, OptionsMenu, SettingsMenu, HelpMenu,
};

struct CommandState
{
    Session::Lock lock = Session::Lock::Idle;
    bool clientLocked = false;     // the classroom client's lock has held since start-up
    bool viewerOpen = false;       // the results viewer is open
    bool wizardOpen = false;       // the wizard was opened since the program was last idle
    bool clientTestActive = false; // a classroom client's test window is the active one

    bool available(MainCommand command) const;
};
