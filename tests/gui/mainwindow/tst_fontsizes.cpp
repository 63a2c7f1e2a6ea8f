// Whatever holds text follows the application's font: with the default font the main window keeps
// its design sizes and the card heights of the rule; with a font twice as large nothing overlaps
// and no text is cut.
#include "F_Main.h"
#include "cardheight.h"
#include "postcard.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace testutil;

namespace {

// One card of one line and one of three lines, made by start for every test.
const QString ShortId = QStringLiteral("20240304090507");
const QString ThreeLinesId = QStringLiteral("20240304090508");

} // namespace

class tst_FontSizes : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void defaultFont_keepsDesignSizes();
    void card_dateLineBelowText_data();
    void card_dateLineBelowText();
    void composePanel_holdsItsText_data();
    void composePanel_holdsItsText();
    void searchBar_holdsItsText_data();
    void searchBar_holdsItsText();
    void menuBar_showsEveryItem_data();
    void menuBar_showsEveryItem();
    void cardButtons_growWithFont_data();
    void cardButtons_growWithFont();

private:
    void scaleFontTable();
    TFrm_Main &start(qreal scale);

    // The font captured before any test; cleanup restores it so no scaled row carries into the
    // next test.
    QFont m_defaultFont;
};

void tst_FontSizes::initTestCase()
{
    m_defaultFont = QApplication::font();
}

void tst_FontSizes::cleanup()
{
    WindowTest::cleanup();
    // Restored after the fixture's cleanup, so the next window is built with the default font
    // again.
    QApplication::setFont(m_defaultFont);
}

// Shared rows for the data functions: the default size and double the size.
void tst_FontSizes::scaleFontTable()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("default font") << 1.0;
    QTest::newRow("twice the default font") << 2.0;
}

// A window over two posts, one of one line and one of three, with the application's font
// scaled before the window is made.
TFrm_Main &tst_FontSizes::start(qreal scale)
{
    QFont font = m_defaultFont;
    // Only the point size changes. For example, a 9-point default becomes 18 points at scale 2.
    font.setPointSizeF(m_defaultFont.pointSizeF() * scale);
    // Set before the posts and the window are made, so every widget is built with the new font.
    QApplication::setFont(font);
    makePost(postDir(), ShortId, "one line");
    makePost(postDir(), ThreeLinesId, "first\r\nsecond\r\nthird");
    showWindow();
    // Geometry is read only once the window is exposed and laid out; if it never is, qFatal stops
    // the run.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qFatal("window not exposed");
    return *m_window;
}

void tst_FontSizes::defaultFont_keepsDesignSizes()
{
    TFrm_Main &window = start(1.0);
    QCOMPARE(window.frameGeometry().size(), QSize(280, 480));
    const int width = child<QWidget>(QStringLiteral("Pnl_Top"))->width();
    QCOMPARE(child<QWidget>(QStringLiteral("Pnl_Top"))->height(), 180);
    // The memo is inset 15 pixels on the left and right: x 15 and width width - 30.
    QCOMPARE(child<QWidget>(QStringLiteral("Memo_Post"))->geometry(), QRect(15, 15, width - 30, 105));
    QCOMPARE(child<QWidget>(QStringLiteral("Lbl_Count"))->geometry(), QRect(24, 120, 96, 22));
    // x = width - 96 with a width of 81 puts the right edge 15 from the panel's edge, in line with
    // the memo.
    QCOMPARE(child<QWidget>(QStringLiteral("Btn_Post"))->geometry(), QRect(width - 96, 130, 81, 38));
    QCOMPARE(child<QWidget>(QStringLiteral("Btn_Load_00000000000000"))->height(), 20);
    QCOMPARE(child<QWidget>(QStringLiteral("Pnl_Search"))->maximumHeight(), 34);
    QCOMPARE(child<QWidget>(QStringLiteral("Btn_Search"))->maximumSize(), QSize(64, 34));
    QCOMPARE(child<QWidget>(QStringLiteral("Btn_Search_Close"))->maximumWidth(), 25);
    QCOMPARE(child<QLabel>(QStringLiteral("Lbl_Post_Date_") + ShortId)->height(), 17);
    const float line = window.state().LineHeight;
    QCOMPARE(child<PostCard>(QStringLiteral("Pnl_Post_") + ShortId)->height(), cardheight::CardHeight(1, line));
    // Here 35 matches that test's 2 * Padding + date height + 2, with the 17-pixel date label
    // checked above.
    QCOMPARE(child<PostCard>(QStringLiteral("Pnl_Post_") + ThreeLinesId)->height(), int(std::ceil(3 * line)) + 35);
}

void tst_FontSizes::card_dateLineBelowText_data()
{
    scaleFontTable();
}

void tst_FontSizes::card_dateLineBelowText()
{
    QFETCH(qreal, scale);
    TFrm_Main &window = start(scale);
    const float line = window.state().LineHeight;

    // Each card paired with its number of text lines.
    for (const auto &[id, lines] : {std::pair(ShortId, 1), std::pair(ThreeLinesId, 3)}) {
        const auto *card = child<PostCard>(QStringLiteral("Pnl_Post_") + id);
        const auto *text = child<QLabel>(QStringLiteral("Lbl_Post_") + id);
        const auto *date = child<QLabel>(QStringLiteral("Lbl_Post_Date_") + id);
        QVERIFY(date->height() >= QFontMetrics(date->font()).height());
        QVERIFY(date->height() >= cardheight::DateLabelHeight);
        // The text's lines fit its label, which ends where the date line begins, inside the card.
        QVERIFY(lines * QFontMetrics(text->font()).lineSpacing() <= text->height());
        // QRect::bottom() is y + height - 1, so bottom() + 1 is the first row below the widget.
        QCOMPARE(text->geometry().bottom() + 1, date->y());
        QCOMPARE(date->geometry().bottom() + 1, card->height() - cardheight::Padding);
        // The card is exactly the text lines, padding above and below, the date line, and 2 more
        // pixels.
        QCOMPARE(card->height(), int(std::ceil(lines * line)) + 2 * cardheight::Padding + date->height() + 2);
        QVERIFY(date->width() >= QFontMetrics(date->font()).horizontalAdvance(date->text()));
    }
    // With the doubled font the date label must grow past its design height rather than cut its
    // text.
    if (scale > 1)
        QVERIFY(child<QLabel>(QStringLiteral("Lbl_Post_Date_") + ShortId)->height() > cardheight::DateLabelHeight);
}

void tst_FontSizes::composePanel_holdsItsText_data()
{
    scaleFontTable();
}

void tst_FontSizes::composePanel_holdsItsText()
{
    QFETCH(qreal, scale);
    start(scale);
    auto *panel = child<QWidget>(QStringLiteral("Pnl_Top"));
    auto *memo = child<QPlainTextEdit>(QStringLiteral("Memo_Post"));
    auto *count = child<QLabel>(QStringLiteral("Lbl_Count"));
    auto *post = child<QPushButton>(QStringLiteral("Btn_Post"));
    auto *more = child<QPushButton>(QStringLiteral("Btn_Load_00000000000000"));

    // Enough characters for a long count caption, whose width the checks below measure.
    memo->setPlainText(QString(12345, u'x'));
    QCOMPARE(count->text(), QStringLiteral("12345 文字"));
    const QFontMetrics countMetrics(count->font());
    // Retried, because the label may take its new width only after events run.
    QTRY_VERIFY(count->width() >= countMetrics.horizontalAdvance(count->text()));
    QVERIFY(count->height() >= countMetrics.height());
    QVERIFY(post->width() >= post->sizeHint().width());
    QVERIFY(post->height() >= post->sizeHint().height());
    QVERIFY(more->height() >= QFontMetrics(more->font()).height());
    // Nothing overlaps, and all of it is inside the panel.
    QVERIFY(memo->geometry().bottom() < count->y());
    QVERIFY(memo->geometry().bottom() < post->y());
    QVERIFY(count->geometry().right() < post->x());
    QVERIFY(panel->rect().contains(count->geometry()));
    QVERIFY(panel->rect().contains(post->geometry()));
}

void tst_FontSizes::searchBar_holdsItsText_data()
{
    scaleFontTable();
}

void tst_FontSizes::searchBar_holdsItsText()
{
    QFETCH(qreal, scale);
    start(scale);
    // The search bar opens from its menu action and shows only after events run.
    child<QAction>(QStringLiteral("Itm_Search"))->trigger();
    auto *bar = child<QWidget>(QStringLiteral("Pnl_Search"));
    auto *edit = child<QLineEdit>(QStringLiteral("Edit_Search"));
    QTRY_VERIFY(bar->isVisible());

    QVERIFY(edit->height() >= edit->sizeHint().height());
    QVERIFY(bar->rect().contains(edit->geometry()));
    for (const QString &name : {QStringLiteral("Btn_Search"), QStringLiteral("Btn_Search_Close")}) {
        const auto *button = child<QAbstractButton>(name);
        const QFontMetrics metrics(button->font());
        // Strictly larger, so each caption has room beyond its bare text.
        QVERIFY2(button->width() > metrics.horizontalAdvance(button->text()), qPrintable(name));
        QVERIFY2(button->height() > metrics.height(), qPrintable(name));
        QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(name));
    }
}

void tst_FontSizes::menuBar_showsEveryItem_data()
{
    scaleFontTable();
}

void tst_FontSizes::menuBar_showsEveryItem()
{
    QFETCH(qreal, scale);
    TFrm_Main &window = start(scale);
    QMenuBar *bar = window.menuBar();
    QVERIFY(window.rect().contains(bar->geometry()));
    // The bar's preferred width fits, so no item is pushed out of sight.
    QVERIFY(bar->sizeHint().width() <= bar->width());
    const QList<QAction *> actions = bar->actions();
    // The three top-level menus; each one must get a non-empty place inside the bar, wider than
    // its caption.
    QCOMPARE(actions.size(), 3);
    for (QAction *action : actions) {
        const QRect place = bar->actionGeometry(action);
        QVERIFY2(!place.isEmpty() && bar->rect().contains(place), qPrintable(action->text()));
        QVERIFY2(place.width() > QFontMetrics(bar->font()).horizontalAdvance(action->text()),
                 qPrintable(action->text()));
    }
}

void tst_FontSizes::cardButtons_growWithFont_data()
{
    scaleFontTable();
}

// The edit and delete buttons keep their design places and sizes with the default font; with a
// larger one they grow with their captions, side by side inside the card, browsing and editing.
void tst_FontSizes::cardButtons_growWithFont()
{
    QFETCH(qreal, scale);
    start(scale);
    auto *card = child<PostCard>(QStringLiteral("Pnl_Post_") + ThreeLinesId);
    auto *edit = child<QToolButton>(QStringLiteral("Btn_Edt_Post"));
    auto *remove = child<QToolButton>(QStringLiteral("Btn_Del_Post"));
    enter(card);
    const int width = card->width();
    const int height = card->height();
    if (scale == 1) {
        // At the default size both buttons are 40×20, with bottoms 5 pixels above the card's
        // bottom: edit ends 60 pixels from the right edge, delete 10.
        QCOMPARE(edit->geometry(), QRect(width - 100, height - 25, 40, 20));
        QCOMPARE(remove->geometry(), QRect(width - 50, height - 25, 40, 20));
    } else {
        QVERIFY(edit->height() > 20);
        QVERIFY(edit->font().pixelSize() > 10);
    }
    // Checked while browsing, then again after the edit button starts edit mode; the captions can
    // differ between the two.
    for (bool editing : {false, true}) {
        if (editing)
            QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(m_window->state().EditMode, editing);
        for (const QToolButton *button : {edit, remove}) {
            const QFontMetrics metrics(button->font());
            QVERIFY2(button->width() > metrics.horizontalAdvance(button->text()), qPrintable(button->text()));
            QVERIFY2(button->height() > metrics.height(), qPrintable(button->text()));
            QVERIFY2(card->rect().contains(button->geometry()), qPrintable(button->text()));
        }
        QVERIFY(edit->geometry().right() < remove->x());
        QCOMPARE(edit->y(), remove->y());
    }
    if (scale == 1)
        QCOMPARE(remove->geometry(), QRect(width - 50, height - 25, 45, 20));
}

QTEST_MAIN(tst_FontSizes)
#include "tst_fontsizes.moc"
