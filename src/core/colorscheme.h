// The colour scheme the user chooses, as Settings.ini keeps it, and what the desktop's
// appearance setting means for it.
#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

namespace colorscheme {

enum class Choice { System, Light, Dark };

// "system", "light" or "dark"; anything else, an empty value included, is System: a value some
// later version writes must not leave the window in a scheme the user never chose.
Choice ChoiceFromText(QStringView text);
QString TextOf(Choice choice);

// The value of org.freedesktop.appearance color-scheme, already unwrapped from its D-Bus
// variants: 1 asks for dark; 0 (no preference), 2 (light) and anything else mean light.
bool PortalValueIsDark(const QVariant &value);

// Whether the window is dark, given the choice and what the desktop asks for.
bool IsDark(Choice choice, bool desktopPrefersDark);

} // namespace colorscheme
