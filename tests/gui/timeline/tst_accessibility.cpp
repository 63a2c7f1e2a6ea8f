// What a screen reader gets from the main window: the cards as named items of a list in the order
// shown, a name for every control, one focus event per card reached, the changes to the cards as
// they happen, and the folder notice and the undo bar as notifications.
#include "F_Main.h"
#include "postcard.h"
#include "settings.h"
#include "shell.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtTest/qtestaccessible.h>

using namespace testutil;

namespace {

// QTestAccessibility::clearEvents() empties its list without deleting the events it copied.
void clearEvents()
{
    qDeleteAll(QTestAccessibility::events());
    QTestAccessibility::clearEvents();
}

const QString OldestId = QStringLiteral("20240101120000");
const QString MiddleId = QStringLiteral("20240102093000");
const QString NewestId = QStringLiteral("20240103180500");

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QStringList childNames(QAccessibleInterface *parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names.append(parent->child(i)->text(QAccessible::Name));
    return names;
}

// The events of one kind recorded since the last clear, by the object they came from (nullptr
// for an object deleted since).
QList<QObject *> recorded(QAccessible::Event kind)
{
    QList<QObject *> objects;
    for (const QAccessibleEvent *event : QTestAccessibility::events()) {
        if (event->type() == kind)
            objects.append(event->object());
    }
    return objects;
}

} // namespace

class tst_Accessibility : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void card_isNamedListItem_data();
    void card_isNamedListItem();
    void list_holdsCardsInScreenOrder();
    void cardOutOfView_isOffscreenNotInvisible();
    void controls_haveNames_data();
    void controls_haveNames();
    void trayMenu_itemsNamed();
    void focusOnCard_oneFocusEventPerCard();
    void cardChanges_areAnnounced();
    void missingFolderNotice_isNotification();
    void undoBar_isNotificationNamedByItsMessage();

private:
    TFrm_Main &startWithThree();
};

// Events reach a screen reader, and the recorder, only while the platform says one listens: the
// offscreen platform is told so here, as a screen reader on the desktop tells its own.
void tst_Accessibility::initTestCase()
{
    QTestAccessibility::initialize();
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void tst_Accessibility::init()
{
    WindowTest::init();
    clearEvents();
}

void tst_Accessibility::cleanup()
{
    WindowTest::cleanup();
    clearEvents();
}

void tst_Accessibility::cleanupTestCase()
{
    QTestAccessibility::cleanup();
}

TFrm_Main &tst_Accessibility::startWithThree()
{
    makePost(postDir(), OldestId, "Oldest note\r\nsecond line of it");
    makePost(postDir(), MiddleId, "買い物: 牛乳、卵\r\nパン");
    makePost(postDir(), NewestId, "Newest note\r\nmore");
    TFrm_Main &window = showWindow();
    QApplication::setActiveWindow(&window);
    return window;
}

void tst_Accessibility::card_isNamedListItem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("date and first line") << QByteArray("買い物: 牛乳、卵\r\nパン")
                                         << "2024/01/02 09:30:00 買い物: 牛乳、卵"
                                         << "買い物: 牛乳、卵\nパン";
    QTest::newRow("blank lines before the first words")
        << QByteArray(" \r\n\t\r\n  second  \r\nthird") << "2024/01/02 09:30:00 second"
        << " \n\t\n  second  \nthird";
    // 19 for the date, 1 space, 79 of the line and the ellipsis: 100.
    QTest::newRow("a long line cut to 100 in all")
        << QByteArray(150, 'x') + "\r\nrest"
        << "2024/01/02 09:30:00 " + QString(79, u'x') + u'…' << QString(150, u'x') + "\nrest";
}

void tst_Accessibility::card_isNamedListItem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, description);
    makePost(postDir(), MiddleId, bytes);
    showWindow();

    QAccessibleInterface *item = accessible(card(MiddleId));
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(item->text(QAccessible::Name), name);
    QVERIFY(item->text(QAccessible::Name).size() <= 100);
    QCOMPARE(item->text(QAccessible::Description), description);
    QVERIFY(item->state().focusable);
    QVERIFY(item->state().selectable);
    QVERIFY(!item->state().focused);
    QVERIFY(!item->state().selected);
    QCOMPARE(item->parent()->role(), QAccessible::List);
}

// The list holds the cards newest first, as shown, then the load-more button; the texts of a card
// are its name and description, not children of their own.
void tst_Accessibility::list_holdsCardsInScreenOrder()
{
    startWithThree();
    QAccessibleInterface *list = accessible(child<QScrollArea>("Box_Post")->widget());
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("ポストの一覧"));
    QCOMPARE(cardOrder(), QStringList({NewestId, MiddleId, OldestId}));
    QCOMPARE(childNames(list), QStringList({"2024/01/03 18:05:00 Newest note", "2024/01/02 09:30:00 買い物: 牛乳、卵",
                                            "2024/01/01 12:00:00 Oldest note", "さらに読み込む"}));
    const QList<QObject *> shown(
        {card(NewestId), card(MiddleId), card(OldestId), child<QPushButton>("Btn_Load_00000000000000")});
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(list->child(i)->object(), shown.at(i));
        QCOMPARE(list->indexOfChild(accessible(shown.at(i))), i);
        QCOMPARE(accessible(shown.at(i))->parent()->object(), list->object());
    }
    QCOMPARE(accessible(card(MiddleId))->childCount(), 0);

    // The buttons that come onto a card with the pointer are its children while there.
    enter(card(MiddleId));
    QCOMPARE(childNames(accessible(card(MiddleId))), QStringList({"削除", "編集"}));
    QCOMPARE(list->childCount(), 4);
}

// Only the cards in view are shown; the others are still items of the list, out of view.
void tst_Accessibility::cardOutOfView_isOffscreenNotInvisible()
{
    for (int i = 0; i < 30; ++i)
        makePost(postDir(), QStringLiteral("202401011200%1").arg(i, 2, 10, QLatin1Char('0')), "a\r\nb\r\nc");
    showWindow();
    PostCard *bottom = card(QStringLiteral("20240101120000"));
    QVERIFY(bottom->isHidden());
    const QAccessible::State state = accessible(bottom)->state();
    QVERIFY(state.offscreen);
    QVERIFY(!state.invisible);
    QCOMPARE(accessible(child<QScrollArea>("Box_Post")->widget())->childCount(), 31);
    const QAccessible::State top = accessible(card(QStringLiteral("20240101120029")))->state();
    QVERIFY(!top.offscreen);
    QVERIFY(!top.invisible);
}

void tst_Accessibility::controls_haveNames_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");

    QTest::newRow("compose memo") << "Memo_Post"
                                  << "投稿の入力欄";
    QTest::newRow("edit memo") << "Memo_Edt"
                               << "編集中のポスト";
    QTest::newRow("counter") << "Lbl_Count"
                             << "0 文字";
    QTest::newRow("post button") << "Btn_Post"
                                 << "投稿";
    QTest::newRow("load more") << "Btn_Load_00000000000000"
                               << "さらに読み込む";
    QTest::newRow("timeline") << "Box_Post"
                              << "タイムライン";
    QTest::newRow("search bar") << "Pnl_Search"
                                << "検索バー";
    QTest::newRow("close the search bar") << "Btn_Search_Close"
                                          << "検索バーを閉じる";
    QTest::newRow("search edit") << "Edit_Search"
                                 << "検索する言葉";
    QTest::newRow("search button") << "Btn_Search"
                                   << "検索";
    QTest::newRow("search all days") << "Btn_SearchAll"
                                     << "全期間で検索";
    QTest::newRow("card's edit button") << "Btn_Edt_Post"
                                        << "編集";
    QTest::newRow("card's delete button") << "Btn_Del_Post"
                                          << "削除";
}

void tst_Accessibility::controls_haveNames()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    showWindow();
    QCOMPARE(accessible(child<QObject>(objectName))->text(QAccessible::Name), name);
}

void tst_Accessibility::trayMenu_itemsNamed()
{
    m_platform.record->trayAvailable = true;
    // The tray belongs to the running copy and comes after the window's first paint.
    Shell shell(m_platform.make(m_dir->path()));
    shell.start();
    QTRY_VERIFY(shell.findChild<QSystemTrayIcon *>(QStringLiteral("Tray")));
    QMenu *menu = shell.findChild<QSystemTrayIcon *>(QStringLiteral("Tray"))->contextMenu();
    QCOMPARE(childNames(accessible(menu)), QStringList({"新しいメモ", "ビューワー", "", "終了"}));
}

// Reaching a card by the keyboard makes it the window's focused child, focused and selected, with
// one focus event from the card itself.
void tst_Accessibility::focusOnCard_oneFocusEventPerCard()
{
    startWithThree();
    auto *memo = child<QPlainTextEdit>("Memo_Post");
    memo->setFocus();
    clearEvents();

    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), card(NewestId));
    QCOMPARE(recorded(QAccessible::Focus), QList<QObject *>({card(NewestId)}));
    QAccessibleInterface *focused = accessible(m_window.get())->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->object(), card(NewestId));
    QCOMPARE(focused->role(), QAccessible::ListItem);
    QVERIFY(focused->state().focused);
    QVERIFY(focused->state().selected);

    QTest::keyClick(card(NewestId), Qt::Key_Down);
    QCOMPARE(recorded(QAccessible::Focus), QList<QObject *>({card(NewestId), card(MiddleId)}));
    QVERIFY(!accessible(card(NewestId))->state().focused);
    QVERIFY(!accessible(card(NewestId))->state().selected);
    QCOMPARE(accessible(m_window.get())->focusChild()->object(), card(MiddleId));
}

// A post adds an item, a save renames it, a delete takes it away: each once, from the card.
void tst_Accessibility::cardChanges_areAnnounced()
{
    startWithThree();
    child<QAction>("Itm_DelCheck")->setChecked(false);
    clearEvents();
    typeInCompose(QStringLiteral("posted"));
    post();
    QTRY_COMPARE(cardOrder().size(), 4);
    PostCard *posted = card(cardOrder().constFirst());
    QCOMPARE(recorded(QAccessible::ObjectCreated), QList<QObject *>({posted}));

    clearEvents();
    startEdit(card(MiddleId));
    QCOMPARE(childNames(accessible(card(MiddleId))), QStringList({"キャンセル", "保存", "編集中のポスト"}));
    auto *memo = child<QPlainTextEdit>("Memo_Edt");
    memo->selectAll();
    memo->insertPlainText(QStringLiteral("新しい一行目\n二行目"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(readBytes(fileOf(MiddleId)), QByteArray("\xEF\xBB\xBF新しい一行目\r\n二行目"));
    QCOMPARE(recorded(QAccessible::NameChanged).count(card(MiddleId)), 1);
    QCOMPARE(recorded(QAccessible::DescriptionChanged), QList<QObject *>({card(MiddleId)}));
    QCOMPARE(accessible(card(MiddleId))->text(QAccessible::Name), QStringLiteral("2024/01/02 09:30:00 新しい一行目"));

    // Saved unchanged: nothing to announce.
    clearEvents();
    startEdit(card(MiddleId));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(recorded(QAccessible::NameChanged).count(card(MiddleId)), 0);
    QCOMPARE(recorded(QAccessible::DescriptionChanged), QList<QObject *>());

    clearEvents();
    const QPointer<PostCard> deleted = card(OldestId);
    enter(deleted);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(!deleted);
    QCOMPARE(recorded(QAccessible::ObjectDestroyed).size(), 1);
    QCOMPARE(recorded(QAccessible::ObjectCreated), QList<QObject *>());
    QCOMPARE(cardOrder(), QStringList({posted->postId(), NewestId, MiddleId}));
}

void tst_Accessibility::missingFolderNotice_isNotification()
{
    const QString folder = m_dir->path() + QStringLiteral("/drive/メモ");
    settings::WritePostDir(iniPath(), folder);
    showWindow();
    QAccessibleInterface *notice = accessible(child<QLabel>("Lbl_Notice"));
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->text(QAccessible::Name), QStringLiteral("フォルダ %1 が見つかりません。").arg(folder));
    QVERIFY(!notice->state().invisible);
}

// Each message the bar shows is its name, and announced; its button says what it undoes.
void tst_Accessibility::undoBar_isNotificationNamedByItsMessage()
{
    startWithThree();
    child<QAction>("Itm_DelCheck")->setChecked(false);
    clearEvents();
    QPointer<PostCard> middle = card(MiddleId);
    enter(middle);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(middle.isNull());

    auto *bar = child<QWidget>("Pnl_Undo");
    QAccessibleInterface *notice = accessible(bar);
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->text(QAccessible::Name), QStringLiteral("ポストを削除しました"));
    QVERIFY(!notice->state().invisible);
    QCOMPARE(recorded(QAccessible::NameChanged).count(bar), 1);
    QCOMPARE(accessible(child<QPushButton>("Btn_Undo"))->text(QAccessible::Name),
             QStringLiteral("削除したポストを元に戻す"));

    // A post of the same second meanwhile: the restored one takes the next, and the bar says so.
    makePost(postDir(), MiddleId, "taker");
    clearEvents();
    QTest::mouseClick(child<QPushButton>("Btn_Undo"), Qt::LeftButton);
    QCOMPARE(notice->text(QAccessible::Name),
             QStringLiteral("同じ時刻のポストがあるため、2024/01/02 09:30:01 のポストとして戻しました"));
    QCOMPARE(recorded(QAccessible::NameChanged).count(bar), 1);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
