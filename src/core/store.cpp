// The post store: post IDs and paths, the post file format, listings of the folder tree, and the
// search predicate that decides which post files get a card.
#include "store.h"

#include "ansicodepage.h"
#include "bytemark.h"
#include "errors.h"
#include "makefolders.h"
#include "settings.h"
#include "textlines.h"
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace store {

namespace {

// Paths of these lengths and longer are refused, as systems that limit a path to 260
// characters refuse them: a post folder synced with such a machine must hold nothing there that
// could not be opened.
constexpr qsizetype MaxListedPath = 248;
constexpr qsizetype MaxFilePath = 260;

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Whether a post folder exists, and why it cannot be listed when it cannot.
struct PostDirState
{
    bool exists = false;
    QString problem;
};

PostDirState postDirState(const QString &postDir)
{
    struct stat st;
    if (::stat(QFile::encodeName(postDir).constData(), &st) != 0)
        return {false, errno == ENOENT ? QString() : errors::SystemDescription(errno)};
    return {true, S_ISDIR(st.st_mode) ? QString() : QString::fromUtf16(errors::NotAFolder)};
}

QString decodePost(const QByteArray &bytes)
{
    if (const std::optional<QString> text = bytemark::DecodeMarked(bytes))
        return *text;
    return ansi::Decode(bytes);
}

// What a post file written with these lines reads back as: a character the code page lacks
// comes back as the code page writes it.
QString writtenText(const QStringList &lines)
{
    return decodePost(ansi::EncodeWithMark(lines.join(QStringLiteral("\r\n"))));
}

// A post's text from its file's decoded content: its lines joined by CR LF, a final line break
// kept.
QString postText(const QString &decoded)
{
    QString result = textlines::Split(decoded).join(QStringLiteral("\r\n"));
    if (decoded.endsWith(QStringLiteral("\r\n")))
        result += QStringLiteral("\r\n");
    return result;
}

// Whether the search text is among a post file's lines as the comma text shows them; a blank
// search takes every post.
bool linesMatch(const QString &searchText, const QStringList &fileLines)
{
    // Only blanks and control characters count as empty; U+3000 is a character to search for.
    if (textlines::IsBlank(searchText))
        return true;
    return settings::EncodeCommaText(fileLines).contains(searchText, Qt::CaseSensitive);
}

// Names sort character by character with letters upper-cased, and the exact names break ties,
// so that a.txt and A.txt come out in the same order whatever order the folder hands them in.
// A digit-only name, as day folders and posts have, is its own key.
QString sortKey(const QString &name)
{
    QString key = name;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar upper = key.at(i).toUpper();
        if (upper != key.at(i))
            key[i] = upper;
    }
    return key;
}

// The order of two names by their keys: one comparison of the keys decides but for names equal
// in all but case, which the exact names order.
bool keyedBefore(const QString &keyA, const QString &a, const QString &keyB, const QString &b)
{
    const int byKey = keyA.compare(keyB);
    return byKey != 0 ? byKey < 0 : a < b;
}

// The key is made once per name rather than at every comparison.
void sortNames(QStringList &names)
{
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (QString &name : names) {
        QString key = sortKey(name);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return keyedBefore(a.first, a.second, b.first, b.second); });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].second);
}

bool isDigits(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

enum class Want { Folders, TextFiles };

// What a listing found, or why it found nothing: the reason alone, without the folder's path,
// so that each caller can word its message. A failure of the system call has its errno.
struct Listing
{
    QStringList paths;
    QString failure;
    int errorNumber = 0;
};

// What an entry of a folder is, after following a symlink. Only regular files can be posts: a
// named pipe, socket or device named like one would block or never end its read. A link that
// leads nowhere is listed as a file, so that the read reports it.
enum class Kind { Folder, File, Other };

Kind kindOf(DIR *dir, const dirent *entry)
{
    switch (entry->d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return Kind::Other;
    }
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0)
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

// .txt in any case; checked on the raw name, whose last bytes are those of the name in UTF-8.
bool isTextFileName(const char *rawName)
{
    const size_t length = qstrlen(rawName);
    return length >= 4 && qstrnicmp(rawName + length - 4, ".txt", 4) == 0;
}

// Lists a folder by its entries' names and types only; no entry is opened.
Listing listFolder(const QString &folder, Want want)
{
    if (folder.size() >= MaxListedPath)
        return {{}, QString::fromUtf16(errors::PathTooLong)};
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {{}, QString::fromUtf16(errors::PathNotFound)};
        return {{}, errors::SystemDescription(error), error};
    }
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const char *rawName = entry->d_name;
        if (qstrcmp(rawName, ".") == 0 || qstrcmp(rawName, "..") == 0)
            continue;
        const Kind kind = kindOf(dir, entry);
        const QString name = QFile::decodeName(rawName);
        if (want == Want::Folders ? kind == Kind::Folder : kind == Kind::File && isTextFileName(rawName))
            names.append(name);
    }
    sortNames(names);
    for (QString &name : names)
        name = joined(folder, name);
    return {names, {}};
}

// The missing folder and the over-long path have the fixed texts of the listings; any other
// failure names the folder, since the system's text alone ("Permission denied") does not say
// which folder it was.
QStringList listedOrThrow(const QString &folder, Want want)
{
    const Listing listing = listFolder(folder, want);
    if (listing.failure.isEmpty())
        return listing.paths;
    throw NobriskError(listing.errorNumber != 0 ? errors::ListMessage(folder, listing.failure) : listing.failure);
}

} // namespace

QString MakePostId(const QDateTime &localTime)
{
    // The format has no fraction field, so 23:59:59.999 stays in second 59.
    return localTime.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString DayFolderOf(const QString &postDir, const QString &postId)
{
    return postDir + u'/' + postId.left(8);
}

QString PostFileOf(const QString &postDir, const QString &postId)
{
    return DayFolderOf(postDir, postId) + u'/' + postId + QStringLiteral(".txt");
}

void EnsureDayFolder(const QString &postDir, const QString &postId)
{
    // Reported as the write that follows would fail, but with the reason the folder could not be
    // made, which that write would only see as a missing folder.
    if (const int error = MakeFolders(DayFolderOf(postDir, postId)))
        throw NobriskError(errors::CreateMessage(PostFileOf(postDir, postId), error));
}

void WritePost(const QString &postFile, const QStringList &lines)
{
    WriteFileAtomically(postFile, PostBytesOf(postFile, lines));
}

QByteArray PostBytesOf(const QString &postFile, const QStringList &lines)
{
    QByteArray bytes = ansi::EncodeWithMark(lines.join(QStringLiteral("\r\n")));
    // A post the reader would refuse is not written: the text stays where it was typed.
    if (bytes.size() > MaxPostFileBytes)
        throw NobriskError(errors::CreateMessage(postFile, errors::TooLarge(MaxPostFileBytes)));
    return bytes;
}

bool CreatePost(const QString &postFile, const QStringList &lines)
{
    return CreateNewFile(postFile, PostBytesOf(postFile, lines));
}

QString ReadPostText(const QString &postFile)
{
    return PostTextOf(ReadWholeFile(postFile, MaxPostFileBytes));
}

QString PostTextOf(const QStringList &lines)
{
    return postText(writtenText(lines));
}

QString PostTextOf(const QByteArray &bytes)
{
    return postText(decodePost(bytes));
}

QStringList ReadPostLines(const QString &postFile)
{
    return DecodePostLines(ReadWholeFile(postFile, MaxPostFileBytes));
}

QStringList DecodePostLines(const QByteArray &bytes)
{
    return textlines::Split(decodePost(bytes));
}

void DeletePost(const QString &postDir, const QString &postId)
{
    DeletePostFile(PostFileOf(postDir, postId));
}

void DeletePostFile(const QString &postFile)
{
    CheckDeletable(postFile);
    if (::unlink(QFile::encodeName(postFile).constData()) != 0)
        throw NobriskError(errors::DeleteMessage(postFile, errors::SystemDescription(errno)));
}

void CheckDeletable(const QString &postFile)
{
    const auto fail = [&postFile](const QString &reason) {
        throw NobriskError(errors::DeleteMessage(postFile, reason));
    };
    if (postFile.size() >= MaxFilePath)
        fail(QString::fromUtf16(errors::PathTooLong));
    if (!QFileInfo(QFileInfo(postFile).path()).isDir())
        fail(QString::fromUtf16(errors::PathNotFound));
    // A post the user made read-only is protected from the delete as from the writer, although
    // the system would remove it: only the folder's permissions decide that.
    struct stat st;
    if (::lstat(QFile::encodeName(postFile).constData(), &st) == 0 && !S_ISDIR(st.st_mode) &&
        IsReadOnlyMode(st.st_mode))
        fail(errors::SystemDescription(EACCES));
}

QStringList ListDayFolders(const QString &postDir)
{
    return listedOrThrow(postDir, Want::Folders);
}

QStringList ListDayFoldersIfAny(const QString &postDir)
{
    const PostDirState state = postDirState(postDir);
    if (!state.problem.isEmpty())
        throw NobriskError(errors::ListMessage(postDir, state.problem));
    return state.exists ? ListDayFolders(postDir) : QStringList();
}

void CheckPostDir(const QString &folder)
{
    const PostDirState state = postDirState(folder);
    if (!state.problem.isEmpty())
        throw NobriskError(errors::PostDirMessage(folder, state.problem));
}

bool IsMissingFolder(const QString &folder)
{
    const PostDirState state = postDirState(folder);
    return !state.exists && state.problem.isEmpty();
}

QStringList ListPostFiles(const QString &dayFolder)
{
    return listedOrThrow(dayFolder, Want::TextFiles);
}

QStringList ListPostFilesOrSkip(const QString &dayFolder, QStringList &skipped)
{
    const Listing listing = listFolder(dayFolder, Want::TextFiles);
    if (!listing.failure.isEmpty())
        skipped.append(errors::ListMessage(dayFolder, listing.failure));
    return listing.paths;
}

qsizetype CountPostFiles(const QString &dayFolder)
{
    if (dayFolder.size() >= MaxListedPath)
        return 0;
    DIR *dir = ::opendir(QFile::encodeName(dayFolder).constData());
    if (dir == nullptr)
        return 0;
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    qsizetype count = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (isTextFileName(entry->d_name) && kindOf(dir, entry) == Kind::File)
            ++count;
    }
    return count;
}

bool SortsBefore(const QString &a, const QString &b)
{
    return keyedBefore(sortKey(a), a, sortKey(b), b);
}

qsizetype PlaceInListing(const QStringList &listing, const QString &name)
{
    const QString key = sortKey(name);
    const auto at = std::partition_point(listing.cbegin(), listing.cend(), [&](const QString &entry) {
        return keyedBefore(sortKey(entry), entry, key, name);
    });
    return at - listing.cbegin();
}

QString FolderOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'/'));
}

QString FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString PostIdOfFile(const QString &postFile)
{
    return FileNameOf(postFile).left(14);
}

bool IsPostId(QStringView postId)
{
    return postId.size() == 14 && isDigits(postId);
}

bool IsDayKey(QStringView name)
{
    return name.size() == 8 && isDigits(name);
}

QString DateTextOf(const QString &postId)
{
    return postId.mid(0, 4) + u'/' + postId.mid(4, 2) + u'/' + postId.mid(6, 2) + u' ' + postId.mid(8, 2) + u':' +
           postId.mid(10, 2) + u':' + postId.mid(12, 2);
}

bool MatchesSearch(const QString &searchText, const QString &postFile)
{
    return textlines::IsBlank(searchText) || linesMatch(searchText, ReadPostLines(postFile));
}

bool LinesMatchSearch(const QString &searchText, const QStringList &lines)
{
    return textlines::IsBlank(searchText) || linesMatch(searchText, textlines::Split(writtenText(lines)));
}

} // namespace store
