// Fixtures shared by the tests: post trees in temporary folders and raw file bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testutil {

// Writes bytes to a file, creating its folders; fails the test on error.
void writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);
// Makes postDir/<first 8 of id>/<id>.txt holding UTF-8 text without a byte-order mark,
// for tests run under the UTF-8 code page. Returns the file's path.
QString makePost(const QString &postDir, const QString &id, const QByteArray &bytes);
// Makes empty folders postDir/<name> for each name.
void makeFolders(const QString &postDir, const QStringList &names);
// The path of a file in tests/data.
QString dataFile(const QString &name);

} // namespace testutil
