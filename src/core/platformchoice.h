// Which window system the program asks Qt for. On a Wayland session Qt takes native Wayland
// whenever its Wayland plugin is installed, and there a program may neither place its window
// nor keep it above others nor raise it without a token. Through XWayland it may do all three,
// so that is preferred unless the user has chosen a platform.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platformchoice {

// The variables Qt looks at to pick its platform; nothing when one is not set.
struct Environment
{
    std::optional<QByteArray> sessionType;    // XDG_SESSION_TYPE
    std::optional<QByteArray> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<QByteArray> display;        // DISPLAY
    std::optional<QByteArray> qpaPlatform;    // QT_QPA_PLATFORM
};

// This process's variables.
Environment ProcessEnvironment();

// What QT_QPA_PLATFORM is to hold for the window: X11 with native Wayland as the fallback (an
// X server that does not answer must not keep the program from starting), on a session where Qt
// would otherwise take Wayland first and an X server is named. Empty: leave Qt to choose, as it
// does when the user has set a platform (an empty value counts as none, as for Qt).
QByteArray Forced(const Environment &environment);

// Sets QT_QPA_PLATFORM as Forced says for this process, before the application is made (Qt
// reads it there, and a -platform argument still wins over it); true when it did.
bool Force();
// Once the application has its platform: takes the variable back, so that the programs started
// from this one (the browser of a link) choose their own.
void Unforce();

// Whether the window system Qt runs on (QGuiApplication::platformName()) is native Wayland.
bool IsWayland(const QString &platformName);

} // namespace platformchoice
