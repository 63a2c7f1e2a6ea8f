#include "composepanel.h"

#include "buttonsize.h"
#include "composer.h"
#include "draftautosave.h"
#include "memotext.h"
#include "palettes.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The memo's margin around its text.
constexpr int MemoMargin = 5;

} // namespace

ComposePanel::ComposePanel(QWidget *parent)
    : QFrame(parent), m_memo(new QPlainTextEdit(this)), m_count(new QLabel(QStringLiteral("0 文字"), this)),
      m_button(new QPushButton(QStringLiteral("Post It !"), this))
{
    setObjectName(QStringLiteral("Pnl_Top"));

    // The design's sizes for the default font; a larger font makes the memo show at least three
    // lines, and the counter and the button as large as their text, the panel growing with them.
    m_memo->setObjectName(QStringLiteral("Memo_Post"));
    m_memo->setAccessibleName(QStringLiteral("投稿の入力欄"));
    m_memo->document()->setDocumentMargin(MemoMargin);
    const int memoHeight =
        std::max(105, 3 * m_memo->fontMetrics().lineSpacing() + 2 * MemoMargin + 2 * m_memo->frameWidth());
    m_memo->setGeometry(15, 15, 250, memoHeight);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memotext::FollowLongLines(m_memo);

    m_count->setObjectName(QStringLiteral("Lbl_Count"));
    // Read as its text, 「12 文字」, with what it counts.
    m_count->setAccessibleDescription(QStringLiteral("投稿の文字数"));
    m_count->setGeometry(24, 15 + memoHeight, 96, 22);
    m_count->setForegroundRole(QPalette::PlaceholderText);

    m_button->setObjectName(QStringLiteral("Btn_Post"));
    m_button->setAccessibleName(QStringLiteral("投稿"));
    m_button->setFixedSize(buttonsize::FitText(m_button, QSize(81, 38)));
    m_button->move(265 - m_button->width(), 25 + memoHeight);
    palettes::Follow(
        m_button, [](QWidget *button) { button->setStyleSheet(palettes::RoundButtonStyle(QApplication::palette())); });
    setFixedHeight(
        std::max({180, m_button->geometry().bottom() + 1 + 12, m_count->y() + m_count->sizeHint().height() + 12}));
}

QString ComposePanel::text() const
{
    return memotext::Text(m_memo);
}

void ComposePanel::updateCount()
{
    m_count->setText(composer::CounterText(composer::CharacterCount(text())));
}

void ComposePanel::clear()
{
    m_memo->clear();
    m_count->setText(composer::CounterText(0));
}

void ComposePanel::restoreDraft(const QStringList &lines, std::function<void(const QStringList &lines)> save,
                                std::function<void(const QString &message)> showError)
{
    memotext::SetText(m_memo, lines.join(u'\n'));
    m_memo->moveCursor(QTextCursor::End);
    // Made after the draft is restored, which is nothing to save.
    m_autosave = new DraftAutosave(m_memo, std::move(save), std::move(showError));
}

QStringList ComposePanel::draftLines() const
{
    return memotext::Lines(m_memo);
}

void ComposePanel::appendToDraft(const QString &text)
{
    const QString draft = this->text();
    memotext::SetText(m_memo, draft.isEmpty() ? text : draft + u'\n' + text);
    m_memo->moveCursor(QTextCursor::End);
}

void ComposePanel::stopAutosave()
{
    if (m_autosave)
        m_autosave->stop();
}

void ComposePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutChildren();
}

bool ComposePanel::event(QEvent *event)
{
    // A new counter text asks the panel for a layout.
    if (event->type() == QEvent::LayoutRequest)
        layoutChildren();
    return QFrame::event(event);
}

// The panel keeps the anchors of its children by hand: the memo follows the width, the counter
// sticks to the left and the button to the right edge. The counter is as wide as its text, 96 at
// least.
void ComposePanel::layoutChildren()
{
    const int width = this->width();
    m_memo->resize(width - 30, m_memo->height());
    m_count->resize(QSize(96, 22).expandedTo(m_count->sizeHint()));
    m_button->move(width - 15 - m_button->width(), m_button->y());
}
