#pragma once

#include <QList>
#include <QObject>
#include <utility>

// The objects the application owns: the data modules and windows a program
// creates at start-up "through the application". They live until the program
// ends, when FreeApplicationObjects frees those still alive, the last created
// first. An object freed earlier simply leaves the list.
void OwnByApplication(QObject *Object);

// Creates an object of class T (given the arguments) owned by the application.
template <class T, class... Args>
T *CreateByApplication(Args &&...args)
{
    T *object = new T(std::forward<Args>(args)...);
    OwnByApplication(object);
    return object;
}

// The objects the application still owns, in creation order.
QList<QObject *> ApplicationObjects();

// Frees every object the application still owns, the last created first.
void FreeApplicationObjects();
