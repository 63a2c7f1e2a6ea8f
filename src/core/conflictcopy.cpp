#include "conflictcopy.h"

#include <QRegularExpression>

namespace conflictcopy {

QString OriginalName(const QString &fileName)
{
    // Every load asks this of every file: the plain names of posts skip the patterns.
    if (!fileName.contains(u"conflict"))
        return {};
    // Each pattern captures the original's base name and its extension (which may be absent).
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(^(.+)\.sync-conflict-\d{8}-\d{6}-[A-Za-z0-9]+(\.[^.]*)?$)")),
        QRegularExpression(
            QStringLiteral(R"(^(.+) \(conflicted copy (?:.+ )?\d{4}-\d{2}-\d{2} \d{6}(?: \(\d+\))?\)(\.[^.]*)?$)")),
        QRegularExpression(QStringLiteral(u"^(.+) \\(.+['\u2019]s conflicted copy[^)]*(?:\\(\\d+\\))?\\)(\\.[^.]*)?$")),
    };
    for (const QRegularExpression &pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(fileName);
        if (match.hasMatch())
            return match.captured(1) + match.captured(2);
    }
    return {};
}

} // namespace conflictcopy
