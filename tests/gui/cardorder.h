// The post IDs of the cards as the timeline shows them, from the top down, read from what an
// outside test can see: the direct children of the timeline's content widget and their places.
#pragma once

#include <QAbstractButton>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <algorithm>

inline QStringList cardOrder(const QWidget *window)
{
    const QWidget *content = window->findChild<QScrollArea *>(QStringLiteral("Box_Post"))->widget();
    QList<const QWidget *> cards;
    for (const QObject *child : content->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && widget->objectName().startsWith(QLatin1String("Pnl_Post_")))
            cards.append(widget);
    }
    std::stable_sort(cards.begin(), cards.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    QStringList ids;
    int bottom = 0;
    for (const QWidget *card : cards) {
        // Stacked: no card overlaps the one above it.
        if (card->y() < bottom)
            return {QStringLiteral("%1 overlaps the card above").arg(card->objectName())};
        bottom = card->y() + card->height();
        ids.append(card->objectName().mid(9));
    }
    // The load-more button stays last, below every card.
    const auto *more = content->findChild<QAbstractButton *>(QStringLiteral("Btn_Load_00000000000000"));
    if (more->y() < bottom)
        return {QStringLiteral("load-more button above a card")};
    return ids;
}
