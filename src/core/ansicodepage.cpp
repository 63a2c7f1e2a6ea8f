// The ANSI code page: which charset post files are written in, and the conversions to and from it.
// Qt's own converters know only the Unicode forms, so legacy charsets such as CP932 go through
// glibc's iconv, whose CP932 follows Microsoft's table (～ is FF5E, − is 2212), as Windows does.
#include "ansicodepage.h"

#include "bytemark.h"
#include "errors.h"
#include "store.h"

#include <QtEndian>

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace {

// What the program was told to use; empty follows the locale.
QByteArray g_chosenCharset;

// iconv's name for QString's own storage, so no byte swapping is needed on either side.
const char *hostUtf16()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

bool iconvKnows(const QByteArray &charset)
{
    const iconv_t cd = iconv_open(charset.constData(), hostUtf16());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

bool isPlainAscii(const QByteArray &charset)
{
    const QByteArray name = charset.toUpper();
    return name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII" || name == "646";
}

// The charset of the current locale (QCoreApplication has called setlocale by then). Plain ASCII
// would turn every non-ASCII character of a note into '?', so UTF-8 stands in for it.
QByteArray localeCharset()
{
    const QByteArray codeset(nl_langinfo(CODESET));
    if (codeset.isEmpty() || isPlainAscii(codeset) || !iconvKnows(codeset))
        return QByteArrayLiteral("UTF-8");
    return codeset;
}

QByteArray charsetInForce()
{
    return g_chosenCharset.isEmpty() ? localeCharset() : g_chosenCharset;
}

bool isUtf8Name(const QByteArray &charset)
{
    QByteArray name = charset.toUpper();
    name.replace('-', QByteArray()).replace('_', QByteArray());
    return name == "UTF8";
}

// One iconv descriptor per direction, kept while the charset stays the same: a load reads many
// posts, and opening a converter for each would cost more than the conversion.
class Converter
{
public:
    ~Converter() { close(); }

    iconv_t get(const QByteArray &to, const QByteArray &from)
    {
        if (m_cd != iconv_t(-1) && m_to == to && m_from == from) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            return m_cd;
        }
        close();
        m_cd = iconv_open(to.constData(), from.constData());
        if (m_cd == iconv_t(-1))
            throw NobriskError(QStringLiteral("Unsupported character set: %1 to %2")
                                   .arg(QString::fromLatin1(from), QString::fromLatin1(to)));
        m_to = to;
        m_from = from;
        return m_cd;
    }

private:
    void close()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
        m_cd = iconv_t(-1);
    }

    iconv_t m_cd = iconv_t(-1);
    QByteArray m_to;
    QByteArray m_from;
};

thread_local Converter t_encoder;
thread_local Converter t_decoder;

// Output buffer that grows when iconv reports E2BIG; keeps iconv's cursor valid across growth.
template<typename Buffer> struct Output
{
    Buffer data;
    char *cursor = nullptr;
    size_t left = 0;
    static constexpr qsizetype unit = sizeof(typename Buffer::value_type);

    explicit Output(qsizetype units)
    {
        data.resize(units);
        cursor = reinterpret_cast<char *>(data.data());
        left = size_t(units * unit);
    }
    void grow()
    {
        const qsizetype used = cursor - reinterpret_cast<char *>(data.data());
        data.resize(data.size() * 2 + 16);
        cursor = reinterpret_cast<char *>(data.data()) + used;
        left = size_t(data.size() * unit - used);
    }
    Buffer finish()
    {
        data.resize((cursor - reinterpret_cast<char *>(data.data())) / unit);
        return data;
    }
};

// Runs one conversion call, growing the output as needed. Returns false with errno set on
// EILSEQ or EINVAL, leaving the input cursor at the offending sequence.
template<typename Buffer> bool convert(iconv_t cd, char **in, size_t *inLeft, Output<Buffer> &out)
{
    while (iconv(cd, in, inLeft, &out.cursor, &out.left) == size_t(-1)) {
        if (errno != E2BIG)
            return false;
        out.grow();
    }
    return true;
}

} // namespace

namespace ansi {

bool IsUtf8()
{
    return isUtf8Name(charsetInForce());
}

QByteArray Encode(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    if (IsUtf8())
        return text.toUtf8(); // Qt writes '?' for a lone surrogate, like the iconv path below
    const iconv_t cd = t_encoder.get(charsetInForce(), hostUtf16());
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
    size_t inLeft = size_t(text.size()) * sizeof(char16_t);
    Output<QByteArray> out(text.size() * 2 + 16);
    while (!convert(cd, &in, &inLeft, out)) {
        // A character the charset lacks (or a broken surrogate): one '?' for the whole character,
        // converted through iconv so that stateful charsets stay in step.
        size_t skip = sizeof(char16_t);
        if (errno == EILSEQ && inLeft >= 2 * sizeof(char16_t)) {
            const char16_t first = qFromUnaligned<char16_t>(in);
            const char16_t second = qFromUnaligned<char16_t>(in + sizeof(char16_t));
            if (QChar::isHighSurrogate(first) && QChar::isLowSurrogate(second))
                skip = 2 * sizeof(char16_t);
        }
        char16_t question = u'?';
        char *q = reinterpret_cast<char *>(&question);
        size_t qLeft = sizeof question;
        convert(cd, &q, &qLeft, out);
        in += qMin(skip, inLeft);
        inLeft -= qMin(skip, inLeft);
    }
    char *none = nullptr;
    size_t noneLeft = 0;
    convert(cd, &none, &noneLeft, out); // back to the initial shift state
    return out.finish();
}

QString Decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    // A leading EF BB BF is text here: the mark was dealt with before.
    if (IsUtf8())
        return bytemark::Utf8Text(bytes);
    const iconv_t cd = t_decoder.get(hostUtf16(), charsetInForce());
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    Output<QString> out(bytes.size() + 16);
    while (!convert(cd, &in, &inLeft, out)) {
        // An invalid byte, or a sequence cut off at the end: mark it and go on after its first byte.
        const bool cutOff = errno == EINVAL;
        while (out.left < sizeof(char16_t))
            out.grow();
        qToUnaligned(char16_t(QChar::ReplacementCharacter), out.cursor);
        out.cursor += sizeof(char16_t);
        out.left -= sizeof(char16_t);
        if (cutOff)
            break;
        ++in;
        --inLeft;
    }
    return out.finish();
}

QByteArray EncodeWithMark(const QString &text)
{
    if (IsUtf8())
        return QByteArrayLiteral("\xEF\xBB\xBF") + Encode(text);
    return Encode(text);
}

} // namespace ansi

namespace store {

void SetAnsiCodePage(const QByteArray &charset)
{
    if (!charset.isEmpty() && !isUtf8Name(charset) && !iconvKnows(charset))
        throw NobriskError(QStringLiteral("Unsupported character set: %1").arg(QString::fromLatin1(charset)));
    g_chosenCharset = charset;
}

QByteArray AnsiCodePage()
{
    return charsetInForce();
}

} // namespace store
