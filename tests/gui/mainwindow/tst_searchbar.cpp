// The search bar and the choice of the post folder: which cards each reload shows, what it
// writes to Settings.ini, and what it leaves alone.
#include "F_Main.h"
#include "F_Viewer.h"
#include "postcard.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace testutil;

// Most tests go through start(), which writes ForDays=10 and records every folder picker the
// window opens. The search helper, cardOrder and the platform record then show which cards each
// reload produced and what was reported.
class tst_SearchBar : public WindowTest
{
    Q_OBJECT

private slots:
    void init();

    void findTwice_opensWithoutReloadThenClosesUnfiltered_data();
    void findTwice_opensWithoutReloadThenClosesUnfiltered();
    void search_showsMatchingPostsOnly_data();
    void search_showsMatchingPostsOnly();
    void closeAndReopen_keepsTextButNotFilter();
    void search_afterTwoClicks_coversWidenedWindow();
    void search_missingPostDir_reportedAndEmpty();
    void chooseFolder_cancelled_changesNothing_data();
    void chooseFolder_cancelled_changesNothing();
    void chooseFolder_chosen_savesKeyAndShowsFolderFiltered_data();
    void chooseFolder_chosen_savesKeyAndShowsFolderFiltered();
    void chooseFolder_settingsReadOnly_keepsOldFolder();
    void reloadDuringEdit_endsEditWithoutWriting_data();
    void reloadDuringEdit_endsEditWithoutWriting();
    void searchAll_opensViewerOverEveryDayWithTheText_data();
    void searchAll_opensViewerOverEveryDayWithTheText();

private:
    TFrm_Main &start();
    QAction *searchItem() const { return child<QAction>("Itm_Search"); }
    QLineEdit *searchEdit() const { return child<QLineEdit>("Edit_Search"); }
    QWidget *searchPanel() const { return child<QWidget>("Pnl_Search"); }
    void clickMore() { child<QPushButton>("Btn_Load_00000000000000")->click(); }
    // This is the day i days after 1 January 2024. For example, dayName(39) is 20240209, because
    // 31 days reach 1 February and 8 more reach the 9th.
    QString dayName(int i) const { return QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")); }

    // Each folder picker shown: its title and the folder it opened at.
    QList<QStringList> m_folderAsks;
};

// QtTest calls init before each test function, so every test sees only the folder pickers it
// opened itself.
void tst_SearchBar::init()
{
    WindowTest::init();
    m_folderAsks.clear();
}

TFrm_Main &tst_SearchBar::start()
{
    // ForDays=10 gives the DayWindow of 10 that the tests expect.
    writeBytes(iniPath(), "[Content]\r\nForDays=10\r\n");
    Platform platform = m_platform.make(m_dir->path());
    // The picker is wrapped so it logs its title and starting folder, then returns whatever the
    // fixture's picker would.
    platform.chooseFolder = [this, answer = platform.chooseFolder](const QString &title, const QString &startDir) {
        m_folderAsks.append({title, startDir});
        return answer(title, startDir);
    };
    showWindow(std::move(platform));
    m_window->activateWindow();
    // Ctrl+F is a window shortcut: it reaches only the active window.
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_window.get());
    return *m_window;
}

void tst_SearchBar::findTwice_opensWithoutReloadThenClosesUnfiltered_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("Ctrl+F") << true;
    QTest::newRow("menu item") << false;
}

void tst_SearchBar::findTwice_opensWithoutReloadThenClosesUnfiltered()
{
    QFETCH(bool, byKeys);
    makePost(postDir(), QStringLiteral("20240301120000"), "alpha");
    makePost(postDir(), QStringLiteral("20240302120000"), "beta");
    const QString gone = makePost(postDir(), QStringLiteral("20240303120000"), "gamma");
    TFrm_Main &window = start();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *box = child<QScrollArea>("Box_Post");
    const int boxHeight = box->height();
    // Each data row picks one way to open and close the bar: the Ctrl+F shortcut or the Itm_Search
    // menu item.
    const auto find = [&] {
        if (byKeys)
            QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        else
            searchItem()->trigger();
    };

    // Opening reads nothing: the card of a post removed since the start stays.
    QVERIFY(QFile::remove(gone));
    find();
    QVERIFY(searchItem()->isChecked());
    QVERIFY(searchPanel()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), searchEdit());
    // The open search panel takes 34 pixels from the card scroll area.
    QTRY_COMPARE(box->height(), boxHeight - 34);
    // The gamma card is still shown, which proves that opening the bar reads nothing from disk.
    QCOMPARE(cardOrder(), QStringList({"20240303120000", "20240302120000", "20240301120000"}));
    QCOMPARE(window.state().SearchText, QString());

    // Typed but never searched: the close reloads every post there is.
    type(searchEdit(), QStringLiteral("alpha"));
    find();
    QVERIFY(!searchItem()->isChecked());
    QVERIFY(!searchPanel()->isVisible());
    QTRY_COMPARE(box->height(), boxHeight);
    // Closing the bar reloads, so the card of the removed gamma post is gone, and the text typed
    // but never searched does not filter.
    QCOMPARE(cardOrder(), QStringList({"20240302120000", "20240301120000"}));
    QCOMPARE(window.state().SearchText, QString());
    // The emptied day folder still counts.
    QCOMPARE(window.state().LoadedDays, 4);
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_SearchBar::search_showsMatchingPostsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");

    // These are all five ids, newest first; the blank and empty rows expect all of them.
    const QStringList all{"20240305120000", "20240304120000", "20240303120000", "20240302120000", "20240301120000"};
    QTest::newRow("matches") << QStringLiteral("Memo") << QStringList({"20240301120000"});
    QTest::newRow("lower case") << QStringLiteral("memo") << QStringList({"20240302120000"});
    // Matching here is exact in case and width. "Memo", "memo", "Ａ" and "A" each find only the one
    // post that contains that exact form.
    QTest::newRow("full-width A") << QStringLiteral("Ａ") << QStringList({"20240303120000"});
    QTest::newRow("half-width A") << QStringLiteral("A") << QStringList({"20240304120000"});
    // The lines of a post are matched as if joined by a comma, so "c,d" finds "abc\r\ndef".
    QTest::newRow("across lines as a comma") << QStringLiteral("c,d") << QStringList({"20240305120000"});
    QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList();
    // Ideographic spaces are treated as text to find, not as blanks, so nothing matches. Only
    // half-width blanks count as an empty search.
    QTest::newRow("ideographic spaces") << QStringLiteral("　　") << QStringList();
    QTest::newRow("blanks only") << QStringLiteral("   ") << all;
    QTest::newRow("empty") << QString() << all;
}

void tst_SearchBar::search_showsMatchingPostsOnly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    makePost(postDir(), QStringLiteral("20240301120000"), "Memo of the day");
    makePost(postDir(), QStringLiteral("20240302120000"), "a memo in lower case");
    makePost(postDir(), QStringLiteral("20240303120000"), "\xef\xbc\xa1 in full width");
    makePost(postDir(), QStringLiteral("20240304120000"), "A in half width");
    makePost(postDir(), QStringLiteral("20240305120000"), "abc\r\ndef");
    TFrm_Main &window = start();
    QCOMPARE(cardOrder().size(), 5);

    search(text);
    // cardOrder also checks that the load-more button stays below the last card.
    QCOMPARE(cardOrder(), cards);
    QVERIFY(child<QPushButton>("Btn_Load_00000000000000")->isVisible());
    QCOMPARE(window.state().SearchText, text);
    // These counters come from the search reload; the DayWindow of 10 comes from ForDays in
    // start().
    QCOMPARE(window.state().LoadedDays, 6);
    QCOMPARE(window.state().DayWindow, 10);
    QVERIFY(searchPanel()->isVisible());
    QVERIFY(searchItem()->isChecked());
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_SearchBar::closeAndReopen_keepsTextButNotFilter()
{
    makePost(postDir(), QStringLiteral("20240301120000"), "alpha");
    makePost(postDir(), QStringLiteral("20240302120000"), "beta");
    const QStringList all{"20240302120000", "20240301120000"};
    TFrm_Main &window = start();
    search(QStringLiteral("alpha"));
    QCOMPARE(cardOrder(), QStringList({"20240301120000"}));

    // The close button clears the filter and reloads every post.
    QTest::mouseClick(child<QToolButton>("Btn_Search_Close"), Qt::LeftButton);
    QVERIFY(!searchPanel()->isVisible());
    QVERIFY(!searchItem()->isChecked());
    QCOMPARE(window.state().SearchText, QString());
    QCOMPARE(cardOrder(), all);

    searchItem()->trigger();
    QVERIFY(searchPanel()->isVisible());
    // Reopening shows the old text in the edit, but the filter returns only when Btn_Search is
    // clicked.
    QCOMPARE(searchEdit()->text(), QStringLiteral("alpha"));
    QCOMPARE(window.state().SearchText, QString());
    QCOMPARE(cardOrder(), all);

    QTest::mouseClick(child<QPushButton>("Btn_Search"), Qt::LeftButton);
    QCOMPARE(window.state().SearchText, QStringLiteral("alpha"));
    QCOMPARE(cardOrder(), QStringList({"20240301120000"}));
}

// One post per day folder, "match" in every other one; the newest folder is day 39.
void tst_SearchBar::search_afterTwoClicks_coversWidenedWindow()
{
    QStringList matching;
    // There are forty day folders, days 0 to 39, and the even days hold "match".
    for (int i = 0; i < 40; ++i) {
        const QString id = dayName(i) + QStringLiteral("120000");
        makePost(postDir(), id, i % 2 ? "other" : "match");
        // Two load-more clicks cover days 9 to 39, which is 31 folders. The even days among them,
        // 10 to 38, are the 15 expected matches, newest first.
        if (i % 2 == 0 && i >= 9)
            matching.prepend(id);
    }
    TFrm_Main &window = start();
    clickMore();
    clickMore();
    // One card for each of the 31 days, 9 through 39.
    QCOMPARE(cardOrder().size(), 31);

    search(QStringLiteral("match"));
    // The search keeps the window the two clicks widened, rather than going back to ForDays.
    QCOMPARE(window.state().DayWindow, 30);
    QCOMPARE(window.state().LoadedDays, 31);
    QCOMPARE(matching.size(), 15);
    QCOMPARE(cardOrder(), matching);
}

void tst_SearchBar::search_missingPostDir_reportedAndEmpty()
{
    makePost(postDir(), QStringLiteral("20240301120000"), "alpha");
    TFrm_Main &window = start();
    // The post folder is removed after start, so only the search's reload finds it missing.
    QVERIFY(QDir(postDir()).removeRecursively());
    search(QStringLiteral("alpha"));
    QCOMPARE(m_platform.record->errors, QStringList({"指定されたパスが見つかりません"}));
    QCOMPARE(cardOrder(), QStringList());
    QCOMPARE(window.state().SearchText, QStringLiteral("alpha"));
    // Nothing was loaded, but the search text and the open panel stay.
    QCOMPARE(window.state().LoadedDays, 0);
    QVERIFY(searchPanel()->isVisible());
}

void tst_SearchBar::chooseFolder_cancelled_changesNothing_data()
{
    QTest::addColumn<bool>("settingsFile");
    QTest::newRow("Settings.ini present") << true;
    QTest::newRow("no Settings.ini") << false;
}

void tst_SearchBar::chooseFolder_cancelled_changesNothing()
{
    QFETCH(bool, settingsFile);
    makePost(postDir(), QStringLiteral("20240301120000"), "alpha");
    const QString gone = makePost(postDir(), QStringLiteral("20240302120000"), "beta");
    TFrm_Main &window = start();
    // start() wrote Settings.ini, so the no-settings row removes it after starting.
    if (!settingsFile)
        QVERIFY(QFile::remove(iniPath()));
    const QByteArray before = readBytes(iniPath());
    // A reload would drop the card of this removed post.
    QVERIFY(QFile::remove(gone));

    // An empty answer from the picker means it was cancelled.
    m_platform.record->folderAnswer.clear();
    child<QAction>("Menu_SelectDir")->trigger();
    // The picker opens once, titled フォルダ選択, starting at the current post folder.
    QCOMPARE(m_folderAsks, QList<QStringList>({{QStringLiteral("フォルダ選択"), postDir()}}));
    // A cancel neither creates Settings.ini nor changes its bytes.
    QCOMPARE(QFile::exists(iniPath()), settingsFile);
    QCOMPARE(readBytes(iniPath()), before);
    QCOMPARE(window.state().PostDir, postDir());
    QCOMPARE(window.state().LoadedDays, 3);
    // No reload happened, so the card of the removed beta post is still shown.
    QCOMPARE(cardOrder(), QStringList({"20240302120000", "20240301120000"}));
    QCOMPARE(window.windowTitle(), QStringLiteral("Nobrisk Posts"));
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_SearchBar::chooseFolder_chosen_savesKeyAndShowsFolderFiltered_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Other");
    QTest::newRow("Japanese with a blank") << QStringLiteral("メモ 2024");
}

void tst_SearchBar::chooseFolder_chosen_savesKeyAndShowsFolderFiltered()
{
    QFETCH(QString, name);
    const QString chosen = m_dir->path() + u'/' + name;
    makePost(postDir(), QStringLiteral("20240301120000"), "alpha in the old folder");
    makePost(postDir(), QStringLiteral("20240302120000"), "beta in the old folder");
    makePost(chosen, QStringLiteral("20240401120000"), "alpha in the new folder");
    makePost(chosen, QStringLiteral("20240402120000"), "gamma in the new folder");
    makePost(chosen, QStringLiteral("20240402130000"), "alpha again");
    TFrm_Main &window = start();
    QCOMPARE(window.windowTitle(), QStringLiteral("Nobrisk Posts"));
    // The search is set before the folder changes; the new folder's cards are then shown with the
    // same filter.
    search(QStringLiteral("alpha"));
    QCOMPARE(cardOrder(), QStringList({"20240301120000"}));

    m_platform.record->folderAnswer = chosen;
    child<QAction>("Menu_SelectDir")->trigger();
    QCOMPARE(m_folderAsks, QList<QStringList>({{QStringLiteral("フォルダ選択"), postDir()}}));
    // Written at once, not only when the window closes.
    QCOMPARE(readBytes(iniPath()), QByteArray("[Content]\r\nForDays=10\r\nPostDir=" + chosen.toUtf8() + "\r\n"));
    QCOMPARE(window.state().PostDir, chosen);
    QCOMPARE(window.windowTitle(), QStringLiteral("Nobrisk ") + name);
    // Only the new folder's two alpha posts are shown, newest first.
    QCOMPARE(cardOrder(), QStringList({"20240402130000", "20240401120000"}));
    QCOMPARE(window.state().SearchText, QStringLiteral("alpha"));
    QCOMPARE(window.state().LoadedDays, 3);
    QCOMPARE(window.state().DayWindow, 10);
    QVERIFY(searchPanel()->isVisible());
    QVERIFY(searchItem()->isChecked());
    QVERIFY(m_platform.record->errors.isEmpty());
}

// Settings.ini without write bits: the window stays with the old folder, its cards and its
// counters, so a load-more click still adds the old folder's older days.
void tst_SearchBar::chooseFolder_settingsReadOnly_keepsOldFolder()
{
    // Twelve old days are made, newest first; the start shows the eleven newest.
    QStringList oldCards;
    for (int i = 0; i < 12; ++i) {
        const QString id = dayName(i) + QStringLiteral("120000");
        makePost(postDir(), id, "old");
        oldCards.prepend(id);
    }
    const QString chosen = m_dir->path() + QStringLiteral("/Other");
    makePost(chosen, QStringLiteral("20240401120000"), "new");
    TFrm_Main &window = start();
    // Removing every write bit makes the save of the chosen folder fail.
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = readBytes(iniPath());
    QCOMPARE(cardOrder(), oldCards.mid(0, 11));

    m_platform.record->folderAnswer = chosen;
    child<QAction>("Menu_SelectDir")->trigger();
    // The failed write is reported once, and the window keeps everything it had before.
    QCOMPARE(m_platform.record->errors, QStringList({iniPath() + QStringLiteral(" に書き込めません")}));
    QCOMPARE(readBytes(iniPath()), before);
    QCOMPARE(window.state().PostDir, postDir());
    QCOMPARE(window.state().LoadedDays, 11);
    QCOMPARE(window.windowTitle(), QStringLiteral("Nobrisk Posts"));
    QCOMPARE(cardOrder(), oldCards.mid(0, 11));

    // Load-more still works on the old folder and adds its twelfth day, without a second error.
    clickMore();
    QCOMPARE(cardOrder(), oldCards);
    QCOMPARE(m_platform.record->errors.size(), 1);
}

void tst_SearchBar::reloadDuringEdit_endsEditWithoutWriting_data()
{
    // Each row names a control that reloads the timeline while a card is being edited.
    QTest::addColumn<QString>("reload");
    QTest::newRow("search") << QStringLiteral("Btn_Search");
    QTest::newRow("close the bar") << QStringLiteral("Btn_Search_Close");
    QTest::newRow("choose the same folder") << QStringLiteral("Menu_SelectDir");
}

void tst_SearchBar::reloadDuringEdit_endsEditWithoutWriting()
{
    QFETCH(QString, reload);
    const QString file = makePost(postDir(), QStringLiteral("20240301120000"), "original");
    TFrm_Main &window = start();
    searchItem()->trigger();
    PostCard *card = window.findChild<PostCard *>(QStringLiteral("Pnl_Post_20240301120000"));
    QVERIFY(card);

    // The card is entered first; the edit button asserted next sits on that card.
    enter(card);
    auto *edit = child<QToolButton>("Btn_Edt_Post");
    auto *del = child<QToolButton>("Btn_Del_Post");
    QCOMPARE(edit->parentWidget(), card);
    QVERIFY(edit->isVisible());
    // In edit mode the edit button reads 保存 and the Memo_Edt editor is shown.
    QTest::mouseClick(edit, Qt::LeftButton);
    auto *memo = child<QPlainTextEdit>("Memo_Edt");
    QVERIFY(window.state().EditMode);
    QCOMPARE(edit->text(), QStringLiteral("保存"));
    QVERIFY(memo->isVisible());
    // Ctrl+End moves the cursor to the end of the text, so the typed words go after "original".
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    type(memo, QStringLiteral(" changed"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("original changed"));

    // For the Menu_SelectDir row the picker returns the current folder again, which still reloads.
    m_platform.record->folderAnswer = postDir();
    if (reload == QLatin1String("Menu_SelectDir"))
        child<QAction>("Menu_SelectDir")->trigger();
    else
        QTest::mouseClick(child<QAbstractButton>(qPrintable(reload)), Qt::LeftButton);

    // The reload ends edit mode without saving: the buttons read 編集 and 削除 again, and the editor
    // is no longer inside a card.
    QVERIFY(!window.state().EditMode);
    QVERIFY(child<QWidget>("Pnl_Top")->isEnabled());
    QCOMPARE(edit->text(), QStringLiteral("編集"));
    QCOMPARE(del->text(), QStringLiteral("削除"));
    QVERIFY(!memo->isVisible());
    QVERIFY(!qobject_cast<PostCard *>(memo->parentWidget()));
    // The file keeps its original bytes, and the card shows the original text.
    QCOMPARE(readBytes(file), QByteArray("original"));
    QCOMPARE(cardOrder(), QStringList({"20240301120000"}));
    PostCard *shown = window.findChild<PostCard *>(QStringLiteral("Pnl_Post_20240301120000"));
    QCOMPARE(shown->textLabel()->text(), QStringLiteral("original"));
    QVERIFY(shown->textLabel()->isVisible());
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_SearchBar::searchAll_opensViewerOverEveryDayWithTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // The viewer's search ignores case and width, and every word must be found: "memo old" finds
    // only the post with both words. An empty search lists every post, newest first, each as "date
    // time|text".
    QTest::newRow("a word in any case and width")
        << "ＭＥＭＯ" << QStringList{"2024/03/01 12:00:00|memo new", "2020/01/01 08:00:00|old Memo"};
    QTest::newRow("two words") << "memo old" << QStringList{"2020/01/01 08:00:00|old Memo"};
    QTest::newRow("empty: every post") << ""
                                       << QStringList{"2024/03/02 12:00:00|other", "2024/03/01 12:00:00|memo new",
                                                      "2020/01/01 08:00:00|old Memo"};
}

void tst_SearchBar::searchAll_opensViewerOverEveryDayWithTheText()
{
    QFETCH(QString, text);
    makePost(postDir(), QStringLiteral("20200101080000"), "old Memo");
    makePost(postDir(), QStringLiteral("20240301120000"), "memo new");
    makePost(postDir(), QStringLiteral("20240302120000"), "other");
    // Empty days that keep the oldest post out of the timeline's ten day folders.
    QStringList empty;
    for (int day = 1; day <= 10; ++day)
        empty.append(QStringLiteral("202402%1").arg(day, 2, 10, QLatin1Char('0')));
    makeFolders(postDir(), empty);
    start();
    searchItem()->trigger();
    // Typed, not searched: the timeline keeps every card of its day window.
    type(searchEdit(), text);
    const QStringList cards = cardOrder();
    QCOMPARE(cards, (QStringList{"20240302120000", "20240301120000"}));

    // shownInViewer clicks the button and returns what the viewer it opened shows.
    const QStringList shown = shownInViewer([this] { child<QPushButton>("Btn_SearchAll")->click(); });

    QFETCH(QStringList, rows);
    // The viewer spans from the oldest post's date to the newest one's, then shows the search text
    // and the matching rows.
    QCOMPARE(shown, QStringList({"2020/01/01", "2024/03/02", text}) + rows);
    QCOMPARE(child<QPushButton>("Btn_SearchAll")->text(), QStringLiteral("全期間で検索"));
    // The timeline is left alone: no filter, the same cards, and exactly one viewer.
    QCOMPARE(m_window->state().SearchText, QString());
    QCOMPARE(cardOrder(), cards);
    QCOMPARE(m_window->findChildren<TFrm_Viewer *>().size(), 1);
    QCOMPARE(m_platform.record->errors, QStringList());
}

// QTEST_MAIN runs every test; init resets the folder-picker log before each one.
QTEST_MAIN(tst_SearchBar)
#include "tst_searchbar.moc"
