#include "shell.h"

#include "F_Main.h"
#include "appstyle.h"
#include "guard.h"
#include "instanceserver.h"
#include "japanese.h"
#include "japanesefont.h"
#include "quitsignals.h"
#include "store.h"
#include "trayicon.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QLockFile>
#include <QTimer>

namespace {

// A window that is never painted (started minimised where the window manager keeps it unmapped)
// must not keep the tray away, nor a second start waiting on the lock, for longer than this.
constexpr int PaintWaitMs = 3000;

} // namespace

Shell::Shell(Platform platform, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_window(std::make_unique<TFrm_Main>(m_platform))
{
    // Ended by the system rather than closed, the program still writes its settings and draft,
    // and an edit in progress is kept aside rather than asked about.
    auto *quitSignals = new QuitSignals(this);
    connect(quitSignals, &QuitSignals::endRequested, m_window.get(), &TFrm_Main::endUnasked);
    connect(m_window.get(), &TFrm_Main::ended, this, &Shell::ended);
    connect(m_window.get(), &TFrm_Main::firstPainted, this, &Shell::settle);
}

Shell::~Shell() = default;

void Shell::setUpApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Nobrisk"));
    // Desktops match the windows to the desktop entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("nobrisk"));
    InstallJapanese(app);

    // One look whatever the desktop's theme; the window applies the colour scheme.
    QApplication::setStyle(new AppStyle);
    InstallJapaneseFont();

    // Post files are written in the locale's charset (QApplication has set the locale). It is
    // fixed once here rather than looked up again for every file a load reads.
    store::SetAnsiCodePage(store::AnsiCodePage());
}

TFrm_Main &Shell::window() const
{
    return *m_window;
}

void Shell::start(const QString &handoverName, std::unique_ptr<QLockFile> startLock,
                  std::unique_ptr<DayFoldersAhead> dayFolders)
{
    m_handoverName = handoverName;
    m_startLock = std::move(startLock);
    m_window->startSoon(std::move(dayFolders));
    QTimer::singleShot(PaintWaitMs, this, &Shell::settle);
    m_window->show();
}

// What the first paint does not need comes right after it.
void Shell::settle()
{
    if (m_settled)
        return;
    m_settled = true;
    // The icon built in, the same as the installed one, so that a build or a portable copy shows
    // it on its windows and in the tray too. Drawn by Qt's SVG plugins at several sizes for the
    // window, it would cost the first paint a millisecond or two; the desktop takes it a moment
    // later. Not looked up in the icon theme: the first lookup reads the theme's folders.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/nobrisk.svg")));
    showTray();
    listen();
}

void Shell::showTray()
{
    if (!m_platform.trayAvailable || !m_platform.trayAvailable())
        return;
    auto *tray = new TrayIcon(this);
    TFrm_Main *window = m_window.get();
    connect(tray, &TrayIcon::clicked, window, &TFrm_Main::toggle);
    connect(tray, &TrayIcon::newNoteChosen, window, &TFrm_Main::showNew);
    ConnectGuarded(m_platform, tray, &TrayIcon::viewerChosen, this, &Shell::openViewer);
    // A close the program asks for always ends it, the window hidden in the tray or not.
    connect(tray, &TrayIcon::quitChosen, window, &QWidget::close);
    window->addCloseToTray();
}

void Shell::openViewer()
{
    m_window->showAndRaise();
    m_window->openViewer();
}

void Shell::listen()
{
    if (m_handoverName.isEmpty())
        return;
    TFrm_Main *window = m_window.get();
    auto *server = new InstanceServer({[window] { window->showAndRaise(); }, [window] { window->toggle(); },
                                       [window] { window->showNew(); },
                                       [window](const QStringList &lines) { return window->postLines(lines); }},
                                      this);
    QString error;
    if (!server->listen(m_handoverName, &error))
        qWarning().noquote() << QStringLiteral(
                                    "%1 で待ち受けできません (%2)。このままでは Nobrisk がもう一つ起動できます")
                                    .arg(m_handoverName, error);
    m_startLock.reset();
}
