// The main window opens on a screen whatever bounds Settings.ini holds.
#include "F_Main.h"
#include "settings.h"
#include "testplatform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void extremeStoredBounds_windowFitsThePrimaryScreen_data();
    void extremeStoredBounds_windowFitsThePrimaryScreen();
};

void tst_WindowPlacement::extremeStoredBounds_windowFitsThePrimaryScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("Width=16777215") << 16777215 << 480;
    QTest::newRow("Height=2147483647") << 280 << INT_MAX;
    QTest::newRow("both") << 16777215 << INT_MAX;
}

void tst_WindowPlacement::extremeStoredBounds_windowFitsThePrimaryScreen()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    settings::Settings values;
    values.Width = width;
    values.Height = height;
    settings::WriteSettings(dir.filePath(QStringLiteral("Settings.ini")), values);

    TFrm_Main window(TestPlatform().make(dir.path()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                        .arg(window.frameGeometry().x())
                                                                        .arg(window.frameGeometry().y())
                                                                        .arg(window.frameGeometry().width())
                                                                        .arg(window.frameGeometry().height())));
    QVERIFY(window.close());
}

QTEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
