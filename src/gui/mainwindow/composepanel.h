// The compose panel (Pnl_Top): the memo a note is typed into, its character counter and the post
// button, placed as the design places them, and the draft that outlives the program. What a post
// does with the text is the window's business.
#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

class DraftAutosave;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ComposePanel : public QFrame
{
    Q_OBJECT

public:
    explicit ComposePanel(QWidget *parent);

    QPlainTextEdit *memo() const { return m_memo; }
    QPushButton *postButton() const { return m_button; }

    // The text as typed, LF between lines.
    QString text() const;
    // The counter shows the memo's characters.
    void updateCount();
    // Empty after a post, the counter with it.
    void clear();

    // The draft of the last run back in the memo, the cursor at its end. From then on the draft
    // goes to save a moment after typing pauses; a failed save's message goes to showError.
    void restoreDraft(const QStringList &lines, std::function<void(const QStringList &lines)> save,
                      std::function<void(const QString &message)> showError);
    // The memo's lines as the draft is stored; none when empty.
    QStringList draftLines() const;
    // Text below the draft, on a line of its own.
    void appendToDraft(const QString &text);
    void stopAutosave();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutChildren();

    QPlainTextEdit *m_memo;
    QLabel *m_count;
    QPushButton *m_button;
    DraftAutosave *m_autosave = nullptr;
};
