// Times the heavy paths over ten years of posts, ten a day, each figure next to a floor measured
// in the same run: the store's reads next to plain POSIX reads of the same files, the main
// window's first show next to an empty window's, the viewer's filter next to a bare search, the
// heat-map's counts next to a plain listing and to the viewer's fill of one year.
#include "bench_livewrite.h"
#include "bench_tree.h"
#include "bench_viewer.h"
#include "bench_window.h"
#include "store.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Years = 10;
// The heat-map's longest folder: thirty years of names.
constexpr int LongYears = 30;

// Opens and reads every file of one day folder with nothing but POSIX calls. Returns the number
// of files read.
long long posixReadDay(const QByteArray &dayPath)
{
    long long files = 0;
    char buffer[4096];
    DIR *folder = ::opendir(dayPath.constData());
    if (!folder)
        return 0;
    while (const dirent *post = ::readdir(folder)) {
        if (post->d_name[0] == '.')
            continue;
        const int fd = ::open((dayPath + '/' + post->d_name).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
        ++files;
    }
    ::closedir(folder);
    return files;
}

// The floor: list the post folder and every day folder, open and read every file. Returns the
// number of files read.
long long posixReadAll(const QByteArray &postDir)
{
    long long files = 0;
    DIR *top = ::opendir(postDir.constData());
    if (!top)
        return -1;
    while (const dirent *day = ::readdir(top)) {
        if (day->d_name[0] != '.')
            files += posixReadDay(postDir + '/' + day->d_name);
    }
    ::closedir(top);
    return files;
}

// The floor of a load: list the post folder, take the newest day folders by name, as the day
// window does, and read every file in them. Returns the number of files read.
long long posixReadNewest(const QByteArray &postDir, int dayFolders)
{
    DIR *top = ::opendir(postDir.constData());
    if (!top)
        return -1;
    std::vector<QByteArray> names;
    while (const dirent *day = ::readdir(top)) {
        if (day->d_name[0] != '.')
            names.emplace_back(day->d_name);
    }
    ::closedir(top);
    std::sort(names.begin(), names.end());
    long long files = 0;
    const size_t newest = std::min(names.size(), size_t(std::max(dayFolders, 0)));
    for (size_t i = names.size() - newest; i < names.size(); ++i)
        files += posixReadDay(postDir + '/' + names[i]);
    return files;
}

// The floor of the heat-map: open each day folder from first to last by its name and count its
// entries. Returns the number of names counted.
long long posixCountDays(const QByteArray &postDir, const QDate &first, const QDate &last)
{
    long long names = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        DIR *folder = ::opendir((postDir + '/' + day.toString(QStringLiteral("yyyyMMdd")).toLatin1()).constData());
        if (!folder)
            continue;
        while (const dirent *post = ::readdir(folder))
            names += post->d_name[0] != '.';
        ::closedir(folder);
    }
    return names;
}

// Empty post files of ten a day over the years before last: the heat-map lists names and reads
// no file, so their content would change nothing. Returns the number of files, or -1.
int makeNamesTree(const QString &postDir, const QDate &first, const QDate &last)
{
    int posts = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString dayFolder = postDir + u'/' + day.toString(QStringLiteral("yyyyMMdd"));
        if (!QDir().mkpath(dayFolder))
            return -1;
        for (int i = 0; i < PostsPerDay; ++i) {
            const QString id = store::MakePostId(QDateTime(day, QTime(9, 0).addSecs(i * 600)));
            if (!writeRaw(dayFolder + u'/' + id + QStringLiteral(".txt"), QByteArray()))
                return -1;
        }
        posts += PostsPerDay;
    }
    return posts;
}

} // namespace

int main(int argc, char *argv[])
{
    // The window figures need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    store::SetAnsiCodePage("UTF-8");
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString postDir = dir.path() + QStringLiteral("/Posts");
    const QDate last(2024, 12, 31);
    const QDate first = last.addYears(-Years).addDays(1);
    const int posts = makeTree(postDir, first, last);
    if (posts < 0) {
        std::fprintf(stderr, "cannot make the post tree\n");
        return 1;
    }
    std::printf("post folder: %d years x %d posts a day = %d posts in %lld day folders\n", Years, PostsPerDay, posts,
                static_cast<long long>(store::ListDayFolders(postDir).size()));
    std::printf("times are the best of %d runs unless said otherwise\n\n", Runs);

    if (!writeRaw(dir.path() + QStringLiteral("/Settings.ini"), "[Content]\r\nPostDir=" + postDir.toUtf8() + "\r\n")) {
        std::fprintf(stderr, "cannot write Settings.ini\n");
        return 1;
    }
    benchFirstShow(dir.path());
    benchMainWindow(dir.path(), postDir);
    benchSearch(dir.path(),
                [&postDir](int dayFolders) { return posixReadNewest(QFile::encodeName(postDir), dayFolders); });
    benchViewer(dir.path(), postDir, first, last, [&postDir] { posixReadAll(QFile::encodeName(postDir)); });
    const QString longDir = dir.path() + QStringLiteral("/Posts30");
    const QDate longFirst = last.addYears(-LongYears).addDays(1);
    const int longPosts = makeNamesTree(longDir, longFirst, last);
    if (longPosts < 0) {
        std::fprintf(stderr, "cannot make the tree of names\n");
        return 1;
    }
    benchHeatMap({{postDir, Years}, {longDir, LongYears}}, postDir, last,
                 [](const QString &folder, const QDate &firstDay, const QDate &lastDay) {
                     return posixCountDays(QFile::encodeName(folder), firstDay, lastDay);
                 });
    benchLiveFolder(dir.path(), postDir);
    benchWriteInPlace(dir.path(), postDir);
    benchLongPost(dir.path() + QStringLiteral("/long"));
    return 0;
}
