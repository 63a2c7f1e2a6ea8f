// The controls that visit one card at a time: the edit and delete buttons, the edit memo, and
// the grow and shrink animations. Only this class moves them onto a card and home again; it keeps
// their place while their card resizes, and takes them off a card before the timeline frees it.
#pragma once

#include <QObject>
#include <QPointer>

class PostCard;
class QPlainTextEdit;
class QPropertyAnimation;
class QRect;
class QToolButton;
class QWidget;

class CardActions : public QObject
{
    Q_OBJECT

public:
    // The buttons are made here and wait, hidden, on buttonHome.
    CardActions(QWidget *buttonHome, QObject *parent);

    // The edit memo waits, hidden, where the window made it; the animations stay the window's
    // children. From here on they are moved only by this class.
    void adopt(QPlainTextEdit *editMemo, QPropertyAnimation *grow, QPropertyAnimation *shrink);

    QToolButton *editButton() const { return m_editButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QPlainTextEdit *editMemo() const { return m_editMemo; }

    // The card that holds the buttons, or none.
    PostCard *holder() const;
    // The card the actions work on: the holder, except while a card shrinks away, when the card
    // below slides up under the pointer and takes the buttons: an action begun there would meet
    // the end of the deletion half done.
    PostCard *target() const;
    // The card shrinking away, or none.
    PostCard *shrinking() const { return m_shrinking; }
    bool isEditing() const { return m_editing; }
    // The card whose post the edit memo holds while editing, or none.
    PostCard *edited() const;
    // A grow or a shrink is under way (running or held).
    bool isAnimating() const;

    // The buttons shown at the card's bottom-right corner, the edit memo moved there hidden.
    void showOn(PostCard *card);
    // The buttons hidden where they are.
    void hide();
    // The pointer on a card, or off every card: the buttons follow it, except while a card is
    // edited, when they stay on that card.
    void pointAt(PostCard *card);
    void pointAway();
    // The card's keys or menu ask for its edit or its delete: the buttons come onto the card as
    // the pointer would bring them, and the request goes out as a click of the button would.
    // While a card is edited its memo holds the keys that save and cancel, so these do nothing.
    void requestEdit(PostCard *card);
    void requestDelete(PostCard *card);

    // The edit memo over the card's text label, holding the whole post and focused; the label
    // hidden, the buttons captioned 保存 and キャンセル.
    void beginEdit(PostCard *card);
    // Back to browsing: the captions 編集 and 削除, the memo hidden and the label shown, and the
    // keyboard on the card where the memo had it. The memo keeps its text until the next edit.
    void endEdit();
    // The text typed into the edit memo, lines joined by LF.
    QString editedText() const;

    // A card just built keeps the grow animation until the next card takes it; one still growing
    // reaches its full height first.
    void restGrowOn(PostCard *card);
    // The card grows from nothing to its fitted height.
    void grow(PostCard *card);
    void growFinished();
    // A card refitted while it grows ends at its new height.
    void refitted(const PostCard *card);
    // The card shrinks to nothing; the card is handed back once, when the shrink has finished.
    void shrink(PostCard *card);
    PostCard *takeShrunk();

    // Everything on the card goes home (every card: nullptr), stopped and hidden, so that the
    // card can be freed.
    void takeHome(const PostCard *card = nullptr);
    // Keeps what the card holds in its place against the card's edges after a resize.
    void keepPlace(const PostCard *card);

signals:
    // The edit or the delete button, or the same asked by a card's key or menu, for target():
    // while editing these are save and cancel.
    void editRequested();
    void deleteRequested();
    // A grow or shrink has set the card's height one step further.
    void heightStepped(PostCard *card);
    // A grow or shrink has reached its end.
    void animationFinished();
    // The text in the edit memo changed while a card is edited.
    void editedTextChanged();

private:
    void placeButtons(const PostCard *card);
    void placeMemo(const PostCard *card);
    void setCaptions(bool editing);
    bool bringButtons(PostCard *card);

    QWidget *m_buttonHome;
    QWidget *m_memoHome = nullptr;
    QToolButton *m_editButton;
    QToolButton *m_deleteButton;
    QPlainTextEdit *m_editMemo = nullptr;
    QPropertyAnimation *m_grow = nullptr;
    QPropertyAnimation *m_shrink = nullptr;
    QPointer<PostCard> m_shrinking;
    bool m_editing = false;
    // How much larger than their design the buttons are, for a larger font.
    qreal m_scale = 1;
};
