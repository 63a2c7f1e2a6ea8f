// The actions on a card: the hover buttons, editing in place, saving, cancelling and deleting.
#include "F_Main.h"
#include "cardheight.h"
#include "errors.h"
#include "postcard.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cerrno>

using namespace testutil;

namespace {

// The three posts every test starts with, from the top of the timeline down. The oldest is
// alone in its day folder.
const QString Newest = QStringLiteral("20240303120000");
// Shares its day folder with Newest. The upper-case extension test relies on this: its listing of
// that folder expects exactly these two lower-case .txt files beside its own.
const QString Middle = QStringLiteral("20240303110000");
const QString Oldest = QStringLiteral("20240302100000");
// Two lines joined by CR LF. A card shows them as "first\nsecond" and is heightOf(2) tall; the
// save rows use this to check that a two-line post shrinks to one.
const QByteArray NewestBytes = "first\r\nsecond";
// One line and no byte-order mark, so the card is heightOf(1) tall. Tests that cancel, fail or
// refuse a change expect the file to still hold exactly these bytes.
const QByteArray MiddleBytes = "middle";
// Without a byte-order mark and with a lone LF: a rewrite could not leave these bytes as they are.
const QByteArray OldestBytes = "oldest\nlast line";

// The UTF-8 byte-order mark that every save puts before the text. A post saved empty holds only
// these three bytes.
const QByteArray Bom = "\xEF\xBB\xBF";

// Every height a widget takes, so that a card's shrink can be seen although the card is gone
// at its end.
class HeightLog : public QObject
{
public:
    // The log has no parent and lives on the caller's stack; installing it as the widget's event
    // filter is all it takes to start recording.
    explicit HeightLog(QWidget *watched) { watched->installEventFilter(this); }
    // Heights in the order the Resize events arrived, so a shrink reads as a falling sequence that
    // ends at the card's last size before deletion.
    QList<int> heights;

protected:
    // Only Resize events are recorded, and nothing is filtered out, so the watched card lays
    // itself out exactly as it would without the log.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            heights.append(static_cast<QResizeEvent *>(event)->size().height());
        // The base filter returns false, so the event still reaches the card.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Each test starts from WindowTest's fixture plus the three posts that init writes. Tests call
// showWindow themselves, so a test can change the files or the platform record before the window
// reads them.
class tst_CardActions : public WindowTest
{
    Q_OBJECT

private slots:
    // Runs before every test function and, for data-driven tests, before every row, so each row
    // starts from the same three files.
    void init();

    void atStart_buttonsHidden();
    // Each _data slot adds rows to the slot of the same name without the suffix. QtTest runs that
    // slot once per row, with init and cleanup around each run.
    void enter_movesButtonsToCardCorner_data();
    void enter_movesButtonsToCardCorner();
    void click_movesButtonsToCard();
    void buttons_followCornerWhenCardWidens();
    void backgroundEnter_hidesButtons();
    void edit_memoCoversLabelWithWholeText_data();
    void edit_memoCoversLabelWithWholeText();
    void edit_buttonsStayOnEditedCard();
    void save_writesExactBytesAndRefits_data();
    void save_writesExactBytesAndRefits();
    void saveEmptied_keepsPostWithMarkOnly();
    void cancel_leavesFileAndCardAsBefore();
    void doubleClick_startsEditWithAllSelected();
    void doubleClickOtherCard_savesEditedCardOnly();
    void delete_checked_asksAndFollowsAnswer_data();
    void delete_checked_asksAndFollowsAnswer();
    void delete_unchecked_asksNothing();
    void deleteCardHoldingGrow_nextPostGrows();
    void failedSave_staysInEditWithText();
    void deleteFileAlreadyGone_removesCardQuietly_data();
    void deleteFileAlreadyGone_removesCardQuietly();
    void failedDelete_restoresCardAndReports_data();
    void failedDelete_restoresCardAndReports();
    void deletingCard_ignoresFurtherActions_data();
    void deletingCard_ignoresFurtherActions();
    void deletingCard_actionOnAnotherCardStaysConsistent_data();
    void deletingCard_actionOnAnotherCardStaysConsistent();
    void edit_cardGrowsWithTypedText();
    void upperCaseExtension_saveAndDeleteUseThatFile_data();
    void upperCaseExtension_saveAndDeleteUseThatFile();
    void refitWhileGrowing_endsAtRefitHeight_data();
    void refitWhileGrowing_endsAtRefitHeight();

private:
    // The one edit memo of the window. It moves from card to card, so its parent tells which card
    // holds it. findChild returns nullptr before a window exists.
    QPlainTextEdit *memo() const { return m_window->findChild<QPlainTextEdit *>(QStringLiteral("Memo_Edt")); }
    QWidget *topPanel() const { return m_window->findChild<QWidget *>(QStringLiteral("Pnl_Top")); }
    QAction *deleteCheck() const { return m_window->findChild<QAction *>(QStringLiteral("Itm_DelCheck")); }
    // Looks an animation up by object name: "Anm_Delete" for the shrink of a deleted card,
    // "Anm_Post" for the grow of a new post.
    QPropertyAnimation *animation(const char *name) const;
    // The expected card height for a count of lines, using the shown window's current line height,
    // so it has to be called after showWindow.
    int heightOf(int lines) const { return cardheight::CardHeight(lines, m_window->state().LineHeight); }

    // Replaces the whole memo text in one edit rather than key by key.
    void typeInMemo(const QString &text);
    // A one-line text for the two shared buttons, compared as a whole against placesOn so that a
    // failure prints every difference at once.
    QString buttonPlaces() const;
    // Static because it only reads the card; its text matches buttonPlaces' format so that the two
    // compare directly.
    static QString placesOn(const PostCard *card, bool editing = false);
    // Checks the state the window must reach after a card is deleted.
    QString sharedControlsHome() const;
};

// The base init runs first. The three posts are then written into its post folder before any test
// shows the window.
void tst_CardActions::init()
{
    WindowTest::init();
    makePost(postDir(), Newest, NewestBytes);
    makePost(postDir(), Middle, MiddleBytes);
    makePost(postDir(), Oldest, OldestBytes);
}

// The name is an ASCII literal, so fromLatin1 is enough. Callers dereference the result without
// checking, so a wrong name fails by crashing, not by comparison.
QPropertyAnimation *tst_CardActions::animation(const char *name) const
{
    return m_window->findChild<QPropertyAnimation *>(QString::fromLatin1(name));
}

// selectAll first so the insert replaces the text instead of adding to it. The insert changes the
// document, which is what makes a card grow while editing in the growth test.
void tst_CardActions::typeInMemo(const QString &text)
{
    memo()->selectAll();
    memo()->insertPlainText(text);
}

// Where the two buttons are: their card, places, sizes, captions and whether they are shown.
QString tst_CardActions::buttonPlaces() const
{
    // For a 40x20 edit button at 300,35 that is visible, this gives "編集 at 300,35 40x20 shown".
    const auto describe = [](const QToolButton *button) {
        const QRect r = button->geometry();
        return QStringLiteral("%1 at %2,%3 %4x%5 %6")
            .arg(button->text())
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(button->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    };
    // The buttons must share one parent card. Otherwise the text returned here can never equal a
    // placesOn text, and the comparison shows why.
    const QWidget *parent = editButton()->parentWidget();
    if (parent != deleteButton()->parentWidget())
        return QStringLiteral("the buttons are on different widgets");
    // Starts with the parent's object name, as in "Pnl_Post_20240303110000: ", which placesOn also
    // puts first, so a button on the wrong card fails.
    return parent->objectName() + QStringLiteral(": ") + describe(editButton()) + QStringLiteral(" / ") +
           describe(deleteButton());
}

// The buttons shown on a card: the edit button 100 and the delete button 50 left of its right
// edge, both 25 above its bottom; while editing the delete button is 45 wide.
QString tst_CardActions::placesOn(const PostCard *card, bool editing)
{
    // For a card 400 wide and 60 high that is not being edited, this gives "編集 at 300,35 40x20
    // shown / 削除 at 350,35 40x20 shown". %3 appears twice and both take h - 25, because arg fills
    // every copy of the lowest placeholder left.
    const int w = card->width();
    const int h = card->height();
    return card->objectName() + QStringLiteral(": %1 at %2,%3 40x20 shown / %4 at %5,%3 %6x20 shown")
                                    .arg(editing ? QStringLiteral("保存") : QStringLiteral("編集"))
                                    .arg(w - 100)
                                    .arg(h - 25)
                                    .arg(editing ? QStringLiteral("キャンセル") : QStringLiteral("削除"))
                                    .arg(w - 50)
                                    .arg(editing ? 45 : 40);
}

// Empty when the buttons, the edit memo and the shrink animation are off every card and
// hidden; otherwise what is wrong.
QString tst_CardActions::sharedControlsHome() const
{
    // The buttons and the memo are shared by all cards. If they were left as children of a deleted
    // card, they would go with it; if the shrink animation still targeted the card, it would hold
    // a dangling target.
    QStringList wrong;
    // The casts give the braced list a single element type, since the three widgets have different
    // classes.
    for (QWidget *shared : {static_cast<QWidget *>(editButton()), static_cast<QWidget *>(deleteButton()),
                            static_cast<QWidget *>(memo())}) {
        if (shared->isVisible())
            wrong.append(shared->objectName() + QStringLiteral(" shown"));
        // qobject_cast yields nullptr unless the parent is a PostCard, so a parent such as the
        // window or the timeline passes.
        if (qobject_cast<PostCard *>(shared->parentWidget()))
            wrong.append(shared->objectName() + QStringLiteral(" on ") + shared->parentWidget()->objectName());
    }
    // A non-null target means the shrink was left aimed at the removed card.
    if (animation("Anm_Delete")->targetObject())
        wrong.append(QStringLiteral("Anm_Delete on a card"));
    // Joined with ", ", so an empty result means every check held; callers compare it with
    // QString().
    return wrong.join(QStringLiteral(", "));
}

void tst_CardActions::atStart_buttonsHidden()
{
    TFrm_Main &window = showWindow();
    // cardOrder lists the cards from the top down, newest first.
    QCOMPARE(cardOrder(&window), QStringList({Newest, Middle, Oldest}));
    QVERIFY(!editButton()->isVisible());
    QVERIFY(!deleteButton()->isVisible());
    QVERIFY(!memo()->isVisible());
    QVERIFY(!window.state().EditMode);
}

void tst_CardActions::enter_movesButtonsToCardCorner_data()
{
    // "from" is the card entered first and "to" the one entered next. The two rows swap a one-line
    // and a two-line card, so the buttons' y must follow each card's own height.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("onto a card of two lines") << Middle << Newest;
    QTest::newRow("onto a card of one line") << Newest << Middle;
}

// Entering a card moves the memo along with the buttons but keeps it hidden; the card keeps
// showing its label until an edit starts.
void tst_CardActions::enter_movesButtonsToCardCorner()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    showWindow();
    enter(card(from));
    QCOMPARE(buttonPlaces(), placesOn(card(from)));
    enter(card(to));
    QCOMPARE(buttonPlaces(), placesOn(card(to)));
    QCOMPARE(memo()->parentWidget(), card(to));
    QVERIFY(!memo()->isVisible());
    QVERIFY(card(to)->textLabel()->isVisible());
}

// The pointer is left on Newest, so only the click can have moved the buttons to Oldest.
void tst_CardActions::click_movesButtonsToCard()
{
    showWindow();
    enter(card(Newest));
    QTest::mouseClick(card(Oldest), Qt::LeftButton);
    QCOMPARE(buttonPlaces(), placesOn(card(Oldest)));
    QCOMPARE(memo()->parentWidget(), card(Oldest));
}

// The card's width follows the window through a later layout pass, hence QTRY. placesOn then reads
// the new width, so the buttons must sit at the new width minus 100 and 50.
void tst_CardActions::buttons_followCornerWhenCardWidens()
{
    TFrm_Main &window = showWindow();
    PostCard *middle = card(Middle);
    enter(middle);
    const int width = middle->width();
    window.resize(window.width() + 120, window.height());
    QTRY_COMPARE(middle->width(), width + 120);
    QCOMPARE(buttonPlaces(), placesOn(middle));
}

// Leaving for the background hides the buttons without taking them off the card.
void tst_CardActions::backgroundEnter_hidesButtons()
{
    showWindow();
    enter(card(Middle));
    enterBackground();
    QVERIFY(!editButton()->isVisible());
    QVERIFY(!deleteButton()->isVisible());
    // Hidden where they were: the next card entered takes them.
    QCOMPARE(editButton()->parentWidget(), card(Middle));
    enter(card(Oldest));
    QCOMPARE(buttonPlaces(), placesOn(card(Oldest)));
}

// The second row is ASCII, so toLatin1 gives the file the exact bytes. Its lines are joined by CR
// LF in the file and by LF in the expected memo text.
void tst_CardActions::edit_memoCoversLabelWithWholeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("two lines") << NewestBytes << QStringLiteral("first\nsecond");
    // A card shows at most a thousand lines of a post; the edit starts from all of them.
    QStringList lines;
    // 200 lines past the cap, so the card shows fewer lines than the memo must get.
    for (int i = 0; i < int(cardheight::MaxShownLines) + 200; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    QTest::newRow("shown shortened") << lines.join(QStringLiteral("\r\n")).toLatin1() << lines.join(u'\n');
}

// The memo sits 5 pixels beyond the label on the left, top and right, with the same bottom. A
// label at 10,20 sized 300x40 gives a memo at 5,15 sized 310x45.
void tst_CardActions::edit_memoCoversLabelWithWholeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    makePost(postDir(), Newest, bytes);
    TFrm_Main &window = showWindow();
    PostCard *newest = card(Newest);
    const QLabel *label = newest->textLabel();
    const QRect labelPlace = label->geometry();
    startEdit(newest);

    QCOMPARE(memo()->parentWidget(), newest);
    QCOMPARE(memo()->geometry(), labelPlace.adjusted(-5, -5, 5, 0));
    QCOMPARE(memo()->toPlainText(), text);
    QVERIFY(memo()->isVisible());
    QVERIFY(memo()->hasFocus());
    QVERIFY(!label->isVisible());
    QCOMPARE(buttonPlaces(), placesOn(newest, true));
    QVERIFY(!topPanel()->isEnabled());
    QVERIFY(window.state().EditMode);
    // Starting an edit reads the post without writing it.
    QCOMPARE(readBytes(fileOf(Newest)), bytes);
}

// While a card is edited, the buttons read 保存 and キャンセル and stay on it, whatever the pointer
// enters or clicks.
void tst_CardActions::edit_buttonsStayOnEditedCard()
{
    TFrm_Main &window = showWindow();
    PostCard *middle = card(Middle);
    startEdit(middle);
    const QString editing = placesOn(middle, true);
    QCOMPARE(buttonPlaces(), editing);

    enter(card(Oldest));
    QCOMPARE(buttonPlaces(), editing);
    QTest::mouseClick(card(Newest), Qt::LeftButton);
    QCOMPARE(buttonPlaces(), editing);
    enterBackground();
    QCOMPARE(buttonPlaces(), editing);
    QCOMPARE(memo()->parentWidget(), middle);
    QVERIFY(memo()->isVisible());
    QVERIFY(window.state().EditMode);
}

// "lines" is the count passed to heightOf for the refitted card. A trailing break counts as a
// line, so "a\n" is two. Each expected file starts with the mark, and every LF becomes CR LF.
void tst_CardActions::save_writesExactBytesAndRefits_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line grows to two") << Middle << "new\ntext" << Bom + "new\r\ntext" << 2;
    // The expected bytes after the mark are the UTF-8 encoding of the typed character.
    QTest::newRow("two lines shrink to one") << Newest << "あ" << Bom + "\xE3\x81\x82" << 1;
    QTest::newRow("a break at the end counts a line") << Middle << "a\n" << Bom + "a\r\n" << 2;
    QTest::newRow("the oldest gets a mark and CR LF")
        << Oldest << "oldest\nlast line\nmore" << Bom + "oldest\r\nlast line\r\nmore" << 3;
}

// While editing, the edit button is the save button. The card keeps its id, its object names and
// its date, and only its text and height change.
void tst_CardActions::save_writesExactBytesAndRefits()
{
    QFETCH(QString, id);
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);

    TFrm_Main &window = showWindow();
    PostCard *edited = card(id);
    const QString dateText = edited->dateLabel()->text();
    startEdit(edited);
    typeInMemo(typed);
    QTest::mouseClick(editButton(), Qt::LeftButton);

    // The file is written before the click returns, so no wait is needed here.
    QCOMPARE(readBytes(fileOf(id)), bytes);
    QCOMPARE(edited->textLabel()->text(), typed);
    QCOMPARE(edited->height(), heightOf(lines));
    QVERIFY(edited->textLabel()->isVisible());
    QVERIFY(!memo()->isVisible());
    // The buttons keep their distance to the corner of the refitted card.
    QCOMPARE(buttonPlaces(), placesOn(edited));
    QVERIFY(topPanel()->isEnabled());
    QVERIFY(!window.state().EditMode);
    QCOMPARE(edited->objectName(), QStringLiteral("Pnl_Post_") + id);
    QCOMPARE(edited->textLabel()->objectName(), QStringLiteral("Lbl_Post_") + id);
    QCOMPARE(edited->dateLabel()->text(), dateText);
    // The cards below move once the timeline lays out again.
    QTRY_COMPARE(cardOrder(&window), QStringList({Newest, Middle, Oldest}));
    QVERIFY(m_platform.record->errors.isEmpty());
    // The memo is not cleared: the next edit fills it from the card.
    QCOMPARE(memo()->toPlainText(), typed);
}

// Clearing the memo and saving keeps the post as a file holding only the mark, not a delete: the
// card stays, with an empty label.
void tst_CardActions::saveEmptied_keepsPostWithMarkOnly()
{
    TFrm_Main &window = showWindow();
    PostCard *newest = card(Newest);
    startEdit(newest);
    memo()->clear();
    QTest::mouseClick(editButton(), Qt::LeftButton);

    QCOMPARE(readBytes(fileOf(Newest)), Bom);
    QCOMPARE(newest->textLabel()->text(), QString());
    QCOMPARE(newest->height(), 35);
    QCOMPARE(buttonPlaces(), placesOn(newest));
    QTRY_COMPARE(cardOrder(&window), QStringList({Newest, Middle, Oldest}));
    QVERIFY(m_platform.record->errors.isEmpty());
}

// While editing, the delete button is the cancel button. It discards the typed text without
// writing and without asking, which the empty confirmations list shows.
void tst_CardActions::cancel_leavesFileAndCardAsBefore()
{
    TFrm_Main &window = showWindow();
    PostCard *oldest = card(Oldest);
    const int height = oldest->height();
    // OldestBytes has a lone LF, which still splits it into two shown lines.
    QCOMPARE(height, heightOf(2));
    startEdit(oldest);
    typeInMemo(QStringLiteral("changed\nand\nlonger"));
    QTest::mouseClick(deleteButton(), Qt::LeftButton);

    QCOMPARE(readBytes(fileOf(Oldest)), OldestBytes);
    QCOMPARE(oldest->textLabel()->text(), QStringLiteral("oldest\nlast line"));
    QVERIFY(oldest->textLabel()->isVisible());
    QCOMPARE(oldest->height(), height);
    QVERIFY(!memo()->isVisible());
    QCOMPARE(buttonPlaces(), placesOn(oldest));
    QVERIFY(topPanel()->isEnabled());
    QVERIFY(!window.state().EditMode);
    QVERIFY(m_platform.record->confirmations.isEmpty());
    QCOMPARE(cardOrder(&window), QStringList({Newest, Middle, Oldest}));
}

// Oldest is entered first so that entering Newest is a real move of the pointer, as a user's would
// be.
void tst_CardActions::doubleClick_startsEditWithAllSelected()
{
    TFrm_Main &window = showWindow();
    PostCard *newest = card(Newest);
    enter(card(Oldest));
    // The pointer comes onto the card and its first click lands before the double-click.
    enter(newest);
    QTest::mouseClick(newest, Qt::LeftButton);
    QTest::mouseDClick(newest, Qt::LeftButton);

    QVERIFY(window.state().EditMode);
    QCOMPARE(memo()->parentWidget(), newest);
    QVERIFY(memo()->isVisible());
    QVERIFY(!newest->textLabel()->isVisible());
    const QTextCursor selection = memo()->textCursor();
    // The whole text is selected. Its end is the length of "first\nsecond", 12; selectedText gives
    // line breaks as U+2029, so the selected text is compared in that form.
    QCOMPARE(selection.selectionStart(), 0);
    QCOMPARE(selection.selectionEnd(), int(QStringLiteral("first\nsecond").size()));
    QCOMPARE(selection.selectedText(), QStringLiteral("first\u2029second"));
}

// A double-click on another card while editing saves the edited card and leaves edit mode. It does
// not start editing the clicked card, which keeps its file and its label.
void tst_CardActions::doubleClickOtherCard_savesEditedCardOnly()
{
    TFrm_Main &window = showWindow();
    PostCard *middle = card(Middle);
    PostCard *oldest = card(Oldest);
    startEdit(middle);
    typeInMemo(QStringLiteral("saved by a double-click"));
    enter(oldest);
    QTest::mouseClick(oldest, Qt::LeftButton);
    QTest::mouseDClick(oldest, Qt::LeftButton);

    QCOMPARE(readBytes(fileOf(Middle)), Bom + "saved by a double-click");
    QCOMPARE(middle->textLabel()->text(), QStringLiteral("saved by a double-click"));
    QVERIFY(!window.state().EditMode);
    QVERIFY(!memo()->isVisible());
    QVERIFY(middle->textLabel()->isVisible());
    QVERIFY(oldest->textLabel()->isVisible());
    QCOMPARE(buttonPlaces(), placesOn(middle));
    QCOMPARE(readBytes(fileOf(Oldest)), OldestBytes);
    QVERIFY(topPanel()->isEnabled());
}

// The delete check is on by default, so both rows ask once and differ only in the recorded answer.
void tst_CardActions::delete_checked_asksAndFollowsAnswer_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("cancel keeps the post") << false;
    QTest::newRow("OK deletes the post") << true;
}

// On a refusal the shrink never starts and nothing changes. On consent the card shrinks under
// Anm_Delete and is then deleted along with its file.
void tst_CardActions::delete_checked_asksAndFollowsAnswer()
{
    QFETCH(bool, answer);
    m_platform.record->confirmAnswer = answer;
    TFrm_Main &window = showWindow();
    QVERIFY(deleteCheck()->isChecked());
    QPointer<PostCard> middle = card(Middle);
    const int height = middle->height();
    // Made before the delete click, so the first resize of the shrink is logged. The log outlives
    // the card it watches.
    const HeightLog log(middle);
    enter(middle);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);

    QCOMPARE(m_platform.record->confirmations, QStringList({"ポストを削除します。よろしいですか？"}));
    if (!answer) {
        // Stopped rather than running shows the animation was never started for a refused delete.
        QCOMPARE(animation("Anm_Delete")->state(), QAbstractAnimation::Stopped);
        QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
        QCOMPARE(cardOrder(&window), QStringList({Newest, Middle, Oldest}));
        QCOMPARE(middle->height(), height);
        QCOMPARE(buttonPlaces(), placesOn(middle));
        return;
    }
    QCOMPARE(animation("Anm_Delete")->targetObject(), middle.get());
    QTRY_VERIFY(middle.isNull());
    // It shrank all the way before it went.
    QVERIFY(log.heights.size() > 1);
    QCOMPARE(log.heights.last(), 0);
    // Sorted in reverse means the heights never rise. For example 40, 25, 10, 0 reads 0, 10, 25,
    // 40 backwards.
    QVERIFY(std::is_sorted(log.heights.rbegin(), log.heights.rend()));
    // Even the first logged height is below the card's starting height, so no resize upwards came
    // before the shrink.
    QVERIFY(log.heights.first() < height);
    QVERIFY(!QFileInfo::exists(fileOf(Middle)));
    QCOMPARE(cardOrder(&window), QStringList({Newest, Oldest}));
    QCOMPARE(sharedControlsHome(), QString());
    QVERIFY(m_platform.record->errors.isEmpty());
    QCOMPARE(m_platform.record->confirmations.size(), 1);
}

// With the check off, the click starts the shrink at once without asking. The buttons ride along
// on the shrinking card until it is deleted.
void tst_CardActions::delete_unchecked_asksNothing()
{
    TFrm_Main &window = showWindow();
    deleteCheck()->setChecked(false);
    QPointer<PostCard> oldest = card(Oldest);
    enter(oldest);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QCOMPARE(animation("Anm_Delete")->state(), QAbstractAnimation::Running);
    // The buttons stay on the card while it shrinks.
    QCOMPARE(editButton()->parentWidget(), oldest.get());
    QVERIFY(editButton()->isVisible());
    QTRY_VERIFY(oldest.isNull());

    QVERIFY(m_platform.record->confirmations.isEmpty());
    QVERIFY(!QFileInfo::exists(fileOf(Oldest)));
    // The day folder stays even though its only post is gone.
    QVERIFY(QFileInfo(postDir() + QStringLiteral("/20240302")).isDir());
    QCOMPARE(cardOrder(&window), QStringList({Newest, Middle}));
    QCOMPARE(sharedControlsHome(), QString());
    QVERIFY(m_platform.record->errors.isEmpty());
    // They come back at the next card entered.
    enter(card(Middle));
    QCOMPARE(buttonPlaces(), placesOn(card(Middle)));
}

// The grow animation is left aimed at the newest card after the window starts. Deleting that card
// must clear the target but keep the animation, owned by the window, for the next post.
void tst_CardActions::deleteCardHoldingGrow_nextPostGrows()
{
    TFrm_Main &window = showWindow();
    QPropertyAnimation *grow = animation("Anm_Post");
    QPointer<PostCard> newest = card(Newest);
    QCOMPARE(grow->targetObject(), newest.get());
    deleteCheck()->setChecked(false);
    enter(newest);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(newest.isNull());
    QCOMPARE(grow->targetObject(), nullptr);
    QCOMPARE(grow->parent(), &window);

    auto *compose = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post"));
    compose->setFocus();
    compose->insertPlainText(QStringLiteral("after the delete"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Btn_Post")), Qt::LeftButton);

    // The id made from the platform's starting clock, 2024-03-04 09:05:07.
    const QString id = QStringLiteral("20240304090507");
    QCOMPARE(readBytes(fileOf(id)), Bom + "after the delete");
    QPointer<PostCard> posted = card(id);
    QVERIFY(posted);
    QCOMPARE(grow->targetObject(), posted.get());
    QCOMPARE(grow->state(), QAbstractAnimation::Running);
    // The animation drops its target once the grow has finished.
    QTRY_COMPARE(grow->targetObject(), nullptr);
    QCOMPARE(posted->height(), heightOf(1));
    QTRY_COMPARE(cardOrder(&window), QStringList({id, Middle, Oldest}));
    QVERIFY(m_platform.record->errors.isEmpty());
}

// A read-only post makes the save fail with EACCES. The edit stays open with the typed text and
// the grown card; after write permission returns, the same click saves, and no second error
// appears.
void tst_CardActions::failedSave_staysInEditWithText()
{
    TFrm_Main &window = showWindow();
    PostCard *middle = card(Middle);
    const int height = middle->height();
    // Read-only for all, so opening the file for writing is refused.
    QVERIFY(QFile::setPermissions(fileOf(Middle), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    startEdit(middle);
    typeInMemo(QStringLiteral("keep\nwhat I typed"));
    QTest::mouseClick(editButton(), Qt::LeftButton);

    QCOMPARE(m_platform.record->errors, QStringList({errors::CreateMessage(fileOf(Middle), EACCES)}));
    QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
    QVERIFY(window.state().EditMode);
    QVERIFY(memo()->isVisible());
    QCOMPARE(memo()->parentWidget(), middle);
    QCOMPARE(memo()->toPlainText(), QStringLiteral("keep\nwhat I typed"));
    QVERIFY(!middle->textLabel()->isVisible());
    QCOMPARE(middle->textLabel()->text(), QStringLiteral("middle"));
    // Grown with the two typed lines, which stay in view.
    QCOMPARE(height, heightOf(1));
    QCOMPARE(middle->height(), heightOf(2));
    QCOMPARE(buttonPlaces(), placesOn(middle, true));
    QVERIFY(!topPanel()->isEnabled());

    // Once the file can be written, the same edit saves.
    QVERIFY(QFile::setPermissions(fileOf(Middle), QFile::ReadOwner | QFile::WriteOwner));
    QTest::mouseClick(editButton(), Qt::LeftButton);
    QCOMPARE(readBytes(fileOf(Middle)), Bom + "keep\r\nwhat I typed");
    QVERIFY(!window.state().EditMode);
    QCOMPARE(middle->height(), heightOf(2));
    QCOMPARE(m_platform.record->errors.size(), 1);
}

// Both rows take the post away behind the window's back; the delete must still finish without an
// error.
void tst_CardActions::deleteFileAlreadyGone_removesCardQuietly_data()
{
    QTest::addColumn<bool>("dayFolderGone");
    QTest::newRow("file removed") << false;
    QTest::newRow("day folder removed") << true;
}

// The check is off, so no question is asked and the delete goes straight to the files.
void tst_CardActions::deleteFileAlreadyGone_removesCardQuietly()
{
    QFETCH(bool, dayFolderGone);
    TFrm_Main &window = showWindow();
    deleteCheck()->setChecked(false);
    QPointer<PostCard> oldest = card(Oldest);
    // Another program or a sync removes the post while its card is shown.
    if (dayFolderGone)
        QVERIFY(QDir(postDir() + QStringLiteral("/20240302")).removeRecursively());
    else
        QVERIFY(QFile::remove(fileOf(Oldest)));
    enter(oldest);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(oldest.isNull());

    QVERIFY(m_platform.record->errors.isEmpty());
    QCOMPARE(cardOrder(&window), QStringList({Newest, Middle}));
    QCOMPARE(sharedControlsHome(), QString());
}

// errorNumber picks the system description that the expected message is built from.
void tst_CardActions::failedDelete_restoresCardAndReports_data()
{
    QTest::addColumn<bool>("folderInPlace");
    QTest::addColumn<int>("errorNumber");
    QTest::newRow("read-only post") << false << EACCES;
    // A folder by the post file's name cannot be unlinked, not even by root.
    QTest::newRow("folder in its place") << true << EISDIR;
}

// When the delete fails, the shrink stops and the same card comes back at its height with the
// buttons and one error. The buttons stay on the card, so the second delete needs no new enter.
void tst_CardActions::failedDelete_restoresCardAndReports()
{
    QFETCH(bool, folderInPlace);
    QFETCH(int, errorNumber);
    TFrm_Main &window = showWindow();
    deleteCheck()->setChecked(false);
    PostCard *middle = card(Middle);
    const int height = middle->height();
    if (folderInPlace) {
        // The post's path becomes a folder: writing a file inside it creates the folder where the
        // post was.
        QVERIFY(QFile::remove(fileOf(Middle)));
        writeBytes(fileOf(Middle) + QStringLiteral("/inside.txt"), "x");
    } else {
        QVERIFY(QFile::setPermissions(fileOf(Middle), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    enter(middle);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(animation("Anm_Delete")->state(), QAbstractAnimation::Stopped);

    QCOMPARE(m_platform.record->errors,
             QStringList({errors::DeleteMessage(fileOf(Middle), errors::SystemDescription(errorNumber))}));
    QCOMPARE(card(Middle), middle);
    QCOMPARE(middle->height(), height);
    QTRY_COMPARE(cardOrder(&window), QStringList({Newest, Middle, Oldest}));
    QCOMPARE(buttonPlaces(), placesOn(middle));
    QCOMPARE(animation("Anm_Delete")->targetObject(), nullptr);
    if (folderInPlace)
        QCOMPARE(readBytes(fileOf(Middle) + QStringLiteral("/inside.txt")), QByteArray("x"));
    else
        QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);

    // The card takes actions again: once the obstacle is gone, it deletes.
    if (folderInPlace) {
        QVERIFY(QDir(fileOf(Middle)).removeRecursively());
        makePost(postDir(), Middle, MiddleBytes);
    } else {
        QVERIFY(QFile::setPermissions(fileOf(Middle), QFile::ReadOwner | QFile::WriteOwner));
    }
    // Tracks the card through the second delete, which must delete it.
    QPointer<PostCard> again = middle;
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(again.isNull());
    QVERIFY(!QFileInfo::exists(fileOf(Middle)));
    QCOMPARE(cardOrder(&window), QStringList({Newest, Oldest}));
    QCOMPARE(m_platform.record->errors.size(), 1);
}

// Each row tries one more action on the card while it is shrinking.
void tst_CardActions::deletingCard_ignoresFurtherActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete again") << "delete";
    QTest::newRow("double-click") << "double-click";
}

// The check stays on and OK is the answer, so that a second delete would show in a second
// question.
void tst_CardActions::deletingCard_ignoresFurtherActions()
{
    QFETCH(QString, action);
    TFrm_Main &window = showWindow();
    QPointer<PostCard> middle = card(Middle);
    enter(middle);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QCOMPARE(animation("Anm_Delete")->state(), QAbstractAnimation::Running);

    if (action == QLatin1String("edit")) {
        QTest::mouseClick(editButton(), Qt::LeftButton);
    } else if (action == QLatin1String("delete")) {
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
    } else {
        QTest::mouseClick(middle, Qt::LeftButton);
        QTest::mouseDClick(middle, Qt::LeftButton);
    }
    // None of the three actions may start an edit. The edit button keeps the caption 編集.
    QVERIFY(!window.state().EditMode);
    QVERIFY(!memo()->isVisible());
    QVERIFY(topPanel()->isEnabled());
    QCOMPARE(editButton()->text(), QStringLiteral("編集"));
    QTRY_VERIFY(middle.isNull());

    QCOMPARE(m_platform.record->confirmations.size(), 1);
    QVERIFY(m_platform.record->errors.isEmpty());
    QVERIFY(!QFileInfo::exists(fileOf(Middle)));
    QCOMPARE(cardOrder(&window), QStringList({Newest, Oldest}));
    // The cards around the deleted one keep their two-line heights; no action leaked onto them.
    QCOMPARE(card(Newest)->height(), heightOf(2));
    QCOMPARE(card(Oldest)->height(), heightOf(2));
    QCOMPARE(sharedControlsHome(), QString());
    QVERIFY(!window.state().EditMode);
}

// Both rows act on the card that slides under the pointer while the card above it shrinks.
void tst_CardActions::deletingCard_actionOnAnotherCardStaysConsistent_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
}

// While a card shrinks, the card below slides up under the pointer and takes the buttons.
// Whatever the window then does with that card, both posts end in a state the user can see
// and leave.
void tst_CardActions::deletingCard_actionOnAnotherCardStaysConsistent()
{
    QFETCH(QString, action);
    TFrm_Main &window = showWindow();
    deleteCheck()->setChecked(false);
    QPointer<PostCard> newest = card(Newest);
    QPointer<PostCard> middle = card(Middle);
    enter(newest);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    enter(middle);
    QTest::mouseClick(action == QLatin1String("edit") ? editButton() : deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(animation("Anm_Delete")->state(), QAbstractAnimation::Stopped);
    // Once the animation has stopped, one more pass of the event loop lets events posted at its
    // end run before the checks.
    QCoreApplication::processEvents();

    QVERIFY(newest.isNull());
    QVERIFY(!QFileInfo::exists(fileOf(Newest)));
    QVERIFY(m_platform.record->errors.isEmpty());
    // The other post is either kept whole or deleted whole.
    QCOMPARE(QFileInfo::exists(fileOf(Middle)), !middle.isNull());
    if (middle) {
        const bool editing = window.state().EditMode;
        // A kept middle post is still one line, whether or not it is being edited.
        QCOMPARE(middle->height(), heightOf(1));
        QCOMPARE(memo()->isVisible(), editing);
        QCOMPARE(middle->textLabel()->isVisible(), !editing);
        QCOMPARE(topPanel()->isEnabled(), !editing);
        if (editing) {
            QCOMPARE(memo()->parentWidget(), middle.get());
            QCOMPARE(buttonPlaces(), placesOn(middle, true));
        }
    }
    // Oldest always remains, plus the middle card if it was kept.
    QTRY_COMPARE(cardOrder(&window).size(), middle ? 2 : 1);
}

// A narrow window keeps the lines short. Each typed line makes the edited card taller at once, but
// never beyond the visible part of the timeline, and a cancel takes it back to its saved height.
void tst_CardActions::edit_cardGrowsWithTypedText()
{
    TFrm_Main &window = showWindow();
    window.resize(280, 480);
    PostCard *middle = card(Middle);
    QCOMPARE(middle->height(), heightOf(1));
    startEdit(middle);
    QCOMPARE(middle->height(), heightOf(1));

    typeInMemo(QStringLiteral("a\nb\nc"));
    QCOMPARE(middle->height(), heightOf(3));
    // The memo covers the text's place in the grown card, and the buttons keep the corner.
    QCOMPARE(memo()->geometry(), middle->textRect().adjusted(-5, -5, 5, 0));
    QCOMPARE(buttonPlaces(), placesOn(middle, true));
    // The card below follows after layout, 4 pixels under the grown card.
    QTRY_COMPARE(card(Oldest)->y(), middle->y() + heightOf(3) + 4);

    // No taller than the timeline shows; the memo scrolls beyond that.
    const int visible = child<QScrollArea>("Box_Post")->viewport()->height();
    typeInMemo(QStringList(60, QStringLiteral("line")).join(u'\n'));
    // Confirms that 60 lines would overflow, so the cap is what sets the height.
    QVERIFY(heightOf(60) > visible);
    QCOMPARE(middle->height(), visible);

    // While editing this is the cancel button.
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QCOMPARE(middle->height(), heightOf(1));
    QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
}

void tst_CardActions::upperCaseExtension_saveAndDeleteUseThatFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("TXT") << QStringLiteral(".TXT");
    QTest::newRow("Txt") << QStringLiteral(".Txt");
}

// A post stored with an upper-case or mixed-case extension is found, saved into the same file and
// deleted from it; no lower-case copy ever appears.
void tst_CardActions::upperCaseExtension_saveAndDeleteUseThatFile()
{
    QFETCH(QString, extension);
    const QString id = QStringLiteral("20240303130000");
    const QString dayFolder = store::DayFolderOf(postDir(), id);
    const QString file = dayFolder + u'/' + id + extension;
    // Written without the mark, so the save's added mark shows the file was rewritten.
    writeBytes(file, "upper");
    TFrm_Main &window = showWindow();
    QCOMPARE(cardOrder(&window), QStringList({id, Newest, Middle, Oldest}));

    startEdit(card(id));
    typeInMemo(QStringLiteral("edited"));
    QTest::mouseClick(editButton(), Qt::LeftButton);
    QCOMPARE(readBytes(file), Bom + "edited");
    // Sorted by code point, digits first: Middle's and Newest's lower-case .txt files, then this
    // id with its extension.
    const auto namesInDay = [&] {
        QStringList names = QDir(dayFolder).entryList(QDir::Files);
        names.sort();
        return names;
    };
    QCOMPARE(namesInDay(),
             QStringList({Middle + QStringLiteral(".txt"), Newest + QStringLiteral(".txt"), id + extension}));

    deleteCheck()->setChecked(false);
    enter(card(id));
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(!card(id));
    QCOMPARE(namesInDay(), QStringList({Middle + QStringLiteral(".txt"), Newest + QStringLiteral(".txt")}));
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_CardActions::refitWhileGrowing_endsAtRefitHeight_data()
{
    QTest::addColumn<int>("fromWidth");
    QTest::addColumn<int>("toWidth");
    QTest::addColumn<bool>("saveInstead");
    QTest::newRow("widened") << 280 << 700 << false;
    QTest::newRow("narrowed") << 700 << 280 << false;
    QTest::newRow("saved") << 280 << 280 << true;
}

// A long post is made and starts its grow toward postedHeight. Before the grow ends, a resize or a
// save changes the fitting height, and the card must end at that new height, not at the grow's old
// end value.
void tst_CardActions::refitWhileGrowing_endsAtRefitHeight()
{
    QFETCH(int, fromWidth);
    QFETCH(int, toWidth);
    QFETCH(bool, saveInstead);
    TFrm_Main &window = showWindow();
    window.resize(fromWidth, 480);
    QTRY_COMPARE(window.width(), fromWidth);
    // Twelve words, so the height depends on the width the text wraps in.
    typeInCompose(QStringList(12, QStringLiteral("word")).join(u' '));
    post();
    // The id comes from the record's clock as it reads after the post.
    const QString id = store::MakePostId(m_platform.record->clock);
    PostCard *posted = card(id);
    QVERIFY(posted);
    QPropertyAnimation *grow = animation("Anm_Post");
    QCOMPARE(grow->state(), QAbstractAnimation::Running);
    const int postedHeight = grow->endValue().toInt();

    if (saveInstead) {
        // Saved from the timeline code path that a save takes: a new text, fitted at once.
        startEdit(posted);
        typeInMemo(QStringLiteral("1\n2\n3\n4\n5"));
        QTest::mouseClick(editButton(), Qt::LeftButton);
    } else {
        window.resize(toWidth, 480);
        QTRY_COMPARE(window.width(), toWidth);
    }
    // For a save, the five typed lines decide the height; for a resize, the card's height for its
    // text at its new width does.
    const int refitHeight = saveInstead ? heightOf(5) : posted->heightFor(posted->text(), posted->width());
    // Makes sure the refit height really differs from the end value, so ending at the grow's end
    // value would fail.
    QVERIFY(refitHeight != postedHeight);
    QTRY_COMPARE(grow->state(), QAbstractAnimation::Stopped);
    QCOMPARE(posted->height(), refitHeight);
}

// QTEST_MAIN makes the main function that runs every slot. The moc include is there because the
// class with Q_OBJECT is declared in this file.
QTEST_MAIN(tst_CardActions)
#include "tst_cardactions.moc"
