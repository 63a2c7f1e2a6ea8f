// One post in the timeline: a white panel with the post's text and, below it, its date. It reads
// its own pointer and keys and says what the user wants of it; others decide what that does.
#pragma once

#include "links.h"

#include <QByteArray>
#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;
class QUrl;

class PostCard : public QFrame
{
    Q_OBJECT
    // The card's height is its fixed height; the grow and shrink animations run on it.
    Q_PROPERTY(int fixedHeight READ minimumHeight WRITE setFixedHeight)

public:
    PostCard(const QString &postId, const QString &text, const QString &dateText, QWidget *parent);

    QString postId() const { return m_postId; }
    // The file the post was read from: an edit writes it and a delete removes it, whatever the
    // case of its name. Empty for a card made otherwise.
    QString file() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }
    // The bytes of the file that the card's text was read from (or written as): what the user
    // has seen, against which a change by another program is told.
    QByteArray sourceBytes() const { return m_sourceBytes; }
    void setSourceBytes(const QByteArray &bytes) { m_sourceBytes = bytes; }
    // The post's whole text, lines joined by LF, even where the card shows it shortened.
    QString text() const;
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    // The date label's height: the design's, or more where its font needs more.
    int dateLabelHeight() const { return m_dateLabelHeight; }
    // The height one line of the text adds: the line spacing of the text's font.
    float lineHeight() const;
    // Where the text label sits at the card's current size: inside the padding, above the date.
    QRect textRect() const;

    // A new text; it shows once the card is fitted again.
    void setText(const QString &text);
    // Wraps the text once for a card of the given width and takes the height the rule gives
    // for it: every line counts once plus once for each whole label width it spans, or the real
    // word-wrapped count where wrapping needs more, so that no text is clipped. The text is
    // drawn with that same wrap.
    void fitToWidth(int cardWidth);
    // The height fitToWidth would give the card for another text, leaving the card as it is.
    int heightFor(const QString &text, int cardWidth) const;

    // The address of the link under a point of the card, the tag (#name as written) under it, or
    // nothing.
    QString linkAt(const QPoint &pos) const;

    // The text as shown: its lines, each line's width on one line, and where the fit broke the
    // lines wider than the label (the lengths of their screen lines; none for a line that fits),
    // and the links and tags of each line.
    struct ShownText
    {
        QStringList lines;
        QList<qreal> widths;
        QList<QList<int>> rows;
        QList<QList<links::Link>> links;
        QList<QList<links::Link>> tags;
    };

signals:
    // The pointer came onto the card or went off it; a button went down on it.
    void entered(PostCard *card);
    void left(PostCard *card);
    // A double-click off the links.
    void doubleClicked(PostCard *card);
    // A link clicked: the button went down and up on it.
    void linkActivated(const QUrl &url);
    // The card's menu, at a point of the screen; link is the one under the pointer, if any.
    void menuRequested(PostCard *card, const QPoint &globalPos, const QString &link);
    // The keys of the focused card (see cardkeys.h).
    void editRequested(PostCard *card);
    void deleteRequested(PostCard *card);
    void copyRequested(PostCard *card);
    void stepRequested(PostCard *card, bool next);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showText(const QString &text);
    int fittedHeight(ShownText &shown, int cardWidth) const;

    QString m_postId;
    QString m_file;
    QByteArray m_sourceBytes;
    QLabel *m_textLabel;
    QLabel *m_dateLabel;
    int m_dateLabelHeight;
    // Measured once when the text is set, so that a refit only divides.
    ShownText m_shown;
    // The link the left button went down on: a click opens it when the button comes up there.
    QString m_pressedLink;
};
