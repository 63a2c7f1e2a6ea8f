#include "cardaccessible.h"

#include "postcard.h"
#include "textlines.h"
#include "timeline.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPushButton>

namespace {

// A date and the start of the post: what a screen reader says on reaching a card. The whole
// text is the description.
constexpr qsizetype NameLength = 100;

// Found by walking up at each call: while the timeline is taken down its content may still be
// asked, and by then it is no timeline any more.
const Timeline *timelineOf(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (const auto *timeline = qobject_cast<const Timeline *>(up))
            return timeline;
    }
    return nullptr;
}

class CardAccessible : public QAccessibleWidget
{
public:
    explicit CardAccessible(PostCard *card) : QAccessibleWidget(card, QAccessible::ListItem) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            const QString date = card()->dateLabel()->text();
            const QString headline = textlines::Headline(card()->text(), NameLength - date.size() - 1);
            return headline.isEmpty() ? date : date + u' ' + headline;
        }
        if (kind == QAccessible::Description)
            return card()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = state.focused;
        // A card out of view is hidden only to spare its painting: it is still in the list.
        if (state.invisible && isListed()) {
            state.invisible = false;
            state.offscreen = true;
        }
        return state;
    }

    // The two labels are the name and the description already; what visits the card and shows
    // there (its buttons, the edit memo) is offered as its children.
    int childCount() const override { return int(visitors().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> found = visitors();
        return index >= 0 && index < found.size() ? QAccessible::queryAccessibleInterface(found.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(visitors().indexOf(child->object())) : -1;
    }

private:
    PostCard *card() const { return static_cast<PostCard *>(widget()); }

    bool isListed() const
    {
        const Timeline *timeline = timelineOf(card());
        return timeline && timeline->cards().contains(card());
    }

    QList<QWidget *> visitors() const
    {
        QList<QWidget *> found;
        for (QObject *object : card()->children()) {
            auto *widget = qobject_cast<QWidget *>(object);
            if (widget && !widget->isWindow() && !widget->isHidden() && widget != card()->textLabel() &&
                widget != card()->dateLabel())
                found.append(widget);
        }
        return found;
    }
};

// The cards from the top down, as the timeline shows them, then the load-more button below them.
class CardListAccessible : public QAccessibleWidget
{
public:
    explicit CardListAccessible(QWidget *content) : QAccessibleWidget(content, QAccessible::List) {}

    int childCount() const override
    {
        const Timeline *timeline = timelineOf(widget());
        return timeline ? int(timeline->cards().size()) + 1 : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        const Timeline *timeline = timelineOf(widget());
        if (!timeline || index < 0)
            return nullptr;
        const QList<PostCard *> &cards = timeline->cards();
        if (index < cards.size())
            return QAccessible::queryAccessibleInterface(cards.at(index));
        return index == cards.size() ? QAccessible::queryAccessibleInterface(timeline->loadButton()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const Timeline *timeline = timelineOf(widget());
        if (!timeline || !child)
            return -1;
        if (child->object() == timeline->loadButton())
            return int(timeline->cards().size());
        return int(timeline->cards().indexOf(qobject_cast<PostCard *>(child->object())));
    }
};

QAccessibleInterface *cardInterfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("PostCard"))
        return new CardAccessible(static_cast<PostCard *>(object));
    if (className == QLatin1String("QWidget") && object->objectName() == QLatin1String("Box_Post_Content"))
        return new CardListAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

namespace cardaccessible {

void Install()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&cardInterfaceFor);
        return true;
    }();
}

void Announce(QObject *card, QAccessible::Event event)
{
    QAccessibleEvent announced(card, event);
    QAccessible::updateAccessibility(&announced);
}

} // namespace cardaccessible
