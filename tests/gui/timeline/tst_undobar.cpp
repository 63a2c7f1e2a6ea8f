// The undo bar: it shows after a delete, goes after its time unless the pointer is over it, and
// hands the deleted posts back most recent first, by its button or by Ctrl+Z outside text boxes.
#include "undobar.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Short, so that the tests wait little; the bar's own time is the same code with ShowMs.
constexpr int TestShowMs = 150;

trash::Entry entry(const QString &name)
{
    return {QStringLiteral("/trash/files/") + name,
            QStringLiteral("/trash/info/") + name + QStringLiteral(".trashinfo"), QStringLiteral("/posts/") + name,
            QDateTime(), QString()};
}

QStringList requested(const QSignalSpy &spy)
{
    QStringList names;
    for (const QList<QVariant> &arguments : spy)
        names << arguments.at(0).value<trash::Entry>().originalPath;
    return names;
}

// Lets a stretch of time pass on the event loop, as long as several of the bar's times.
void letTimePass(int ms)
{
    bool passed = false;
    QTimer::singleShot(ms, [&passed] { passed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(passed, ms + 5000);
}

} // namespace

class TestUndoBar : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_memo = new QPlainTextEdit(m_window.get());
        m_button = new QPushButton(QStringLiteral("other"), m_window.get());
        m_bar = new UndoBar(m_window.get(), TestShowMs);
        layout->addWidget(m_memo);
        layout->addWidget(m_button);
        layout->addWidget(m_bar);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void startsHidden_showsOnPush_thenGoes()
    {
        QVERIFY(m_bar->isHidden());
        QCOMPARE(m_bar->objectName(), QStringLiteral("Pnl_Undo"));
        QCOMPARE(m_bar->findChild<QLabel *>(QStringLiteral("Lbl_Undo"))->text(),
                 QStringLiteral("ポストを削除しました"));
        QCOMPARE(m_bar->findChild<QPushButton *>(QStringLiteral("Btn_Undo"))->text(), QStringLiteral("元に戻す"));
        m_bar->push(entry(QStringLiteral("a")));
        QVERIFY(m_bar->isVisible());
        QVERIFY(m_bar->canUndo());
        QTRY_VERIFY(m_bar->isHidden());
        // Gone with the bar: nothing is left to undo.
        QVERIFY(!m_bar->canUndo());
        QSignalSpy spy(m_bar, &UndoBar::undoRequested);
        QVERIFY(!m_bar->undo());
        QCOMPARE(spy.count(), 0);
    }

    void pointerOver_keepsIt_leaving_startsTheTimeAgain()
    {
        m_bar->push(entry(QStringLiteral("a")));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_bar->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(m_bar, &enter);
        letTimePass(4 * TestShowMs);
        QVERIFY(m_bar->isVisible());
        // A delete meanwhile does not start the time under the pointer either.
        m_bar->push(entry(QStringLiteral("b")));
        letTimePass(4 * TestShowMs);
        QVERIFY(m_bar->isVisible());

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_bar, &leave);
        QVERIFY(m_bar->isVisible());
        QTRY_VERIFY(m_bar->isHidden());
    }

    // Each push gives the bar its full time again.
    void push_restartsTheTime()
    {
        m_bar->push(entry(QStringLiteral("a")));
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(clock.elapsed() >= TestShowMs * 2 / 3);
        m_bar->push(entry(QStringLiteral("b")));
        const qint64 pushedAt = clock.elapsed();
        QTRY_VERIFY(m_bar->isHidden());
        QVERIFY2(clock.elapsed() - pushedAt >= TestShowMs - 20, qPrintable(QString::number(clock.elapsed())));
    }

    void button_undoesMostRecentFirst()
    {
        QSignalSpy spy(m_bar, &UndoBar::undoRequested);
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            m_bar->push(entry(name));
        m_bar->undoButton()->click();
        QCOMPARE(requested(spy), QStringList({"/posts/c"}));
        QVERIFY(m_bar->isVisible());
        m_bar->undoButton()->click();
        m_bar->undoButton()->click();
        QCOMPARE(requested(spy), QStringList({"/posts/c", "/posts/b", "/posts/a"}));
        // The last one taken, the bar goes.
        QVERIFY(m_bar->isHidden());
        QVERIFY(!m_bar->canUndo());
    }

    void clear_forgetsEverything()
    {
        m_bar->push(entry(QStringLiteral("a")));
        m_bar->clear();
        QVERIFY(m_bar->isHidden());
        QVERIFY(!m_bar->undo());
    }

    // Ctrl+Z undoes where the focus is outside a text box; in the memo it stays the text's undo.
    void ctrlZ_outsideTextBox_undoes_insideTextBox_undoesText()
    {
        m_bar->listenForKeyIn(m_window.get());
        QApplication::setActiveWindow(m_window.get());
        QSignalSpy spy(m_bar, &UndoBar::undoRequested);
        m_bar->push(entry(QStringLiteral("a")));
        m_bar->push(entry(QStringLiteral("b")));

        m_memo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_memo);
        QTest::keyClicks(m_memo, QStringLiteral("typed"));
        QTest::keyClick(m_memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), QString());
        QCOMPARE(spy.count(), 0);

        m_button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_button);
        QTest::keyClick(m_button, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(requested(spy), QStringList({"/posts/b"}));
        QTest::keyClick(m_button, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_button, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(requested(spy), QStringList({"/posts/b", "/posts/a"}));
    }

    void isTextBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("textBox");
        QTest::newRow("line edit") << "QLineEdit" << true;
        QTest::newRow("memo") << "QPlainTextEdit" << true;
        QTest::newRow("date edit") << "QDateEdit" << true;
        QTest::newRow("button") << "QPushButton" << false;
        QTest::newRow("nothing focused") << "" << false;
    }

    void isTextBox()
    {
        QFETCH(QString, kind);
        QFETCH(bool, textBox);
        QWidget *widget = nullptr;
        if (kind == u"QLineEdit")
            widget = new QLineEdit(m_window.get());
        else if (kind == u"QPlainTextEdit")
            widget = m_memo;
        else if (kind == u"QDateEdit")
            widget = new QDateEdit(m_window.get());
        else if (kind == u"QPushButton")
            widget = m_button;
        QCOMPARE(UndoBar::IsTextBox(widget), textBox);
    }

private:
    std::unique_ptr<QWidget> m_window;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_button = nullptr;
    UndoBar *m_bar = nullptr;
};

QTEST_MAIN(TestUndoBar)
#include "tst_undobar.moc"
