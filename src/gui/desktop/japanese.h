// The program speaks Japanese whatever the system's locale: Qt's own dialogs, buttons and the
// calendar pop-up included.
#pragma once

class QApplication;

// Makes Japanese (Japan) the default locale and installs Qt's Japanese translation. Returns
// whether the translation was found; without it Qt's own texts stay in English.
bool InstallJapanese(QApplication &app);
