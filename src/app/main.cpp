// Nobrisk: jot short notes into a folder of plain text files.
#include "F_Main.h"
#include "japanese.h"
#include "japanesefont.h"
#include "quitsignals.h"
#include "store.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nobrisk"));
    // Desktops match the windows to the desktop entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("nobrisk"));
    installJapanese(app);

    // One look whatever the desktop's theme; the window applies the colour scheme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    InstallJapaneseFont();

    // Post files are written in the locale's charset (QApplication has set the locale). It is
    // fixed once here rather than looked up again for every file a load reads.
    store::SetAnsiCodePage(store::AnsiCodePage());

    TFrm_Main window(Platform::desktop());
    // Ended by the system rather than closed, the program still writes its settings and draft.
    QuitSignals quitSignals(&window);
    window.show();
    return app.exec();
}
