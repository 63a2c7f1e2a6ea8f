// Where every window test starts: a fresh temporary folder that stands for the executable's, a
// fake platform, and the main window over them.
#pragma once

#include "F_Main.h"
#include "testplatform.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class WindowFixture
{
protected:
    // A new folder and platform, and no window; false when the folder cannot be made.
    bool newFolder()
    {
        m_window.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_platform = TestPlatform();
        return m_dir->isValid();
    }
    void closeAll()
    {
        m_window.reset();
        m_dir.reset();
    }
    // A new main window over the folder, shown, with the fake platform or one made from it.
    TFrm_Main &showWindow() { return showWindow(m_platform.make(m_dir->path())); }
    TFrm_Main &showWindow(Platform platform)
    {
        m_window = std::make_unique<TFrm_Main>(std::move(platform));
        m_window->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_window.get());
        return *m_window;
    }
    QString postDir() const { return m_dir->path() + QStringLiteral("/Posts"); }
    QString iniPath() const { return m_dir->path() + QStringLiteral("/Settings.ini"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrm_Main> m_window;
    TestPlatform m_platform;
};
