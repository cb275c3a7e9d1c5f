#include "search/search.h"

#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "pages/link_protocol.h"
#include "core/text_normalisation.h"

#include <QVariant>

#include <optional>
#include <vector>

namespace fidario
{

namespace
{

constexpr int kMaxTerms = 100;

const QString kNenhumRegistro = QStringLiteral("Nenhum registro encontrado!");
const QString kMarkOpen = QStringLiteral("<strong style=\"background: yellow;\">");
const QString kMarkClose = QStringLiteral("</strong>");
const QString kSeparator =
    QStringLiteral("</tbody></table><br><br><div style=\"background: #8b4513; width:100%; "
                   "height: 3px;\"></div><br><br>");

// ---- The query ----

// A stored text as the search compares it: without the quotation marks « and », matched by
// LIKE, which ignores the case of a to z as the upper-cased comparison does (the pattern is
// upper-cased already; accented letters are compared as they are, in either form).
QString matches(const char* column)
{
    return QStringLiteral("REPLACE(REPLACE(") + QLatin1String(column) +
           QStringLiteral(", '»', ''), '«', '') LIKE :pat ESCAPE '\\'");
}

// `alias` is a footnote of the paragraph's chapter.
QString inChapter(const char* alias)
{
    const QString n = QLatin1String(alias);
    return n + QStringLiteral(".PAR_CODIGO = D.PAR_CODIGO AND ") + n +
           QStringLiteral(".SEC_CODIGO = D.SEC_CODIGO AND ") + n +
           QStringLiteral(".CAP_CODIGO = D.CAP_CODIGO");
}

// The paragraph cites footnote `alias` as "(n)".
QString cites(const char* alias)
{
    return QStringLiteral("instr(D.NUM_DESC_TEXTO, '(' || ") + QLatin1String(alias) +
           QStringLiteral(".NOT_CODIGO || ')') > 0");
}

enum class Mode { Number, Contextual, Simple };

// The terms as bound: ":t1" … for each one that is not empty.
QStringList termParameters(const SearchTerms& terms)
{
    QStringList names;
    for (const QString& term : terms.terms)
        if (!term.isEmpty())
            names << QStringLiteral(":t") + QString::number(names.size() + 1);
    return names;
}

// One row per paragraph found, in book order. A paragraph is found by its own texts (its
// number, or its text and in contextual mode its heading, topic and title), or in contextual
// mode by a footnote of its chapter that it cites. In contextual mode the footnote columns hold
// the footnote a context line may show: the first (by code, text, description) the paragraph
// cites among those that count for it (any it cites when its own texts match, else the
// matching ones). A footnote line is only shown for a paragraph none of whose paragraph text,
// heading, topic or title holds a term, so the footnote is looked up for those alone.
//
// Written so, the statement never meets a chapter's footnotes multiplied by its paragraphs:
// the footnotes that match are read once, and the per-paragraph look-up runs for the few
// paragraphs found through their surroundings only.
QString searchQuery(Mode mode, const QStringList& termNames)
{
    QString own;
    switch (mode) {
    case Mode::Number:
        own = QStringLiteral("D.NUM_CODIGO = :num");
        break;
    case Mode::Contextual:
        own = QStringLiteral("(") + matches("D.PRG_DESC_TEXTO") + QStringLiteral(" OR ") +
              matches("D.TOP_DESC_TEXTO") + QStringLiteral(" OR ") + matches("D.TIT_DESC_TEXTO") +
              QStringLiteral(" OR ") + matches("D.NUM_DESC_TEXTO") + QStringLiteral(")");
        break;
    case Mode::Simple:
        own = matches("D.NUM_DESC_TEXTO");
        break;
    }
    const bool notes = mode != Mode::Simple;
    const bool notesFind = mode == Mode::Contextual;

    QString sql;
    if (notesFind)
        sql += QStringLiteral("WITH M AS MATERIALIZED (SELECT PAR_CODIGO, SEC_CODIGO, "
                              "CAP_CODIGO, NOT_CODIGO FROM QLX_TB_NOTAS WHERE ") +
               matches("NOT_DESC_TEXTO") + QStringLiteral(") ");
    sql += QStringLiteral(
        "SELECT D.*, "
        "CASE WHEN EXISTS (SELECT 1 FROM QLX_TB_FAVORITOS F WHERE F.NUM_CODIGO = D.NUM_CODIGO) "
        "THEN D.NUM_CODIGO ELSE -1 END AS NUM_CODIGO_FAV, "
        "'P' AS MCT_IND, "
        "CASE WHEN EXISTS (SELECT 1 FROM QLX_TB_MARCADOR_TEXTO MK WHERE MK.NUM_CODIGO = "
        "D.NUM_CODIGO AND UPPER(MK.MCT_URL) = :mark) THEN D.NUM_CODIGO ELSE -1 END AS "
        "NUM_CODIGO_MCT, ");
    if (notes) {
        // Whether no term occurs in the paragraph text, heading, topic or title.
        QString noTerm = QStringLiteral("1");
        if (!termNames.isEmpty()) {
            QStringList occurs;
            for (const char* column :
                 {"D.NUM_DESC_TEXTO", "D.PRG_DESC_TEXTO", "D.TOP_DESC_TEXTO", "D.TIT_DESC_TEXTO"})
                for (const QString& t : termNames)
                    occurs << QStringLiteral("instr(UPPER(COALESCE(") + QLatin1String(column) +
                                  QStringLiteral(", '')), ") + t + QStringLiteral(") > 0");
            noTerm =
                QStringLiteral("NOT (") + occurs.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        }
        sql += QStringLiteral("N.NOT_CODIGO, N.NOT_DESC_TEXTO, N.NOT_DESCRICAO "
                              "FROM QLX_VW_DADOS D LEFT JOIN QLX_TB_NOTAS N ON ") +
               inChapter("N") + QStringLiteral(" AND N.NOT_CODIGO = CASE WHEN ") + noTerm +
               QStringLiteral(" THEN (SELECT N1.NOT_CODIGO FROM QLX_TB_NOTAS N1 WHERE ") +
               inChapter("N1") + QStringLiteral(" AND ") + cites("N1") + QStringLiteral(" AND (") +
               own;
        if (notesFind)
            sql += QStringLiteral(" OR ") + matches("N1.NOT_DESC_TEXTO");
        sql += QStringLiteral(") ORDER BY N1.NOT_CODIGO, N1.NOT_DESC_TEXTO, N1.NOT_DESCRICAO "
                              "LIMIT 1) END ");
    } else {
        sql += QStringLiteral("NULL AS NOT_CODIGO, NULL AS NOT_DESC_TEXTO, NULL AS NOT_DESCRICAO "
                              "FROM QLX_VW_DADOS D ");
    }
    sql += QStringLiteral("WHERE ") + own;
    if (notesFind)
        sql += QStringLiteral(" OR EXISTS (SELECT 1 FROM M WHERE ") + inChapter("M") +
               QStringLiteral(" AND ") + cites("M") + QStringLiteral(")");
    sql += QStringLiteral(" ORDER BY D.PAR_CODIGO, D.SEC_CODIGO, D.CAP_CODIGO, D.ART_CODIGO, "
                          "D.PRG_CODIGO, D.TOP_CODIGO, D.NUM_CODIGO");
    if (notes)
        sql += QStringLiteral(", N.NOT_CODIGO, N.NOT_DESC_TEXTO, N.NOT_DESCRICAO");
    return sql;
}

// Sets the statement on `q` and binds every value: the number or the pattern, the mark text,
// the terms.
void prepare(Query& q, Mode mode, const SearchTerms& terms, const QString& markText)
{
    const QStringList names = termParameters(terms);
    q.Close();
    q.SetSql(searchQuery(mode, names));
    if (mode == Mode::Number)
        q.Bind(QStringLiteral(":num"), terms.text);
    else
        q.Bind(QStringLiteral(":pat"), LikeContaining(terms.text));
    q.Bind(QStringLiteral(":mark"), markText);
    if (mode != Mode::Simple) {
        qsizetype i = 0;
        for (const QString& term : terms.terms)
            if (!term.isEmpty())
                q.Bind(names.at(i++), term);
    }
}

Mode modeOf(bool number, bool contextual)
{
    return number ? Mode::Number : contextual ? Mode::Contextual : Mode::Simple;
}

// ---- The page ----

bool occursIn(const QString& term, const QString& upperText)
{
    // An empty term (a text ending in "%") occurs nowhere.
    return !term.isEmpty() && upperText.contains(term);
}

// The length of the tag or character reference that starts at `at`, or 0 for text. A "<"
// that is never closed is text.
qsizetype markupAt(const QString& html, qsizetype at)
{
    const QChar c = html.at(at);
    if (c == u'<') {
        const qsizetype end = html.indexOf(u'>', at + 1);
        return end < 0 ? 0 : end - at + 1;
    }
    if (c == u'&') {
        qsizetype i = at + 1;
        while (i < html.size() && i - at <= 32 &&
               (html.at(i).isLetterOrNumber() || html.at(i) == u'#') && html.at(i).unicode() < 128)
            ++i;
        return i > at + 1 && i < html.size() && html.at(i) == u';' ? i - at + 1 : 0;
    }
    return 0;
}

// Wraps the hits of each term in a yellow mark. Only the text of the page is looked at, never
// its tags or character references, so a mark never lands inside an attribute or an entity.
// A term's first occurrence in the text (a to z compared in upper case) gives the characters
// to mark; every occurrence of them, in any letter case, becomes those characters marked.
// Later terms are looked for in the text outside the marks already made, so a term never
// marks inside another's mark: terms such as "a%a%a" or "Deus%background" would otherwise
// nest marks without end or break them.
QString highlight(const QString& html, const QStringList& terms)
{
    enum class Kind { Text, Mark, Markup };
    struct Piece {
        QString text;
        Kind kind;
    };
    std::vector<Piece> pieces;
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < html.size();) {
            const qsizetype length =
                html.at(i) == u'<' || html.at(i) == u'&' ? markupAt(html, i) : 0;
            if (length == 0) {
                ++i;
                continue;
            }
            if (i > from)
                pieces.push_back({html.mid(from, i - from), Kind::Text});
            pieces.push_back({html.mid(i, length), Kind::Markup});
            i += length;
            from = i;
        }
        if (from < html.size())
            pieces.push_back({html.mid(from), Kind::Text});
    }
    bool anyMark = false;
    for (const QString& term : terms) {
        if (term.isEmpty())
            continue;
        QString found;
        for (const Piece& p : pieces) {
            if (p.kind != Kind::Text)
                continue;
            const qsizetype at = UpperAscii(p.text).indexOf(term);
            if (at >= 0) {
                found = p.text.mid(at, term.size());
                break;
            }
        }
        if (found.isEmpty())
            continue;
        anyMark = true;
        std::vector<Piece> next;
        next.reserve(pieces.size());
        for (Piece& p : pieces) {
            if (p.kind != Kind::Text) {
                next.push_back(std::move(p));
                continue;
            }
            qsizetype from = 0;
            for (;;) {
                const qsizetype at = p.text.indexOf(found, from, Qt::CaseInsensitive);
                if (at < 0)
                    break;
                if (at > from)
                    next.push_back({p.text.mid(from, at - from), Kind::Text});
                next.push_back({found, Kind::Mark});
                from = at + found.size();
            }
            if (from < p.text.size())
                next.push_back({from == 0 ? std::move(p.text) : p.text.mid(from), Kind::Text});
        }
        pieces = std::move(next);
    }
    if (!anyMark)
        return html;
    QString out;
    out.reserve(html.size() + 64);
    for (const Piece& p : pieces) {
        if (p.kind == Kind::Mark) {
            out += kMarkOpen;
            out += p.text;
            out += kMarkClose;
        } else {
            out += p.text;
        }
    }
    return out;
}

std::optional<int> numberOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

const QString kLabelStyle =
    QStringLiteral("background: yellow; border: 1px solid red; padding: 1px; padding-left: 3px; "
                   "padding-right: 3px;");
const QString kNumberStyle =
    QStringLiteral("background: yellow; border: 1px solid red; border-top: none; padding-top: 1px; "
                   "padding-bottom: 1px; padding-left: 3px; padding-right: 3px;");

// The reading-mark label put in place of the paragraph's number.
QString readingMarkLabel(SharedState& st, const QString& n, bool atIntegral,
                         const QString& integralText)
{
    if (st.v_fecha_frm_atual_cont_leit == QLatin1String("P")) {
        st.v_pos_marca_leitura = true;
        st.v_numero_cont_leit_int = integralText;
        return QStringLiteral("<label id=\"id_marca_da_leitura\" style=\"") + kLabelStyle +
               QStringLiteral(" margin-top: -33px; width: 100px;\"><b>Último "
                              "lido:</b></label><br><br>") +
               n;
    }
    if (atIntegral)
        return QStringLiteral("<label id=\"id_marca_da_leitura_ult\" style=\"") + kLabelStyle +
               QStringLiteral(" width: 100px;\"><b>Último lido:</b><br></label><label style=\"") +
               kNumberStyle + QStringLiteral(" width: 100px;\">") + n + QStringLiteral(".</label>");
    return QStringLiteral("<label id=\"id_marca_da_leitura\" style=\"") + kLabelStyle +
           QStringLiteral("\"><b>Parei aqui:</b><br></label><label style=\"") + kNumberStyle +
           QStringLiteral("\">") + n + QStringLiteral(".</label>");
}

// Puts the label in place of the first occurrence of the number after the paragraph's opening
// tag; a paragraph with another opening gets no label.
void putLabel(QString& html, const QString& n, const QString& label)
{
    static const QLatin1String openings[] = {
        QLatin1String("<p><b>"), QLatin1String("<p align=\"left\">"), QLatin1String("<p><br>")};
    for (const QLatin1String opening : openings) {
        if (!html.startsWith(opening))
            continue;
        if (html.indexOf(n, opening.size()) < 0)
            return;
        // The label brings the number's "." with it; a paragraph without the label keeps its
        // text whole.
        const qsizetype dot = html.indexOf(u'.');
        if (dot >= 0)
            html.remove(dot, 1);
        const qsizetype at = html.indexOf(n, opening.size());
        if (at >= 0)
            html.replace(at, n.size(), label);
        return;
    }
}

struct Renderer {
    PageContext& ctx;
    const SearchTerms& terms;
    const QString& markText;
    bool contextual = false;
    bool realcar = false;
    bool marks = false;
    bool subjects = false;
    QString wideCell;   // share and integral-reading cells
    QString narrowCell; // the others
    std::optional<int> mrcNumber;
    std::optional<int> integralNumber;
    QString integralText;
    QString addMark, removeMark, addMarkSubject, removeMarkSubject;
    QString addFavorite, removeFavorite, addFavoriteSubject, removeFavoriteSubject;
    QString shareImg, integralImg;

    Renderer(PageContext& c, const SearchTerms& t, const QString& mark, const QString& mrc,
             const QString& integral)
        : ctx(c), terms(t), markText(mark), mrcNumber(numberOf(mrc)),
          integralNumber(numberOf(integral)), integralText(integral)
    {
        const SharedState& st = ctx.st;
        contextual = st.v_pesq_cntx;
        realcar = st.v_realcar;
        marks = st.v_hab_marca_texto == QLatin1String("1");
        subjects = st.v_hab_cad_assunto == QLatin1String("1");
        wideCell = QStringLiteral("<td align=\"center\" style=\"text-align: center; ") +
                   ActionBarCellWidth(st, true) + QStringLiteral(" \">");
        narrowCell = QStringLiteral("<td align=\"center\" style=\"text-align: center;  \">");
        shareImg = ActionBarImg(ActionIcon::Share);
        integralImg = ActionBarImg(ActionIcon::IntegralReading);
        addMark = ActionBarImg(ActionIcon::AddMark);
        removeMark = ActionBarImg(ActionIcon::RemoveMark);
        addMarkSubject = ActionBarImg(ActionIcon::AddMarkWithSubject);
        removeMarkSubject = ActionBarImg(ActionIcon::RemoveMarkWithSubject);
        addFavorite = ActionBarImg(ActionIcon::AddFavorite);
        removeFavorite = ActionBarImg(ActionIcon::RemoveFavorite);
        addFavoriteSubject = ActionBarImg(ActionIcon::AddFavoriteWithSubject);
        removeFavoriteSubject = ActionBarImg(ActionIcon::RemoveFavoriteWithSubject);
    }

    bool anyTermIn(const QString& upperText) const
    {
        for (const QString& term : terms.terms)
            if (occursIn(term, upperText))
                return true;
        return false;
    }

    // The lines that tell why a paragraph found only through its surroundings was found.
    QString withContext(const Query& q, const QString& html) const
    {
        QString heading, topic, title;
        if (anyTermIn(UpperAscii(q.FieldAsString(QStringLiteral("PRG_DESC_TEXTO"))))) {
            heading = QStringLiteral("PARÁGRAFO ") +
                      QString::number(q.FieldAsInteger(QStringLiteral("PRG_CODIGO"))) +
                      QStringLiteral(": ") + q.FieldAsString(QStringLiteral("PRG_DESCRICAO"));
            heading =
                terms.multi
                    ? QString(QStringLiteral("<b>") + heading + QStringLiteral("</b><br><br>"))
                    : QString(heading + QStringLiteral("<br><br>"));
        }
        if (anyTermIn(UpperAscii(q.FieldAsString(QStringLiteral("TOP_DESC_TEXTO")))))
            topic = q.FieldAsString(QStringLiteral("TOP_DESCRICAO")) + QStringLiteral("<br>");
        if (anyTermIn(UpperAscii(q.FieldAsString(QStringLiteral("TIT_DESC_TEXTO")))))
            title = q.FieldAsString(QStringLiteral("TIT_DESCRICAO")) + QStringLiteral("<br>");
        QString note;
        if (heading.isEmpty() && topic.isEmpty() && title.isEmpty() &&
            !q.FieldIsNull(QStringLiteral("NOT_CODIGO"))) {
            const QString code = QString::number(q.FieldAsInteger(QStringLiteral("NOT_CODIGO")));
            if (q.FieldAsString(QStringLiteral("NUM_DESC_TEXTO"))
                    .contains(QLatin1Char('(') + code + QLatin1Char(')')))
                note = QStringLiteral("* Nota(") + code + QStringLiteral("):") +
                       q.FieldAsString(QStringLiteral("NOT_DESCRICAO")) + QStringLiteral("<br>");
        }
        return heading + topic + title + html + note;
    }

    void paragraph(QString& out, const Query& q)
    {
        SharedState& st = ctx.st;
        const int number = static_cast<int>(q.FieldAsInteger(QStringLiteral("NUM_CODIGO")));
        const QString n = QString::number(number);
        QString html = q.FieldAsString(QStringLiteral("NUM_DESCRICAO"));

        const bool directHit =
            anyTermIn(UpperAscii(q.FieldAsString(QStringLiteral("NUM_DESC_TEXTO"))));
        if (contextual && !directHit)
            html = withContext(q, html);
        if (realcar)
            html = highlight(html, terms.terms);

        const QString parCode = q.FieldAsString(QStringLiteral("PAR_CODIGO"));
        const QString secCode = q.FieldAsString(QStringLiteral("SEC_CODIGO"));
        const QString capCode = q.FieldAsString(QStringLiteral("CAP_CODIGO"));
        html = Nota(html, parCode, secCode, capCode, n, ctx.notices);

        const bool atMrc = mrcNumber && *mrcNumber == number;
        const bool atIntegral = integralNumber && *integralNumber == number;
        if (atMrc || atIntegral)
            putLabel(html, n, readingMarkLabel(st, n, atIntegral, integralText));

        out += QLatin1String("<label id=\"id_num");
        out += n;
        out += QLatin1String("\"></label>");
        out += html;
        out += QLatin1String("<table align=\"center\" style=\"width: 100%; margin-top: -2px; "
                             "margin-bottom: 5px;\"><tbody><tr>");

        out += wideCell;
        out += QLatin1String("<a href=\"");
        out += shareLink(number, q.FieldAsString(QStringLiteral("NUM_DESC_TEXTO")));
        out += QLatin1String("\">");
        out += shareImg;
        out += QLatin1String("</a></td>");

        out += wideCell;
        out += QLatin1String("<a href=\"");
        out += integralReadingLink(
            number, GeneralKey::chapter(parCode.toInt(), secCode.toInt(), capCode.toInt()));
        out += QLatin1String("\">");
        out += integralImg;
        out += QLatin1String("</a></td>");

        if (marks) {
            const bool marked = q.FieldAsInteger(QStringLiteral("NUM_CODIGO_MCT")) != -1;
            out += narrowCell;
            AppendActionBarPair(
                out, n, marked, "_link_imt", searchMarkLink(LinkCode::imt, number, markText),
                addMark, "_link_rmt", searchMarkLink(LinkCode::rmt, number, markText), removeMark);
            out += QLatin1String("</td>");
            if (subjects) {
                out += narrowCell;
                AppendActionBarPair(out, n, marked, "_link_ima",
                                    searchMarkLink(LinkCode::ima, number, markText), addMarkSubject,
                                    "_link_rma", searchMarkLink(LinkCode::rma, number, markText),
                                    removeMarkSubject);
                out += QLatin1String("</td>");
            }
        }

        const bool favorite = q.FieldAsInteger(QStringLiteral("NUM_CODIGO_FAV")) != -1;
        out += narrowCell;
        AppendActionBarPair(out, n, favorite, "_link_ifv", favoriteLink(LinkCode::ifv, number),
                            addFavorite, "_link_rfv", favoriteLink(LinkCode::rfv, number),
                            removeFavorite);
        out += QLatin1String("</td>");
        if (subjects) {
            out += narrowCell;
            AppendActionBarPair(out, n, favorite, "_link_ifa", favoriteLink(LinkCode::ifa, number),
                                addFavoriteSubject, "_link_rfa",
                                favoriteLink(LinkCode::rfa, number), removeFavoriteSubject);
            out += QLatin1String("</td>");
        }
        out += kSeparator;
    }
};

} // namespace

void PrepareSearchQuery(Query& q, const QString& p_texto, bool p_pesq_num, bool p_pesq_cntx)
{
    const QString markText = NormalisedSearchText(p_texto);
    prepare(q, modeOf(p_pesq_num, p_pesq_cntx), SplitSearchTerms(markText), markText);
}

QString NormalisedSearchText(const QString& p_texto)
{
    QString text = Ajusta_Acentos_windows(QStringLiteral("D"),
                                          Ajusta_Acentos_windows(QStringLiteral("E"), p_texto));
    // A tab or a line end pasted into the search box is a blank.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    text = UpperAscii(text.trimmed());
    for (int run = 10; run >= 2; --run)
        text.replace(QString(run, u' '), QStringLiteral(" "));
    return text;
}

QString LikeContaining(const QString& termsText)
{
    QString pattern;
    pattern.reserve(termsText.size() + 8);
    pattern += u'%';
    for (const QChar c : termsText) {
        if (c == u'_' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

SearchTerms SplitSearchTerms(const QString& normalised)
{
    SearchTerms t;
    if (!normalised.contains(u'%')) {
        t.terms << normalised;
        t.text = normalised;
        return t;
    }
    t.multi = true;
    const QStringList pieces = normalised.split(u'%');
    for (qsizetype i = 0; i < pieces.size() && t.terms.size() < kMaxTerms; ++i) {
        const QString piece = pieces.at(i).trimmed();
        if (piece.isEmpty() && i + 1 < pieces.size())
            continue;
        t.terms << piece;
    }
    t.text = t.terms.join(u'%');
    return t;
}

QString Pesquisa(PageContext ctx, const QString& p_texto, bool p_pesq_num,
                 const QString& p_numero_cont_leit_mrc, const QString& p_numero_cont_leit_int,
                 ScreenClass p_frm)
{
    SharedState& st = ctx.st;
    const QString evento = QStringLiteral("Pesquisa");
    const bool markedSearchScreen = p_frm == ScreenClass::TFrmDetalhe_Pesq;
    (markedSearchScreen ? st.v_url_det_pesq_ultima_cons : st.v_url_det_ultima_cons) = p_texto;
    QString& rememberedPage =
        markedSearchScreen ? st.v_html_det_pesq_ultima_cons : st.v_html_det_ultima_cons;

    if (!ctx.cnx.AbreConexao()) {
        ctx.cnx.Fecha_Dados(evento);
        return kFalhaConexaoPagina;
    }

    QString page;
    {
        CloseOnExit close(ctx.cnx, evento);
        try {
            // However the text came (a mark stored by an older version, a caller of its own),
            // the search takes no more than the search box does.
            const QString markText = NormalisedSearchText(p_texto.left(kMaxSearchChars));
            const SearchTerms terms = SplitSearchTerms(markText);
            Query& q = ctx.cnx.FDCons;
            prepare(q, modeOf(p_pesq_num, st.v_pesq_cntx), terms, markText);
            q.Open();

            // A paragraph comes once: a row of the number listed just before is skipped. The
            // count heads the page, so it is taken first, and the rows are then written
            // straight into the page (a page of megabytes is not copied again).
            const auto walk = [&q](const auto& list) {
                std::optional<qint64> listed;
                for (q.First(); !q.Eof(); q.Next()) {
                    const qint64 number = q.FieldAsInteger(QStringLiteral("NUM_CODIGO"));
                    if (listed && *listed == number)
                        continue;
                    listed = number;
                    list();
                }
            };
            int count = 0;
            walk([&count] { ++count; });

            const QString& head = ContentPageHead();
            page.reserve(head.size() + 512 + qsizetype(count) * 8000);
            page += head;
            page +=
                ApplyTextSize(TextBlockOpen(QStringLiteral("id_div_pesq")), st.v_tam_letra_web_str);
            page += QLatin1String("<i>(Resultados encontrados: ");
            page += QString::number(count);
            page += QLatin1String(")</i><br><br>");
            if (count == 0) {
                page += kNenhumRegistro;
            } else {
                Renderer r(ctx, terms, markText, p_numero_cont_leit_mrc, p_numero_cont_leit_int);
                walk([&] { r.paragraph(page, q); });
            }
            page += TextBlockClose();
            page += QLatin1String("</body></html>");
        } catch (const std::exception& e) {
            page = kFalhaPesquisa + QString::fromUtf8(e.what());
        }
    }
    // The block's size was put in when it was written; a placeholder the book's own text
    // carries is replaced as on every page (without one the page is not copied).
    page = ApplyTextSize(page, st.v_tam_letra_web_str);
    rememberedPage = page;
    return page;
}

QString HighlightTerms(const QString& html, const QStringList& terms)
{
    return highlight(html, terms);
}

} // namespace fidario
