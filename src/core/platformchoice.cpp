/*
 * Reads the four variables Qt uses to choose a window system, decides from them whether to put X11
 * ahead of Wayland, and sets or clears QT_QPA_PLATFORM for this process. Forced works on any
 * Environment, not only this one's; Force must run before the application is made, and Unforce
 * after it has its platform.
 */
#include "platformchoice.h"

namespace platformchoice {

namespace {

std::optional<QByteArray> variable(const char *name)
{
    // An unset variable gives nothing, while a set but empty one gives an empty array; the Wayland
    // test below counts the latter as set.
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

} // namespace

Environment ProcessEnvironment()
{
    return {variable("XDG_SESSION_TYPE"), variable("WAYLAND_DISPLAY"), variable("DISPLAY"),
            variable("QT_QPA_PLATFORM")};
}

QByteArray Forced(const Environment &environment)
{
    if (environment.qpaPlatform && !environment.qpaPlatform->isEmpty())
        return {};
    // The same test Qt makes before it puts Wayland in front of X11.
    const bool waylandFirst = environment.waylandDisplay || environment.sessionType == "wayland";
    const bool xServer = environment.display && !environment.display->isEmpty();
    // With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 this is "xcb;wayland"; with DISPLAY empty or
    // unset it is empty.
    return waylandFirst && xServer ? QByteArrayLiteral("xcb;wayland") : QByteArray();
}

bool Force()
{
    const QByteArray forced = Forced(ProcessEnvironment());
    return !forced.isEmpty() && qputenv("QT_QPA_PLATFORM", forced);
}

void Unforce()
{
    qunsetenv("QT_QPA_PLATFORM");
}

bool IsWayland(const QString &platformName)
{
    return platformName.startsWith(QLatin1String("wayland"));
}

} // namespace platformchoice
