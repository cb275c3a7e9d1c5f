/*
 * Builds the HTML page that lists favorites or marked readings, and the data of the subject filter
 * that narrows it. The mode code picks one of two SQL statements, a Renderer turns rows into HTML
 * entries, and the result is wrapped in a common head and remembered in SharedState. FDCons holds
 * the list being walked, so lookups made for a row and the final count go through FDCons_Aux. The
 * subject codes travel through v_array_ass_filtro: Load_Assunto writes them in list order and
 * Favoritos reads them by position, so both must keep to the same order.
 */
#include "annotations/favorites_page.h"

#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "pages/page_icons.h"
#include "pages/link_protocol.h"
#include "search/search.h"
#include "core/text_normalisation.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <array>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace fidario
{

namespace
{

const QString kNenhumRegistro = QStringLiteral("Nenhum registro encontrado!");
// Stands for "no filter" when it arrives as the search text; Favoritos turns it into an empty
// string before any query is built.
const QString kSemFiltro = QStringLiteral("-3333");

const QString kLastReadLabel = QStringLiteral(
    "<label id=\"id_marca_da_leitura\" style=\"background: yellow; border: 1px solid red; "
    "padding: 1px; padding-left: 3px; padding-right: 3px; width: 100px;\"><b>Último "
    "lido:</b></label>");

// Leaves a table row open for the cells of an entry; kEntryClose must follow, or the rest of the
// page falls inside the table.
const QString kTableOpen = QStringLiteral(
    "<table align=\"center\" style=\"width: 100%; margin-top: -2px; margin-bottom: 5px;\">"
    "<tbody><tr>");
// Closes the row and table of kTableOpen, draws the brown separator, and with its last </div>
// closes the id_div_visivel_ block that the entry opened. The separator therefore lies inside that
// block and disappears with it when the block is hidden.
const QString kEntryClose =
    QStringLiteral("</tr></tbody></table><br><br>"
                   "<div style=\"background: #8b4513; width:100%; height: 3px;\"></div>"
                   "<br><br></div>");

// The whole trimmed text must be a decimal int: " 00012 " gives 12, while "12a", an empty text and
// a value too large for int give nothing. Callers rely on this to tell "no number" from the number
// 0.
std::optional<int> numberOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// ---- The query ----

enum class Mode { Favorites, Marks, MarksAsFavorites };

// The match is exact and case-sensitive; a code outside these three gives nothing, which Favoritos
// answers with a notice and an empty page.
std::optional<Mode> modeOf(const QString& p_assunto)
{
    if (p_assunto == QLatin1String("FAV"))
        return Mode::Favorites;
    if (p_assunto == QLatin1String("MCT"))
        return Mode::Marks;
    if (p_assunto == QLatin1String("CLM"))
        return Mode::MarksAsFavorites;
    return std::nullopt;
}

// The text condition on the paragraph's plain text; `column` names it.
QString textCondition(bool byNumber, const QString& numberColumn, const QString& textColumn)
{
    // The column name is joined into the SQL because it comes from a literal in the two query
    // builders; the typed value goes in through :num or :pat.
    if (byNumber)
        return QStringLiteral(" AND ") + numberColumn + QStringLiteral(" = :num ");
    // The guillemets are removed from the stored text so that a phrase is found whether or not the
    // paragraph sets quotation marks inside it. The C++ '\\' reaches the database as a single
    // backslash, the escape character the bound pattern has to use.
    return QStringLiteral(" AND UPPER(REPLACE(REPLACE(") + textColumn +
           QStringLiteral(", '»', ''), '«', '')) LIKE :pat ESCAPE '\\' ");
}

// The join with the subject links gives one row per subject, but no FA column is selected, so
// DISTINCT folds them back: a favorite with three subjects is still listed once. Adding an FA
// column to the SELECT would bring the repeats back. The constant 'F' supplies the kind that
// Renderer::row expects of both queries.
QString favoritesQuery(bool text, bool byNumber, bool subject)
{
    // "WHERE 1 = 1" lets each optional condition begin with AND, whether or not another one
    // precedes it.
    QString sql = QStringLiteral(
        "SELECT DISTINCT F.*, N.NUM_DESCRICAO, N.NUM_DESC_TEXTO, N.PAR_CODIGO, N.SEC_CODIGO, "
        "N.CAP_CODIGO, N.ART_CODIGO, N.PRG_CODIGO, N.TOP_CODIGO, 'F' AS MCT_IND, "
        "F.NUM_CODIGO AS NUM_CODIGO_FAV "
        "FROM QLX_TB_FAVORITOS F "
        "LEFT JOIN QLX_TB_NUMERO N ON N.NUM_CODIGO = F.NUM_CODIGO "
        "LEFT JOIN QLX_TB_FAV_ASSUNTO FA ON FA.NUM_CODIGO = F.NUM_CODIGO "
        "WHERE 1 = 1 ");
    if (text)
        sql += textCondition(byNumber, QStringLiteral("F.NUM_CODIGO"),
                             QStringLiteral("N.NUM_DESC_TEXTO"));
    // A favorite without a link has a NULL subject after the LEFT JOIN; COALESCE makes it 0, the
    // code Load_Assunto gives to "Sem Assunto".
    if (subject)
        sql += QStringLiteral(" AND COALESCE(FA.ASS_CODIGO, 0) = :ass ");
    return sql + QStringLiteral(" ORDER BY F.NUM_CODIGO");
}

// A mark's subjects are those linked to that mark: same number and same reading (URL).
QString marksQuery(bool text, bool byNumber, bool subject)
{
    // NUM_CODIGO_FAV is the paragraph's number when it is also a favorite and -1 when it is not;
    // favoriteEntry chooses its icons by that. IS is used for the URLs because, unlike =, it also
    // holds when both sides are NULL. As in favoritesQuery, DISTINCT folds the rows multiplied by
    // the subject join.
    QString sql = QStringLiteral(
        "SELECT DISTINCT M.MCT_IND, M.MCT_URL, M.NUM_CODIGO, D.NUM_DESCRICAO, D.NUM_DESC_TEXTO, "
        "D.PAR_CODIGO, D.SEC_CODIGO, D.CAP_CODIGO, D.ART_CODIGO, D.PRG_CODIGO, D.TOP_CODIGO, "
        "D.PAR_DESC_TEXTO, D.SEC_DESC_TEXTO, D.CAP_DESC_TEXTO, D.ART_DESC_TEXTO, "
        "D.PRG_DESC_TEXTO, D.TOP_DESC_TEXTO, "
        "CASE WHEN F.NUM_CODIGO IS NULL THEN -1 ELSE F.NUM_CODIGO END AS NUM_CODIGO_FAV "
        "FROM QLX_TB_MARCADOR_TEXTO M "
        "LEFT JOIN QLX_TB_FAVORITOS F ON F.NUM_CODIGO = M.NUM_CODIGO "
        "LEFT JOIN QLX_VW_DADOS D ON D.NUM_CODIGO = M.NUM_CODIGO "
        "LEFT JOIN QLX_TB_MARCADOR_ASSUNTO MA ON MA.NUM_CODIGO = M.NUM_CODIGO "
        "AND UPPER(MA.MCT_URL) IS UPPER(M.MCT_URL) "
        "WHERE 1 = 1 ");
    if (text)
        sql += textCondition(byNumber, QStringLiteral("M.NUM_CODIGO"),
                             QStringLiteral("D.NUM_DESC_TEXTO"));
    if (subject)
        sql += QStringLiteral(" AND COALESCE(MA.ASS_CODIGO, 0) = :ass ");
    // Marks of the same kind come together, then follow the order of the book's structure, with
    // the paragraph number as the last key.
    return sql + QStringLiteral(" ORDER BY M.MCT_IND, D.PAR_CODIGO, D.SEC_CODIGO, D.CAP_CODIGO, "
                                "D.ART_CODIGO, D.PRG_CODIGO, M.NUM_CODIGO");
}

// ---- The entries ----

QString img(const char* size, ActionIcon icon, const char* style = "")
{
    // `size` is ready-made attribute text, and `style` must bring its own leading space, since the
    // two are joined without one.
    return QStringLiteral("<img ") + QLatin1String(size) + QLatin1String(style) +
           QStringLiteral(" src=\"") + ActionIconUrl(icon) + QStringLiteral("\">");
}

// Writes the entries of one page. It holds references to the context and to the caller's strings,
// so it must not outlive the call that made it. Call start() before the first row(): until then
// the settings are off, the last-read numbers are empty and the cells have no width.
struct Renderer {
    Renderer(PageContext& c, Mode m, QStringList terms, const QString& mrcText,
             const QString& integralText, const QString& indText)
        : ctx(c), mode(m), highlightTerms(std::move(terms)), mrc(mrcText), integral(integralText),
          ind(indText)
    {
    }

    PageContext& ctx;
    Mode mode;
    QStringList highlightTerms; // empty: no highlight
    const QString& mrc;         // p_numero_cont_leit_mrc
    const QString& integral;    // p_numero_cont_leit_int
    const QString& ind;         // p_ind
    // These two mirror settings in SharedState: `marks` allows the link that deletes a mark,
    // `subjects` adds the fourth cell of a favorite.
    bool marks = false;
    bool subjects = false;
    // Empty when the matching text is empty or not a number; no row is then labelled as the last
    // one read.
    std::optional<int> mrcNumber;
    std::optional<int> integralNumber;
    QString widthStyle;
    // Headers of analytic and liturgical readings, by stored URL: one lookup per reading.
    QHash<QString, QString> lookedUp;

    // Reads the settings and parses the last-read numbers once, so that rows compare integers
    // instead of parsing the same text again.
    void start()
    {
        marks = ctx.st.v_hab_marca_texto == QLatin1String("1");
        subjects = ctx.st.v_hab_cad_assunto == QLatin1String("1");
        mrcNumber = mrc.isEmpty() ? std::nullopt : numberOf(mrc);
        integralNumber = integral.isEmpty() ? std::nullopt : numberOf(integral);
        // The cells share the width of the row: four at 25% when the subject cell is shown,
        // otherwise three at 33.33%.
        widthStyle = subjects ? QStringLiteral("width: 25%; ") : QStringLiteral("width: 33.33%; ");
    }

    bool kindMatches(const QString& kind) const { return ind.isEmpty() || ind == kind; }

    // Writes one entry; a stored row that names no paragraph (a number that is no number) or
    // no reading (an unknown kind) is passed over and gives false.
    bool row(QString& out, const Query& q)
    {
        // The number is read as 64 bits and checked before it is narrowed to int, so an oversized
        // value cannot wrap into a valid one: 99999 passes, 100000 is passed over. The check comes
        // before anything is written to `out`, so a rejected row leaves no half entry behind.
        bool isNumber = false;
        const qint64 value = q.Field(QStringLiteral("NUM_CODIGO")).toLongLong(&isNumber);
        const QString kind = q.FieldAsString(QStringLiteral("MCT_IND"));
        if (!isNumber || value < 0 || value > 99999 || !isKindLetter(kind))
            return false;
        const int number = static_cast<int>(value);
        const QString n = QString::number(number);
        QString paragraph = q.FieldAsString(QStringLiteral("NUM_DESCRICAO"));
        // Highlighting comes first, so the terms are not sought in the "Parei aqui:" text or the
        // links added later.
        if (!highlightTerms.isEmpty())
            paragraph = HighlightTerms(paragraph, highlightTerms);
        // Marks and MarksAsFavorites read the same query; only the layout differs, so the latter
        // goes through favoriteEntry along with true favorites.
        if (mode == Mode::Marks)
            markEntry(out, q, n, number, kind, paragraph);
        else
            favoriteEntry(out, q, n, number, kind, paragraph);
        out += kEntryClose;
        return true;
    }

    // Both layouts call this last, once the paragraph carries its highlight and, for a mark, its
    // "Parei aqui:" line.
    QString linked(const Query& q, const QString& paragraph, const QString& n) const
    {
        return Nota(paragraph, q.FieldAsString(QStringLiteral("PAR_CODIGO")),
                    q.FieldAsString(QStringLiteral("SEC_CODIGO")),
                    q.FieldAsString(QStringLiteral("CAP_CODIGO")), n, ctx.notices);
    }

    // Lays out one paragraph as a favorite: the text, then cells to share it, read on from it and
    // add or remove it. It serves the "FAV" and "CLM" lists, and in the latter the paragraph may
    // not be a favorite at all.
    void favoriteEntry(QString& out, const Query& q, const QString& n, int number,
                       const QString& kind, const QString& paragraph)
    {
        SharedState& st = ctx.st;
        // The images do not depend on the row, so each tag is built on the first call and reused
        // for every later entry.
        static const QString removeFavorite =
            img("width=\"29\" height=\"26\"", ActionIcon::RemoveFavorite, " style=\"top:-1px;\"");
        static const QString removeFavoriteSubject =
            img("width=\"35\" height=\"26\"", ActionIcon::RemoveFavoriteWithSubject,
                " style=\"top:-1px;\"");
        static const QString addFavorite =
            img("width=\"31\" height=\"26\"", ActionIcon::AddFavorite, " style=\"top:-1px;\"");
        static const QString addFavoriteSubject =
            img("width=\"35\" height=\"26\"", ActionIcon::AddFavoriteWithSubject,
                " style=\"top:-1px;\"");
        static const QString shareImg = img("width=\"23\" height=\"23\"", ActionIcon::Share);
        static const QString integralImg = img("height=\"23\"", ActionIcon::IntegralReading);

        // In "FAV" this holds for each row, because the query returns the row's own number here;
        // in "CLM" it is false for a mark whose paragraph is no favorite, where the query gives
        // -1.
        const bool favorite = q.FieldAsInteger(QStringLiteral("NUM_CODIGO_FAV")) != -1;
        const auto link = [&](LinkCode code, const QString& image) -> QString {
            return QStringLiteral("<a href=\"") + favoriteLink(code, number) +
                   QStringLiteral("\">") + image + QStringLiteral("</a>");
        };
        // The link offers the opposite of the present state: a favorite gets the removal codes rfv
        // and rfa, another paragraph gets the adding codes ifv and ifa.
        const QString favoriteCell =
            favorite ? link(LinkCode::rfv, removeFavorite) : link(LinkCode::ifv, addFavorite);
        const QString subjectCell = favorite ? link(LinkCode::rfa, removeFavoriteSubject)
                                             : link(LinkCode::ifa, addFavoriteSubject);

        // The label needs all of these at once: the continuous reading was closed from the
        // favorites list, a valid number was passed, and the row has that number and an accepted
        // kind. It is written before the entry's div, so hiding the div leaves it in place.
        if (st.v_fecha_frm_atual_cont_leit == QLatin1String("F") && integralNumber &&
            kindMatches(kind) && *integralNumber == number) {
            out += kLastReadLabel;
            // Tells the code that shows the page, through the shared state, that a last-read label
            // is present.
            st.v_pos_marca_leitura = true;
            st.v_numero_cont_leit_int = integral;
        }
        // The paragraph number makes the ids: paragraph 27 gives id_div_visivel_fav_27 and
        // id_num27. Scripts and links that address an entry depend on these exact forms.
        out += QStringLiteral("<div id=\"id_div_visivel_fav_") + n +
               QStringLiteral("\" style=\"display: block;\">");
        out += QStringLiteral("<label id=\"id_num") + n + QStringLiteral("\"></label>");
        out += linked(q, paragraph, n);
        out += kTableOpen;

        const QString cellOpen =
            QStringLiteral("<td align=\"center\" style=\"text-align: center; ") + widthStyle +
            QStringLiteral("\">");
        out += cellOpen;
        // The shared text is taken from NUM_DESC_TEXTO, not from `paragraph`, which is HTML and
        // may carry highlight tags.
        out += QStringLiteral("<a href=\"") +
               shareLink(number, q.FieldAsString(QStringLiteral("NUM_DESC_TEXTO"))) +
               QStringLiteral("\">") + shareImg + QStringLiteral("</a></td>");
        // The key of the chapter that holds the paragraph goes into the link beside the number.
        const GeneralKey chapter =
            GeneralKey::chapter(q.FieldAsInteger(QStringLiteral("PAR_CODIGO")),
                                q.FieldAsInteger(QStringLiteral("SEC_CODIGO")),
                                q.FieldAsInteger(QStringLiteral("CAP_CODIGO")));
        out += cellOpen;
        out += QStringLiteral("<a href=\"") + integralReadingLink(number, chapter) +
               QStringLiteral("\">") + integralImg + QStringLiteral("</a></td>");
        out += QStringLiteral("<td align=\"center\" style=\"text-align: center;\">") +
               favoriteCell + QStringLiteral("</td>");
        // Must agree with widthStyle: start() chose 25% on the strength of this same flag.
        if (subjects)
            out += QStringLiteral("<td align=\"center\" style=\"text-align: center;\">") +
                   subjectCell + QStringLiteral("</td>");
    }

    // Lays out one mark under the header of its reading, with a cell to continue the reading and
    // one to delete the mark. `paragraph` is taken by value because the "Parei aqui:" line is
    // inserted into it.
    void markEntry(QString& out, const Query& q, const QString& n, int number, const QString& kind,
                   QString paragraph)
    {
        SharedState& st = ctx.st;
        static const QString continueImg =
            img("width=\"29\" height=\"29\"", ActionIcon::IntegralReading);
        static const QString removeImg = img("width=\"23\" height=\"24\"", ActionIcon::RemoveMark);
        const QString url = q.FieldAsString(QStringLiteral("MCT_URL"));

        // Stays empty when marking is switched off; the right-hand cell is still written, so the
        // row keeps its two columns.
        QString removeLink;
        if (marks)
            removeLink = QStringLiteral("<a href=\"") +
                         removeMarkedReadingLink(LinkCode::rmm, kind, number, url) +
                         QStringLiteral("\">") + removeImg + QStringLiteral("</a>");

        // The note goes just inside the paragraph's opening tags, so it appears as part of the
        // text: "<p><b>Deus" becomes "<p><b><b>Parei aqui:</b><br>Deus". No opening here is a
        // prefix of another, so their order does not matter. A paragraph that starts in some other
        // way is left without the note.
        static const std::array<QLatin1String, 3> openings{
            QLatin1String("<p><b>"), QLatin1String("<p align=\"left\">"), QLatin1String("<p><br>")};
        for (const QLatin1String& opening : openings) {
            if (paragraph.startsWith(opening)) {
                paragraph.insert(opening.size(), QStringLiteral("<b>Parei aqui:</b><br>"));
                break;
            }
        }

        // The counterpart of the test in favoriteEntry: here the reading must have been closed
        // from the marks list ("M"), and the number compared is the one passed for marks.
        if (st.v_fecha_frm_atual_cont_leit == QLatin1String("M") && mrcNumber &&
            kindMatches(kind) && *mrcNumber == number) {
            out += kLastReadLabel;
            out += QLatin1String("<br><br>");
            st.v_pos_marca_leitura = true;
            st.v_numero_cont_leit_int = integral;
        }
        out += QStringLiteral("<strong>") + header(q, kind, url) + QStringLiteral("</strong>");
        out += QStringLiteral("<div id=\"id_div_visivel_mct_") + n +
               QStringLiteral("\" style=\"display: block;\">");
        out += QStringLiteral("<label id=\"id_num") + n + QStringLiteral("\"></label>");
        out += linked(q, paragraph, n);
        out += kTableOpen;
        // The link carries the kind and URL as well as the number, because one paragraph can be
        // marked in several readings.
        out += QStringLiteral("<td align=\"left\" style=\"text-align: left; width: 50%; "
                              "margin-left: 3px;\"><a href=\"") +
               continueReadingLink(kind, number, url) + QStringLiteral("\">") + continueImg +
               QStringLiteral("</a></td>");
        out += QStringLiteral("<td align=\"right\" style=\"text-align: right; margin-right: "
                              "3px;\">") +
               removeLink + QStringLiteral("</td>");
    }

    // The reading a mark belongs to, as the list names it.
    QString header(const Query& q, const QString& kind, const QString& url)
    {
        // I, G, S and T take their header from columns of the row itself; A and L need a lookup in
        // the database; P shows its search text. Another kind gets an empty header.
        if (kind == QLatin1String("I"))
            return structureHeader(q, QStringLiteral("Índice Breve<br>"));
        if (kind == QLatin1String("G"))
            return structureHeader(q, QStringLiteral("Índice Geral<br>"));
        if (kind == QLatin1String("S"))
            return structureHeader(
                q, QStringLiteral("Índice Geral (Leitura dos Números Seguintes)<br>"));
        if (kind == QLatin1String("T"))
            return structureHeader(q, QString());
        if (kind == QLatin1String("A") || kind == QLatin1String("L")) {
            // The kind is part of the key because both indexes use the same form of URL: "00001"
            // can be a key in each, and must not fetch the other's header.
            const QString key = kind + url;
            auto it = lookedUp.constFind(key);
            // Fallback headers are stored too, so a key that finds no record is not looked up
            // again for the next mark of the same reading.
            if (it == lookedUp.constEnd())
                it = lookedUp.insert(key, kind == QLatin1String("A") ? analyticHeader(url)
                                                                     : liturgicalHeader(url));
            return *it;
        }
        // The URL of a search is shown as text, so it is escaped; a "<" in it would otherwise be
        // read as markup.
        if (kind == QLatin1String("P"))
            return QStringLiteral("Pesquisa: ") + url.toHtmlEscaped() + QStringLiteral("<br><br>");
        return QString();
    }

    static QString structureHeader(const Query& q, const QString& prefix)
    {
        // Gives one level of the structure as a line, or nothing when the level holds its "Sem
        // ..." placeholder. The placeholders contain accented letters, so they are decoded as
        // UTF-8 before the comparison; they must match the stored descriptions exactly.
        const auto line = [&](const char* column, const char* placeholder,
                              const QString& before = QString()) -> QString {
            const QString text = q.FieldAsString(QLatin1String(column));
            if (text == QString::fromUtf8(placeholder))
                return QString();
            return before + HtmlText(text) + QStringLiteral("<br>");
        };
        const QString topic = line("TOP_DESC_TEXTO", "Sem Tópico");
        QString h = prefix;
        // Part code 0 is the prologue, whose header names only the topic and skips the levels from
        // section to paragraph.
        if (q.FieldAsString(QStringLiteral("PAR_CODIGO")) == QLatin1String("0")) {
            h += QStringLiteral("Prólogo<br>") + topic;
        } else {
            h += HtmlText(q.FieldAsString(QStringLiteral("PAR_DESC_TEXTO"))) +
                 QStringLiteral("<br>");
            h += line("SEC_DESC_TEXTO", "Sem Secção");
            h += line("CAP_DESC_TEXTO", "Sem Capítulo");
            // The number is put before the description, so article 3 reads "Artigo 3 - " and then
            // its text; when the level is a placeholder, the prefix is dropped with it.
            h += line("ART_DESC_TEXTO", "Sem Artigo",
                      QStringLiteral("Artigo ") +
                          QString::number(q.FieldAsInteger(QStringLiteral("ART_CODIGO"))) +
                          QStringLiteral(" - "));
            h += line("PRG_DESC_TEXTO", "Sem Parágrafo",
                      QStringLiteral("Parágrafo ") +
                          QString::number(q.FieldAsInteger(QStringLiteral("PRG_CODIGO"))) +
                          QStringLiteral(" - "));
            h += topic;
        }
        return h + QStringLiteral("<br>");
    }

    // The codes of a stored key, five characters each; nothing when one is not a number.
    static std::optional<QList<int>> codes(const QString& url, int count)
    {
        QList<int> out;
        // With count 2, "0000100012" is cut into "00001" and "00012" and gives 1 and 12. A piece
        // beyond the end of the text is empty, is no number, and makes the whole key fail.
        for (int i = 0; i < count; ++i) {
            const auto code = numberOf(url.mid(i * 5, 5));
            if (!code)
                return std::nullopt;
            out << *code;
        }
        return out;
    }

    // A key of up to five characters names a theme; a longer one names a theme and a subtheme. A
    // key that cannot be parsed, or finds no record, gives the bare index title, so the mark is
    // still listed.
    QString analyticHeader(const QString& url)
    {
        static const QString none = QStringLiteral("Índice Analítico<br><br>");
        const bool subtheme = url.size() > 5;
        const auto c = codes(url, subtheme ? 2 : 1);
        if (!c)
            return none;
        // The main list is still being walked on FDCons, so the lookup must use the auxiliary
        // query; opening it on FDCons would lose the reader's place in the list.
        Query& a = ctx.cnx.FDCons_Aux;
        a.Close();
        // The :ste condition and its Bind below depend on the same flag, so the SQL never holds a
        // parameter without a value. One record is enough, since only descriptions for the given
        // codes are read.
        a.SetSql(QStringLiteral("SELECT TEM_DESCRICAO, STE_DESCRICAO FROM QLX_VW_TEMA_SUBTEMA "
                                "WHERE TEM_CODIGO = :tem") +
                 (subtheme ? QStringLiteral(" AND STE_CODIGO = :ste") : QString()) +
                 QStringLiteral(" LIMIT 1"));
        a.Bind(QStringLiteral(":tem"), c->at(0));
        if (subtheme)
            a.Bind(QStringLiteral(":ste"), c->at(1));
        a.Open();
        QString h = none;
        if (!a.Eof()) {
            h = QStringLiteral("Índice Analítico<br>Tema: ") +
                a.FieldAsString(QStringLiteral("TEM_DESCRICAO")) + QStringLiteral("<br>");
            if (subtheme)
                h += QStringLiteral("Subtema: ") +
                     a.FieldAsString(QStringLiteral("STE_DESCRICAO")) + QStringLiteral("<br>");
            h += QStringLiteral("<br>");
        }
        a.Close();
        return h;
    }

    // Works like analyticHeader with up to three codes: "000010000200003" binds 1 to :ano, 2 to
    // :tmp and 3 to :dia. A key longer than 10 characters is also longer than 5, so `day` implies
    // `season` and the codes are never bound with a gap between them.
    QString liturgicalHeader(const QString& url)
    {
        static const QString none = QStringLiteral("Índice Litúrgico<br><br>");
        const bool season = url.size() > 5;
        const bool day = url.size() > 10;
        const auto c = codes(url, day ? 3 : season ? 2 : 1);
        if (!c)
            return none;
        Query& a = ctx.cnx.FDCons_Aux;
        a.Close();
        a.SetSql(QStringLiteral("SELECT ANO_DESCRICAO, TMP_DESCRICAO, DIA_DESCRICAO FROM "
                                "QLX_VW_IND_LITURGICO WHERE ANO_CODIGO = :ano") +
                 (season ? QStringLiteral(" AND TMP_CODIGO = :tmp") : QString()) +
                 (day ? QStringLiteral(" AND DIA_CODIGO = :dia") : QString()) +
                 QStringLiteral(" LIMIT 1"));
        a.Bind(QStringLiteral(":ano"), c->at(0));
        if (season)
            a.Bind(QStringLiteral(":tmp"), c->at(1));
        if (day)
            a.Bind(QStringLiteral(":dia"), c->at(2));
        a.Open();
        QString h = none;
        if (!a.Eof()) {
            h = QStringLiteral("Índice Litúrgico<br>") +
                a.FieldAsString(QStringLiteral("ANO_DESCRICAO"));
            if (season)
                h += QStringLiteral(" - ") + a.FieldAsString(QStringLiteral("TMP_DESCRICAO")) +
                     QStringLiteral("<br>");
            if (day)
                h += a.FieldAsString(QStringLiteral("DIA_DESCRICAO")) + QStringLiteral("<br>");
            h += QStringLiteral("<br>");
        }
        a.Close();
        return h;
    }
};

// The head is the same for each page, so it is put together once, on first use, and shared by
// reference.
const QString& pageHead()
{
    static const QString head = QStringLiteral("<html><head>") + ViewportLine() +
                                ListRemovalScript() + IconToggleScript() + ViewScript() +
                                LinkStyle() + BodyStyle() + QStringLiteral("</head><body>");
    return head;
}

// Where a text or page is remembered: the search detail screen has fields of its own.
void rememberText(SharedState& st, ScreenClass p_frm, const QString& p_texto)
{
    const bool pesq = p_frm == ScreenClass::TFrmDetalhe_Pesq;
    // Surrounding spaces are ignored for the test only; the text is stored as it came.
    if (p_texto.trimmed().startsWith(QLatin1String("<html>")))
        (pesq ? st.v_html_det_pesq_ultima_cons : st.v_html_det_ultima_cons) = p_texto;
    else
        (pesq ? st.v_url_det_pesq_ultima_cons : st.v_url_det_ultima_cons) = p_texto;
}

// Runs at the end of Favoritos and replaces any HTML text that rememberText put in the same field.
// When Favoritos returns early, that earlier text stays.
void rememberPage(SharedState& st, ScreenClass p_frm, const QString& page)
{
    (p_frm == ScreenClass::TFrmDetalhe_Pesq ? st.v_html_det_pesq_ultima_cons
                                            : st.v_html_det_ultima_cons) = page;
}

QString messageOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// Runs in two stages: the page is built inside a block that holds the connection, then the subject
// list is refreshed and the page remembered. Each stage catches its own exceptions, so a failure
// in the second does not lose the page built in the first.
QString Favoritos(PageContext ctx, const QString& p_texto, bool p_pesq_num, int p_load_assunto,
                  const QString& p_assunto, const QString& p_numero_cont_leit_mrc,
                  const QString& p_numero_cont_leit_int, ScreenClass p_frm, const QString& p_ind,
                  FavoritesScreen* p_tela_det)
{
    SharedState& st = ctx.st;
    const QString evento = QStringLiteral("Favoritos");
    // Done before the connection is opened, so the request is remembered even when the database is
    // unavailable. The raw text is kept here, "-3333" included.
    rememberText(st, p_frm, p_texto);
    const QString typed = p_texto == kSemFiltro ? QString() : p_texto;

    if (!ctx.cnx.AbreConexao()) {
        // CloseOnExit does not exist yet at this point, so the failed opening has to be closed by
        // hand.
        ctx.cnx.Fecha_Dados(evento);
        return kFalhaConexaoPagina;
    }

    QString page;
    // Set only after the last piece of the page is in place; a failure text leaves it false, and
    // the subject list is then not refreshed.
    bool built = false;
    {
        // Tied to the enclosing block, so the connection is released on each way out, including
        // the early return and exceptions, and before the subject list is requested.
        CloseOnExit close(ctx.cnx, evento);
        Query& q = ctx.cnx.FDCons;
        try {
            const std::optional<Mode> mode = modeOf(p_assunto);
            if (!mode) {
                ctx.notices.Toast(QStringLiteral("Formulário inválido!"), 3000);
                return QString();
            }

            // The filter text, normalised as the search does it.
            const bool text = !typed.isEmpty();
            // `terms.text` feeds the SQL condition, while the separate `terms.terms` are used for
            // highlighting.
            const SearchTerms terms =
                text ? SplitSearchTerms(NormalisedSearchText(typed)) : SearchTerms{};

            // The subject filter of the detail screen.
            std::optional<QVariant> subject;
            if (p_tela_det && *mode != Mode::MarksAsFavorites &&
                st.v_tp_ind_orig != QLatin1String("T")) {
                const int position = p_tela_det->AssuntoIndex();
                // Position 0 applies no filter. With v_array_ass_filtro holding "-1", "0", "7",
                // position 2 filters by subject 7 and position 1 by 0, the entries without a
                // subject. The upper bound covers a list on screen that is longer than the array.
                if (position > 0 && position < st.v_array_ass_filtro.size()) {
                    const auto code = numberOf(st.v_array_ass_filtro.at(position));
                    subject = code ? QVariant(*code) : QVariant();
                }
            }

            const QString sql = *mode == Mode::Favorites
                                    ? favoritesQuery(text, p_pesq_num, subject.has_value())
                                    : marksQuery(text, p_pesq_num, subject.has_value());
            // Shared by the list query and by the count that wraps the same SQL. Its conditions
            // must mirror the flags given to the query builders, so that each parameter in the
            // text gets a value.
            const auto bind = [&](Query& query) {
                if (text && p_pesq_num) {
                    const auto number = numberOf(terms.text);
                    query.Bind(QStringLiteral(":num"), number ? QVariant(*number) : QVariant());
                } else if (text) {
                    query.Bind(QStringLiteral(":pat"), LikeContaining(terms.text));
                }
                if (subject)
                    query.Bind(QStringLiteral(":ass"), *subject);
            };
            q.Close();
            q.SetSql(sql);
            bind(q);
            q.Open();

            QString rows;
            int shown = 0;
            if (q.RecordCount() > 0) {
                // An estimate of 6000 characters per entry, to avoid repeated growth of the
                // string; it does not limit the entries.
                rows.reserve(q.RecordCount() * 6000);
                // With highlighting switched off or no filter text, the term list is empty and
                // paragraphs are left as stored.
                Renderer r(ctx, *mode, text && st.v_realcar ? terms.terms : QStringList(),
                           p_numero_cont_leit_mrc, p_numero_cont_leit_int, p_ind);
                r.start();
                for (q.First(); !q.Eof(); q.Next()) {
                    if (r.row(rows, q))
                        ++shown;
                }
            }
            QString body;
            // Tested on the entries written, not on the records read: a result whose rows were all
            // passed over also gives this message.
            if (shown == 0) {
                body = kNenhumRegistro;
            } else {
                // The list holds the first rows the query gives; a longer list is counted
                // whole, so the count never passes for the total.
                qint64 total = shown;
                // The auxiliary query is free by now, because every header lookup ended before the
                // rows were complete. Subtracting RecordCount leaves only the records beyond those
                // read: with 500 read, 498 shown and 1200 counted, the total is 498 + 1200 - 500 =
                // 1198.
                if (q.RecordCount() >= Query::MaxRows) {
                    Query& count = ctx.cnx.FDCons_Aux;
                    count.Close();
                    count.SetSql(QStringLiteral("SELECT COUNT(*) AS N FROM (") + sql +
                                 QStringLiteral(")"));
                    bind(count);
                    count.Open();
                    total += count.FieldAsInteger(QStringLiteral("N")) - q.RecordCount();
                    count.Close();
                }
                body.reserve(rows.size() + 128);
                body += QStringLiteral("<i>(Resultados encontrados: ") + QString::number(total);
                if (total > shown)
                    body += QStringLiteral("; mostrados os primeiros ") + QString::number(shown);
                body += QStringLiteral(")</i><br><br>");
                body += rows;
            }

            page.reserve(pageHead().size() + body.size() + 256);
            page += pageHead();
            page += TextBlockOpen(QStringLiteral("id_div_pesq"));
            page += body;
            page += TextBlockClose();
            page += QStringLiteral("</body></html>");
            built = true;
        } catch (const std::exception& e) {
            // Assigned, not appended, so a partly built page is dropped. The message then goes
            // through the second stage like a page and is remembered as one.
            page = kFalhaFavoritos + messageOf(e);
            ctx.notices.MessageBox(page);
        } catch (...) {
            page = kFalhaFavoritos;
            ctx.notices.MessageBox(page);
        }
    }

    // The subject list is filled after the connection is closed: it opens its own.
    try {
        // A negative p_load_assunto leaves the list alone. The rebuild that follows Load_Assunto
        // passes -1 for this reason; otherwise the list and the page would keep refreshing each
        // other.
        if (built && p_load_assunto >= 0 && p_tela_det &&
            st.v_hab_cad_assunto == QLatin1String("1")) {
            if (p_assunto == QLatin1String("MCT"))
                p_tela_det->StartTmrLoadAssunto();
            else
                p_tela_det->LoadAssuntoNow(p_assunto);
        }
        page = ApplyTextSize(page, st.v_tam_letra_web_str);
        rememberPage(st, p_frm, page);
    } catch (const std::exception& e) {
        // A failure in this stage costs a notice only; the page is still returned.
        ctx.notices.Toast(QStringLiteral("Erro[P21]: ") + messageOf(e), 3000);
    } catch (...) {
        ctx.notices.Toast(QStringLiteral("Erro[P21]: "), 3000);
    }
    return page;
}

// Fills the filter's entries and v_array_ass_filtro from one query, then takes up a pending
// request to restore a position. It has no catch of its own, so a database error passes to the
// caller while `close` releases the connection.
std::optional<SubjectFilterList> Load_Assunto(Connections& cnx, SharedState& state,
                                              Notices& notices, const QString& p_assunto)
{
    const QString evento = QStringLiteral("Load_Assunto");
    if (!cnx.AbreConexao()) {
        cnx.Fecha_Dados(evento);
        notices.Toast(kFalhaConexaoPagina, 3000);
        return std::nullopt;
    }
    CloseOnExit close(cnx, evento);

    // A subject counts when an existing favorite or marked reading carries it.
    QString sql;
    // The inner joins drop subjects without a live favorite or mark, and DISTINCT keeps a subject
    // once however many entries carry it. Each branch ends its text with a space, because the
    // ORDER BY is joined on directly.
    if (p_assunto == QLatin1String("FAV"))
        sql = QStringLiteral("SELECT DISTINCT A.ASS_CODIGO, A.ASS_DESCRICAO FROM QLX_TB_ASSUNTO A "
                             "JOIN QLX_TB_FAV_ASSUNTO FA ON FA.ASS_CODIGO = A.ASS_CODIGO "
                             "JOIN QLX_TB_FAVORITOS F ON F.NUM_CODIGO = FA.NUM_CODIGO ");
    else if (p_assunto == QLatin1String("MCT"))
        sql = QStringLiteral("SELECT DISTINCT A.ASS_CODIGO, A.ASS_DESCRICAO FROM QLX_TB_ASSUNTO A "
                             "JOIN QLX_TB_MARCADOR_ASSUNTO MA ON MA.ASS_CODIGO = A.ASS_CODIGO "
                             "JOIN QLX_TB_MARCADOR_TEXTO M ON M.NUM_CODIGO = MA.NUM_CODIGO "
                             "AND UPPER(M.MCT_URL) IS UPPER(MA.MCT_URL) ");
    else
        sql =
            QStringLiteral("SELECT DISTINCT A.ASS_CODIGO, A.ASS_DESCRICAO FROM QLX_TB_ASSUNTO A ");
    sql += QStringLiteral("ORDER BY A.ASS_DESCRICAO");

    Query& q = cnx.FDCons;
    q.Close();
    q.SetSql(sql);
    q.Open();

    SubjectFilterList list;
    if (q.RecordCount() == 0) {
        list.entries << SubjectFilterEntry{QStringLiteral("Sem Assunto"), 0};
    } else {
        list.entries << SubjectFilterEntry{QStringLiteral("Todos"), -1}
                     << SubjectFilterEntry{QStringLiteral("Sem Assunto"), 0};
        for (q.First(); !q.Eof(); q.Next())
            list.entries << SubjectFilterEntry{
                q.FieldAsString(QStringLiteral("ASS_DESCRICAO")),
                static_cast<int>(q.FieldAsInteger(QStringLiteral("ASS_CODIGO")))};
    }
    // Must hold one value per entry in the same order, since Favoritos looks the code up by
    // position. Subjects 4 and 9 give "-1", "0", "4", "9".
    state.v_array_ass_filtro.clear();
    for (const SubjectFilterEntry& e : std::as_const(list.entries))
        state.v_array_ass_filtro << QString::number(e.value);

    // A subject screen asked for its position back and the page rebuilt.
    if (state.v_load_Assunto >= 0 && state.v_exec_fav_na_load_ass) {
        // Clearing the flag makes the request count once; v_load_Assunto keeps its value, so the
        // flag alone tells whether a request is pending.
        state.v_exec_fav_na_load_ass = false;
        // The list may have become shorter since the position was saved: a saved 5 in a list of
        // four entries falls back to 0.
        list.position = state.v_load_Assunto < list.entries.size() ? state.v_load_Assunto : 0;
        list.rebuildPage = list.entries.size() >= 3;
    }
    return list;
}

} // namespace fidario
