// One post in the timeline: a white panel with the post's text and, below it, its date.
#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;

class PostCard : public QFrame
{
    Q_OBJECT
    // The card's height is its fixed height; the grow and shrink animations run on it.
    Q_PROPERTY(int fixedHeight READ minimumHeight WRITE setFixedHeight)

public:
    PostCard(const QString &postId, const QString &text, const QString &dateText, QWidget *parent);

    QString postId() const { return m_postId; }
    QLabel *textLabel() const { return m_textLabel; }

    void setText(const QString &text);
    // The screen lines the text takes at the given label width: the rule's count, or the real
    // word-wrapped count where wrapping needs more, so that no text is clipped.
    int lineCount(qreal labelWidth) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_postId;
    QLabel *m_textLabel;
    QLabel *m_dateLabel;
    // Measured once when the text is set, so that a resize only divides.
    QStringList m_lines;
    QList<qreal> m_lineWidths;
};
