// Whether the desktop asks applications to be dark, as the XDG desktop portal tells it over
// D-Bus, followed while the program runs.
#pragma once

#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

class DesktopAppearance : public QObject
{
    Q_OBJECT

public:
    // Until start(), and for good when there is no session bus or no portal, the desktop counts
    // as light, or as assume() says.
    explicit DesktopAppearance(QObject *parent = nullptr);

    bool prefersDark() const { return m_prefersDark; }
    // What the desktop asked for when the program last heard from it, taken without a word.
    void assume(bool dark);
    // Asks the portal without waiting for it, and follows its changes from now on. Connecting to
    // the session bus costs a few milliseconds, so this comes after the window is up.
    void start();

signals:
    void prefersDarkChanged(bool dark);

public slots:
    // The portal's SettingChanged signal.
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private slots:
    // SettingChanged as it comes from the bus.
    void portalSignal(const QDBusMessage &message);

private:
    void read(const QString &method);
    void answered(QDBusPendingCallWatcher *call, const QString &method);
    void setPrefersDark(bool dark);

    bool m_prefersDark = false;
    // A SettingChanged that came first is newer than any answer to the first read.
    bool m_changedBeforeAnswer = false;
};
