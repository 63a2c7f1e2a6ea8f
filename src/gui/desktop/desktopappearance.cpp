#include "desktopappearance.h"

#include "colorscheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.portal.Desktop"_s;
const QString Path = u"/org/freedesktop/portal/desktop"_s;
const QString Interface = u"org.freedesktop.portal.Settings"_s;
const QString Appearance = u"org.freedesktop.appearance"_s;
const QString ColorSchemeKey = u"color-scheme"_s;
// A portal that is slow to start must not leave the window in the wrong scheme for long; one
// that never answers costs nothing but this wait in the background.
constexpr int ReadTimeoutMs = 3000;

// The value inside however many D-Bus variants wrap it: Read wraps it twice, ReadOne and the
// signal once.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject *parent) : QObject(parent)
{
}

void DesktopAppearance::assume(bool dark)
{
    m_prefersDark = dark;
}

void DesktopAppearance::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The whole message rather than typed arguments: the bus matches a slot with a variant
    // argument against the signal's arguments less reliably than one that takes the message.
    bus.connect(Service, Path, Interface, u"SettingChanged"_s, this, SLOT(portalSignal(QDBusMessage)));
    // Newer portals answer ReadOne with the value itself; older ones know only Read.
    read(u"ReadOne"_s);
}

void DesktopAppearance::read(const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, method);
    message << Appearance << ColorSchemeKey;
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, ReadTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) { answered(finished, method); });
}

void DesktopAppearance::answered(QDBusPendingCallWatcher *call, const QString &method)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        // No portal, or one without this setting: the desktop stays light.
        if (method == u"ReadOne" && reply.error().type() == QDBusError::UnknownMethod)
            read(u"Read"_s);
        return;
    }
    if (!m_changedBeforeAnswer)
        setPrefersDark(colorscheme::PortalValueIsDark(unwrapped(QVariant::fromValue(reply.value()))));
}

void DesktopAppearance::portalSignal(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(2).userType() == qMetaTypeId<QDBusVariant>())
        settingChanged(arguments.at(0).toString(), arguments.at(1).toString(),
                       qvariant_cast<QDBusVariant>(arguments.at(2)));
}

void DesktopAppearance::settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (nameSpace != Appearance || key != ColorSchemeKey)
        return;
    m_changedBeforeAnswer = true;
    setPrefersDark(colorscheme::PortalValueIsDark(unwrapped(value.variant())));
}

void DesktopAppearance::setPrefersDark(bool dark)
{
    if (dark == m_prefersDark)
        return;
    m_prefersDark = dark;
    emit prefersDarkChanged(dark);
}
