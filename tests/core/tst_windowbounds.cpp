// Where the main window opens, and its caption.
#include "windowbounds.h"

#include <QTest>

#include <climits>

// Each test calls PlaceOnScreens directly with a fixed screen list, so results do not depend on
// the displays of the machine running them.
class tst_WindowBounds : public QObject
{
    Q_OBJECT

private slots:
    void placeOnScreens_data();
    void placeOnScreens();
    void placeStoredBounds_data();
    void placeStoredBounds();
    void placeStoredBounds_noScreens_data();
    void placeStoredBounds_noScreens();
    void mainCaption_data();
    void mainCaption();
};

// Rows lying wholly or partly on a screen keep their bounds as stored; rows that touch no screen
// are moved onto the primary screen's available area.
void tst_WindowBounds::placeOnScreens_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");

    // Two screens side by side; the primary one's task bar takes its last 40 pixels.
    QTest::newRow("on the primary screen") << QRect(100, 50, 280, 480) << QRect(100, 50, 280, 480);
    QTest::newRow("on the second screen") << QRect(2000, 300, 280, 480) << QRect(2000, 300, 280, 480);
    QTest::newRow("partly off a screen") << QRect(-100, -20, 280, 480) << QRect(-100, -20, 280, 480);
    QTest::newRow("tiny, as read") << QRect(10, 10, 1, 1) << QRect(10, 10, 1, 1);
    // Touching no screen, it lands on the primary area with its right edge at the area's right
    // edge: x becomes 1920 - 280 = 1640, and y is kept.
    QTest::newRow("right of every screen") << QRect(5000, 100, 280, 480) << QRect(1920 - 280, 100, 280, 480);
    // y becomes 1040 - 480 = 560, so the bottom meets the task bar's top and not the screen's
    // bottom at 1080.
    QTest::newRow("below every screen") << QRect(100, 3000, 280, 480) << QRect(100, 1040 - 480, 280, 480);
    QTest::newRow("far up and left") << QRect(-9000, -9000, 280, 480) << QRect(0, 0, 280, 480);
    // Too big for the primary area, the size is cut to the whole 1920 by 1040 area and the window
    // is put at its origin.
    QTest::newRow("larger than the primary screen") << QRect(9000, 0, 4000, 3000) << QRect(0, 0, 1920, 1040);
    QTest::newRow("wider than every screen") << QRect(0, 0, 16777215, 480) << QRect(0, 0, 1920, 480);
    // Overlapping the second screen keeps it there, but its height of 2000 is cut to that screen's
    // 1024 and y moves to 0.
    QTest::newRow("taller than the second screen's area") << QRect(2000, 500, 280, 2000) << QRect(2000, 0, 280, 1024);
}

void tst_WindowBounds::placeOnScreens()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    // Each entry is a screen's full geometry and its available area; here only the primary's area
    // differs, by the 40-pixel task bar.
    const QList<windowbounds::ScreenArea> screens = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                                     {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
    QCOMPARE(windowbounds::PlaceOnScreens(stored.x(), stored.y(), stored.width(), stored.height(), screens), placed);
}

void tst_WindowBounds::placeStoredBounds_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("placed");

    // The primary screen's task bar takes its last 40 pixels, the second screen's dock 30.
    QTest::newRow("on the primary screen") << 100 << 50 << 280 << 480 << QRect(100, 50, 280, 480);
    QTest::newRow("on the second screen") << 2000 << 300 << 280 << 480 << QRect(2000, 300, 280, 480);
    QTest::newRow("partly off a screen") << -100 << -20 << 280 << 480 << QRect(-100, -20, 280, 480);
    QTest::newRow("tiny, as read") << 10 << 10 << 1 << 1 << QRect(10, 10, 1, 1);
    // Inside the second screen's full geometry it is kept, even though its bottom at 1020 passes
    // that screen's available bottom at 994.
    QTest::newRow("wholly on a screen over its dock, as read") << 2000 << 0 << 280 << 1020 << QRect(2000, 0, 280, 1020);
    // From x 1800 to 2080 it has 120 pixels on the primary and 160 on the second; overlapping a
    // screen is enough to keep it as read.
    QTest::newRow("mostly on the second screen, as read") << 1800 << 100 << 280 << 480 << QRect(1800, 100, 280, 480);
    QTest::newRow("right of every screen") << 5000 << 100 << 280 << 480 << QRect(1640, 100, 280, 480);
    QTest::newRow("below every screen") << 100 << 3000 << 280 << 480 << QRect(100, 560, 280, 480);
    QTest::newRow("far up and left") << -9000 << -9000 << 280 << 480 << QRect(0, 0, 280, 480);
    QTest::newRow("larger than the primary screen") << 9000 << 0 << 4000 << 3000 << QRect(0, 0, 1920, 1040);
    // Its bottom at 1500 passes the second screen's full height, so the height is cut to the
    // available 994 and y moves to 0.
    QTest::newRow("partly on the second screen, too tall for its area")
        << 2000 << 500 << 280 << 1000 << QRect(2000, 0, 280, 994);
    QTest::newRow("Width=16777215") << 0 << 0 << 16777215 << 480 << QRect(0, 0, 1920, 480);
    // From x 960 the huge width covers 960 pixels of the primary and 1280 of the second, so the
    // second wins and the window takes its width 1280 at x 1920.
    QTest::newRow("Width=16777215 from the middle: the screen it covers most")
        << 960 << 0 << 16777215 << 480 << QRect(1920, 0, 1280, 480);
    // A negative or zero size becomes 1 pixel, never an empty or inverted rectangle.
    QTest::newRow("Width=-2147483648") << 100 << 50 << INT_MIN << 480 << QRect(100, 50, 1, 480);
    QTest::newRow("Width=0, Height=0") << 100 << 50 << 0 << 0 << QRect(100, 50, 1, 1);
    // An INT_MAX height must not overflow when the bottom edge is worked out; it is cut to the
    // primary area's 1040 and y moves to 0.
    QTest::newRow("Height=2147483647") << 100 << 50 << 280 << INT_MAX << QRect(100, 0, 280, 1040);
    QTest::newRow("Left=2147483647") << INT_MAX << 100 << 280 << 480 << QRect(1640, 100, 280, 480);
    // INT_MAX plus INT_MAX would overflow int; the width is clamped to 1920 and the window moved
    // to x 0.
    QTest::newRow("Left=2147483647, Width=2147483647") << INT_MAX << 100 << INT_MAX << 480 << QRect(0, 100, 1920, 480);
    QTest::newRow("Left and Top -2147483648") << INT_MIN << INT_MIN << 280 << 480 << QRect(0, 0, 280, 480);
    QTest::newRow("every value 2147483647") << INT_MAX << INT_MAX << INT_MAX << INT_MAX << QRect(0, 0, 1920, 1040);
    // All minimum values: both sizes become 1 and the window moves to the primary area's origin.
    QTest::newRow("every value -2147483648") << INT_MIN << INT_MIN << INT_MIN << INT_MIN << QRect(0, 0, 1, 1);
}

void tst_WindowBounds::placeStoredBounds()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, placed);
    const QList<windowbounds::ScreenArea> screens = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                                     {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 994)}};
    QCOMPARE(windowbounds::PlaceOnScreens(left, top, width, height, screens), placed);
}

// With an empty screen list nothing moves the window onto a screen; values are only bounded,
// keeping left and width within 16777215 and sizes at least 1.
void tst_WindowBounds::placeStoredBounds_noScreens_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("ordinary, as read") << 100 << 280 << QRect(100, 0, 280, 480);
    // The right edge would pass INT_MAX, so left is clamped to 16777215 and the width is kept.
    QTest::newRow("right edge past the largest integer") << INT_MAX - 10 << 280 << QRect(16777215, 0, 280, 480);
    QTest::newRow("far left and wide") << INT_MIN << INT_MAX << QRect(-16777215, 0, 16777215, 480);
    QTest::newRow("negative width") << 0 << INT_MIN << QRect(0, 0, 1, 480);
}

void tst_WindowBounds::placeStoredBounds_noScreens()
{
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QRect, placed);
    QCOMPARE(windowbounds::PlaceOnScreens(left, 0, width, 480, {}), placed);
}

// The caption is a fixed prefix and a space followed by the text after the last slash, which is
// empty for a path ending in a separator and for the root.
void tst_WindowBounds::mainCaption_data()
{
    QTest::addColumn<QString>("postDir");
    QTest::addColumn<QString>("caption");

    QTest::newRow("default folder") << "/opt/nobrisk/Posts"
                                    << "Nobrisk Posts";
    QTest::newRow("Japanese name") << "/home/u/メモ帳"
                                   << "Nobrisk メモ帳";
    QTest::newRow("ends with a separator") << "/home/u/notes/"
                                           << "Nobrisk ";
    QTest::newRow("root") << "/"
                          << "Nobrisk ";
    // With no slash the whole string counts as the folder name.
    QTest::newRow("no separator") << "Posts"
                                  << "Nobrisk Posts";
}

void tst_WindowBounds::mainCaption()
{
    QFETCH(QString, postDir);
    QFETCH(QString, caption);
    QCOMPARE(windowbounds::MainCaption(postDir), caption);
}

QTEST_GUILESS_MAIN(tst_WindowBounds)
#include "tst_windowbounds.moc"
