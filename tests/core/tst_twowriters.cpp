// Two processes make posts in one folder in the same seconds: every post that a writer reports
// as made is there, whole, in its own file, and no file is there that no writer made.
#include "errors.h"
#include "postwritertexts.h"
#include "store.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_TwoWriters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::SetAnsiCodePage("UTF-8"); }
    void sameSeconds_everyPostKept();
};

void tst_TwoWriters::sameSeconds_everyPostKept()
{
    constexpr int PostsEach = 100;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString postDir = dir.filePath(QStringLiteral("Posts"));
    const QStringList writerNames{QStringLiteral("A"), QStringLiteral("B")};
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &name : writerNames) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(QStringLiteral(NOBRISK_POSTWRITER), {postDir, name, QString::number(PostsEach)});
        QVERIFY2(writers.back()->waitForReadyRead(30000), qPrintable(writers.back()->errorString()));
        QCOMPARE(writers.back()->readLine(), QByteArray("ready\n"));
    }
    // Written out at once: QProcess would otherwise send the second writer its line only while
    // the test waits for that writer, after the first one has finished.
    for (const auto &writer : writers)
        writer->write("go\n");
    for (const auto &writer : writers)
        QVERIFY(writer->waitForBytesWritten(30000));

    QHash<QString, QByteArray> expected; // file name -> bytes
    int made = 0;
    for (qsizetype w = 0; w < writerNames.size(); ++w) {
        QProcess &writer = *writers[size_t(w)];
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        QCOMPARE(lines.size(), PostsEach + 1);
        for (int i = 0; i < PostsEach; ++i) {
            const QString line = QString::fromLocal8Bit(lines.at(i));
            const QString prefix = QStringLiteral("made %1 ").arg(i);
            if (line.startsWith(prefix)) {
                const QString file = line.mid(prefix.size());
                QVERIFY2(!expected.contains(file), qPrintable(file + QStringLiteral(" reported twice")));
                expected.insert(
                    file, "\xEF\xBB\xBF" +
                              postwritertexts::postLines(writerNames.at(w), i).join(QStringLiteral("\r\n")).toUtf8());
                ++made;
            } else {
                // Giving up after the waits is allowed; losing a post reported as made is not.
                QCOMPARE(line, QStringLiteral("failed %1 ").arg(i) + QString::fromUtf16(errors::PostIdTaken));
            }
        }
    }
    QVERIFY2(made >= PostsEach, qPrintable(QString::number(made)));

    const QString day = postDir + QStringLiteral("/20240304");
    const QStringList entries = QDir(day).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(entries.size(), made);
    for (const QString &name : entries) {
        const QString file = day + u'/' + name;
        QVERIFY2(expected.contains(file), qPrintable(file + QStringLiteral(" made by no writer")));
        QCOMPARE(testutil::readBytes(file), expected.value(file));
    }
}

QTEST_GUILESS_MAIN(tst_TwoWriters)
#include "tst_twowriters.moc"
