// The post store: post IDs and paths, the post file format, listings of the folder tree, and the
// search predicate that decides which post files get a card.
#include "store.h"

#include "ansicodepage.h"
#include "errors.h"
#include "settings.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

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

QString decodeUnicode(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    // The mark is already cut off; a second one belongs to the text.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString decodePost(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUnicode(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUnicode(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUnicode(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2));
    return ansi::Decode(bytes);
}

// CR LF, a lone CR and a lone LF each end a line; a break at the very end adds no empty line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype start = i;
        while (i < size && text.at(i) != u'\r' && text.at(i) != u'\n')
            ++i;
        lines.append(text.mid(start, i - start));
        if (i < size && text.at(i) == u'\r')
            ++i;
        if (i < size && text.at(i) == u'\n')
            ++i;
    }
    return lines;
}

// Names sort character by character with letters upper-cased, and the exact names break ties,
// so that a.txt and A.txt come out in the same order whatever order the folder hands them in.
// The upper-cased key is made once per name rather than at every comparison; a digit-only
// name, as day folders and posts have, is its own key.
void sortNames(QStringList &names)
{
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (QString &name : names) {
        QString key = name;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const QChar upper = key.at(i).toUpper();
            if (upper != key.at(i))
                key[i] = upper;
        }
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].second);
}

bool isDigits(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

enum class Want { Folders, TextFiles };

// Lists a folder by its entries' names and types only; no entry is opened.
QStringList listFolder(const QString &folder, Want want)
{
    if (folder.size() >= MaxListedPath)
        throw NobriskError(QString::fromUtf16(errors::PathTooLong));
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw NobriskError(QString::fromUtf16(errors::PathNotFound));
        throw NobriskError(errors::SystemDescription(errno));
    }
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const char *rawName = entry->d_name;
        if (qstrcmp(rawName, ".") == 0 || qstrcmp(rawName, "..") == 0)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link to a folder counts as a folder; a broken link as a file.
            struct stat st;
            isFolder = ::fstatat(::dirfd(dir), rawName, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        const QString name = QFile::decodeName(rawName);
        if (want == Want::Folders ? isFolder : !isFolder && name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            names.append(name);
    }
    ::closedir(dir);
    sortNames(names);
    for (QString &name : names)
        name = joined(folder, name);
    return names;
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
    const QString dayFolder = DayFolderOf(postDir, postId);
    if (QFileInfo(dayFolder).isDir())
        return;
    // A failure shows up as the create message of the write that follows.
    QDir().mkpath(dayFolder);
}

void WritePost(const QString &postFile, const QStringList &lines)
{
    WriteFileAtomically(postFile, ansi::EncodeWithMark(lines.join(QStringLiteral("\r\n"))));
}

QString ReadPostText(const QString &postFile)
{
    const QString text = decodePost(ReadWholeFile(postFile));
    QString result = splitLines(text).join(QStringLiteral("\r\n"));
    if (text.endsWith(QStringLiteral("\r\n")))
        result += QStringLiteral("\r\n");
    return result;
}

QStringList ReadPostLines(const QString &postFile)
{
    return splitLines(decodePost(ReadWholeFile(postFile)));
}

void DeletePost(const QString &postDir, const QString &postId)
{
    const QString postFile = PostFileOf(postDir, postId);
    if (postFile.size() >= MaxFilePath)
        throw NobriskError(QString::fromUtf16(errors::PathTooLong));
    if (!QFileInfo(DayFolderOf(postDir, postId)).isDir())
        throw NobriskError(QString::fromUtf16(errors::PathNotFound));
    if (::unlink(QFile::encodeName(postFile).constData()) != 0)
        throw NobriskError(errors::SystemDescription(errno));
}

QStringList ListDayFolders(const QString &postDir)
{
    return listFolder(postDir, Want::Folders);
}

QStringList ListPostFiles(const QString &dayFolder)
{
    return listFolder(dayFolder, Want::TextFiles);
}

QString PostIdOfFile(const QString &postFile)
{
    return postFile.mid(postFile.lastIndexOf(u'/') + 1).left(14);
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
    // Only blanks and control characters count as empty; U+3000 is a character to search for.
    qsizetype first = 0;
    qsizetype last = searchText.size();
    while (first < last && searchText.at(first).unicode() <= 32)
        ++first;
    while (last > first && searchText.at(last - 1).unicode() <= 32)
        --last;
    if (first == last)
        return true;
    return settings::EncodeCommaText(ReadPostLines(postFile)).contains(searchText, Qt::CaseSensitive);
}

} // namespace store
