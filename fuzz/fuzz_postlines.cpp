// Post files from any bytes, in the UTF-8 and the CP932 code page: no fault, no line holds a
// line break, and under UTF-8 the lines read are written and read back unchanged.
#include "ansicodepage.h"
#include "harness.h"
#include "store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *charset : {"CP932", "UTF-8"}) {
        store::SetAnsiCodePage(charset);
        const QStringList lines = store::DecodePostLines(bytes);
        for (const QString &line : lines)
            NOBRISK_REQUIRE(!line.contains(u'\r') && !line.contains(u'\n'));
    }
    // Still UTF-8, which holds every character. A last line that is empty is the one thing the
    // format cannot keep: its line break reads as the end of the line before.
    const QStringList lines = store::DecodePostLines(bytes);
    if (lines.isEmpty() || !lines.last().isEmpty())
        NOBRISK_REQUIRE(store::DecodePostLines(ansi::EncodeWithMark(lines.join(QStringLiteral("\r\n")))) == lines);
    return 0;
}
