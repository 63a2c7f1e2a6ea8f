#include "Timeline.h"

#include "CardActions.h"
#include "PostCard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

// The cards keep 15 to the sides and 5 to the top, and 4 between each other.
constexpr int SideMargin = 15;
constexpr int TopMargin = 5;
constexpr int Spacing = 4;
constexpr int LoadButtonHeight = 20;

// The design's 20, or more where the button's font needs it: the text and the frame around it.
int loadButtonHeight(const QPushButton *button)
{
    return std::max(LoadButtonHeight, button->fontMetrics().height() + 4);
}

} // namespace

Timeline::Timeline(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("Box_Post"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cards are stacked by hand: a box layout would lay every card out again for each one
    // added, and ask every label to wrap its text again.
    setWidgetResizable(false);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("Box_Post_Content"));
    m_content->installEventFilter(this);

    m_loadButton = new QPushButton(QStringLiteral("▽"), m_content);
    m_loadButton->setObjectName(QStringLiteral("Btn_Load_00000000000000"));

    m_actions = new CardActions(m_content, this);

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
    return card;
}

void Timeline::addCard(PostCard *card, bool append)
{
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
    if (m_batchDepth == 0)
        flush();
}

void Timeline::fitCard(PostCard *card)
{
    card->fitToWidth(cardWidth());
}

void Timeline::fitCards()
{
    const Batch batch(this);
    for (PostCard *card : std::as_const(m_cards))
        fitCard(card);
}

void Timeline::setCardText(PostCard *card, const QString &text)
{
    card->setText(text);
    fitCard(card);
}

// コピー puts the post's whole text on the clipboard; 編集 and 削除 are the card's buttons,
// which the pointer has just brought onto the card.
void Timeline::showCardMenu(PostCard *card, const QPoint &globalPos)
{
    emit cardEntered(card);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Menu_Post"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("コピー"), this,
                    [text = card->text()] { QGuiApplication::clipboard()->setText(text); });
    const bool onCard = !m_actions->isEditing() && m_actions->holder() == card;
    menu->addAction(QStringLiteral("編集"), m_actions->editButton(), &QToolButton::click)->setEnabled(onCard);
    menu->addAction(QStringLiteral("削除"), m_actions->deleteButton(), &QToolButton::click)->setEnabled(onCard);
    menu->popup(globalPos);
}

void Timeline::removeCard(PostCard *card)
{
    m_actions->takeHome(card);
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
    m_actions->takeHome();
    for (qsizetype i = m_cards.size() - 1; i >= 0; --i)
        delete m_cards.at(i);
    m_cards.clear();
    m_byId.clear();
    m_pendingInserted.clear();
    placeCards();
}

void Timeline::flush()
{
    if (m_pendingTop.isEmpty() && m_pendingBottom.isEmpty() && m_pendingInserted.isEmpty() && !m_placePending)
        return;
    const QList<PostCard *> added = m_pendingTop + m_pendingBottom + m_pendingInserted;
    if (!m_pendingTop.isEmpty())
        m_cards = m_pendingTop + m_cards;
    m_cards += m_pendingBottom;
    m_pendingTop.clear();
    m_pendingBottom.clear();
    m_pendingInserted.clear();
    m_placePending = false;
    // Placed while still hidden, then shown: only what the viewport shows is painted. Turning
    // updates off here instead would visit every card already shown, twice.
    placeCards();
    for (PostCard *card : added)
        card->show();
}

void Timeline::placeCards()
{
    const int width = std::max(0, m_content->width() - 2 * SideMargin);
    int y = TopMargin;
    for (PostCard *card : std::as_const(m_cards)) {
        const QRect place(SideMargin, y, width, card->height());
        if (card->geometry() != place)
            card->setGeometry(place);
        y += place.height() + Spacing;
    }
    const int buttonHeight = loadButtonHeight(m_loadButton);
    m_loadButton->setGeometry(SideMargin, y, width, buttonHeight);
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
    }
    return QScrollArea::viewportEvent(event);
}

bool Timeline::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        // A card that changes height (a refit, a grow or a shrink) asks its parent to lay out
        // again: the cards below it move.
        if (event->type() == QEvent::LayoutRequest)
            placeCards();
        else if (event->type() == QEvent::Enter)
            emit backgroundEntered();
    } else if (auto *card = qobject_cast<PostCard *>(watched)) {
        switch (event->type()) {
        case QEvent::Resize:
            m_actions->keepPlace(card);
            break;
        case QEvent::Enter:
        case QEvent::MouseButtonPress:
            emit cardEntered(card);
            break;
        case QEvent::MouseButtonDblClick:
            emit cardDoubleClicked(card);
            break;
        case QEvent::ContextMenu:
            showCardMenu(card, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        case QEvent::Leave: {
            // Qt tells the list nothing when the pointer goes from a card to the gap beside it.
            const QPoint pointer = m_content->mapFromGlobal(QCursor::pos());
            if (m_content->rect().contains(pointer) && !m_content->childAt(pointer))
                emit backgroundEntered();
            break;
        }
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
