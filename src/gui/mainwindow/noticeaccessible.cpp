/*
 * Registers an accessibility factory that gives the label Lbl_Notice and the undo bar Pnl_Undo the
 * Notification role, naming a label by its text. Any other object gets nullptr from the factory,
 * which makes no interface of its own for it.
 */
#include "noticeaccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

// Named by its text where it is a label; the undo bar names itself after its message.
class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (const auto *label = qobject_cast<const QLabel *>(widget()); label && kind == QAccessible::Name)
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *noticeInterfaceFor(const QString &className, QObject *object)
{
    const QString name = object->objectName();
    if ((className == QLatin1String("QLabel") && name == QLatin1String("Lbl_Notice")) ||
        (className == QLatin1String("UndoBar") && name == QLatin1String("Pnl_Undo")))
        return new NoticeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

namespace noticeaccessible {

void Install()
{
    // The function-local static runs the lambda once, so repeated calls install the factory only
    // once.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&noticeInterfaceFor);
        return true;
    }();
}

} // namespace noticeaccessible
