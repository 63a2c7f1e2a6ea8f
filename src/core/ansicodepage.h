// The ANSI code page: the narrow charset that post files and exports are written in.
// It is the locale's charset, or UTF-8 where the locale is plain ASCII.
#pragma once

#include <QByteArray>
#include <QString>

namespace ansi {

bool IsUtf8();                                  // the code page in force is UTF-8
QByteArray Encode(const QString &text);         // unmappable characters become '?'
QString Decode(const QByteArray &bytes);        // undecodable bytes become U+FFFD
QByteArray EncodeWithMark(const QString &text); // with EF BB BF in front when the code page is UTF-8

} // namespace ansi
