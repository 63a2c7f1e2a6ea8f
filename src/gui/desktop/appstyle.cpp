#include "appstyle.h"

#include <QIcon>

AppStyle::AppStyle() : QProxyStyle(QStringLiteral("Fusion"))
{
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // A menu bar asks for the icon of its overflow button when it is made. The main window's bar
    // never overflows (it is as wide as its items at least), and reading the icon's file makes
    // Qt load every image format plugin to learn its format, before the window's first paint.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon();
    return QProxyStyle::standardIcon(icon, option, widget);
}
