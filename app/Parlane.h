#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class TfrmPXMainMenu;
class TfrmSplash;

namespace parlane {

// How the desk is started: its command line and, for tests, what runs once
// the window is up and what sees the splash window.
struct DeskStart {
    // The command line after the program's name: a login name and an access
    // level skip the login dialog (for a login mapped to the operating-system user).
    QStringList parameters;
    // Runs the desk once its window is shown; by default the program's event
    // loop until the window closes. Answers the program's exit code.
    std::function<int(TfrmPXMainMenu &)> run;
    // Told of the splash window as soon as it shows.
    std::function<void(TfrmSplash &)> splashShown;
};

// The program: shows the splash window while the data modules are created
// one after the other into their global instances, creates the main window
// (whose creation logs the user in and chooses the facility), then runs the
// desk. When the window's creation ended the start (a cancelled login, no
// right to run the desk, no facility chosen) nothing runs and the objects are
// freed. An exception during start-up goes to the crash hook
// (plat::Uncaught), after which the same objects are freed. At the end every
// object still alive is freed, the last created first; the access module
// logs the user out as it goes. Answers the exit code (1 after a crash).
int StartDesk(const DeskStart &start = {});

} // namespace parlane
