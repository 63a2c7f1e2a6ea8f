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
    // The post's whole text, lines joined by LF, even where the card shows it shortened.
    QString text() const;
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    // The date label's height: the design's, or more where its font needs more.
    int dateLabelHeight() const { return m_dateLabelHeight; }

    void setText(const QString &text);
    // The screen lines the shown text takes at the given label width: the rule's count, or the
    // real word-wrapped count where wrapping needs more, so that no text is clipped.
    int lineCount(qreal labelWidth) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_postId;
    QLabel *m_textLabel;
    QLabel *m_dateLabel;
    int m_dateLabelHeight;
    // Measured once when the text is set, so that a refit only divides.
    QStringList m_shownLines;
    QList<qreal> m_lineWidths;
};
