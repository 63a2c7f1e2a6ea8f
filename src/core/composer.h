// The rules of the compose memo: its character counter and the choice of a post ID that no
// post has yet.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace composer {

// UTF-16 code units, a line break (LF or CR LF) counting as one.
int CharacterCount(const QString &text);
// "12 文字".
QString CounterText(int count);

// How often a taken post ID makes the composer wait a second before it gives up.
inline constexpr int MaxIdWaits = 5;

// The post ID of now, or of a later second when that one is taken: a new post never replaces
// an existing one. Waits one second (through sleep) each time the ID is taken; returns an
// empty string when the ID is still taken after MaxIdWaits waits, as with a clock that stands
// still or went back.
QString FreePostId(const std::function<QDateTime()> &now, const std::function<void(int ms)> &sleep,
                   const std::function<bool(const QString &postId)> &isTaken);

// Makes a new post of the lines, as "Post It !" does: the post ID of now or of the next free
// second (isTaken adds IDs the caller knows to be taken, such as shown cards), its day folder
// and its file. An existing file is never replaced, also not one that another program writes at
// the same moment. Returns the post file; fails with the store's message, or PostIdTaken.
QString MakePost(const QString &postDir, const QStringList &lines, const std::function<QDateTime()> &now,
                 const std::function<void(int ms)> &sleep,
                 const std::function<bool(const QString &postId)> &isTaken = {});

} // namespace composer
