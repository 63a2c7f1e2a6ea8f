/*
 * Sets XDG_ACTIVATION_TOKEN for the object's lifetime and unsets it afterwards, only on Wayland
 * and only with a non-empty token.
 */
#include "activationtoken.h"

#include "platformchoice.h"

namespace {

constexpr char Variable[] = "XDG_ACTIVATION_TOKEN";

} // namespace

ActivationToken::ActivationToken(const QString &token, const QString &platformName)
{
    if (token.isEmpty() || !platformchoice::IsWayland(platformName))
        return;
    m_lent = qputenv(Variable, token.toUtf8());
}

ActivationToken::~ActivationToken()
{
    if (m_lent)
        qunsetenv(Variable);
}
