#pragma once

#include <QList>
#include <QString>

namespace plat {

// A mounted file system, as the settings search sees it.
struct Volume {
    QString rootPath;
    QString fileSystemType;
    bool removable = false; // removable or optical media: never searched
};

// The operating system as the program asks about it. Tests put a fake in place.
class System {
public:
    virtual ~System() = default;
    // The signed-in user, from the password database (not from the environment).
    virtual QString userName() const;
    virtual QString computerName() const;
    // The program's file name without folder.
    virtual QString programName() const;
    // The folder of the program file.
    virtual QString programFolder() const;
    virtual qint64 processId() const;
    // Whether a process of this id is running on this machine.
    virtual bool processAlive(qint64 pid) const;
    // Local and network file systems, then the rest, in mount-path order.
    virtual QList<Volume> volumes() const;

    static const System &current();
    // Not owned; nullptr goes back to the real system.
    static void setCurrent(const System *system);
};

} // namespace plat
