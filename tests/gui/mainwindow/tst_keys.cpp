// The desktop conveniences of the main window: its keys and the card's context menu.
#include "F_Main.h"
#include "postcard.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace testutil;

// Each _data slot feeds the slot of the same name once per row, as QTest does; the other slots
// work on the window that the WindowTest fixture shows.
class tst_Keys : public WindowTest
{
    Q_OBJECT

private slots:
    void ctrlEnter_posts_data();
    void ctrlEnter_posts();
    void tab_typesInMemo_ctrlTabLeaves();
    void editMemo_ctrlEnterSaves_escapeCancels_data();
    void editMemo_ctrlEnterSaves_escapeCancels();
    void searchBox_enterSearches_escapeCloses();
    void ctrlQ_closesAndWritesSettings();
    void cardMenu_copiesWholeText();
    void cardMenu_editAndDeleteAsButtons();
    void tooltips_showKeys();

private:
    TFrm_Main &start();
    QMenu *openMenu(PostCard *card);
};

// Window shortcuts such as Ctrl+Q and Ctrl+F only fire in the active window, so the shown window
// is also made active before any key is sent.
TFrm_Main &tst_Keys::start()
{
    TFrm_Main &window = showWindow();
    QApplication::setActiveWindow(&window);
    return window;
}

QMenu *tst_Keys::openMenu(PostCard *card)
{
    // The event goes straight to the card at (5, 5) in its own coordinates, with the matching
    // global point. The menu is then found by object name anywhere under the window, so this
    // returns null if the card built none.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), card->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(card, &event);
    return m_window->findChild<QMenu *>(QStringLiteral("Menu_Post"));
}

void tst_Keys::ctrlEnter_posts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
    // Keypad Enter arrives as Key_Enter with KeypadModifier set, so both forms of the key must
    // post.
    QTest::newRow("Ctrl+Enter on the keypad")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier);
}

void tst_Keys::ctrlEnter_posts()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    start();
    auto *memo = child<QPlainTextEdit>("Memo_Post");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("note"));
    // Ctrl with Return or Enter posts the memo instead of inserting a line break.
    QTest::keyClick(memo, Qt::Key(key), modifiers);
    // A fixed post id is expected, so the post's time comes from the test platform. The file holds
    // the UTF-8 byte-order mark followed by the text exactly as typed.
    QCOMPARE(readBytes(store::PostFileOf(postDir(), QStringLiteral("20240304090507"))), "\xEF\xBB\xBFnote");
    // Posting empties the compose memo, and the new post is then the only card.
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(cardOrder(m_window.get()), QStringList({"20240304090507"}));
}

void tst_Keys::tab_typesInMemo_ctrlTabLeaves()
{
    start();
    auto *memo = child<QPlainTextEdit>("Memo_Post");
    memo->setFocus();
    // A plain Tab is typed into the memo as a tab character, and focus stays there.
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(memo->toPlainText(), QStringLiteral("\t"));
    QVERIFY(memo->hasFocus());
    // Ctrl+Tab moves focus on without adding to the text. Some widget must then hold focus, which
    // shows that focus moved rather than being dropped.
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("\t"));
    QVERIFY(!memo->hasFocus());
    QVERIFY(QApplication::focusWidget());
}

void tst_Keys::editMemo_ctrlEnterSaves_escapeCancels_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // This is the post's expected bytes afterwards. A save rewrites the file with the mark and
    // "oldnew", while Escape leaves the bytes that makePost wrote, which carry no mark.
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("Ctrl+Enter saves") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                      << QByteArray("\xEF\xBB\xBFoldnew");
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << QByteArray("old");
}

void tst_Keys::editMemo_ctrlEnterSaves_escapeCancels()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QByteArray, file);
    const QString path = makePost(postDir(), QStringLiteral("20240101120000"), "old");
    TFrm_Main &window = start();
    startEdit(card(QStringLiteral("20240101120000")));
    auto *memo = child<QPlainTextEdit>("Memo_Edt");
    QVERIFY(memo->hasFocus());
    // The typing goes at the end, so that a save gives "old" followed by "new".
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("new"));
    QTest::keyClick(memo, Qt::Key(key), modifiers);
    // Either key ends edit mode and enables the top panel again.
    QVERIFY(!window.state().EditMode);
    QVERIFY(child<QFrame>("Pnl_Top")->isEnabled());
    QCOMPARE(readBytes(path), file);
    QCOMPARE(child<QToolButton>("Btn_Edt_Post")->text(), QStringLiteral("編集"));
}

void tst_Keys::searchBox_enterSearches_escapeCloses()
{
    makePost(postDir(), QStringLiteral("20240101120000"), "apple");
    makePost(postDir(), QStringLiteral("20240101130000"), "pear");
    TFrm_Main &window = start();
    // Triggering the search action opens the bar with its line edit already focused.
    child<QAction>("Itm_Search")->trigger();
    auto *edit = child<QLineEdit>("Edit_Search");
    QVERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("pea"));
    // Return applies the filter: only the post containing "pea" is left.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(window.state().SearchText, QStringLiteral("pea"));
    QCOMPARE(cardOrder(m_window.get()), QStringList({"20240101130000"}));
    // Escape hides the bar, unchecks the action and clears the filter. Both posts come back,
    // newest first.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!child<QFrame>("Pnl_Search")->isVisible());
    QVERIFY(!child<QAction>("Itm_Search")->isChecked());
    QCOMPARE(window.state().SearchText, QString());
    QCOMPARE(cardOrder(m_window.get()), QStringList({"20240101130000", "20240101120000"}));
}

void tst_Keys::ctrlQ_closesAndWritesSettings()
{
    start();
    auto *memo = child<QPlainTextEdit>("Memo_Post");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("draft"));
    // The memo keeps its text, so the close must store it as the Text entry between CRLF line
    // ends.
    QTest::keyClick(memo, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!m_window->isVisible());
    QVERIFY(readBytes(m_dir->path() + QStringLiteral("/Settings.ini")).contains("\r\nText=draft\r\n"));
}

void tst_Keys::cardMenu_copiesWholeText()
{
    // The text mixes CRLF line ends with a leading tab and a trailing space.
    makePost(postDir(), QStringLiteral("20240101120000"), "first\r\n\tsecond \r\n");
    start();
    // Clearing the clipboard first proves that the text came from this copy.
    QGuiApplication::clipboard()->clear();
    QMenu *menu = openMenu(card(QStringLiteral("20240101120000")));
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    // There are three items: index 0 copies, 1 edits and 2 deletes, as the next test relies on.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("コピー"));
    actions.at(0)->trigger();
    // The whole text is copied with each CRLF turned into LF, while the tab and the spaces stay.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first\n\tsecond \n"));
}

void tst_Keys::cardMenu_editAndDeleteAsButtons()
{
    makePost(postDir(), QStringLiteral("20240101120000"), "a");
    const QString path = makePost(postDir(), QStringLiteral("20240101130000"), "b");
    TFrm_Main &window = start();
    QMenu *menu = openMenu(card(QStringLiteral("20240101120000")));
    QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("編集"));
    menu->actions().at(1)->trigger();
    QVERIFY(window.state().EditMode);
    QCOMPARE(child<QPlainTextEdit>("Memo_Edt")->parentWidget(), card(QStringLiteral("20240101120000")));
    // While editing, another card's menu copies but neither edits nor deletes.
    delete menu;
    // The old menu was deleted first, so findChild cannot return it in place of this card's new
    // one.
    menu = openMenu(card(QStringLiteral("20240101130000")));
    QVERIFY(!menu->actions().at(1)->isEnabled());
    QVERIFY(!menu->actions().at(2)->isEnabled());
    delete menu;
    // In edit mode this button cancels the edit, as its Esc tooltip in tooltips_showKeys shows.
    child<QToolButton>("Btn_Del_Post")->click();
    QVERIFY(!window.state().EditMode);

    // The fake platform answers yes to the confirmation, so the delete goes ahead.
    m_platform.record->confirmAnswer = true;
    menu = openMenu(card(QStringLiteral("20240101130000")));
    QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("削除"));
    menu->actions().at(2)->trigger();
    QCOMPARE(m_platform.record->confirmations, QStringList({"ポストを削除します。よろしいですか？"}));
    // QTRY is needed because the card is removed only after the event loop runs, not during the
    // trigger.
    QTRY_VERIFY(!card(QStringLiteral("20240101130000")));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(cardOrder(m_window.get()), QStringList({"20240101120000"}));
}

void tst_Keys::tooltips_showKeys()
{
    makePost(postDir(), QStringLiteral("20240101120000"), "a");
    start();
    QCOMPARE(child<QPushButton>("Btn_Post")->toolTip(), QStringLiteral("投稿 (Ctrl+Enter)"));
    QCOMPARE(child<QPushButton>("Btn_Search")->toolTip(), QStringLiteral("検索 (Enter)"));
    QCOMPARE(child<QToolButton>("Btn_Search_Close")->toolTip(), QStringLiteral("検索バーを閉じる (Esc)"));
    // Once editing starts, the two card buttons show the save and cancel tooltips with their keys.
    startEdit(card(QStringLiteral("20240101120000")));
    QCOMPARE(child<QToolButton>("Btn_Edt_Post")->toolTip(), QStringLiteral("保存 (Ctrl+Enter)"));
    QCOMPARE(child<QToolButton>("Btn_Del_Post")->toolTip(), QStringLiteral("キャンセル (Esc)"));
}

QTEST_MAIN(tst_Keys)
#include "tst_keys.moc"
