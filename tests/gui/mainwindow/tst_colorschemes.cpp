// The colour schemes in the window: the 配色 menu and its setting, the desktop's preference
// followed while running, and every kind of text readable against its background, measured in
// what the widgets draw.
#include "F_Main.h"
#include "F_Viewer.h"
#include "contrast.h"
#include "desktopappearance.h"
#include "postcard.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace testutil;

namespace {

// The portal namespace and key that carry the desktop's scheme; other namespaces and keys must be
// ignored.
const QString Appearance = u"org.freedesktop.appearance"_s;
const QString ColorSchemeKey = u"color-scheme"_s;
// The card widget for this post is found under the name Pnl_Post_ followed by it.
const QString CardId = u"20240304090000"_s;

// QColor built from a QRgb ignores the alpha byte and is opaque, so it compares equal to palette
// colours and grabbed pixels.
QColor rgb(QRgb value)
{
    return QColor(value);
}

// Result of measure: background and most contrasting colour as 0xRRGGBB, their contrast ratio, and
// how many pixels are not background.
struct Measure
{
    QRgb background = 0;
    QRgb text = 0;
    double ratio = 0;
    int textPixels = 0;
};

// The most frequent colour of the image is the background; the text is the colour that stands
// out from it most. Pixels that differ from the background count as the text's.
Measure measure(const QImage &image)
{
    QHash<QRgb, int> counts;
    // RGB32 gives one 32-bit word per pixel whatever format the grab had, so each scan line can be
    // read as QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // The alpha byte is masked off, so a colour counts once however opaque it was drawn.
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] & 0xFFFFFF];
    }
    Measure m;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            m.background = it.key();
        }
    }
    // Every non-background colour adds to textPixels, anti-aliased edges included, but only the
    // one with the highest ratio becomes the text; black glyphs with grey edges on white give text
    // 000000 and ratio 21.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == m.background)
            continue;
        m.textPixels += it.value();
        const double ratio = contrast::ContrastRatio(it.key(), m.background);
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.text = it.key();
        }
    }
    return m;
}

QString describe(const Measure &m)
{
    // Hex is padded to six digits, so black prints as 000000 rather than 0.
    return u"text #%1 on #%2: %3:1 (%4 text pixels)"_s.arg(m.text, 6, 16, QChar(u'0'))
        .arg(m.background, 6, 16, QChar(u'0'))
        .arg(m.ratio, 0, 'f', 2)
        .arg(m.textPixels);
}

} // namespace

// The window, the fake platform, the temporary folder and helpers such as showWindow and iniPath
// come from WindowTest.
class tst_ColorSchemes : public WindowTest
{
    Q_OBJECT

private slots:
    void menu_hasThreeExclusiveItems();
    void startsWithStoredChoice_data();
    void startsWithStoredChoice();
    void choosing_appliesAndWritesOneLine_data();
    void choosing_appliesAndWritesOneLine();
    void desktopChange_followedOnlyWhenSystem_data();
    void desktopChange_followedOnlyWhenSystem();
    void busMessage_isFollowed();
    void desktopAnswer_keptForTheNextStart();
    void liveChange_repaintsCardsAndPostButton();
    void textContrast_data();
    void textContrast();

private:
    // Looks up by object name anywhere under the main window; findChild yields null when nothing
    // matches.
    template<typename T> T *child(const QString &name) const { return m_window->findChild<T *>(name); }
    QAction *item(const QString &name) const { return child<QAction>(name); }
    // The object under the window that receives the portal's setting changes, either as calls or
    // as bus messages.
    DesktopAppearance *desktop() const { return m_window->findChild<DesktopAppearance *>(); }
    // The application palette's Base colour: the tests expect FFFFFF in the light scheme and
    // 2B2B2B in the dark.
    QColor base() const { return QApplication::palette().color(QPalette::Base); }
};

void tst_ColorSchemes::menu_hasThreeExclusiveItems()
{
    showWindow();
    auto *submenu = child<QMenu>(u"Menu_ColorScheme"_s);
    QVERIFY(submenu);
    QCOMPARE(submenu->title(), u"配色"_s);
    QVERIFY(child<QMenu>(u"Menu_Setting"_s)->actions().contains(submenu->menuAction()));
    QStringList texts;
    for (QAction *action : submenu->actions())
        texts << action->text() + (action->isChecked() ? u" ✓"_s : QString());
    // The check mark is appended so one comparison covers both the texts and which item starts
    // checked.
    QCOMPARE(texts, QStringList({u"システムに従う ✓"_s, u"ライト"_s, u"ダーク"_s}));

    // Triggering one item unchecks the other two.
    item(u"Itm_SchemeDark"_s)->trigger();
    QVERIFY(item(u"Itm_SchemeDark"_s)->isChecked());
    QVERIFY(!item(u"Itm_SchemeSystem"_s)->isChecked());
    QVERIFY(!item(u"Itm_SchemeLight"_s)->isChecked());
}

void tst_ColorSchemes::startsWithStoredChoice_data()
{
    // Each row is one extra line for the Content section, the item that must start checked and the
    // Base colour expected.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QColor>("base");

    QTest::newRow("no setting") << QByteArray() << u"Itm_SchemeSystem"_s << rgb(0xFFFFFF);
    QTest::newRow("system, no portal") << QByteArray("ColorScheme=system") << u"Itm_SchemeSystem"_s << rgb(0xFFFFFF);
    QTest::newRow("light") << QByteArray("ColorScheme=light") << u"Itm_SchemeLight"_s << rgb(0xFFFFFF);
    QTest::newRow("dark") << QByteArray("ColorScheme=dark") << u"Itm_SchemeDark"_s << rgb(0x2B2B2B);
    // An unknown value is treated like system.
    QTest::newRow("unknown") << QByteArray("ColorScheme=blue") << u"Itm_SchemeSystem"_s << rgb(0xFFFFFF);
    // What the desktop said last time, until it is asked again once the window is up.
    QTest::newRow("system, desktop dark last time")
        << QByteArray("ColorScheme=system\r\nDesktopDark=1") << u"Itm_SchemeSystem"_s << rgb(0x2B2B2B);
    QTest::newRow("light, desktop dark last time")
        << QByteArray("ColorScheme=light\r\nDesktopDark=1") << u"Itm_SchemeLight"_s << rgb(0xFFFFFF);
}

void tst_ColorSchemes::startsWithStoredChoice()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, checked);
    QFETCH(QColor, base);
    // Written with CRLF line ends, the form the close writes, so the byte comparison after start
    // can demand an untouched file.
    writeBytes(iniPath(), "[Content]\r\n" + line + "\r\n");

    showWindow();

    QVERIFY(item(checked)->isChecked());
    QCOMPARE(this->base(), base);
    // The Window colour pairs with Base: F3F3F3 with the light Base, 202020 with the dark.
    QCOMPARE(QApplication::palette().color(QPalette::Window), base == rgb(0xFFFFFF) ? rgb(0xF3F3F3) : rgb(0x202020));
    // Reading is no reason to write.
    QCOMPARE(readBytes(iniPath()), "[Content]\r\n" + line + "\r\n");
}

void tst_ColorSchemes::choosing_appliesAndWritesOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QColor>("base");

    QTest::newRow("dark") << u"Itm_SchemeDark"_s << QByteArray("dark") << rgb(0x2B2B2B);
    QTest::newRow("light") << u"Itm_SchemeLight"_s << QByteArray("light") << rgb(0xFFFFFF);
    QTest::newRow("system") << u"Itm_SchemeSystem"_s << QByteArray("system") << rgb(0xFFFFFF);
}

void tst_ColorSchemes::choosing_appliesAndWritesOneLine()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, value);
    QFETCH(QColor, base);
    // LF line ends, a comment line and a second key: choosing must change only the ColorScheme
    // value and keep every other byte.
    writeBytes(iniPath(), "; mine\n[Content]\nColorScheme=dark\nForDays=3\n");
    showWindow();

    item(name)->trigger();

    QCOMPARE(this->base(), base);
    QCOMPARE(readBytes(iniPath()), "; mine\n[Content]\nColorScheme=" + value + "\nForDays=3\n");
    // The fake platform records errors here; an empty list means the immediate write went through.
    QVERIFY(m_platform.record->errors.isEmpty());
    // The close writes the whole file and keeps the choice.
    m_window->close();
    // After close the file is in CRLF form, so the line is looked for between CRLFs.
    QVERIFY(readBytes(iniPath()).contains("\r\nColorScheme=" + value + "\r\n"));
}

// Portal value 1 means dark, 2 light and 0 no preference; only this namespace and key count, and a
// value wrapped in two variants is still read.
void tst_ColorSchemes::desktopChange_followedOnlyWhenSystem_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("nameSpace");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QColor>("base");

    QTest::newRow("system: dark") << u"Itm_SchemeSystem"_s << Appearance << ColorSchemeKey << QVariant(1u)
                                  << rgb(0x2B2B2B);
    QTest::newRow("system: light") << u"Itm_SchemeSystem"_s << Appearance << ColorSchemeKey << QVariant(2u)
                                   << rgb(0xFFFFFF);
    QTest::newRow("system: no preference")
        << u"Itm_SchemeSystem"_s << Appearance << ColorSchemeKey << QVariant(0u) << rgb(0xFFFFFF);
    QTest::newRow("system: another key") << u"Itm_SchemeSystem"_s << Appearance << u"accent-color"_s << QVariant(1u)
                                         << rgb(0xFFFFFF);
    QTest::newRow("system: another namespace")
        << u"Itm_SchemeSystem"_s << u"org.gnome.desktop.interface"_s << ColorSchemeKey << QVariant(1u) << rgb(0xFFFFFF);
    QTest::newRow("system: wrapped twice")
        << u"Itm_SchemeSystem"_s << Appearance << ColorSchemeKey
        << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))) << rgb(0x2B2B2B);
    QTest::newRow("light: desktop dark") << u"Itm_SchemeLight"_s << Appearance << ColorSchemeKey << QVariant(1u)
                                         << rgb(0xFFFFFF);
    // A fixed choice ignores the desktop either way.
    QTest::newRow("dark: desktop light") << u"Itm_SchemeDark"_s << Appearance << ColorSchemeKey << QVariant(2u)
                                         << rgb(0x2B2B2B);
}

void tst_ColorSchemes::desktopChange_followedOnlyWhenSystem()
{
    QFETCH(QString, choice);
    QFETCH(QString, nameSpace);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QColor, base);
    showWindow();
    item(choice)->trigger();

    // Called directly instead of through the bus, with the value wrapped in a QDBusVariant as the
    // portal sends it.
    desktop()->settingChanged(nameSpace, key, QDBusVariant(value));

    QCOMPARE(this->base(), base);
    // A later choice of "system" follows what the desktop last said.
    item(u"Itm_SchemeSystem"_s)->trigger();
    // The desktop counts as dark only for the appearance key with a value other than 0 or 2, so
    // the twice-wrapped row counts as dark too.
    const bool desktopDark =
        nameSpace == Appearance && key == ColorSchemeKey && value != QVariant(0u) && value != QVariant(2u);
    QCOMPARE(this->base(), desktopDark ? rgb(0x2B2B2B) : rgb(0xFFFFFF));
}

// SettingChanged as the bus delivers it: a message whose third argument is a variant.
void tst_ColorSchemes::busMessage_isFollowed()
{
    showWindow();
    // Builds the signal with the portal's path, interface and name, and hands it to portalSignal
    // through the meta-object, as a bus connection would.
    const auto deliver = [this](const QVariant &third) {
        QDBusMessage message = QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                                          u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
        message << Appearance << ColorSchemeKey << third;
        QVERIFY(QMetaObject::invokeMethod(desktop(), "portalSignal", Q_ARG(QDBusMessage, message)));
    };

    deliver(QVariant::fromValue(QDBusVariant(1u)));
    QCOMPARE(base(), rgb(0x2B2B2B));
    // A bare value where a variant belongs is no message of the portal's.
    deliver(QVariant(2u));
    QCOMPARE(base(), rgb(0x2B2B2B));
    // The same value properly wrapped now switches to light, proving the bare 2 before was ignored
    // rather than already in effect.
    deliver(QVariant::fromValue(QDBusVariant(2u)));
    QCOMPARE(base(), rgb(0xFFFFFF));
}

// The next start opens in the scheme the desktop last asked for, before asking it again.
void tst_ColorSchemes::desktopAnswer_keptForTheNextStart()
{
    showWindow();
    desktop()->settingChanged(Appearance, ColorSchemeKey, QDBusVariant(1u));
    m_window->close();
    // Close stores the desktop's answer; the second showWindow below must start dark from it
    // before any new portal answer arrives.
    QVERIFY(testutil::readBytes(iniPath()).contains("\r\nDesktopDark=1\r\n"));

    showWindow();
    QCOMPARE(base(), rgb(0x2B2B2B));
    // No preference counts as light and is stored as DesktopDark=0.
    desktop()->settingChanged(Appearance, ColorSchemeKey, QDBusVariant(0u));
    QCOMPARE(base(), rgb(0xFFFFFF));
    m_window->close();
    QVERIFY(testutil::readBytes(iniPath()).contains("\r\nDesktopDark=0\r\n"));
}

void tst_ColorSchemes::liveChange_repaintsCardsAndPostButton()
{
    makePost(postDir(), CardId, "note");
    showWindow();
    auto *card = child<PostCard>(u"Pnl_Post_"_s + CardId);
    QVERIFY(card);
    auto *post = child<QPushButton>(u"Btn_Post"_s);
    // The sample points sit near the card's bottom and at the button's left edge, where only
    // background is expected.
    const QPoint inside(card->width() / 2, card->height() - 3);
    const QPoint buttonInside(4, post->height() / 2);
    QCOMPARE(card->grab().toImage().pixelColor(inside), rgb(0xFFFFFF));
    // FDFDFD is the light button face; after the switch the dark face is 3A3A3A.
    QCOMPARE(post->grab().toImage().pixelColor(buttonInside), rgb(0xFDFDFD));

    desktop()->settingChanged(Appearance, ColorSchemeKey, QDBusVariant(1u));

    // The widgets take the new palette from a posted event.
    QTRY_COMPARE(card->grab().toImage().pixelColor(inside), rgb(0x2B2B2B));
    QCOMPARE(post->grab().toImage().pixelColor(buttonInside), rgb(0x3A3A3A));
    // Pnl_Top shows the Window colour, 202020 in dark and F3F3F3 in light.
    QCOMPARE(child<QWidget>(u"Pnl_Top"_s)->grab().toImage().pixelColor(2, 2), rgb(0x202020));

    desktop()->settingChanged(Appearance, ColorSchemeKey, QDBusVariant(0u));

    QTRY_COMPARE(card->grab().toImage().pixelColor(inside), rgb(0xFFFFFF));
    QCOMPARE(post->grab().toImage().pixelColor(buttonInside), rgb(0xFDFDFD));
    QCOMPARE(child<QWidget>(u"Pnl_Top"_s)->grab().toImage().pixelColor(2, 2), rgb(0xF3F3F3));
}

void tst_ColorSchemes::textContrast_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("part");

    for (const QString &scheme : {u"Itm_SchemeLight"_s, u"Itm_SchemeDark"_s}) {
        for (const QString &part :
             {u"compose box"_s, u"character counter"_s, u"post button"_s, u"card text"_s, u"card date"_s,
              u"hover button"_s, u"search box"_s, u"search button"_s, u"menu bar"_s, u"menu item"_s, u"viewer label"_s,
              u"viewer grid"_s, u"viewer grid, other row"_s, u"viewer grid, selected"_s, u"viewer header"_s}) {
            // The row name drops the ten characters of Itm_Scheme, so rows read like Dark, compose
            // box.
            const QByteArray row = (scheme.mid(10) + u", "_s + part).toUtf8();
            QTest::newRow(row.constData()) << scheme << part;
        }
    }
}

void tst_ColorSchemes::textContrast()
{
    QFETCH(QString, scheme);
    QFETCH(QString, part);
    // The post holds Latin and Japanese text, so both kinds of glyph are measured.
    writeBytes(postDir() + u"/20240304/"_s + CardId + u".txt"_s, "Nobrisk メモ");
    m_platform.record->clock = QDateTime(QDate(2024, 3, 4), QTime(12, 0));
    TFrm_Main &window = showWindow();
    item(scheme)->trigger();
    auto *card = child<PostCard>(u"Pnl_Post_"_s + CardId);
    QVERIFY(card);
    // Waits until the card has taken the chosen scheme's palette, which reaches widgets through a
    // posted event.
    QTRY_COMPARE(card->palette().color(QPalette::Base), base());

    // Each region holds text and its background only: frames and borders are left out.
    QImage image;
    if (part == u"compose box") {
        auto *memo = child<QPlainTextEdit>(u"Memo_Post"_s);
        memo->setPlainText(u"Nobrisk メモ"_s);
        image = memo->viewport()->grab().toImage();
    } else if (part == u"character counter") {
        image = child<QWidget>(u"Lbl_Count"_s)->grab().toImage();
    } else if (part == u"post button" || part == u"search button") {
        if (part == u"search button")
            child<QAction>(u"Itm_Search"_s)->trigger();
        auto *button = child<QPushButton>(part == u"post button" ? u"Btn_Post"_s : u"Btn_Search"_s);
        image = button->grab(button->rect().adjusted(4, 4, -4, -4)).toImage();
    } else if (part == u"card text") {
        image = card->grab(card->textLabel()->geometry()).toImage();
    } else if (part == u"card date") {
        image = card->grab(card->dateLabel()->geometry()).toImage();
    } else if (part == u"hover button") {
        // A synthetic enter event shows the hover buttons; QTRY waits until the edit button has
        // been moved onto this card.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(card, &enter);
        auto *button = child<QToolButton>(u"Btn_Edt_Post"_s);
        QTRY_COMPARE(button->parentWidget(), card);
        image = card->grab(button->geometry().adjusted(3, 3, -3, -3)).toImage();
    } else if (part == u"search box") {
        child<QAction>(u"Itm_Search"_s)->trigger();
        auto *edit = child<QLineEdit>(u"Edit_Search"_s);
        edit->setText(u"メモ note"_s);
        image = edit->grab(edit->rect().adjusted(4, 4, -4, -4)).toImage();
    } else if (part == u"menu bar") {
        QMenuBar *bar = window.menuBar();
        // The first menu bar entry's rectangle, shrunk by 2 pixels, holds only its title on the
        // bar's background.
        image = bar->grab(bar->actionGeometry(bar->actions().constFirst()).adjusted(2, 2, -2, -2)).toImage();
    } else if (part == u"menu item") {
        auto *menu = child<QMenu>(u"Menu_Setting"_s);
        // The menu has never been shown, so it is polished and sized first to give its first
        // action a real rectangle.
        menu->ensurePolished();
        menu->adjustSize();
        image = menu->grab(menu->actionGeometry(menu->actions().constFirst()).adjusted(2, 2, -2, -2)).toImage();
    } else {
        TFrm_Viewer viewer(
            m_platform.make(m_dir->path()), [this] { return postDir(); }, &window);
        writeBytes(postDir() + u"/20240304/20240304100000.txt"_s, "二つ目 second");
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto *grid = viewer.findChild<QTableView *>(u"Grd_Post"_s);
        QTRY_COMPARE(grid->model()->rowCount(), 2);
        if (part == u"viewer label") {
            image = viewer.findChild<QWidget *>(u"表示期間"_s)->grab().toImage();
        } else if (part == u"viewer header") {
            QWidget *header = grid->horizontalHeader();
            image = header->grab(QRect(4, 3, 60, header->height() - 6)).toImage();
        } else {
            // Column 1 of the chosen row, shrunk by 2 pixels; the selected case focuses the grid
            // first so the active highlight colours are measured.
            const int row = part == u"viewer grid, other row" ? 1 : 0;
            if (part == u"viewer grid, selected") {
                grid->setFocus();
                grid->selectRow(0);
            }
            const QRect cell = grid->visualRect(grid->model()->index(row, 1)).adjusted(2, 2, -2, -2);
            image = grid->viewport()->grab(cell).toImage();
        }
    }

    const Measure m = measure(image);
    // Something was drawn there: a region without text would pass on any colours.
    QVERIFY2(m.textPixels >= 15, qPrintable(describe(m)));
    // 4.5:1 is the WCAG minimum contrast for normal-size text.
    QVERIFY2(m.ratio >= 4.5, qPrintable(describe(m)));
}

QTEST_MAIN(tst_ColorSchemes)
#include "tst_colorschemes.moc"
