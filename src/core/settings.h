// Settings.ini: the window's bounds, the unsent draft, the two options and the post folder.
#pragma once

#include "colorscheme.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace settings {

// A Settings.ini larger than this is not read: it holds a few keys and one draft.
inline constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

struct Settings
{
    int Left = 0, Top = 0, Width = 280, Height = 480, ForDays = 10;
    QStringList Text;
    bool StayOnTop = false, CheckDel = true;
    QString PostDir;
    // Maximized=1 in [position]: the window opens maximised over the normal bounds above.
    bool Maximized = false;
    // CloseToTray=1 in [Content]: the close box hides the window into the tray.
    bool CloseToTray = false;
    // ColorScheme in [Content]: system, light or dark.
    colorscheme::Choice ColorScheme = colorscheme::Choice::System;
    // DesktopDark=1 in [Content]: the desktop last asked for dark. The window opens in that
    // scheme and switches only if the desktop, asked once the window is up, has changed since.
    bool DesktopDark = false;
    // EditId= and EditText= in [Content]: a post's edit kept aside when the program ended without
    // being able to ask about it; its ID (empty: none) and the edit memo's lines as comma text.
    QString EditId;
    QStringList EditText;
};

Settings ReadSettings(const QString &iniPath, const QString &defaultPostDir);
// ReadSettings on the bytes of a file already read (empty: no file).
Settings ParseSettings(const QByteArray &bytes, const QString &defaultPostDir);
// The seven keys, and Maximized=1 when maximised. A file without Maximized gets none while the
// window is not maximised; one that holds it gets Maximized=0. CloseToTray follows the same
// rule, and so does DesktopDark. An edit kept aside is written with its two keys; without one, both keys go.
void WriteSettings(const QString &iniPath, const Settings &values);
// The unsent draft alone, as a single-key update of Text in [Content], so that it is on disk
// within moments of typing and not only at close. Every other entry stays as it is. Fails with
// the open or create message of the file.
void WriteDraft(const QString &iniPath, const QStringList &lines);
// The edit of a post kept aside, as EditId and EditText alone, in one write; every other entry
// stays as it is. Fails with the open or create message of the file.
void WriteKeptEdit(const QString &iniPath, const QString &postId, const QStringList &lines);
// Takes EditId and EditText out of the file; a file without them is not written.
void RemoveKeptEdit(const QString &iniPath);
// Refuses a folder the file cannot give back as it is: one with a line break, or one that
// begins or ends with a blank, which the reader would trim away.
void WritePostDir(const QString &iniPath, const QString &postDir);
// The colour scheme alone, as a single-key update of ColorScheme in [Content], when the user
// picks one; the whole-file write at close leaves it as it is.
void WriteColorScheme(const QString &iniPath, colorscheme::Choice choice);
QString EncodeCommaText(const QStringList &lines);
QStringList DecodeCommaText(const QString &text);

} // namespace settings
