/*
 * Tests the link module without a browser: entry, mark and note keys are parsed and formatted,
 * links are built, and their addresses are decoded again. Most round trips go through BothForms,
 * which turns one href into the address as written in the page and the address as the engine would
 * report it, each passed through receiveAddress. A decoder must give the same fields for both,
 * although the host may have lost its capitals and gained a slash. Other tests feed literal
 * addresses to the decoders, to fix the forms they accept and the malformed ones they refuse with
 * an empty result.
 */
#include "pages/link_protocol.h"

#include "link_delivery.h"
#include "core/text_normalisation.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Failures show texts, not code units.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace fidario
{
namespace
{

using fidario::testing::serialisedAddress;
using fidario::testing::writtenAddress;

// Read in fives: 00001 00001 00003 00002 00000 00003 00184 00000. The tests rely on these offsets
// when they replace a field with left() and mid(); PRG starts at 20, TOP at 25 and NUM at 30.
const QString kGeneralKey = QStringLiteral("0000100001000030000200000000030018400000");
// The Z closes PRG, the field at offset 20, and marks level zero, which is not the same as the
// five zeros of a field without a condition.
const QString kBriefKeyWithZ = QStringLiteral("000010000100003000000000Z000000000000000");
// The small "i" closes TOP, the field at offset 25, and marks an introduction. It is in lower case
// here, as a host would deliver it.
const QString kIntroKey = QStringLiteral("00001000000000000000000000000i0000000000");

// Both forms in which a link written into a page reaches a view.
struct Delivered {
    // Printed with failures, to tell which of the two forms was decoded wrongly.
    const char* name;
    // The address after receiveAddress, so trimmed and percent-decoded. The tail is not kept,
    // which is why the tests call linkTail on it.
    QString address;
};

// Gives the written form first, then the serialised one. If the engine would report nothing for
// the href, a failure is recorded and the written form alone is returned, so the caller's loop
// still runs.
std::vector<Delivered> BothForms(const QString& href)
{
    const auto serialised = serialisedAddress(href);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(serialised.has_value()) << "the engine would not report " << href.toStdString();
    std::vector<Delivered> forms{{"written", receiveAddress(writtenAddress(href)).address}};
    if (serialised)
        forms.push_back({"serialised", receiveAddress(*serialised).address});
    return forms;
}

// ---------------------------------------------------------------------------------------------
// The delivery helper itself, against what the engine was seen to report.

TEST(EngineDelivery, MatchesTheReportedForms)
{
    // A host-only address gains a slash, so its last four characters are "ifv/" and no longer
    // ".ifv". The dispatch has to know both.
    EXPECT_EQ(serialisedAddress(QStringLiteral("http://123.ifv")),
              QStringLiteral("http://123.ifv/"));
    EXPECT_EQ(serialisedAddress(
                  QStringLiteral("http://G00001000000000000000000000000000000000000012.imt")),
              QStringLiteral("http://g00001000000000000000000000000000000000000012.imt/"));
    // The host ends at the embedded "http:", so it is "T00012http" and becomes lower case. The
    // colon with its empty port goes, and the rest is a path, which gets no slash at the end.
    EXPECT_EQ(serialisedAddress(QStringLiteral(
                  "http://T00012http://0000100002000030000000000000000000000000.lti")),
              QStringLiteral("http://t00012http//0000100002000030000000000000000000000000.lti"));
    // In the path the capitals survive, which is what lets a search text keep its case. The blank
    // becomes %20, the quote %22, "Ç" %C3%87 and "ã" %C3%A3.
    EXPECT_EQ(serialisedAddress(QString::fromUtf8("http://00012http://A B\"Çã.X.imt")),
              QStringLiteral("http://00012http//A%20B%22%C3%87%C3%A3.X.imt"));
    // A character beyond the BMP is one UTF-8 sequence, not its two surrogate halves.
    EXPECT_EQ(serialisedAddress(QString::fromUtf8("http://00012http://a\U0001F600.cmp")),
              QStringLiteral("http://00012http//a%F0%9F%98%80.cmp"));
    // Entities, "%", blanks and accented letters in a host make the address invalid.
    for (const char* href : {"http://G00012&amp;quot;x.clm", "http://P00012DEUS%AMOR.clm",
                             "http://00012O ho.cmp", "http://MP00012ç.rmm"})
        EXPECT_FALSE(serialisedAddress(QString::fromUtf8(href)).has_value()) << href;
}

// ---------------------------------------------------------------------------------------------
// Entry keys

TEST(GeneralKey, ParsesAndFormatsTheEightFields)
{
    const auto key = GeneralKey::parse(kGeneralKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->PAR.value(), 1);
    EXPECT_EQ(key->CAP.value(), 3);
    EXPECT_EQ(key->ART.value(), 2);
    EXPECT_EQ(key->NUM.value(), 184);
    // A field of five zeros means no condition.
    EXPECT_TRUE(key->PRG.isNoCondition());
    EXPECT_TRUE(key->TIT.isNoCondition());
    // Formatting must give the same 40 characters back, because keys are compared and put into
    // links as text.
    EXPECT_EQ(key->format(), kGeneralKey);
}

// A host-only link reaches the decoder in lower case, so both cases of a marker must parse to the
// same meaning.
TEST(GeneralKey, ReadsTheMarkersInEitherCase)
{
    for (const QString& text : {kBriefKeyWithZ, kBriefKeyWithZ.toLower()}) {
        const auto key = GeneralKey::parse(text);
        ASSERT_TRUE(key) << text.toStdString();
        EXPECT_TRUE(key->PRG.isLevelZero());
        // Level zero has the value 0, as a field without a condition might; isLevelZero is what
        // tells the two apart.
        EXPECT_EQ(key->PRG.value(), 0);
        // The case of the marker is kept: a key parsed with "z" is formatted with "z". Code that
        // needs one spelling has to raise the case itself, as the mark decoder does.
        EXPECT_EQ(key->format(), text);
    }
    for (const QString& text : {kIntroKey, kIntroKey.toUpper()}) {
        const auto key = GeneralKey::parse(text);
        ASSERT_TRUE(key) << text.toStdString();
        EXPECT_TRUE(key->TOP.isIntroduction());
        // The digits before the marker are zeros, but the field still sets a condition.
        EXPECT_FALSE(key->TOP.isNoCondition());
    }
}

// Apart from the first three entries, each text keeps the full 40 characters, so it is refused for
// its content and not for its length.
TEST(GeneralKey, RejectsMalformedKeys)
{
    const QString z = QStringLiteral("0000Z");
    const QString i = QStringLiteral("0000I");
    const QStringList malformed{
        kGeneralKey.left(39),
        QString(kGeneralKey + u'0'),
        QString(),
        QString(z + kGeneralKey.mid(5)),                         // level 0 is not a part
        QString(kGeneralKey.left(10) + i + kGeneralKey.mid(15)), // introduction only in TOP
        QString(kGeneralKey.left(30) + z + kGeneralKey.mid(35)), // nor level 0 in NUM
        QString(kGeneralKey.left(12) + u'x' + kGeneralKey.mid(13)),
        QString(kGeneralKey.left(20) + QStringLiteral("000Z0") + kGeneralKey.mid(25)),
    };
    for (const QString& text : malformed)
        EXPECT_FALSE(GeneralKey::parse(text)) << text.toStdString();
}

// Builds keys from numbers instead of text. Each code is padded to five characters, so 12 is
// written 00012, and fields left unset come out as zeros.
TEST(GeneralKey, ChapterKeyAndCodesKeepFiveCharacters)
{
    EXPECT_EQ(GeneralKey::chapter(1, 2, 3).format(),
              QStringLiteral("0000100002000030000000000000000000000000"));
    GeneralKey key;
    key.PAR = KeyField::code(3);
    key.TOP = KeyField::code(12);
    // Formatted as 0000Z, with a capital, whatever case a parsed key may hold.
    key.PRG = KeyField::levelZero();
    EXPECT_EQ(key.format(), QStringLiteral("000030000000000000000000Z000120000000000"));
    EXPECT_EQ(GeneralKey::parse(key.format()), key);
}

// An analytic key is two fields of five digits (00042 00007), a liturgical key three (00002 00003
// 00000). One character too few or too many is refused, and so is the Z that a general key may
// hold.
TEST(AnalyticAndLiturgicalKeys, ParseDigitsOnlyAtTheirLength)
{
    const auto analytic = AnalyticKey::parse(u"0004200007");
    ASSERT_TRUE(analytic);
    EXPECT_EQ(analytic->TEM.value(), 42);
    EXPECT_EQ(analytic->STE.value(), 7);
    EXPECT_FALSE(AnalyticKey::parse(u"000420000"));
    EXPECT_FALSE(AnalyticKey::parse(u"000420000Z"));

    const auto liturgical = LiturgicalKey::parse(u"000020000300000");
    ASSERT_TRUE(liturgical);
    EXPECT_EQ(liturgical->ANO.value(), 2);
    EXPECT_EQ(liturgical->TMP.value(), 3);
    EXPECT_TRUE(liturgical->DIA.isNoCondition());
    EXPECT_EQ(liturgical->format(), QStringLiteral("000020000300000"));
    EXPECT_FALSE(LiturgicalKey::parse(u"0000200003000001"));
}

// A mark key is an entry key followed by a five-digit number, so its length depends on the kind:
// 45 characters for G, 15 for A and 20 for L.
TEST(MarkKey, FollowsTheLayoutOfTheKind)
{
    const auto general = MarkKey::parse(QString(kGeneralKey + QStringLiteral("00184")), u"G");
    ASSERT_TRUE(general);
    EXPECT_EQ(general->entryKey, kGeneralKey);
    EXPECT_EQ(general->number, 184);
    EXPECT_EQ(general->format(), kGeneralKey + QStringLiteral("00184"));

    // The text is split before its last five characters: 0004200007 and 00015.
    EXPECT_EQ(MarkKey::parse(u"000420000700015", u"A"),
              (MarkKey{QStringLiteral("0004200007"), 15}));
    EXPECT_EQ(MarkKey::parse(u"00001000020000300015", u"L"),
              (MarkKey{QStringLiteral("000010000200003"), 15}));
    // A 15-character key is an analytic mark, not a liturgical one.
    EXPECT_FALSE(MarkKey::parse(u"000420000700015", u"L"));
    // With a four-digit number the text has 44 characters and does not fit the kind.
    EXPECT_FALSE(MarkKey::parse(QString(kGeneralKey + QStringLiteral("0018")), u"G"));
    // P has no entry key, so the same text that parses under G gives nothing here.
    EXPECT_FALSE(MarkKey::parse(QString(kGeneralKey + QStringLiteral("00184")), u"P"));
}

// The fields have different widths, 4, 4, 4, 3 and 5 digits: 0001 0002 0003 007 00045. Both
// refused texts break the last field, one by a missing digit and one by a letter.
TEST(NoteKey, FormatsAndParsesTheFiveFields)
{
    const NoteKey key{1, 2, 3, 7, 45};
    EXPECT_EQ(key.format(), QStringLiteral("00010002000300700045"));
    EXPECT_EQ(NoteKey::parse(key.format()), key);
    EXPECT_FALSE(NoteKey::parse(u"0001000200030070004"));
    EXPECT_FALSE(NoteKey::parse(u"0001000200030070004x"));
}

struct RequestCase {
    const char* source;
    // Expected with its markers in capitals, even if the source has them small.
    const char* key;
    // The expected number in its five-digit text form, or empty where the source names none.
    const char* stoppedAt;
};

// A source of 45 characters is split into a general key and its number. A number of 00000 counts
// as none, so it gives an empty text. The last case, a liturgical mark key of 20 characters, is
// passed on whole.
TEST(EntryRequest, StripsTheLinkCodeInBothFormsAndReadsTheStoppedAtNumber)
{
    const RequestCase cases[] = {
        {"0000100001000030000200000000030018400000.qlx/",
         "0000100001000030000200000000030018400000", ""},
        {"0000100001000030000200000000030018400000.qlx", "0000100001000030000200000000030018400000",
         ""},
        {"00001000000000000000000000000i0000000000.qlx/",
         "00001000000000000000000000000I0000000000", ""},
        {"0004200007.tem/", "0004200007", ""},
        {"000010000200003.lit", "000010000200003", ""},
        // Mark keys handed over by a continued reading.
        {"000010000100003000020000000003001840000000184",
         "0000100001000030000200000000030018400000", "00184"},
        {"000010000100003000020000000003001840000000000",
         "0000100001000030000200000000030018400000", ""},
        {"00001000020000300015", "00001000020000300015", ""},
    };
    for (const RequestCase& c : cases) {
        const EntryRequest request = entryRequestFromSource(QString::fromUtf8(c.source));
        EXPECT_EQ(request.key, QString::fromUtf8(c.key)) << c.source;
        EXPECT_EQ(request.stoppedAtNumber, QString::fromUtf8(c.stoppedAt)) << c.source;
    }
}

// The type of the key chooses the link code: general keys give .qlx, analytic ones .tem,
// liturgical ones .lit. Removing the code again must leave a text that the same key type can
// parse.
TEST(EntryRequest, IndexLinksRoundTripToTheirKeys)
{
    // The results of parse are dereferenced without a check, so these three literals must stay
    // valid keys.
    const GeneralKey general = *GeneralKey::parse(kBriefKeyWithZ);
    const AnalyticKey analytic = *AnalyticKey::parse(u"0004200000");
    const LiturgicalKey liturgical = *LiturgicalKey::parse(u"000030000100000");
    EXPECT_EQ(entryLink(general),
              QStringLiteral("http://") + kBriefKeyWithZ + QStringLiteral(".qlx"));
    EXPECT_EQ(entryLink(analytic), QStringLiteral("http://0004200000.tem"));
    EXPECT_EQ(entryLink(liturgical), QStringLiteral("http://000030000100000.lit"));

    for (const auto& form : BothForms(entryLink(general))) {
        // The index view hands the address without "http://" to the content builder.
        const EntryRequest request = entryRequestFromSource(QStringView(form.address).mid(7));
        // In the serialised form the Z arrives as "z". The key is still equal, since
        // entryRequestFromSource raises the markers to capitals before the parse.
        EXPECT_EQ(GeneralKey::parse(request.key), general) << form.name;
    }
    for (const auto& form : BothForms(entryLink(analytic)))
        EXPECT_EQ(AnalyticKey::parse(entryRequestFromSource(QStringView(form.address).mid(7)).key),
                  analytic)
            << form.name;
    for (const auto& form : BothForms(entryLink(liturgical)))
        EXPECT_EQ(
            LiturgicalKey::parse(entryRequestFromSource(QStringView(form.address).mid(7)).key),
            liturgical)
            << form.name;
}

// ---------------------------------------------------------------------------------------------
// Receiving: address, tail, dispatch

TEST(Receiving, TrimsDecodesAndTakesTheTail)
{
    // Exercises three things at once: blanks and the line break around the address, valid escapes
    // (%20, %C3%A7), and "%" signs that begin no escape. "%AM" stays because M is no hexadecimal
    // digit, and the last "%" because a dot follows it.
    const ReceivedAddress received =
        receiveAddress(QStringLiteral("  http://00012http//A%20B%C3%A7%AM%.imt \n"));
    EXPECT_EQ(received.address, QString::fromUtf8("http://00012http//A Bç%AM%.imt"));
    // The tail is the last four characters of the trimmed address. An embedded prefix puts the
    // code in the path, so it ends without a slash.
    EXPECT_EQ(received.tail, QStringLiteral(".imt"));
    EXPECT_TRUE(receiveAddress(QStringLiteral("   ")).isEmpty());
    // An address shorter than four characters is its own tail, and nothing is read before its
    // start.
    EXPECT_EQ(receiveAddress(QStringLiteral("ab")).tail, QStringLiteral("ab"));
}

// The tail has four characters in either form: "ifv/" when the link was host-only, ".ifv" when the
// text lay in the path or the address was taken as written.
TEST(Receiving, ContentViewRecognisesEveryActionInBothTailForms)
{
    const LinkCode actions[] = {LinkCode::dic, LinkCode::clm, LinkCode::lti, LinkCode::cmp,
                                LinkCode::ifa, LinkCode::rfa, LinkCode::ima, LinkCode::rma,
                                LinkCode::rmm, LinkCode::ram, LinkCode::vnt, LinkCode::imt,
                                LinkCode::rmt, LinkCode::ifv, LinkCode::rfv};
    for (const LinkCode code : actions) {
        const QString letters = linkCodeText(code);
        const QString hostForm = letters + u'/';
        const QString pathForm = u'.' + letters;
        EXPECT_EQ(contentViewLinkCode(hostForm), code) << hostForm.toStdString();
        EXPECT_EQ(contentViewLinkCode(pathForm), code) << pathForm.toStdString();
        // The two views keep separate sets of codes, so an action of the content view must not
        // start anything in the note view.
        EXPECT_FALSE(noteViewLinkCode(hostForm)) << hostForm.toStdString();
    }
}

// The list mixes codes of other views with near misses: a wrong length (".ifvx", "ifv", "fv/"),
// capitals ("IFV/") and the slash on the wrong side ("/ifv"). The match is exact and does not
// ignore case.
TEST(Receiving, OtherTailsAreIgnored)
{
    for (const char* tail :
         {"qlx/", ".tem", "lit/", "ewa/", "xyz/", ".ifvx", "ifv", "IFV/", "/ifv", "", "fv/"})
        EXPECT_FALSE(contentViewLinkCode(QString::fromUtf8(tail))) << tail;
    EXPECT_EQ(
        noteViewLinkCode(receiveAddress(*serialisedAddress(shareChannelLink(LinkCode::igd))).tail),
        LinkCode::igd);
    EXPECT_EQ(noteViewLinkCode(u".esm"), LinkCode::esm);
    EXPECT_FALSE(noteViewLinkCode(u"ifv/"));
}

// Covers a missing or foreign scheme, an empty number, an unknown code, a missing dot and a
// doubled slash. Decoders answer with an empty result, so callers can pass them whatever a view
// reports.
TEST(Receiving, AddressesThatAreNotLinksDecodeToNothing)
{
    for (const char* address : {"", "http://", "http://.ifv/", "ftp://123.ifv/", "123.ifv",
                                "http://123.xyz/", "http://123ifv/", "http://123.ifv//"}) {
        EXPECT_FALSE(decodeFavoriteLink(QString::fromUtf8(address))) << address;
        EXPECT_FALSE(decodeNoteLink(QString::fromUtf8(address))) << address;
    }
}

// ---------------------------------------------------------------------------------------------
// Favorites: ifv, rfv, ifa, rfa

TEST(FavoriteLink, CarriesTheNumber)
{
    // The number is written without padding, unlike the five digits used in mark and share links.
    EXPECT_EQ(favoriteLink(LinkCode::ifv, 123), QStringLiteral("http://123.ifv"));
    const ReceivedAddress received = receiveAddress(QStringLiteral("http://123.ifv/"));
    EXPECT_EQ(received.tail, QStringLiteral("ifv/"));
    EXPECT_EQ(decodeFavoriteLink(received.address), 123);

    // The four codes share one address layout, so the decoder returns the number alone and the
    // caller takes the action from the tail.
    for (const LinkCode code : {LinkCode::ifv, LinkCode::rfv, LinkCode::ifa, LinkCode::rfa}) {
        for (const auto& form : BothForms(favoriteLink(code, 2865))) {
            EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), code) << form.name;
            EXPECT_EQ(decodeFavoriteLink(form.address), 2865) << form.name;
        }
    }
}

// 1234567890 is refused although it would fit a 32-bit int, so the payload is limited in length as
// well as to digits. A minus sign is refused too, and so is the code of another kind of link.
TEST(FavoriteLink, RejectsWhatIsNotANumber)
{
    for (const char* address : {"http://12a.ifv/", "http://.ifv/", "http://1234567890.ifv/",
                                "http://-5.ifv/", "http://123.imt/"})
        EXPECT_FALSE(decodeFavoriteLink(QString::fromUtf8(address))) << address;
}

// ---------------------------------------------------------------------------------------------
// Reading marks: imt, rmt, ima, rma

TEST(MarkLink, GeneralMarkArrivesInLowerCaseWithTheSlash)
{
    // Written out by hand instead of built, to fix the reported form itself: kind letter and key
    // in lower case, then the number and the slash.
    const QString address =
        QStringLiteral("http://g") + kBriefKeyWithZ.toLower() + QStringLiteral("00012.imt/");
    const ReceivedAddress received = receiveAddress(address);
    EXPECT_EQ(received.tail, QStringLiteral("imt/"));
    const auto fields = decodeMarkLink(received.address, u"G");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->number, 12);
    // The stored mark key has a capital Z. If the decoder returned the small one, a comparison
    // with the stored text would fail.
    EXPECT_EQ(fields->markKey, kBriefKeyWithZ + QStringLiteral("00012"));
    EXPECT_EQ(fields->label, QString::fromUtf8("Índice Geral"));
}

struct IndexMarkCase {
    // The kind letter, written in the link just before the entry key.
    const char* kind;
    QString entryKey;
    // The title the decoder must give for this kind. The one for T ends in a blank.
    const char* label;
};

// Tries each of the five kinds with the four mark codes, in both delivered forms, and reads each
// address twice.
TEST(MarkLink, IndexMarksRoundTripUnderTheirKind)
{
    const IndexMarkCase cases[] = {
        {"G", kGeneralKey, "Índice Geral"},
        {"I", kBriefKeyWithZ, "Índice Breve"},
        {"T", GeneralKey::chapter(1, 2, 3).format(), "Índice "},
        {"A", QStringLiteral("0004200007"), "Índice Analítico"},
        {"L", QStringLiteral("000010000200003"), "Índice Litúrgico"},
    };
    for (const IndexMarkCase& c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        const MarkKey markKey{c.entryKey, 2865};
        for (const LinkCode code : {LinkCode::imt, LinkCode::rmt, LinkCode::ima, LinkCode::rma}) {
            const QString href = markLink(code, kind, markKey);
            EXPECT_EQ(href, QStringLiteral("http://") + kind + c.entryKey +
                                QStringLiteral("02865.") + linkCodeText(code));
            for (const auto& form : BothForms(href)) {
                EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), code);
                // Read under the screen's kind, and under the kind the link carries.
                for (const QString& readAs : {kind, QString()}) {
                    // An empty kind tells the decoder to take the kind from the link; a given one
                    // must agree with the link's own letter.
                    const auto fields = decodeMarkLink(form.address, readAs);
                    ASSERT_TRUE(fields) << c.kind << ' ' << form.name;
                    EXPECT_EQ(fields->kind, kind);
                    EXPECT_EQ(fields->number, 2865);
                    // The expected key is in capitals because the reported host has lost its case.
                    EXPECT_EQ(fields->markKey, markKey.format().toUpper()) << form.name;
                    EXPECT_EQ(fields->label, QString::fromUtf8(c.label));
                }
            }
        }
    }
}

// Words stand for what an address or attribute cannot carry: _marcaespaco_ for a blank, v_aspas
// for a quote. "%" becomes %25, which receiveAddress turns back into "%", so the decoder must not
// decode escapes a second time.
TEST(MarkLink, SearchMarkKeepsBlanksPercentAndQuotesButLosesDots)
{
    const QString text = QString::fromUtf8("FÉ \"VIVA\" 100% A.B");
    const QString href = searchMarkLink(LinkCode::imt, 7, text);
    EXPECT_EQ(href, QString::fromUtf8("http://00007http://FÉ_marcaespaco_v_aspasVIVAv_aspas"
                                      "_marcaespaco_100%25_marcaespaco_A.B.imt"));
    for (const auto& form : BothForms(href)) {
        EXPECT_EQ(linkTail(form.address), QStringLiteral(".imt"));
        const auto fields = decodeMarkLink(form.address, u"P");
        ASSERT_TRUE(fields) << form.name;
        EXPECT_EQ(fields->kind, QStringLiteral("P"));
        EXPECT_EQ(fields->number, 7);
        // "A.B" comes back as "AB": the dot is still in the link, and it is the decoding that
        // drops it.
        EXPECT_EQ(fields->markKey, QString::fromUtf8("FÉ \"VIVA\" 100% AB")) << form.name;
        EXPECT_EQ(fields->label, QStringLiteral("Pesquisa"));
        // The continuous-reading screen reads the kind from the link.
        EXPECT_EQ(decodeMarkLink(form.address, QString())->kind, QStringLiteral("P"));
    }
}

// Stored and typed texts reach links: a search text, the address of a stored mark, the sample
// of a paragraph. Whatever they hold, the address cannot close its attribute or be read
// otherwise, and the text comes back as it went.
TEST(LinkText, MarkupInTextStaysInsideTheAddressAndComesBack)
{
    // Each text aims at another layer: closing the attribute, HTML references, the fragment and
    // query signs of an address, characters a URL parser may change, and "%" followed by digits.
    const char* texts[] = {"\"><img src=x onerror=alert(1)>",
                           "A'B`C",
                           "&quot;&amp;&lt;",
                           "FIM#frag?q=1\\X",
                           "{|}^[]",
                           "100% 50%"};
    // Nothing that ends or changes an attribute; an "&" only as the escaped "&amp;" of an
    // accent's entity.
    const auto safe = [](const QString& href) {
        // A double quote would end the attribute and a control character could be removed or
        // changed by a parser. The other characters are refused as well, so that the address does
        // not depend on how the attribute is quoted.
        for (qsizetype i = 0; i < href.size(); ++i) {
            const QChar c = href.at(i);
            if (QStringView(u"\"'<>` ").contains(c) || c.unicode() < 0x20)
                return false;
            // "&amp;" is decoded once by the HTML parser, which leaves a plain "&". Any other "&"
            // could be read together with the letters after it as a reference.
            if (c == u'&' && !QStringView(href).mid(i).startsWith(u"&amp;"))
                return false;
        }
        return true;
    };
    for (const char* raw : texts) {
        const QString text = QString::fromUtf8(raw);
        const QString href = searchMarkLink(LinkCode::imt, 7, text);
        EXPECT_TRUE(safe(href)) << href.toStdString();
        for (const auto& form : BothForms(href)) {
            const auto fields = decodeMarkLink(form.address, u"P");
            ASSERT_TRUE(fields) << raw << " " << form.name;
            // Equality holds because none of these texts contains a dot, which a decoded search
            // mark would lose. Keep that in mind when adding one.
            EXPECT_EQ(fields->markKey, text) << form.name;
        }
        const QString list = removeMarkedReadingLink(LinkCode::rmm, u"P", 7, text);
        EXPECT_TRUE(safe(list)) << list.toStdString();
        const QString go = continueReadingLink(u"P", 7, text);
        EXPECT_TRUE(safe(go)) << go.toStdString();
        // The continue link carries accents as entities, so a text that holds entities of
        // its own comes back with them read.
        for (const auto& form : BothForms(go)) {
            const auto fields = decodeContinueReadingLink(form.address);
            ASSERT_TRUE(fields) << raw << " " << form.name;
            if (!text.contains(u'&')) {
                // The continue link returns its text in capitals: "<img src=x" is expected as
                // "<IMG SRC=X". UpperAscii is enough because the texts hold ASCII letters only.
                EXPECT_EQ(fields->markKey, UpperAscii(text)) << form.name;
            }
        }
        const QString share = shareLink(7, text);
        EXPECT_TRUE(safe(share)) << share.toStdString();
        // A stored address that is no key is encoded too; no view reads it as a mark.
        for (const QString& stored : {removeMarkedReadingLink(LinkCode::rmm, u"G", 7, text),
                                      continueReadingLink(u"G", 7, text)}) {
            EXPECT_TRUE(safe(stored)) << stored.toStdString();
            EXPECT_FALSE(decodeMarkedReadingLink(receiveAddress(stored).address));
            EXPECT_FALSE(decodeContinueReadingLink(receiveAddress(stored).address));
        }
    }
    // A forged control character is refused, not passed on.
    EXPECT_FALSE(decodeMarkLink(receiveAddress(u"http://00007http//A%0AB.imt").address, u"P"));
}

// Texts the fuzzer once saw come back otherwise: a "%" read as an escape, an entity read by
// the page's attribute, a character beyond the BMP.
TEST(LinkText, TextsThatOnceCameBackOtherwise)
{
    // "%aa", "%cc" and "%EE" look like valid escapes. If the "%" were not itself encoded, or were
    // decoded twice, they would turn into other bytes.
    for (const char* raw : {"%aa", "<&%cc", "EE%EE", "a&amp;b <i>", "x\U00011451y"}) {
        const QString text = QString::fromUtf8(raw);
        // 3072 needs a leading zero to fill the five digits, while 25637 further down fills them
        // without one.
        for (const auto& form : BothForms(searchMarkLink(LinkCode::rmt, 3072, text))) {
            const auto fields = decodeMarkLink(form.address, u"P");
            ASSERT_TRUE(fields) << raw << " " << form.name;
            EXPECT_EQ(fields->markKey, text) << form.name;
        }
        for (const auto& form : BothForms(shareLink(25637, text))) {
            const auto fields = decodeShareLink(form.address);
            ASSERT_TRUE(fields) << raw << " " << form.name;
            // left(5) counts UTF-16 units. It is a fair expectation here because no text has a
            // surrogate pair across the fifth unit: "x\U00011451y" has four units in all.
            EXPECT_EQ(fields->sample, text.left(5)) << form.name;
        }
    }
}

TEST(LinkText, ASearchOfManyPercentSignsKeepsItsLinksShort)
{
    // Every "%" takes three characters, however many the text holds.
    for (const int count : {1, 200, 5000}) {
        const QString text(count, u'%');
        const QString href = searchMarkLink(LinkCode::imt, 7, text);
        EXPECT_LE(href.size(), 3 * count + 24) << count;
        const auto fields = decodeMarkLink(receiveAddress(href).address, u"P");
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->markKey, text);
    }
}

// Under F the payload after the letter is a plain number without padding, and there is no entry
// key to return.
TEST(MarkLink, FavoritesKindReadsTheNumberAlone)
{
    const auto fields = decodeMarkLink(u"http://f184.imt/", u"F");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->number, 184);
    EXPECT_TRUE(fields->markKey.isEmpty());
}

TEST(MarkLink, RejectsPayloadsThatDoNotFitTheKind)
{
    // The names give the length of the payload after the letter: g45 is a complete general mark,
    // g44 has lost one digit of its number, and a15 is a complete analytic mark.
    const QString g45 = QStringLiteral("http://g") + kGeneralKey + QStringLiteral("00012.imt/");
    const QString g44 = QStringLiteral("http://g") + kGeneralKey + QStringLiteral("0012.imt/");
    const QString a15 = QStringLiteral("http://a000420000700015.rma/");
    // Most entries are one step away from a link that decodes: a digit missing, another kind asked
    // for, or no text after the prefix. In the tenth the kind is left to the link, but a digit
    // stands where the letter should be.
    struct {
        QString address;
        const char* kind;
    } cases[] = {
        {g44, "G"},                                            // too short
        {g45, "A"},                                            // a general mark read as analytic
        {a15, "G"},                                            // and the reverse
        {QStringLiteral("http://a00042000070001x.rma/"), "A"}, // letter among the digits
        {QStringLiteral("http://00012http//.imt"), "P"},       // no search text
        {QStringLiteral("http://0001http//DEUS.imt"), "P"},
        {QStringLiteral("http://00012DEUS.imt/"), "P"}, // no embedded prefix
        {g45, "P"},
        {QStringLiteral("http://x") + kGeneralKey + QStringLiteral("00012.imt/"), "G"},
        {QStringLiteral("http://") + kGeneralKey + QStringLiteral("00012.imt/"), ""},
        {QStringLiteral("http://g.imt/"), "G"},
        {QStringLiteral("http://.imt/"), "G"},
        {QStringLiteral("http://fabc.imt/"), "F"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeMarkLink(c.address, QString::fromUtf8(c.kind)))
            << c.address.toStdString() << " as " << c.kind;
}

// ---------------------------------------------------------------------------------------------
// Marked readings: rmm, ram

TEST(MarkedReadingLink, ListEntriesRoundTrip)
{
    const QString general = kGeneralKey + QStringLiteral("00184");
    // The M before the kind letter marks an entry of the list of readings. The mark key follows at
    // once and already ends in the number, so 184 is not written a second time.
    const auto href = removeMarkedReadingLink(LinkCode::rmm, u"G", 184, general);
    EXPECT_EQ(href, QStringLiteral("http://MG") + general + QStringLiteral(".rmm"));
    for (const auto& form : BothForms(href)) {
        EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), LinkCode::rmm);
        const auto fields = decodeMarkedReadingLink(form.address);
        ASSERT_TRUE(fields) << form.name;
        // Set because of the M; the direct form, without it, gives false.
        EXPECT_TRUE(fields->fromList);
        EXPECT_EQ(fields->kind, QStringLiteral("G"));
        // Taken from the last five digits of the mark key, 00184.
        EXPECT_EQ(fields->number, 184);
        EXPECT_EQ(fields->markKey, general);
    }

    const QString text = QString::fromUtf8("AçãO \"X\" 50%");
    for (const auto& form : BothForms(removeMarkedReadingLink(LinkCode::ram, u"P", 9, text))) {
        EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), LinkCode::ram);
        const auto fields = decodeMarkedReadingLink(form.address);
        ASSERT_TRUE(fields) << form.name;
        EXPECT_TRUE(fields->fromList);
        EXPECT_EQ(fields->kind, QStringLiteral("P"));
        EXPECT_EQ(fields->number, 9);
        // Small letters and accents return unchanged, so this decoder does not raise the case of a
        // text carried in the path. A continue link, by contrast, returns capitals.
        EXPECT_EQ(fields->markKey, text) << form.name;
    }
}

TEST(MarkedReadingLink, ReadsTheHostOnlyAndDirectForms)
{
    // A search entry of the list written with the text in the host arrives in lower case.
    auto fields =
        decodeMarkedReadingLink(u"http://mp00007deus_marcaespaco_amor_marca_percentual_.rmm/");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->number, 7);
    // A host keeps no case, so the text is returned in capitals. Here _marca_percentual_ stands
    // for "%", which a host cannot hold.
    EXPECT_EQ(fields->markKey, QStringLiteral("DEUS AMOR%"));

    fields = decodeMarkedReadingLink(u"http://ma000420000700015.ram/");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->kind, QStringLiteral("A"));
    EXPECT_EQ(fields->number, 15);
    EXPECT_EQ(fields->markKey, QStringLiteral("000420000700015"));

    // Without the list letter: kind, then the mark key, or the number and the search text.
    fields = decodeMarkedReadingLink(u"http://l00001000020000300015.rmm/");
    ASSERT_TRUE(fields);
    EXPECT_FALSE(fields->fromList);
    EXPECT_EQ(fields->kind, QStringLiteral("L"));
    EXPECT_EQ(fields->number, 15);
    // In the direct form of a search reading the text follows an embedded prefix, reported as
    // "http//" without its colon.
    fields = decodeMarkedReadingLink(u"http://p00003http//DEUS_marcaespaco_PAI.rmm");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->kind, QStringLiteral("P"));
    EXPECT_EQ(fields->number, 3);
    EXPECT_EQ(fields->markKey, QStringLiteral("DEUS PAI"));

    // Only the list's form loses the dots of a search text; the direct form keeps them.
    fields = decodeMarkedReadingLink(u"http://p00003http//S._PEDRO_marcaespaco_1.2.rmm");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->markKey, QStringLiteral("S._PEDRO 1.2"));
    // The same text with the M in front and no embedded prefix: the list form accepts the text
    // right after the five digits of the number. Its dots go, so "1.2" becomes "12", but the
    // single underscore is no escape and stays.
    fields = decodeMarkedReadingLink(u"http://MP00003S._PEDRO_marcaespaco_1.2.rmm");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->markKey, QStringLiteral("S_PEDRO 12"));

    // The entries fail in different ways: no kind after the list letter, kinds that marked
    // readings do not have, a payload too short for a general mark, and a number of four digits.
    // "p00003DEUS" fails because the direct form needs the embedded prefix.
    for (const char* bad :
         {"http://m.rmm/", "http://mf00012.rmm/", "http://mm00012.rmm/", "http://mg00012.rmm/",
          "http://p00003DEUS.rmm/", "http://x0001.rmm/", "http://mp0007.rmm/"})
        EXPECT_FALSE(decodeMarkedReadingLink(QString::fromUtf8(bad))) << bad;
}

// ---------------------------------------------------------------------------------------------
// Continue reading: clm

TEST(ContinueReadingLink, IndexMarkRoundTrip)
{
    // The entry key and the number 15, as a liturgical mark key of 20 digits.
    const QString markUrl = QStringLiteral("000010000200003") + QStringLiteral("00015");
    const QString href = continueReadingLink(u"L", 15, markUrl);
    // The number stands in the link twice, once after the kind letter and once at the end of the
    // mark key. The decoder removes the first and returns the mark key whole.
    EXPECT_EQ(href, QStringLiteral("http://L00015") + markUrl + QStringLiteral(".clm"));
    for (const auto& form : BothForms(href)) {
        EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), LinkCode::clm);
        // The flag concerns the accents of a search text, so a mark key made of digits must come
        // out the same either way.
        for (const bool accents : {true, false}) {
            const auto fields = decodeContinueReadingLink(form.address, accents);
            ASSERT_TRUE(fields) << form.name;
            EXPECT_EQ(fields->kind, QStringLiteral("L"));
            EXPECT_EQ(fields->number, 15);
            EXPECT_EQ(fields->markKey, markUrl);
        }
    }
}

// The text holds accents, a bare "&", angle brackets, a percent sign, quotes and "ß", so several
// escapes have to be undone in one address without disturbing each other.
TEST(ContinueReadingLink, SearchTextComesBackDecodedAndUpperCased)
{
    const QString text = QString::fromUtf8("AçãO & <FÉ> 50% \"ß\"");
    for (const auto& form : BothForms(continueReadingLink(u"P", 7, text))) {
        auto fields = decodeContinueReadingLink(form.address);
        ASSERT_TRUE(fields) << form.name;
        EXPECT_EQ(fields->kind, QStringLiteral("P"));
        EXPECT_EQ(fields->number, 7);
        EXPECT_EQ(fields->markKey, QString::fromUtf8("AÇÃO & <FÉ> 50% \"ß\"")) << form.name;

        // The search detail screen restores the escapes only.
        fields = decodeContinueReadingLink(form.address, false);
        ASSERT_TRUE(fields) << form.name;
        // With the flag off, the accents stay as entities. The blanks, "&", "<", ">", "%" and the
        // quotes are back, so those escapes are undone separately from the accents.
        EXPECT_EQ(fields->markKey, QString::fromUtf8("A&Ccedil;&Atilde;O & <F&Eacute;> 50% \"ß\""))
            << form.name;
    }
}

// This address is given to the decoder directly, because the engine reports nothing for a host
// with entities. The entities are in lower case, and "&ccedil;" must still end up as "Ç".
TEST(ContinueReadingLink, ReadsTheHostOnlyForm)
{
    const auto fields = decodeContinueReadingLink(
        u"http://p00012a&ccedil;&atilde;o_marcaespaco_deus_marca_percentual_.clm/");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->kind, QStringLiteral("P"));
    EXPECT_EQ(fields->number, 12);
    EXPECT_EQ(fields->markKey, QString::fromUtf8("AÇÃO DEUS%"));
}

// After the kind letter come exactly five digits and then a payload that fits the kind.
// "p0001xabc" has a letter in place of the fifth digit, and the key after "g00012" has 15 digits
// where a general mark needs 45.
TEST(ContinueReadingLink, RejectsMalformedPayloads)
{
    for (const char* bad : {"http://p0001.clm/", "http://p00012.clm/", "http://100012abc.clm/",
                            "http://x00012abc.clm/", "http://g00012000010000200003.clm/",
                            "http://f00012.clm/", "http://p0001xabc.clm/"})
        EXPECT_FALSE(decodeContinueReadingLink(QString::fromUtf8(bad))) << bad;
}

// ---------------------------------------------------------------------------------------------
// Integral reading: lti

TEST(IntegralReadingLink, LiturgicalPageGivesTheChapterAndPositionKeys)
{
    const GeneralKey chapter = GeneralKey::chapter(1, 2, 3);
    const LiturgicalKey day = *LiturgicalKey::parse(u"000020000300004");
    const QString href = integralReadingLink(12, chapter, day);
    // After the embedded prefix come 65 digits: 40 for the chapter key and 25 for the position,
    // here the 15 of the liturgical key and 10 zeros.
    EXPECT_EQ(href, QStringLiteral("http://T00012http://") + chapter.format() +
                        QStringLiteral("000020000300004") + QStringLiteral("0000000000.lti"));
    for (const auto& form : BothForms(href)) {
        EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), LinkCode::lti);
        // The second argument is the kind of the screen that reads the link. It selects which
        // position key is returned, while the kind field is the T of the link.
        auto fields = decodeIntegralReadingLink(form.address, u"L");
        ASSERT_TRUE(fields) << form.name;
        EXPECT_EQ(fields->kind, QStringLiteral("T"));
        EXPECT_EQ(fields->number, 12);
        EXPECT_EQ(fields->chapterKey.format().size(), 40);
        EXPECT_EQ(fields->chapterKey, chapter);
        EXPECT_EQ(fields->positionKey, QStringLiteral("000020000300004"));

        // The same link read on the search screen: no position key.
        fields = decodeIntegralReadingLink(form.address, u"P");
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->chapterKey, chapter);
        EXPECT_TRUE(fields->positionKey.isEmpty());
    }
}

// The same builder with an analytic key. Read under A, the position key has that key's own length,
// 10 digits, and not the 15 of a liturgical one.
TEST(IntegralReadingLink, AnalyticPageGivesThemeAndSubtheme)
{
    const GeneralKey chapter = GeneralKey::chapter(3, 1, 4);
    for (const auto& form :
         BothForms(integralReadingLink(2336, chapter, *AnalyticKey::parse(u"0004200007")))) {
        const auto fields = decodeIntegralReadingLink(form.address, u"A");
        ASSERT_TRUE(fields) << form.name;
        EXPECT_EQ(fields->positionKey, QStringLiteral("0004200007"));
    }
    // An entry without codes gives no position key.
    const auto none = decodeIntegralReadingLink(
        integralReadingLink(1, chapter, *AnalyticKey::parse(u"0000000000")), u"A");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->positionKey.isEmpty());
}

// Without a day or theme key the link has no position to offer. Even L and A, which look for one,
// must return an empty key instead of a row of zeros.
TEST(IntegralReadingLink, SearchPageLinkHasNoPositionKeyUnderAnyKind)
{
    const GeneralKey chapter = GeneralKey::chapter(2, 2, 1);
    for (const auto& form : BothForms(integralReadingLink(1100, chapter))) {
        for (const char16_t* kind : {u"P", u"L", u"A", u"F"}) {
            const auto fields = decodeIntegralReadingLink(form.address, kind);
            ASSERT_TRUE(fields) << form.name;
            EXPECT_EQ(fields->chapterKey, chapter);
            EXPECT_EQ(fields->number, 1100);
            EXPECT_TRUE(fields->positionKey.isEmpty());
        }
    }
}

TEST(IntegralReadingLink, RejectsMalformedPayloads)
{
    // Each address below differs from a valid one in one part, and all are read under L, the kind
    // that also looks at the position digits.
    const QString key = GeneralKey::chapter(1, 2, 3).format();
    const QString prefix = QStringLiteral("http://t00012http//");
    // The position part fails with 5 digits, and also with the right 25 characters when the last
    // is a letter. The remaining entries break the chapter key, the length of the number or the
    // kind letter.
    const QStringList malformed{
        QString(prefix + key.left(39) + QStringLiteral(".lti")),
        QString(prefix + key + QStringLiteral("00001.lti")),
        QString(prefix + key + QString(24, u'0') + u'x' + QStringLiteral(".lti")),
        QString(QStringLiteral("http://t0012http//") + key + QStringLiteral(".lti")),
        QString(QStringLiteral("http://500012http//") + key + QStringLiteral(".lti")),
        QString(prefix + QString(40, u'x') + QStringLiteral(".lti")),
    };
    for (const QString& bad : malformed)
        EXPECT_FALSE(decodeIntegralReadingLink(bad, u"L")) << bad.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Share, notes, tips

TEST(ShareLink, CarriesTheNumberAndFiveCharactersOfText)
{
    const QString href = shareLink(12, QString::fromUtf8("\"Deus é amor\""));
    // The five characters are counted before the escaping: the quote and "Deus" make five, though
    // the quote takes seven characters in the link.
    EXPECT_EQ(href, QStringLiteral("http://00012http://v_aspasDeus.cmp"));
    for (const auto& form : BothForms(href)) {
        EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), LinkCode::cmp);
        const auto fields = decodeShareLink(form.address);
        ASSERT_TRUE(fields) << form.name;
        EXPECT_EQ(fields->number, 12);
        EXPECT_EQ(fields->sample, QStringLiteral("\"Deus"));
    }
    for (const auto& form : BothForms(shareLink(5, QString::fromUtf8("1. Ação"))))
        EXPECT_EQ(decodeShareLink(form.address)->sample, QString::fromUtf8("1. Aç")) << form.name;

    // The host-only form.
    const auto hostOnly = decodeShareLink(u"http://00012estes.cmp/");
    ASSERT_TRUE(hostOnly);
    // In the host form the sample follows the five digits directly, with no embedded prefix
    // between them.
    EXPECT_EQ(hostOnly->sample, QStringLiteral("estes"));
    EXPECT_FALSE(decodeShareLink(u"http://0012.cmp/"));
}

// Found by fuzzing: a sample that ended inside a character beyond the BMP, or held a line
// break, made a share link its receiver could not read; a tab in a search text made a mark
// link that was refused.
TEST(ShareLink, ASampleIsWholeCharactersWithoutControlCharacters)
{
    // U+1F600 takes two UTF-16 units. After "abcd" the fifth unit is its first half, so the sample
    // takes the second half too and has six units. A line break or a tab counts as one character
    // and becomes a blank.
    const struct {
        const char* text;
        const char* sample;
    } cases[] = {
        {"abcd\U0001F600ef", "abcd\U0001F600"},
        {"abcd\U0001F600", "abcd\U0001F600"},
        {"\nDeus é amor", " Deus"},
        {"a\tb", "a b"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // The sample is checked on its own first, so a failure here points to the cutting and one
        // in the loop below to the link.
        EXPECT_EQ(shareSample(text), QString::fromUtf8(c.sample)) << c.text;
        for (const auto& form : BothForms(shareLink(7, text))) {
            const auto fields = decodeShareLink(form.address);
            ASSERT_TRUE(fields) << c.text << " " << form.name;
            EXPECT_EQ(fields->sample, QString::fromUtf8(c.sample)) << form.name;
        }
    }
    // A lone high surrogate at the end is left out rather than cut.
    const QString lone = QStringLiteral("abcd") + QChar(0xD83D);
    // The fifth unit is a high surrogate with nothing after it. It cannot be written as UTF-8, so
    // the sample ends before it.
    EXPECT_EQ(shareSample(lone), QStringLiteral("abcd"));

    for (const auto& form :
         BothForms(searchMarkLink(LinkCode::imt, 7, QStringLiteral("DEUS\tPAI")))) {
        const auto fields = decodeMarkLink(form.address, u"P");
        ASSERT_TRUE(fields) << form.name;
        // The tab was replaced by a blank when the link was built, so the text that returns
        // differs from the one given. A caller that compares the two must allow for this.
        EXPECT_EQ(fields->markKey, QStringLiteral("DEUS PAI"));
    }
}

// The note key is 20 digits in the host, so the serialised form changes nothing but the slash.
// With 19 digits the fields can no longer be told apart, and the address is refused.
TEST(NoteLink, RoundTripsTheNoteKey)
{
    const NoteKey key{1, 2, 3, 7, 45};
    EXPECT_EQ(noteLink(key), QStringLiteral("http://00010002000300700045.vnt"));
    for (const auto& form : BothForms(noteLink(key))) {
        EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), LinkCode::vnt);
        EXPECT_EQ(decodeNoteLink(form.address), key) << form.name;
    }
    EXPECT_FALSE(decodeNoteLink(u"http://0001000200030070004.vnt/"));
}

// This link carries no data. Its code alone, taken from the tail, makes the content view act.
TEST(TipsLink, IsRecognisedByTheContentView)
{
    EXPECT_EQ(tipsLink(), QStringLiteral("http://dicapesq.dic"));
    for (const auto& form : BothForms(tipsLink()))
        EXPECT_EQ(contentViewLinkCode(linkTail(form.address)), LinkCode::dic) << form.name;
}

} // namespace
} // namespace fidario
