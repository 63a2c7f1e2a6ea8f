/*
 * Builds the tray icon and its three-item menu, and turns each menu choice and each plain click on
 * the icon into a signal of its own; nothing here acts on them. The constructor shows the icon at
 * once. The icon is a child of this object, so it goes with it.
 */
#include "trayicon.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject *parent) : QObject(parent), m_menu(new QMenu), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("Tray"));
    m_menu->setObjectName(QStringLiteral("Menu_Tray"));
    QIcon icon = QGuiApplication::windowIcon();
    // Falls back to the style's standard file icon when no window icon has been set yet, so the
    // tray slot is not left without an image.
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    m_icon->setIcon(icon);
    m_icon->setToolTip(QStringLiteral("Nobrisk"));

    QAction *newNote = m_menu->addAction(QStringLiteral("新しいメモ"));
    newNote->setObjectName(QStringLiteral("Itm_TrayNew"));
    connect(newNote, &QAction::triggered, this, &TrayIcon::newNoteChosen);
    QAction *viewer = m_menu->addAction(QStringLiteral("ビューワー"));
    viewer->setObjectName(QStringLiteral("Itm_TrayViewer"));
    connect(viewer, &QAction::triggered, this, &TrayIcon::viewerChosen);
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(QStringLiteral("終了"));
    quit->setObjectName(QStringLiteral("Itm_TrayQuit"));
    connect(quit, &QAction::triggered, this, &TrayIcon::quitChosen);
    m_icon->setContextMenu(m_menu);

    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only Trigger, the plain click, emits clicked(); a context-menu click, double-click or
        // middle click reports another reason and is dropped.
        if (reason == QSystemTrayIcon::Trigger)
            emit clicked();
    });
    m_icon->show();
}

// The menu has no parent widget (a tray menu is a window of its own), so it is freed here.
TrayIcon::~TrayIcon()
{
    delete m_menu;
}
