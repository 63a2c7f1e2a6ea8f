// The bar below the timeline after a delete: 「ポストを削除しました」 and 元に戻す, for a while. It
// keeps the posts deleted while it shows, the most recent on top, and hands them back one at a
// time, by its button or by Ctrl+Z outside the text boxes. What became of a post handed back is
// told here too, without a dialog in the way.
#pragma once

#include "trash.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QTimer;

class UndoBar : public QFrame
{
    Q_OBJECT

public:
    // How long the bar stays after the last delete; the pointer over it keeps it longer.
    static constexpr int ShowMs = 10000;

    explicit UndoBar(QWidget *parent, int showMs = ShowMs);

    QPushButton *undoButton() const { return m_undoButton; }

    // A post just moved to the trash: the bar shows (again) for its full time.
    void push(const trash::Entry &entry);
    // A message in place of 「ポストを削除しました」, for the bar's full time; the button stays while
    // there is something to undo.
    void tell(const QString &message);
    bool canUndo() const { return !m_entries.isEmpty(); }
    // Hands the most recent post back through undoRequested; the bar goes with the last one.
    // False when there is none.
    bool undo();
    // Forgets every post (another post folder), and the bar goes.
    void clear();
    // Ctrl+Z in the window undoes, unless the focus is in a text box, where the key stays the
    // text's own undo.
    void listenForKeyIn(QWidget *window);

    // Where Ctrl+Z belongs to the text: line edits, memos, spin and date boxes.
    static bool IsTextBox(const QWidget *widget);

signals:
    void undoRequested(const trash::Entry &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_label;
    QPushButton *m_undoButton;
    QTimer *m_timer;
    QList<trash::Entry> m_entries; // the most recent last
    bool m_hovered = false;
};
