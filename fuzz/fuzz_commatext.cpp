// The comma-text decoder on any text: no fault, and every list of lines without a NUL, those it
// decodes and those cut from the input at its line feeds, survives an encode and a decode.
#include "harness.h"
#include "settings.h"

namespace {

void requireRoundTrip(const QStringList &lines)
{
    NOBRISK_REQUIRE(settings::DecodeCommaText(settings::EncodeCommaText(lines)) == lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    requireRoundTrip(settings::DecodeCommaText(text));
    // The comma text ends at a NUL, so lines that hold one cannot come back whole.
    requireRoundTrip(QString(text).remove(QChar(0)).split(u'\n'));
    return 0;
}
