// The window system asked for at start, from the variables of the session.
#include "platformchoice.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Variable = std::optional<QByteArray>;

// A column value: "-" for a variable that is not set.
Variable variableOf(const char *value)
{
    // The "-" marker is needed because an empty byte array is a real value here, a variable set to
    // nothing, which Forced treats differently from one that is absent.
    return qstrcmp(value, "-") == 0 ? Variable() : Variable(QByteArray(value));
}

} // namespace

class tst_PlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void forced_data();
    void forced();
    void processEnvironment_unsetAndEmpty();
    void force_setsForTheApplicationOnly();
    void force_userChoiceKept();
    void isWayland_data();
    void isWayland();
};

void tst_PlatformChoice::forced_data()
{
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("forced");

    // A semicolon-separated QT_QPA_PLATFORM is a list Qt tries in order, so X11 through XWayland
    // comes first with native Wayland as the fallback.
    const QByteArray x11 = "xcb;wayland";
    // session type, WAYLAND_DISPLAY, DISPLAY, QT_QPA_PLATFORM ("-": not set) -> QT_QPA_PLATFORM to set
    QTest::newRow("GNOME on Wayland") << "wayland"_ba
                                      << "wayland-0"_ba
                                      << ":0"_ba
                                      << "-"_ba << x11;
    // Either sign of Wayland is enough: the session type alone or WAYLAND_DISPLAY alone.
    QTest::newRow("session type alone") << "wayland"_ba
                                        << "-"_ba
                                        << ":1"_ba
                                        << "-"_ba << x11;
    QTest::newRow("Wayland display alone") << "-"_ba
                                           << "wayland-1"_ba
                                           << ":0"_ba
                                           << "-"_ba << x11;
    // WAYLAND_DISPLAY counts as soon as it is set, even to nothing and even when the session type
    // says tty.
    QTest::newRow("Wayland display set empty") << "tty"_ba
                                               << ""_ba
                                               << ":0"_ba
                                               << "-"_ba << x11;
    // A QT_QPA_PLATFORM set to nothing is no choice by the user, so it is overridden like an unset
    // one.
    QTest::newRow("QT_QPA_PLATFORM set empty: no choice") << "wayland"_ba
                                                          << "wayland-0"_ba
                                                          << ":0"_ba
                                                          << ""_ba << x11;
    // Any non-empty QT_QPA_PLATFORM is kept, and Forced returns an empty array to change nothing.
    QTest::newRow("user chose Wayland") << "wayland"_ba
                                        << "wayland-0"_ba
                                        << ":0"_ba
                                        << "wayland"_ba << QByteArray();
    QTest::newRow("user chose X11") << "wayland"_ba
                                    << "wayland-0"_ba
                                    << ":0"_ba
                                    << "xcb"_ba << QByteArray();
    QTest::newRow("user chose offscreen") << "wayland"_ba
                                          << "wayland-0"_ba
                                          << ":0"_ba
                                          << "offscreen"_ba << QByteArray();
    // Without a non-empty DISPLAY nothing is forced, even in a Wayland session.
    QTest::newRow("Wayland without XWayland") << "wayland"_ba
                                              << "wayland-0"_ba
                                              << "-"_ba
                                              << "-"_ba << QByteArray();
    QTest::newRow("DISPLAY set empty") << "wayland"_ba
                                       << "wayland-0"_ba
                                       << ""_ba
                                       << "-"_ba << QByteArray();
    QTest::newRow("X11 session") << "x11"_ba
                                 << "-"_ba
                                 << ":0"_ba
                                 << "-"_ba << QByteArray();
    // The session type is compared exactly, so a capitalised value is not taken as Wayland.
    QTest::newRow("session type in capitals") << "Wayland"_ba
                                              << "-"_ba
                                              << ":0"_ba
                                              << "-"_ba << QByteArray();
    QTest::newRow("no session at all") << "-"_ba
                                       << "-"_ba
                                       << "-"_ba
                                       << "-"_ba << QByteArray();
    QTest::newRow("console with X forwarding") << "tty"_ba
                                               << "-"_ba
                                               << "localhost:10.0"_ba
                                               << "-"_ba << QByteArray();
}

void tst_PlatformChoice::forced()
{
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, forced);
    // The fields follow the order of the data columns: session type, WAYLAND_DISPLAY, DISPLAY,
    // QT_QPA_PLATFORM.
    const platformchoice::Environment environment{variableOf(sessionType), variableOf(waylandDisplay),
                                                  variableOf(display), variableOf(qpaPlatform)};

    QCOMPARE(platformchoice::Forced(environment), forced);
}

// A variable set to nothing is told apart from one not set: Qt does, for WAYLAND_DISPLAY.
void tst_PlatformChoice::processEnvironment_unsetAndEmpty()
{
    // These tests change the real process environment, which stays changed for later test
    // functions, so each sets the variables its case depends on.
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("WAYLAND_DISPLAY", "");
    qputenv("DISPLAY", ":7");
    qunsetenv("QT_QPA_PLATFORM");

    const platformchoice::Environment environment = platformchoice::ProcessEnvironment();

    QCOMPARE(environment.sessionType, Variable("wayland"));
    // WAYLAND_DISPLAY comes back as an empty value, not as unset.
    QCOMPARE(environment.waylandDisplay, Variable(""));
    QCOMPARE(environment.display, Variable(":7"));
    QCOMPARE(environment.qpaPlatform, Variable());
}

void tst_PlatformChoice::force_setsForTheApplicationOnly()
{
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DISPLAY", ":0");
    qunsetenv("QT_QPA_PLATFORM");

    // Force writes the chosen value into this process's environment and returns whether it wrote
    // one.
    QVERIFY(platformchoice::Force());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), "xcb;wayland"_ba);
    // Unforce removes the variable again, leaving it unset as it was before Force.
    platformchoice::Unforce();
    QVERIFY(!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
}

void tst_PlatformChoice::force_userChoiceKept()
{
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DISPLAY", ":0");
    qputenv("QT_QPA_PLATFORM", "wayland");

    // With the user's own value present, Force returns false and leaves that value as it was.
    QVERIFY(!platformchoice::Force());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), "wayland"_ba);
}

void tst_PlatformChoice::isWayland_data()
{
    QTest::addColumn<QString>("platformName");
    QTest::addColumn<bool>("wayland");
    QTest::newRow("wayland") << u"wayland"_s << true;
    // Any platform name starting with wayland counts, such as wayland-egl.
    QTest::newRow("wayland-egl") << u"wayland-egl"_s << true;
    QTest::newRow("xcb") << u"xcb"_s << false;
    QTest::newRow("offscreen") << u"offscreen"_s << false;
    // A null name is not Wayland.
    QTest::newRow("none") << QString() << false;
}

void tst_PlatformChoice::isWayland()
{
    QFETCH(QString, platformName);
    QFETCH(bool, wayland);
    QCOMPARE(platformchoice::IsWayland(platformName), wayland);
}

QTEST_GUILESS_MAIN(tst_PlatformChoice)
#include "tst_platformchoice.moc"
