/*
 * Turns a paragraph or a recommendation into text to share and into the address that carries it to
 * a channel. The channel table links the code of a share link to its channel and to the codes that
 * are counted. ParagraphText reads the raw text, ParagraphShareText strips and shortens it, and
 * ShareAddress encodes the result for the chosen channel. Where there is nothing to give, the
 * functions return an empty text or no value instead of throwing.
 */
#include "online/sharing.h"

#include "core/connections.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace fidario
{

namespace
{

const QString kNomePrograma = QStringLiteral("Fidario da Igreja Católica:");

// One row for each channel, searched from either side: by link code in ShareChannelOfCode and by
// channel in ShareAccessCode. A channel without a row would get no link and an empty access code.
struct ChannelRow {
    const char* code;
    ShareChannel channel;
    const char* paragraphCode;
    const char* applicationCode;
};

constexpr ChannelRow kChannels[] = {
    {"ewa", ShareChannel::WhatsApp, "CWA", "CAWA"},
    {"eem", ShareChannel::Email, "CMAIL", "CAMA"},
    {"ett", ShareChannel::Twitter, "CTWI", "CATW"},
    {"efb", ShareChannel::Facebook, "CFB", "CAFB"},
    {"igd", ShareChannel::InstagramDirect, "CIG", "CAIG"},
    {"esm", ShareChannel::Sms, "CSMS", "CASMS"},
    {"igp", ShareChannel::Instagram, "", ""},
};

// Percent-encodes a text for a query value: every character but the unreserved ones, so "&",
// "=", "+" and "#" of the text stay text.
QString queryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

std::optional<ShareChannel> ShareChannelOfCode(const QString& code)
{
    for (const ChannelRow& row : kChannels) {
        // The comparison heeds case: "ewa" finds WhatsApp, "EWA" finds nothing.
        if (code == QLatin1String(row.code))
            return row.channel;
    }
    return std::nullopt;
}

QString ShareAccessCode(ShareChannel channel, bool application)
{
    for (const ChannelRow& row : kChannels) {
        if (row.channel == channel)
            return QString::fromLatin1(application ? row.applicationCode : row.paragraphCode);
    }
    return QString();
}

QString RecommendationText(const QString& storeAddress, const QString& websiteAddress,
                           bool whatsapp)
{
    const QString name =
        whatsapp ? QStringLiteral("*") + kNomePrograma + QStringLiteral("*") : kNomePrograma;
    return name +
           QStringLiteral(
               "  Gostaria de recomendar a você o aplicativo \"Fidario\"! Baixe no Google "
               "Play pelo link ") +
           storeAddress + QStringLiteral(" Site: ") + websiteAddress;
}

QString ParagraphShareText(int number, const QString& paragraphText, const QString& websiteAddress,
                           int maxChars)
{
    // Tags are removed before the entities are decoded. An "&lt;b&gt;" in the book therefore ends
    // as the visible text "<b>" and is not taken for markup. The "&amp;" replacement comes last
    // for a similar reason: "&amp;lt;" must end as "&lt;", not as "<".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text =
        QString(paragraphText).remove(tags).replace(blanks, QStringLiteral(" ")).trimmed();
    // The markup's entities the book uses read as their characters.
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    // The limit counts UTF-16 units of the paragraph alone. The ellipsis, the program's name, the
    // number and the website are added on top, so the shared text is longer than maxChars.
    if (text.size() > maxChars)
        text = text.left(maxChars).trimmed() + QStringLiteral("…");
    QString out =
        kNomePrograma + QLatin1Char(' ') + QString::number(number) + QStringLiteral(". ") + text;
    if (!websiteAddress.trimmed().isEmpty())
        out += QStringLiteral(" Site: ") + websiteAddress.trimmed();
    return out;
}

QString ParagraphText(Connections& cnx, int number)
{
    if (!cnx.AbreConexao())
        return QString();
    CloseOnExit done(cnx, QStringLiteral("ParagraphText"));
    try {
        Query& q = cnx.FDCons;
        q.Close();
        q.SetSql(QStringLiteral(
            "SELECT NUM_DESC_TEXTO AS T FROM QLX_VW_DADOS WHERE NUM_CODIGO = :num LIMIT 1"));
        q.Bind(QStringLiteral(":num"), number);
        q.Open();
        return q.Eof() ? QString() : q.FieldAsString(QStringLiteral("T"));
    } catch (const std::exception&) {
        return QString();
    }
}

std::optional<QUrl> ShareAddress(ShareChannel channel, const QString& text,
                                 const QString& websiteAddress)
{
    switch (channel) {
    case ShareChannel::Email:
        return QUrl(QStringLiteral("mailto:?subject=") + queryValue(QStringLiteral("Fidario")) +
                    QStringLiteral("&body=") + queryValue(text));
    case ShareChannel::WhatsApp:
        return QUrl(QStringLiteral("https://wa.me/?text=") + queryValue(text));
    case ShareChannel::Twitter:
        return QUrl(QStringLiteral("https://twitter.com/intent/tweet?text=") + queryValue(text));
    case ShareChannel::Facebook: {
        // Facebook shares an address; the text goes with it as the quote.
        QString address =
            QStringLiteral("https://www.facebook.com/sharer/sharer.php?quote=") + queryValue(text);
        // When the website setting is not a usable web address, the "u" parameter is left out and
        // the quote goes alone.
        if (const auto site = WebAddress(websiteAddress))
            address += QStringLiteral("&u=") + queryValue(site->toString());
        return QUrl(address);
    }
    // Listed by name instead of under a default, so that a compiler which checks enum switches can
    // point here when a channel is added.
    case ShareChannel::InstagramDirect:
    case ShareChannel::Sms:
    case ShareChannel::Instagram:
        break;
    }
    return std::nullopt;
}

std::optional<QUrl> WebAddress(const QString& setting)
{
    // Strict mode refuses a malformed address instead of repairing it. A bare host name without a
    // scheme is parsed as a path, so its host is empty and it is refused too.
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace fidario
