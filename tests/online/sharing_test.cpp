/*
 * Checks how a paragraph becomes a text to share, how a channel turns that text into an address,
 * and which access code is counted for it. Free functions are called with fixed strings and their
 * results compared, so the tests share no state and need no order. An empty optional or an empty
 * string is the expected answer where a channel, code or address does not qualify.
 */
#include "online/sharing.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace fidario;

namespace
{

// The text comes back whole from every address that carries it, whatever it holds.
TEST(Sharing, EveryChannelCarriesTheWholeText)
{
    // An unescaped "&" would end the query item after "Fé ", and "#" would start the fragment, so
    // a text cut short shows a lost escape.
    const QString text =
        QStringLiteral("Fé & caridade #1 + 2 = 3? 100% «sim»\nlinha nova; a=b&c=d");
    struct Case {
        ShareChannel channel;
        const char* scheme;
        const char* host;
        const char* item;
    };
    for (const Case& c : {Case{ShareChannel::Email, "mailto", "", "body"},
                          Case{ShareChannel::WhatsApp, "https", "wa.me", "text"},
                          Case{ShareChannel::Twitter, "https", "twitter.com", "text"},
                          Case{ShareChannel::Facebook, "https", "www.facebook.com", "quote"}}) {
        const auto url = ShareAddress(c.channel, text, QStringLiteral("https://exemplo.org"));
        ASSERT_TRUE(url.has_value()) << c.item;
        EXPECT_EQ(url->scheme(), QLatin1String(c.scheme));
        EXPECT_EQ(url->host(), QLatin1String(c.host));
        // QUrlQuery leaves a "+" as it is, so a space written as "+" would fail here.
        EXPECT_EQ(QUrlQuery(*url).queryItemValue(QLatin1String(c.item), QUrl::FullyDecoded),
                  text)
            << url->toString().toStdString();
    }
    for (ShareChannel none :
         {ShareChannel::Sms, ShareChannel::InstagramDirect, ShareChannel::Instagram})
        EXPECT_FALSE(ShareAddress(none, text, QString()).has_value());
}

TEST(Sharing, OnlyWebAddressesAreOpened)
{
    // The third address needs its outer blanks trimmed and its scheme compared without regard to
    // case.
    for (const char* good : {"https://exemplo.org", "http://exemplo.org/a?b=c", " HTTPS://x.org "})
        EXPECT_TRUE(WebAddress(QString::fromLatin1(good)).has_value()) << good;
    for (const char* bad : {"", "exemplo.org", "javascript:alert(1)", "file:///etc/passwd",
                            "mailto:a@b.c", "http://", "https://exa mple.org"})
        EXPECT_FALSE(WebAddress(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Sharing, TheCodesCountedByChannelAndWhatIsShared)
{
    EXPECT_EQ(ShareAccessCode(*ShareChannelOfCode(QStringLiteral("esm")), false),
              QStringLiteral("CSMS"));
    EXPECT_EQ(ShareAccessCode(*ShareChannelOfCode(QStringLiteral("esm")), true),
              QStringLiteral("CASMS"));
    EXPECT_EQ(ShareAccessCode(*ShareChannelOfCode(QStringLiteral("igp")), true), QString());
    EXPECT_FALSE(ShareChannelOfCode(QStringLiteral("xyz")).has_value());

    // Markup and entities go, the length is bounded, the website closes the text.
    const QString shared =
        ParagraphShareText(27, QStringLiteral("<p>O <b>desejo</b> de Deus &amp; o homem</p>"),
                           QStringLiteral("https://exemplo.org"));
    EXPECT_EQ(shared, QStringLiteral("Fidario da Igreja Católica: 27. O desejo de Deus & o "
                                     "homem Site: https://exemplo.org"));
    // The bound of 100 is for the paragraph's text; the other 40 leave room for the opening words
    // and number, 31 characters here.
    EXPECT_LE(ParagraphShareText(1, QString(5000, QLatin1Char('a')), QString(), 100).size(), 140);
}

} // namespace
