// On a screen scaled by 2 the stored default bounds are taller than the screen: the window is
// made to fit its available area, and the load-more button stays in sight.
#include "F_Main.h"
#include "settings.h"
#include "windowfixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class tst_ScaledScreen : public WindowTest
{
    Q_OBJECT

private slots:
    void storedBoundsTallerThanScreen_windowFitsAvailableArea();
};

void tst_ScaledScreen::storedBoundsTallerThanScreen_windowFitsAvailableArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    const QRect available = screen->availableGeometry();
    settings::Settings values;
    QVERIFY2(values.Height > available.height(), "the screen is tall enough for the default bounds");
    settings::WriteSettings(iniPath(), values);

    TFrm_Main &window = showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(available.contains(window.frameGeometry()));
    QCOMPARE(window.frameGeometry().width(), 280);
    const auto *more = window.findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    QVERIFY(more->isVisible());
    const QRect shown(more->mapTo(&window, QPoint(0, 0)), more->size());
    QVERIFY(window.rect().contains(shown));
    QVERIFY(window.close());
}

// The scale factor is read when the application object is made.
int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_ScaledScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledscreen.moc"
