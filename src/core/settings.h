// Settings.ini: the window's bounds, the unsent draft, the two options and the post folder.
#pragma once

#include <QString>
#include <QStringList>

namespace settings {

struct Settings
{
    int Left = 0, Top = 0, Width = 280, Height = 480, ForDays = 10;
    QStringList Text;
    bool StayOnTop = false, CheckDel = true;
    QString PostDir;
};

Settings ReadSettings(const QString &iniPath, const QString &defaultPostDir);
void WriteSettings(const QString &iniPath, const Settings &values); // the seven keys only
void WritePostDir(const QString &iniPath, const QString &postDir);
QString EncodeCommaText(const QStringList &lines);
QStringList DecodeCommaText(const QString &text);

} // namespace settings
