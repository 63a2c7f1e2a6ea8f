// Settings.ini from any bytes: reading never faults; the whole-file form reads back as itself;
// a single-key update reads back the value it set and changes no other entry.
#include "harness.h"
#include "inifile.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    settings::ParseSettings(bytes, QStringLiteral("/default/Posts"));

    const QByteArray whole = ini::Document::parse(bytes).toBytes();
    NOBRISK_REQUIRE(ini::Document::parse(whole).toBytes() == whole);

    const QString section = QStringLiteral("Content");
    const QString key = QStringLiteral("PostDir");
    const QString folder = QStringLiteral("/home/利用者/新しい フォルダ");
    const QByteArray updated = ini::SetSingleKey(bytes, section, key, folder);
    ini::Document expected = ini::Document::parse(bytes);
    expected.setValue(section, key, folder);
    NOBRISK_REQUIRE(ini::Document::parse(updated).toBytes() == expected.toBytes());
    NOBRISK_REQUIRE(settings::ParseSettings(updated, QString()).PostDir == folder);
    return 0;
}
