// The 配色 submenu: follow the desktop, light or dark. It applies the chosen scheme to the
// whole application and keeps following the desktop while "system" is chosen.
#pragma once

#include "colorscheme.h"

#include <QObject>

class DesktopAppearance;
class QAction;
class QMenu;

class ColorSchemeMenu : public QObject
{
    Q_OBJECT

public:
    // Adds the submenu to the menu and applies the light scheme until setChoice says otherwise.
    explicit ColorSchemeMenu(QMenu *menu);

    // Checks the item and applies the scheme, without emitting chosen. desktopDark is what the
    // desktop last asked for, until followDesktop() hears from it.
    void setChoice(colorscheme::Choice choice, bool desktopDark);
    // Asks the desktop for its scheme and follows it from now on.
    void followDesktop();
    DesktopAppearance *desktop() const { return m_desktop; }

signals:
    // The user picked an item; the scheme is already applied.
    void chosen(colorscheme::Choice choice);

private:
    void apply();

    colorscheme::Choice m_choice = colorscheme::Choice::System;
    DesktopAppearance *m_desktop;
    QAction *m_items[3] = {};
    // -1 until the first apply, then whether the applied palette is dark.
    int m_appliedDark = -1;
};
