// A post card by keyboard (reached from the compose memo, keys that edit, delete, copy and open its
// menu) and the links in its text (shown as links, opened with the desktop, in the card's menu).
#include "F_Main.h"
#include "cardheight.h"
#include "contrast.h"
#include "palettes.h"
#include "postcard.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace testutil;

namespace {

const QString OlderId = QStringLiteral("20240101120000");
const QString NewerId = QStringLiteral("20240102120000");
const QString LinkId = QStringLiteral("20240103120000");
const QString Url = QStringLiteral("https://example.com/a?b=1");
const QString TagId = QStringLiteral("20240104120000");

// Whether the image holds the colour exactly somewhere.
bool holdsColour(const QImage &image, const QColor &colour)
{
    // Compares rgb(), so alpha is left out, and needs an exact match: an antialiased shade near
    // the colour does not count. It returns at the first hit, and an empty image gives false.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

// Keeps the menu's order, and separators come out as empty strings; link_menuItemsOnlyOverLink
// expects one such "" between the link items and the card items.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

} // namespace

// Each test writes its posts with makePost before start(), because the window reads them when it
// is shown; tests then act on cards found by id through card().
class tst_CardKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void keyOnFocusedCard_data();
    void keyOnFocusedCard();
    void keysInEditMemo_stayTheMemos();
    void focus_movesThroughCardsInOrder();
    void focus_showsFrame();
    void focus_scrollsCardIntoView();
    void focus_afterEditOrDelete_data();
    void focus_afterEditOrDelete();
    void tooltips_nameCardKeys();

    void link_pointer_data();
    void link_pointer();
    void link_menuItemsOnlyOverLink_data();
    void link_menuItemsOnlyOverLink();
    void link_drawnInLinkColour();
    void link_keepsCardHeight_data();
    void link_keepsCardHeight();
    void tag_drawnInTagColour();
    void tag_colourReadableInBothSchemes();
    void tag_clickOpensViewerOverEveryDayFiltered_data();
    void tag_clickOpensViewerOverEveryDayFiltered();

private:
    TFrm_Main &start();
    // Found by object name among the window's children, so it is null whenever no post menu
    // exists.
    QMenu *shownMenu() const { return m_window->findChild<QMenu *>(QStringLiteral("Menu_Post")); }
    void closeMenu() const;
    // A point on the first line of the card's text, the given text of that line to its left.
    QPoint pointAfter(const PostCard *card, const QString &before) const;
};

void tst_CardKeys::cleanup()
{
    // Closes any post menu before the base cleanup, including one left by a test that failed
    // before its own closeMenu.
    if (m_window)
        closeMenu();
    WindowTest::cleanup();
}

TFrm_Main &tst_CardKeys::start()
{
    TFrm_Main &window = showWindow();
    // setFocus shows in hasFocus and QApplication::focusWidget only for widgets of the active
    // window, and the focus checks in these tests rely on that.
    QApplication::setActiveWindow(&window);
    return window;
}

void tst_CardKeys::closeMenu() const
{
    if (QMenu *menu = shownMenu())
        menu->close();
    // Closing may not remove the menu at once, so QTRY_VERIFY keeps the event loop running and
    // retries until findChild stops finding it.
    QTRY_VERIFY(!shownMenu());
}

QPoint tst_CardKeys::pointAfter(const PostCard *card, const QString &before) const
{
    const QLabel *label = card->textLabel();
    const QFontMetrics metrics(label->font());
    // Goes 2 pixels past the advance of the given text, onto the next character, and halfway down
    // the first line; for example, if "see " is 24 pixels wide the point lies 26 pixels right of
    // the label's left edge. label->pos() is in the label's parent's coordinates, and callers use
    // the point on the card.
    return label->pos() + QPoint(metrics.horizontalAdvance(before) + 2, metrics.lineSpacing() / 2);
}

void tst_CardKeys::keyOnFocusedCard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // confirm is the checked state of Itm_DelCheck, that is, whether a delete first asks; does
    // names the one effect the row expects.
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("does");

    // A default-constructed flag set is NoModifier.
    const Qt::KeyboardModifiers none;
    QTest::newRow("Enter edits") << int(Qt::Key_Return) << none << true << "edit";
    // Carries KeypadModifier, as a real keypad Enter does.
    QTest::newRow("keypad Enter edits") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true
                                        << "edit";
    QTest::newRow("F2 edits") << int(Qt::Key_F2) << none << true << "edit";
    QTest::newRow("Delete asks, then deletes") << int(Qt::Key_Delete) << none << true << "delete";
    QTest::newRow("Delete without the question") << int(Qt::Key_Delete) << none << false << "delete";
    QTest::newRow("Ctrl+C copies") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << "copy";
    QTest::newRow("menu key") << int(Qt::Key_Menu) << none << true << "menu";
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << "menu";
    // A key the card does not handle must leave every effect below untouched.
    QTest::newRow("a letter does nothing") << int(Qt::Key_A) << none << true << "nothing";
}

// The lower of two cards has the keyboard; the key acts on it, as its buttons and menu do.
void tst_CardKeys::keyOnFocusedCard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, confirm);
    QFETCH(QString, does);
    // The older post keeps a CRLF line break in its file, so the checks can tell file bytes from
    // the LF text used in the memo and the clipboard.
    makePost(postDir(), OlderId, "first line\r\nsecond line");
    makePost(postDir(), NewerId, "newer");
    start();
    child<QAction>("Itm_DelCheck")->setChecked(confirm);
    // Seeded so that only the copy row changes the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    PostCard *older = card(OlderId);
    older->setFocus();
    QVERIFY(older->hasFocus());

    // The key column is stored as int, so it is cast back to Qt::Key.
    QTest::keyClick(older, Qt::Key(key), modifiers);

    auto *memo = child<QPlainTextEdit>("Memo_Edt");
    // Every row checks every effect, so a key must do its own action and none of the others.
    QCOMPARE(memo->isVisible(), does == "edit");
    QCOMPARE(m_window->state().EditMode, does == "edit");
    if (does == "edit") {
        // The memo moves onto the card itself and takes the place of the hidden text label.
        QCOMPARE(memo->parentWidget(), older);
        QCOMPARE(memo->toPlainText(), QStringLiteral("first line\nsecond line"));
        QVERIFY(memo->hasFocus());
        QVERIFY(!older->textLabel()->isVisible());
    }
    if (does == "delete") {
        // With confirm on, the recorded question is followed by the delete, so the test platform
        // answers it in favour of deleting.
        QCOMPARE(m_platform.record->confirmations,
                 confirm ? QStringList({QStringLiteral("ポストを削除します。よろしいですか？")}) : QStringList());
        // Retried, since the card may be removed only after the event loop runs.
        QTRY_VERIFY(!card(OlderId));
        QVERIFY(!QFileInfo::exists(fileOf(OlderId)));
        QCOMPARE(cardOrder(), QStringList({NewerId}));
        // The keyboard stays on the list.
        QCOMPARE(QApplication::focusWidget(), card(NewerId));
    } else {
        QVERIFY(m_platform.record->confirmations.isEmpty());
        // Rows that do not delete leave the file byte for byte, CRLF included, and keep
        // newest-first order.
        QCOMPARE(readBytes(fileOf(OlderId)), QByteArray("first line\r\nsecond line"));
        QCOMPARE(cardOrder(), QStringList({NewerId, OlderId}));
    }
    QCOMPARE(QGuiApplication::clipboard()->text(),
             does == "copy" ? QStringLiteral("first line\nsecond line") : QStringLiteral("before"));
    QMenu *menu = shownMenu();
    QCOMPARE(menu != nullptr, does == "menu");
    if (menu) {
        QVERIFY(menu->isVisible());
        QCOMPARE(actionTexts(menu), QStringList({"コピー", "編集", "削除"}));
        // The card became the buttons' card, so its menu edits and deletes it.
        QVERIFY(menu->actions().at(1)->isEnabled());
        // The edit button now sits on the older card, so the keyboard moved the card buttons
        // there.
        QCOMPARE(editButton()->parentWidget(), older);
    }
    QVERIFY(m_platform.record->errors.isEmpty());
}

// The edit memo sits on the card: what it leaves alone does not become a key of the card.
void tst_CardKeys::keysInEditMemo_stayTheMemos()
{
    makePost(postDir(), OlderId, "older");
    start();
    card(OlderId)->setFocus();
    QTest::keyClick(card(OlderId), Qt::Key_F2);
    auto *memo = child<QPlainTextEdit>("Memo_Edt");
    QVERIFY(memo->hasFocus());
    // Each of these keys is a card key, but sent to the memo none of them may open the menu, ask
    // to delete, leave edit mode or change the file.
    for (Qt::Key key : {Qt::Key_Menu, Qt::Key_F2, Qt::Key_Delete, Qt::Key_Up})
        QTest::keyClick(memo, key);
    QTest::keyClick(memo, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(!shownMenu());
    QVERIFY(m_window->state().EditMode);
    QVERIFY(memo->hasFocus());
    QVERIFY(m_platform.record->confirmations.isEmpty());
    QCOMPARE(readBytes(fileOf(OlderId)), QByteArray("older"));
}

void tst_CardKeys::focus_movesThroughCardsInOrder()
{
    makePost(postDir(), OlderId, "older");
    makePost(postDir(), NewerId, "newer");
    makePost(postDir(), LinkId, "newest");
    start();
    // Ids sort newest first: LinkId, NewerId, OlderId.
    QCOMPARE(cardOrder(), QStringList({LinkId, NewerId, OlderId}));
    auto *memo = child<QPlainTextEdit>("Memo_Post");
    memo->setFocus();
    // Read again on each call, because every key moves the focus.
    const auto focused = [] { return QApplication::focusWidget(); };

    // Ctrl+Tab leaves the compose memo for the top card; the next check shows no tab character
    // went into the memo.
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(focused(), card(LinkId));
    QCOMPARE(memo->toPlainText(), QString());
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(focused(), card(NewerId));
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(focused(), card(OlderId));
    // Down on the bottom card keeps the focus there.
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(focused(), card(OlderId));
    QTest::keyClick(focused(), Qt::Key_Up);
    QCOMPARE(focused(), card(NewerId));
    QTest::keyClick(focused(), Qt::Key_Up);
    QCOMPARE(focused(), card(LinkId));
    // Tab also steps down through the cards, and past the last one it reaches the load button.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), card(NewerId));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), card(OlderId));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), child<QPushButton>("Btn_Load_00000000000000"));
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), card(OlderId));
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), card(NewerId));
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), card(LinkId));
    // Backtab from the top card reaches the list's scroll area itself.
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), child<QScrollArea>("Box_Post"));
    // From the list itself Tab comes back to the top card.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), card(LinkId));
}

void tst_CardKeys::focus_showsFrame()
{
    makePost(postDir(), OlderId, "older");
    start();
    PostCard *shown = card(OlderId);
    // The highlight colour shows on the card only while it has focus, and that is the frame; the
    // check needs an exact pixel match.
    const QColor highlight = shown->palette().color(QPalette::Highlight);
    QVERIFY(!holdsColour(shown->grab().toImage(), highlight));
    shown->setFocus();
    QVERIFY(holdsColour(shown->grab().toImage(), highlight));
}

void tst_CardKeys::focus_scrollsCardIntoView()
{
    // Thirty three-line posts, enough to overflow the list; arg pads to two digits, so i = 5 gives
    // id 20240101120005.
    for (int i = 0; i < 30; ++i)
        makePost(postDir(), QStringLiteral("202401011200%1").arg(i, 2, 10, QLatin1Char('0')), "a\r\nb\r\nc");
    start();
    auto *timeline = child<QScrollArea>("Box_Post");
    child<QPlainTextEdit>("Memo_Post")->setFocus();
    QTest::keyClick(child<QPlainTextEdit>("Memo_Post"), Qt::Key_Tab, Qt::ControlModifier);
    // Ctrl+Tab lands on id ...29, the newest, and 29 Downs reach ...00, the bottom card.
    for (int i = 0; i < 29; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    PostCard *last = card(QStringLiteral("20240101120000"));
    QCOMPARE(QApplication::focusWidget(), last);
    QVERIFY(timeline->verticalScrollBar()->value() > 0);
    // The card's rectangle in viewport coordinates must lie wholly inside the viewport.
    const QRect inViewport(last->mapTo(timeline->viewport(), QPoint(0, 0)), last->size());
    QVERIFY(timeline->viewport()->rect().contains(inViewport));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
}

void tst_CardKeys::focus_afterEditOrDelete_data()
{
    // from is the card that gets focus first, keys are key-sequence strings sent in order, focused
    // is the card expected to hold focus (empty means the compose memo), left is the final
    // newest-first order, and newerFile is the expected content of NewerId's file as readBytes
    // returns it.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QByteArray>("newerFile");

    const QStringList all({LinkId, NewerId, OlderId});
    QTest::newRow("Ctrl+Enter saves") << NewerId << QStringList({"F2", "End", "x", "Ctrl+Enter"}) << NewerId << all
                                      << QByteArray("\xEF\xBB\xBFnewerx");
    QTest::newRow("Esc cancels") << NewerId << QStringList({"Enter", "x", "Esc"}) << NewerId << all
                                 << QByteArray("newer");
    QTest::newRow("Delete: the card below")
        << NewerId << QStringList({"Delete"}) << OlderId << QStringList({LinkId, OlderId}) << QByteArray();
    QTest::newRow("Delete the bottom card: the one above")
        << OlderId << QStringList({"Delete"}) << NewerId << QStringList({LinkId, NewerId}) << QByteArray("newer");
    // Empty left makes the test create only NewerId, so this card is the only one.
    QTest::newRow("Delete the only card: the compose memo")
        << NewerId << QStringList({"Delete"}) << QString() << QStringList() << QByteArray();
}

// After a save, a cancel or a delete by the keyboard a card has the keyboard, framed, and the card
// keys go on from it; with no card left the compose memo has it.
void tst_CardKeys::focus_afterEditOrDelete()
{
    QFETCH(QString, from);
    QFETCH(QStringList, keys);
    QFETCH(QString, focused);
    QFETCH(QStringList, left);
    QFETCH(QByteArray, newerFile);
    makePost(postDir(), NewerId, "newer");
    // The other two posts are made only for rows that expect cards to remain.
    if (!left.isEmpty()) {
        makePost(postDir(), OlderId, "older");
        makePost(postDir(), LinkId, "newest");
    }
    start();
    child<QAction>("Itm_DelCheck")->setChecked(false);
    card(from)->setFocus();
    QVERIFY(card(from)->hasFocus());
    const auto focusWidget = [] { return QApplication::focusWidget(); };

    for (const QString &key : std::as_const(keys)) {
        // Each string goes through QKeySequence, with "Esc" spelled out as "Escape"; its first
        // combination gives the key and modifiers, so "Ctrl+Enter" sends one key with Control
        // held.
        const QKeySequence sequence(key == "Esc" ? QStringLiteral("Escape") : key);
        // Sent to whatever has focus now, since F2 or Enter moves the focus into the edit memo and
        // a save or cancel moves it back.
        QTest::keyClick(focusWidget(), Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
    }

    // Retried, since a delete may finish only after the event loop runs.
    QTRY_COMPARE(cardOrder(), left);
    QCOMPARE(m_window->state().EditMode, false);
    QCOMPARE(readBytes(fileOf(NewerId)), newerFile);
    if (focused.isEmpty()) {
        QCOMPARE(focusWidget(), child<QPlainTextEdit>("Memo_Post"));
        return;
    }
    PostCard *now = card(focused);
    QCOMPARE(focusWidget(), now);
    QVERIFY(holdsColour(now->grab().toImage(), now->palette().color(QPalette::Highlight)));
    // No hole: the card keys go on from here.
    QTest::keyClick(focusWidget(), Qt::Key_Up);
    // In every row the focused card is at index 1 of left, so Up must reach index 0; after
    // "Delete: the card below" left is LinkId, OlderId, and Up moves from OlderId to LinkId.
    QCOMPARE(focusWidget(), card(left.at(left.indexOf(focused) - 1)));
}

void tst_CardKeys::tooltips_nameCardKeys()
{
    makePost(postDir(), OlderId, "older");
    start();
    enter(card(OlderId));
    // The tooltips name the same keys as keyOnFocusedCard.
    QCOMPARE(editButton()->toolTip(), QStringLiteral("編集 (Enter / F2)"));
    QCOMPARE(deleteButton()->toolTip(), QStringLiteral("削除 (Delete)"));
    QTest::mouseClick(editButton(), Qt::LeftButton);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    // Checked again after clicking both buttons, so using them does not change the tooltips.
    QCOMPARE(editButton()->toolTip(), QStringLiteral("編集 (Enter / F2)"));
    QCOMPARE(deleteButton()->toolTip(), QStringLiteral("削除 (Delete)"));
}

void tst_CardKeys::link_pointer_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::addColumn<bool>("edits");

    // "see " puts the point on the link's first character.
    QTest::newRow("click on the link opens it") << "see " << false << QList<QUrl>({QUrl(Url)}) << false;
    QTest::newRow("click on its last character")
        << "see https://example.com/a?b=" << false << QList<QUrl>({QUrl(Url)}) << false;
    // "s" puts the point on the e of "see", before the link; the next row's text puts it on the k
    // of "ok", after the link.
    QTest::newRow("click beside it") << "s" << false << QList<QUrl>() << false;
    QTest::newRow("click after it") << "see https://example.com/a?b=1 o" << false << QList<QUrl>() << false;
    QTest::newRow("double-click beside it edits") << "s" << true << QList<QUrl>() << true;
    QTest::newRow("double-click on it opens it once") << "see " << true << QList<QUrl>({QUrl(Url)}) << false;
}

void tst_CardKeys::link_pointer()
{
    QFETCH(QString, before);
    QFETCH(bool, doubleClick);
    QFETCH(QList<QUrl>, opened);
    QFETCH(bool, edits);
    makePost(postDir(), LinkId, "see " + Url.toUtf8() + " ok");
    start();
    PostCard *shown = card(LinkId);
    const QPoint at = pointAfter(shown, before);
    // Every row clicks once first; a double-click adds its second press and a release.
    QTest::mouseClick(shown, Qt::LeftButton, {}, at);
    // The second press of a double-click comes as the double-click, then its release.
    if (doubleClick) {
        QTest::mouseDClick(shown, Qt::LeftButton, {}, at);
        QTest::mouseRelease(shown, Qt::LeftButton, {}, at);
    }
    // The test platform records each URL it was asked to open, so one entry means exactly one
    // open, even for a double-click.
    QCOMPARE(m_platform.record->openedUrls, opened);
    QCOMPARE(m_window->state().EditMode, edits);
    // The file keeps its text.
    QCOMPARE(readBytes(fileOf(LinkId)), "see " + Url.toUtf8() + " ok");
}

void tst_CardKeys::link_menuItemsOnlyOverLink_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("over the link") << "see https://"
                                   << QStringList({"リンクを開く", "リンクをコピー", "", "コピー", "編集", "削除"});
    QTest::newRow("over the text") << "se" << QStringList({"コピー", "編集", "削除"});
}

void tst_CardKeys::link_menuItemsOnlyOverLink()
{
    QFETCH(QString, before);
    QFETCH(QStringList, items);
    makePost(postDir(), LinkId, "see " + Url.toUtf8() + " ok");
    start();
    PostCard *shown = card(LinkId);
    const QPoint at = pointAfter(shown, before);
    // A mouse-reason context-menu event at the point, sent straight to the card, opens the menu
    // the same way a right-click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, shown->mapToGlobal(at));
    QCoreApplication::sendEvent(shown, &event);
    QMenu *menu = shownMenu();
    QVERIFY(menu);
    QCOMPARE(actionTexts(menu), items);
    // Three items means no link items, so there is nothing left to trigger.
    if (items.size() == 3)
        return;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Copying the link puts exactly the URL text on the clipboard, and opening it records one URL.
    menu->actions().at(1)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), Url);
    menu->actions().at(0)->trigger();
    QCOMPARE(m_platform.record->openedUrls, QList<QUrl>({QUrl(Url)}));
    closeMenu();

    // The menu key has no pointer: no link items.
    QApplication::setActiveWindow(m_window.get());
    shown->setFocus();
    QVERIFY(shown->hasFocus());
    QTest::keyClick(shown, Qt::Key_Menu);
    QVERIFY(shownMenu());
    QCOMPARE(actionTexts(shownMenu()), QStringList({"コピー", "編集", "削除"}));
}

void tst_CardKeys::link_drawnInLinkColour()
{
    makePost(postDir(), LinkId, Url.toUtf8());
    // The same text without a scheme is not drawn in the link colour.
    makePost(postDir(), OlderId, "example.com/a?b=1");
    start();
    const QColor link = card(LinkId)->palette().color(QPalette::Link);
    // If the two colours were equal, finding the link colour would prove nothing.
    QVERIFY(link != card(LinkId)->palette().color(QPalette::WindowText));
    // The underline is drawn in the link colour.
    QVERIFY(holdsColour(card(LinkId)->textLabel()->grab().toImage(), link));
    QVERIFY(!holdsColour(card(OlderId)->textLabel()->grab().toImage(), link));
}

void tst_CardKeys::link_keepsCardHeight_data()
{
    QTest::addColumn<int>("cardWidth");
    // Each width makes the link text wrap into the number of lines the row names.
    QTest::newRow("one line") << 600;
    QTest::newRow("two lines") << 160;
    QTest::newRow("three lines") << 110;
}

// A card whose text holds a link is as high as the rule gives for its text, at every width.
void tst_CardKeys::link_keepsCardHeight()
{
    QFETCH(int, cardWidth);
    const QString linkText = QStringLiteral("https://example.com/path/to/page");
    // The plain text is as long as the link but not a link (see the last check), so both cards
    // must follow the same height rule.
    const QString plainText = QStringLiteral("hxxps//example.com/path/to/page");
    // The cards are made with no parent, outside the window, so only fitToWidth sets their size.
    PostCard linked(LinkId, linkText, QStringLiteral("2024/01/03 12:00:00"), nullptr);
    PostCard plain(OlderId, plainText, QStringLiteral("2024/01/01 12:00:00"), nullptr);
    for (auto [card, text] : {std::pair(&linked, linkText), std::pair(&plain, plainText)}) {
        card->resize(cardWidth, 10);
        card->fitToWidth(cardWidth);
        const QFontMetricsF metrics(card->textLabel()->font());
        // The line count comes from the rule applied to the text's advance in the label's font,
        // not from the label's own layout.
        const int lines = cardheight::RuleLines(metrics.horizontalAdvance(text), cardheight::TextLabelWidth(cardWidth));
        QCOMPARE(card->height(), cardheight::CardHeight(lines, card->lineHeight(), card->dateLabelHeight()));
    }
    // A point just inside the label's corner lies on the link's first character, so only the
    // linked card reports a link there.
    QVERIFY(!linked.linkAt(linked.textLabel()->pos() + QPoint(2, 2)).isEmpty());
    QVERIFY(plain.linkAt(plain.textLabel()->pos() + QPoint(2, 2)).isEmpty());
}

void tst_CardKeys::tag_drawnInTagColour()
{
    makePost(postDir(), TagId, "牛乳 #買い物");
    // A sign right after a letter does not start a tag, so this card holds no tag colour.
    makePost(postDir(), OlderId, "牛乳 a#買い物");
    start();
    const QColor tag = palettes::TagColour(card(TagId)->palette());
    QVERIFY(tag != card(TagId)->palette().color(QPalette::Link));
    QVERIFY(holdsColour(card(TagId)->textLabel()->grab().toImage(), tag));
    QVERIFY(!holdsColour(card(OlderId)->textLabel()->grab().toImage(), tag));
}

void tst_CardKeys::tag_colourReadableInBothSchemes()
{
    for (const bool dark : {false, true}) {
        const QPalette scheme = palettes::Scheme(dark);
        // The mask drops the alpha byte of each QRgb before the ratio is taken.
        const double ratio = contrast::ContrastRatio(palettes::TagColour(scheme).rgb() & 0xFFFFFF,
                                                     scheme.color(QPalette::Base).rgb() & 0xFFFFFF);
        // 4.5:1 is the WCAG AA minimum contrast for normal-size text.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1 in the %2 scheme").arg(ratio).arg(dark)));
        QVERIFY(palettes::TagColour(scheme) != scheme.color(QPalette::Link));
    }
}

void tst_CardKeys::tag_clickOpensViewerOverEveryDayFiltered_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("shown");

    // Posts of both years and with either sign, full-width ＃ or #, are listed; "#買い物リスト" is not,
    // so only the exact tag matches.
    const QStringList tagged{"2020/01/01", "2024/01/04", "#買い物", "2024/01/04 12:00:00|牛乳 ＃買い物",
                             "2020/01/01 08:00:00|卵 #買い物"};
    QTest::newRow("on the tag") << "牛乳 ＃" << tagged;
    // A click on the sign itself counts as on the tag, while one on the second character of 牛乳
    // shows nothing.
    QTest::newRow("on its sign") << "牛乳 " << tagged;
    QTest::newRow("beside it") << "牛" << QStringList();
}

void tst_CardKeys::tag_clickOpensViewerOverEveryDayFiltered()
{
    QFETCH(QString, before);
    makePost(postDir(), TagId, "牛乳 ＃買い物");
    makePost(postDir(), QStringLiteral("20200101080000"), "卵 #買い物");
    makePost(postDir(), OlderId, "パン #買い物リスト");
    start();
    PostCard *shown = card(TagId);
    const QStringList seen =
        shownInViewer([&] { QTest::mouseClick(shown, Qt::LeftButton, {}, pointAfter(shown, before)); });

    QTEST(seen, "shown");
    // A tag click asks the desktop to open nothing and reports no error.
    QCOMPARE(m_platform.record->openedUrls, QList<QUrl>());
    QCOMPARE(m_platform.record->errors, QStringList());
}

QTEST_MAIN(tst_CardKeys)
#include "tst_cardkeys.moc"
