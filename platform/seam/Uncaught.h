#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace plat {

// What becomes of an exception that no handler caught: the application's event
// loop, a start-up block and the bound editors hand it here. An AbortError is a
// silent stop; an exception that a registered test calls a plain error is shown
// as an ordinary error message; anything else goes to the crash hook.
class Uncaught {
public:
    using PlainErrorTest = std::function<bool(const std::exception &)>;
    using CrashHook = std::function<void(std::exception_ptr error, const QString &message)>;

    // Registers a test for plain errors; answers an id for removePlainError.
    static int addPlainError(PlainErrorTest test);
    static void removePlainError(int id);
    // The crash hook; an empty one restores the default, which shows the message
    // as an error through the prompt. Answers the hook it replaces.
    static CrashHook setCrashHook(CrashHook hook);

    // Shows or reports one exception. Never throws.
    static void handle(std::exception_ptr error);
    // How many errors handle() has shown or reported so far (silent stops not
    // counted): start-up tells by it that its start failed.
    static int shownCount();
    // Runs a block under the same catch; true when it ran to its end.
    static bool run(const std::function<void()> &block);

    // The exception's text for people.
    static QString messageOf(std::exception_ptr error);
    static QString messageOf(const std::exception &error);
    static bool isPlainError(const std::exception &error);
    // The text of a failure that a routine caught and tells itself: a plain
    // error's message as it stands (what the officer is to act on), any
    // other's followed by where it happened (`where`: " / procedure: TfrmX.Save").
    static QString toldText(const std::exception &error, const QString &where);
    static QString toldText(std::exception_ptr error, const QString &where);
};

} // namespace plat
