// The post store: IDs and paths, the bytes of post files, reading them back, listings, deleting,
// and the exact messages of every failure.
#include "errors.h"
#include "store.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using testutil::errorOf;
using testutil::readBytes;
using testutil::writeBytes;

namespace {

const QString NotFound = QStringLiteral("指定されたパスが見つかりません");
const QString TooLong = QStringLiteral("指定されたパスが長すぎます");

// A path of exactly `length` characters below `base` (which is shorter).
QString pathOfLength(const QString &base, qsizetype length)
{
    return base + u'/' + QString(length - base.size() - 1, u'p');
}

} // namespace

// Runs once per test function and data row with a fresh temporary folder; init and cleanup bracket
// every run, so no file, folder, permission or code page choice leaks from one row into the next.
class TestStore : public QObject
{
    Q_OBJECT

private:
    // Held through a pointer so init can build a new temporary folder for each run and cleanup can
    // destroy it, which removes everything the run wrote beneath it.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // Only a path: nothing creates this folder up front, so rows that need it missing get that for
    // free and other rows create it themselves.
    QString m_postDir;

    QString tmp() const { return m_tmp->path(); }
    // A post written with the lines in the charset, as the window writes one; its file.
    QString writeInCodePage(const QByteArray &charset, const QStringList &lines) const
    {
        // The chosen code page stays in force after this helper returns, so later reads and
        // searches in the same test decode under that same charset.
        store::SetAnsiCodePage(charset);
        // A fixed ID, so the day folder is always "20240304" and the file name always
        // "20240304090507.txt" below the post folder.
        const QString id = QStringLiteral("20240304090507");
        // WritePost needs the day folder to exist already; writePost_failures shows it fails with
        // ENOENT when the day folder is missing.
        store::EnsureDayFolder(m_postDir, id);
        const QString file = store::PostFileOf(m_postDir, id);
        store::WritePost(file, lines);
        return file;
    }

private slots:
    void init()
    {
        // init runs before every test function and before each data row, so every row gets an
        // empty folder of its own.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_postDir = tmp() + QStringLiteral("/Posts");
        // Each test starts under UTF-8 unless it picks another code page;
        // unknownCodePage_isRefused relies on this value still being in force after a refused
        // choice.
        store::SetAnsiCodePage("UTF-8");
    }

    void cleanup()
    {
        // An empty charset hands the choice back to the locale, as the "locale UTF-8" and "ASCII
        // locale" rows of ansiCodePage show, so no chosen code page outlives the test.
        store::SetAnsiCodePage(QByteArray());
        // Destroying the temporary folder deletes its contents; tests that remove write permission
        // restore it first so that this removal can succeed.
        m_tmp.reset();
    }

    void makePostId_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("id");
        // The ID is the local time as four-digit year, month, day, hour, minute and second with no
        // separators, so 09:05:07 on 2024-03-04 gives 20240304090507.
        QTest::newRow("morning") << QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7)) << "20240304090507";
        QTest::newRow("new year midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)) << "20250101000000";
        // 23:59:59.999 stays in second 59 rather than rounding up into the next day.
        QTest::newRow("fraction dropped, not rounded")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)) << "20241231235959";
        // Year 987 is zero-padded to four digits and 13:00 stays 13, giving 09871020130001.
        QTest::newRow("afternoon, 24-hour clock") << QDateTime(QDate(987, 10, 20), QTime(13, 0, 1)) << "09871020130001";
    }

    void makePostId()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, id);
        QCOMPARE(store::MakePostId(time), id);
    }

    void pathsOfId_data()
    {
        QTest::addColumn<QString>("postDir");
        QTest::addColumn<QString>("dayFolder");
        QTest::addColumn<QString>("postFile");
        // The day folder is the post folder plus "/" and the first eight characters of the ID; the
        // post file adds "/", the ID and ".txt".
        QTest::newRow("plain") << "/p/Posts"
                               << "/p/Posts/20240304"
                               << "/p/Posts/20240304/20240304090507.txt";
        // Paths are joined as plain text with no normalising, so a trailing slash on the post
        // folder leaves a doubled slash in both results.
        QTest::newRow("trailing slash kept") << "/p/Posts/"
                                             << "/p/Posts//20240304"
                                             << "/p/Posts//20240304/20240304090507.txt";
        // A relative post folder stays relative; nothing is resolved against the current folder.
        QTest::newRow("relative") << "Posts"
                                  << "Posts/20240304"
                                  << "Posts/20240304/20240304090507.txt";
    }

    void pathsOfId()
    {
        QFETCH(QString, postDir);
        QFETCH(QString, dayFolder);
        QFETCH(QString, postFile);
        QCOMPARE(store::DayFolderOf(postDir, QStringLiteral("20240304090507")), dayFolder);
        QCOMPARE(store::PostFileOf(postDir, QStringLiteral("20240304090507")), postFile);
    }

    void dateTextOf_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("dateText");
        // The date text cuts the ID into fixed pieces: four for the year, then two each for month,
        // day, hour, minute and second, placed between "/", " " and ":" separators.
        QTest::newRow("full") << "20240304090507"
                              << "2024/03/04 09:05:07";
        QTest::newRow("new year") << "20250101000000"
                                  << "2025/01/01 00:00:00";
        // Pieces past the end of a short ID come out empty while every separator is still written:
        // "2024030409" gives year 2024, month 03, day 04, hour 09, and empty minute and second.
        QTest::newRow("short: empty pieces, every separator") << "2024030409"
                                                              << "2024/03/04 09::";
        // "20240" gives year "2024", month "0" (the one character left), then an empty day, hour,
        // minute and second, hence "2024/0/ ::".
        QTest::newRow("cut inside a piece") << "20240"
                                            << "2024/0/ ::";
        QTest::newRow("empty") << ""
                               << "// ::";
        // Only the first fourteen characters are read, so the " (2)" that a copied file carries
        // plays no part.
        QTest::newRow("longer: rest ignored") << "20240304090507 (2)"
                                              << "2024/03/04 09:05:07";
    }

    void dateTextOf()
    {
        QFETCH(QString, id);
        QFETCH(QString, dateText);
        QCOMPARE(store::DateTextOf(id), dateText);
    }

    void postIdOfFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("isPostId");
        // The ID of a file is the first fourteen characters of its file name; IsPostId then
        // decides whether those characters form an ID.
        QTest::newRow("written file") << "/p/20240304/20240304090507.txt"
                                      << "20240304090507" << true;
        // A copy named "20240304090507 (2).txt" still yields the ID of the post it was copied
        // from.
        QTest::newRow("copy") << "/p/20240304/20240304090507 (2).txt"
                              << "20240304090507" << true;
        QTest::newRow("folder plays no part") << "/p/backup/20230101120000.txt"
                                              << "20230101120000" << true;
        // A name shorter than fourteen characters is taken whole, extension included; "a.txt"
        // gives "a.txt", which is not an ID.
        QTest::newRow("short name whole, extension included") << "/p/x/a.txt"
                                                              << "a.txt" << false;
        // "1234567890.txt" is exactly fourteen characters, so the cut ends after the extension and
        // the dot makes it no ID.
        QTest::newRow("exactly 14 with extension") << "/p/x/1234567890.txt"
                                                   << "1234567890.txt" << false;
        QTest::newRow("no folder") << "20240304090507.txt"
                                   << "20240304090507" << true;
        // The first fourteen characters of "2024-03-04 memo.txt" are "2024-03-04 mem"; the dashes
        // and the space make it no ID.
        QTest::newRow("dashed date") << "/p/x/2024-03-04 memo.txt"
                                     << "2024-03-04 mem" << false;
        // Full-width digits are not accepted as ID digits even though they are digits in Unicode.
        QTest::newRow("full-width digits") << "/p/x/２０２４０３０４０９０５０７.txt"
                                           << "２０２４０３０４０９０５０７" << false;
    }

    void postIdOfFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, id);
        QFETCH(bool, isPostId);
        QCOMPARE(store::PostIdOfFile(path), id);
        QCOMPARE(store::IsPostId(id), isPostId);
    }

    void ansiCodePage_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("inForce");
        // A code page chosen by name wins over the locale.
        QTest::newRow("chosen") << QByteArray("CP932") << QByteArray("C.UTF-8") << QByteArray("CP932");
        QTest::newRow("locale UTF-8") << QByteArray() << QByteArray("C.UTF-8") << QByteArray("UTF-8");
        // A plain "C" locale does not give an ASCII code page; UTF-8 is used in its place.
        QTest::newRow("ASCII locale becomes UTF-8") << QByteArray() << QByteArray("C") << QByteArray("UTF-8");
        // Skipped on systems that do not have this locale installed; when it is there, its charset
        // becomes the code page.
        QTest::newRow("Latin-1 locale, where installed")
            << QByteArray() << QByteArray("en_US.ISO-8859-1") << QByteArray("ISO-8859-1");
    }

    void ansiCodePage()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, inForce);
        // The process locale is saved so it can be put back; leaving it changed would alter how
        // later tests decode text.
        const QByteArray before(std::setlocale(LC_ALL, nullptr));
        // setlocale returns null when the locale is unavailable; the row is skipped rather than
        // failed.
        if (!std::setlocale(LC_ALL, locale.constData()))
            QSKIP("locale not installed");
        // Called before AnsiCodePage so the locale set just above decides the result whenever
        // charset is empty.
        store::SetAnsiCodePage(charset);
        const QByteArray result = store::AnsiCodePage();
        // Restored before QCOMPARE because a failing QCOMPARE returns at once, which would
        // otherwise leave the changed locale in place.
        std::setlocale(LC_ALL, before.constData());
        QCOMPARE(result, inForce);
    }

    void unknownCodePage_isRefused()
    {
        // An unknown charset name throws a NobriskError rather than falling back to some default.
        QVERIFY_THROWS_EXCEPTION(NobriskError, store::SetAnsiCodePage("NO-SUCH-CHARSET"));
        // The refusal leaves the previous choice, the UTF-8 that init set, in force.
        QCOMPARE(store::AnsiCodePage(), QByteArray("UTF-8"));
    }

    void writePost_bytes_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        // Lines are joined with CR LF and no break follows the last line, so a final empty line
        // leaves just a trailing CR LF; CP932 writes no mark before the text.
        QTest::newRow("CP932 a and empty line") << QByteArray("CP932") << QStringList{"a", ""} << QByteArray("a\r\n");
        // Under UTF-8 the same lines are preceded by a three-byte mark.
        QTest::newRow("UTF-8 a and empty line") << QByteArray("UTF-8") << QStringList{"a", ""}
                                                << QByteArray("\xEF\xBB\xBF"
                                                              "a\r\n");
        // No lines under CP932 gives an empty file, and under UTF-8 a file that holds only the
        // mark.
        QTest::newRow("CP932 no lines") << QByteArray("CP932") << QStringList() << QByteArray();
        QTest::newRow("UTF-8 no lines") << QByteArray("UTF-8") << QStringList() << QByteArray("\xEF\xBB\xBF");
        // A single empty line and no lines both give an empty file, so reading the file back
        // cannot tell them apart; two empty lines give one CR LF.
        QTest::newRow("CP932 one empty line") << QByteArray("CP932") << QStringList{""} << QByteArray();
        QTest::newRow("CP932 two empty lines") << QByteArray("CP932") << QStringList{"", ""} << QByteArray("\r\n");
        QTest::newRow("CP932 kana") << QByteArray("CP932") << QStringList{"あい", "x"}
                                    << QByteArray("\x82\xA0\x82\xA2\r\nx");
        // WINDOWS-31J is accepted as another name and writes the same bytes as the CP932 kana row.
        QTest::newRow("WINDOWS-31J name") << QByteArray("WINDOWS-31J") << QStringList{"あ"} << QByteArray("\x82\xA0");
        QTest::newRow("CP932 Microsoft mappings")
            << QByteArray("CP932") << QStringList{"～−①"} << QByteArray("\x81\x60\x81\x7C\x87\x40");
        // Each character the code page cannot hold becomes one "?", so é, € and the emoji give
        // three question marks between a and b.
        QTest::newRow("CP932 unmappable become ?")
            << QByteArray("CP932") << QStringList{"aé€😀b"} << QByteArray("a???b");
        QTest::newRow("UTF-8 kana and emoji")
            << QByteArray("UTF-8") << QStringList{"あ😀"} << QByteArray("\xEF\xBB\xBF\xE3\x81\x82\xF0\x9F\x98\x80");
        // Leading and trailing blanks, tabs and empty lines are written unchanged; no trimming
        // happens on write.
        QTest::newRow("blanks and empty lines kept")
            << QByteArray("CP932") << QStringList{" a ", "", "b\t"} << QByteArray(" a \r\n\r\nb\t");
    }

    void writePost_bytes()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        store::SetAnsiCodePage(charset);
        // The path is built before the day folder exists; PostFileOf only joins text and does not
        // touch the disk.
        const QString file = store::PostFileOf(m_postDir, QStringLiteral("20240304090507"));
        store::EnsureDayFolder(m_postDir, QStringLiteral("20240304090507"));
        store::WritePost(file, lines);
        QCOMPARE(readBytes(file), bytes);
    }

    void writePost_overwriteLeavesNoRemains()
    {
        store::SetAnsiCodePage("CP932");
        // The file starts out with ten bytes of different content; the length is passed explicitly
        // because the bytes contain zeros, which the plain constructor would stop at.
        const QString file = testutil::makePost(m_postDir, QStringLiteral("20240304090507"),
                                                QByteArray("\xFF\xFE"
                                                           "l\0o\0n\0g\0",
                                                           10));
        // A longer write followed by a shorter one: if the file were not truncated, the tail of
        // the longer text would still follow the new bytes.
        store::WritePost(file, {QStringLiteral("a much longer first text"), QStringLiteral("and more")});
        store::WritePost(file, {QStringLiteral("あ")});
        QCOMPARE(readBytes(file), QByteArray("\x82\xA0"));
        // Only the post file remains in the day folder, so a write leaves no other file behind in
        // it.
        QCOMPARE(QDir(m_postDir + QStringLiteral("/20240304")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("20240304090507.txt")});
    }

    void writePost_failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("errorNumber");
        // Without a day folder the file cannot be created: ENOENT.
        QTest::newRow("day folder missing") << "missing" << ENOENT;
        // A regular file stands where the day folder should be, so the path to the post passes
        // through a non-folder: ENOTDIR.
        QTest::newRow("file where the day folder should be") << "file" << ENOTDIR;
        // The post file exists but has no write permission: EACCES.
        QTest::newRow("read-only post file") << "readonly" << EACCES;
    }

    void writePost_failures()
    {
        QFETCH(QString, setup);
        QFETCH(int, errorNumber);
        const QString id = QStringLiteral("20240304090507");
        const QString file = store::PostFileOf(m_postDir, id);
        if (setup == u"file")
            writeBytes(store::DayFolderOf(m_postDir, id), "not a folder");
        if (setup == u"readonly") {
            writeBytes(file, "old");
            // All write bits are removed; the file stays in the temporary folder, which cleanup
            // can still remove because the folder keeps its own permissions.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }

        // errorOf yields the message of what the call throws, or "(no error)" when it throws
        // nothing, as later tests compare.
        const QString message = errorOf([&] { store::WritePost(file, {QStringLiteral("new")}); });

        // The message names the post file, not the folder, and carries the system's description of
        // the error number.
        QCOMPARE(message, errors::CreateMessage(file, errorNumber));
        QCOMPARE(
            message,
            QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(file, errors::SystemDescription(errorNumber)));
        // A failed write keeps the old bytes of an existing file and creates no file where none
        // was.
        if (setup == u"readonly")
            QCOMPARE(readBytes(file), QByteArray("old"));
        else
            QVERIFY(!QFileInfo::exists(file));
    }

    void ensureDayFolder_createsWholePath()
    {
        // The post folder does not exist yet; one call makes it and the day folder beneath it.
        const QString id = QStringLiteral("20240304090507");
        store::EnsureDayFolder(m_postDir, id);
        QVERIFY(QFileInfo(m_postDir + QStringLiteral("/20240304")).isDir());
        // A second call on a folder that already exists is not an error.
        store::EnsureDayFolder(m_postDir, id);
        store::WritePost(store::PostFileOf(m_postDir, id), {QStringLiteral("x")});
        QCOMPARE(readBytes(m_postDir + QStringLiteral("/20240304/20240304090507.txt")), QByteArray("\xEF\xBB\xBF"
                                                                                                   "x"));
    }

    void ensureDayFolder_followsLinkToFolder()
    {
        QVERIFY(QDir().mkpath(tmp() + QStringLiteral("/elsewhere")));
        QVERIFY(QDir().mkpath(m_postDir));
        // QFile::link takes the target first and the new link second; the day folder name becomes
        // a link to a folder elsewhere.
        QVERIFY(QFile::link(tmp() + QStringLiteral("/elsewhere"), m_postDir + QStringLiteral("/20240304")));
        store::EnsureDayFolder(m_postDir, QStringLiteral("20240304090507"));
        // The link is left in place rather than replaced by a real folder.
        QVERIFY(QFileInfo(m_postDir + QStringLiteral("/20240304")).isSymLink());
    }

    void ensureDayFolder_failure_namesFileAndReason_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("error");
        QTest::newRow("post folder is a file") << "file" << ENOTDIR;
        QTest::newRow("a file above the post folder") << "file above" << ENOTDIR;
        QTest::newRow("day folder is a file") << "day file" << ENOTDIR;
        QTest::newRow("day folder is a link loop") << "day loop" << ELOOP;
    }

    // The reason is that of the folder that could not be made, not the missing folder that the
    // write would meet next.
    void ensureDayFolder_failure_namesFileAndReason()
    {
        QFETCH(QString, what);
        QFETCH(int, error);
        const QString id = QStringLiteral("20240304090507");
        QString postDir = m_postDir;
        if (what == u"file")
            writeBytes(m_postDir, "a file, not a folder");
        if (what == u"file above") {
            writeBytes(m_postDir, "a file, not a folder");
            // The post folder lies below a file, so every folder on the way down is blocked by a
            // non-folder.
            postDir = m_postDir + QStringLiteral("/inner");
        }
        if (what == u"day file")
            writeBytes(store::DayFolderOf(m_postDir, id), "x");
        if (what == u"day loop") {
            QVERIFY(QDir().mkpath(m_postDir));
            // A link whose target is its own path resolves to itself, giving ELOOP when followed.
            QVERIFY(QFile::link(store::DayFolderOf(m_postDir, id), store::DayFolderOf(m_postDir, id)));
        }
        const QString file = store::PostFileOf(postDir, id);
        // Whichever folder failed, the message names the post file that was to be written there.
        QCOMPARE(errorOf([&] { store::EnsureDayFolder(postDir, id); }), errors::CreateMessage(file, error));
        QCOMPARE(errors::CreateMessage(file, error),
                 QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(file, errors::SystemDescription(error)));
    }

    // Root makes folders anywhere, so this runs again as a user whom the mode stops.
    void ensureDayFolder_readOnlyParent_reportsPermissionDenied()
    {
        // The mode below stops only users other than root; this macro arranges for that, as the
        // comment above describes.
        NOBRISK_RERUN_AS_NOBODY_IF_ROOT();
        QVERIFY(QDir().mkpath(m_postDir));
        // Read and search permission only: entries can be looked up but nothing can be created in
        // the post folder.
        QVERIFY(QFile::setPermissions(m_postDir, QFile::ReadOwner | QFile::ExeOwner));
        // The guard gives write permission back even when a QCOMPARE below fails and returns
        // early, so cleanup can remove the folder.
        const auto restore = qScopeGuard(
            [&] { QFile::setPermissions(m_postDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        const QString id = QStringLiteral("20240304090507");
        const QString file = store::PostFileOf(m_postDir, id);
        // The description here is fixed text, so the message is checked word for word and not only
        // through SystemDescription.
        QCOMPARE(errorOf([&] { store::EnsureDayFolder(m_postDir, id); }),
                 QStringLiteral("ファイル \"%1\" を作成できません。Permission denied").arg(file));
        // The refused folder is not left half made.
        QVERIFY(!QFileInfo::exists(store::DayFolderOf(m_postDir, id)));
    }

    void readPost_sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        // A file of exactly MaxPostFileBytes bytes is still read; one more byte is refused.
        QTest::newRow("at the limit") << store::MaxPostFileBytes << true;
        QTest::newRow("one byte over") << store::MaxPostFileBytes + 1 << false;
        // 64 shifted left by 30 is 68719476736 bytes, far over the limit, yet cheap to make as a
        // sparse file.
        QTest::newRow("64 GiB") << (qint64(64) << 30) << false;
    }

    // Sparse files: their size costs no disk. A file over the limit is refused from its size
    // alone, with a message that names it.
    void readPost_sizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        // makePost creates the day folder and an empty post file; resize below grows it to the
        // size under test.
        const QString file = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "");
        QFile sparse(file);
        // Growing with resize leaves a file of zero bytes that takes no disk space.
        QVERIFY(sparse.resize(size));
        QCOMPARE(QFileInfo(file).size(), size);
        const QString refused =
            QStringLiteral("ファイル %1 は開けません。 ファイルが大きすぎます (上限 16 MiB) ").arg(file);
        if (read) {
            // The zero bytes decode under the UTF-8 that init chose as one character each and hold
            // no line break, so the text has the file's length and the lines number one.
            QCOMPARE(store::ReadPostText(file).size(), size);
            QCOMPARE(store::ReadPostLines(file).size(), 1);
        } else {
            // All three readers refuse the oversized file with the same message; MatchesSearch
            // does not fall back to some partial read.
            QCOMPARE(errorOf([&] { store::ReadPostText(file); }), refused);
            QCOMPARE(errorOf([&] { store::ReadPostLines(file); }), refused);
            QCOMPARE(errorOf([&] { store::MatchesSearch(QStringLiteral("x"), file); }), refused);
        }
    }

    void writePost_sizeLimit_data()
    {
        QTest::addColumn<bool>("newPost");
        QTest::addColumn<qint64>("textBytes");
        QTest::addColumn<bool>("written");
        // The UTF-8 code page writes a 3-byte mark before the text.
        for (bool newPost : {false, true}) {
            const char *op = newPost ? "CreatePost" : "WritePost";
            // MaxPostFileBytes − 3 ASCII characters plus the three-byte mark make a file of
            // exactly MaxPostFileBytes bytes.
            QTest::addRow("%s at the limit", op) << newPost << store::MaxPostFileBytes - 3 << true;
            // One character more makes the file one byte over the limit, so it must be refused
            // before anything is written.
            QTest::addRow("%s one byte over", op) << newPost << store::MaxPostFileBytes - 2 << false;
        }
    }

    // What the reader would refuse is not written; an existing post stays as it was.
    void writePost_sizeLimit()
    {
        QFETCH(bool, newPost);
        QFETCH(qint64, textBytes);
        QFETCH(bool, written);
        const QString id = QStringLiteral("20240304090507");
        store::EnsureDayFolder(m_postDir, id);
        const QString file = store::PostFileOf(m_postDir, id);
        // Only the WritePost rows start from an existing file, so "old" can show that a refused
        // write changes nothing.
        if (!newPost)
            writeBytes(file, "old");
        // Each x is one byte under UTF-8, so the text length in characters equals its length in
        // bytes.
        const QStringList lines{QString(qsizetype(textBytes), u'x')};
        const QString error =
            errorOf([&] { newPost ? void(store::CreatePost(file, lines)) : store::WritePost(file, lines); });
        if (written) {
            QCOMPARE(error, QStringLiteral("(no error)"));
            // The written file is exactly at the limit, confirming that the mark is counted.
            QCOMPARE(QFileInfo(file).size(), store::MaxPostFileBytes);
        } else {
            QCOMPARE(
                error,
                QStringLiteral("ファイル \"%1\" を作成できません。ファイルが大きすぎます (上限 16 MiB)").arg(file));
            // A refused new post leaves no file; a refused rewrite keeps the old bytes.
            if (newPost)
                QVERIFY(!QFileInfo::exists(file));
            else
                QCOMPARE(readBytes(file), QByteArray("old"));
        }
    }

    void postDirChecks_data()
    {
        QTest::addColumn<QString>("what");
        // When the reason is empty, both checking and listing must succeed; otherwise both name
        // the path and give that reason.
        QTest::addColumn<QString>("reason"); // empty: usable
        QTest::addColumn<QStringList>("days");
        QTest::newRow("a folder") << "folder" << QString() << QStringList{"20240304"};
        // A missing post folder is usable and lists no day folders, unlike ListDayFolders, which
        // fails on a missing folder in listing_failures.
        QTest::newRow("missing") << "missing" << QString() << QStringList();
        QTest::newRow("a link to a folder") << "link" << QString() << QStringList{"20240304"};
        // A regular file gets the program's own reason text rather than a system error
        // description.
        QTest::newRow("a regular file") << "file" << QString::fromUtf16(errors::NotAFolder) << QStringList();
        QTest::newRow("a link to itself") << "loop" << errors::SystemDescription(ELOOP) << QStringList();
        QTest::newRow("under a file") << "under file" << errors::SystemDescription(ENOTDIR) << QStringList();
    }

    // The start lists a post folder once, naming it when it cannot; the folder choice refuses
    // what cannot hold posts, naming it.
    void postDirChecks()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QFETCH(QStringList, days);
        QString postDir = m_postDir;
        const QString elsewhere = tmp() + QStringLiteral("/elsewhere");
        if (what == u"folder")
            testutil::makeFolders(m_postDir, {QStringLiteral("20240304")});
        if (what == u"link") {
            testutil::makeFolders(elsewhere, {QStringLiteral("20240304")});
            // The post folder path is a link to a real folder holding one day folder; listing
            // follows it.
            QVERIFY(QFile::link(elsewhere, m_postDir));
        }
        if (what == u"file")
            writeBytes(m_postDir, "not a folder");
        if (what == u"loop")
            QVERIFY(QFile::link(m_postDir, m_postDir));
        if (what == u"under file") {
            writeBytes(m_postDir, "not a folder");
            // A path beneath a regular file fails with ENOTDIR.
            postDir = m_postDir + QStringLiteral("/Posts");
        }
        QStringList dayPaths;
        // The day paths are built from the checked path, so a link is listed under its own name,
        // not its target's.
        for (const QString &day : std::as_const(days))
            dayPaths.append(postDir + u'/' + day);

        if (reason.isEmpty()) {
            QCOMPARE(errorOf([&] { store::CheckPostDir(postDir); }), QStringLiteral("(no error)"));
            QCOMPARE(store::ListDayFoldersIfAny(postDir), dayPaths);
        } else {
            QCOMPARE(errorOf([&] { store::CheckPostDir(postDir); }),
                     QStringLiteral("%1 はポストの保存先にできません。%2").arg(postDir, reason));
            QCOMPARE(errorOf([&] { store::ListDayFoldersIfAny(postDir); }),
                     QStringLiteral("フォルダ %1 の中を読めません。%2").arg(postDir, reason));
        }
    }

    void readPost_encodings_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // Under CP932 a mark decides; without one the whole file is CP932.
        QTest::newRow("UTF-8 mark") << QByteArray("CP932") << QByteArray("\xEF\xBB\xBF\xE3\x81\x82\r\nb")
                                    << QStringList{"あ", "b"};
        // Ten bytes are passed explicitly because the UTF-16 text contains zero bytes.
        QTest::newRow("UTF-16 LE mark") << QByteArray("CP932") << QByteArray("\xFF\xFE\x42\x30\r\0\n\0b\0", 10)
                                        << QStringList{"あ", "b"};
        QTest::newRow("UTF-16 BE mark") << QByteArray("CP932") << QByteArray("\xFE\xFF\x30\x42\0\r\0\n\0b", 10)
                                        << QStringList{"あ", "b"};
        QTest::newRow("CP932 without mark")
            << QByteArray("CP932") << QByteArray("\x82\xA0\r\nb") << QStringList{"あ", "b"};
        // Without a mark the CP932 code page decodes the bytes even when they were written as
        // UTF-8; the expected line is whatever CP932 makes of them, with a replacement character
        // for the incomplete tail.
        QTest::newRow("UTF-8 without mark read as CP932")
            << QByteArray("CP932") << QByteArray("\xE3\x81\x82") << QStringList{QStringLiteral("縺\uFFFD")};
        // A lead byte followed by a byte that cannot complete it gives a replacement character,
        // and the following space and b are still read.
        QTest::newRow("CP932 bad trail byte")
            << QByteArray("CP932") << QByteArray("a\x82 b") << QStringList{QStringLiteral("a\uFFFD b")};
        QTest::newRow("UTF-8 without mark under UTF-8")
            << QByteArray("UTF-8") << QByteArray("\xE3\x81\x82") << QStringList{"あ"};
        // Only the first mark is taken off; a second one stays in the text as U+FEFF.
        QTest::newRow("second mark is text") << QByteArray("UTF-8")
                                             << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                           "a")
                                             << QStringList{QStringLiteral("\uFEFFa")};
        QTest::newRow("invalid UTF-8") << QByteArray("UTF-8") << QByteArray("a\xFF")
                                       << QStringList{QStringLiteral("a\uFFFD")};
        // A file that holds only the mark has no lines at all, like an empty file.
        QTest::newRow("UTF-16 LE mark only") << QByteArray("CP932") << QByteArray("\xFF\xFE") << QStringList();
        QTest::newRow("UTF-16 LE lone surrogates become U+FFFD")
            << QByteArray("UTF-8") << QByteArray("\x00\xD8\x61\x00\x00\xDC\x3D\xD8\x00\xDE", 10).prepend("\xFF\xFE")
            << QStringList{QStringLiteral("\uFFFDa\uFFFD\U0001F600")};
        QTest::newRow("UTF-16 BE high surrogate at the end")
            << QByteArray("UTF-8") << QByteArray("\xFE\xFF\x00\x62\xD8\x3D", 6)
            << QStringList{QStringLiteral("b\uFFFD")};
        QTest::newRow("mark looking bytes in CP932 file")
            << QByteArray("CP932") << QByteArray("\x82\xA0\xFF\xFE") << QStringList{QStringLiteral("あ\uFFFD\uFFFD")};
    }

    void readPost_encodings()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        store::SetAnsiCodePage(charset);
        const QString file = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), bytes);
        QCOMPARE(store::ReadPostLines(file), lines);
    }

    void readPost_legacyFixture()
    {
        store::SetAnsiCodePage("CP932");
        // Read from stored sample files; a trailing line break in the sample gives an empty last
        // line in the list.
        QCOMPARE(store::ReadPostLines(testutil::dataFile(QStringLiteral("cp932_post.txt"))),
                 (QStringList{QStringLiteral("日本語のメモ"), QStringLiteral("～二行目～"), QString()}));
        // The text form joins lines with CR LF whatever encoding the file used.
        QCOMPARE(store::ReadPostText(testutil::dataFile(QStringLiteral("utf16le_post.txt"))),
                 QStringLiteral("日本語のメモ\r\n～二行目～\r\n\r\n"));
    }

    void readPost_lineBreaks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        // CR, LF and CR LF each end a line, and the text form writes every break as CR LF.
        QTest::newRow("LF") << QByteArray("a\nb") << QStringList{"a", "b"} << "a\r\nb";
        QTest::newRow("CR") << QByteArray("a\rb") << QStringList{"a", "b"} << "a\r\nb";
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"} << "a\r\nb";
        // A trailing CR LF stays in the text, whereas a trailing lone LF or CR is dropped from it;
        // the lines come out the same in all three cases.
        QTest::newRow("trailing CR LF kept in text") << QByteArray("abc\r\n") << QStringList{"abc"} << "abc\r\n";
        QTest::newRow("trailing LF dropped") << QByteArray("abc\n") << QStringList{"abc"} << "abc";
        QTest::newRow("trailing CR dropped") << QByteArray("abc\r") << QStringList{"abc"} << "abc";
        QTest::newRow("only CR LF") << QByteArray("\r\n") << QStringList{""} << "\r\n";
        // A lone LF gives one empty line but empty text, while a lone CR LF gives one empty line
        // and CR LF as text.
        QTest::newRow("only LF") << QByteArray("\n") << QStringList{""} << "";
        QTest::newRow("empty file") << QByteArray() << QStringList() << "";
        QTest::newRow("LF then CR LF") << QByteArray("a\n\r\nb") << QStringList{"a", "", "b"} << "a\r\n\r\nb";
        // In "a\r\r\nb" the lone CR is one break and the CR LF a second, so an empty line lies
        // between a and b.
        QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"} << "a\r\n\r\nb";
        // LF followed by CR is not a pair: two breaks, two empty lines, one CR LF in the text.
        QTest::newRow("LF CR is two breaks") << QByteArray("\n\r") << QStringList{"", ""} << "\r\n";
        QTest::newRow("empty last line") << QByteArray("a\r\n\r\n") << QStringList{"a", ""} << "a\r\n\r\n";
        QTest::newRow("blanks kept") << QByteArray(" a \r\n\tb ") << QStringList{" a ", "\tb "} << " a \r\n\tb ";
    }

    void readPost_lineBreaks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        const QString file = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), bytes);
        QCOMPARE(store::ReadPostLines(file), lines);
        QCOMPARE(store::ReadPostText(file), text);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CP932 Japanese with empty last line")
            << QByteArray("CP932") << QStringList{"日本語", " メモ ", ""};
        QTest::newRow("UTF-8 emoji and two empty lines") << QByteArray("UTF-8") << QStringList{"😀 x", "", ""};
        QTest::newRow("CP932 one empty line") << QByteArray("CP932") << QStringList{""};
        QTest::newRow("UTF-8 no lines") << QByteArray("UTF-8") << QStringList();
        QTest::newRow("UTF-8 empty lines around") << QByteArray("UTF-8") << QStringList{"", "a", ""};
    }

    void roundTrip()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QStringList, lines);
        const QString file = writeInCodePage(charset, lines);
        // Text read back equals the lines joined with CR LF, even when the last line is empty or
        // there are no lines.
        QCOMPARE(store::ReadPostText(file), lines.join(QStringLiteral("\r\n")));
    }

    // A new post's card takes its text and its search match from the lines it was written with:
    // exactly what reading the file back would give, also for lines that hold a line break.
    void linesInHand_matchReadBack_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("matches");
        // Each row writes the lines, then compares the text, the file search and the in-memory
        // search, so the lines in hand and the file on disk must agree.
        QTest::newRow("CP932, found") << QByteArray("CP932") << QStringList{"日本語", "メモ"} << u"メモ"_s << true;
        QTest::newRow("empty last line, comma text")
            << QByteArray("UTF-8") << QStringList{"a,b", ""} << u"\"a,b\""_s << true;
        // A line holding a lone CR reads back as two lines, and PostTextOf must give the same CR
        // LF text the file does.
        QTest::newRow("lone CR inside a line") << QByteArray("UTF-8") << QStringList{"a\rb"} << u"a,b"_s << true;
        // A search does not match across the break between two lines.
        QTest::newRow("not across lines") << QByteArray("UTF-8") << QStringList{"ab", "cd"} << u"bc"_s << false;
        QTest::newRow("blank search") << QByteArray("UTF-8") << QStringList{"x"} << u" "_s << true;
        // The emoji is written as "?" under CP932, so neither the file nor the lines in hand match
        // it, because LinesMatchSearch must agree with what the file holds.
        QTest::newRow("emoji, not in the code page, not found")
            << QByteArray("CP932") << QStringList{"😀"} << u"😀"_s << false;
    }

    void linesInHand_matchReadBack()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QStringList, lines);
        QFETCH(QString, search);
        QFETCH(bool, matches);
        const QString file = writeInCodePage(charset, lines);
        QCOMPARE(store::PostTextOf(lines), store::ReadPostText(file));
        QCOMPARE(store::MatchesSearch(search, file), matches);
        QCOMPARE(store::LinesMatchSearch(search, lines), matches);
    }

    void editOfUnicodeFile_storesCodePage_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\x42\x30", 4);
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xE3\x81\x82");
    }

    void editOfUnicodeFile_storesCodePage()
    {
        QFETCH(QByteArray, before);
        store::SetAnsiCodePage("CP932");
        // Under CP932 a file with a mark is still read in the encoding its mark gives.
        const QString file = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), before);
        QStringList lines = store::ReadPostLines(file);
        QCOMPARE(lines, QStringList{QStringLiteral("あ")});
        lines.append(QStringLiteral("い"));
        store::WritePost(file, lines);
        // A rewrite uses the current code page rather than the encoding the file had, so the
        // result holds the CP932 bytes for あ and い as in the "CP932 kana" row, with no mark.
        QCOMPARE(readBytes(file), QByteArray("\x82\xA0\r\n\x82\xA2"));
    }

    void readPost_failures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("errorNumber");
        // The day folder exists but holds no file: ENOENT.
        QTest::newRow("missing file") << "missing" << ENOENT;
        // Not even the day folder exists: still ENOENT.
        QTest::newRow("missing day folder") << "nofolder" << ENOENT;
        // A folder stands at the post file path: EISDIR.
        QTest::newRow("a folder") << "folder" << EISDIR;
    }

    void readPost_failures()
    {
        QFETCH(QString, what);
        QFETCH(int, errorNumber);
        QString file = store::PostFileOf(m_postDir, QStringLiteral("20240304090507"));
        if (what == u"missing")
            testutil::makeFolders(m_postDir, {QStringLiteral("20240304")});
        if (what == u"folder")
            QVERIFY(QDir().mkpath(file));

        const QString lines = errorOf([&] { store::ReadPostLines(file); });
        const QString text = errorOf([&] { store::ReadPostText(file); });

        QCOMPARE(lines, errors::OpenMessage(file, errorNumber));
        QCOMPARE(lines,
                 QStringLiteral("ファイル %1 は開けません。 %2 ").arg(file, errors::SystemDescription(errorNumber)));
        // Reading as lines and reading as text fail with the same message.
        QCOMPARE(text, lines);
    }

    void readPost_relativePathInMessageIsAbsolute()
    {
        const QString before = QDir::currentPath();
        // The current folder is changed so the relative name resolves inside the temporary folder.
        QVERIFY(QDir::setCurrent(tmp()));
        const QString message = errorOf([] { store::ReadPostLines(QStringLiteral("gone.txt")); });
        // Restored before comparing, so a failing QCOMPARE does not leave the process in the
        // temporary folder.
        QDir::setCurrent(before);
        // The relative name is reported as an absolute path built from the current folder.
        QCOMPARE(message, QStringLiteral("ファイル %1/gone.txt は開けません。 %2 ")
                              .arg(QFileInfo(tmp()).absoluteFilePath(), errors::SystemDescription(ENOENT)));
    }

    void listDayFolders_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        // Only folders are listed, in sort order; the regular file is left out and a folder that
        // is not a date is kept.
        QTest::newRow("days, backup and a file")
            << QStringList{"20240302", "backup", "20240301"} << QStringList{"notes.txt"}
            << QStringList{"20240301", "20240302", "backup"};
        // Names starting with a dot are listed when they are folders.
        QTest::newRow("hidden folder") << QStringList{"20240301", ".trash"} << QStringList{".hidden.txt"}
                                       << QStringList{".trash", "20240301"};
        QTest::newRow("letters compared upper-cased")
            << QStringList{"cherry", "Banana", "apple"} << QStringList() << QStringList{"apple", "Banana", "cherry"};
        // Names are compared upper-cased, so "xa", "Xb" and "x_" become "XA", "XB" and "X_", and
        // the underscore sorts after the letters A and B in character code order.
        QTest::newRow("upper-cased letters sort before underscore")
            << QStringList{"x_", "xa", "Xb"} << QStringList() << QStringList{"xa", "Xb", "x_"};
        // Names equal when upper-cased fall back to exact comparison, so "A" comes before "a".
        QTest::newRow("same name but case, exact name breaks the tie")
            << QStringList{"b", "a", "C", "A", "c", "B"} << QStringList() << QStringList{"A", "a", "B", "b", "C", "c"};
        // A name that is a prefix of another sorts first.
        QTest::newRow("prefix first") << QStringList{"202403011", "20240301"} << QStringList()
                                      << QStringList{"20240301", "202403011"};
        QTest::newRow("empty post folder") << QStringList() << QStringList() << QStringList();
    }

    void listDayFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        QVERIFY(QDir().mkpath(m_postDir));
        testutil::makeFolders(m_postDir, folders);
        for (const QString &file : files)
            writeBytes(m_postDir + u'/' + file, "x");
        QStringList expected;
        for (const QString &name : listed)
            expected.append(m_postDir + u'/' + name);
        QCOMPARE(store::ListDayFolders(m_postDir), expected);
        // A trailing slash on the post folder still gives paths with a single slash.
        QCOMPARE(store::ListDayFolders(m_postDir + u'/'), expected);
    }

    void listDayFolders_linksByTarget()
    {
        testutil::makeFolders(m_postDir, {QStringLiteral("20240301")});
        writeBytes(tmp() + QStringLiteral("/plain.txt"), "x");
        QVERIFY(QFile::link(m_postDir + QStringLiteral("/20240301"), m_postDir + QStringLiteral("/20240302")));
        QVERIFY(QFile::link(tmp() + QStringLiteral("/plain.txt"), m_postDir + QStringLiteral("/20240303")));
        QVERIFY(QFile::link(tmp() + QStringLiteral("/gone"), m_postDir + QStringLiteral("/20240304")));
        // A link to a folder is listed under its own name; a link to a file and a link to nothing
        // are left out.
        QCOMPARE(store::ListDayFolders(m_postDir),
                 (QStringList{m_postDir + QStringLiteral("/20240301"), m_postDir + QStringLiteral("/20240302")}));
    }

    // The search gives the place a walk through the whole listing would: after every entry
    // that sorts before the name, whatever its case, and before an equal one.
    void placeInListing_asCountedOneByOne()
    {
        QStringList listing{"20240301", "202403011", "20240302", "A", "a", "apple", "B", "Banana", "x_"};
        // Precondition: the listing is in SortsBefore order, as the search needs.
        QVERIFY(std::is_sorted(listing.cbegin(), listing.cend(), store::SortsBefore));
        // Every name in the listing and several that are not in it are checked, including the
        // empty name and names equal except for case.
        for (const QString &name : listing + QStringList{"", "1", "20240300", "20240301", "2024030105", "20240303",
                                                         "APPLE", "b", "banana", "xa", "x_", "z"}) {
            // The count of entries that sort before the name is the place a walk through the
            // listing would give.
            const qsizetype before = std::count_if(listing.cbegin(), listing.cend(), [&](const QString &entry) {
                return store::SortsBefore(entry, name);
            });
            QCOMPARE(store::PlaceInListing(listing, name), before);
        }
        // "Banana" is the eighth entry in the listing, so its place is 7, before the equal entry.
        QCOMPARE(store::PlaceInListing(listing, QStringLiteral("Banana")), 7);
        // An empty listing gives place 0 for any name.
        QCOMPARE(store::PlaceInListing({}, QStringLiteral("a")), 0);
    }

    void listPostFiles()
    {
        const QString day = m_postDir + QStringLiteral("/20240304");
        // Only names ending in .txt in any case are posts; "c.txt.bak", "f.md" and a name that is
        // just "txt" are not.
        for (const char *name : {"B.TXT", "a.txt", "c.txt.bak", "e.Txt", "f.md", "txt", "20240304090507 (2).txt"})
            writeBytes(day + u'/' + QString::fromLatin1(name), "x");
        testutil::makeFolders(day, {QStringLiteral("d.txt")});
        // A folder named d.txt and a link to it are both left out of the listing.
        QVERIFY(QFile::link(day + QStringLiteral("/d.txt"), day + QStringLiteral("/linked folder.txt")));
        QVERIFY(QFile::link(day + QStringLiteral("/gone"), day + QStringLiteral("/dangling.txt")));
        // A dangling link ending in .txt is listed, unlike in ListDayFolders; the order is
        // SortsBefore order, so "B.TXT" falls between "a.txt" and "dangling.txt".
        const QStringList expected{day + QStringLiteral("/20240304090507 (2).txt"), day + QStringLiteral("/a.txt"),
                                   day + QStringLiteral("/B.TXT"), day + QStringLiteral("/dangling.txt"),
                                   day + QStringLiteral("/e.Txt")};
        QCOMPARE(store::ListPostFiles(day), expected);
        QCOMPARE(store::ListPostFiles(day + u'/'), expected);
    }

    void listPostFiles_onlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("listed");
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("link to a regular file") << "link to file" << true;
        QTest::newRow("named pipe") << "fifo" << false;
        QTest::newRow("link to a named pipe") << "link to fifo" << false;
        QTest::newRow("socket") << "socket" << false;
        QTest::newRow("link to a device") << "link to device" << false;
    }

    void listPostFiles_onlyRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, listed);
        const QString day = m_postDir + QStringLiteral("/20240105");
        testutil::makeFolders(m_postDir, {QStringLiteral("20240105")});
        const QString post = day + QStringLiteral("/20240105120000.txt");
        // Kept as encoded bytes because mkfifo takes a native path.
        const QByteArray elsewhere = QFile::encodeName(tmp() + QStringLiteral("/elsewhere"));
        if (kind == u"file")
            writeBytes(post, "x");
        if (kind == u"link to file")
            writeBytes(QFile::decodeName(elsewhere), "x");
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(post).constData(), 0644), 0);
        if (kind == u"link to fifo")
            QCOMPARE(::mkfifo(elsewhere.constData(), 0644), 0);
        if (kind == u"socket")
            QVERIFY(testutil::makeSocketFile(post));
        if (kind.startsWith(u"link to"))
            QVERIFY(QFile::link(kind == u"link to device" ? QStringLiteral("/dev/null") : QFile::decodeName(elsewhere),
                                post));

        // Only a regular file, or a link that leads to one, is listed.
        QCOMPARE(store::ListPostFiles(day), listed ? QStringList{post} : QStringList());
    }

    void listing_folderThatCannotBeOpened_namesIt_data()
    {
        QTest::addColumn<bool>("days");
        QTest::newRow("ListDayFolders") << true;
        QTest::newRow("ListPostFiles") << false;
    }

    void listing_folderThatCannotBeOpened_namesIt()
    {
        QFETCH(bool, days);
        // A link loop cannot be opened, even by root, as a folder without read permission
        // cannot for everybody else.
        const QString other = tmp() + QStringLiteral("/other");
        // The two links point at each other, so neither resolves: ELOOP.
        QVERIFY(QFile::link(m_postDir, other));
        QVERIFY(QFile::link(other, m_postDir));

        const QString message =
            errorOf([&] { days ? store::ListDayFolders(m_postDir) : store::ListPostFiles(m_postDir); });

        // The message names the folder being listed and gives the loop as the reason.
        QCOMPARE(message, errors::ListMessage(m_postDir, errors::SystemDescription(ELOOP)));
        QCOMPARE(message,
                 QStringLiteral("フォルダ %1 の中を読めません。%2").arg(m_postDir, errors::SystemDescription(ELOOP)));
    }

    void listPostFilesOrSkip_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("listable") << "folder" << QString();
        // A missing folder and a regular file both get the same reason text.
        QTest::newRow("missing") << "missing" << NotFound;
        QTest::newRow("a file") << "file" << NotFound;
        QTest::newRow("a link loop") << "loop" << errors::SystemDescription(ELOOP);
        // A path of 248 characters gets the too-long reason, as in listing_failures.
        QTest::newRow("248 characters") << "248" << TooLong;
    }

    void listPostFilesOrSkip()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QString day = m_postDir + QStringLiteral("/20240105");
        if (what == u"folder")
            writeBytes(day + QStringLiteral("/20240105120000.txt"), "x");
        if (what == u"file")
            writeBytes(day, "x");
        if (what == u"loop") {
            QVERIFY(QDir().mkpath(m_postDir));
            // The link target is the relative name "20240105", which is the link's own name in the
            // post folder, so the link resolves to itself.
            QCOMPARE(::symlink("20240105", QFile::encodeName(day).constData()), 0);
        }
        if (what == u"248")
            day = pathOfLength(tmp(), 248);
        // Pre-filled so the test shows a failure is appended to what was already skipped, not put
        // in its place.
        QStringList skipped{QStringLiteral("earlier")};

        // ListPostFilesOrSkip does not throw; a folder it cannot list gives no files and one
        // message added to skipped.
        const QStringList files = store::ListPostFilesOrSkip(day, skipped);

        if (reason.isEmpty()) {
            QCOMPARE(files, QStringList{day + QStringLiteral("/20240105120000.txt")});
            QCOMPARE(skipped, QStringList{QStringLiteral("earlier")});
        } else {
            QCOMPARE(files, QStringList());
            QCOMPARE(skipped, (QStringList{QStringLiteral("earlier"), errors::ListMessage(day, reason)}));
        }
    }

    void listing_failures_data()
    {
        QTest::addColumn<bool>("days");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        for (bool days : {true, false}) {
            const char *op = days ? "ListDayFolders" : "ListPostFiles";
            QTest::addRow("%s missing", op) << days << "missing" << NotFound;
            QTest::addRow("%s a file", op) << days << "file" << NotFound;
            // 247 characters is still short enough to be looked up, so a missing folder gives the
            // not-found text.
            QTest::addRow("%s 247 characters, missing", op) << days << "247" << NotFound;
            QTest::addRow("%s 248 characters", op) << days << "248" << TooLong;
            // At 248 characters the path is refused as too long even when the folder exists.
            QTest::addRow("%s 248 characters, existing", op) << days << "248 existing" << TooLong;
        }
    }

    void listing_failures()
    {
        QFETCH(bool, days);
        QFETCH(QString, what);
        QFETCH(QString, message);
        QString path = m_postDir;
        if (what == u"file")
            writeBytes(path, "x");
        // The "247", "248" and "248 existing" rows start with "24"; their first three characters
        // give the length.
        if (what.startsWith(u"24"))
            path = pathOfLength(tmp(), what.left(3).toInt());
        if (what.endsWith(u"existing"))
            QVERIFY(QDir().mkpath(path));

        const QString result = errorOf([&] { days ? store::ListDayFolders(path) : store::ListPostFiles(path); });

        QCOMPARE(result, message);
        // The two reason texts at the top of this file are the errors module's own constants.
        QCOMPARE(result, QString::fromUtf16(message == NotFound ? errors::PathNotFound : errors::PathTooLong));
    }

    void deletePost_removesOnlyTheIdsFile()
    {
        const QString day = m_postDir + QStringLiteral("/20240304");
        writeBytes(day + QStringLiteral("/20240304090507.txt"), "x");
        writeBytes(day + QStringLiteral("/20240304090507 (2).txt"), "copy");
        // DeletePost removes only the file named by the ID; the copy with " (2)" keeps its name
        // and bytes.
        store::DeletePost(m_postDir, QStringLiteral("20240304090507"));
        QCOMPARE(store::ListPostFiles(day), QStringList{day + QStringLiteral("/20240304090507 (2).txt")});
        QCOMPARE(readBytes(day + QStringLiteral("/20240304090507 (2).txt")), QByteArray("copy"));
    }

    void deletePostFile_removesThatNameOnly()
    {
        const QString day = m_postDir + QStringLiteral("/20240304");
        writeBytes(day + QStringLiteral("/20240304090507.TXT"), "upper");
        writeBytes(day + QStringLiteral("/20240304090508.txt"), "lower");
        // DeletePostFile deletes the exact path it is given, here with an upper-case extension.
        store::DeletePostFile(day + QStringLiteral("/20240304090507.TXT"));
        QCOMPARE(store::ListPostFiles(day), QStringList{day + QStringLiteral("/20240304090508.txt")});
        // Names are matched exactly: the ".TXT" spelling of a file that exists only as ".txt"
        // fails with ENOENT and the file stays.
        QCOMPARE(errorOf([&] { store::DeletePostFile(day + QStringLiteral("/20240304090508.TXT")); }),
                 errors::DeleteMessage(day + QStringLiteral("/20240304090508.TXT"), errors::SystemDescription(ENOENT)));
        QCOMPARE(readBytes(day + QStringLiteral("/20240304090508.txt")), QByteArray("lower"));
    }

    void deletePost_leavesEmptyDayFolder()
    {
        const QString id = QStringLiteral("20240304090507");
        store::EnsureDayFolder(m_postDir, id);
        store::WritePost(store::PostFileOf(m_postDir, id), {QStringLiteral("last of the day")});
        store::DeletePost(m_postDir, id);
        QVERIFY(!QFileInfo::exists(store::PostFileOf(m_postDir, id)));
        // Deleting the last post leaves its day folder in place, now empty.
        QCOMPARE(store::ListDayFolders(m_postDir), QStringList{m_postDir + QStringLiteral("/20240304")});
        QCOMPARE(store::ListPostFiles(m_postDir + QStringLiteral("/20240304")), QStringList());
    }

    void deletePost_failures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        // The reason, after the name of the post file and the action.
        QTest::newRow("file already removed") << "nofile" << errors::SystemDescription(ENOENT);
        QTest::newRow("post file is a folder") << "folder" << errors::SystemDescription(EISDIR);
        // A missing day folder, or a file in its place, gives the not-found text and not a system
        // description.
        QTest::newRow("day folder missing") << "noday" << NotFound;
        QTest::newRow("day folder is a file") << "dayfile" << NotFound;
        // The post file path is 260 characters long, which is refused as too long.
        QTest::newRow("260 characters") << "260" << TooLong;
        QTest::newRow("259 characters, day folder missing") << "259" << NotFound;
    }

    void deletePost_failures()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        const QString id = QStringLiteral("20240304090507");
        QString postDir = m_postDir;
        if (what == u"260" || what == u"259")
            postDir = pathOfLength(tmp(), what.toInt() - store::PostFileOf(QString(), id).size());
        // toInt gives 0 for the rows whose setup is not a number, so only the 259 and 260 rows
        // check the length.
        if (what.toInt() != 0)
            QCOMPARE(store::PostFileOf(postDir, id).size(), what.toInt());
        if (what == u"nofile")
            testutil::makeFolders(postDir, {id.left(8)});
        if (what == u"folder")
            QVERIFY(QDir().mkpath(store::PostFileOf(postDir, id)));
        if (what == u"dayfile")
            writeBytes(store::DayFolderOf(postDir, id), "x");

        QCOMPARE(errorOf([&] { store::DeletePost(postDir, id); }),
                 QStringLiteral("ファイル \"%1\" を削除できません。%2").arg(store::PostFileOf(postDir, id), message));
        // A folder in place of the post file is left as it was.
        if (what == u"folder")
            QVERIFY(QFileInfo(store::PostFileOf(postDir, id)).isDir());
    }

    void deletePost_readOnlyFile_refusedAndKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("deleted");
        // Modes with no write bit anywhere are refused, while a write bit for the owner alone or
        // for others alone lets the delete go ahead.
        QTest::newRow("0444") << 0444 << false;
        QTest::newRow("0400") << 0400 << false;
        QTest::newRow("0555") << 0555 << false;
        QTest::newRow("0000") << 0000 << false;
        QTest::newRow("0200, writable by the owner alone") << 0200 << true;
        QTest::newRow("0446, writable by others alone") << 0446 << true;
    }

    void deletePost_readOnlyFile_refusedAndKept()
    {
        QFETCH(int, mode);
        QFETCH(bool, deleted);
        const QString id = QStringLiteral("20240304090507");
        const QString file = testutil::makePost(m_postDir, id, "protected");
        // chmod sets the exact mode of the row, which setPermissions could not express one to one.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);

        const QString message = errorOf([&] { store::DeletePost(m_postDir, id); });

        if (deleted) {
            QCOMPARE(message, QStringLiteral("(no error)"));
            QVERIFY(!QFileInfo::exists(file));
        } else {
            // A refusal gives the system's permission text and leaves the bytes of the file as
            // they were.
            QCOMPARE(message, errors::DeleteMessage(file, errors::SystemDescription(EACCES)));
            QCOMPARE(message, QStringLiteral("ファイル \"%1\" を削除できません。Permission denied").arg(file));
            QCOMPARE(readBytes(file), QByteArray("protected"));
        }
    }

    void deletePost_longestAllowedPath()
    {
        const QString id = QStringLiteral("20240304090507");
        // 259 − 28 = 231 characters of post folder, so the post file path is 259 characters, the
        // longest the delete rows accept.
        const QString postDir = pathOfLength(tmp(), 259 - store::PostFileOf(QString(), id).size());
        QCOMPARE(store::PostFileOf(postDir, id).size(), 259);
        writeBytes(store::PostFileOf(postDir, id), "x");
        store::DeletePost(postDir, id);
        QVERIFY(!QFileInfo::exists(store::PostFileOf(postDir, id)));
    }
};

// Runs the tests with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
