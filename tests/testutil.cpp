#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace testutil {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QVERIFY2(QDir().mkpath(QFileInfo(path).absolutePath()), qPrintable(path));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString makePost(const QString &postDir, const QString &id, const QByteArray &bytes)
{
    const QString path = postDir + u'/' + id.left(8) + u'/' + id + QStringLiteral(".txt");
    writeBytes(path, bytes);
    return path;
}

void makeFolders(const QString &postDir, const QStringList &names)
{
    for (const QString &name : names)
        QVERIFY(QDir().mkpath(postDir + u'/' + name));
}

QString dataFile(const QString &name)
{
    return QStringLiteral(NOBRISK_TEST_DATA "/") + name;
}

} // namespace testutil
