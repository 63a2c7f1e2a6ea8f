// The post store: one text file per post, one folder per day, under the post folder.
// Every function works on paths alone; nothing is cached between calls.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace store {

// A post file larger than this is neither read nor written: far above any typed note, and
// small enough that a whole post fits in memory many times over.
inline constexpr qint64 MaxPostFileBytes = 16 * 1024 * 1024;

QString MakePostId(const QDateTime &localTime);
QString DayFolderOf(const QString &postDir, const QString &postId);
QString PostFileOf(const QString &postDir, const QString &postId);
void EnsureDayFolder(const QString &postDir, const QString &postId);
void WritePost(const QString &postFile, const QStringList &lines);
// The bytes WritePost writes for these lines; fails as it does for a post too large.
QByteArray PostBytesOf(const QString &postFile, const QStringList &lines);
// WritePost for a new post: false, writing nothing, when a file of that name exists, also one
// that another program makes at the same moment.
bool CreatePost(const QString &postFile, const QStringList &lines);
QString ReadPostText(const QString &postFile);
// What ReadPostText gives for a post file written with these lines, without reading it back.
QString PostTextOf(const QStringList &lines);
// What ReadPostText gives for a post file that holds these bytes.
QString PostTextOf(const QByteArray &bytes);
QStringList ReadPostLines(const QString &postFile);
QStringList DecodePostLines(const QByteArray &bytes); // the lines of a post file's bytes
void DeletePost(const QString &postDir, const QString &postId);
// DeletePost for the file a post was read from, whatever the case of its name.
void DeletePostFile(const QString &postFile);
// What DeletePostFile refuses before it removes anything: too long a path, a missing day folder,
// a post file without write permission; each with the delete message.
void CheckDeletable(const QString &postFile);
QStringList ListDayFolders(const QString &postDir);
// ListDayFolders for the start: a post folder that does not exist yet has no day folders (the
// first post makes it); one that cannot be listed fails with a message that names it.
QStringList ListDayFoldersIfAny(const QString &postDir);
// Refuses a folder chosen for the posts when something other than a folder has its name or the
// system cannot reach it (a link loop), with a message that names it. A missing folder passes.
void CheckPostDir(const QString &folder);
// Nothing at all has the folder's name (a drive not mounted, a folder not made yet); false also
// when something in the way (a file on the path) makes it an error rather than a missing folder.
bool IsMissingFolder(const QString &folder);
QStringList ListPostFiles(const QString &dayFolder);
// ListPostFiles for a load that goes on past a day folder it cannot list: that folder gives no
// files, and a message that names it is appended to skipped.
QStringList ListPostFilesOrSkip(const QString &dayFolder, QStringList &skipped);
// How many post files ListPostFiles would list, without sorting or naming them; none for a folder
// that is missing or cannot be listed.
qsizetype CountPostFiles(const QString &dayFolder);
// Whether a listing puts the name a before the name b: the order of every listing above.
bool SortsBefore(const QString &a, const QString &b);
// Where a name belongs in a listing in that order: the index of the first entry that does not
// sort before it. A search, so a long listing costs a few comparisons.
qsizetype PlaceInListing(const QStringList &listing, const QString &name);
QString FileNameOf(const QString &path); // the last component of a path
QString FolderOf(const QString &path);   // the path without its last component
QString PostIdOfFile(const QString &postFile);
bool IsPostId(QStringView postId); // 14 digits: a name a card can carry and a time
bool IsDayKey(QStringView name);   // 8 digits: the name of a day folder
QString DateTextOf(const QString &postId);
bool MatchesSearch(const QString &searchText, const QString &postFile);
// What MatchesSearch gives for a post file written with these lines, without reading it back.
bool LinesMatchSearch(const QString &searchText, const QStringList &lines);
void SetAnsiCodePage(const QByteArray &charset); // "CP932", "UTF-8", …; empty: the locale's
QByteArray AnsiCodePage();                       // the charset in force

} // namespace store
