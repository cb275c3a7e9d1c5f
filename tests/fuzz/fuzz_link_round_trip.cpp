// Links written by the builders from fuzzed values and read back by the decoders, in both
// forms a view receives (as the page holds them, and as the engine reports them). Numbers,
// keys and texts come back as written.
//
// The search-text links drop every "." and use "v_aspas", "_marca_percentual_" and
// "_marcaespaco_" as escapes: their texts are only required to come back when they hold none
// of those.

#include "fuzz_support.h"
#include "pages/link_delivery.h"
#include "pages/link_protocol.h"
#include "search/search.h"
#include "core/text_normalisation.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <functional>

using namespace fidario;
using fidario::fuzz::check;
using fidario::fuzz::checkEqual;

namespace
{

void forEachDelivery(const QString& href, const std::function<void(const QString&)>& read)
{
    read(receiveAddress(fidario::testing::writtenAddress(href)).address);
    if (const auto serialised = fidario::testing::serialisedAddress(href))
        read(receiveAddress(*serialised).address);
}

// A field of a key: a code, "00000", or (where allowed) a marker in either case.
KeyField field(FuzzedDataProvider& in, bool allowZero, bool allowIntroduction)
{
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return KeyField();
    case 1:
        if (allowZero)
            return *KeyField::parse(in.ConsumeBool() ? u"0000Z" : u"0000z", true);
        break;
    case 2:
        if (allowIntroduction)
            return *KeyField::parse(in.ConsumeBool() ? u"0000I" : u"0000i", false, true);
        break;
    default:
        break;
    }
    return KeyField::code(in.ConsumeIntegralInRange(0, 99999));
}

GeneralKey generalKey(FuzzedDataProvider& in)
{
    GeneralKey k;
    k.PAR = field(in, false, false);
    k.SEC = field(in, false, false);
    k.CAP = field(in, true, false);
    k.ART = field(in, true, false);
    k.PRG = field(in, true, false);
    k.TOP = field(in, true, true);
    k.NUM = field(in, false, false);
    k.TIT = field(in, false, false);
    return k;
}

AnalyticKey analyticKey(FuzzedDataProvider& in)
{
    return AnalyticKey{field(in, false, false), field(in, false, false)};
}

LiturgicalKey liturgicalKey(FuzzedDataProvider& in)
{
    return LiturgicalKey{field(in, false, false), field(in, false, false), field(in, false, false)};
}

int paragraph(FuzzedDataProvider& in)
{
    return in.ConsumeIntegralInRange(0, 99999);
}

// A free text: UTF-8, or UTF-16 code units. A page is UTF-8, where a lone surrogate has no
// place: those become "?".
QString freeText(FuzzedDataProvider& in)
{
    const std::string bytes = in.ConsumeRandomLengthString(200);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (in.ConsumeBool())
        return QString::fromUtf8(fidario::fuzz::utf16Text(data, bytes.size()).toUtf8());
    return fidario::fuzz::utf8Text(data, bytes.size());
}

// The decoders refuse a text with a control character, taking it for a forged address; the
// builders write each as a blank, so a text comes back with blanks in their place.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

QString controlsAsBlanks(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return text;
}

// A text the search-text links carry whole: not empty, without "." and without the escape
// words. The words are not escaped themselves, so a text that ends in the beginning of one
// right before the sign it stands for ("_marcaespaco " escapes to "_marcaespaco_marcaespaco_")
// reads back otherwise: those are left out too.
bool carriedWhole(const QString& text)
{
    return !text.isEmpty() && !hasControlCharacter(text) && !text.contains(u'.') &&
           !text.contains(QLatin1String("v_aspas")) &&
           !text.contains(QLatin1String("_marca_percentual_")) &&
           !text.contains(QLatin1String("_marcaespaco_")) &&
           restoreSearchText(percentDecoded(escapeSearchText(text))) == text;
}

// The same characters, up to letter case, one for one.
bool sameButCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).toUpper() != b.at(i).toUpper())
            return false;
    return true;
}

void entryLinks(FuzzedDataProvider& in)
{
    // The index view hands the address without "http://" to the content builder.
    auto requested = [](const QString& address) {
        return entryRequestFromSource(QStringView(address).mid(7)).key;
    };
    const GeneralKey general = generalKey(in);
    forEachDelivery(entryLink(general), [&](const QString& a) {
        checkEqual(requested(a), UpperAscii(general.format()), "general entry link", a);
    });
    const AnalyticKey analytic = analyticKey(in);
    forEachDelivery(entryLink(analytic), [&](const QString& a) {
        checkEqual(requested(a), analytic.format(), "analytic entry link", a);
    });
    const LiturgicalKey liturgical = liturgicalKey(in);
    forEachDelivery(entryLink(liturgical), [&](const QString& a) {
        checkEqual(requested(a), liturgical.format(), "liturgical entry link", a);
    });
}

void favoriteLinks(FuzzedDataProvider& in)
{
    const LinkCode code = std::array{LinkCode::ifv, LinkCode::rfv, LinkCode::ifa,
                                     LinkCode::rfa}[in.ConsumeIntegralInRange(0, 3)];
    const int number = in.ConsumeIntegralInRange(0, 999999999);
    forEachDelivery(favoriteLink(code, number), [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == code, "favorite link code", a);
        check(decodeFavoriteLink(a) == number, "favorite number", a);
    });
}

const std::array<LinkCode, 4> kMarkCodes{LinkCode::imt, LinkCode::rmt, LinkCode::ima,
                                         LinkCode::rma};

// A mark key of an index kind, laid out for that kind.
MarkKey markKeyOf(FuzzedDataProvider& in, QStringView kind)
{
    switch (markKeyLayout(kind)) {
    case MarkKeyLayout::Analytic:
        return MarkKey{analyticKey(in).format(), paragraph(in)};
    case MarkKeyLayout::Liturgical:
        return MarkKey{liturgicalKey(in).format(), paragraph(in)};
    case MarkKeyLayout::NumberOnly:
        return MarkKey{QString(), paragraph(in)};
    default:
        return MarkKey{generalKey(in).format(), paragraph(in)};
    }
}

void markLinks(FuzzedDataProvider& in)
{
    const LinkCode code = kMarkCodes[in.ConsumeIntegralInRange(0, 3)];
    const QString kind =
        std::array{Kind::BriefIndex,      Kind::GeneralIndex,    Kind::AnalyticIndex,
                   Kind::LiturgicalIndex, Kind::IntegralReading, Kind::FollowingParagraphs,
                   Kind::Favorites}[in.ConsumeIntegralInRange(0, 6)];
    const MarkKey key = markKeyOf(in, kind);
    const QString expectedKey = kind == Kind::Favorites ? QString() : UpperAscii(key.format());
    forEachDelivery(markLink(code, kind, key), [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == code, "mark link code", a);
        // Read under the screen's kind, and under the kind the link carries.
        for (const QString& readAs : {QString(kind), QString()}) {
            const auto fields = decodeMarkLink(a, readAs);
            check(fields.has_value(), "mark link refused", readAs + u' ' + a);
            check(fields->kind == kind && fields->number == key.number, "mark kind and number",
                  readAs + u' ' + a);
            checkEqual(fields->markKey, expectedKey, "mark key", a);
        }
    });
}

void searchMarkLinks(FuzzedDataProvider& in)
{
    const LinkCode code = kMarkCodes[in.ConsumeIntegralInRange(0, 3)];
    const int number = paragraph(in);
    const QString written = freeText(in);
    const QString text = controlsAsBlanks(written);
    if (!carriedWhole(text))
        return;
    forEachDelivery(searchMarkLink(code, number, written), [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == code, "search mark link code", a);
        for (const QString& readAs : {QString(Kind::Search), QString()}) {
            const auto fields = decodeMarkLink(a, readAs);
            check(fields.has_value(), "search mark link refused", readAs + u' ' + a);
            check(fields->kind == Kind::Search && fields->number == number,
                  "search mark kind and number", a);
            checkEqual(fields->markKey, text, "search mark text", a);
        }
    });
}

void markedReadingLinks(FuzzedDataProvider& in)
{
    const LinkCode code = in.ConsumeBool() ? LinkCode::rmm : LinkCode::ram;
    const QString kind =
        std::array{Kind::BriefIndex,      Kind::GeneralIndex,    Kind::AnalyticIndex,
                   Kind::LiturgicalIndex, Kind::IntegralReading, Kind::FollowingParagraphs,
                   Kind::Search}[in.ConsumeIntegralInRange(0, 6)];
    int number = 0;
    QString markUrl;
    if (kind == Kind::Search) {
        // A marked reading stores the search text as the search compares it.
        number = paragraph(in);
        markUrl = NormalisedSearchText(freeText(in));
        if (!carriedWhole(markUrl))
            return;
    } else {
        const MarkKey key = markKeyOf(in, kind);
        number = key.number;
        markUrl = UpperAscii(key.format());
    }
    forEachDelivery(removeMarkedReadingLink(code, kind, number, markUrl), [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == code, "marked reading link code", a);
        const auto fields = decodeMarkedReadingLink(a);
        check(fields.has_value(), "marked reading link refused", a);
        check(fields->fromList && fields->kind == kind && fields->number == number,
              "marked reading kind and number", a);
        checkEqual(fields->markKey, markUrl, "marked reading key", a);
    });
}

void continueReadingLinks(FuzzedDataProvider& in)
{
    const QString kind =
        std::array{Kind::BriefIndex,      Kind::GeneralIndex,    Kind::AnalyticIndex,
                   Kind::LiturgicalIndex, Kind::IntegralReading, Kind::FollowingParagraphs,
                   Kind::Search}[in.ConsumeIntegralInRange(0, 6)];
    const int number = paragraph(in);
    QString markUrl;
    if (kind == Kind::Search) {
        markUrl = NormalisedSearchText(freeText(in));
        if (!carriedWhole(markUrl))
            return;
    } else {
        markUrl = UpperAscii(markKeyOf(in, kind).format());
    }
    forEachDelivery(continueReadingLink(kind, number, markUrl), [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == LinkCode::clm, "continue link code", a);
        const auto fields = decodeContinueReadingLink(a, true);
        check(fields.has_value(), "continue link refused", a);
        check(fields->kind == kind && fields->number == number, "continue kind and number", a);
        // The detail screen reads the text back in capitals (accented letters too). The
        // accents travel as entities, so entities the text holds itself ("&lt;") come back
        // read: only a text without "&" comes back as it went.
        checkEqual(UpperAscii(fields->markKey), fields->markKey, "continue key upper case", a);
        if (!markUrl.contains(u'&'))
            check(sameButCase(fields->markKey, markUrl), "continue key",
                  fields->markKey + QStringLiteral(" for ") + markUrl + QStringLiteral(" from ") +
                      a);
        if (kind != Kind::Search)
            checkEqual(fields->markKey, markUrl, "continue mark key", a);
        // The search detail screen gets the text with its accents still as entities.
        const auto plain = decodeContinueReadingLink(a, false);
        check(plain && plain->kind == kind && plain->number == number,
              "continue link without accents", a);
        checkEqual(UpperAscii(Acentos(QStringLiteral("D"), plain->markKey)), fields->markKey,
                   "continue key without accents", a);
    });
}

void integralReadingLinks(FuzzedDataProvider& in)
{
    const int number = paragraph(in);
    const GeneralKey chapter = generalKey(in);
    const int origin = in.ConsumeIntegralInRange(0, 2);
    const LiturgicalKey day = liturgicalKey(in);
    const AnalyticKey theme = analyticKey(in);
    QString href;
    if (origin == 0)
        href = integralReadingLink(number, chapter);
    else if (origin == 1)
        href = integralReadingLink(number, chapter, day);
    else
        href = integralReadingLink(number, chapter, theme);
    forEachDelivery(href, [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == LinkCode::lti, "integral link code", a);
        for (const QString& index :
             {QString(), QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("P")}) {
            const auto fields = decodeIntegralReadingLink(a, index);
            check(fields.has_value(), "integral link refused", index + u' ' + a);
            check(fields->kind == Kind::IntegralReading && fields->number == number,
                  "integral kind and number", index + u' ' + a);
            check(fields->chapterKey == chapter, "chapter key", index + u' ' + a);
            // The position is the liturgical day when it reads above 0, else the theme.
            QString position;
            if (index == Kind::AnalyticIndex || index == Kind::LiturgicalIndex) {
                if (origin == 1 && day.format().toLongLong() > 0)
                    position = day.format();
                else if (origin == 2 && theme.format().toLongLong() >= 1)
                    position = theme.format();
            }
            checkEqual(fields->positionKey, position, "position key", index + u' ' + a);
        }
    });
}

void shareLinks(FuzzedDataProvider& in)
{
    const int number = paragraph(in);
    const QString text = freeText(in);
    // Five characters, one beyond the BMP whole, control characters as blanks: never half a
    // character, never a sample its receiver refuses.
    const QString sample = shareSample(text);
    check(!hasControlCharacter(sample), "share sample with a control character", sample);
    check(sample.isEmpty() || !sample.back().isHighSurrogate(), "share sample cut in a character",
          text);
    check(sample == controlsAsBlanks(text.left(sample.size())) && sample.size() <= 6 &&
              (sample.size() >= 4 || sample.size() == text.size()),
          "share sample is the text's beginning", text);
    if (sample.contains(QLatin1String("v_aspas")))
        return;
    forEachDelivery(shareLink(number, text), [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == LinkCode::cmp, "share link code", a);
        const auto fields = decodeShareLink(a);
        check(fields.has_value() && fields->number == number, "share link", a);
        checkEqual(fields->sample, sample, "share sample", a);
    });
}

void noteLinks(FuzzedDataProvider& in)
{
    const NoteKey key{in.ConsumeIntegralInRange(0, 9999), in.ConsumeIntegralInRange(0, 9999),
                      in.ConsumeIntegralInRange(0, 9999), in.ConsumeIntegralInRange(0, 999),
                      paragraph(in)};
    forEachDelivery(noteLink(key), [&](const QString& a) {
        check(contentViewLinkCode(linkTail(a)) == LinkCode::vnt, "note link code", a);
        check(decodeNoteLink(a) == key, "note link", a);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // The last byte picks the link; the rest gives its values (numbers from the end, texts
    // from the front).
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
        entryLinks(in);
        break;
    case 1:
        favoriteLinks(in);
        break;
    case 2:
        markLinks(in);
        break;
    case 3:
        searchMarkLinks(in);
        break;
    case 4:
        markedReadingLinks(in);
        break;
    case 5:
        continueReadingLinks(in);
        break;
    case 6:
        integralReadingLinks(in);
        break;
    case 7:
        shareLinks(in);
        break;
    default:
        noteLinks(in);
        break;
    }
    return 0;
}
