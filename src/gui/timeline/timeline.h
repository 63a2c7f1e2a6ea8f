// The timeline: post cards stacked newest first, with the load-more button below the last one.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

class CardActions;
class PostCard;
class QPushButton;
class QUrl;

class Timeline : public QScrollArea
{
    Q_OBJECT

public:
    explicit Timeline(QWidget *parent = nullptr);

    QPushButton *loadButton() const { return m_loadButton; }
    // The edit and delete buttons, the edit memo and the animations that visit the cards.
    CardActions *actions() const { return m_actions; }

    // The cards from the top down, and the card of a post ID.
    const QList<PostCard *> &cards() const { return m_cards; }
    PostCard *card(const QString &postId) const { return m_byId.value(postId); }
    // The width of every card at the timeline's current width.
    int cardWidth() const;

    // Makes a card for the timeline; it shows once added.
    PostCard *newCard(const QString &postId, const QString &text, const QString &dateText);
    // Puts a card at the top (append false) or below the last card (append true), where it keeps
    // the grow animation until the next card takes it. Inside a Batch the card is counted at
    // once but placed and shown when the batch ends.
    void addCard(PostCard *card, bool append);
    // Puts a card where its post ID belongs among the cards shown, newest above; inside a Batch
    // it is placed and shown when the batch ends.
    void insertCard(PostCard *card);
    // Fits one card, or every card, to the cards' width. The card being edited is fitted to the
    // edit memo's text instead, up to the timeline's visible height, and kept in view.
    void fitCard(PostCard *card);
    void fitCards();
    // A new text for a card, fitted at once.
    void setCardText(PostCard *card, const QString &text);

    // Takes one card out and deletes it, or every card. Whatever visits a card goes home first.
    // Inside a Batch the cards below move up when the batch ends.
    void removeCard(PostCard *card);
    void clear();

    // Whether the cards, also those a batch still holds, reach the bottom of the view from the top.
    bool fillsView() const;

    // Gives the keyboard to the top card; false when there is none.
    bool focusFirstCard();
    // Where the keyboard goes when the card that had it was the last one (the timeline itself
    // when none is set).
    void setFocusWhenEmpty(QWidget *widget) { m_focusWhenEmpty = widget; }

    // Cards added while a batch lives go in together: one placement, one repaint, so a load
    // costs what it adds and not what is already shown.
    class Batch
    {
    public:
        explicit Batch(Timeline *timeline);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Timeline *m_timeline;
    };

signals:
    // The width the cards are fitted to has changed.
    void widthChanged();
    // The view has a new size, and the cards their places in it.
    void viewResized();
    // The pointer came onto a card, or a card was clicked.
    void cardEntered(PostCard *card);
    void cardDoubleClicked(PostCard *card);
    // The pointer came onto the timeline's own background, outside every card.
    void backgroundEntered();
    // A link on a card was clicked, or opened from its menu.
    void linkClicked(const QUrl &url);

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab goes through the cards from the top down, then to the load-more button.
    bool focusNextPrevChild(bool next) override;

private:
    void flush();
    void fitEditedCard();
    // Places every card from its height up, and the button and the content below them.
    void placeCards();
    // Follows one card's new height: what is in view moves at once, the hidden cards below it
    // when no grow or shrink is running any more.
    void cardHeightChanged(PostCard *card);
    void place(qsizetype index);
    void placeInView();
    void placeHidden();
    void placeEnd();
    // The menu of a card; the link items only where the pointer is on a link.
    void showCardMenu(PostCard *card, const QPoint &globalPos, const QString &link);
    void stepFrom(PostCard *card, bool next);
    void pointerLeftCard();
    void focusCard(qsizetype index, Qt::FocusReason reason);
    void focusAfterTimeline();

    QWidget *m_content;
    QPushButton *m_loadButton;
    QPointer<QWidget> m_focusWhenEmpty;
    CardActions *m_actions;
    QList<PostCard *> m_cards;
    QHash<QString, PostCard *> m_byId;
    QList<PostCard *> m_pendingTop; // top first
    QList<PostCard *> m_pendingBottom;
    // Where each card's top belongs, then the load-more button's; always exact, even where a
    // hidden card has not been moved there yet.
    QList<int> m_tops;
    // The hidden cards from here down may wait above or below their place.
    qsizetype m_hiddenStaleFrom = 0;
    QList<QPointer<PostCard>> m_shown;
    // Cards resized since the content last asked to be laid out.
    QList<QPointer<PostCard>> m_resized;
    QList<PostCard *> m_pendingInserted; // in m_cards already, still hidden
    bool m_placePending = false;
    int m_batchDepth = 0;
};
