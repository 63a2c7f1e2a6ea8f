// Where every window test starts, and how it drives the window: a fresh temporary folder that
// stands for the executable's and holds the user's data folder (and so the trash), a fake platform, the main window
// over them, and the user's steps (enter a card, edit it, post, search) as the window sees them.
#pragma once

#include "F_Main.h"
#include "F_Viewer.h"
#include "cardorder.h"
#include "postcard.h"
#include "store.h"
#include "testplatform.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QEnterEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

class WindowFixture
{
protected:
    // A new folder and platform, and no window; false when the folder cannot be made.
    bool newFolder()
    {
        m_window.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_platform = TestPlatform();
        // Deleted posts go to a trash of the test's own, never the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
        return m_dir->isValid();
    }
    void closeAll()
    {
        m_window.reset();
        m_dir.reset();
    }
    // A new main window over the folder, shown, with the fake platform or one made from it.
    TFrm_Main &showWindow() { return showWindow(m_platform.make(m_dir->path())); }
    TFrm_Main &showWindow(Platform platform)
    {
        m_window = std::make_unique<TFrm_Main>(std::move(platform));
        m_window->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_window.get());
        return *m_window;
    }
    QString postDir() const { return m_dir->path() + QStringLiteral("/Posts"); }
    QString iniPath() const { return m_dir->path() + QStringLiteral("/Settings.ini"); }
    QString fileOf(const QString &id) const { return store::PostFileOf(postDir(), id); }

    // A component of the window by name; a missing one ends the test run with its name.
    template<typename T> T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
    template<typename T> T *child(const char *name) const { return child<T>(QString::fromLatin1(name)); }
    // The card of a post ID, or nullptr.
    PostCard *card(const QString &id) const
    {
        return m_window->findChild<PostCard *>(QStringLiteral("Pnl_Post_") + id);
    }
    // The post IDs of the cards from the top of the timeline down.
    QStringList cardOrder() const { return cardOrder(m_window.get()); }
    static QStringList cardOrder(const QWidget *window) { return ::cardOrder(window); }
    QToolButton *editButton() const { return child<QToolButton>("Btn_Edt_Post"); }
    QToolButton *deleteButton() const { return child<QToolButton>("Btn_Del_Post"); }

    // The pointer comes onto a card.
    static void enter(QWidget *card)
    {
        const QPointF inside(5, 5);
        QEnterEvent event(inside, inside, card->mapToGlobal(inside));
        QCoreApplication::sendEvent(card, &event);
    }
    // The pointer comes onto the timeline's own background, outside every card.
    void enterBackground() const
    {
        QWidget *content = child<QScrollArea>("Box_Post")->widget();
        const QPointF corner(1, 1);
        QEnterEvent event(corner, corner, content->mapToGlobal(corner));
        QCoreApplication::sendEvent(content, &event);
    }
    // The pointer comes onto the card and clicks 編集.
    void startEdit(PostCard *card) const
    {
        enter(card);
        QTest::mouseClick(editButton(), Qt::LeftButton);
    }
    // Text into the compose memo, and 投稿.
    void typeInCompose(const QString &text) const
    {
        auto *memo = child<QPlainTextEdit>("Memo_Post");
        memo->setFocus();
        memo->insertPlainText(text);
    }
    void post() const { child<QPushButton>("Btn_Post")->click(); }
    // Keys for what a keyboard types; an input method's commit for what it composes (full-width
    // forms).
    static void type(QWidget *widget, const QString &text)
    {
        if (text.toLatin1() == text.toUtf8()) {
            QTest::keyClicks(widget, text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(widget, &commit);
    }
    // Opens the search bar when it is closed, types the text into an empty edit and clicks 検索.
    void search(const QString &text) const
    {
        auto *item = child<QAction>("Itm_Search");
        auto *edit = child<QLineEdit>("Edit_Search");
        if (!item->isChecked())
            item->trigger();
        edit->clear();
        type(edit, text);
        QCOMPARE(edit->text(), text);
        QTest::mouseClick(child<QPushButton>("Btn_Search"), Qt::LeftButton);
    }

    // Runs open, and reads the viewer it shows: its two dates, its filter and its rows as
    // "date|text", then closes it. Nothing when open shows no viewer.
    static QStringList shownInViewer(const std::function<void()> &open)
    {
        QStringList shown;
        // The viewer's showing lets pending events run before it becomes modal, so this waits
        // for it from inside its event loop.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&shown, &poll] {
            auto *viewer = qobject_cast<TFrm_Viewer *>(QApplication::activeModalWidget());
            if (!viewer)
                return;
            poll.stop();
            shown.append(viewer->findChild<QDateEdit *>(QStringLiteral("DateEdit_From"))->text());
            shown.append(viewer->findChild<QDateEdit *>(QStringLiteral("DateEdit_To"))->text());
            shown.append(viewer->findChild<QLineEdit *>(QStringLiteral("Edit_Filter"))->text());
            const QAbstractItemModel *model = viewer->findChild<QTableView *>(QStringLiteral("Grd_Post"))->model();
            for (int row = 0; row < model->rowCount(); ++row)
                shown.append(model->index(row, 0).data().toString() + u'|' + model->index(row, 1).data().toString());
            viewer->close();
        });
        poll.start();
        open();
        return shown;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TFrm_Main> m_window;
    TestPlatform m_platform;
};

// The set-up every window test shares: UTF-8 as the code page and a fresh folder and platform
// before each test function, every window closed after it. A test with more to do declares its
// own init() or cleanup() and calls these from it.
class WindowTest : public QObject, protected WindowFixture
{
    Q_OBJECT

protected slots:
    void init()
    {
        store::SetAnsiCodePage("UTF-8");
        QVERIFY(newFolder());
    }
    void cleanup() { closeAll(); }
};
