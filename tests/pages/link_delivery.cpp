/*
 * Works out what a link's href turns into: attributeValue resolves the character references,
 * writtenAddress stops there, and serialisedAddress goes on to a normalised http address. Both
 * take the raw attribute text, so a caller must not decode it first, or references would be
 * resolved twice.
 */
#include "link_delivery.h"

#include <QByteArray>

#include <array>
#include <utility>

namespace fidario::testing
{

namespace
{

// Every name ends in a semicolon, so none is a prefix of another and the order is free. A count
// above the number of entries would leave null names at the end.
constexpr std::array<std::pair<const char*, char16_t>, 19> kReferences{{
    {"&amp;", u'&'},    {"&quot;", u'"'},   {"&lt;", u'<'},     {"&gt;", u'>'},
    {"&reg;", u'®'},    {"&copy;", u'©'},   {"&szlig;", u'ß'},  {"&Yacute;", u'Ý'},
    {"&yacute;", u'ý'}, {"&THORN;", u'Þ'},  {"&thorn;", u'þ'},  {"&Aacute;", u'Á'},
    {"&aacute;", u'á'}, {"&Atilde;", u'Ã'}, {"&atilde;", u'ã'}, {"&Ccedil;", u'Ç'},
    {"&ccedil;", u'ç'}, {"&Eacute;", u'É'}, {"&eacute;", u'é'},
}};

bool isHostCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_' || c == u'.';
}

QString percentEncodedPath(const QString& path)
{
    QString out;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        const char16_t u = c.unicode();
        // The percent sign counts as plain, so escapes already in the path are not encoded again;
        // é becomes %C3%A9.
        const bool plain = u > 0x20 && u < 0x7f && u != u'"' && u != u'<' && u != u'>' &&
                           u != u'`' && u != u'{' && u != u'}';
        if (plain) {
            out.append(c);
            continue;
        }
        // A character beyond the BMP (a surrogate pair) is one UTF-8 sequence.
        const qsizetype units =
            c.isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate() ? 2 : 1;
        for (const char byte : path.mid(i, units).toUtf8())
            out.append(QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper());
        // The loop adds one more, so a pair is passed as a whole.
        i += units - 1;
    }
    return out;
}

} // namespace

// A single pass that does not read its own output again: &amp;lt; gives &lt;. Unknown references
// stay as written.
QString attributeValue(const QString& href)
{
    QString out;
    qsizetype pos = 0;
    while (pos < href.size()) {
        bool replaced = false;
        if (href.at(pos) == u'&') {
            for (const auto& [name, character] : kReferences) {
                const QLatin1String reference(name);
                if (QStringView(href).mid(pos).startsWith(reference)) {
                    out.append(QChar(character));
                    pos += reference.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out.append(href.at(pos++));
    }
    return out;
}

QString writtenAddress(const QString& href)
{
    return attributeValue(href);
}

// Returns no value for an empty or unacceptable host; text without the http scheme comes back
// decoded but otherwise unchanged.
std::optional<QString> serialisedAddress(const QString& href)
{
    const QString address = attributeValue(href);
    const QLatin1String scheme("http://");
    if (!address.startsWith(scheme))
        return address;
    const QString rest = address.mid(scheme.size());
    qsizetype end = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c == u'/' || c == u'?' || c == u'#' || c == u'\\') {
            end = i;
            break;
        }
    }
    QString host = end < 0 ? rest : rest.left(end);
    if (host.endsWith(u':'))
        host.chop(1); // the empty port
    if (host.isEmpty())
        return std::nullopt;
    // A written port such as :80 keeps its colon and is rejected here.
    for (const QChar c : host) {
        if (!isHostCharacter(c))
            return std::nullopt;
    }
    host = host.toLower();
    // With nothing after the host a slash is added: ABC.qlx ends as abc.qlx/.
    if (end < 0)
        return scheme + host + u'/';
    return scheme + host + percentEncodedPath(rest.mid(end));
}

} // namespace fidario::testing
