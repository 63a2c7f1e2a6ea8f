#include "undobar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

UndoBar::UndoBar(QWidget *parent, int showMs)
    : QFrame(parent), m_label(new QLabel(QStringLiteral("ポストを削除しました"), this)),
      m_undoButton(new QPushButton(QStringLiteral("元に戻す"), this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Pnl_Undo"));
    setFrameShape(QFrame::StyledPanel);
    m_label->setObjectName(QStringLiteral("Lbl_Undo"));
    m_undoButton->setObjectName(QStringLiteral("Btn_Undo"));
    m_undoButton->setAccessibleName(QStringLiteral("削除したポストを元に戻す"));
    m_undoButton->setToolTip(QStringLiteral("元に戻す (Ctrl+Z)"));
    // A long message wraps rather than widen the window.
    m_label->setWordWrap(true);
    setAccessibleName(m_label->text());
    auto *layout = new QHBoxLayout(this);
    // In line with the cards above it.
    layout->setContentsMargins(15, 3, 15, 3);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_undoButton);

    m_timer->setSingleShot(true);
    m_timer->setInterval(showMs);
    connect(m_timer, &QTimer::timeout, this, &UndoBar::clear);
    connect(m_undoButton, &QPushButton::clicked, this, &UndoBar::undo);
    hide();
}

void UndoBar::push(const trash::Entry &entry)
{
    m_entries.append(entry);
    tell(QStringLiteral("ポストを削除しました"));
}

void UndoBar::tell(const QString &message)
{
    m_label->setText(message);
    // The bar is a notification named by its message: a screen reader reads each one out.
    setAccessibleName(message);
    m_undoButton->setVisible(canUndo());
    show();
    if (!m_hovered)
        m_timer->start();
}

bool UndoBar::undo()
{
    if (m_entries.isEmpty())
        return false;
    const trash::Entry entry = m_entries.takeLast();
    if (m_entries.isEmpty())
        clear();
    else if (!m_hovered)
        m_timer->start();
    emit undoRequested(entry);
    return true;
}

void UndoBar::clear()
{
    m_timer->stop();
    m_entries.clear();
    // A bar shown again under the pointer is told so again.
    m_hovered = false;
    hide();
}

void UndoBar::listenForKeyIn(QWidget *window)
{
    window->installEventFilter(this);
}

bool UndoBar::IsTextBox(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// The window sees the keys that no widget inside it took: a text box takes its own Ctrl+Z, and
// the check keeps it the text's even where a text box lets the key pass.
bool UndoBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo) &&
        !IsTextBox(QApplication::focusWidget()) && undo())
        return true;
    return QFrame::eventFilter(watched, event);
}

// While the pointer is over the bar it stays; once it leaves, the bar's full time begins again.
void UndoBar::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    m_timer->stop();
    QFrame::enterEvent(event);
}

void UndoBar::leaveEvent(QEvent *event)
{
    m_hovered = false;
    if (canUndo())
        m_timer->start();
    QFrame::leaveEvent(event);
}
