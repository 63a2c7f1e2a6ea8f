// What the main window cannot do on native Wayland, where the compositor alone places windows
// and keeps them above others: said once in the window, and 常に前面表示 disabled.
#pragma once

#include <QString>

class QAction;
class QBoxLayout;

namespace platformlimits {

// On native Wayland (platformName as QGuiApplication gives it): adds the notice at the end of
// column and disables alwaysTop, with the reason as its tooltip; its checked state, the user's
// setting, stays for a start on X11. Elsewhere it does nothing.
void Show(QBoxLayout *column, QAction *alwaysTop, const QString &platformName);

} // namespace platformlimits
