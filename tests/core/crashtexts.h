// The texts that the crash test's writer process writes, version after version, and that the
// test expects to find whole afterwards. Large enough that a kill often lands inside a write.
#pragma once

#include "settings.h"
#include "store.h"

#include <QStringList>

namespace crashtexts {

inline constexpr int PostCount = 5;

inline QString postIdOf(int post)
{
    return QStringLiteral("2024030409000%1").arg(post);
}

inline QStringList versionLines(const QString &what, qint64 version, int count)
{
    QStringList lines{what, QStringLiteral("version %1").arg(version)};
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("%1 行目、版 %2: 書きかけのファイルは残らない").arg(i).arg(version));
    return lines;
}

inline QStringList postLines(int post, qint64 version)
{
    return versionLines(QStringLiteral("post %1").arg(post), version, 1500);
}

inline QStringList draftLines(qint64 version)
{
    return versionLines(QStringLiteral("draft"), version, 300);
}

inline settings::Settings settingsOf(qint64 version)
{
    settings::Settings values;
    values.Left = int(version);
    values.Text = draftLines(version);
    return values;
}

// The version a text was written with, from its second line; -1 when there is none.
inline qint64 versionOf(const QStringList &lines)
{
    if (lines.size() < 2 || !lines.at(1).startsWith(QStringLiteral("version ")))
        return -1;
    bool ok = false;
    const qint64 version = lines.at(1).mid(8).toLongLong(&ok);
    return ok ? version : -1;
}

} // namespace crashtexts
