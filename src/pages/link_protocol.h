#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace fidario
{

// The in-page link grammar. Every link a page carries is "http://" + payload + "." + link code;
// the screen that shows the page recognises the code from the end of the reported address,
// reads the payload and acts. This module is the only place that writes or reads those links:
// page builders call the builders below, views call the receiving side.
//
// A link reaches a view in one of two forms, and every decoder accepts both:
// - serialised by the web engine: when the whole payload stands in the host, the host comes in
//   lower case with "/" appended ("http://123.ifv/"); when the payload holds an embedded
//   "http://", that prefix comes without its colon ("http://00012http//DEUS.imt");
// - exactly as written in the page ("http://123.ifv", "http://00012http://DEUS.imt").
// Decoders return std::nullopt for anything they cannot use: a wrong length, letters where
// digits belong, an unknown link code. They never throw.

enum class LinkCode {
    qlx, // open a brief or general index entry
    tem, // open an analytic index theme or subtheme
    lit, // open a liturgical year, season or day
    ifv, // add the paragraph to favorites
    rfv, // remove the paragraph from favorites
    ifa, // add a favorite with subjects
    rfa, // change the subjects of a favorite
    imt, // mark the paragraph as where reading stopped
    rmt, // remove that reading mark
    ima, // mark with subjects
    rma, // change the subjects of a mark
    rmm, // delete a marked reading from the marked-readings list
    ram, // delete a marked reading with subjects from the list
    clm, // continue a marked reading
    lti, // read the paragraph's chapter integrally
    cmp, // share the paragraph
    vnt, // show a footnote
    dic, // show or hide the search tips
    ewa, // share through WhatsApp
    eem, // share by e-mail
    ett, // share through Twitter
    efb, // share through Facebook
    igd, // share through Instagram (direct)
    esm, // share by SMS
    igp, // share through Instagram (post)
};

// The three lower-case letters of a code, and back (exact lower-case match).
QString linkCodeText(LinkCode code);
std::optional<LinkCode> linkCodeFromText(QStringView text);

// Kind letters: which reading a page, a mark or a link belongs to.
namespace Kind
{
inline constexpr QLatin1String BriefIndex{"I"};
inline constexpr QLatin1String GeneralIndex{"G"};
inline constexpr QLatin1String AnalyticIndex{"A"};
inline constexpr QLatin1String LiturgicalIndex{"L"};
inline constexpr QLatin1String IntegralReading{"T"};
inline constexpr QLatin1String FollowingParagraphs{"S"};
inline constexpr QLatin1String Search{"P"};
inline constexpr QLatin1String Favorites{"F"};
inline constexpr QLatin1String MarkedReadings{"M"};
} // namespace Kind

// True for one of the nine kind letters, in upper case.
bool isKindLetter(QStringView text);

// The place a mark was set, as named in notices: "Pesquisa", "Índice Analítico",
// "Índice Litúrgico", "Índice Breve", "Índice Geral", or "Índice " for any other kind.
QString indexLabel(QStringView kind);

// A paragraph number as written in keys and links: zero-padded to five digits.
QString padNumber(int number);

// ---------------------------------------------------------------------------------------------
// Entry keys

// One five-character field of an entry key. "00000" sets no condition on its level (in PAR it
// is part 0, the prologue); "0000Z" means the level is 0; "0000I" in TOP means the introduction
// of the part. The markers are recognised in either case, since hosts arrive in lower case.
class KeyField
{
public:
    KeyField() = default; // "00000"
    // The code zero-padded to five digits (codes 0 to 99999).
    static KeyField code(int value);
    static KeyField levelZero();    // "0000Z"
    static KeyField introduction(); // "0000i", as the general index writes it

    bool isNoCondition() const { return m_text == QLatin1String("00000"); }
    bool isLevelZero() const;
    bool isIntroduction() const;
    // The numeric value; 0 for the two markers.
    int value() const;
    const QString& text() const { return m_text; }

    // Five digits; "0000Z" only when allowZero, "0000I" only when allowIntroduction (any case).
    static std::optional<KeyField> parse(QStringView text, bool allowZero = false,
                                         bool allowIntroduction = false);

    bool operator==(const KeyField& other) const = default;

private:
    explicit KeyField(QString text) : m_text(std::move(text)) {}
    QString m_text = QStringLiteral("00000");
};

// General entry key, 40 characters: PAR SEC CAP ART PRG TOP NUM TIT, five each. "0000Z" is
// accepted in CAP, ART, PRG and TOP, "0000I" in TOP only.
struct GeneralKey {
    static constexpr int Length = 40;
    KeyField PAR, SEC, CAP, ART, PRG, TOP, NUM, TIT;

    static std::optional<GeneralKey> parse(QStringView text);
    // The key of a chapter: PAR, SEC and CAP, then five "00000" fields.
    static GeneralKey chapter(int par, int sec, int cap);
    QString format() const;
    bool operator==(const GeneralKey& other) const = default;
};

// Analytic entry key, 10 digits: TEM STE ("00000" in STE: the whole theme).
struct AnalyticKey {
    static constexpr int Length = 10;
    KeyField TEM, STE;

    static std::optional<AnalyticKey> parse(QStringView text);
    QString format() const;
    bool operator==(const AnalyticKey& other) const = default;
};

// Liturgical entry key, 15 digits: ANO TMP DIA ("00000" in TMP or DIA: the whole year or
// season).
struct LiturgicalKey {
    static constexpr int Length = 15;
    KeyField ANO, TMP, DIA;

    static std::optional<LiturgicalKey> parse(QStringView text);
    QString format() const;
    bool operator==(const LiturgicalKey& other) const = default;
};

// How a mark key is laid out for a kind letter: general (I, G, T, S and any other letter),
// analytic (A), liturgical (L), the search text itself (P), or the number alone (F).
enum class MarkKeyLayout { General, Analytic, Liturgical, SearchText, NumberOnly };
MarkKeyLayout markKeyLayout(QStringView kind);

// Mark key of an index reading: the entry key followed by the paragraph number in five digits
// (45, 15 or 20 characters). A marked reading stores it, upper-cased, as its URL. A search
// reading's mark key is the search text itself and has no structure.
struct MarkKey {
    QString entryKey;
    int number = 0;

    // Checks the layout of the kind (general, analytic or liturgical) and every field.
    static std::optional<MarkKey> parse(QStringView text, QStringView kind);
    QString format() const;
    bool operator==(const MarkKey& other) const = default;
};

// Note key, 20 digits: part (4), section (4), chapter (4), note number (3), paragraph (5).
struct NoteKey {
    int parte = 0;
    int secao = 0;
    int capitulo = 0;
    int nota = 0;
    int numero = 0;

    static std::optional<NoteKey> parse(QStringView text);
    QString format() const;
    bool operator==(const NoteKey& other) const = default;
};

// What the content builder selects from a link payload or a key: Consulta_Indice's source less
// its link code. A source of 41 characters or more without a link code is a mark key of the
// general index: its last five characters are the number reading stopped at (empty when
// "00000"), and the key is what precedes them. The key is upper-cased.
struct EntryRequest {
    QString key;
    QString stoppedAtNumber;
};
EntryRequest entryRequestFromSource(QStringView source);

// ---------------------------------------------------------------------------------------------
// Escapes

// Free text inside a link address: "%", quotes, "<", ">", "&", "#", "?", blanks, control
// characters and the other signs an address cannot carry as they are become "%XX" escapes, so
// no text can close the attribute that holds the address or change how it is read. Letters
// beyond ASCII stay. Views decode the escapes when a link arrives (receiveAddress).
QString linkText(QStringView text);

// Search text inside mark links: a double quote becomes "v_aspas", a blank "_marcaespaco_",
// then linkText ("%" becomes "%25"). Restoring undoes the two words and the older
// "_marca_percentual_" for "%"; the "%XX" escapes are undone when the link is received.
QString escapeSearchText(const QString& text);
// The sample of a paragraph a share link carries: its first five characters (one beyond the
// BMP kept whole, so six units or four), control characters as blanks.
QString shareSample(const QString& plainText);
QString restoreSearchText(const QString& text);
// The double-quote escape alone (then linkText), used by the share sample.
QString escapeAspas(const QString& text);
QString restoreAspas(const QString& text);

// ---------------------------------------------------------------------------------------------
// Builders: each returns the address to put in href="…".

QString entryLink(const GeneralKey& key);    // .qlx
QString entryLink(const AnalyticKey& key);   // .tem
QString entryLink(const LiturgicalKey& key); // .lit

// ifv, rfv, ifa, rfa: "http://" + N + code.
QString favoriteLink(LinkCode code, int number);

// imt, rmt, ima, rma on an index page: "http://" + kind + mark key + code.
QString markLink(LinkCode code, QStringView kind, const MarkKey& markKey);
// imt, rmt, ima, rma on the search page: "http://" + NNNNN + "http://" + escaped search text.
QString searchMarkLink(LinkCode code, int number, const QString& searchText);

// rmm, ram on the marked-readings page, from a stored marked reading (its kind, its number
// and its stored URL, each through linkText): "http://M" + kind + the stored URL; for a search
// reading
// "http://MP" + NNNNN + "http://" + the escaped search text.
QString removeMarkedReadingLink(LinkCode code, QStringView kind, int number,
                                const QString& markUrl);

// clm: "http://" + kind + NNNNN + the stored URL with blanks escaped, through linkText, then
// accents encoded as entities; for a search reading the text follows an embedded "http://".
QString continueReadingLink(QStringView kind, int number, const QString& markUrl);

// lti: "http://T" + NNNNN + "http://" + the chapter key; on analytic and liturgical pages
// followed by ANO TMP DIA TEM STE of the entry on view ("00000" where the kind has none).
QString integralReadingLink(int number, const GeneralKey& chapter);
QString integralReadingLink(int number, const GeneralKey& chapter, const LiturgicalKey& origin);
QString integralReadingLink(int number, const GeneralKey& chapter, const AnalyticKey& origin);

// cmp: "http://" + NNNNN + "http://" + shareSample of the plain text with double quotes
// escaped.
QString shareLink(int number, const QString& plainText);

QString noteLink(const NoteKey& key);       // vnt
QString tipsLink();                         // "http://dicapesq.dic"
QString shareChannelLink(LinkCode channel); // "http://compartilhar." + ewa, eem, …

// ---------------------------------------------------------------------------------------------
// Receiving

// Decodes every valid %XX escape (as UTF-8); anything else, an invalid escape included, stays.
QString percentDecoded(QStringView text);

// The last four characters of an address (the whole address when shorter).
QString linkTail(QStringView address);

// A navigation request as a view receives it: the trimmed address, percent-decoded (every view
// decodes: the free text of links travels encoded), and its link tail.
struct ReceivedAddress {
    QString address;
    QString tail;
    bool isEmpty() const { return address.isEmpty(); }
};
ReceivedAddress receiveAddress(QStringView raw);

// The action of a content view for a link tail, in the views' dispatch order: dic, clm, lti,
// cmp, ifa, rfa, ima, rma, rmm, ram, vnt, imt, rmt, ifv, rfv. Each is recognised as "code/" or
// ".code". Any other tail (index links, share channels, foreign text) is ignored: nullopt.
std::optional<LinkCode> contentViewLinkCode(QStringView tail);
// The share channel of a note-view link tail (ewa, eem, ett, efb, igd, esm, igp).
std::optional<LinkCode> noteViewLinkCode(QStringView tail);

// Decoders. Each takes the received address (ReceivedAddress::address).

// ifv, rfv, ifa, rfa: the paragraph number.
std::optional<int> decodeFavoriteLink(QStringView address);

// imt, rmt, ima, rma, read under the index kind in use ("P" reads the search form). With an
// empty index kind the kind letter the link carries is used (the continuous-reading screen).
struct MarkLinkFields {
    QString kind;    // the kind the link was read under, upper case
    int number = 0;  // the paragraph number
    QString markKey; // the whole mark key (upper case), or the search text; empty for "F"
    QString label;   // indexLabel(kind), for notices
};
std::optional<MarkLinkFields> decodeMarkLink(QStringView address, QStringView indexKind);

// rmm, ram: from the marked-readings list ("M" + kind + …) or a direct form (kind + …).
struct MarkedReadingLinkFields {
    QString kind; // the mark's kind, upper case
    int number = 0;
    QString markKey; // the stored URL: the whole mark key, or the search text
    bool fromList = false;
};
std::optional<MarkedReadingLinkFields> decodeMarkedReadingLink(QStringView address);

// clm. The detail screen decodes the accent entities and upper-cases the mark key; the search
// detail screen only restores the escapes (decodeAccents false).
struct ContinueReadingLinkFields {
    QString kind; // upper case
    int number = 0;
    QString markKey; // the mark key, or the search text for kind "P"
};
std::optional<ContinueReadingLinkFields> decodeContinueReadingLink(QStringView address,
                                                                   bool decodeAccents = true);

// lti. On analytic and liturgical screens (index kind "A" or "L") a link that carries the
// entry's ANO TMP DIA TEM STE gives the position key: ANO+TMP+DIA (15 characters) when that
// reads above 0, else TEM+STE (10 characters) when at least 1, else empty.
struct IntegralReadingLinkFields {
    QString kind; // the reading kind, "T"
    int number = 0;
    GeneralKey chapterKey;
    QString positionKey;
};
std::optional<IntegralReadingLinkFields> decodeIntegralReadingLink(QStringView address,
                                                                   QStringView indexKind);

// cmp: the number and the text sample (double quotes restored).
struct ShareLinkFields {
    int number = 0;
    QString sample;
};
std::optional<ShareLinkFields> decodeShareLink(QStringView address);

// vnt: the note key; its `numero` is the paragraph to return to.
std::optional<NoteKey> decodeNoteLink(QStringView address);

} // namespace fidario
