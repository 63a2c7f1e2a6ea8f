#include "bytemark.h"

#include <QStringDecoder>

namespace bytemark {

namespace {

// The mark is already cut off: ConvertInitialBom keeps a second one as text.
QString decodeText(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Qt's UTF-16 decoder passes a surrogate without its partner through. It is no character and
// cannot be written back in any encoding, so it becomes U+FFFD, as undecodable bytes do.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

std::optional<QString> DecodeMarked(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return Utf8Text(view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return withoutLoneSurrogates(decodeText(QStringDecoder::Utf16LE, view.sliced(2)));
    if (view.startsWith("\xFE\xFF"))
        return withoutLoneSurrogates(decodeText(QStringDecoder::Utf16BE, view.sliced(2)));
    return std::nullopt;
}

QString Utf8Text(QByteArrayView bytes)
{
    return decodeText(QStringDecoder::Utf8, bytes);
}

} // namespace bytemark
