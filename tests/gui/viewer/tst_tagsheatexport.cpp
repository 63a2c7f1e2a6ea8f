// The viewer's tag list and whole-tag filter, its year at a glance, and its export in the format
// the chosen file's extension names.
#include "F_Viewer.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace testutil;

class tst_TagsHeatExport : public WindowTest
{
    Q_OBJECT

private slots:
    void init();

    void tagList_rangeTagsCommonestFirst();
    void tagList_hiddenWithoutTags();
    void tagList_followsRangeNotFilter();
    void tagList_activationSetsFilter_data();
    void tagList_activationSetsFilter();
    void filter_wholeTagsOnly_data();
    void filter_wholeTagsOnly();
    void heat_cellsOfTheWeeksEndingWithTo();
    void heat_shadesAndTooltips();
    void heat_activationShowsTheDay_data();
    void heat_activationShowsTheDay();
    void export_formatByExtension_data();
    void export_formatByExtension();

private:
    // Builds a viewer that reads postDir() and sets From before To. It then shows the viewer, so
    // the grid, tag list and heat grid are filled for that range before the test reads them.
    std::unique_ptr<TFrm_Viewer> show(const QDate &from, const QDate &to);
    // Returns each grid row's first column cut to its last 8 characters, the time of day. For
    // example, "2020/03/17 21:30:00" becomes "21:30:00", which is enough to tell apart the posts
    // that init writes.
    QStringList gridRows(TFrm_Viewer &viewer) const;
    static QStringList listed(TFrm_Viewer &viewer);
    static QListWidget *tagList(TFrm_Viewer &viewer) { return viewer.findChild<QListWidget *>("Lst_Tags"); }
    static QTableView *heat(TFrm_Viewer &viewer) { return viewer.findChild<QTableView *>("Cal_Heat"); }
    static QLineEdit *filter(TFrm_Viewer &viewer) { return viewer.findChild<QLineEdit *>("Edit_Filter"); }
    static QDate date(TFrm_Viewer &viewer, const char *name)
    {
        return viewer.findChild<QDateEdit *>(QLatin1StringView(name))->date();
    }
};

void tst_TagsHeatExport::init()
{
    WindowTest::init();
    // The fixed clock makes today 2020/03/18, a Wednesday. The heat grid's last column is laid out
    // around that weekday.
    m_platform.record->clock = QDateTime(QDate(2020, 3, 18), QTime(10, 0));
    makePost(postDir(), QStringLiteral("20200316100000"), "牛乳 #todo #買い物");
    makePost(postDir(), QStringLiteral("20200317080000"), "#todolist を作る");
    makePost(postDir(), QStringLiteral("20200317213000"), "\xEF\xBB\xBF＃ＴＯＤＯ\r\n#仕事・家事");
    makePost(postDir(), QStringLiteral("20200318093005"), "item #1 と a#b");
    makePost(postDir(), QStringLiteral("20200318120000"), "#仕事・家事 #todo");
    makePost(postDir(), QStringLiteral("20190101120000"), "#old");
}

std::unique_ptr<TFrm_Viewer> tst_TagsHeatExport::show(const QDate &from, const QDate &to)
{
    auto viewer = std::make_unique<TFrm_Viewer>(m_platform.make(m_dir->path()), [this] { return postDir(); });
    viewer->findChild<QDateEdit *>("DateEdit_From")->setDate(from);
    viewer->findChild<QDateEdit *>("DateEdit_To")->setDate(to);
    viewer->show();
    return viewer;
}

QStringList tst_TagsHeatExport::gridRows(TFrm_Viewer &viewer) const
{
    const QAbstractItemModel *model = viewer.findChild<QTableView *>("Grd_Post")->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 0).data().toString().right(8));
    return rows;
}

QStringList tst_TagsHeatExport::listed(TFrm_Viewer &viewer)
{
    QStringList texts;
    for (int row = 0; row < tagList(viewer)->count(); ++row)
        texts.append(tagList(viewer)->item(row)->text());
    return texts;
}

void tst_TagsHeatExport::tagList_rangeTagsCommonestFirst()
{
    const auto viewer = show(QDate(2020, 3, 16), QDate(2020, 3, 18));
    QVERIFY(tagList(*viewer)->isVisible());
    // Counted once per post; #ＴＯＤＯ is #todo; a#b and #1 are no tags; #old is out of range.
    QCOMPARE(listed(*viewer), (QStringList{"#todo (3)", "#仕事・家事 (2)", "#todolist (1)", "#買い物 (1)"}));
    // Any message the platform recorder collected would show up here, so a fill that succeeds
    // leaves the list empty.
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_TagsHeatExport::tagList_hiddenWithoutTags()
{
    const auto viewer = show(QDate(2020, 3, 18), QDate(2020, 3, 18));
    // The 18th alone holds two tags, each used by one post. January 2020 has no post at all, so
    // the list empties and then hides.
    QCOMPARE(listed(*viewer), (QStringList{"#todo (1)", "#仕事・家事 (1)"}));
    viewer->findChild<QDateEdit *>("DateEdit_From")->setDate(QDate(2020, 1, 1));
    viewer->findChild<QDateEdit *>("DateEdit_To")->setDate(QDate(2020, 1, 31));
    QCOMPARE(listed(*viewer), QStringList());
    QVERIFY(!tagList(*viewer)->isVisible());
}

void tst_TagsHeatExport::tagList_followsRangeNotFilter()
{
    const auto viewer = show(QDate(2020, 3, 16), QDate(2020, 3, 18));
    // The filter narrows the grid to the 16th's post, while the list still counts the four tags of
    // the whole range.
    filter(*viewer)->setText(QStringLiteral("牛乳"));
    QCOMPARE(gridRows(*viewer), QStringList{"10:00:00"});
    QCOMPARE(listed(*viewer).size(), 4);
}

void tst_TagsHeatExport::tagList_activationSetsFilter_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("Enter") << true;
}

void tst_TagsHeatExport::tagList_activationSetsFilter()
{
    QFETCH(bool, byKey);
    const auto viewer = show(QDate(2020, 3, 16), QDate(2020, 3, 18));
    // The window must be active for the key click to reach the list. Both ways of activating an
    // item must give the same filter.
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
    QListWidget *list = tagList(*viewer);
    const QModelIndex todo = list->model()->index(0, 0);
    if (byKey) {
        list->setFocus();
        list->setCurrentIndex(todo);
        QTest::keyClick(list->viewport(), Qt::Key_Return);
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(todo).center());
    }
    QCOMPARE(filter(*viewer)->text(), QStringLiteral("#todo"));
    QCOMPARE(gridRows(*viewer), (QStringList{"12:00:00", "21:30:00", "10:00:00"}));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_TagsHeatExport::filter_wholeTagsOnly_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("a tag, not the longer one") << "#todo" << QStringList{"12:00:00", "21:30:00", "10:00:00"};
    QTest::newRow("the longer one") << "#todolist" << QStringList{"08:00:00"};
    QTest::newRow("full-width") << "＃ｔｏｄｏ" << QStringList{"12:00:00", "21:30:00", "10:00:00"};
    QTest::newRow("with a middle dot") << "#仕事・家事" << QStringList{"12:00:00", "21:30:00"};
    QTest::newRow("part of a tag is no tag") << "#仕事" << QStringList();
    QTest::newRow("a tag and a word") << "#todo 牛乳" << QStringList{"10:00:00"};
    QTest::newRow("a plain word finds both") << "todo" << QStringList{"12:00:00", "21:30:00", "08:00:00", "10:00:00"};
    QTest::newRow("a number is text") << "#1" << QStringList{"09:30:05"};
    QTest::newRow("no tag after a letter") << "#b" << QStringList();
}

void tst_TagsHeatExport::filter_wholeTagsOnly()
{
    QFETCH(QString, filter);
    const auto viewer = show(QDate(2020, 3, 16), QDate(2020, 3, 18));
    // The this-> is needed because the local fetched by QFETCH, also named filter, hides the
    // helper.
    this->filter(*viewer)->setText(filter);
    QTEST(gridRows(*viewer), "rows");
}

void tst_TagsHeatExport::heat_cellsOfTheWeeksEndingWithTo()
{
    // The range ends on Wednesday the 18th. The heat grid shows 53 weeks from Monday to Sunday,
    // and its last column is the week of 16–22 March. Row 2 of that column is the 18th and row 6
    // is Sunday the 22nd, while column 0 starts 364 days before the 16th, on 2019/03/18.
    const auto viewer = show(QDate(2020, 3, 16), QDate(2020, 3, 18));
    const QAbstractItemModel *model = heat(*viewer)->model();
    QCOMPARE(model->rowCount(), 7);
    QCOMPARE(model->columnCount(), 53);
    QStringList days;
    for (int row = 0; row < 7; ++row)
        days.append(model->headerData(row, Qt::Vertical).toString());
    QCOMPARE(days, (QStringList{"月", "火", "水", "木", "金", "土", "日"}));
    QCOMPARE(model->index(0, 0).data(Qt::UserRole).toDate(), QDate(2019, 3, 18));
    QCOMPARE(model->index(6, 52).data(Qt::UserRole).toDate(), QDate(2020, 3, 22));
    QCOMPARE(model->index(2, 52).data(Qt::UserRole).toDate(), QDate(2020, 3, 18));
    // The whole grid is in view: no scrolling.
    QTableView *view = heat(*viewer);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(model->index(6, 52))));
    QVERIFY(view->viewport()->rect().contains(view->visualRect(model->index(0, 0))));
}

void tst_TagsHeatExport::heat_shadesAndTooltips()
{
    // Seven posts on the 19th, at hours 00 to 06, and four on the 20th. With init's posts, the
    // week holds counts of 1, 2, 2, 7, 4 and 0.
    for (int i = 0; i < 7; ++i)
        makePost(postDir(), QStringLiteral("202003190%10000").arg(i), "x");
    for (int i = 0; i < 4; ++i)
        makePost(postDir(), QStringLiteral("202003200%10000").arg(i), "x");
    // The range is the 18th alone, yet the tooltips count posts on the other days of that week. So
    // the heat grid counts posts whatever range the edits hold.
    const auto viewer = show(QDate(2020, 3, 18), QDate(2020, 3, 18));
    const QAbstractItemModel *model = heat(*viewer)->model();
    // Monday the 16th to Friday the 20th, and the Sunday without posts.
    const QStringList tips{"2020/03/16: 1 件", "2020/03/17: 2 件", "2020/03/18: 2 件",
                           "2020/03/19: 7 件", "2020/03/20: 4 件", "2020/03/21: 0 件"};
    QColor shades[6];
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(model->index(row, 52).data(Qt::ToolTipRole).toString(), tips.at(row));
        shades[row] = model->index(row, 52).data(Qt::BackgroundRole).value<QBrush>().color();
    }
    // none, 1, 2-3, 4-6 and 7 or more are five shades.
    QCOMPARE(shades[1], shades[2]);
    // Ordered as no posts, 1, 2 to 3, 4 to 6, and 7 or more. Every pair of these five must differ.
    const QList<QColor> five{shades[5], shades[0], shades[1], shades[4], shades[3]};
    for (qsizetype i = 0; i < five.size(); ++i) {
        for (qsizetype j = i + 1; j < five.size(); ++j)
            QVERIFY(five.at(i) != five.at(j));
    }
    // Column 0's day, 2019/03/18, has no post, so it takes the same shade as Sunday the 21st.
    QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), shades[5]);
}

void tst_TagsHeatExport::heat_activationShowsTheDay_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("Enter") << true;
}

void tst_TagsHeatExport::heat_activationShowsTheDay()
{
    QFETCH(bool, byKey);
    // The range begins in 2019, so before activation the grid and tag list cover every post.
    // Activating a cell must narrow both edits to that one day.
    const auto viewer = show(QDate(2019, 1, 1), QDate(2020, 3, 18));
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
    QTableView *view = heat(*viewer);
    const QModelIndex tuesday = view->model()->index(1, 52);
    QCOMPARE(tuesday.data(Qt::UserRole).toDate(), QDate(2020, 3, 17));
    if (byKey) {
        view->setFocus();
        view->setCurrentIndex(tuesday);
        QTest::keyClick(view->viewport(), Qt::Key_Return);
    } else {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(tuesday).center());
    }
    QCOMPARE(date(*viewer, "DateEdit_From"), QDate(2020, 3, 17));
    QCOMPARE(date(*viewer, "DateEdit_To"), QDate(2020, 3, 17));
    // These are the 17th's two posts, newest first, and the three tags they hold between them.
    QCOMPARE(gridRows(*viewer), (QStringList{"21:30:00", "08:00:00"}));
    QCOMPARE(listed(*viewer), (QStringList{"#todo (1)", "#todolist (1)", "#仕事・家事 (1)"}));
    // The weeks still end with the week of the day, and the day stays the current cell.
    QCOMPARE(view->currentIndex().data(Qt::UserRole).toDate(), QDate(2020, 3, 17));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_TagsHeatExport::export_formatByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // txt writes a UTF-8 mark, a tab between time and text, and a CRLF after each row. The post's
    // own line break is removed, so ＃ＴＯＤＯ and #仕事・家事 join.
    QTest::newRow("txt: TSV") << "out.txt"
                              << "\xEF\xBB\xBF" + QString::fromUtf8("2020/03/17 21:30:00\t＃ＴＯＤＯ#仕事・家事\r\n"
                                                                    "2020/03/16 10:00:00\t牛乳 #todo #買い物\r\n")
                                                      .toUtf8();
    // md writes each post as a level-2 heading of its time, a blank line, then the text. A line
    // break inside the post ends its line with a backslash, and a # that starts a line is escaped.
    QTest::newRow("md: Markdown") << "out.md"
                                  << QString::fromUtf8("## 2020/03/17 21:30:00\n\n＃ＴＯＤＯ\\\n\\#仕事・家事\n\n"
                                                       "## 2020/03/16 10:00:00\n\n牛乳 #todo #買い物\n")
                                         .toUtf8();
    // The upper-case ".JSON" still picks JSON, so the extension is matched without regard to case.
    // The text keeps its line break as \n, drops the UTF-8 mark, and sits beside the id and an ISO
    // time.
    QTest::newRow("JSON") << "out.JSON"
                          << QString::fromUtf8(
                                 "[\n  {\"id\": \"20200317213000\", \"time\": \"2020-03-17T21:30:00\", \"text\": "
                                 "\"＃ＴＯＤＯ\\n#仕事・家事\"},\n"
                                 "  {\"id\": \"20200316100000\", \"time\": \"2020-03-16T10:00:00\", \"text\": "
                                 "\"牛乳 #todo #買い物\"}\n]\n")
                                 .toUtf8();
}

void tst_TagsHeatExport::export_formatByExtension()
{
    QFETCH(QString, name);
    const auto viewer = show(QDate(2020, 3, 16), QDate(2020, 3, 17));
    // The rows shown, in their order.
    filter(*viewer)->setText(QStringLiteral("#todo"));
    const QString target = m_dir->path() + u'/' + name;
    // The recorder answers the save dialog with this path instead of asking anyone.
    m_platform.record->exportAnswer = target;
    viewer->findChild<QPushButton *>("Btn_Opt")->click();
    // The proposed name is built from the range and always ends in .txt, whatever format the
    // chosen name then picks.
    QCOMPARE(m_platform.record->exportProposals, QStringList{"Posts_20200316_20200317.txt"});
    QTEST(readBytes(target), "bytes");
    QCOMPARE(m_platform.record->errors, QStringList());
}

QTEST_MAIN(tst_TagsHeatExport)
#include "tst_tagsheatexport.moc"
