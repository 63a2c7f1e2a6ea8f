// The timeline: which posts get a card, their order, their names and their heights.
#include "F_Main.h"
#include "cardheight.h"
#include "dayfoldersahead.h"
#include "errors.h"
#include "postcard.h"
#include "settings.h"
#include "shell.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "timeline.h"
#include "windowfixture.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace testutil;

class tst_Timeline : public WindowTest
{
    Q_OBJECT

private slots:
    void initialLoad_newestFirst();
    void card_namesAndDateText();
    void dayWindow_loadsAndClicks_data();
    void dayWindow_loadsAndClicks();
    void backupFolder_countsAsNewestDay();
    void emptyNewestFolders_firstClickShowsOlderPosts();
    void negativeForDays_showsNothingUntilClicked();
    void hugeForDays_clickDoesNotWrap();
    void badFiles_skippedAndReportedOnce();
    void unlistableDayFolder_newerDaysStillShown();
    void append_skipsCardsAlreadyShown();
    void start_shownPlainly_everyCardAtOnce();
    void start_viewFirst_restAfterFirstPaint();
    void start_byShell_viewFirst();
    void start_grownBeforeFirstPaint_cardsFillView();
    void start_beforeFirstPaint_restComesFirst_data();
    void start_beforeFirstPaint_restComesFirst();
    void start_dayFoldersListedAhead_data();
    void start_dayFoldersListedAhead();
    void missingPostDir_emptyAtStartReportedLater();
    void height_followsRuleWithMeasuredWidths();
    void height_wordWrapNeedsMoreThanRule();
    void resize_refitsEveryCard();
    void clearPosts_returnsSharedControls();
    void removeCard_takesSharedControlsOffIt();
    void insertCard_placesByPostId_data();
    void insertCard_placesByPostId();
    void setCardText_refitsAtOnce();
    void deleteAnimation_manyCards_placesEveryCard_data();
    void deleteAnimation_manyCards_placesEveryCard();
    void save_farFromView_placesEveryCard_data();
    void save_farFromView_placesEveryCard();

private:
    TFrm_Main &start(int forDays = 10);
    QStringList threeFullDays();
    TFrm_Main &showUnpainted();
    QString dayName(int i) const { return QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")); }
    qreal labelWidth() const;
    qreal probeLabelWidth();
    QString repeatedTo(QChar letter, qreal width) const;

    Timeline *startWithManyCards(int count);
    QFont m_font;
};

namespace {

// Where every card belongs from the heights it has: 5 from the top, 15 from the sides, 4 between
// cards, the load-more button below the last, and the content as tall as both or the view.
// Checks every card, or only what the view shows: there, every card that belongs in view must be
// shown at its place. Gives one line for each difference.
QStringList misplaced(const Timeline *timeline, bool everyCard)
{
    QStringList wrong;
    const QWidget *content = timeline->widget();
    const QRect view(QPoint(0, -content->y()), timeline->viewport()->size());
    const int width = timeline->viewport()->width() - 30;
    int y = 5;
    for (const PostCard *card : timeline->cards()) {
        const QRect place(15, y, width, card->height());
        const bool inView = place.intersects(view);
        if ((everyCard || inView) && card->geometry() != place)
            wrong.append(QStringLiteral("%1 at %2,%3 %4x%5, not at %6")
                             .arg(card->postId())
                             .arg(card->x())
                             .arg(card->y())
                             .arg(card->width())
                             .arg(card->height())
                             .arg(y));
        if (inView && !card->isVisible())
            wrong.append(card->postId() + QStringLiteral(" in view but not shown"));
        y += card->height() + 4;
    }
    const QWidget *more = timeline->loadButton();
    if (more->y() != y)
        wrong.append(QStringLiteral("load-more button at %1, not at %2").arg(more->y()).arg(y));
    const int height = std::max(y + more->height(), timeline->viewport()->height());
    if (content->height() != height)
        wrong.append(QStringLiteral("content %1 high, not %2").arg(content->height()).arg(height));
    return wrong;
}

QString idAt(int index)
{
    return QStringLiteral("20240304") + QTime(0, 0).addSecs(index).toString(QStringLiteral("HHmmss"));
}

} // namespace

// 300 posts of one to three lines in one day, shown, and the timeline scrolled to its middle.
Timeline *tst_Timeline::startWithManyCards(int count)
{
    for (int i = 0; i < count; ++i)
        makePost(postDir(), idAt(i), QByteArray("line\r\n").repeated(1 + i % 3));
    TFrm_Main &window = start();
    auto *timeline = window.findChild<Timeline *>();
    if (timeline->cards().size() != count)
        return nullptr;
    timeline->verticalScrollBar()->setValue(timeline->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    return timeline;
}

TFrm_Main &tst_Timeline::start(int forDays)
{
    writeBytes(iniPath(), "[Content]\r\nForDays=" + QByteArray::number(forDays) + "\r\n");
    return showWindow();
}

qreal tst_Timeline::labelWidth() const
{
    return m_window->findChild<QScrollArea *>(QStringLiteral("Box_Post"))->viewport()->width() - 30 - 16;
}

// The text label's width in a window like the one a test starts next, and its font.
qreal tst_Timeline::probeLabelWidth()
{
    start();
    const qreal width = labelWidth();
    m_font = m_window->findChild<QLabel *>(QStringLiteral("Lbl_TMP"))->font();
    m_window.reset();
    return width;
}

// The letter repeated until the text is at least the given width in the label's font.
QString tst_Timeline::repeatedTo(QChar letter, qreal width) const
{
    const QFontMetricsF metrics(m_font);
    QString text;
    while (metrics.horizontalAdvance(text) < width)
        text += letter;
    return text;
}

void tst_Timeline::initialLoad_newestFirst()
{
    makePost(postDir(), QStringLiteral("20240301080000"), "a");
    makePost(postDir(), QStringLiteral("20240301235959"), "b");
    makePost(postDir(), QStringLiteral("20240302000000"), "c");
    makePost(postDir(), QStringLiteral("20240302120000"), "d");
    TFrm_Main &window = start();
    QCOMPARE(cardOrder(), QStringList({"20240302120000", "20240302000000", "20240301235959", "20240301080000"}));
    QCOMPARE(window.state().LoadedDays, 3);
    // The grow animation rests on the card built last: the newest, at the top.
    auto *grow = window.findChild<QPropertyAnimation *>(QStringLiteral("Anm_Post"));
    QCOMPARE(grow->targetObject(), card(QStringLiteral("20240302120000")));
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_Timeline::card_namesAndDateText()
{
    makePost(postDir(), QStringLiteral("20240315093000"), "first\r\nsecond");
    start();
    PostCard *postCard = card(QStringLiteral("20240315093000"));
    QVERIFY(postCard);
    auto *text = postCard->findChild<QLabel *>(QStringLiteral("Lbl_Post_20240315093000"));
    auto *date = postCard->findChild<QLabel *>(QStringLiteral("Lbl_Post_Date_20240315093000"));
    QVERIFY(text && date);
    QCOMPARE(text->text(), QStringLiteral("first\nsecond"));
    QCOMPARE(date->text(), QStringLiteral("2024/03/15 09:30:00"));
    QCOMPARE(date->height(), 17);
    QCOMPARE(date->font().pointSizeF(), text->font().pointSizeF() - 1);
    // Grey, in the muted colour of the scheme, dark enough to read on the white card.
    QCOMPARE(date->foregroundRole(), QPalette::PlaceholderText);
    QCOMPARE(date->palette().color(QPalette::PlaceholderText), QColor(0x5C, 0x5C, 0x5C));
    QVERIFY(text->wordWrap());
}

void tst_Timeline::dayWindow_loadsAndClicks_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<QList<int>>("cardsAfterEachClick");
    QTest::addColumn<QList<int>>("loadedDaysAfterEachClick");

    QTest::newRow("none") << 0 << QList<int>{0, 0} << QList<int>{1, 2};
    QTest::newRow("5") << 5 << QList<int>{5, 5} << QList<int>{6, 7};
    QTest::newRow("10") << 10 << QList<int>{10, 10} << QList<int>{11, 12};
    QTest::newRow("11") << 11 << QList<int>{11, 11} << QList<int>{11, 12};
    QTest::newRow("25") << 25 << QList<int>{11, 21, 25} << QList<int>{11, 21, 26};
}

// One post per day folder; every load keeps the newest post on top.
void tst_Timeline::dayWindow_loadsAndClicks()
{
    QFETCH(int, folders);
    QFETCH(QList<int>, cardsAfterEachClick);
    QFETCH(QList<int>, loadedDaysAfterEachClick);

    QStringList newestFirst;
    for (int i = 0; i < folders; ++i) {
        const QString id = dayName(i) + QStringLiteral("120000");
        makePost(postDir(), id, "post " + id.toLatin1());
        newestFirst.prepend(id);
    }
    QDir().mkpath(postDir());
    TFrm_Main &window = start();
    auto *more = window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    for (qsizetype click = 0; click < cardsAfterEachClick.size(); ++click) {
        if (click > 0)
            more->click();
        QCOMPARE(window.state().DayWindow, 10 + 10 * int(click));
        QCOMPARE(cardOrder(), newestFirst.mid(0, cardsAfterEachClick.at(click)));
        QCOMPARE(window.state().LoadedDays, loadedDaysAfterEachClick.at(click));
    }
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_Timeline::backupFolder_countsAsNewestDay()
{
    for (int i = 0; i < 11; ++i)
        makePost(postDir(), dayName(i) + QStringLiteral("120000"), "x");
    writeBytes(postDir() + QStringLiteral("/backup/20230101000000.txt"), "old");
    start();
    const QStringList order = cardOrder();
    QCOMPARE(order.size(), 11);
    QCOMPARE(order.first(), QStringLiteral("20230101000000"));
    QCOMPARE(order.last(), dayName(1) + QStringLiteral("120000"));
}

void tst_Timeline::emptyNewestFolders_firstClickShowsOlderPosts()
{
    for (int i = 0; i < 5; ++i)
        makePost(postDir(), dayName(i) + QStringLiteral("120000"), "x");
    QStringList empty;
    for (int i = 5; i < 16; ++i)
        empty.append(dayName(i));
    makeFolders(postDir(), empty);
    TFrm_Main &window = start();
    QCOMPARE(cardOrder(), QStringList());
    window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
    QCOMPARE(cardOrder().size(), 5);
    QCOMPARE(cardOrder().first(), dayName(4) + QStringLiteral("120000"));
}

void tst_Timeline::negativeForDays_showsNothingUntilClicked()
{
    for (int i = 0; i < 3; ++i)
        makePost(postDir(), dayName(i) + QStringLiteral("120000"), "x");
    TFrm_Main &window = start(-5);
    QCOMPARE(cardOrder(), QStringList());
    QCOMPARE(window.state().LoadedDays, 0);
    window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
    QCOMPARE(window.state().DayWindow, 5);
    QCOMPARE(cardOrder().size(), 3);
    QCOMPARE(cardOrder().first(), dayName(2) + QStringLiteral("120000"));
}

void tst_Timeline::hugeForDays_clickDoesNotWrap()
{
    makePost(postDir(), QStringLiteral("20240304120000"), "x");
    TFrm_Main &window = start(std::numeric_limits<qint32>::max() - 3);
    QCOMPARE(cardOrder(), QStringList({"20240304120000"}));
    window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
    QCOMPARE(window.state().DayWindow, std::numeric_limits<qint32>::max());
    QCOMPARE(cardOrder(), QStringList({"20240304120000"}));
    QCOMPARE(window.state().LoadedDays, 3);
}

void tst_Timeline::badFiles_skippedAndReportedOnce()
{
    makePost(postDir(), QStringLiteral("20240304090000"), "good one");
    makePost(postDir(), QStringLiteral("20240304090507"), "original");
    writeBytes(postDir() + QStringLiteral("/20240304/20240304090507 (2).txt"), "sync copy");
    writeBytes(postDir() + QStringLiteral("/20240304/notes.txt"), "not a post");
    writeBytes(postDir() + QStringLiteral("/20240304/2024-03-04 memo.txt"), "not a post either");
    const QString dangling = postDir() + QStringLiteral("/20240304/20240304100000.txt");
    QVERIFY(QFile::link(postDir() + QStringLiteral("/nowhere"), dangling));
    makePost(postDir(), QStringLiteral("20240304110000"), "after the bad one");

    start();
    QCOMPARE(cardOrder(), QStringList({"20240304110000", "20240304090507", "20240304090000"}));
    QCOMPARE(card(QStringLiteral("20240304090507"))->textLabel()->text(), QStringLiteral("original"));
    // One message for what could not be read, one for the copy whose text differs.
    QCOMPARE(m_platform.record->errors.size(), 2);
    QVERIFY2(m_platform.record->errors.first().contains(QStringLiteral("20240304100000.txt は開けません。")),
             qPrintable(m_platform.record->errors.first()));
    QCOMPARE(m_platform.record->errors.at(1),
             errors::ConflictingCopies({postDir() + QStringLiteral("/20240304/20240304090507 (2).txt")}));
}

void tst_Timeline::unlistableDayFolder_newerDaysStillShown()
{
    if (::geteuid() == 0) {
        // Root lists any folder, so the test runs again as a user whom the mode stops.
        const std::optional<Run> run = runAsNobody({QString::fromLatin1(QTest::currentTestFunction())});
        if (!run)
            QSKIP("no unprivileged user can run this program here");
        QVERIFY2(run->exitCode == 0, run->output.constData());
        return;
    }
    makePost(postDir(), QStringLiteral("20240301120000"), "oldest");
    makePost(postDir(), QStringLiteral("20240302120000"), "hidden");
    makePost(postDir(), QStringLiteral("20240303120000"), "newest");
    const QString middle = postDir() + QStringLiteral("/20240302");
    QVERIFY(QFile::setPermissions(middle, {}));
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(middle, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    start();
    QCOMPARE(cardOrder(), QStringList({"20240303120000", "20240301120000"}));
    QCOMPARE(m_platform.record->errors, QStringList{errors::ListMessage(middle, errors::SystemDescription(EACCES))});
}

void tst_Timeline::append_skipsCardsAlreadyShown()
{
    for (int i = 0; i < 12; ++i)
        makePost(postDir(), dayName(i) + QStringLiteral("120000"), "x");
    TFrm_Main &window = start();
    QCOMPARE(cardOrder().size(), 11);
    // A post on a new day makes every folder one day older before the next click.
    makePost(postDir(), dayName(40) + QStringLiteral("120000"), "new day");
    window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
    QStringList expected;
    for (int i = 11; i >= 0; --i)
        expected.append(dayName(i) + QStringLiteral("120000"));
    QCOMPARE(cardOrder(), expected);
    QVERIFY(m_platform.record->errors.isEmpty());
}

// Three days of twenty two-line posts, far more than the view holds; their IDs newest first.
QStringList tst_Timeline::threeFullDays()
{
    QStringList ids;
    for (int day = 1; day <= 3; ++day) {
        for (int i = 0; i < 20; ++i) {
            const QString id = QStringLiteral("2024030%1%2").arg(day).arg(100000 + i * 100);
            makePost(postDir(), id, "post " + id.toUtf8() + "\r\nsecond line");
            ids.prepend(id);
        }
    }
    return ids;
}

// The window shown as the program starts it, and nothing after: neither its first paint nor
// its activation has happened.
TFrm_Main &tst_Timeline::showUnpainted()
{
    m_window = std::make_unique<TFrm_Main>(m_platform.make(m_dir->path()));
    m_window->startSoon(nullptr);
    m_window->show();
    return *m_window;
}

// A window made and shown by others than the program's start has every card once show() returns.
void tst_Timeline::start_shownPlainly_everyCardAtOnce()
{
    const QStringList ids = threeFullDays();
    m_window = std::make_unique<TFrm_Main>(m_platform.make(m_dir->path()));
    m_window->show();
    QCOMPARE(cardOrder(), ids);
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_Timeline::start_viewFirst_restAfterFirstPaint()
{
    const QStringList ids = threeFullDays();
    TFrm_Main &window = showUnpainted();
    auto *timeline = window.findChild<Timeline *>();
    auto *grow = window.findChild<QPropertyAnimation *>(QStringLiteral("Anm_Post"));

    // Before the first paint: the newest cards, down to the first that reaches the view's bottom.
    const QStringList first = cardOrder();
    QVERIFY2(first.size() > 1 && first.size() < ids.size(), qPrintable(first.join(u' ')));
    QCOMPARE(first, ids.first(first.size()));
    const int viewHeight = timeline->viewport()->height();
    QVERIFY(card(first.at(first.size() - 2))->geometry().bottom() + 1 + 4 < viewHeight);
    QVERIFY(card(first.last())->geometry().bottom() + 1 + 4 >= viewHeight);
    QCOMPARE(grow->targetObject(), card(ids.first()));
    QCOMPARE(window.state().LoadedDays, 4);

    // Once it is painted or takes the keyboard: every card, in its place, and the grow animation
    // still on the newest.
    QTRY_COMPARE(cardOrder(), ids);
    QCOMPARE(misplaced(timeline, true), QStringList());
    QCOMPARE(grow->targetObject(), card(ids.first()));
    QVERIFY(m_platform.record->errors.isEmpty());
}

// The program's running copy starts its window the quicker way.
void tst_Timeline::start_byShell_viewFirst()
{
    const QStringList ids = threeFullDays();
    Shell shell(m_platform.make(m_dir->path()));
    shell.start();
    const qsizetype first = cardOrder(&shell.window()).size();
    QVERIFY2(first > 0 && first < ids.size(), qPrintable(QString::number(first)));
    QTRY_COMPARE(cardOrder(&shell.window()), ids);
}

// A window manager may make the window larger between the show and the first paint: the
// cards still reach the bottom of the larger view, before anything is painted.
void tst_Timeline::start_grownBeforeFirstPaint_cardsFillView()
{
    const QStringList ids = threeFullDays();
    TFrm_Main &window = showUnpainted();
    auto *timeline = window.findChild<Timeline *>();
    const qsizetype before = cardOrder().size();
    QVERIFY(before < ids.size());
    timeline->resize(timeline->width(), timeline->height() * 3);
    QVERIFY(timeline->fillsView());
    // Only as many more as the larger view needs; the rest still waits.
    QVERIFY(cardOrder().size() > before && cardOrder().size() < ids.size());
    QCOMPARE(cardOrder(), ids.first(cardOrder().size()));
    QTRY_COMPARE(cardOrder(), ids);
}

// Whatever changes the cards before the first paint finds the rest of the start made first, so
// nothing comes twice or out of order, and a post removed meanwhile is no error.
void tst_Timeline::start_beforeFirstPaint_restComesFirst_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("load more") << QStringLiteral("load more");
    QTest::newRow("oldest post removed, one changed") << QStringLiteral("files");
    QTest::newRow("post from the compose memo") << QStringLiteral("post");
    QTest::newRow("kept edit of the oldest post") << QStringLiteral("kept edit");
}

void tst_Timeline::start_beforeFirstPaint_restComesFirst()
{
    QFETCH(QString, change);
    const QStringList ids = threeFullDays();
    // Two days in the window, the third for load-more.
    const QStringList shown = ids.first(40);
    QByteArray ini = "[Content]\r\nForDays=1\r\n";
    if (change == QStringLiteral("kept edit"))
        ini += "EditId=" + shown.last().toUtf8() + "\r\nEditText=kept\r\n";
    writeBytes(iniPath(), ini);
    TFrm_Main &window = showUnpainted();
    // The kept edit needs its card at once.
    QCOMPARE(cardOrder().size() < shown.size(), change != QStringLiteral("kept edit"));

    QStringList expected = shown;
    if (change == QStringLiteral("load more")) {
        window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
        expected = ids;
    } else if (change == QStringLiteral("files")) {
        QVERIFY(QFile::remove(fileOf(shown.last())));
        writeBytes(fileOf(shown.at(38)), "changed meanwhile");
        expected.removeLast();
    } else if (change == QStringLiteral("post")) {
        window.findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post"))->setPlainText(QStringLiteral("new"));
        window.findChild<QPushButton *>(QStringLiteral("Btn_Post"))->click();
        expected.prepend(QStringLiteral("20240304090507"));
    } else {
        // Reopened on its card, which the view did not reach.
        QVERIFY(window.state().EditMode);
        QCOMPARE(window.findChild<QPlainTextEdit *>(QStringLiteral("Memo_Edt"))->parentWidget(), card(shown.last()));
    }
    QTRY_COMPARE(cardOrder(), expected);
    if (change == QStringLiteral("files"))
        QTRY_COMPARE(card(shown.at(38))->text(), QStringLiteral("changed meanwhile"));
    // Once the new post has grown.
    QTRY_COMPARE(misplaced(window.findChild<Timeline *>(), true), QStringList());
    QVERIFY2(m_platform.record->errors.isEmpty(), qPrintable(m_platform.record->errors.join(u'\n')));
}

// The listing made while the window was built stands in for the start's own, unless day folders
// came or went since it began, or it is of another folder.
void tst_Timeline::start_dayFoldersListedAhead_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("a day folder made since") << QStringLiteral("made since");
    QTest::newRow("another post folder") << QStringLiteral("other folder");
}

void tst_Timeline::start_dayFoldersListedAhead()
{
    QFETCH(QString, situation);
    makePost(postDir(), QStringLiteral("20240301090000"), "a");
    const QString other = m_dir->filePath(QStringLiteral("Other"));
    makePost(other, QStringLiteral("20240302090000"), "elsewhere");
    auto ahead = std::make_unique<DayFoldersAhead>(situation == QStringLiteral("other folder") ? other : postDir());
    QCOMPARE(ahead->listing().size(), 1);
    if (situation == QStringLiteral("made since"))
        makePost(postDir(), QStringLiteral("20240303090000"), "b");

    m_window = std::make_unique<TFrm_Main>(m_platform.make(m_dir->path()));
    m_window->startSoon(std::move(ahead));
    m_window->show();
    QCOMPARE(cardOrder(), situation == QStringLiteral("made since") ? QStringList({"20240303090000", "20240301090000"})
                                                                    : QStringList({"20240301090000"}));
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_Timeline::missingPostDir_emptyAtStartReportedLater()
{
    TFrm_Main &window = start();
    QCOMPARE(cardOrder(), QStringList());
    QVERIFY(m_platform.record->errors.isEmpty());
    window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
    QCOMPARE(m_platform.record->errors, QStringList({"指定されたパスが見つかりません"}));
}

void tst_Timeline::height_followsRuleWithMeasuredWidths()
{
    const qreal width = probeLabelWidth();
    QVERIFY(width > 50);
    const QFontMetricsF metrics(m_font);
    // A run of one letter has no word boundary: it breaks at the label's edge, like the rule.
    const QString wide = repeatedTo(u'x', 2.5 * width);
    makePost(postDir(), QStringLiteral("20240304000001"), "");
    makePost(postDir(), QStringLiteral("20240304000002"), "one\r\ntwo\r\nthree");
    makePost(postDir(), QStringLiteral("20240304000003"), "ends with a break\r\n");
    makePost(postDir(), QStringLiteral("20240304000004"), wide.toLatin1());
    TFrm_Main &window = start();
    // The four cards overflow the timeline: its scroll bar takes some of the probe's width.
    const qreal shownWidth = labelWidth();
    QVERIFY(shownWidth <= width);

    const float line = window.state().LineHeight;
    QCOMPARE(line, float(QFontMetrics(m_font).lineSpacing()));
    QCOMPARE(card(QStringLiteral("20240304000001"))->height(), 35);
    QCOMPARE(card(QStringLiteral("20240304000002"))->height(), cardheight::CardHeight(3, line));
    QCOMPARE(card(QStringLiteral("20240304000003"))->height(), cardheight::CardHeight(2, line));
    const int wideLines = int(metrics.horizontalAdvance(wide) / shownWidth) + 1;
    QCOMPARE(wideLines, 3);
    QCOMPARE(card(QStringLiteral("20240304000004"))->height(), cardheight::CardHeight(wideLines, line));
    // The label the rule divides by is the label the text is drawn in.
    QCOMPARE(qreal(card(QStringLiteral("20240304000004"))->textLabel()->width()), shownWidth);
}

void tst_Timeline::height_wordWrapNeedsMoreThanRule()
{
    const qreal width = probeLabelWidth();
    const QFontMetricsF metrics(m_font);
    // Three words of 0.6 label widths each: the rule counts 2 lines, word wrap needs 3.
    const QString word = repeatedTo(u'm', 0.6 * width);
    const QString text = word + u' ' + word + u' ' + word;
    QCOMPARE(cardheight::RuleLines(metrics.horizontalAdvance(text), width), 2);
    makePost(postDir(), QStringLiteral("20240304000001"), text.toLatin1());
    TFrm_Main &window = start();
    QCOMPARE(card(QStringLiteral("20240304000001"))->height(), cardheight::CardHeight(3, window.state().LineHeight));
}

void tst_Timeline::resize_refitsEveryCard()
{
    const qreal width = probeLabelWidth();
    const QString wide = repeatedTo(u'x', 1.5 * width);
    makePost(postDir(), QStringLiteral("20240304000001"), "short");
    makePost(postDir(), QStringLiteral("20240304000002"), wide.toLatin1());
    TFrm_Main &window = start();
    const float line = window.state().LineHeight;
    QCOMPARE(card(QStringLiteral("20240304000002"))->height(), cardheight::CardHeight(2, line));

    // Removing the file shows that a refit reads nothing.
    QVERIFY(QFile::remove(postDir() + QStringLiteral("/20240304/20240304000002.txt")));
    window.resize(window.width() * 3, window.height());
    QTRY_COMPARE(card(QStringLiteral("20240304000002"))->height(), cardheight::CardHeight(1, line));
    QCOMPARE(card(QStringLiteral("20240304000001"))->height(), cardheight::CardHeight(1, line));
    QCOMPARE(cardOrder().size(), 2);
}

void tst_Timeline::clearPosts_returnsSharedControls()
{
    makePost(postDir(), QStringLiteral("20240304000001"), "a");
    makePost(postDir(), QStringLiteral("20240304000002"), "b");
    TFrm_Main &window = start();
    auto *grow = window.findChild<QPropertyAnimation *>(QStringLiteral("Anm_Post"));
    QVERIFY(grow->targetObject());
    window.ClearPosts();
    QCOMPARE(cardOrder(), QStringList());
    QCOMPARE(grow->targetObject(), nullptr);
    for (const char *name : {"Btn_Edt_Post", "Btn_Del_Post", "Memo_Edt"}) {
        auto *shared = window.findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(shared, name);
        QVERIFY(!shared->isVisible());
        QVERIFY(!qobject_cast<PostCard *>(shared->parentWidget()));
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(window.state().LoadedDays, 2);
}

// The card being removed holds the buttons, the edit memo and the grow animation.
void tst_Timeline::removeCard_takesSharedControlsOffIt()
{
    makePost(postDir(), QStringLiteral("20240304000001"), "a");
    makePost(postDir(), QStringLiteral("20240304000002"), "b");
    TFrm_Main &window = start();
    PostCard *newest = card(QStringLiteral("20240304000002"));
    auto *grow = window.findChild<QPropertyAnimation *>(QStringLiteral("Anm_Post"));
    QCOMPARE(grow->targetObject(), newest);
    enter(newest);
    QPointer<QWidget> memo = child<QWidget>("Memo_Edt");
    QPointer<QWidget> edit = editButton();
    QPointer<QWidget> del = deleteButton();
    QCOMPARE(memo->parentWidget(), newest);
    QCOMPARE(edit->parentWidget(), newest);

    window.findChild<Timeline *>()->removeCard(newest);
    QCOMPARE(cardOrder(), QStringList({"20240304000001"}));
    QCOMPARE(grow->targetObject(), nullptr);
    for (const QPointer<QWidget> &shared : {memo, edit, del}) {
        QVERIFY(shared);
        QVERIFY2(!shared->isVisible(), qPrintable(shared->objectName()));
        QVERIFY2(!qobject_cast<PostCard *>(shared->parentWidget()), qPrintable(shared->objectName()));
    }
    // They come back at the next card entered.
    enter(card(QStringLiteral("20240304000001")));
    QCOMPARE(edit->parentWidget(), card(QStringLiteral("20240304000001")));
    QVERIFY(edit->isVisible());
}

void tst_Timeline::insertCard_placesByPostId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("newest") << "20240305000000" << QStringList({"20240305000000", "20240304000000", "20240302000000"});
    QTest::newRow("between") << "20240303000000" << QStringList({"20240304000000", "20240303000000", "20240302000000"});
    QTest::newRow("oldest") << "20240301000000" << QStringList({"20240304000000", "20240302000000", "20240301000000"});
}

void tst_Timeline::insertCard_placesByPostId()
{
    QFETCH(QString, id);
    QFETCH(QStringList, order);
    makePost(postDir(), QStringLiteral("20240302000000"), "older");
    makePost(postDir(), QStringLiteral("20240304000000"), "newer");
    TFrm_Main &window = start();
    auto *timeline = window.findChild<Timeline *>();
    PostCard *inserted = timeline->newCard(id, QStringLiteral("one\ntwo"), store::DateTextOf(id));
    timeline->fitCard(inserted);
    timeline->insertCard(inserted);
    QCOMPARE(cardOrder(), order);
    QCOMPARE(timeline->card(id), inserted);
    QVERIFY(inserted->isVisible());
    QCOMPARE(inserted->height(), cardheight::CardHeight(2, window.state().LineHeight));
}

void tst_Timeline::setCardText_refitsAtOnce()
{
    makePost(postDir(), QStringLiteral("20240304000001"), "one line");
    TFrm_Main &window = start();
    PostCard *shown = card(QStringLiteral("20240304000001"));
    QCOMPARE(shown->height(), cardheight::CardHeight(1, window.state().LineHeight));
    window.findChild<Timeline *>()->setCardText(shown, QStringLiteral("a\nb\nc"));
    QCOMPARE(shown->text(), QStringLiteral("a\nb\nc"));
    QCOMPARE(shown->height(), cardheight::CardHeight(3, window.state().LineHeight));
}

void tst_Timeline::deleteAnimation_manyCards_placesEveryCard_data()
{
    // -1: the card in the middle of the view.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("inView");
    QTest::newRow("above the view") << 10 << false;
    QTest::newRow("in view") << -1 << true;
    QTest::newRow("below the view") << 250 << false;
}

// Each frame of the animation is stepped by hand; between frames the view must show every card
// it reaches at its place, the content must be exactly as tall as the cards and the scroll bar
// must stay where it is. Once the card is gone every card is at its place.
void tst_Timeline::deleteAnimation_manyCards_placesEveryCard()
{
    QFETCH(int, index);
    QFETCH(bool, inView);
    Timeline *timeline = startWithManyCards(300);
    QVERIFY(timeline);
    QCOMPARE(misplaced(timeline, true), QStringList());
    const int scrolled = timeline->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    if (index < 0) {
        const int middle = scrolled + timeline->viewport()->height() / 2;
        index = int(std::find_if(timeline->cards().cbegin(), timeline->cards().cend(),
                                 [&](const PostCard *card) { return card->geometry().bottom() >= middle; }) -
                    timeline->cards().cbegin());
    }
    QPointer<PostCard> gone = timeline->cards().at(index);
    const QString id = gone->postId();
    const QRect view(QPoint(0, scrolled), timeline->viewport()->size());
    QCOMPARE(gone->geometry().intersects(view), inView);
    const QString nextId = timeline->cards().at(index + 1)->postId();

    m_platform.record->confirmAnswer = true;
    enter(gone);
    deleteButton()->click();
    auto *shrink = m_window->findChild<QPropertyAnimation *>(QStringLiteral("Anm_Delete"));
    QCOMPARE(shrink->state(), QAbstractAnimation::Running);
    shrink->pause();
    int lastHeight = gone->height();
    for (int time = 20; time < shrink->duration(); time += 20) {
        shrink->setCurrentTime(time);
        QCoreApplication::processEvents();
        QVERIFY(gone->height() < lastHeight);
        lastHeight = gone->height();
        QCOMPARE(misplaced(timeline, false), QStringList());
        QCOMPARE(timeline->verticalScrollBar()->value(), scrolled);
    }
    shrink->setCurrentTime(shrink->duration());
    QTRY_VERIFY(gone.isNull());

    QCOMPARE(timeline->cards().size(), 299);
    QCOMPARE(timeline->cards().at(index)->postId(), nextId);
    QVERIFY(!QFileInfo::exists(fileOf(id)));
    QCOMPARE(misplaced(timeline, true), QStringList());
    QCOMPARE(timeline->verticalScrollBar()->value(), scrolled);
    QCOMPARE(cardOrder().size(), 299);
    // Scrolled to either end, the view shows what belongs there.
    for (int value : {0, timeline->verticalScrollBar()->maximum()}) {
        timeline->verticalScrollBar()->setValue(value);
        QCOMPARE(misplaced(timeline, false), QStringList());
    }
}

void tst_Timeline::save_farFromView_placesEveryCard_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("above, taller") << 4 << "a\nb\nc\nd\ne" << 5;
    QTest::newRow("above, shorter") << 5 << "a" << 1;
    QTest::newRow("below, taller") << 295 << "a\nb\nc\nd\ne" << 5;
    QTest::newRow("below, shorter") << 296 << "a" << 1;
}

// A save that changes the height of a card far from the view moves every card below it, leaves
// the view where it was and shows what belongs in it.
void tst_Timeline::save_farFromView_placesEveryCard()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, lines);
    Timeline *timeline = startWithManyCards(300);
    QVERIFY(timeline);
    const int scrolled = timeline->verticalScrollBar()->value();
    PostCard *edited = timeline->cards().at(index);
    const int before = edited->height();

    enter(edited);
    editButton()->click();
    QVERIFY(m_window->state().EditMode);
    child<QPlainTextEdit>("Memo_Edt")->setPlainText(text);
    editButton()->click();
    QVERIFY(!m_window->state().EditMode);

    QCOMPARE(edited->height(), cardheight::CardHeight(lines, m_window->state().LineHeight));
    QVERIFY(edited->height() != before);
    QCOMPARE(readBytes(fileOf(edited->postId())), "\xEF\xBB\xBF" + text.toLatin1().replace("\n", "\r\n"));
    QCOMPARE(misplaced(timeline, true), QStringList());
    QCOMPARE(timeline->verticalScrollBar()->value(), scrolled);
    QCOMPARE(cardOrder().size(), 300);
}

QTEST_MAIN(tst_Timeline)
#include "tst_timeline.moc"
