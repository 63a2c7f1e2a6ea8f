/*
 * On native Wayland only, adds a notice label that hides at the first click and disables the
 * always-on-top action with the reason as its tooltip. The reason quotes the action's own text, so
 * it names the item as the menu shows it.
 */
#include "platformlimits.h"

#include "platformchoice.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace platformlimits {

namespace {

// Read once, then out of the way: a click closes it.
class Notice : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepted, so the press goes no further than the label.
        event->accept();
        hide();
    }
};

} // namespace

void Show(QBoxLayout *column, QAction *alwaysTop, const QString &platformName)
{
    if (!platformchoice::IsWayland(platformName))
        return;
    const QString reason = QStringLiteral("Wayland のデスクトップでは、ウィンドウの位置の復元と「%1」ができません。")
                               .arg(alwaysTop->text());

    auto *notice = new Notice(reason, column->parentWidget());
    notice->setObjectName(QStringLiteral("Lbl_PlatformNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setContentsMargins(15, 3, 15, 3);
    notice->setToolTip(reason + QStringLiteral("\nXWayland で動かすと使えます (環境変数 QT_QPA_PLATFORM を外すか xcb "
                                               "にして起動)。\nクリックすると閉じます。"));
    column->addWidget(notice);

    alwaysTop->setEnabled(false);
    alwaysTop->setToolTip(reason);
    // A menu shows the tooltips of its items only when told to.
    for (QObject *holder : alwaysTop->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(holder))
            menu->setToolTipsVisible(true);
    }
}

} // namespace platformlimits
