// A later start's activation token, lent to the window system while the running copy brings its
// window to the front. On native Wayland a window may take the focus only with a token the
// compositor handed to whatever the user started; Qt's Wayland plugin reads it from
// XDG_ACTIVATION_TOKEN when a window asks to be activated. Elsewhere there is nothing to lend.
#pragma once

#include <QString>

class ActivationToken
{
public:
    // platformName as QGuiApplication gives it; an empty token lends nothing.
    ActivationToken(const QString &token, const QString &platformName);
    // Takes the token back when it was not used: it is good for this activation only.
    ~ActivationToken();

    ActivationToken(const ActivationToken &) = delete;
    ActivationToken &operator=(const ActivationToken &) = delete;

private:
    bool m_lent = false;
};
