// Japanese throughout: Qt's own buttons and the calendar speak Japanese, while the texts the
// program formats itself (post IDs, the viewer's dates) keep their fixed forms.
#include "F_Viewer.h"
#include "japanese.h"
#include "store.h"
#include "testplatform.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class tst_Japanese : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qtButtons_speakJapanese();
    void calendar_speaksJapanese();
    void programTexts_keepTheirFormats();

private:
    // Set once in initTestCase from InstallJapanese's result and checked only where Qt's
    // translation file is present, so a missing file skips instead of failing.
    bool m_translated = false;
};

// Runs once before all tests, so what InstallJapanese sets up serves every test in this file.
void tst_Japanese::initTestCase()
{
    // Whatever the test's environment says, as the program does at start.
    QLocale::setDefault(QLocale::c());
    m_translated = InstallJapanese(*qApp);
}

void tst_Japanese::qtButtons_speakJapanese()
{
    // Without Qt's own Japanese translation file the button texts would stay English, so the test
    // is skipped rather than failed.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
        QSKIP("Qt's Japanese translation (qt6-translations-l10n) is not installed");
    QVERIFY(m_translated);

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                             QDialogButtonBox::Open);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("開く"));

    // The delete confirmation is a message box with these two buttons.
    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("?"), QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void tst_Japanese::calendar_speaksJapanese()
{
    QCalendarWidget calendar;
    // The default locale was set to C, so the calendar's Japanese locale must come from what
    // InstallJapanese set up.
    QCOMPARE(calendar.locale().language(), QLocale::Japanese);
    QCOMPARE(calendar.locale().monthName(3), QStringLiteral("3月"));
    // Day 1 is Monday in QLocale's numbering.
    QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("月"));
}

void tst_Japanese::programTexts_keepTheirFormats()
{
    // Post IDs are fourteen digits and viewer dates use slashes and colons whatever locale is
    // installed.
    QCOMPARE(store::MakePostId(QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7))), QStringLiteral("20240304090507"));
    QCOMPARE(store::DateTextOf(QStringLiteral("20240304090507")), QStringLiteral("2024/03/04 09:05:07"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TestPlatform platform;
    // The fake clock decides the viewer's starting date, which both date edits must show in the
    // fixed slash form.
    platform.record->clock = QDateTime(QDate(2020, 3, 18), QTime(10, 0));
    TFrm_Viewer viewer(platform.make(dir.path()), [&dir] { return dir.path(); });
    QCOMPARE(viewer.findChild<QDateEdit *>(QStringLiteral("DateEdit_From"))->text(), QStringLiteral("2020/03/18"));
    QCOMPARE(viewer.findChild<QDateEdit *>(QStringLiteral("DateEdit_To"))->text(), QStringLiteral("2020/03/18"));
}

QTEST_MAIN(tst_Japanese)
#include "tst_japanese.moc"
