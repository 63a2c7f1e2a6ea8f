#include "cardactions.h"

#include "memotext.h"
#include "postcard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The buttons' design: 40 × 20 (キャンセル 45 wide) with a 10-pixel caption, the unit the design
// sizes are given in. Where the window's font needs more than 20 high, as the load-more button
// does, all of it grows in proportion.
constexpr int CaptionPixels = 10;
constexpr int ButtonWidth = 40;
constexpr int ButtonHeight = 20;
constexpr int CancelWidth = 45;
// The gaps right of each button and below both.
constexpr int Gap = 10;
constexpr int BottomGap = 5;

qreal scaleFor(const QWidget *button)
{
    const int needed = QFontMetrics(QApplication::font(button)).height() + 4;
    return std::max(1.0, qreal(needed) / ButtonHeight);
}

int scaled(int size, qreal scale)
{
    return int(std::lround(size * scale));
}

// The buttons keep their sizes, so a caption too wide for its button (キャンセル is five
// full-width characters in 45 pixels) gets a smaller font rather than losing characters.
void fitCaption(QToolButton *button, qreal scale)
{
    QFont font = button->font();
    const int pixels = scaled(CaptionPixels, scale);
    font.setPixelSize(pixels);
    const int room = button->width() - 4;
    const int needed = QFontMetrics(font).horizontalAdvance(button->text());
    if (needed > room)
        font.setPixelSize(std::max(7, pixels * room / needed));
    button->setFont(font);
}

QToolButton *makeButton(const QString &name, const QString &caption, const QPoint &place, QWidget *home)
{
    auto *button = new QToolButton(home);
    button->setObjectName(name);
    button->setText(caption);
    const qreal scale = scaleFor(button);
    button->setGeometry(QRect(place, QSize(scaled(ButtonWidth, scale), scaled(ButtonHeight, scale))));
    button->hide();
    fitCaption(button, scale);
    button->setAutoRaise(true);
    // The card's keys do what the buttons do; Tab goes from card to card, not onto these.
    button->setFocusPolicy(Qt::NoFocus);
    QPalette grey = button->palette();
    grey.setColor(QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    button->setPalette(grey);
    return button;
}

} // namespace

CardActions::CardActions(QWidget *buttonHome, QObject *parent) : QObject(parent), m_buttonHome(buttonHome)
{
    // The buttons wait far outside the visible part until a card takes them.
    m_editButton = makeButton(QStringLiteral("Btn_Edt_Post"), QStringLiteral("編集"), QPoint(3270, 1372), buttonHome);
    m_deleteButton = makeButton(QStringLiteral("Btn_Del_Post"), QStringLiteral("削除"), QPoint(3634, 1372), buttonHome);
    m_scale = scaleFor(m_editButton);
    setCaptions(false);
    connect(m_editButton, &QToolButton::clicked, this, &CardActions::editRequested);
    connect(m_deleteButton, &QToolButton::clicked, this, &CardActions::deleteRequested);
}

void CardActions::adopt(QPlainTextEdit *editMemo, QPropertyAnimation *grow, QPropertyAnimation *shrink)
{
    m_editMemo = editMemo;
    m_memoHome = editMemo->parentWidget();
    m_grow = grow;
    m_shrink = shrink;
    for (QPropertyAnimation *animation : {grow, shrink}) {
        connect(animation, &QVariantAnimation::valueChanged, this, [this, animation] {
            if (auto *card = qobject_cast<PostCard *>(animation->targetObject()))
                emit heightStepped(card);
        });
        connect(animation, &QAbstractAnimation::finished, this, &CardActions::animationFinished);
    }
    // The memo starts 5 above the text label and ends level with it, and the edited card has the
    // height its text would have as a saved card: the memo's frame and margin must take no more
    // than those 5 and the label's 2 to spare, or the last typed line would scroll out of view.
    editMemo->document()->setDocumentMargin(std::max(0, 3 - editMemo->frameWidth()));
    connect(editMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_editing)
            emit editedTextChanged();
    });
}

PostCard *CardActions::holder() const
{
    return qobject_cast<PostCard *>(m_editButton->parentWidget());
}

PostCard *CardActions::target() const
{
    return m_shrinking ? nullptr : holder();
}

PostCard *CardActions::edited() const
{
    return m_editing && m_editMemo ? qobject_cast<PostCard *>(m_editMemo->parentWidget()) : nullptr;
}

bool CardActions::isAnimating() const
{
    return (m_grow && m_grow->state() != QAbstractAnimation::Stopped) ||
           (m_shrink && m_shrink->state() != QAbstractAnimation::Stopped);
}

void CardActions::showOn(PostCard *card)
{
    m_deleteButton->setParent(card);
    m_editButton->setParent(card);
    placeButtons(card);
    m_deleteButton->show();
    m_editButton->show();
    m_editMemo->setParent(card);
    m_editMemo->hide();
}

void CardActions::hide()
{
    m_deleteButton->hide();
    m_editButton->hide();
}

void CardActions::pointAt(PostCard *card)
{
    if (!m_editing)
        showOn(card);
}

void CardActions::pointAway()
{
    if (!m_editing)
        hide();
}

bool CardActions::bringButtons(PostCard *card)
{
    if (m_editing)
        return false;
    showOn(card);
    // A card that the pointer brought the buttons to while another shrinks away is not acted on.
    return target() == card;
}

void CardActions::requestEdit(PostCard *card)
{
    if (bringButtons(card))
        emit editRequested();
}

void CardActions::requestDelete(PostCard *card)
{
    if (bringButtons(card))
        emit deleteRequested();
}

void CardActions::beginEdit(PostCard *card)
{
    m_editMemo->setParent(card);
    placeMemo(card);
    // The whole post, also where the card shows it shortened.
    memotext::SetText(m_editMemo, card->text());
    m_editMemo->show();
    m_editMemo->setFocus();
    card->textLabel()->hide();
    setCaptions(true);
}

void CardActions::endEdit()
{
    auto *card = qobject_cast<PostCard *>(m_editMemo->parentWidget());
    // The keyboard goes back to the card, framed, rather than stay on the hidden memo; while the
    // card is still the edited one, so that the view stays where it is.
    if (card && m_editMemo->window()->focusWidget() == m_editMemo)
        card->setFocus(Qt::OtherFocusReason);
    setCaptions(false);
    m_editMemo->hide();
    if (card)
        card->textLabel()->show();
}

QString CardActions::editedText() const
{
    return memotext::Text(m_editMemo);
}

void CardActions::restGrowOn(PostCard *card)
{
    if (m_grow->state() == QAbstractAnimation::Running)
        m_grow->setCurrentTime(m_grow->duration());
    m_grow->setTargetObject(card);
}

void CardActions::grow(PostCard *card)
{
    m_grow->setTargetObject(card);
    m_grow->setStartValue(0);
    m_grow->setEndValue(card->height());
    m_grow->start();
}

void CardActions::growFinished()
{
    m_grow->setTargetObject(nullptr);
}

void CardActions::refitted(const PostCard *card)
{
    if (m_grow->state() == QAbstractAnimation::Running && m_grow->targetObject() == card)
        m_grow->setEndValue(card->height());
}

void CardActions::shrink(PostCard *card)
{
    m_shrinking = card;
    m_shrink->setTargetObject(card);
    m_shrink->setStartValue(card->height());
    m_shrink->start();
}

PostCard *CardActions::takeShrunk()
{
    PostCard *card = m_shrinking;
    m_shrinking = nullptr;
    m_shrink->setTargetObject(nullptr);
    return card;
}

void CardActions::takeHome(const PostCard *card)
{
    if (!card || holder() == card) {
        for (QToolButton *button : {m_deleteButton, m_editButton}) {
            button->setParent(m_buttonHome);
            button->hide();
        }
    }
    if (!card || m_editMemo->parentWidget() == card) {
        m_editMemo->setParent(m_memoHome);
        m_editMemo->hide();
    }
    if (!card || m_grow->targetObject() == card) {
        m_grow->stop();
        m_grow->setTargetObject(nullptr);
    }
    if (!card || m_shrink->targetObject() == card) {
        m_shrink->stop();
        m_shrink->setTargetObject(nullptr);
        m_shrinking = nullptr;
    }
}

void CardActions::keepPlace(const PostCard *card)
{
    if (holder() == card)
        placeButtons(card);
    if (m_editMemo && m_editMemo->parentWidget() == card)
        placeMemo(card);
}

// The delete button 10 left of the card's right edge and the edit button 10 left of it, both 5
// above its bottom: with the design's sizes, 50 and 100 from the right and 25 from the bottom.
// キャンセル widens its button to the right, as long as that keeps 5 inside the card.
void CardActions::placeButtons(const PostCard *card)
{
    const int y = card->height() - scaled(BottomGap, m_scale) - m_deleteButton->height();
    const int browsingWidth = scaled(ButtonWidth, m_scale);
    const int deleteX = std::min(card->width() - scaled(Gap, m_scale) - browsingWidth,
                                 card->width() - scaled(BottomGap, m_scale) - m_deleteButton->width());
    m_deleteButton->move(deleteX, y);
    m_editButton->move(deleteX - scaled(Gap, m_scale) - m_editButton->width(), y);
}

// The memo reaches 5 beyond the text label on the left, the right and the top, and ends level
// with the label's bottom.
void CardActions::placeMemo(const PostCard *card)
{
    const QRect place = card->textRect().adjusted(-5, -5, 5, 0);
    m_editMemo->setFixedHeight(place.height());
    m_editMemo->setGeometry(place);
}

void CardActions::setCaptions(bool editing)
{
    m_editing = editing;
    m_editButton->setText(editing ? QStringLiteral("保存") : QStringLiteral("編集"));
    m_editButton->setToolTip(editing ? QStringLiteral("保存 (Ctrl+Enter)") : QStringLiteral("編集 (Enter / F2)"));
    m_deleteButton->setText(editing ? QStringLiteral("キャンセル") : QStringLiteral("削除"));
    m_deleteButton->setToolTip(editing ? QStringLiteral("キャンセル (Esc)") : QStringLiteral("削除 (Delete)"));
    m_deleteButton->resize(scaled(editing ? CancelWidth : ButtonWidth, m_scale), m_deleteButton->height());
    fitCaption(m_editButton, m_scale);
    fitCaption(m_deleteButton, m_scale);
    if (const PostCard *card = holder())
        placeButtons(card);
}
