// The one place where a failed handler turns into the error dialog: no exception may cross
// the event loop.
#pragma once

#include "platform.h"

#include <exception>

template<typename F> void Guarded(const Platform &platform, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        platform.showError(QString::fromUtf8(e.what()));
    }
}
