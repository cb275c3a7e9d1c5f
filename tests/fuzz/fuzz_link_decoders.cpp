// Every decoder of the link grammar on any address a view could report: each address is
// decoded or refused, never thrown on, and what a decoder accepts is consistent (numbers in
// range, keys that parse under the kind) and survives being written again by the builder and
// read back, in both delivered forms.

#include "fuzz_support.h"
#include "pages/link_delivery.h"
#include "pages/link_protocol.h"
#include "core/text_normalisation.h"

#include <QUrl>

#include <array>
#include <functional>

using namespace fidario;
using fidario::fuzz::check;
using fidario::fuzz::checkEqual;

namespace
{

const std::array<QString, 11> kIndexKinds{
    QString(),           QStringLiteral("I"), QStringLiteral("G"), QStringLiteral("A"),
    QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("P"),
    QStringLiteral("F"), QStringLiteral("M"), QStringLiteral("g")};

// Runs `read` on an address written by a builder, in the forms a view receives: as the page
// holds it, and as the engine reports it (when it can).
void forEachDelivery(const QString& href, const std::function<void(const QString&)>& read)
{
    read(receiveAddress(fidario::testing::writtenAddress(href)).address);
    if (const auto serialised = fidario::testing::serialisedAddress(href))
        read(receiveAddress(*serialised).address);
}

void checkReceiving(const QString& raw)
{
    const ReceivedAddress received = receiveAddress(raw);
    checkEqual(received.tail, linkTail(received.address), "tail of the received address");
    check(received.tail.size() <= 4, "tail longer than four", raw);
    if (const auto code = contentViewLinkCode(received.tail))
        check(received.tail.contains(linkCodeText(*code)), "content code not in the tail", raw);
    if (const auto code = noteViewLinkCode(received.tail))
        check(received.tail.contains(linkCodeText(*code)), "share code not in the tail", raw);
    const QString decoded = percentDecoded(raw);
    check(decoded.size() <= raw.size(), "percent decoding made the text longer", raw);
    if (!raw.contains(u'%'))
        checkEqual(decoded, raw, "text without % changed by percent decoding");
    // Every escape the engine writes decodes back to the text (lone surrogates have no UTF-8).
    const QByteArray utf8 = raw.toUtf8();
    if (QString::fromUtf8(utf8) == raw)
        checkEqual(percentDecoded(QString::fromLatin1(QUrl::toPercentEncoding(raw))), raw,
                   "percent encoding decodes back");
}

void checkFavorite(const QString& address)
{
    const auto number = decodeFavoriteLink(address);
    if (!number)
        return;
    check(*number >= 0, "favorite number below zero", address);
    forEachDelivery(favoriteLink(LinkCode::rfa, *number), [&](const QString& again) {
        check(decodeFavoriteLink(again) == number, "favorite link written again", address);
    });
}

void checkMark(const QString& address, const QString& indexKind)
{
    const auto fields = decodeMarkLink(address, indexKind);
    if (!fields)
        return;
    const QString context = indexKind + QStringLiteral(" on ") + address;
    if (indexKind.isEmpty())
        check(isKindLetter(fields->kind), "mark kind is no kind letter", context);
    else
        checkEqual(fields->kind, UpperAscii(indexKind), "mark kind", context);
    checkEqual(fields->label, indexLabel(fields->kind), "mark label", context);
    const MarkKeyLayout layout = markKeyLayout(fields->kind);
    QString href;
    if (layout == MarkKeyLayout::SearchText) {
        check(!fields->markKey.isEmpty(), "empty search text", context);
        check(!fields->markKey.contains(u'.'), "dot in a search mark", context);
        check(fields->number >= 0 && fields->number <= 99999, "search mark number", context);
        href = searchMarkLink(LinkCode::ima, fields->number, fields->markKey);
    } else if (layout == MarkKeyLayout::NumberOnly) {
        check(fields->markKey.isEmpty() && fields->number >= 0, "favorites mark", context);
        href = markLink(LinkCode::ima, fields->kind, MarkKey{QString(), fields->number});
    } else {
        const auto key = MarkKey::parse(fields->markKey, fields->kind);
        check(key.has_value(), "mark key does not parse under its kind", context);
        check(key->number == fields->number, "mark number is not the key's", context);
        checkEqual(UpperAscii(fields->markKey), fields->markKey, "mark key upper case", context);
        href = markLink(LinkCode::ima, fields->kind, *key);
    }
    forEachDelivery(href, [&](const QString& again) {
        const auto back = decodeMarkLink(again, fields->kind);
        check(back.has_value(), "mark link written again is refused", context + u' ' + again);
        check(back->number == fields->number, "mark number written again", context);
        checkEqual(back->markKey, fields->markKey, "mark key written again", context);
    });
}

void checkMarkedReading(const QString& address)
{
    const auto fields = decodeMarkedReadingLink(address);
    if (!fields)
        return;
    check(isKindLetter(fields->kind) && fields->kind != Kind::Favorites &&
              fields->kind != Kind::MarkedReadings,
          "marked reading kind", address);
    check(fields->number >= 0 && fields->number <= 99999, "marked reading number", address);
    if (fields->kind == Kind::Search) {
        check(!fields->markKey.isEmpty(), "marked reading without text", address);
        checkEqual(UpperAscii(fields->markKey), fields->markKey, "marked text upper case", address);
        // The list's form loses the dots; only a text without them can come back whole.
        if (fields->markKey.contains(u'.'))
            return;
    } else {
        const auto key = MarkKey::parse(fields->markKey, fields->kind);
        check(key && key->number == fields->number, "marked reading key", address);
    }
    forEachDelivery(
        removeMarkedReadingLink(LinkCode::ram, fields->kind, fields->number, fields->markKey),
        [&](const QString& again) {
            const auto back = decodeMarkedReadingLink(again);
            check(back.has_value(), "marked reading written again is refused",
                  address + u' ' + again);
            check(back->fromList && back->kind == fields->kind && back->number == fields->number,
                  "marked reading written again", address + u' ' + again);
            checkEqual(back->markKey, fields->markKey, "marked reading key written again", address);
        });
}

void checkContinue(const QString& address, bool decodeAccents)
{
    const auto fields = decodeContinueReadingLink(address, decodeAccents);
    if (!fields)
        return;
    check(isKindLetter(fields->kind) && fields->kind != Kind::Favorites &&
              fields->kind != Kind::MarkedReadings,
          "continue kind", address);
    check(fields->number >= 0 && fields->number <= 99999, "continue number", address);
    if (fields->kind == Kind::Search) {
        check(!fields->markKey.isEmpty(), "continue without text", address);
    } else {
        check(MarkKey::parse(fields->markKey, fields->kind).has_value(), "continue mark key",
              address);
        checkEqual(UpperAscii(fields->markKey), fields->markKey, "continue key upper case",
                   address);
    }
    // The search detail screen's text still holds the page's entities; a text that holds "&"
    // after decoding may hold entity text, which a second reading decodes once more.
    if (!decodeAccents || fields->markKey.contains(u'&'))
        return;
    const auto readAgain = [&](const QString& again) {
        const auto back = decodeContinueReadingLink(again, true);
        check(back.has_value(), "continue link written again is refused", address + u' ' + again);
        check(back->kind == fields->kind && back->number == fields->number,
              "continue written again", address + u' ' + again);
        // An accented letter the link carried as it is (not as an entity) keeps its case on
        // the first reading and comes back as the capital the entity gives.
        check(back->markKey.compare(fields->markKey, Qt::CaseInsensitive) == 0,
              "continue key written again",
              back->markKey + QStringLiteral(" for ") + fields->markKey + QStringLiteral(" from ") +
                  address);
    };
    forEachDelivery(continueReadingLink(fields->kind, fields->number, fields->markKey), readAgain);
}

void checkIntegral(const QString& address, const QString& indexKind)
{
    const auto fields = decodeIntegralReadingLink(address, indexKind);
    if (!fields)
        return;
    const QString context = indexKind + QStringLiteral(" on ") + address;
    check(isKindLetter(fields->kind), "integral kind", context);
    check(fields->number >= 0 && fields->number <= 99999, "integral number", context);
    check(GeneralKey::parse(fields->chapterKey.format()) == fields->chapterKey, "chapter key",
          context);
    const QString index = UpperAscii(indexKind);
    const qsizetype position = fields->positionKey.size();
    check(position == 0 || ((index == Kind::AnalyticIndex || index == Kind::LiturgicalIndex) &&
                            (position == 15 || position == 10)),
          "position key", context);
    QString href;
    if (position == 15)
        href = integralReadingLink(fields->number, fields->chapterKey,
                                   *LiturgicalKey::parse(fields->positionKey));
    else if (position == 10)
        href = integralReadingLink(fields->number, fields->chapterKey,
                                   *AnalyticKey::parse(fields->positionKey));
    else
        href = integralReadingLink(fields->number, fields->chapterKey);
    forEachDelivery(href, [&](const QString& again) {
        const auto back = decodeIntegralReadingLink(again, indexKind);
        check(back.has_value(), "integral link written again is refused", context + u' ' + again);
        check(back->number == fields->number && back->chapterKey == fields->chapterKey,
              "integral link written again", context + u' ' + again);
        checkEqual(back->positionKey, fields->positionKey, "position key written again", context);
    });
}

void checkShare(const QString& address)
{
    const auto fields = decodeShareLink(address);
    if (!fields)
        return;
    check(fields->number >= 0 && fields->number <= 99999, "share number", address);
}

void checkNote(const QString& address)
{
    const auto key = decodeNoteLink(address);
    if (!key)
        return;
    check(NoteKey::parse(key->format()) == key, "note key formats back", address);
    forEachDelivery(noteLink(*key), [&](const QString& again) {
        check(decodeNoteLink(again) == key, "note link written again", address + u' ' + again);
    });
}

void checkEntryRequest(const QString& source)
{
    const EntryRequest request = entryRequestFromSource(source);
    checkEqual(UpperAscii(request.key), request.key, "entry key upper case", source);
    check(request.key.size() <= source.size(), "entry key longer than its source", source);
    check(request.stoppedAtNumber.isEmpty() || (request.stoppedAtNumber.size() == 5 &&
                                                request.stoppedAtNumber != QLatin1String("00000")),
          "stopped-at number", source);
}

void checkEscapes(const QString& text)
{
    // The search-text escapes are words, and a text may end in the beginning of one right
    // before a blank ("_marcaespaco " escapes to "_marcaespaco_marcaespaco_"): restoring is
    // only asked to take any text. The quote escape alone comes back whole.
    restoreSearchText(text);
    // What the escapes leave as it is travels percent-encoded, and is decoded on arrival.
    const QString aspas = restoreAspas(text);
    if (QString::fromUtf8(aspas.toUtf8()) == aspas)
        checkEqual(restoreAspas(percentDecoded(escapeAspas(aspas))), aspas,
                   "restored quotes escaped and restored", text);
}

void checkAddress(const QString& address)
{
    checkFavorite(address);
    for (const QString& kind : kIndexKinds)
        checkMark(address, kind);
    checkMarkedReading(address);
    checkContinue(address, true);
    checkContinue(address, false);
    for (const QString& kind : {QString(), QStringLiteral("A"), QStringLiteral("L"),
                                QStringLiteral("P"), QStringLiteral("a")})
        checkIntegral(address, kind);
    checkShare(address);
    checkNote(address);
    checkEntryRequest(address);
    if (address.startsWith(QLatin1String("http://")))
        checkEntryRequest(address.mid(7));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input as typed (UTF-8) and as UTF-16 code units; each as it comes and as a view
    // receives it (trimmed, percent-decoded).
    for (const QString& raw :
         {fidario::fuzz::utf8Text(data, size), fidario::fuzz::utf16Text(data, size)}) {
        checkReceiving(raw);
        checkEscapes(raw);
        checkAddress(raw);
        const QString received = receiveAddress(raw).address;
        if (received != raw)
            checkAddress(received);
    }
    return 0;
}
