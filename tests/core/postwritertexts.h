// What the two-writer test's writers post: the lines of post number i of a writer.
#pragma once

#include <QString>
#include <QStringList>

namespace postwritertexts {

inline QStringList postLines(const QString &writer, int i)
{
    return {QStringLiteral("writer ") + writer, QStringLiteral("post %1").arg(i), QStringLiteral("あ")};
}

} // namespace postwritertexts
