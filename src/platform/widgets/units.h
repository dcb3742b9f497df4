#pragma once
// Units (widgets, timers, the serial unit) are found by their name, which is their objectName.
#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T>
T& findUnit(QObject& window, const char* name)
{
    T* unit = window.findChild<T*>(QString::fromUtf8(name));
    if (unit == nullptr)
        qFatal("unit %s is missing from the window", name);
    return *unit;
}
