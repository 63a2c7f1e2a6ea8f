// The one place where a failed handler turns into the error dialog: no exception may cross
// the event loop.
#pragma once

#include "platform.h"

#include <QObject>

#include <exception>

template<typename F> void Guarded(const Platform &platform, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        platform.showError(QString::fromUtf8(e.what()));
    }
}

// Connects a signal to a handler of the receiver that runs inside the guard, with the signal's
// first arguments. The platform belongs to the receiver and lives as long as it.
template<typename Sender, typename Signal, typename Receiver, typename... Args>
QMetaObject::Connection ConnectGuarded(const Platform &platform, Sender *sender, Signal signal, Receiver *receiver,
                                       void (Receiver::*handler)(Args...))
{
    return QObject::connect(sender, signal, receiver, [&platform, receiver, handler](Args... args) {
        Guarded(platform, [&] { (receiver->*handler)(args...); });
    });
}
