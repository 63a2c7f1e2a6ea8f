#include "mainmenu.h"

#include "colorschememenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

MainMenu::MainMenu(QMainWindow *window) : QObject(window)
{
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MenuBar1"));
    m_setting = bar->addMenu(QStringLiteral("設定"));
    m_setting->setObjectName(QStringLiteral("Menu_Setting"));

    m_itmAlwaysTop = m_setting->addAction(QStringLiteral("常に前面表示"));
    m_itmAlwaysTop->setObjectName(QStringLiteral("Itm_AlwaysTop"));
    m_itmAlwaysTop->setCheckable(true);

    m_itmDelCheck = m_setting->addAction(QStringLiteral("削除時に確認する"));
    m_itmDelCheck->setObjectName(QStringLiteral("Itm_DelCheck"));
    m_itmDelCheck->setCheckable(true);
    m_itmDelCheck->setChecked(true);

    m_itmSearch = m_setting->addAction(QStringLiteral("ポスト検索"));
    m_itmSearch->setObjectName(QStringLiteral("Itm_Search"));
    m_itmSearch->setCheckable(true);
    m_itmSearch->setShortcut(QKeySequence::Find);
    m_itmSearch->setShortcutContext(Qt::WindowShortcut);
    m_itmSearch->setToolTip(QStringLiteral("ポスト検索 (Ctrl+F)"));
    window->addAction(m_itmSearch);

    m_itmCloseToTray = new QAction(QStringLiteral("閉じるときトレイに格納"), this);
    m_itmCloseToTray->setObjectName(QStringLiteral("Itm_CloseToTray"));
    m_itmCloseToTray->setCheckable(true);
    m_setting->addSeparator();
    m_colorSchemes = new ColorSchemeMenu(m_setting);

    // An action directly on the bar shows no shortcut, so its tooltip names it.
    m_menuViewer = bar->addAction(QStringLiteral("ビューワー"));
    m_menuViewer->setObjectName(QStringLiteral("Menu_Viewer"));
    m_menuViewer->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), QKeySequence(Qt::ALT | Qt::Key_V)});
    m_menuViewer->setShortcutContext(Qt::WindowShortcut);
    m_menuViewer->setToolTip(QStringLiteral("ビューワーを開く (Ctrl+Shift+V)"));
    window->addAction(m_menuViewer);

    m_menuSelectDir = bar->addAction(QStringLiteral("フォルダ選択"));
    m_menuSelectDir->setObjectName(QStringLiteral("Menu_SelectDir"));
    m_menuSelectDir->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
    m_menuSelectDir->setShortcutContext(Qt::WindowShortcut);
    m_menuSelectDir->setToolTip(QStringLiteral("フォルダ選択 (Alt+F)"));
    window->addAction(m_menuSelectDir);

    // F10 opens the first menu, as on other desktops; arrows and Enter go on from there. The
    // bar's access keys (Alt+S 設定, Alt+V ビューワー, Alt+F フォルダ選択) stand in for
    // mnemonics: the Japanese captions stay as they are, with no letter to underline.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("Act_MenuBar"));
    menuKey->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_S)});
    menuKey->setShortcutContext(Qt::WindowShortcut);
    window->addAction(menuKey);
    connect(menuKey, &QAction::triggered, bar, [this, bar] { bar->setActiveAction(m_setting->menuAction()); });

    // Every item stays on the bar, whatever the font: none goes behind an overflow button.
    window->setMinimumWidth(bar->sizeHint().width());
}

void MainMenu::addCloseToTray()
{
    const QList<QAction *> items = m_setting->actions();
    m_setting->insertAction(items.value(items.indexOf(m_itmSearch) + 1), m_itmCloseToTray);
}
