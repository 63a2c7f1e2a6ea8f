// The program's style: Fusion, with no icon for the menu bar's overflow button and Fusion's own
// for everything else.
#include "appstyle.h"

#include <QApplication>
#include <QTest>

// Each test builds its own AppStyle, so nothing is installed on the application.
class tst_AppStyle : public QObject
{
    Q_OBJECT

private slots:
    void isFusion();
    void icons_data();
    void icons();
};

void tst_AppStyle::isFusion()
{
    AppStyle style;
    QCOMPARE(style.baseStyle()->name(), QStringLiteral("fusion"));
}

void tst_AppStyle::icons_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("empty");
    // Only the two toolbar extension icons are expected null; the rows with false show other
    // standard icons still come through from the base style.
    QTest::newRow("menu bar overflow") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true;
    QTest::newRow("vertical overflow") << int(QStyle::SP_ToolBarVerticalExtensionButton) << true;
    QTest::newRow("message box warning") << int(QStyle::SP_MessageBoxWarning) << false;
    QTest::newRow("file") << int(QStyle::SP_FileIcon) << false;
}

void tst_AppStyle::icons()
{
    QFETCH(int, icon);
    QFETCH(bool, empty);
    AppStyle style;
    // The enum is kept as int in the data table and cast back to StandardPixmap here.
    QCOMPARE(style.standardIcon(QStyle::StandardPixmap(icon)).isNull(), empty);
}

QTEST_MAIN(tst_AppStyle)
#include "tst_appstyle.moc"
