#include "bytemark.h"

#include <QStringDecoder>

namespace bytemark {

std::optional<QString> DecodeMarked(const QByteArray &bytes)
{
    static const struct
    {
        QByteArrayView mark;
        QStringDecoder::Encoding encoding;
    } marks[] = {{"\xEF\xBB\xBF", QStringDecoder::Utf8},
                 {"\xFF\xFE", QStringDecoder::Utf16LE},
                 {"\xFE\xFF", QStringDecoder::Utf16BE}};
    for (const auto &[mark, encoding] : marks) {
        if (bytes.startsWith(mark)) {
            // The mark is already cut off; ConvertInitialBom keeps a second one as text.
            QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            return decoder.decode(QByteArrayView(bytes).sliced(mark.size()));
        }
    }
    return std::nullopt;
}

} // namespace bytemark
