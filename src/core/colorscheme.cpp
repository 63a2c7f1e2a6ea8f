/*
 * Converts the colour scheme choice between its Settings.ini text and the Choice enum. It also
 * combines the choice with the desktop portal's answer to decide whether the window is dark.
 */
#include "colorscheme.h"

using namespace Qt::StringLiterals;

namespace colorscheme {

Choice ChoiceFromText(QStringView text)
{
    const QStringView value = text.trimmed();
    // Surrounding spaces and letter case do not matter, so " Dark " reads as Dark.
    if (value.compare(u"light", Qt::CaseInsensitive) == 0)
        return Choice::Light;
    if (value.compare(u"dark", Qt::CaseInsensitive) == 0)
        return Choice::Dark;
    return Choice::System;
}

QString TextOf(Choice choice)
{
    switch (choice) {
    case Choice::Light:
        return u"light"_s;
    case Choice::Dark:
        return u"dark"_s;
    case Choice::System:
        break;
    }
    // System breaks out of the switch to this shared return, so the function returns a value on
    // every path.
    return u"system"_s;
}

bool PortalValueIsDark(const QVariant &value)
{
    // The portal sends a uint32; a value of another kind is no answer this code understands.
    switch (value.typeId()) {
    case QMetaType::UInt:
        return value.toUInt() == 1;
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Other integer kinds are compared through toLongLong, so a signed 1 also means dark,
        // while a double or a string reaches the default.
        return value.toLongLong() == 1;
    default:
        return false;
    }
}

bool IsDark(Choice choice, bool desktopPrefersDark)
{
    return choice == Choice::Dark || (choice == Choice::System && desktopPrefersDark);
}

} // namespace colorscheme
