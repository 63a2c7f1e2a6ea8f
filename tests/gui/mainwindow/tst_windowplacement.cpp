// The main window opens on a screen whatever bounds Settings.ini holds, and a maximised window
// keeps its normal bounds through a close and a start.
#include "F_Main.h"
#include "settings.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <climits>

// Each test puts Settings.ini in place before showWindow() opens the main window, then closes that
// window. Two of the tests then compare the file read back with the expected file byte for byte.
class tst_WindowPlacement : public WindowTest
{
    Q_OBJECT

private slots:
    void extremeStoredBounds_windowFitsThePrimaryScreen_data();
    void extremeStoredBounds_windowFitsThePrimaryScreen();
    void maximisedAtClose_keepsNormalBoundsAndAddsMaximized();
    void maximizedInFile_opensMaximisedOverNormalBounds_data();
    void maximizedInFile_opensMaximisedOverNormalBounds();
};

namespace {

// The [Content] section that every file from fileWith ends with. Only its exact bytes matter,
// because the tests compare the whole file read back after the close.
const QByteArray Content = "[Content]\r\nText=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n";
// The normal bounds of that file, on the primary screen.
QRect normalBounds()
{
    // Anchored to the primary screen's available area, so the bounds lie on screen whatever the
    // desktop. For an area starting at (0,0) this gives 37,21 with size 300x410.
    return QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(37, 21), QSize(300, 410));
}

// Builds the whole file: the position section with the four bounds, then maximized, then a blank
// line and Content. maximized is either empty or a full "Maximized=…\r\n" line, so an empty one
// yields "Height=410\r\n\r\n[Content]…".
QByteArray fileWith(const QRect &bounds, const QByteArray &maximized)
{
    return "\xEF\xBB\xBF[position]\r\nLeft=" + QByteArray::number(bounds.left()) +
           "\r\nTop=" + QByteArray::number(bounds.top()) + "\r\nWidth=" + QByteArray::number(bounds.width()) +
           "\r\nHeight=" + QByteArray::number(bounds.height()) + "\r\n" + maximized + "\r\n" + Content;
}

} // namespace

void tst_WindowPlacement::extremeStoredBounds_windowFitsThePrimaryScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Each row stores a size far beyond any screen, for the width, the height or both. The window
    // must still fit inside the available area.
    QTest::newRow("Width=16777215") << 16777215 << 480;
    QTest::newRow("Height=2147483647") << 280 << INT_MAX;
    QTest::newRow("both") << 16777215 << INT_MAX;
}

void tst_WindowPlacement::extremeStoredBounds_windowFitsThePrimaryScreen()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // All other fields keep their defaults; only the stored size is extreme.
    settings::Settings values;
    values.Width = width;
    values.Height = height;
    settings::WriteSettings(iniPath(), values);

    TFrm_Main &window = showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The failure message prints the frame rectangle, so a failed run shows where the window
    // landed.
    QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(window.frameGeometry().x())
                                                                        .arg(window.frameGeometry().y())
                                                                        .arg(window.frameGeometry().width())
                                                                        .arg(window.frameGeometry().height())));
    QVERIFY(window.close());
}

void tst_WindowPlacement::maximisedAtClose_keepsNormalBoundsAndAddsMaximized()
{
    const QString ini = iniPath();
    // Written with no Maximized line, so the close has to add one.
    testutil::writeBytes(ini, fileWith(normalBounds(), QByteArray()));

    TFrm_Main &window = showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The frame, not the client area, matches the stored Left/Top/Width/Height.
    QCOMPARE(window.frameGeometry(), normalBounds());
    window.showMaximized();
    QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
    // Waiting until the frame has left the normal bounds makes sure the maximise took effect
    // before the close. The final comparison then shows that the file keeps the normal bounds and
    // not the maximised ones.
    QTRY_VERIFY(window.frameGeometry() != normalBounds());
    QVERIFY(window.close());

    QCOMPARE(testutil::readBytes(ini), fileWith(normalBounds(), "Maximized=1\r\n"));
}

void tst_WindowPlacement::maximizedInFile_opensMaximisedOverNormalBounds_data()
{
    QTest::addColumn<bool>("stayOnTop");
    QTest::addColumn<bool>("makeNormal");
    QTest::addColumn<QByteArray>("written");

    // An empty written value means the file must come back exactly as it was written. This covers
    // the StayOnTop=1 row, whose file fileWith cannot build.
    QTest::newRow("closed maximised") << false << false << fileWith(normalBounds(), "Maximized=1\r\n");
    QTest::newRow("kept on top, closed maximised") << true << false << QByteArray();
    QTest::newRow("made normal, then closed") << false << true << fileWith(normalBounds(), "Maximized=0\r\n");
}

void tst_WindowPlacement::maximizedInFile_opensMaximisedOverNormalBounds()
{
    QFETCH(bool, stayOnTop);
    QFETCH(bool, makeNormal);
    QFETCH(QByteArray, written);
    const QString ini = iniPath();
    QByteArray file = fileWith(normalBounds(), "Maximized=1\r\n");
    if (stayOnTop)
        file.replace("StayOnTop=0", "StayOnTop=1");
    testutil::writeBytes(ini, file);

    TFrm_Main &window = showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
    // Maximised, the frame fills the available area exactly.
    QTRY_COMPARE(window.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QCOMPARE(bool(window.windowFlags() & Qt::WindowStaysOnTopHint), stayOnTop);
    // While maximised, the stored bounds are kept as the normal geometry, and showNormal returns
    // to them below.
    QCOMPARE(window.normalGeometry(), normalBounds());
    if (makeNormal) {
        window.showNormal();
        QTRY_COMPARE(window.frameGeometry(), normalBounds());
    }
    QVERIFY(window.close());

    // For the on-top row this compares against the edited file, StayOnTop=1 included.
    QCOMPARE(testutil::readBytes(ini), written.isEmpty() ? file : written);
}

QTEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
