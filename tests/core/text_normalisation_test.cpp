/*
 * Checks the exchange of accented letters and entities in Acentos and Ajusta_Acentos_windows, then
 * zero padding and ASCII upper case. Fixed cases pin down results that depend on the order in
 * which table rows apply. EntityTable and FoldTable then state both tables again, RowByRow applies
 * them one row at a time, and the texts of RandomTexts must come out the same from the real
 * functions in both directions. A change to a table or its order therefore has to be made here as
 * well.
 */
#include "core/text_normalisation.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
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

struct Case {
    const char* input;
    const char* expected;
};

// googletest finds this overload through the namespace of its argument, so it has to stay in the
// same one as Case; without it a failing parameter is shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.input << "\" -> \"" << c.expected << '"';
}

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------------------------------------
// Acentos

class AcentosDecode : public ::testing::TestWithParam<Case>
{
};

TEST_P(AcentosDecode, GivesTheTableResult)
{
    EXPECT_EQ(Acentos(QStringLiteral("D"), U(GetParam().input)), U(GetParam().expected));
}

// A row does not look again at its own output: "&amp;amp;" becomes "&amp;" and stops. "&amp;quot;"
// goes further, because the "&" row leaves "&quot;" and the quotation mark row is still to come.
INSTANTIATE_TEST_SUITE_P(
    Table, AcentosDecode,
    ::testing::Values(Case{"&aacute;&Ccedil;&amp;", "ÁÇ&"},
                      // Every letter entity gives the capital, whatever its own case.
                      Case{"&eth; &yacute; &thorn; &AACUTE; &oSlAsH;", "Ð Ý Þ Á Ø"},
                      Case{"&lt;&gt;&quot;&reg;&copy;&szlig;&SZLIG;", "<>\"®©ßß"},
                      // "&amp;" comes after the letters: what it uncovers stays an entity...
                      Case{"&amp;Aacute; &amp;lt;", "&Aacute; &lt;"},
                      // ...except for the rows after it, which still see the uncovered text.
                      Case{"&amp;quot; &amp;szlig; &amp;amp;", "\" ß &amp;"},
                      // Not entities of the table: left alone.
                      Case{"&foo; & ; &amp &aacute", "&foo; & ; &amp &aacute"},
                      Case{"a&Ccedil;&Atilde;o", "aÇÃo"}, Case{"sem acentos", "sem acentos"},
                      Case{"", ""}));

class AcentosEncode : public ::testing::TestWithParam<Case>
{
};

TEST_P(AcentosEncode, GivesTheTableResult)
{
    EXPECT_EQ(Acentos(QStringLiteral("E"), U(GetParam().input)), U(GetParam().expected));
}

// For "ç" the letter row gives "&Ccedil;", and the later "&" row turns that into "&amp;Ccedil;". A
// plain "&" meets only its own row and is escaped once.
INSTANTIATE_TEST_SUITE_P(
    Table, AcentosEncode,
    ::testing::Values(Case{"ação", "a&amp;Ccedil;&amp;Atilde;o"},
                      // Both cases of a letter take the capital row, escaped again by the "&" row.
                      Case{"Áá", "&amp;Aacute;&amp;Aacute;"}, Case{"ä", "&amp;Auml;"},
                      Case{"<>&", "&amp;lt;&amp;gt;&amp;"},
                      // The rows after "&" come out escaped once.
                      Case{"\"®©", "&quot;&reg;&copy;"},
                      Case{"ÝýÞþß", "&Yacute;&Yacute;&THORN;&THORN;&szlig;"},
                      Case{"plain ASCII 123", "plain ASCII 123"}, Case{"", ""}));

TEST(Acentos, EncodedTextDecodesOneLevelAtATime)
{
    const QString encoded = Acentos(QStringLiteral("E"), U("ação"));
    const QString once = Acentos(QStringLiteral("D"), encoded);
    // The first pass only takes off the "&amp;" layer, since the letter rows have run by the time
    // the "&" row uncovers their entities. The second pass gives the letters, as capitals: the
    // case of "ação" is lost for good.
    EXPECT_EQ(once, U("a&Ccedil;&Atilde;o"));
    EXPECT_EQ(Acentos(QStringLiteral("D"), once), U("aÇÃo"));
}

TEST(Acentos, DirectionIsEOnlyInAnyCase)
{
    EXPECT_EQ(Acentos(QStringLiteral("e"), U("á")), U("&amp;Aacute;"));
    // "EE" shows that the whole text is compared, not its first letter; an empty direction decodes
    // too.
    for (const QString& other : {QString(), QStringLiteral("D"), QStringLiteral("EE")})
        EXPECT_EQ(Acentos(other, U("&aacute;")), U("Á")) << other.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Ajusta_Acentos_windows

TEST(AjustaAcentosWindows, EncodeThenDecodeFoldsTheTableLettersOnly)
{
    // Both cases of a table letter go out as the lower-case entity and come back as the small
    // letter: "É" passes through "&eacute;" to "é". Letters without an accent are in no row, so
    // the A and O of "AÇÃO" stay capitals.
    auto fold = [](const QString& s) {
        return Ajusta_Acentos_windows(QStringLiteral("D"),
                                      Ajusta_Acentos_windows(QStringLiteral("E"), s));
    };
    EXPECT_EQ(fold(U("AÇÃO É")), U("AçãO é"));
    EXPECT_EQ(fold(U("Æ Ø Ð Þ ß")), U("Æ Ø Ð Þ ß"));
    EXPECT_EQ(fold(U("ÝÑÜ<&>")), U("ýñü<&>"));
    EXPECT_EQ(fold(QString()), QString());
}

TEST(AjustaAcentosWindows, EachDirectionIgnoresCase)
{
    // Escaped once only, unlike Acentos: this table has no "&" row to work on the entities again.
    EXPECT_EQ(Ajusta_Acentos_windows(QStringLiteral("e"), U("Áá")), U("&aacute;&aacute;"));
    EXPECT_EQ(Ajusta_Acentos_windows(QStringLiteral("D"), U("&Aacute;&CCEDIL;&aelig;")),
              U("áç&aelig;"));
}

// ---------------------------------------------------------------------------------------------
// Both tables against a literal row-by-row application, on random texts made of the
// characters, entities and fragments that could interact between rows.

const std::vector<std::pair<QString, QString>>& EntityTable()
{
    static const std::vector<std::pair<QString, QString>> rows = [] {
        // The order is the order of application. Each capital precedes its small letter, and "&"
        // stands after the letters and angle brackets but before the quotation mark, the signs and
        // Ý, Þ and ß.
        const QStringList chars = U("Á á Â â À à Å å Ã ã Ä ä Æ æ É é Ê ê È è Ë ë Ð ð Í í Î î Ì ì "
                                    "Ï ï Ó ó Ô ô Ò ò Ø ø Õ õ Ö ö Ú ú Û û Ù ù Ü ü Ç ç Ñ ñ < > & "
                                    "\" ® © Ý ý Þ þ ß")
                                      .split(u' ');
        // Matched to chars by position, so an entry added to one list needs its partner at the
        // same place in the other; a shorter list here would be read past its end.
        const QStringList names =
            QStringLiteral("Aacute aacute Acirc acirc Agrave agrave Aring aring "
                           "Atilde atilde Auml auml AElig aelig Eacute eacute Ecirc "
                           "ecirc Egrave egrave Euml euml ETH eth Iacute iacute Icirc "
                           "icirc Igrave igrave Iuml iuml Oacute oacute Ocirc ocirc "
                           "Ograve ograve Oslash oslash Otilde otilde Ouml ouml Uacute "
                           "uacute Ucirc ucirc Ugrave ugrave Uuml uuml Ccedil ccedil "
                           "Ntilde ntilde lt gt amp quot reg copy Yacute yacute THORN "
                           "thorn szlig")
                .split(u' ');
        std::vector<std::pair<QString, QString>> r;
        for (qsizetype i = 0; i < chars.size(); ++i)
            r.emplace_back(chars[i], u'&' + names[i] + u';');
        return r;
    }();
    return rows;
}

// Pairs each accented capital with the entity of its small letter: "Á" goes with "&aacute;". The
// ligature, Ø, Ð, Þ, ß and the symbols are left out, which is why folding does not change them.
const std::vector<std::pair<QString, QString>>& FoldTable()
{
    static const std::vector<std::pair<QString, QString>> rows = [] {
        const QString capitals = U("ÁÂÀÅÃÄÉÊÈËÍÎÌÏÓÔÒÕÖÚÛÙÜÇÑÝ");
        std::vector<std::pair<QString, QString>> r;
        for (const QChar c : capitals) {
            const QString lower = QString(c).toLower();
            // The entity of the lower-case letter, read off the full table.
            for (const auto& [ch, entity] : EntityTable()) {
                // An exact comparison, so that "á" finds its own row and not the one of "Á" before
                // it.
                if (ch == lower)
                    r.emplace_back(QString(c), entity);
            }
        }
        return r;
    }();
    return rows;
}

// The plain model: each row works on the text the earlier rows left. lowerResult counts in
// decoding only, for the fold table, whose rows hold capitals but decode to small letters.
QString RowByRow(const std::vector<std::pair<QString, QString>>& table, bool encode, QString text,
                 bool lowerResult = false)
{
    for (const auto& [ch, entity] : table) {
        const QString to = encode ? entity : (lowerResult ? ch.toLower() : ch);
        // Ignoring case is what lets the "Á" row take "á" as well, leaving nothing for the row
        // after it.
        text.replace(encode ? ch : entity, to, Qt::CaseInsensitive);
    }
    return text;
}

QStringList RandomTexts()
{
    QStringList pieces;
    for (const auto& [ch, entity] : EntityTable()) {
        pieces << ch << entity << entity.toUpper() << entity.toLower();
        // An escaped entity, such as "&amp;Aacute;", which becomes a real one halfway through
        // decoding.
        pieces << QStringLiteral("&amp;") + entity.mid(1);
    }
    // Loose parts that can join up by chance, as "&" and "amp;" do, and letters of no row, which
    // must pass unchanged.
    pieces << QStringLiteral("&") << QStringLiteral(";") << QStringLiteral("amp;")
           << QStringLiteral("a") << QStringLiteral("Z") << QStringLiteral(" ")
           << QStringLiteral("&amp") << U("ÿ") << U("µ");
    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        // The upper bound is exclusive: 1 to 11 pieces, never an empty text.
        const int n = random.bounded(1, 12);
        for (int k = 0; k < n; ++k)
            text += pieces.at(random.bounded(int(pieces.size())));
        texts << text;
    }
    return texts;
}

TEST(TableApplication, MatchesTheRowsAppliedOneAfterTheOther)
{
    for (const QString& text : RandomTexts()) {
        // ASSERT ends the test at the first text that differs, which is then shown with the
        // direction that failed.
        ASSERT_EQ(Acentos(QStringLiteral("E"), text), RowByRow(EntityTable(), true, text))
            << "encode " << text.toStdString();
        ASSERT_EQ(Acentos(QStringLiteral("D"), text), RowByRow(EntityTable(), false, text))
            << "decode " << text.toStdString();
        ASSERT_EQ(Ajusta_Acentos_windows(QStringLiteral("E"), text),
                  RowByRow(FoldTable(), true, text))
            << "fold encode " << text.toStdString();
        ASSERT_EQ(Ajusta_Acentos_windows(QStringLiteral("D"), text),
                  RowByRow(FoldTable(), false, text, true))
            << "fold decode " << text.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// AdicionaZeroEsquerda and UpperAscii

struct PadCase {
    const char* value;
    int width;
    const char* expected;
};

class Padding : public ::testing::TestWithParam<PadCase>
{
};

TEST_P(Padding, FillsToTheWidth)
{
    const PadCase& c = GetParam();
    EXPECT_EQ(AdicionaZeroEsquerda(U(c.value), c.width), U(c.expected));
}

// " 7" at width 3 counts one character, so two zeros go in front and the result is four long. A
// value over the width is not cut, and an empty one stays empty instead of becoming zeros.
INSTANTIATE_TEST_SUITE_P(Widths, Padding,
                         ::testing::Values(PadCase{"7", 5, "00007"}, PadCase{"123", 3, "123"},
                                           PadCase{"12345", 5, "12345"},
                                           PadCase{"123456", 5, "123456"},
                                           PadCase{"-3333", 4, "-3333"},
                                           // Blanks are not counted but kept.
                                           PadCase{" 7", 3, "00 7"}, PadCase{"7\t", 3, "007\t"},
                                           PadCase{"", 5, ""}, PadCase{"7", 0, "7"}));

TEST(UpperAscii, ChangesOnlyAToZ)
{
    // QString::toUpper would change "ç" and turn "ß" into "SS", altering the length; here both
    // stay.
    EXPECT_EQ(UpperAscii(U("ação é xyz ABC 1ß")), U("AçãO é XYZ ABC 1ß"));
    EXPECT_EQ(UpperAscii(QString()), QString());
}

} // namespace
} // namespace fidario
