// The analytic and liturgical index pages on the small demo book (its themes, subthemes,
// years, seasons and days are listed at the top of tools/demo-book/small_book.cpp), and the
// current year of the Sunday readings.

#include "core/connections.h"
#include "core/database.h"
#include "core/shared_state.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"
#include "support/book_connections.h"
#include "support/temp_book.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::TempBook;

namespace
{

// The hidden "Último lido:" label, with the left margin of its level.
QString label(const QString& k, const QString& margin = QString())
{
    // The margin is written between the border and the padding, and an empty one leaves nothing in
    // its place. The expected string has to match to the character, because the tests look for
    // whole runs of markup rather than single pieces.
    return QStringLiteral("<label class=\"localizador\" id=\"id_loc_ind") + k +
           QStringLiteral("\" style=\"display: none; background: yellow; border: 1px solid red; ") +
           margin +
           QStringLiteral("padding: 1px; padding-left: 3px; padding-right: 3px; width: 100px; "
                          "font-size: 0.9em;\"><b>Último lido:</b><br></label>");
}
// Subthemes and seasons, the second level of the two indexes, sit at 10px; days, the third level,
// at 30px. Headings of the first level pass no margin.
const QString kMargin10 = QStringLiteral("margin-left: 10px; ");
const QString kMargin30 = QStringLiteral("margin-left: 30px; ");

// Stands directly before the first entry or, when there are none, before the message. The tests
// join it to what follows to prove that nothing lies in between.
const QString kListStyle = QStringLiteral("<style> ul.limpa {   list-style-type: none; }</style>");
const QString kPageEnd = QStringLiteral("<br><br>   </div></body></html>");
const QString kNenhum = QStringLiteral("Nenhum registro encontrado!");

// Codes are written with five digits, so 12 becomes 00012. rightJustified only fills up and does
// not cut, so a code above 99999 would make the key longer than the pages' patterns expect.
QString pad(int code)
{
    return QString::number(code).rightJustified(5, QLatin1Char('0'));
}

// ---- Analytic index ----

QString themeKey(int tem, int ste = 0)
{
    // Ten digits, theme first: themeKey(1, 2) is 0000100002. A subtheme of 0 gives the key of the
    // theme itself, as in 0000500000 for theme 5.
    return pad(tem) + pad(ste);
}

// The hidden label and the link carry the same key, which is how the "last read" label can be
// found again from the address that was followed.
QString themeHeading(int tem, const QString& text)
{
    const QString k = themeKey(tem);
    return QStringLiteral("<br>") + label(k) +
           QStringLiteral("<label style=\"font-size: 1.2em;\"><b><a href=\"http://") + k +
           QStringLiteral(".tem\">") + text + QStringLiteral("</a></b></label><br>");
}

// A subtheme with its label: one circle list under its theme, or a plain list around it when
// it hangs under another subtheme.
QString subtheme(int tem, int ste, const QString& text, bool underSubtheme)
{
    // The label stays in front of the whole entry, outside the lists, so a nested subtheme differs
    // from a direct one only by the extra list around the circle list.
    const QString k = themeKey(tem, ste);
    QString entry = QStringLiteral("<ul type=\"circle\"><li><label style=\"font-size: 1em;\"><a "
                                   "href=\"http://") +
                    k + QStringLiteral(".tem\">") + text + QStringLiteral("</a></label></li></ul>");
    if (underSubtheme)
        entry = QStringLiteral("<ul class=\"limpa\"><li>") + entry + QStringLiteral("</li></ul>");
    return label(k, kMargin10) + entry;
}

// The theme headings of a page, as (key, text), in page order.
QList<QPair<QString, QString>> headings(const QString& page)
{
    // The bold tag before the link is what separates a theme from a subtheme, whose link stands in
    // a label without it. The text runs up to the next tag, so quotes inside a theme's name are
    // captured too. Being static, the pattern is compiled once.
    static const QRegularExpression re(
        QStringLiteral("<b><a href=\"http://([0-9]{10})\\.tem\">([^<]*)</a></b>"));
    QList<QPair<QString, QString>> out;
    for (auto it = re.globalMatch(page); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1), m.captured(2)});
    }
    return out;
}

// Drops the keys for the tests where only the order and the choice of themes matter.
QStringList texts(const QList<QPair<QString, QString>>& hs)
{
    QStringList out;
    for (const auto& h : hs)
        out << h.second;
    return out;
}

// Runs statements on the test's own copy of the book.
void change(const QString& dbPath, const QString& sql)
{
    // Works on a connection of its own and closes it before returning, so the page built
    // afterwards reads the changed rows through the connections under test. Several statements may
    // come in one string.
    Database db;
    db.SetPath(dbPath);
    db.Open();
    db.Exec(sql);
    db.Close();
}

} // namespace

TEST(AnalyticIndex, ThemesAndSubthemesOfTheSmallBook)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    auto& [book, state, notices, clock, cnx] = db;
    // An empty filter asks for the whole index.
    const QString page = Indice_Analitico(cnx, state, QString());

    // Quotes do not count, "É" comes after every unaccented letter.
    const auto hs = headings(page);
    // The codes run 1, 5, 6, 4, 3, 2, so the order can only come from the texts and not from the
    // numbers.
    const QList<QPair<QString, QString>> expected{
        {themeKey(1), QStringLiteral("Baptismo")},      {themeKey(5), QStringLiteral("Coração")},
        {themeKey(6), QStringLiteral("Criação")},       {themeKey(4), QStringLiteral("Oração")},
        {themeKey(3), QStringLiteral("\"Pai nosso\"")}, {themeKey(2), QStringLiteral("Éden")}};
    EXPECT_EQ(hs, expected);

    // A subtheme under a subtheme is one list deeper; both carry the theme and their own code.
    const QString baptismo = themeHeading(1, QStringLiteral("Baptismo"));
    // Subtheme 1 hangs directly under theme 1, while subtheme 2 hangs under another subtheme and
    // takes the extra list.
    const QString direct = subtheme(1, 1, QStringLiteral("necessidade do Baptismo"), false);
    const QString nested = subtheme(1, 2, QStringLiteral("e a fé"), true);
    ASSERT_TRUE(page.contains(baptismo));
    ASSERT_TRUE(page.contains(direct));
    ASSERT_TRUE(page.contains(nested));
    // The heading of the next theme is the upper bound: both subthemes must lie between the
    // heading of theme 1 and this one, not merely somewhere on the page.
    const qsizetype next = page.indexOf(themeHeading(5, QStringLiteral("Coração")));
    for (const QString& s : {direct, nested}) {
        EXPECT_GT(page.indexOf(s), page.indexOf(baptismo));
        EXPECT_LT(page.indexOf(s), next);
    }

    // "Coração" keeps its paragraphs on the theme: after its heading comes only the indented
    // label with the theme's own key, then the next theme.
    EXPECT_TRUE(page.contains(themeHeading(5, QStringLiteral("Coração")) +
                              label(themeKey(5), kMargin10) +
                              themeHeading(6, QStringLiteral("Criação"))));

    // Frame, hint line, and the last subtheme closing the entries.
    EXPECT_TRUE(page.contains(
        TextBlockOpen(QStringLiteral("id_div_ind_analitico")) +
        QStringLiteral("<p style=\"text-align: center;\"><i><b>(Clique no item para ver o "
                       "texto)</b></i></p>") +
        kListStyle + themeHeading(1, QStringLiteral("Baptismo"))));
    EXPECT_TRUE(page.endsWith(subtheme(2, 3, QStringLiteral("o homem no Éden"), false) + kPageEnd));
    EXPECT_TRUE(page.contains(kTamanhoLetra));
    // The builder leaves the key of the last entry it wrote in the state, here 0000200003 for the
    // subtheme that ends the page.
    EXPECT_EQ(state.v_localizador_ind, themeKey(2, 3));
    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_FALSE(cnx.FDCnx.IsOpen());
}

TEST(AnalyticIndex, OrderIgnoresQuotesAndCedillaAndMergesEqualTexts)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // Themes 7 to 11 get one subtheme each, with 0 in the last column so that it hangs directly
    // under its theme. Theme 12 gets none, and theme 10 repeats the text of theme 4.
    change(db.book.dbPath(),
           QStringLiteral(
               "INSERT INTO QLX_TB_TEMA VALUES (7, 'Açores'), (8, 'Acto'), (9, '\"Creio\"'), "
               "(10, 'Oração'), (11, 'Zelo'), (12, 'Sem linha de subtema');"
               "INSERT INTO QLX_TB_SUBTEMA VALUES (7, 7, 'ilhas', 0), (8, 8, 'de fé', 0), "
               "(9, 9, 'símbolo', 0), (10, 10, 'em família', 0), (11, 11, 'apostólico', 0);"));
    const QString page = Indice_Analitico(db.cnx, db.state, QString());

    // "Açores" sorts as "Acores", before "Acto"; "\"Creio\"" as "Creio"; the second "Oração" is
    // listed under the first one's heading; a theme without any subtheme row is left out.
    EXPECT_EQ(texts(headings(page)),
              (QStringList{QStringLiteral("Açores"), QStringLiteral("Acto"),
                           QStringLiteral("Baptismo"), QStringLiteral("Coração"),
                           QStringLiteral("\"Creio\""), QStringLiteral("Criação"),
                           QStringLiteral("Oração"), QStringLiteral("\"Pai nosso\""),
                           QStringLiteral("Zelo"), QStringLiteral("Éden")}));
    // The heading "Oração" and the one after it bound the merged group. Both subthemes have to
    // fall between them, each still under the code of its own theme: 0000400005 and 0001000010.
    const qsizetype oracao = page.indexOf(QStringLiteral("Oração</a></b>"));
    const qsizetype pai = page.indexOf(QStringLiteral("\"Pai nosso\"</a></b>"));
    for (const QString& s : {subtheme(4, 5, QStringLiteral("na vida cristã"), false),
                             subtheme(10, 10, QStringLiteral("em família"), false)}) {
        const qsizetype at = page.indexOf(s);
        EXPECT_GT(at, oracao);
        EXPECT_LT(at, pai);
    }
    EXPECT_FALSE(page.contains(QStringLiteral("Sem linha de subtema")));
}

TEST(AnalyticIndex, LetterFilterUsesTheDatabasesCaseRules)
{
    struct Case {
        const char* letter;
        QStringList themes; // empty: nothing found
    };
    // Each entry pairs a letter with the headings it must give, in page order.
    const QList<Case> cases{
        {"B", {QStringLiteral("Baptismo")}},
        {"C", {QStringLiteral("Coração"), QStringLiteral("Criação")}},
        {"E", {}}, // "Éden" begins with an accented capital: under no letter
        {"P", {}}, // "\"Pai nosso\"" begins with a quote
        {"Q", {}},
    };
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    for (const Case& c : cases) {
        const QString page = Indice_Analitico(db.cnx, db.state, QLatin1String(c.letter));
        EXPECT_EQ(texts(headings(page)), c.themes) << c.letter;
        // Compares two truth values, so the "nothing found" text must be there when no theme is
        // expected and must be absent when there is one.
        EXPECT_EQ(page.contains(kListStyle + kNenhum + kPageEnd), c.themes.isEmpty()) << c.letter;
        // The letter is bound, never part of the statement.
        EXPECT_FALSE(db.cnx.FDCons.Sql().contains(QStringLiteral("'") + QLatin1String(c.letter)));
    }
    EXPECT_TRUE(db.notices.toasts.isEmpty());
}

TEST(AnalyticIndex, OtherFilterValuesFindNothingWithoutAStatement)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // Covers a small letter, two letters, an accented one, the wildcards of LIKE, a lone quote, a
    // digit and a leading blank. Only a single plain capital counts as a filter.
    for (const char* filtro : {"b", "AB", "É", "%", "_", "'", "B%", "1", " B"}) {
        const QString page = Indice_Analitico(db.cnx, db.state, QString::fromUtf8(filtro));
        EXPECT_TRUE(page.contains(kListStyle + kNenhum + kPageEnd)) << filtro;
        // An empty statement text shows that the value was turned down before a query was even
        // prepared, not that a query ran and found nothing.
        EXPECT_TRUE(db.cnx.FDCons.Sql().isEmpty()) << filtro;
    }
    EXPECT_TRUE(db.notices.toasts.isEmpty());
}

// ---- Liturgical index ----

namespace
{

// Fifteen digits in three fields: litKey(1, 2, 3) is 000010000200003. The fields left at 0 mark
// the higher levels, so a year's key ends in ten zeros and a season's in five.
QString litKey(int ano, int tmp = 0, int dia = 0)
{
    return pad(ano) + pad(tmp) + pad(dia);
}

QString yearHeading(int ano, const QString& text)
{
    const QString k = litKey(ano);
    return QStringLiteral("<br>") + label(k) +
           QStringLiteral("<label style=\"font-size: 1.2em;\"><b><a href=\"http://") + k +
           QStringLiteral(".lit\">") + text + QStringLiteral("</a></b></label><br>");
}

// Begins with a line break like a year heading, but takes the indent and the circle list of a
// second level.
QString seasonHeading(int ano, int tmp, const QString& text)
{
    const QString k = litKey(ano, tmp);
    return QStringLiteral("<br>") + label(k, kMargin10) +
           QStringLiteral("<ul type=\"circle\"><li><label style=\"font-size: 1em;\"><a "
                          "href=\"http://") +
           k + QStringLiteral(".lit\">") + text + QStringLiteral("</a></label></li></ul>");
}

// Has no line break in front and is wrapped in an extra plain list, which puts a day one level
// below its season.
QString day(int ano, int tmp, int dia, const QString& text)
{
    const QString k = litKey(ano, tmp, dia);
    return label(k, kMargin30) +
           QStringLiteral("<ul class=\"limpa\"><li><ul type=\"circle\"><li><label "
                          "style=\"font-size: 1em;\"><a href=\"http://") +
           k + QStringLiteral(".lit\">") + text +
           QStringLiteral("</a></label></li></ul></li></ul>");
}

} // namespace

TEST(LiturgicalIndex, EachYearListsOnlyItsSeasonsAndDays)
{
    struct Case {
        const char* filtro;
        int ano, tmp;
        const char* year;
        const char* season;
        const char* day;
    };
    // The filter is the year's code as text. Season codes run across the years, so the one day of
    // year 2 has the key 000020000400001.
    const Case cases[] = {
        {"1", 1, 1, "Ano A", "Advento", "1º Domingo do Advento"},
        {"2", 2, 4, "Ano B", "Quaresma", "1º Domingo da Quaresma"},
        {"3", 3, 5, "Ano C", "Páscoa", "Domingo de Páscoa"},
    };
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    for (const Case& c : cases) {
        const QString page = Indice_Liturgico(db.cnx, db.state, QLatin1String(c.filtro));
        // The day has two paragraphs and is still written once.
        EXPECT_TRUE(page.contains(
            TextBlockOpen(QStringLiteral("id_div_ind_liturgico")) +
            QStringLiteral("<p style=\"text-align: center;\"><i><b>(Clique no item para ver o "
                           "texto)</b></i></p>") +
            kListStyle + yearHeading(c.ano, QString::fromUtf8(c.year)) +
            seasonHeading(c.ano, c.tmp, QString::fromUtf8(c.season)) +
            day(c.ano, c.tmp, 1, QString::fromUtf8(c.day)) + kPageEnd))
            << c.filtro;
        // One link each for the year, the season and the day. A second copy of the day for its
        // second paragraph would raise the count.
        EXPECT_EQ(page.count(QStringLiteral(".lit\">")), 3) << c.filtro;
        EXPECT_EQ(db.state.v_localizador_ind, litKey(c.ano, c.tmp, 1));
    }
    EXPECT_TRUE(db.notices.toasts.isEmpty());
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

TEST(LiturgicalIndex, ASeasonRepeatingTheTextBeforeItIsWrittenOnce)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // Season 2 repeats the text of season 1 under another code. Day 3 belongs to season 2, day 4
    // to the differently named season 3, and the last insert gives each new day a paragraph.
    change(db.book.dbPath(),
           QStringLiteral("INSERT INTO QLX_TB_TEMPO_LITURGICO VALUES (1, 2, 'Advento'), "
                          "(1, 3, 'Natal');"
                          "INSERT INTO QLX_TB_DIA_LITURGICO VALUES (1, 1, 2, '2º Domingo'), "
                          "(1, 2, 3, '3º Domingo'), (1, 3, 4, 'Natal do Senhor');"
                          "INSERT INTO QLX_TB_DIA_NUMERO VALUES (1, 1, 2, 50), (1, 2, 3, 142), "
                          "(1, 3, 4, 184);"));
    const QString page = Indice_Liturgico(db.cnx, db.state, QStringLiteral("1"));
    EXPECT_TRUE(page.contains(kListStyle + yearHeading(1, QStringLiteral("Ano A")) +
                              seasonHeading(1, 1, QStringLiteral("Advento")) +
                              day(1, 1, 1, QStringLiteral("1º Domingo do Advento")) +
                              day(1, 1, 2, QStringLiteral("2º Domingo")) +
                              day(1, 2, 3, QStringLiteral("3º Domingo")) +
                              seasonHeading(1, 3, QStringLiteral("Natal")) +
                              day(1, 3, 4, QStringLiteral("Natal do Senhor")) + kPageEnd))
        << page.right(3000).toStdString();
    // Day 3 has the key 000010000200003, so 000010000200000 followed by the ending could only come
    // from a second "Advento" heading.
    EXPECT_FALSE(page.contains(litKey(1, 2) + QStringLiteral(".lit")));
}

TEST(LiturgicalIndex, AnythingButAYearCodeFindsNothingWithoutAStatement)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // "01" and "1 " would both read as 1 after a lenient number conversion, so the filter has to
    // be compared as the exact text 1, 2 or 3.
    for (const char* filtro : {"", "0", "4", "A", "01", "1 ", "1.0", "1 OR 1=1"}) {
        const QString page = Indice_Liturgico(db.cnx, db.state, QLatin1String(filtro));
        EXPECT_TRUE(page.contains(kListStyle + kNenhum + kPageEnd)) << filtro;
        EXPECT_TRUE(db.cnx.FDCons.Sql().isEmpty()) << filtro;
    }
}

// ---- Failures of both ----

TEST(ThemeAndLiturgyIndexFailures, FailureTextsInPlaceOfTheEntries)
{
    // The three ways a build can end without entries: no database, a database lacking what the
    // query names, and one whose tables hold no rows.
    enum class Book { Missing, WithoutTable, Emptied };
    struct Case {
        Book book;
        const char* analytic;
        const char* liturgical;
        // A failed connection is told once by each of the two builds, which makes 2. Failed
        // queries and empty results show only in the page.
        int toasts;
    };
    const Case cases[] = {
        {Book::Missing, "Não foi possível conectar o banco de dados!",
         "Não foi possível conectar o banco de dados!", 2},
        {Book::WithoutTable,
         "Não foi possível realizar a consulta. Erro[3]: no such table: QLX_TB_SUBTEMA",
         "Não foi possível realizar a consulta. Erro[4]: no such table: QLX_VW_IND_LITURGICO", 0},
        {Book::Emptied, "Nenhum registro encontrado!", "Nenhum registro encontrado!", 0},
    };
    for (const Case& c : cases) {
        // A fresh book for each case, since the changes below drop tables and delete rows for
        // good.
        BookConnections db(c.book == Book::Missing ? TempBook::None : TempBook::Small);
        ASSERT_TRUE(db.book.ok());
        // The analytic page needs the table and the liturgical one the view, so both are removed
        // for one case.
        if (c.book == Book::WithoutTable)
            change(db.book.dbPath(), QStringLiteral("DROP TABLE QLX_TB_SUBTEMA;"
                                                    "DROP VIEW QLX_VW_IND_LITURGICO;"));
        if (c.book == Book::Emptied)
            change(db.book.dbPath(),
                   QStringLiteral("DELETE FROM QLX_TB_SUBTEMA; DELETE FROM QLX_TB_TEMA;"
                                  "DELETE FROM QLX_TB_DIA_NUMERO;"));
        const QString analytic = Indice_Analitico(db.cnx, db.state, QString());
        EXPECT_TRUE(analytic.contains(TextBlockOpen(QStringLiteral("id_div_ind_analitico"))));
        // Checking the end of the page proves that the message stands alone where the entries
        // would be, with the usual closing tags after it.
        EXPECT_TRUE(analytic.endsWith(kListStyle + QString::fromUtf8(c.analytic) + kPageEnd))
            << analytic.right(300).toStdString();
        const QString liturgical = Indice_Liturgico(db.cnx, db.state, QStringLiteral("2"));
        EXPECT_TRUE(liturgical.contains(TextBlockOpen(QStringLiteral("id_div_ind_liturgico"))));
        EXPECT_TRUE(liturgical.endsWith(kListStyle + QString::fromUtf8(c.liturgical) + kPageEnd))
            << liturgical.right(300).toStdString();
        EXPECT_EQ(db.notices.toasts.size(), c.toasts);
        EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
    }
}

// ---- Current liturgical year ----

TEST(AnoLiturgicoAtual, FollowsTheCalendarYearAndTurnsAtAdvent)
{
    // Year A when the calendar year leaves 1 divided by 3, B for 2, C for 0; the next one from
    // the first Sunday of Advent, the fourth Sunday before Christmas.
    struct Case {
        // The date is passed in, so the test depends on no clock.
        QDate day;
        const char* year;
    };
    // 2025 leaves 0 divided by 3, hence "3". Christmas falls on a Thursday that year, and the
    // Sundays before it are 21, 14 and 7 December and 30 November, so on the 30th the answer
    // already is that of 2026, which leaves 1. The cases come in pairs around each such Sunday,
    // the day before and the day itself.
    const Case cases[] = {
        {QDate(2025, 1, 1), "3"},
        {QDate(2025, 11, 29), "3"},
        {QDate(2025, 11, 30), "1"},
        {QDate(2025, 12, 1), "1"},
        {QDate(2025, 12, 31), "1"},
        {QDate(2026, 1, 1), "1"},
        {QDate(2026, 6, 15), "1"},
        {QDate(2027, 3, 1), "2"},
        // Advent at its earliest (Christmas on a Sunday) and at its latest (Christmas Eve on a
        // Sunday).
        {QDate(2022, 11, 26), "3"},
        {QDate(2022, 11, 27), "1"},
        {QDate(2023, 12, 2), "1"},
        {QDate(2023, 12, 3), "2"},
        {QDate(2029, 12, 1), "1"},
        {QDate(2029, 12, 2), "2"},
        // No window of years.
        {QDate(2018, 5, 1), "2"},
        {QDate(2041, 6, 15), "1"},
        {QDate(2041, 11, 30), "1"},
        {QDate(2041, 12, 1), "2"},
        {QDate(2042, 3, 1), "2"},
        {QDate(2042, 11, 29), "2"},
        {QDate(2042, 11, 30), "3"},
        {QDate(2100, 7, 4), "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnoLiturgicoAtual(c.day), QLatin1String(c.year))
            << c.day.toString(Qt::ISODate).toStdString();
}
