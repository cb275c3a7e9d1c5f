#include "pages/link_protocol.h"

#include "core/text_normalisation.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace fidario
{

namespace
{

constexpr QLatin1String kScheme{"http://"};
// The embedded "http://" as the engine reports it inside a path: the empty port is dropped
// together with its colon.
constexpr QLatin1String kReportedPrefix{"http//"};

constexpr QLatin1String kAspas{"v_aspas"};
constexpr QLatin1String kPercentual{"_marca_percentual_"};
constexpr QLatin1String kEspaco{"_marcaespaco_"};

struct CodeName {
    LinkCode code;
    const char* text;
};

constexpr std::array<CodeName, 25> kCodeNames{{
    {LinkCode::qlx, "qlx"}, {LinkCode::tem, "tem"}, {LinkCode::lit, "lit"}, {LinkCode::ifv, "ifv"},
    {LinkCode::rfv, "rfv"}, {LinkCode::ifa, "ifa"}, {LinkCode::rfa, "rfa"}, {LinkCode::imt, "imt"},
    {LinkCode::rmt, "rmt"}, {LinkCode::ima, "ima"}, {LinkCode::rma, "rma"}, {LinkCode::rmm, "rmm"},
    {LinkCode::ram, "ram"}, {LinkCode::clm, "clm"}, {LinkCode::lti, "lti"}, {LinkCode::cmp, "cmp"},
    {LinkCode::vnt, "vnt"}, {LinkCode::dic, "dic"}, {LinkCode::ewa, "ewa"}, {LinkCode::eem, "eem"},
    {LinkCode::ett, "ett"}, {LinkCode::efb, "efb"}, {LinkCode::igd, "igd"}, {LinkCode::esm, "esm"},
    {LinkCode::igp, "igp"},
}};

// The order in which a content view tries the link codes.
constexpr std::array<LinkCode, 15> kContentViewDispatch{
    LinkCode::dic, LinkCode::clm, LinkCode::lti, LinkCode::cmp, LinkCode::ifa,
    LinkCode::rfa, LinkCode::ima, LinkCode::rma, LinkCode::rmm, LinkCode::ram,
    LinkCode::vnt, LinkCode::imt, LinkCode::rmt, LinkCode::ifv, LinkCode::rfv,
};

constexpr std::array<LinkCode, 7> kShareChannels{
    LinkCode::ewa, LinkCode::eem, LinkCode::ett, LinkCode::efb,
    LinkCode::igd, LinkCode::esm, LinkCode::igp,
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// A paragraph number of one to nine digits.
std::optional<int> numberValue(QStringView text)
{
    if (text.size() > 9 || !allDigits(text))
        return std::nullopt;
    return text.toInt();
}

// Exactly five digits.
std::optional<int> fiveDigitNumber(QStringView text)
{
    if (text.size() != 5)
        return std::nullopt;
    return numberValue(text);
}

// A text a link may carry once received: no control characters (a link never writes them
// unescaped, and they come only from a forged address).
bool readableText(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString upperLetter(QChar c)
{
    return UpperAscii(QString(c));
}

QString withoutDots(QStringView text)
{
    QString out = text.toString();
    out.remove(u'.');
    return out;
}

// The payload and link code of an address in either delivered form: "http://" + payload + "."
// + code, with the "/" the engine appends to a host-only address.
struct LinkParts {
    QStringView payload;
    LinkCode code;
};

std::optional<LinkParts> splitLink(QStringView address)
{
    if (!address.startsWith(kScheme, Qt::CaseInsensitive))
        return std::nullopt;
    QStringView body = address.mid(kScheme.size());
    if (body.endsWith(u'/'))
        body.chop(1);
    if (body.size() < 4 || body.at(body.size() - 4) != u'.')
        return std::nullopt;
    const auto code = linkCodeFromText(body.right(3));
    if (!code)
        return std::nullopt;
    return LinkParts{body.left(body.size() - 4), *code};
}

std::optional<LinkParts> splitLink(QStringView address, std::initializer_list<LinkCode> codes)
{
    auto parts = splitLink(address);
    if (!parts)
        return std::nullopt;
    for (const LinkCode c : codes) {
        if (c == parts->code)
            return parts;
    }
    return std::nullopt;
}

// Skips an embedded "http://" in either delivered form, if the text starts with one.
QStringView skipEmbeddedPrefix(QStringView text, bool* found = nullptr)
{
    for (const QLatin1String prefix : {kReportedPrefix, kScheme}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            if (found)
                *found = true;
            return text.mid(prefix.size());
        }
    }
    if (found)
        *found = false;
    return text;
}

QString codeSuffix(LinkCode code)
{
    return u'.' + linkCodeText(code);
}

QString fiveZeros(int groups)
{
    return QString(groups * 5, u'0');
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString linkCodeText(LinkCode code)
{
    for (const CodeName& n : kCodeNames) {
        if (n.code == code)
            return QLatin1String(n.text);
    }
    return {};
}

std::optional<LinkCode> linkCodeFromText(QStringView text)
{
    for (const CodeName& n : kCodeNames) {
        if (text == QLatin1String(n.text))
            return n.code;
    }
    return std::nullopt;
}

bool isKindLetter(QStringView text)
{
    return text.size() == 1 && QStringView(u"IGALTSPFM").contains(text.at(0));
}

QString indexLabel(QStringView kind)
{
    const QString k = UpperAscii(kind.toString());
    if (k == Kind::Search)
        return QStringLiteral("Pesquisa");
    if (k == Kind::AnalyticIndex)
        return QStringLiteral("Índice Analítico");
    if (k == Kind::LiturgicalIndex)
        return QStringLiteral("Índice Litúrgico");
    if (k == Kind::BriefIndex)
        return QStringLiteral("Índice Breve");
    if (k == Kind::GeneralIndex)
        return QStringLiteral("Índice Geral");
    return QStringLiteral("Índice ");
}

QString padNumber(int number)
{
    return AdicionaZeroEsquerda(QString::number(number), 5);
}

// ---------------------------------------------------------------------------------------------
// Entry keys

KeyField KeyField::code(int value)
{
    return KeyField(padNumber(value));
}

KeyField KeyField::levelZero()
{
    return KeyField(QStringLiteral("0000Z"));
}

KeyField KeyField::introduction()
{
    return KeyField(QStringLiteral("0000i"));
}

std::optional<KeyField> KeyField::parse(QStringView text, bool allowZero, bool allowIntroduction)
{
    if (text.size() != 5)
        return std::nullopt;
    if (allDigits(text))
        return KeyField(text.toString());
    if (!text.startsWith(QLatin1String("0000")))
        return std::nullopt;
    const QChar marker = text.at(4);
    if (allowZero && (marker == u'Z' || marker == u'z'))
        return KeyField(text.toString());
    if (allowIntroduction && (marker == u'I' || marker == u'i'))
        return KeyField(text.toString());
    return std::nullopt;
}

bool KeyField::isLevelZero() const
{
    return m_text.compare(QLatin1String("0000Z"), Qt::CaseInsensitive) == 0;
}

bool KeyField::isIntroduction() const
{
    return m_text.compare(QLatin1String("0000I"), Qt::CaseInsensitive) == 0;
}

int KeyField::value() const
{
    return allDigits(m_text) ? m_text.toInt() : 0;
}

std::optional<GeneralKey> GeneralKey::parse(QStringView text)
{
    if (text.size() != Length)
        return std::nullopt;
    auto field = [&](int i, bool zero, bool intro) {
        return KeyField::parse(text.mid(i * 5, 5), zero, intro);
    };
    const auto par = field(0, false, false);
    const auto sec = field(1, false, false);
    const auto cap = field(2, true, false);
    const auto art = field(3, true, false);
    const auto prg = field(4, true, false);
    const auto top = field(5, true, true);
    const auto num = field(6, false, false);
    const auto tit = field(7, false, false);
    if (!par || !sec || !cap || !art || !prg || !top || !num || !tit)
        return std::nullopt;
    return GeneralKey{*par, *sec, *cap, *art, *prg, *top, *num, *tit};
}

GeneralKey GeneralKey::chapter(int par, int sec, int cap)
{
    GeneralKey key;
    key.PAR = KeyField::code(par);
    key.SEC = KeyField::code(sec);
    key.CAP = KeyField::code(cap);
    return key;
}

QString GeneralKey::format() const
{
    return PAR.text() + SEC.text() + CAP.text() + ART.text() + PRG.text() + TOP.text() +
           NUM.text() + TIT.text();
}

std::optional<AnalyticKey> AnalyticKey::parse(QStringView text)
{
    if (text.size() != Length)
        return std::nullopt;
    const auto tem = KeyField::parse(text.mid(0, 5));
    const auto ste = KeyField::parse(text.mid(5, 5));
    if (!tem || !ste)
        return std::nullopt;
    return AnalyticKey{*tem, *ste};
}

QString AnalyticKey::format() const
{
    return TEM.text() + STE.text();
}

std::optional<LiturgicalKey> LiturgicalKey::parse(QStringView text)
{
    if (text.size() != Length)
        return std::nullopt;
    const auto ano = KeyField::parse(text.mid(0, 5));
    const auto tmp = KeyField::parse(text.mid(5, 5));
    const auto dia = KeyField::parse(text.mid(10, 5));
    if (!ano || !tmp || !dia)
        return std::nullopt;
    return LiturgicalKey{*ano, *tmp, *dia};
}

QString LiturgicalKey::format() const
{
    return ANO.text() + TMP.text() + DIA.text();
}

MarkKeyLayout markKeyLayout(QStringView kind)
{
    const QString k = UpperAscii(kind.toString());
    if (k == Kind::Search)
        return MarkKeyLayout::SearchText;
    if (k == Kind::Favorites)
        return MarkKeyLayout::NumberOnly;
    if (k == Kind::AnalyticIndex)
        return MarkKeyLayout::Analytic;
    if (k == Kind::LiturgicalIndex)
        return MarkKeyLayout::Liturgical;
    return MarkKeyLayout::General;
}

std::optional<MarkKey> MarkKey::parse(QStringView text, QStringView kind)
{
    qsizetype keyLength = 0;
    bool keyValid = false;
    switch (markKeyLayout(kind)) {
    case MarkKeyLayout::General:
        keyLength = GeneralKey::Length;
        keyValid = GeneralKey::parse(text.left(keyLength)).has_value();
        break;
    case MarkKeyLayout::Analytic:
        keyLength = AnalyticKey::Length;
        keyValid = AnalyticKey::parse(text.left(keyLength)).has_value();
        break;
    case MarkKeyLayout::Liturgical:
        keyLength = LiturgicalKey::Length;
        keyValid = LiturgicalKey::parse(text.left(keyLength)).has_value();
        break;
    case MarkKeyLayout::SearchText:
    case MarkKeyLayout::NumberOnly:
        return std::nullopt;
    }
    if (!keyValid || text.size() != keyLength + 5)
        return std::nullopt;
    const auto number = fiveDigitNumber(text.mid(keyLength, 5));
    if (!number)
        return std::nullopt;
    return MarkKey{text.left(keyLength).toString(), *number};
}

QString MarkKey::format() const
{
    return entryKey + padNumber(number);
}

std::optional<NoteKey> NoteKey::parse(QStringView text)
{
    if (text.size() != 20 || !allDigits(text))
        return std::nullopt;
    return NoteKey{text.mid(0, 4).toInt(), text.mid(4, 4).toInt(), text.mid(8, 4).toInt(),
                   text.mid(12, 3).toInt(), text.mid(15, 5).toInt()};
}

QString NoteKey::format() const
{
    return AdicionaZeroEsquerda(QString::number(parte), 4) +
           AdicionaZeroEsquerda(QString::number(secao), 4) +
           AdicionaZeroEsquerda(QString::number(capitulo), 4) +
           AdicionaZeroEsquerda(QString::number(nota), 3) + padNumber(numero);
}

EntryRequest entryRequestFromSource(QStringView source)
{
    EntryRequest request;
    QStringView key = source;
    const QStringView lastFive = source.right(5);
    if (lastFive.contains(u'.') || lastFive.contains(u'/')) {
        // A link code: ".qlx" as written, ".qlx/" as the engine reports a host-only address.
        const bool written =
            !source.endsWith(u'/') && source.size() >= 4 && source.at(source.size() - 4) == u'.';
        key = source.left(source.size() - (written ? 4 : 5));
    } else if (source.size() >= 41) {
        key = source.left(source.size() - 5);
        if (lastFive != QLatin1String("00000"))
            request.stoppedAtNumber = lastFive.toString();
    }
    request.key = UpperAscii(key.toString());
    return request;
}

// ---------------------------------------------------------------------------------------------
// Escapes

QString linkText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Letters beyond ASCII travel as they are: the engine encodes them itself, and they
        // can neither close an attribute nor change how the address is read.
        const bool encode = u < 0x20 || u == 0x7f || u == u'%' || u == u'"' || u == u'\'' ||
                            u == u'<' || u == u'>' || u == u'&' || u == u'`' || u == u'#' ||
                            u == u'?' || u == u'\\' || u == u'{' || u == u'}' || u == u'|' ||
                            u == u'^' || u == u'[' || u == u']' || u == u' ';
        if (!encode) {
            out.append(c);
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        out.append(u'%');
        out.append(QLatin1Char(hex[(u >> 4) & 0xf]));
        out.append(QLatin1Char(hex[u & 0xf]));
    }
    return out;
}

namespace
{

// A text a link carries has no control characters: they would make a link its receiver
// refuses. Each becomes a blank.
QString controlsAsBlanks(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return text;
}

} // namespace

QString shareSample(const QString& plainText)
{
    // Five characters, a character beyond the BMP whole: half of one has no place in a page.
    qsizetype length = std::min<qsizetype>(5, plainText.size());
    if (length > 0 && plainText.at(length - 1).isHighSurrogate())
        length = length < plainText.size() ? length + 1 : length - 1;
    return controlsAsBlanks(plainText.left(length));
}

QString escapeSearchText(const QString& text)
{
    QString out = controlsAsBlanks(text);
    out.replace(u'"', kAspas);
    out.replace(u' ', kEspaco);
    // Every "%" as "%25": three characters whatever the text, so a text of many "%" cannot
    // make a page of results grow out of bounds.
    return linkText(out);
}

QString restoreSearchText(const QString& text)
{
    QString out = text;
    out.replace(kAspas, QLatin1String("\""));
    out.replace(kPercentual, QLatin1String("%"));
    out.replace(kEspaco, QLatin1String(" "));
    return out;
}

QString escapeAspas(const QString& text)
{
    QString out = text;
    return linkText(out.replace(u'"', kAspas));
}

QString restoreAspas(const QString& text)
{
    QString out = text;
    return out.replace(kAspas, QLatin1String("\""));
}

// ---------------------------------------------------------------------------------------------
// Builders

QString entryLink(const GeneralKey& key)
{
    return kScheme + key.format() + codeSuffix(LinkCode::qlx);
}

QString entryLink(const AnalyticKey& key)
{
    return kScheme + key.format() + codeSuffix(LinkCode::tem);
}

QString entryLink(const LiturgicalKey& key)
{
    return kScheme + key.format() + codeSuffix(LinkCode::lit);
}

QString favoriteLink(LinkCode code, int number)
{
    return kScheme + QString::number(number) + codeSuffix(code);
}

QString markLink(LinkCode code, QStringView kind, const MarkKey& markKey)
{
    return kScheme + kind + markKey.format() + codeSuffix(code);
}

QString searchMarkLink(LinkCode code, int number, const QString& searchText)
{
    return kScheme + padNumber(number) + kScheme + escapeSearchText(searchText) + codeSuffix(code);
}

QString removeMarkedReadingLink(LinkCode code, QStringView kind, int number, const QString& markUrl)
{
    // A search text may hold letters and signs a host cannot carry, so it travels after an
    // embedded "http://", in the path.
    if (UpperAscii(kind.toString()) == Kind::Search)
        return kScheme + QLatin1String("MP") + padNumber(number) + kScheme +
               escapeSearchText(markUrl) + codeSuffix(code);
    // A stored address is a key of digits; anything else it may hold is encoded, never
    // written into the page as it stands.
    return kScheme + u'M' + linkText(kind) + linkText(markUrl) + codeSuffix(code);
}

QString continueReadingLink(QStringView kind, int number, const QString& markUrl)
{
    QString text = controlsAsBlanks(markUrl);
    text.replace(u' ', kEspaco);
    // The entities of the accents are escaped once more ("&amp;Aacute;"): the page's attribute
    // gives back one level and the receiver the other.
    text = Acentos(QStringLiteral("E"), linkText(text));
    const bool search = UpperAscii(kind.toString()) == Kind::Search;
    return kScheme + linkText(kind) + padNumber(number) + (search ? QString(kScheme) : QString()) +
           text + codeSuffix(LinkCode::clm);
}

QString integralReadingLink(int number, const GeneralKey& chapter)
{
    return kScheme + Kind::IntegralReading + padNumber(number) + kScheme + chapter.format() +
           codeSuffix(LinkCode::lti);
}

QString integralReadingLink(int number, const GeneralKey& chapter, const LiturgicalKey& origin)
{
    return kScheme + Kind::IntegralReading + padNumber(number) + kScheme + chapter.format() +
           origin.format() + fiveZeros(2) + codeSuffix(LinkCode::lti);
}

QString integralReadingLink(int number, const GeneralKey& chapter, const AnalyticKey& origin)
{
    return kScheme + Kind::IntegralReading + padNumber(number) + kScheme + chapter.format() +
           fiveZeros(3) + origin.format() + codeSuffix(LinkCode::lti);
}

QString shareLink(int number, const QString& plainText)
{
    // The sample travels in the path: a host cannot carry blanks or capitals.
    return kScheme + padNumber(number) + kScheme + escapeAspas(shareSample(plainText)) +
           codeSuffix(LinkCode::cmp);
}

QString noteLink(const NoteKey& key)
{
    return kScheme + key.format() + codeSuffix(LinkCode::vnt);
}

QString tipsLink()
{
    return kScheme + QLatin1String("dicapesq") + codeSuffix(LinkCode::dic);
}

QString shareChannelLink(LinkCode channel)
{
    return kScheme + QLatin1String("compartilhar") + codeSuffix(channel);
}

// ---------------------------------------------------------------------------------------------
// Receiving

QString percentDecoded(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    // UTF-8 never uses ASCII bytes inside a multi-byte sequence, so the escapes can be decoded
    // on the encoded bytes.
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) == '%' && i + 2 < in.size()) {
            const int hi = hex(in.at(i + 1));
            const int lo = hex(in.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return QString::fromUtf8(out);
}

QString linkTail(QStringView address)
{
    return address.right(4).toString();
}

ReceivedAddress receiveAddress(QStringView raw)
{
    ReceivedAddress received;
    received.address = percentDecoded(raw.trimmed());
    received.tail = linkTail(received.address);
    return received;
}

namespace
{

std::optional<LinkCode> codeOfTail(QStringView tail, const LinkCode* first, const LinkCode* last)
{
    if (tail.size() != 4)
        return std::nullopt;
    QStringView letters;
    if (tail.endsWith(u'/'))
        letters = tail.left(3);
    else if (tail.startsWith(u'.'))
        letters = tail.mid(1);
    else
        return std::nullopt;
    for (const LinkCode* c = first; c != last; ++c) {
        if (letters == linkCodeText(*c))
            return *c;
    }
    return std::nullopt;
}

} // namespace

std::optional<LinkCode> contentViewLinkCode(QStringView tail)
{
    return codeOfTail(tail, kContentViewDispatch.data(),
                      kContentViewDispatch.data() + kContentViewDispatch.size());
}

std::optional<LinkCode> noteViewLinkCode(QStringView tail)
{
    return codeOfTail(tail, kShareChannels.data(), kShareChannels.data() + kShareChannels.size());
}

std::optional<int> decodeFavoriteLink(QStringView address)
{
    const auto parts =
        splitLink(address, {LinkCode::ifv, LinkCode::rfv, LinkCode::ifa, LinkCode::rfa});
    if (!parts)
        return std::nullopt;
    return numberValue(parts->payload);
}

namespace
{

// Number and search text of a search form: NNNNN, the embedded prefix, the escaped text.
// Every "." is lost, as the links of the search page have always read, unless `keepDots`.
struct SearchPayload {
    int number = 0;
    QString text;
};

std::optional<SearchPayload> readSearchPayload(QStringView payload, bool prefixRequired,
                                               bool keepDots = false)
{
    const QString rest = keepDots ? payload.toString() : withoutDots(payload);
    const auto number = fiveDigitNumber(QStringView(rest).left(5));
    if (!number)
        return std::nullopt;
    bool prefix = false;
    const QStringView text = skipEmbeddedPrefix(QStringView(rest).mid(5), &prefix);
    if ((prefixRequired && !prefix) || text.isEmpty() || !readableText(text))
        return std::nullopt;
    return SearchPayload{*number, restoreSearchText(text.toString())};
}

// The kind letter at the start of a payload, upper-cased, when it is one.
std::optional<QString> leadingKind(QStringView payload)
{
    if (payload.isEmpty() || !isAsciiLetter(payload.at(0)))
        return std::nullopt;
    QString kind = upperLetter(payload.at(0));
    if (!isKindLetter(kind))
        return std::nullopt;
    return kind;
}

// The kind letter and the five-digit number that open continue and integral-reading payloads.
struct KindAndNumber {
    QString kind;
    int number;
};
std::optional<KindAndNumber> leadingKindAndNumber(QStringView payload)
{
    const auto kind = leadingKind(payload);
    if (!kind)
        return std::nullopt;
    const auto number = fiveDigitNumber(payload.mid(1, 5));
    if (!number)
        return std::nullopt;
    return KindAndNumber{*kind, *number};
}

} // namespace

std::optional<MarkLinkFields> decodeMarkLink(QStringView address, QStringView indexKind)
{
    const auto parts =
        splitLink(address, {LinkCode::imt, LinkCode::rmt, LinkCode::ima, LinkCode::rma});
    if (!parts || parts->payload.isEmpty())
        return std::nullopt;
    const QStringView payload = parts->payload;

    QString kind = UpperAscii(indexKind.toString());
    if (kind.isEmpty()) {
        // The kind the link carries; a search-form link starts with its number.
        if (isDigit(payload.at(0))) {
            kind = Kind::Search;
        } else {
            const auto carried = leadingKind(payload);
            if (!carried)
                return std::nullopt;
            kind = *carried;
        }
    }

    MarkLinkFields fields;
    fields.kind = kind;
    fields.label = indexLabel(kind);
    const MarkKeyLayout layout = markKeyLayout(kind);
    if (layout == MarkKeyLayout::SearchText) {
        const auto search = readSearchPayload(payload, true);
        if (!search)
            return std::nullopt;
        fields.number = search->number;
        fields.markKey = search->text;
        return fields;
    }

    if (!leadingKind(payload))
        return std::nullopt;
    const QString rest = UpperAscii(withoutDots(payload.mid(1)));
    if (layout == MarkKeyLayout::NumberOnly) {
        const auto number = numberValue(rest);
        if (!number)
            return std::nullopt;
        fields.number = *number;
        return fields;
    }
    const auto markKey = MarkKey::parse(rest, kind);
    if (!markKey)
        return std::nullopt;
    fields.number = markKey->number;
    fields.markKey = rest;
    return fields;
}

std::optional<MarkedReadingLinkFields> decodeMarkedReadingLink(QStringView address)
{
    const auto parts = splitLink(address, {LinkCode::rmm, LinkCode::ram});
    if (!parts || parts->payload.size() < 2)
        return std::nullopt;
    QStringView payload = parts->payload;

    MarkedReadingLinkFields fields;
    fields.fromList = upperLetter(payload.at(0)) == Kind::MarkedReadings;
    if (fields.fromList)
        payload = payload.mid(1);
    const auto kind = leadingKind(payload);
    if (!kind)
        return std::nullopt;
    fields.kind = *kind;
    const QStringView rest = payload.mid(1);

    switch (markKeyLayout(fields.kind)) {
    case MarkKeyLayout::SearchText: {
        // The list writes the text right after the number; the direct form after an embedded
        // prefix. The host form arrives in lower case, and stored search texts are upper case.
        // Only the list's form loses the dots of the text.
        const auto search = readSearchPayload(rest, !fields.fromList, !fields.fromList);
        if (!search)
            return std::nullopt;
        fields.number = search->number;
        fields.markKey = UpperAscii(search->text);
        return fields;
    }
    case MarkKeyLayout::NumberOnly:
        return std::nullopt;
    default:
        break;
    }
    if (fields.kind == Kind::MarkedReadings)
        return std::nullopt;
    const QString markKey = UpperAscii(fields.fromList ? withoutDots(rest) : rest.toString());
    const auto parsed = MarkKey::parse(markKey, fields.kind);
    if (!parsed)
        return std::nullopt;
    fields.number = parsed->number;
    fields.markKey = markKey;
    return fields;
}

std::optional<ContinueReadingLinkFields> decodeContinueReadingLink(QStringView address,
                                                                   bool decodeAccents)
{
    const auto parts = splitLink(address, {LinkCode::clm});
    if (!parts)
        return std::nullopt;
    const QStringView payload = parts->payload;
    const auto head = leadingKindAndNumber(payload);
    if (!head)
        return std::nullopt;

    QString text = skipEmbeddedPrefix(payload.mid(6)).toString();
    if (!readableText(text))
        return std::nullopt;
    text.replace(kPercentual, QLatin1String("%"));
    text.replace(kEspaco, QLatin1String(" "));
    if (decodeAccents)
        text = UpperAscii(Acentos(QStringLiteral("D"), text));

    ContinueReadingLinkFields fields{head->kind, head->number, text};
    switch (markKeyLayout(head->kind)) {
    case MarkKeyLayout::SearchText:
        if (text.isEmpty())
            return std::nullopt;
        return fields;
    case MarkKeyLayout::NumberOnly:
        return std::nullopt;
    default:
        break;
    }
    fields.markKey = UpperAscii(text);
    if (head->kind == Kind::MarkedReadings || !MarkKey::parse(fields.markKey, head->kind))
        return std::nullopt;
    return fields;
}

std::optional<IntegralReadingLinkFields> decodeIntegralReadingLink(QStringView address,
                                                                   QStringView indexKind)
{
    const auto parts = splitLink(address, {LinkCode::lti});
    if (!parts)
        return std::nullopt;
    const QStringView payload = parts->payload;
    const auto head = leadingKindAndNumber(payload);
    if (!head)
        return std::nullopt;

    // The chapter key, followed on analytic and liturgical pages by ANO TMP DIA TEM STE.
    const QStringView keys = skipEmbeddedPrefix(payload.mid(6));
    constexpr int originLength = 25;
    if (keys.size() != GeneralKey::Length && keys.size() != GeneralKey::Length + originLength)
        return std::nullopt;
    const auto chapter = GeneralKey::parse(keys.left(GeneralKey::Length));
    if (!chapter)
        return std::nullopt;

    IntegralReadingLinkFields fields{head->kind, head->number, *chapter, QString()};
    if (keys.size() == GeneralKey::Length)
        return fields;
    const QStringView origin = keys.mid(GeneralKey::Length);
    if (!allDigits(origin))
        return std::nullopt;
    const QString index = UpperAscii(indexKind.toString());
    if (index != Kind::AnalyticIndex && index != Kind::LiturgicalIndex)
        return fields;
    const QStringView liturgical = origin.left(LiturgicalKey::Length);
    const QStringView analytic = origin.mid(LiturgicalKey::Length);
    if (liturgical.toLongLong() > 0)
        fields.positionKey = liturgical.toString();
    else if (analytic.toLongLong() >= 1)
        fields.positionKey = analytic.toString();
    return fields;
}

std::optional<ShareLinkFields> decodeShareLink(QStringView address)
{
    const auto parts = splitLink(address, {LinkCode::cmp});
    if (!parts)
        return std::nullopt;
    const auto number = fiveDigitNumber(parts->payload.left(5));
    if (!number)
        return std::nullopt;
    const QStringView sample = skipEmbeddedPrefix(parts->payload.mid(5));
    if (!readableText(sample))
        return std::nullopt;
    return ShareLinkFields{*number, restoreAspas(sample.toString())};
}

std::optional<NoteKey> decodeNoteLink(QStringView address)
{
    const auto parts = splitLink(address, {LinkCode::vnt});
    if (!parts)
        return std::nullopt;
    return NoteKey::parse(parts->payload);
}

} // namespace fidario
