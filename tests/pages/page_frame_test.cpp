/*
 * Checks the parts shared by the index pages and the text size logic behind them. IndexPage puts
 * together head, styles, script and body around given entries, and leaves a placeholder where the
 * font size belongs. ChangeTextSize moves the numeric size in SharedState, its text form and the
 * label size together, and returns scripts for the index views. ApplyTextSize then puts the text
 * form into a page as it is loaded. The tests build their own state and need no database or web
 * view.
 */
#include "core/shared_state.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"
#include "support/fakes.h"

#include <QByteArray>
#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace fidario;
using fidario::test::RecordingNotices;

namespace
{

// Positions of `pieces` in `page`, each searched after the previous one; -1 where missing.
std::vector<qsizetype> positionsInOrder(const QString& page, const QStringList& pieces)
{
    std::vector<qsizetype> at;
    qsizetype from = 0;
    for (const QString& p : pieces) {
        const qsizetype i = page.indexOf(p, from);
        at.push_back(i);
        // The search start moves only past a piece that was found, so one missing piece does not
        // spoil the rest. For the page "abc" and the pieces "b", "a", "c" the result is 1, -1, 2:
        // "a" exists, but only before "b".
        if (i >= 0)
            from = i + p.size();
    }
    return at;
}

QByteArray decodeDataUrl(const QString& url, const QString& mime)
{
    const QString prefix = QStringLiteral("data:") + mime + QStringLiteral(";base64,");
    // A wrong type or encoding gives an empty array, which the callers catch with their size check
    // before reading any bytes.
    if (!url.startsWith(prefix))
        return {};
    return QByteArray::fromBase64(url.mid(prefix.size()).toLatin1());
}

quint32 bigEndian32(const QByteArray& b, int at)
{
    // The cast to quint8 comes first because char may be signed: 0x89 would otherwise widen to
    // 0xFFFFFF89 and spoil the higher bytes. The bytes 00 00 00 0C give 12. The caller must make
    // sure that at + 3 lies inside the array.
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

} // namespace

TEST(IndexPageFrame, PiecesComeInOrderForBothStyles)
{
    for (const IndexPageStyle style : {IndexPageStyle::Brief, IndexPageStyle::Other}) {
        const QString page = IndexPage(QStringLiteral("id_div_x"), style, EngineModeLine(),
                                       QStringLiteral("[ENTRIES]"), QStringLiteral("[CLOSING]"));
        // The order is part of the check, since each piece is looked for after the end of the
        // previous one. The font size is still the placeholder here, because IndexPage does not
        // fill it in.
        const QStringList pieces{
            QStringLiteral("<html><head>"),
            EngineModeLine(),
            ViewportLine(),
            QStringLiteral(".localizador{}"),
            QStringLiteral("<script"),
            QStringLiteral("a:link{"),
            QStringLiteral("  ul{margin: 0em 0 6px 0px; margin-left: -18px;}"),
            QStringLiteral("body{"),
            QStringLiteral("</head><body>"),
            QStringLiteral("   <div id=\"id_div_x\" style=\"font-size: _TAMANHO-LETRA_em; "
                           "text-align: justify;\">"),
            QStringLiteral("(Clique no item para ver o texto)"),
            QStringLiteral("<style> ul.limpa {   list-style-type: none; }</style>"),
            QStringLiteral("[ENTRIES]"),
            QStringLiteral("[CLOSING]"),
            QStringLiteral("   </div></body></html>"),
        };
        const auto at = positionsInOrder(page, pieces);
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_GE(at[i], 0) << "missing or out of order: " << pieces[int(i)].toStdString();
        EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head>")));
        EXPECT_TRUE(page.endsWith(QStringLiteral("</body></html>")));
        // The ul rule sits inside the link style element, before it closes.
        const qsizetype linkStyle = page.indexOf(QStringLiteral("a:link{"));
        // Searching for "</style>" from the link rule onward skips the style elements that close
        // earlier, such as the one with ".localizador{}".
        EXPECT_LT(page.indexOf(QStringLiteral("  ul{margin")),
                  page.indexOf(QStringLiteral("</style>"), linkStyle));

        const bool brief = style == IndexPageStyle::Brief;
        // Only the 80 characters from "body{" are examined, so bold text in another rule further
        // down cannot count as the body's own.
        const QString bodyRule = page.mid(page.indexOf(QStringLiteral("body{")), 80);
        EXPECT_EQ(bodyRule.contains(QStringLiteral("font-weight: bold;")), brief);
        // The two styles differ in where the bold sits: Brief has a bold body and a plain italic
        // hint, Other has a normal body and a bold italic hint. Each page must hold its own hint
        // and not the other one.
        EXPECT_EQ(page.contains(QStringLiteral(
                      "<p style=\"text-align: center;\"><i>(Clique no item para ver o texto)"
                      "</i></p>")),
                  brief);
        EXPECT_EQ(page.contains(QStringLiteral(
                      "<p style=\"text-align: center;\"><i><b>(Clique no item para ver o texto)"
                      "</b></i></p>")),
                  !brief);
    }
}

TEST(IndexPageFrame, ViewScriptDefinesThePageFunctions)
{
    const QString script = ViewScript();
    EXPECT_TRUE(script.startsWith(QStringLiteral("<style>.localizador{}</style><script")));
    // The names are matched with their parameter lists as plain text; the script is not run.
    // Renaming a parameter in the script therefore fails here too.
    for (const char* fn : {"mais_letra(p_id, p_tam)", "menos_letra(p_id, p_tam)",
                           "pos_marca_leitura()", "pos_marca_leitura_ult()", "pos_id_num(p_num)",
                           "hide_pos_id_ind(p_loc)", "pos_id_ind(p_loc)"})
        EXPECT_TRUE(script.contains(QStringLiteral("function ") + QLatin1String(fn))) << fn;
    EXPECT_EQ(script.count(QStringLiteral("<script")), 1);
    EXPECT_TRUE(script.endsWith(QStringLiteral("</script>")));
}

TEST(IndexPageFrame, PicturesAreEmbeddedOnceAsDataAddresses)
{
    const QByteArray jpeg = decodeDataUrl(BackgroundPictureUrl(), QStringLiteral("image/jpeg"));
    // Decoding returns an empty array when the address has the wrong form, so this stops the test
    // before the contents are judged.
    ASSERT_GT(jpeg.size(), 100);
    EXPECT_LE(jpeg.size(), 20 * 1024);
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF")); // JPEG start of image
    EXPECT_TRUE(BodyStyle().contains(BackgroundPictureUrl()));
    EXPECT_TRUE(BodyStyle(true).contains(BackgroundPictureUrl()));
    // Encoded once: every caller shares the same text.
    EXPECT_EQ(BackgroundPictureUrl().constData(), BackgroundPictureUrl().constData());

    for (const QString& url : {ArrowDownPictureUrl(), ArrowUpPictureUrl()}) {
        const QByteArray png = decodeDataUrl(url, QStringLiteral("image/png"));
        // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte
        // type. The IHDR data thus begins at 16, with the width in bytes 16 to 19 and the height
        // in 20 to 23, so the file must reach past 24 bytes.
        ASSERT_GT(png.size(), 24);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(bigEndian32(png, 16), 12u); // IHDR width
        EXPECT_EQ(bigEndian32(png, 20), 12u); // IHDR height
    }
    EXPECT_NE(ArrowDownPictureUrl(), ArrowUpPictureUrl());
}

TEST(IndexPageFrame, PlaceholderIsReplacedEverywhereInAnyCase)
{
    const QString page =
        QStringLiteral("a _TAMANHO-LETRA_em b _tamanho-letra_em c _Tamanho-Letra_ d _TAMANHO_");
    // The closing underscore belongs to the placeholder and the unit does not, so
    // "_TAMANHO-LETRA_em" becomes "1.3em". "_TAMANHO_" is a different word and has to survive.
    EXPECT_EQ(ApplyTextSize(page, QStringLiteral("1.3")),
              QStringLiteral("a 1.3em b 1.3em c 1.3 d _TAMANHO_"));
    EXPECT_TRUE(page.contains(QStringLiteral("_TAMANHO-LETRA_"))); // the kept page is untouched
}

// ---- Text size ----

namespace
{

double afterSteps(double start, double step, int n)
{
    double v = start;
    // Adding step by step keeps the rounding error that repeated key presses build up. One
    // multiplication could hide it: ten steps of -0.1 from 1 end at about 1.39E-16, not at 0.
    for (int i = 0; i < n; ++i)
        v += step;
    return v;
}

} // namespace

TEST(TextSizeFormat, GeneralFormatWithFifteenDigits)
{
    // Fifteen significant digits hide the noise of the steps, so 1.2000000000000002 reads "1.2".
    // The rows also fix where the exponent form begins: 0.00001 is still written out while
    // 0.0000099 is not, and 1e15, with its sixteen digits, becomes "1E15".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {afterSteps(1.0, 0.1, 1), "1.1"},
        {afterSteps(1.0, 0.1, 2), "1.2"}, // 1.2000000000000002
        {afterSteps(1.0, 0.1, 10), "2"},  // 2.000000000000001
        {afterSteps(1.0, -0.1, 10), "1.38777878078145E-16"},
        {afterSteps(1.0, -0.1, 5), "0.5"},
        {0.00001, "0.00001"},
        {0.0000099, "9.9E-6"},
        {0.000123, "0.000123"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456789.0, "1.23456789012346E18"},
        {0.9999999999999999, "1"}, // rounds up to fifteen digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTextSizeValue(c.value).toStdString(), c.text) << c.value;
    // Values that are not finite have no text and throw. Tam_letra_web_Para_str must not pass this
    // on; its own failure test expects a fallback text and a toast.
    EXPECT_THROW(FormatTextSizeValue(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(FormatTextSizeValue(std::numeric_limits<double>::infinity()), std::domain_error);
}

TEST(TextSizeFormat, DecimalPointWhateverTheLocale)
{
    const QLocale before;
    // Brazilian Portuguese writes a decimal comma, but the text goes into CSS and script calls,
    // where "1,3" would not be read as one number.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const char* cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string savedC = cBefore ? cBefore : "C";
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"); // may not exist; QLocale alone is enough

    SharedState state;
    RecordingNotices notices;
    state.v_tam_letra_web = afterSteps(1.0, 0.1, 3);
    EXPECT_EQ(Tam_letra_web_Para_str(state, notices), QStringLiteral("1.3"));
    EXPECT_EQ(state.v_tam_letra_web_str, QStringLiteral("1.3"));

    // Both locales are global to the process and would leak into later tests. The checks above are
    // EXPECT and not ASSERT, so a failed one still reaches these two lines.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    QLocale::setDefault(before);
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST(TextSizeFormat, FailureStoresFifteenAndTellsTheUser)
{
    SharedState state;
    RecordingNotices notices;
    // NaN stands in for a size that cannot be formatted. The returned text and the stored one must
    // agree, so later page loads use the same fallback the caller saw.
    state.v_tam_letra_web = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Tam_letra_web_Para_str(state, notices), QStringLiteral("15"));
    EXPECT_EQ(state.v_tam_letra_web_str, QStringLiteral("15"));
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_TRUE(notices.toasts.first().startsWith(QStringLiteral("Erro[P49]: ")));
    // Something must follow the prefix, so the toast carries a message and not just its code.
    EXPECT_GT(notices.toasts.first().size(), QStringLiteral("Erro[P49]: ").size());
}

TEST(TextSizeSteps, LargerAndSmallerMoveSizeTextAndLabels)
{
    SharedState state;
    RecordingNotices notices;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(ChangeTextSize(state, notices, TextSizeStep::Larger).applied);
    // Ten steps of 0.1 from the initial 1 add up to 2.000000000000001, which the format shows as
    // "2". The label size counts whole steps, hence 10.
    EXPECT_EQ(state.v_tam_letra_web_str, QStringLiteral("2"));
    EXPECT_EQ(state.v_tam_letra, 10);

    // A second state starts again from the initial size, so a single step up and down can be
    // checked apart from the ten above. labelPoints is the change made by one call, while
    // v_tam_letra is the running sum: 1, then -1, back to 0.
    SharedState back;
    const TextSizeChange up = ChangeTextSize(back, notices, TextSizeStep::Larger);
    EXPECT_EQ(up.labelPoints, 1);
    EXPECT_EQ(back.v_tam_letra_web_str, QStringLiteral("1.1"));
    const TextSizeChange down = ChangeTextSize(back, notices, TextSizeStep::Smaller);
    EXPECT_TRUE(down.applied);
    EXPECT_EQ(down.labelPoints, -1);
    EXPECT_EQ(back.v_tam_letra_web_str, QStringLiteral("1"));
    EXPECT_EQ(back.v_tam_letra, 0);
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST(TextSizeSteps, IndexPageLoadedAfterThreeStepsShowsTheNewSize)
{
    SharedState state;
    RecordingNotices notices;
    for (int i = 0; i < 3; ++i)
        ChangeTextSize(state, notices, TextSizeStep::Larger);
    // The index text still holds the placeholder, so a page loaded after the steps needs no script
    // to show the current size. Three steps give 1.3.
    const QString loaded = ApplyTextSize(Indice(state), state.v_tam_letra_web_str);
    EXPECT_TRUE(loaded.contains(QStringLiteral(
        "<div id=\"id_div_ind\" style=\"font-size: 1.3em; text-align: justify;\">")));
    EXPECT_FALSE(loaded.contains(QStringLiteral("_TAMANHO-LETRA_"), Qt::CaseInsensitive));
}

TEST(TextSizeSteps, SmallerStopsAtHalfAnEm)
{
    SharedState state;
    RecordingNotices notices;
    int applied = 0;
    // Fifty presses go far beyond the bound. Five are applied, 0.9, 0.8, 0.7, 0.6 and 0.5, and the
    // other 45 must change nothing: no label points and no scripts for the views.
    for (int i = 0; i < 50; ++i) {
        const TextSizeChange c = ChangeTextSize(state, notices, TextSizeStep::Smaller);
        if (c.applied) {
            ++applied;
        } else {
            EXPECT_EQ(c.labelPoints, 0);
            EXPECT_TRUE(c.indexScripts.isEmpty());
        }
    }
    EXPECT_EQ(applied, 5);
    EXPECT_EQ(state.v_tam_letra_web_str, QStringLiteral("0.5"));
    EXPECT_EQ(state.v_tam_letra, -5); // labels stop shrinking with the page
    EXPECT_TRUE(notices.toasts.isEmpty());
    // From the bound, "A+" still works.
    EXPECT_TRUE(ChangeTextSize(state, notices, TextSizeStep::Larger).applied);
    // Going up from 0.5 gives 0.6 at once, which shows that the refused presses were not stored
    // up.
    EXPECT_EQ(state.v_tam_letra_web_str, QStringLiteral("0.6"));
}

TEST(TextSizeSteps, IndexViewScripts)
{
    SharedState state;
    RecordingNotices notices;
    const TextSizeChange up = ChangeTextSize(state, notices, TextSizeStep::Larger);
    // Each call carries the new size itself, not the difference, in the same text form as
    // v_tam_letra_web_str. The lists are compared item by item, so the order of the views counts
    // as well.
    EXPECT_EQ(up.indexScripts,
              QStringList({QStringLiteral("mais_letra(\"id_div_ind\",\"1.1\")"),
                           QStringLiteral("mais_letra(\"id_div_ind_geral\",\"1.1\")"),
                           QStringLiteral("mais_letra(\"id_div_ind_analitico\",\"1.1\")"),
                           QStringLiteral("mais_letra(\"id_div_ind_liturgico\",\"1.1\")")}));
    const TextSizeChange down = ChangeTextSize(state, notices, TextSizeStep::Smaller);
    EXPECT_EQ(down.indexScripts,
              QStringList({QStringLiteral("menos_letra(\"id_div_ind\",\"1\")"),
                           QStringLiteral("menos_letra(\"id_div_ind_geral\",\"1\")"),
                           QStringLiteral("menos_letra(\"id_div_ind_analitico\",\"1\")"),
                           QStringLiteral("mais_letra(\"id_div_ind_liturgico\",\"1\")")}));
}
