#include "bench_tree.h"

#include "store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QScopeGuard>
#include <QStringList>
#include <QTime>

#include <fcntl.h>
#include <unistd.h>

bool writeRaw(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

// Every post holds the bytes the program's own writer made for the first or the second post:
// an English note, or the same with a Japanese second line that ends in a tag, in turn, so a
// word of either line, or the tag, matches half the posts. The others are copied with plain writes, since going through the
// writer, which syncs every file to disk, would take minutes and measure nothing.
int makeTree(const QString &postDir, const QDate &first, const QDate &last)
{
    const QList<QStringList> texts{{QStringLiteral("a short note"), QStringLiteral("with a second line")},
                                   {QStringLiteral("a short note"), QStringLiteral("日本語の二行目 #日記")}};
    QList<QByteArray> bytes;
    int posts = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        for (int i = 0; i < PostsPerDay; ++i) {
            const QString id = store::MakePostId(QDateTime(day, QTime(9, 0).addSecs(i * 600)));
            const QString file = store::PostFileOf(postDir, id);
            if (bytes.size() < texts.size()) {
                store::EnsureDayFolder(postDir, id);
                store::WritePost(file, texts.at(bytes.size()));
                QFile written(file);
                if (!written.open(QIODevice::ReadOnly))
                    return -1;
                bytes.append(written.readAll());
            } else {
                if (i == 0 && !QDir().mkpath(store::DayFolderOf(postDir, id)))
                    return -1;
                if (!writeRaw(file, bytes.at(posts % texts.size())))
                    return -1;
            }
            ++posts;
        }
    }
    return posts;
}
