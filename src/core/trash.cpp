// Not QFile::moveToTrash: where the data folder is missing it reports success after moving the
// file into the current folder, and it writes Path= without percent-encoding.
#include "trash.h"

#include "apppaths.h"
#include "makefolders.h"
#include "noreplace.h"
#include "store.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace trash {

namespace {

// How many names a file tries in a trash before the trash counts as full.
constexpr int MaxNameTries = 1000;
// Notes are a few lines; anything far larger is no note of ours to read.
constexpr qint64 MaxInfoBytes = 64 * 1024;
// The first line of a post in the listing comes from this much of its start.
constexpr qint64 FirstLineBytes = 4096;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString &path)
{
    return path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 1));
}

QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The folder, with every link and dot resolved; empty when it cannot be reached.
QString realFolder(const QString &folder)
{
    char *resolved = ::realpath(encoded(folder).constData(), nullptr);
    if (resolved == nullptr)
        return {};
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    return real;
}

// The device of the nearest folder of path (or path itself) that exists: where a folder made
// at path would live. -1 when nothing up to the root can be reached.
dev_t deviceOf(const QString &path)
{
    QString current = QDir::cleanPath(path);
    for (;;) {
        struct stat st;
        if (::stat(encoded(current).constData(), &st) == 0)
            return st.st_dev;
        if (current == u'/' || current.isEmpty())
            return dev_t(-1);
        current = folderOf(current);
    }
}

// The top folder of the mount that holds the folder (given with its links resolved).
QString mountTop(const QString &realFolderPath)
{
    struct stat st;
    if (::stat(encoded(realFolderPath).constData(), &st) != 0)
        return realFolderPath;
    QString top = realFolderPath;
    while (top != u'/') {
        const QString up = folderOf(top);
        struct stat upSt;
        if (::stat(encoded(up).constData(), &upSt) != 0 || upSt.st_dev != st.st_dev)
            break;
        top = up;
    }
    return top;
}

QString folderMessage(const QString &folder, int errorNumber)
{
    return QStringLiteral("フォルダ \"%1\" を作成できません。%2").arg(folder, errors::SystemDescription(errorNumber));
}

// Makes a folder of the trash for this user alone. One that exists must be a folder; in a trash
// at a mount's top, which others can reach, also no link and this user's own.
int makeTrashFolder(const QString &folder, bool shared)
{
    const QByteArray path = encoded(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st;
    if ((shared ? ::lstat(path.constData(), &st) : ::stat(path.constData(), &st)) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (shared && st.st_uid != ::getuid())
        return EPERM;
    return 0;
}

// The trash folder with its files/ and info/, made where missing; the reason when it cannot be.
QString makeTrash(const QString &trashDir, bool home)
{
    if (home) {
        if (const int error = MakeFolders(folderOf(trashDir)))
            return folderMessage(trashDir, error);
    }
    for (const QString &folder : {trashDir, trashDir + QStringLiteral("/files"), trashDir + QStringLiteral("/info")}) {
        if (const int error = makeTrashFolder(folder, !home && folder == trashDir))
            return folderMessage(folder, error);
    }
    return {};
}

// Where a file of a folder goes: its trash folders in the order they are tried, and the folder
// Path= is relative to (empty for the home trash, whose Path= is absolute).
struct Place
{
    QStringList trashDirs;
    QString topdir;
};

QString homeTrash()
{
    return HomeTrash(qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
}

Place placeFor(const QString &folder)
{
    const QString home = homeTrash();
    struct stat st;
    if (::stat(encoded(folder).constData(), &st) == 0 && st.st_dev == deviceOf(home))
        return {{home}, {}};
    const QString real = realFolder(folder);
    if (real.isEmpty())
        return {{home}, {}};
    const QString top = mountTop(real);
    return {TopdirTrashes(top, ::getuid()), top};
}

// A name for the file in the trash: its own, then with .2, .3 … before its extension.
QString nameToTry(const QString &name, int attempt)
{
    if (attempt == 0)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype at = dot > 0 ? dot : name.size();
    return name.left(at) + u'.' + QString::number(attempt + 1) + name.mid(at);
}

bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0;
}

// Writes the note as a new file; 0, EEXIST when the name is taken, or the errno of the failure,
// leaving no note behind.
int writeNote(const QString &infoFile, const QByteArray &bytes)
{
    const QByteArray path = encoded(infoFile);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(path.constData());
    return error;
}

// Moves the file into one trash; the entry, or the reason this trash cannot take it.
std::optional<Entry> moveInto(const QString &postFile, const QString &trashDir, const QByteArray &pathField,
                              const QDateTime &deletionDate, bool home, QString &reason)
{
    reason = makeTrash(trashDir, home);
    if (!reason.isEmpty())
        return std::nullopt;
    const QByteArray note = InfoBytes(pathField, deletionDate);
    const QString name = store::FileNameOf(postFile);
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        const QString trashName = nameToTry(name, attempt);
        const QString infoFile = trashDir + QStringLiteral("/info/") + trashName + QStringLiteral(".trashinfo");
        const QString file = trashDir + QStringLiteral("/files/") + trashName;
        const int noteError = writeNote(infoFile, note);
        if (noteError == EEXIST)
            continue;
        if (noteError != 0) {
            reason = errors::CreateMessage(infoFile, noteError);
            return std::nullopt;
        }
        auto dropNote = qScopeGuard([&infoFile] { ::unlink(encoded(infoFile).constData()); });
        // A file left in files/ without its note (by a program that stopped half-way) keeps its name.
        if (exists(file))
            continue;
        const int error = RenameWithoutReplacing(encoded(postFile), encoded(file));
        if (error == EEXIST)
            continue;
        if (error == ENOENT && !exists(postFile))
            throw NobriskError(errors::DeleteMessage(postFile, errors::SystemDescription(error)));
        if (error != 0) {
            reason = QStringLiteral("\"%1\" を \"%2\" に移せません。%3")
                         .arg(absoluteClean(postFile), file, errors::SystemDescription(error));
            return std::nullopt;
        }
        dropNote.dismiss();
        return Entry{file, infoFile, postFile, deletionDate, {}};
    }
    reason = QStringLiteral("ゴミ箱 \"%1\" に空いている名前がありません").arg(trashDir);
    return std::nullopt;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Path= and DeletionDate= of a note's [Trash Info] group.
struct Note
{
    QByteArray path;
    QDateTime deletionDate;
};

std::optional<Note> readNote(const QString &infoFile)
{
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxInfoBytes)
        return std::nullopt;
    bool inGroup = false;
    Note note;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
        } else if (inGroup && line.startsWith("Path=")) {
            note.path = line.mid(5);
        } else if (inGroup && line.startsWith("DeletionDate=")) {
            note.deletionDate = QDateTime::fromString(QString::fromLatin1(line.mid(13)), Qt::ISODate);
        }
    }
    if (note.path.isEmpty())
        return std::nullopt;
    return note;
}

// The first line of a post in the trash, read from its start only.
QString firstLineOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return store::DecodePostLines(file.read(FirstLineBytes)).value(0);
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::stat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The part of path below folder, or nothing when path is not inside it.
std::optional<QString> below(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    if (folder.isEmpty() || !path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size());
}

// <day>/<post ID>.txt, the day being the ID's.
bool isPostPath(const QString &relative)
{
    const QStringList parts = relative.split(u'/');
    if (parts.size() != 2 || !store::IsDayKey(parts[0]))
        return false;
    const QString &name = parts[1];
    return name.size() == 18 && store::IsPostId(QStringView(name).left(14)) && name.startsWith(parts[0]) &&
           name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

// The post ID of the next second of the same day, or nothing after 23:59:59 or for an ID that
// is no time.
std::optional<QString> nextSecond(const QString &postId)
{
    const QTime time = QTime::fromString(postId.mid(8), QStringLiteral("HHmmss"));
    if (!time.isValid() || time == QTime(23, 59, 59))
        return std::nullopt;
    return postId.left(8) + time.addSecs(1).toString(QStringLiteral("HHmmss"));
}

} // namespace

NoTrashError::NoTrashError(const QString &postFile, const QString &reason)
    : NobriskError(QStringLiteral("ファイル \"%1\" をゴミ箱に移せません。%2").arg(absoluteClean(postFile), reason)),
      m_reason(reason)
{
}

QString HomeTrash(const QString &xdgDataHome, const QString &home)
{
    return apppaths::DataHome(xdgDataHome, home) + QStringLiteral("/Trash");
}

QStringList TopdirTrashes(const QString &topdir, uint uid)
{
    const QString base = topdir.endsWith(u'/') ? topdir : topdir + u'/';
    const QString uidText = QString::number(uid);
    QStringList trashes;
    struct stat st;
    if (::lstat(encoded(base + QStringLiteral(".Trash")).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX) != 0)
        trashes.append(base + QStringLiteral(".Trash/") + uidText);
    trashes.append(base + QStringLiteral(".Trash-") + uidText);
    return trashes;
}

QByteArray EncodePath(const QString &path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QByteArray result;
    for (const char c : encoded(path)) {
        const auto byte = uchar(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            std::strchr("-_.!~*'()/", c) != nullptr) {
            result.append(c);
        } else {
            result.append('%');
            result.append(Hex[byte >> 4]);
            result.append(Hex[byte & 0xF]);
        }
    }
    return result;
}

QString DecodePath(const QByteArray &encodedPath)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < encodedPath.size(); ++i) {
        if (encodedPath[i] == '%' && i + 2 < encodedPath.size() && isHexDigit(encodedPath[i + 1]) &&
            isHexDigit(encodedPath[i + 2])) {
            bytes.append(char(encodedPath.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            bytes.append(encodedPath[i]);
        }
    }
    return QFile::decodeName(bytes);
}

QByteArray InfoBytes(const QByteArray &encodedPath, const QDateTime &deletionDate)
{
    return "[Trash Info]\nPath=" + encodedPath +
           "\nDeletionDate=" + deletionDate.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
}

Entry MoveToTrash(const QString &postFile, const QDateTime &deletionDate)
{
    store::CheckDeletable(postFile);
    struct stat st;
    if (::lstat(encoded(postFile).constData(), &st) != 0)
        throw NobriskError(errors::DeleteMessage(postFile, errors::SystemDescription(errno)));
    if (S_ISDIR(st.st_mode))
        throw NobriskError(errors::DeleteMessage(postFile, errors::SystemDescription(EISDIR)));

    const QString absolute = absoluteClean(postFile);
    const Place place = placeFor(folderOf(absolute));
    QByteArray pathField = EncodePath(absolute);
    if (!place.topdir.isEmpty()) {
        // Relative to the mount's top, so that the entry stays right wherever it is mounted.
        const QString real = realFolder(folderOf(absolute)) + u'/' + store::FileNameOf(absolute);
        pathField = EncodePath(below(real, place.topdir).value_or(real));
    }
    QString reason;
    for (const QString &trashDir : place.trashDirs) {
        if (std::optional<Entry> entry =
                moveInto(postFile, trashDir, pathField, deletionDate, place.topdir.isEmpty(), reason))
            return *entry;
    }
    throw NoTrashError(postFile, reason);
}

QString Restore(const Entry &entry, const std::function<bool(const QString &postId)> &isTaken)
{
    const QString folder = folderOf(entry.originalPath);
    const QString name = store::FileNameOf(entry.originalPath);
    const auto fail = [&entry](const QString &reason) {
        throw NobriskError(QStringLiteral("ゴミ箱のファイル \"%1\" を \"%2\" に戻せません。%3")
                               .arg(entry.file, absoluteClean(entry.originalPath), reason));
    };
    // The day folder may have gone with its last post. The post folder is never made: one made
    // anew could stand on the disk below a drive that is not mounted.
    if (::mkdir(encoded(folder).constData(), 0777) != 0 && errno != EEXIST)
        fail(errors::SystemDescription(errno));
    const bool isPost = store::IsPostId(QStringView(name).left(14));
    QString postId = name.left(14);
    for (;;) {
        const QString target = folder + u'/' + (isPost ? postId + name.mid(14) : name);
        if (!isPost || !isTaken || !isTaken(postId)) {
            const int error = RenameWithoutReplacing(encoded(entry.file), encoded(target));
            if (error == 0) {
                // The post is back; a note that stays only shows a stale entry in the trash.
                ::unlink(encoded(entry.infoFile).constData());
                return target;
            }
            if (error != EEXIST)
                fail(errors::SystemDescription(error));
        }
        const std::optional<QString> next = isPost ? nextSecond(postId) : std::nullopt;
        if (!next)
            fail(QStringLiteral("同じ名前のファイルがあり、その日の後の時刻もすべて使われています"));
        postId = *next;
    }
}

QList<Entry> ListPosts(const QString &postDir)
{
    const QString absolute = absoluteClean(postDir);
    const QString real = realFolder(postDir);
    const Place place = placeFor(absolute);
    // Home trash notes are found whatever trash a post of this folder would go to now: the
    // folder may have moved between file systems since.
    QList<std::pair<QString, QString>> trashes; // trash folder, the folder a relative Path= starts from
    trashes.append({homeTrash(), folderOf(homeTrash())});
    if (!place.topdir.isEmpty()) {
        for (const QString &trashDir : place.trashDirs)
            trashes.append({trashDir, place.topdir});
    }

    QList<Entry> entries;
    for (const auto &[trashDir, base] : std::as_const(trashes)) {
        const QString infoDir = trashDir + QStringLiteral("/info");
        const QStringList notes =
            QDir(infoDir).entryList({QStringLiteral("*.trashinfo")}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &noteName : notes) {
            const std::optional<Note> note = readNote(infoDir + u'/' + noteName);
            if (!note)
                continue;
            const QString path = DecodePath(note->path);
            const QString original = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : base + u'/' + path);
            std::optional<QString> relative = below(original, absolute);
            if (!relative)
                relative = below(original, real);
            if (!relative || !isPostPath(*relative))
                continue;
            const QString file = trashDir + QStringLiteral("/files/") + noteName.chopped(10);
            if (!isRegularFile(file))
                continue;
            entries.append(
                {file, infoDir + u'/' + noteName, postDir + u'/' + *relative, note->deletionDate, firstLineOf(file)});
        }
    }
    // A note without a date that can be read counts as the oldest.
    const auto when = [](const Entry &entry) {
        return entry.deletionDate.isValid() ? entry.deletionDate.toMSecsSinceEpoch() : LLONG_MIN;
    };
    std::sort(entries.begin(), entries.end(), [&when](const Entry &a, const Entry &b) {
        if (when(a) != when(b))
            return when(a) > when(b);
        return a.originalPath > b.originalPath;
    });
    return entries;
}

} // namespace trash
