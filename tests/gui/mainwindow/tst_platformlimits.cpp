// On native Wayland the window says once that it can neither restore its position nor stay on
// top, and 常に前面表示 is disabled with that reason; on other window systems nothing changes.
#include "F_Main.h"
#include "platformlimits.h"
#include "settings.h"
#include "windowfixture.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Reason = u"Wayland のデスクトップでは、ウィンドウの位置の復元と「常に前面表示」ができません。"_s;

// The parts of the main window the notice touches: a column with a line in it, and the
// setting menu with its item.
struct Column
{
    QWidget window;
    QVBoxLayout *column = new QVBoxLayout(&window);
    QMenu *menu = new QMenu(u"設定"_s, &window);
    QAction *alwaysTop = menu->addAction(u"常に前面表示"_s);

    Column()
    {
        column->addWidget(new QLabel(u"上の行"_s, &window));
        alwaysTop->setCheckable(true);
        alwaysTop->setChecked(true);
    }
    QLabel *notice() const { return window.findChild<QLabel *>(u"Lbl_PlatformNotice"_s); }
};

} // namespace

class tst_PlatformLimits : public WindowTest
{
    Q_OBJECT

private slots:
    void show_onlyOnWayland_data();
    void show_onlyOnWayland();
    void notice_clickCloses();
    void wayland_stayOnTopSettingKept();
    void window_thisPlatform_noNotice();
};

void tst_PlatformLimits::show_onlyOnWayland_data()
{
    QTest::addColumn<QString>("platformName");
    QTest::addColumn<bool>("limited");
    QTest::newRow("wayland") << u"wayland"_s << true;
    QTest::newRow("wayland-egl") << u"wayland-egl"_s << true;
    QTest::newRow("xcb") << u"xcb"_s << false;
    QTest::newRow("offscreen") << u"offscreen"_s << false;
}

void tst_PlatformLimits::show_onlyOnWayland()
{
    QFETCH(QString, platformName);
    QFETCH(bool, limited);
    Column fixture;

    platformlimits::Show(fixture.column, fixture.alwaysTop, platformName);

    QCOMPARE(fixture.alwaysTop->isEnabled(), !limited);
    QVERIFY(fixture.alwaysTop->isChecked());
    QCOMPARE(fixture.menu->toolTipsVisible(), limited);
    if (!limited) {
        QCOMPARE(fixture.column->count(), 1);
        QVERIFY(!fixture.notice());
        QCOMPARE(fixture.alwaysTop->toolTip(), u"常に前面表示"_s);
        return;
    }
    QCOMPARE(fixture.alwaysTop->toolTip(), Reason);
    // Below what the column held, in one piece and wrapped to the window's width.
    QCOMPARE(fixture.column->count(), 2);
    QLabel *notice = fixture.notice();
    QVERIFY(notice);
    QCOMPARE(fixture.column->itemAt(1)->widget(), notice);
    QCOMPARE(notice->text(), Reason);
    QCOMPARE(notice->textFormat(), Qt::PlainText);
    QVERIFY(notice->wordWrap());
    QCOMPARE(notice->toolTip(), Reason + u"\nXWayland で動かすと使えます (環境変数 QT_QPA_PLATFORM を外すか xcb "
                                         u"にして起動)。\nクリックすると閉じます。"_s);
}

void tst_PlatformLimits::notice_clickCloses()
{
    Column fixture;
    platformlimits::Show(fixture.column, fixture.alwaysTop, u"wayland"_s);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QLabel *notice = fixture.notice();
    QVERIFY(notice->isVisible());

    QTest::mouseClick(notice, Qt::LeftButton);

    QVERIFY(!notice->isVisible());
    QVERIFY(!fixture.alwaysTop->isEnabled());
}

// The disabled item keeps the user's choice: a later start on X11 stays on top again.
void tst_PlatformLimits::wayland_stayOnTopSettingKept()
{
    settings::Settings values;
    values.StayOnTop = true;
    settings::WriteSettings(iniPath(), values);
    TFrm_Main &window = showWindow();
    auto *alwaysTop = child<QAction>("Itm_AlwaysTop");

    platformlimits::Show(qobject_cast<QBoxLayout *>(window.centralWidget()->layout()), alwaysTop, u"wayland"_s);
    QVERIFY(!alwaysTop->isEnabled());
    QVERIFY(window.findChild<QMenu *>(u"Menu_Setting"_s)->toolTipsVisible());

    QVERIFY(window.close());
    QCOMPARE(settings::ReadSettings(iniPath(), QString()).StayOnTop, true);
}

void tst_PlatformLimits::window_thisPlatform_noNotice()
{
    QCOMPARE(QGuiApplication::platformName(), u"offscreen"_s);
    TFrm_Main &window = showWindow();

    QVERIFY(!window.findChild<QLabel *>(u"Lbl_PlatformNotice"_s));
    QVERIFY(child<QAction>("Itm_AlwaysTop")->isEnabled());
}

QTEST_MAIN(tst_PlatformLimits)
#include "tst_platformlimits.moc"
