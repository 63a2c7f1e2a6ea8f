#include "japanesefont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

QString JapaneseFamily(const QStringList &candidates)
{
    const QStringList installed = QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString &family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QString();
}

QString InstallJapaneseFont()
{
    QFont font = QApplication::font();
    const QString current = QFontInfo(font).family();
    if (QFontDatabase::writingSystems(current).contains(QFontDatabase::Japanese))
        return current;
    // Proportional families first: the window's texts are not set in columns.
    const QString family = JapaneseFamily({u"Noto Sans CJK JP"_s, u"Source Han Sans JP"_s, u"IPAPGothic"_s,
                                           u"IPAexGothic"_s, u"Takao PGothic"_s, u"VL PGothic"_s, u"IPAGothic"_s});
    if (family.isEmpty())
        return current;
    font.setFamilies({family});
    QApplication::setFont(font);
    return family;
}

// Fontconfig loads its configuration once per process, safely from any thread; Qt finds it loaded.
void ReadFontConfigAhead()
{
    try {
        std::thread([] { FcInit(); }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration when it needs it, as without this.
    }
}
