#include "trayicon.h"

#include "F_Main.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(TFrm_Main *window)
    : QObject(window), m_window(window), m_menu(new QMenu), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("Tray"));
    m_menu->setObjectName(QStringLiteral("Menu_Tray"));
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        icon = window->style()->standardIcon(QStyle::SP_FileIcon);
    m_icon->setIcon(icon);
    m_icon->setToolTip(QStringLiteral("Nobrisk"));

    QAction *newNote = m_menu->addAction(QStringLiteral("新しいメモ"));
    newNote->setObjectName(QStringLiteral("Itm_TrayNew"));
    connect(newNote, &QAction::triggered, window, &TFrm_Main::showNew);
    QAction *viewer = m_menu->addAction(QStringLiteral("ビューワー"));
    viewer->setObjectName(QStringLiteral("Itm_TrayViewer"));
    connect(viewer, &QAction::triggered, window, [window] {
        window->showAndRaise();
        if (auto *open = window->findChild<QAction *>(QStringLiteral("Menu_Viewer")))
            open->trigger();
    });
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(QStringLiteral("終了"));
    quit->setObjectName(QStringLiteral("Itm_TrayQuit"));
    // A close the program asks for always ends it, the window hidden in the tray or not.
    connect(quit, &QAction::triggered, window, &QWidget::close);
    m_icon->setContextMenu(m_menu);

    connect(m_icon, &QSystemTrayIcon::activated, window, [window](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            window->toggle();
    });
    m_icon->show();
}

// The menu has no parent widget (a tray menu is a window of its own), so it is freed here.
TrayIcon::~TrayIcon()
{
    delete m_menu;
}
