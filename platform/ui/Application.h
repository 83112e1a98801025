#pragma once

#include <QApplication>

namespace plat {

// The program's application object. No exception crosses its event loop: one
// that a handler let escape is handed to plat::Uncaught (shown as an error, or
// reported as a crash) and the loop goes on. It puts the screen's prompt and
// lookup list behind the seams the data modules use.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Tells the program to end: a running event loop stops, and a program that
    // has not started its loop yet finds terminated() set and does not start it.
    static void terminate();
    static bool terminated();
    // Forgets an earlier terminate() (a new start-up).
    static void clearTerminated();
};

} // namespace plat
