// The main window's menu bar: 設定 with the window's options and the colour schemes, and the
// commands ビューワー and フォルダ選択 directly on the bar, with the keys that reach them. The
// window reads the options and answers the commands.
#pragma once

#include <QObject>

class ColorSchemeMenu;
class QAction;
class QMainWindow;
class QMenu;

class MainMenu : public QObject
{
    Q_OBJECT

public:
    // Fills the window's menu bar; the window holds the items' shortcuts too, as some platforms
    // hide the bar.
    explicit MainMenu(QMainWindow *window);

    // 設定, for the items of other owners at its end.
    QMenu *setting() const { return m_setting; }
    QAction *alwaysTop() const { return m_itmAlwaysTop; }
    QAction *delCheck() const { return m_itmDelCheck; }
    QAction *search() const { return m_itmSearch; }
    // Kept in the settings even where no tray is, but on the menu only once addCloseToTray.
    QAction *closeToTray() const { return m_itmCloseToTray; }
    QAction *viewer() const { return m_menuViewer; }
    QAction *selectDir() const { return m_menuSelectDir; }
    ColorSchemeMenu *colorSchemes() const { return m_colorSchemes; }

    // A tray is there: 閉じるときトレイに格納 joins the options, below ポスト検索.
    void addCloseToTray();

private:
    QMenu *m_setting;
    QAction *m_itmAlwaysTop;
    QAction *m_itmDelCheck;
    QAction *m_itmSearch;
    QAction *m_itmCloseToTray;
    ColorSchemeMenu *m_colorSchemes;
    QAction *m_menuViewer;
    QAction *m_menuSelectDir;
};
