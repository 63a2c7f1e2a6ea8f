#include "noticeaccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<QLabel *>(widget())->text() : QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *noticeInterfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLabel") && object->objectName() == QLatin1String("Lbl_Notice"))
        return new NoticeAccessible(static_cast<QLabel *>(object));
    return nullptr;
}

} // namespace

namespace noticeaccessible {

void Install()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&noticeInterfaceFor);
        return true;
    }();
}

} // namespace noticeaccessible
