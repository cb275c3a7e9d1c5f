#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fidario::fuzz
{

// A text for the report: printable ASCII as it is, anything else as \uXXXX.
inline QString shown(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// Stops the run on a broken property: libFuzzer reports the abort and keeps the input.
[[noreturn]] inline void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "\nfuzz check failed: %s\n  %s\n", what,
                 shown(detail).toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool ok, const char* what, const QString& detail = QString())
{
    if (!ok)
        fail(what, detail);
}

// Two texts that must be equal; the message shows both.
inline void checkEqual(const QString& got, const QString& expected, const char* what,
                       const QString& context = QString())
{
    if (got != expected)
        fail(what, QStringLiteral("got [%1], expected [%2] (%3)").arg(got, expected, context));
}

// The input as UTF-8 text (an invalid sequence becomes U+FFFD).
inline QString utf8Text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as UTF-16 code units, so lone surrogates and every other code unit occur too.
inline QString utf16Text(const std::uint8_t* data, std::size_t size)
{
    QString out(qsizetype(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        out[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return out;
}

} // namespace fidario::fuzz
