// Where the main window opens, and its caption.
#include "windowbounds.h"

#include <QTest>

class tst_WindowBounds : public QObject
{
    Q_OBJECT

private slots:
    void placeOnScreens_data();
    void placeOnScreens();
    void mainCaption_data();
    void mainCaption();
};

void tst_WindowBounds::placeOnScreens_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");

    // Two screens side by side; the primary one's task bar takes its last 40 pixels.
    QTest::newRow("on the primary screen") << QRect(100, 50, 280, 480) << QRect(100, 50, 280, 480);
    QTest::newRow("on the second screen") << QRect(2000, 300, 280, 480) << QRect(2000, 300, 280, 480);
    QTest::newRow("partly off a screen") << QRect(-100, -20, 280, 480) << QRect(-100, -20, 280, 480);
    QTest::newRow("tiny, as read") << QRect(10, 10, 1, 1) << QRect(10, 10, 1, 1);
    QTest::newRow("right of every screen") << QRect(5000, 100, 280, 480) << QRect(1920 - 280, 100, 280, 480);
    QTest::newRow("below every screen") << QRect(100, 3000, 280, 480) << QRect(100, 1040 - 480, 280, 480);
    QTest::newRow("far up and left") << QRect(-9000, -9000, 280, 480) << QRect(0, 0, 280, 480);
    QTest::newRow("larger than the primary screen") << QRect(9000, 0, 4000, 3000) << QRect(0, 0, 1920, 1040);
}

void tst_WindowBounds::placeOnScreens()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(windowbounds::PlaceOnScreens(stored, screens, QRect(0, 0, 1920, 1040)), placed);
}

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
