#include "timeline.h"

#include "cardaccessible.h"
#include "cardactions.h"
#include "postcard.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// The cards keep 15 to the sides and 5 to the top, and 4 between each other.
constexpr int SideMargin = 15;
constexpr int TopMargin = 5;
constexpr int Spacing = 4;
constexpr int LoadButtonHeight = 20;

void copyText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

// The design's 20, or more where the button's font needs it: the text and the frame around it.
int loadButtonHeight(const QPushButton *button)
{
    return std::max(LoadButtonHeight, button->fontMetrics().height() + 4);
}

} // namespace

Timeline::Timeline(QWidget *parent) : QScrollArea(parent)
{
    cardaccessible::Install();
    setObjectName(QStringLiteral("Box_Post"));
    setAccessibleName(QStringLiteral("タイムライン"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cards are stacked by hand: a box layout would lay every card out again for each one
    // added, and ask every label to wrap its text again.
    setWidgetResizable(false);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("Box_Post_Content"));
    m_content->setAccessibleName(QStringLiteral("ポストの一覧"));
    m_content->installEventFilter(this);

    m_loadButton = new QPushButton(QStringLiteral("▽"), m_content);
    m_loadButton->setObjectName(QStringLiteral("Btn_Load_00000000000000"));
    m_loadButton->setAccessibleName(QStringLiteral("さらに読み込む"));

    m_actions = new CardActions(m_content, this);
    connect(m_actions, &CardActions::heightStepped, this, &Timeline::cardHeightChanged);
    connect(m_actions, &CardActions::animationFinished, this, &Timeline::placeHidden);
    connect(m_actions, &CardActions::editedTextChanged, this, &Timeline::fitEditedCard);

    setWidget(m_content);
    placeCards();
}

int Timeline::cardWidth() const
{
    return std::max(0, viewport()->width() - 2 * SideMargin);
}

PostCard *Timeline::newCard(const QString &postId, const QString &text, const QString &dateText)
{
    auto *card = new PostCard(postId, text, dateText, m_content);
    // Made after the timeline was shown, so hidden until added; made before, it must wait too.
    card->hide();
    card->installEventFilter(this);
    connect(card, &PostCard::entered, this, &Timeline::cardEntered);
    connect(card, &PostCard::left, this, &Timeline::pointerLeftCard);
    connect(card, &PostCard::doubleClicked, this, &Timeline::cardDoubleClicked);
    connect(card, &PostCard::linkActivated, this, &Timeline::linkClicked);
    connect(card, &PostCard::menuRequested, this, &Timeline::showCardMenu);
    connect(card, &PostCard::editRequested, m_actions, &CardActions::requestEdit);
    connect(card, &PostCard::deleteRequested, m_actions, &CardActions::requestDelete);
    connect(card, &PostCard::copyRequested, this, [](const PostCard *copied) { copyText(copied->text()); });
    connect(card, &PostCard::stepRequested, this, &Timeline::stepFrom);
    return card;
}

void Timeline::addCard(PostCard *card, bool append)
{
    m_actions->restGrowOn(card);
    m_byId.insert(card->postId(), card);
    if (append)
        m_pendingBottom.append(card);
    else
        m_pendingTop.prepend(card);
    if (m_batchDepth == 0)
        flush();
}

void Timeline::insertCard(PostCard *card)
{
    if (!m_pendingTop.isEmpty() || !m_pendingBottom.isEmpty())
        flush();
    m_byId.insert(card->postId(), card);
    const auto below = std::find_if(m_cards.cbegin(), m_cards.cend(),
                                    [&](const PostCard *shown) { return shown->postId() < card->postId(); });
    m_cards.insert(below - m_cards.cbegin(), card);
    m_pendingInserted.append(card);
    cardaccessible::Announce(card, QAccessible::ObjectCreated);
    if (m_batchDepth == 0)
        flush();
}

void Timeline::fitCard(PostCard *card)
{
    if (card == m_actions->edited()) {
        fitEditedCard();
        return;
    }
    card->fitToWidth(cardWidth());
    m_actions->refitted(card);
    // A card not added yet is placed when it is.
    if (m_byId.value(card->postId()) == card)
        cardHeightChanged(card);
}

// The edited card takes the height its saved text would have, so every typed line shows; a
// text taller than the timeline scrolls inside the memo.
void Timeline::fitEditedCard()
{
    PostCard *card = m_actions->edited();
    if (!card)
        return;
    card->setFixedHeight(std::min(card->heightFor(m_actions->editedText(), cardWidth()), viewport()->height()));
    m_actions->refitted(card);
    cardHeightChanged(card);
    // Typing keeps the card in view; a card edited out of view (by a key or a program) is not
    // scrolled to on its behalf.
    if (card->isVisible() && card->geometry().intersects(QRect(-m_content->pos(), viewport()->size())))
        ensureWidgetVisible(card, 0, 0);
}

void Timeline::fitCards()
{
    const int width = cardWidth();
    for (PostCard *card : std::as_const(m_cards)) {
        card->fitToWidth(width);
        m_actions->refitted(card);
    }
    placeCards();
    // The edited card keeps the height of what is typed in it.
    fitEditedCard();
}

void Timeline::setCardText(PostCard *card, const QString &text)
{
    card->setText(text);
    fitCard(card);
}

// コピー puts the post's whole text on the clipboard; 編集 and 削除 act on the card as its keys
// do, on the card that the pointer has just given the buttons to.
void Timeline::showCardMenu(PostCard *card, const QPoint &globalPos, const QString &link)
{
    emit cardEntered(card);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Menu_Post"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!link.isEmpty()) {
        menu->addAction(QStringLiteral("リンクを開く"), this, [this, link] { emit linkClicked(QUrl(link)); });
        menu->addAction(QStringLiteral("リンクをコピー"), this, [link] { copyText(link); });
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("コピー"), this, [text = card->text()] { copyText(text); });
    const bool onCard = !m_actions->isEditing() && m_actions->holder() == card;
    const QPointer<PostCard> target = card;
    menu->addAction(QStringLiteral("編集"), m_actions,
                    [this, target] {
                        if (target)
                            m_actions->requestEdit(target);
                    })
        ->setEnabled(onCard);
    menu->addAction(QStringLiteral("削除"), m_actions,
                    [this, target] {
                        if (target)
                            m_actions->requestDelete(target);
                    })
        ->setEnabled(onCard);
    menu->popup(globalPos);
}

// Up and Down go from card to card; past either end they scroll, as in any list.
void Timeline::stepFrom(PostCard *card, bool next)
{
    const qsizetype index = m_cards.indexOf(card);
    if (next && index >= 0 && index + 1 < m_cards.size())
        focusCard(index + 1, Qt::TabFocusReason);
    else if (!next && index > 0)
        focusCard(index - 1, Qt::BacktabFocusReason);
    else
        verticalScrollBar()->triggerAction(next ? QAbstractSlider::SliderSingleStepAdd
                                                : QAbstractSlider::SliderSingleStepSub);
}

// Qt tells the list nothing when the pointer goes from a card to the gap beside it.
void Timeline::pointerLeftCard()
{
    const QPoint pointer = m_content->mapFromGlobal(QCursor::pos());
    if (m_content->rect().contains(pointer) && !m_content->childAt(pointer))
        emit backgroundEntered();
}

bool Timeline::fillsView() const
{
    int bottom = TopMargin;
    for (const QList<PostCard *> *cards : {&m_pendingTop, &m_cards, &m_pendingBottom}) {
        for (const PostCard *card : *cards) {
            bottom += card->height() + Spacing;
            if (bottom >= viewport()->height())
                return true;
        }
    }
    return false;
}

bool Timeline::focusFirstCard()
{
    flush();
    if (m_cards.isEmpty())
        return false;
    focusCard(0, Qt::TabFocusReason);
    return true;
}

void Timeline::focusCard(qsizetype index, Qt::FocusReason reason)
{
    PostCard *card = m_cards.at(index);
    // Only the cards in view are shown, and a hidden widget takes no focus: the card comes into
    // view first, from where its place says it is.
    if (card->isHidden() && m_tops.size() == m_cards.size() + 1) {
        const int half = card->height() / 2;
        ensureVisible(0, m_tops.at(index) + half, 0, half + Spacing);
    }
    card->setFocus(reason);
}

bool Timeline::focusNextPrevChild(bool next)
{
    QWidget *focused = QApplication::focusWidget();
    const qsizetype index = m_cards.indexOf(qobject_cast<PostCard *>(focused));
    if (index >= 0) {
        if (next && index + 1 < m_cards.size())
            focusCard(index + 1, Qt::TabFocusReason);
        else if (next)
            m_loadButton->setFocus(Qt::TabFocusReason);
        else if (index > 0)
            focusCard(index - 1, Qt::BacktabFocusReason);
        else
            setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (focused == this && next && focusFirstCard())
        return true;
    if (focused == m_loadButton) {
        if (next)
            focusAfterTimeline();
        else if (!m_cards.isEmpty())
            focusCard(m_cards.size() - 1, Qt::BacktabFocusReason);
        else
            setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return QScrollArea::focusNextPrevChild(next);
}

// The cards sit in the focus chain in the order they were made, not shown: past the load-more
// button Tab goes on with what follows the timeline.
void Timeline::focusAfterTimeline()
{
    for (QWidget *next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (!isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void Timeline::removeCard(PostCard *card)
{
    // The keyboard stays on the list: on the card below, or the one above.
    if (card->hasFocus()) {
        const qsizetype index = m_cards.indexOf(card);
        if (index + 1 < m_cards.size())
            focusCard(index + 1, Qt::OtherFocusReason);
        else if (index > 0)
            focusCard(index - 1, Qt::OtherFocusReason);
        else if (m_focusWhenEmpty)
            m_focusWhenEmpty->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    m_actions->takeHome(card);
    cardaccessible::Announce(card, QAccessible::ObjectDestroyed);
    m_cards.removeOne(card);
    m_byId.remove(card->postId());
    m_pendingInserted.removeOne(card);
    delete card;
    m_placePending = true;
    if (m_batchDepth == 0)
        flush();
}

void Timeline::clear()
{
    if (qobject_cast<PostCard *>(QApplication::focusWidget()) && isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    m_actions->takeHome();
    for (qsizetype i = m_cards.size() - 1; i >= 0; --i) {
        cardaccessible::Announce(m_cards.at(i), QAccessible::ObjectDestroyed);
        delete m_cards.at(i);
    }
    m_cards.clear();
    m_byId.clear();
    m_pendingInserted.clear();
    placeCards();
}

void Timeline::flush()
{
    if (m_pendingTop.isEmpty() && m_pendingBottom.isEmpty() && m_pendingInserted.isEmpty() && !m_placePending)
        return;
    if (!m_pendingTop.isEmpty())
        m_cards = m_pendingTop + m_cards;
    m_cards += m_pendingBottom;
    for (const QList<PostCard *> *added : {&m_pendingTop, &m_pendingBottom}) {
        for (PostCard *card : *added)
            cardaccessible::Announce(card, QAccessible::ObjectCreated);
    }
    m_pendingTop.clear();
    m_pendingBottom.clear();
    m_pendingInserted.clear();
    m_placePending = false;
    // Placed while still hidden; only those in view are shown.
    placeCards();
}

void Timeline::placeCards()
{
    m_tops.resize(m_cards.size() + 1);
    int y = TopMargin;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        m_tops[i] = y;
        y += m_cards.at(i)->height() + Spacing;
    }
    m_tops.last() = y;
    placeEnd();
    placeInView();
    m_hiddenStaleFrom = 0;
    placeHidden();
}

void Timeline::cardHeightChanged(PostCard *card)
{
    if (m_tops.size() != m_cards.size() + 1) {
        placeCards();
        return;
    }
    const qsizetype index = m_cards.indexOf(card);
    if (index < 0)
        return;
    const int change = card->height() - (m_tops.at(index + 1) - m_tops.at(index) - Spacing);
    if (change != 0) {
        for (qsizetype i = index + 1; i < m_tops.size(); ++i)
            m_tops[i] += change;
        m_hiddenStaleFrom = std::min(m_hiddenStaleFrom, index + 1);
        placeEnd();
        placeInView();
    }
    // Each frame of an animation moves only what is in view; the rest moves once at its end.
    if (!m_actions->isAnimating())
        placeHidden();
}

void Timeline::place(qsizetype index)
{
    PostCard *card = m_cards.at(index);
    const QRect place(SideMargin, m_tops.at(index), std::max(0, m_content->width() - 2 * SideMargin), card->height());
    if (card->geometry() != place)
        card->setGeometry(place);
}

// Only the cards in view are shown: a hidden card costs nothing to move, and the paint of the
// content does not visit what it holds.
void Timeline::placeInView()
{
    if (m_tops.size() != m_cards.size() + 1)
        return;
    const int top = -m_content->y();
    const int bottom = top + viewport()->height();
    // The first card whose bottom is below the view's top, and the first whose top is below
    // the view's bottom.
    const auto tops = m_tops.cbegin();
    const qsizetype first = std::upper_bound(tops + 1, m_tops.cend(), top + Spacing) - (tops + 1);
    const qsizetype end = std::lower_bound(tops, tops + m_cards.size(), bottom) - tops;
    QList<QPointer<PostCard>> shown;
    for (qsizetype i = first; i < end; ++i) {
        place(i);
        shown.append(m_cards.at(i));
    }
    // The card being edited holds the focus, which it would give away if hidden.
    if (PostCard *edited = m_actions->edited(); edited && !shown.contains(edited)) {
        if (const qsizetype index = m_cards.indexOf(edited); index >= 0) {
            place(index);
            shown.append(edited);
        }
    }
    for (const QPointer<PostCard> &card : std::as_const(m_shown)) {
        if (card && !shown.contains(card))
            card->hide();
    }
    for (const QPointer<PostCard> &card : std::as_const(shown)) {
        if (card->isHidden())
            card->show();
    }
    m_shown = shown;
}

void Timeline::placeHidden()
{
    if (m_tops.size() != m_cards.size() + 1) {
        placeCards();
        return;
    }
    for (qsizetype i = m_hiddenStaleFrom; i < m_cards.size(); ++i)
        place(i);
    m_hiddenStaleFrom = m_cards.size();
}

// The load-more button below the last card, and the content's height.
void Timeline::placeEnd()
{
    const int width = std::max(0, m_content->width() - 2 * SideMargin);
    const int y = m_tops.last();
    const int buttonHeight = loadButtonHeight(m_loadButton);
    const QRect button(SideMargin, y, width, buttonHeight);
    if (m_loadButton->geometry() != button)
        m_loadButton->setGeometry(button);
    // At least as tall as the viewport, so that all of the background below the cards is ours.
    const QSize size(viewport()->width(), std::max(y + buttonHeight, viewport()->height()));
    if (m_content->size() != size)
        m_content->resize(size);
}

bool Timeline::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (m_content->width() != viewport()->width()) {
            m_content->resize(viewport()->width(), m_content->height());
            emit widthChanged();
        }
        placeCards();
        emit viewResized();
    }
    return QScrollArea::viewportEvent(event);
}

bool Timeline::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        switch (event->type()) {
        // A card in view that changes height asks its parent to lay out again: the cards below
        // it move.
        case QEvent::LayoutRequest:
            for (const QPointer<PostCard> &card : std::exchange(m_resized, {})) {
                if (card)
                    cardHeightChanged(card);
            }
            placeEnd();
            break;
        // Scrolled: the cards coming into view are shown.
        case QEvent::Move:
            placeInView();
            break;
        case QEvent::Enter:
            emit backgroundEntered();
            break;
        default:
            break;
        }
    } else if (auto *card = qobject_cast<PostCard *>(watched)) {
        switch (event->type()) {
        case QEvent::Resize:
            m_actions->keepPlace(card);
            if (!m_resized.contains(card))
                m_resized.append(card);
            break;
        case QEvent::FocusIn:
            // A card reached by the keyboard comes into view; one clicked already is, and the edited
            // card taking the keyboard back from its memo stays where the view has it.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason && card != m_actions->edited())
                ensureWidgetVisible(card, 0, Spacing);
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

Timeline::Batch::Batch(Timeline *timeline) : m_timeline(timeline)
{
    ++m_timeline->m_batchDepth;
}

Timeline::Batch::~Batch()
{
    if (--m_timeline->m_batchDepth == 0)
        m_timeline->flush();
}
