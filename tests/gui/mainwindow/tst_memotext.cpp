// What a memo holds is what gets stored: every character as typed, in a post, in the draft and
// in an edit; and very long lines load, show and edit whole.
#include "F_Main.h"
#include "postcard.h"
#include "settings.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace testutil;

class tst_MemoText : public WindowTest
{
    Q_OBJECT

private slots:
    void typed_storedExactly_data();
    void typed_storedExactly();
    void longLine_postAndDraftLoadShowAndEditWhole();
    void draft_savedWhenTypingPauses();
    void draft_unwritableReportedOnce();

private:
    QPlainTextEdit *memo(const char *name) const
    {
        return m_window->findChild<QPlainTextEdit *>(QString::fromLatin1(name));
    }
    void editCard(const QString &id);
};

// Puts the pointer on the card and clicks 編集.
void tst_MemoText::editCard(const QString &id)
{
    PostCard *edited = card(id);
    QVERIFY(edited);
    startEdit(edited);
    QVERIFY(m_window->state().EditMode);
}

void tst_MemoText::typed_storedExactly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored"); // the post file without its byte-order mark, the draft's lines in UTF-8

    QTest::newRow("no-break space alone") << "\u00A0" << QByteArray("\xC2\xA0");
    QTest::newRow("no-break space in a line") << "a\u00A0b"
                                              << QByteArray("a\xC2\xA0"
                                                            "b");
    QTest::newRow("line separator (Shift+Enter)") << "a\u2028b" << QByteArray("a\r\nb");
    QTest::newRow("tabs") << "\ta\tb\t" << QByteArray("\ta\tb\t");
    QTest::newRow("CR LF pasted") << "a\r\nb\r\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("outside the BMP") << "😀 x" << QByteArray("\xF0\x9F\x98\x80 x");
}

// The same text typed into the compose memo is posted, kept as the draft at close, and saved
// from the edit memo, each time with the same bytes.
void tst_MemoText::typed_storedExactly()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    const QByteArray mark("\xEF\xBB\xBF");

    TFrm_Main &window = showWindow();
    memo("Memo_Post")->insertPlainText(typed);
    window.findChild<QPushButton *>(QStringLiteral("Btn_Post"))->click();
    const QString id = store::MakePostId(m_platform.record->clock);
    QCOMPARE(readBytes(store::PostFileOf(postDir(), id)), mark + stored);
    QVERIFY(m_platform.record->errors.isEmpty());

    memo("Memo_Post")->insertPlainText(typed);
    window.close();
    const QStringList draftLines = QString::fromUtf8(stored).split(QStringLiteral("\r\n"));
    QVERIFY2(readBytes(iniPath()).contains("\r\nText=" + settings::EncodeCommaText(draftLines).toUtf8() + "\r\n"),
             readBytes(iniPath()).constData());
    QCOMPARE(settings::ReadSettings(iniPath(), postDir()).Text, draftLines);

    makePost(postDir(), QStringLiteral("20240101120000"), "old");
    showWindow();
    editCard(QStringLiteral("20240101120000"));
    memo("Memo_Edt")->selectAll();
    memo("Memo_Edt")->insertPlainText(typed);
    m_window->findChild<QToolButton *>(QStringLiteral("Btn_Edt_Post"))->click();
    QVERIFY(!m_window->state().EditMode);
    QCOMPARE(readBytes(store::PostFileOf(postDir(), QStringLiteral("20240101120000"))), mark + stored);
}

// A post and a draft of one megabyte on one line: the window shows them, the card holds the
// whole text, and an edit starts from and saves every character.
void tst_MemoText::longLine_postAndDraftLoadShowAndEditWhole()
{
    const QString line(1 << 20, u'x');
    const QString id = QStringLiteral("20240101120000");
    makePost(postDir(), id, line.toLatin1());
    settings::Settings values;
    values.Text = QStringList({line + u'y'});
    values.PostDir = postDir();
    settings::WriteSettings(iniPath(), values);

    TFrm_Main &window = showWindow();
    QCOMPARE(memo("Memo_Post")->toPlainText(), line + u'y');
    auto *card = window.findChild<PostCard *>(QStringLiteral("Pnl_Post_") + id);
    QVERIFY(card);
    QCOMPARE(card->textLabel()->text(), line);
    // Shown shortened: the card is not a megabyte of lines high.
    QVERIFY(card->height() < 20000);

    editCard(id);
    QCOMPARE(memo("Memo_Edt")->toPlainText(), line);
    memo("Memo_Edt")->moveCursor(QTextCursor::End);
    memo("Memo_Edt")->insertPlainText(QStringLiteral("z"));
    window.findChild<QToolButton *>(QStringLiteral("Btn_Edt_Post"))->click();
    QCOMPARE(readBytes(store::PostFileOf(postDir(), id)), "\xEF\xBB\xBF" + line.toLatin1() + "z");
    QCOMPARE(card->textLabel()->text(), line + u'z');

    window.close();
    QCOMPARE(settings::ReadSettings(iniPath(), postDir()).Text, QStringList({line + u'y'}));
    QVERIFY(m_platform.record->errors.isEmpty());
}

// Only Text changes: a hand-written entry and a stored position stay byte for byte.
void tst_MemoText::draft_savedWhenTypingPauses()
{
    writeBytes(iniPath(), "[position]\r\nLeft=7\r\n; mine\r\n[Content]\r\nForDays=3\r\nText=old\r\n");
    showWindow();
    memo("Memo_Post")->selectAll();
    QTest::keyClicks(memo("Memo_Post"), QStringLiteral("new draft"));
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(iniPath()),
                              QByteArray("[position]\r\nLeft=7\r\n; mine\r\n[Content]\r\nForDays=3\r\n"
                                         "Text=\"new draft\"\r\n"),
                              5000);
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_MemoText::draft_unwritableReportedOnce()
{
    writeBytes(iniPath(), "[Content]\r\nText=old\r\n");
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner));
    showWindow();
    // The pause is shortened so that the second try can be waited for.
    auto *pause = m_window->findChild<QTimer *>(QStringLiteral("Tmr_Draft"));
    QVERIFY(pause);
    pause->setInterval(10);
    QTest::keyClicks(memo("Memo_Post"), QStringLiteral("a"));
    QTRY_COMPARE(m_platform.record->errors.size(), 1);
    QTest::keyClicks(memo("Memo_Post"), QStringLiteral("b"));
    QVERIFY(pause->isActive());
    QTRY_VERIFY(!pause->isActive());
    QCOMPARE(m_platform.record->errors.size(), 1);
    QVERIFY(m_platform.record->errors.first().contains(QStringLiteral("Settings.ini")));
    QCOMPARE(readBytes(iniPath()), QByteArray("[Content]\r\nText=old\r\n"));
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner));
}

QTEST_MAIN(tst_MemoText)
#include "tst_memotext.moc"
