/*
 * Answers a request for paragraphs with a finished HTML page and, when asked, a screen to show it.
 * Consulta_Indice reads the key, a selection function turns it into conditions and records the
 * codes in the shared state, a query function joins these into SQL, and Renderer writes the rows.
 * The order matters: the renderer reads codes that the selection stored, and the header reads the
 * first row before the loop moves on. The action bar functions at namespace level are shared with
 * other pages, so their ids and cell widths must stay in step with Renderer::body.
 */
#include "pages/content_page.h"

#include "core/connections.h"
#include "core/shared_state.h"
#include "core/text_normalisation.h"
#include "pages/link_protocol.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "pages/page_icons.h"

#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace fidario
{

namespace
{

const QString kNenhumRegistro = QStringLiteral("Nenhum registro encontrado!");
const QString kZeros = QStringLiteral("00000");
// Eight fields of five digits, the last of them the title, 00377. The usual locator writes zeros
// for the last two fields and would lose that title, so generalSelection stores this key whole.
const QString kDoxologiaKey = QStringLiteral("0000400002000000000300000000070000000377");

QString screenClassName(ScreenClass c)
{
    switch (c) {
    case ScreenClass::None:
        return QString();
    case ScreenClass::TFrmDetalhe:
        return QStringLiteral("TFrmDetalhe");
    case ScreenClass::TFrmDetalhe_Pesq:
        return QStringLiteral("TFrmDetalhe_Pesq");
    case ScreenClass::TFrmDetalhe_Leit_Int:
        return QStringLiteral("TFrmDetalhe_Leit_Int");
    case ScreenClass::TFrmDetalhe_Cont_Leit_MTC:
        return QStringLiteral("TFrmDetalhe_Cont_Leit_MTC");
    case ScreenClass::TFrmAssuntoFav:
        return QStringLiteral("TFrmAssuntoFav");
    case ScreenClass::TFrmContato:
        return QStringLiteral("TFrmContato");
    }
    return QString();
}

bool isBlank(QStringView field)
{
    return field.trimmed().isEmpty();
}

// ---- The selection ----

// One condition of the query: SQL text with at most one named parameter.
struct Condition {
    // Begins with a space, because the query functions append the fragments with nothing between
    // them.
    QString sql;
    // Empty when the fragment has no parameter; Consulta_Indice then binds nothing for it.
    QString name;
    QVariant value;
};

// What a key selects: the conditions, or nothing at all when a field of the key is not a
// number (then no statement is built).
struct Selection {
    bool valid = true;
    // The order here is the order in the SQL, and the first entry has to open the clause.
    // generalQuery writes WHERE itself, so its first condition starts without AND; the liturgical
    // and analytic selections bring WHERE in their first condition.
    std::vector<Condition> where;
    // The SQL puts the stored mark address in upper case but leaves this value as it is, so a
    // lower-case letter here would match no mark.
    QString markKey; // bound as :mk in the mark join, when the variant joins on the key
    bool markKeyJoin = false;
    // Header of analytic and liturgical pages.
    bool hasSubtheme = false;
    // Season and day steer both the conditions and the header: a field that is blank or "00000"
    // narrows nothing and is not named above the page.
    bool hasSeason = false;
    bool hasDay = false;
};

// A field of a general key: five digits, or a marker where the level allows it.
std::optional<KeyField> generalField(QStringView text, bool allowZero, bool allowIntroduction)
{
    return KeyField::parse(text, allowZero, allowIntroduction);
}

// Adds the comparison for one level of the key. A field without a condition adds nothing, which
// widens the selection; the level-zero marker compares with 0, the code that Renderer::row reads
// as "no such level". An article field of 00003 gives " AND D.ART_CODIGO = :art" with 3 bound to
// it.
void addCode(Selection& s, const QString& column, const QString& name, const KeyField& f)
{
    if (f.isNoCondition())
        return;
    s.where.push_back({QStringLiteral(" AND D.") + column + QStringLiteral(" = ") + name, name,
                       QVariant(f.isLevelZero() ? 0 : f.value())});
}

// Kinds I, G, T and S. `fields` is the key as the caller gave it (markers in either case).
Selection generalSelection(const QString& fields, bool chapterOnly, SharedState& st)
{
    Selection s;
    // A chapter is named by part, section and chapter: three fields of five digits, hence 15.
    // Longer keys are accepted, and what follows the third field is not read.
    const int need = chapterOnly ? 15 : GeneralKey::Length;
    if (fields.size() < need) {
        s.valid = false;
        return s;
    }
    // Field i starts at character i * 5, so the chapter, field 2, is characters 10 to 14. In a
    // chapter request the fields from the article on are replaced by default ones without being
    // parsed.
    const auto field = [&](int i, bool zero, bool intro) -> std::optional<KeyField> {
        if (chapterOnly && i >= 3)
            return KeyField();
        return generalField(QStringView(fields).mid(i * 5, 5), zero, intro);
    };
    // The flags say which markers a field accepts. Chapter, article, paragraph and topic may carry
    // the level-zero marker, the topic also the introduction marker; part, section, number and
    // title take neither.
    const auto par = field(0, false, false), sec = field(1, false, false),
               cap = field(2, true, false), art = field(3, true, false),
               prg = field(4, true, false), top = field(5, true, true),
               num = field(6, false, false), tit = field(7, false, false);
    // The whole key is checked before the shared state is touched, so a malformed key leaves the
    // earlier locator in place.
    if (!par || !sec || !cap || !art || !prg || !top || !num || !tit) {
        s.valid = false;
        return s;
    }

    // The general index gives "A Doxologia Final" a locator of its own.
    if (!chapterOnly && fields.left(GeneralKey::Length) == kDoxologiaKey)
        st.v_localizador_ind = kDoxologiaKey;
    else
        st.v_localizador_ind = par->text() + sec->text() + cap->text() + art->text() + prg->text() +
                               top->text() + QStringLiteral("0000000000");

    // The part is always a condition: "00000" is part 0, the prologue.
    s.where.push_back(
        {QStringLiteral(" D.PAR_CODIGO = :par"), QStringLiteral(":par"), QVariant(par->value())});
    if (!sec->isNoCondition())
        s.where.push_back({QStringLiteral(" AND D.SEC_CODIGO = :sec"), QStringLiteral(":sec"),
                           QVariant(sec->value())});
    s.where.push_back({QStringLiteral(" AND D.NUM_DESCRICAO IS NOT NULL "), {}, {}});
    addCode(s, QStringLiteral("CAP_CODIGO"), QStringLiteral(":cap"), *cap);
    addCode(s, QStringLiteral("ART_CODIGO"), QStringLiteral(":art"), *art);
    addCode(s, QStringLiteral("PRG_CODIGO"), QStringLiteral(":prg"), *prg);
    // The introduction marker takes the place of the topic condition and asks for the introductory
    // rows of the part. The part is compared a second time under a name of its own, since a
    // Condition binds one parameter of its own.
    if (top->isIntroduction()) {
        s.where.push_back({QStringLiteral(" AND D.PAR_CODIGO = :par_intro AND "
                                          "D.NUM_INTRODUCAO = 'S' "),
                           QStringLiteral(":par_intro"), QVariant(par->value())});
    } else {
        addCode(s, QStringLiteral("TOP_CODIGO"), QStringLiteral(":top"), *top);
    }
    addCode(s, QStringLiteral("NUM_CODIGO"), QStringLiteral(":num"), *num);
    addCode(s, QStringLiteral("TIT_CODIGO"), QStringLiteral(":tit"), *tit);
    return s;
}

// A field of a liturgical key: five digits, or blank (missing or spaces) where that means no
// condition. Anything else is not a number.
struct LiturgicalField {
    bool valid = true;
    bool blank = false;
    QString text; // the five digits, or "00000" when blank
    int value = 0;
};

LiturgicalField liturgicalField(const QString& key, int i)
{
    // Past the end of the key mid() gives an empty view, which counts as blank. A key of "00001"
    // is thus year 1 with no condition on season or day.
    const QStringView text = QStringView(key).mid(i * 5, 5);
    LiturgicalField f;
    if (isBlank(text)) {
        f.blank = true;
        f.text = kZeros;
        return f;
    }
    const auto parsed = KeyField::parse(text);
    if (!parsed) {
        f.valid = false;
        return f;
    }
    f.text = parsed->text();
    f.value = parsed->value();
    return f;
}

Selection liturgicalSelection(const QString& key, SharedState& st)
{
    Selection s;
    const LiturgicalField ano = liturgicalField(key, 0), tmp = liturgicalField(key, 1),
                          dia = liturgicalField(key, 2);
    // Blank fields pass this test; it stops those that hold something other than a number. As in
    // generalSelection, nothing is stored until the key has been accepted.
    if (!ano.valid || !tmp.valid || !dia.valid) {
        s.valid = false;
        return s;
    }
    st.v_localizador_ind = key.left(LiturgicalKey::Length);
    // Renderer::start joins these three texts into the key that the integral-reading links carry.
    // Blank fields are stored as "00000" so that the joined key keeps its fixed width.
    st.v_cod_ano = ano.text;
    st.v_cod_tmp = tmp.text;
    st.v_cod_dia = dia.text;
    const bool seasonCondition = !tmp.blank && tmp.text != kZeros;
    const bool dayCondition = !dia.blank && dia.text != kZeros;
    s.hasSeason = seasonCondition;
    s.hasDay = dayCondition;

    // The liturgical index is attached by a left join, which alone would keep paragraphs that have
    // no entry in it. This equality fails for them, so they drop out.
    s.where.push_back({QStringLiteral(" WHERE D.NUM_CODIGO = IL.NUM_CODIGO "), {}, {}});
    // A request without a year reads the first one.
    const int year = ano.blank || ano.text == kZeros ? 1 : ano.value;
    s.where.push_back(
        {QStringLiteral(" AND IL.ANO_CODIGO = :ano"), QStringLiteral(":ano"), QVariant(year)});
    if (seasonCondition)
        s.where.push_back({QStringLiteral(" AND IL.TMP_CODIGO = :tmp"), QStringLiteral(":tmp"),
                           QVariant(tmp.value)});
    if (dayCondition)
        s.where.push_back({QStringLiteral(" AND IL.DIA_CODIGO = :dia"), QStringLiteral(":dia"),
                           QVariant(dia.value)});
    // The left join leaves the mark columns null for a paragraph without a mark. Without the null
    // test the page would list marked paragraphs alone.
    s.where.push_back({QStringLiteral(" AND (M.MCT_IND = 'L' OR M.MCT_IND IS NULL) "), {}, {}});

    // A mark belongs to the page when its key is this entry's key and the paragraph's number.
    // A continued marked reading brings the mark key itself (20 characters): the entry's key
    // is what precedes the number.
    if (key.size() == LiturgicalKey::Length) {
        s.markKeyJoin = true;
        s.markKey = key;
    } else if (key.size() > LiturgicalKey::Length) {
        s.markKeyJoin = true;
        // With year 1, season 2, day 3 and paragraph 27 the key is "00001000020000300027"; cutting
        // the last five characters leaves "000010000200003", the key of the entry.
        s.markKey = key.left(key.size() - 5);
    }
    // A key shorter than a full entry, such as a year alone, comes here with markKeyJoin still
    // false. liturgicalQuery then leaves the :mk term out and joins marks by paragraph number, and
    // no :mk is bound.
    return s;
}

Selection analyticSelection(const QString& key, SharedState& st)
{
    Selection s;
    const auto tem = KeyField::parse(QStringView(key).mid(0, 5));
    const auto ste = KeyField::parse(QStringView(key).mid(5, 5));
    // A short key is refused here, unlike a liturgical one, whose missing fields count as no
    // condition.
    if (key.size() < AnalyticKey::Length || !tem || !ste) {
        s.valid = false;
        return s;
    }
    st.v_localizador_ind = tem->text() + ste->text();
    st.v_cod_tem = tem->text();
    st.v_cod_ste = ste->text();
    s.hasSubtheme = !ste->isNoCondition();

    // Gives the conditions after it, which begin with AND, a WHERE to follow even when neither
    // theme nor subtheme narrows the page.
    s.where.push_back({QStringLiteral(" WHERE 1 = 1 "), {}, {}});
    if (!tem->isNoCondition())
        s.where.push_back({QStringLiteral(" AND STN.TEM_CODIGO = :tem"), QStringLiteral(":tem"),
                           QVariant(tem->value())});
    if (!ste->isNoCondition())
        s.where.push_back({QStringLiteral(" AND STN.STE_CODIGO = :ste"), QStringLiteral(":ste"),
                           QVariant(ste->value())});
    s.where.push_back({QStringLiteral(" AND (M.MCT_IND = 'A' OR M.MCT_IND IS NULL) "), {}, {}});
    s.markKeyJoin = true;
    // After the length check the key is either exact or longer. A longer one ends in the number
    // where reading stopped: "000020000300027" is theme 2, subtheme 3, paragraph 27, and the marks
    // belong to "0000200003".
    s.markKey = key.size() == AnalyticKey::Length ? key : key.left(key.size() - 5);
    return s;
}

// Renderer::row writes a heading when a description differs from that of the row before. The rows
// must therefore arrive grouped from part down to paragraph; in another order the headings would
// repeat.
const QString kOrder = QStringLiteral(" ORDER BY D.PAR_CODIGO, D.SEC_CODIGO, D.CAP_CODIGO, "
                                      "D.ART_CODIGO, D.PRG_CODIGO, D.TOP_CODIGO, D.NUM_CODIGO");
// A paragraph that is not a favourite has no row in the left join. The null becomes -1 here, the
// value Renderer::body tests to choose which icon of the pair to show; kMarked does the same for
// marks.
const QString kFavorite =
    QStringLiteral(" CASE WHEN F.NUM_CODIGO IS NULL THEN -1 ELSE F.NUM_CODIGO END AS "
                   "NUM_CODIGO_FAV, ");
const QString kMarked = QStringLiteral(
    " CASE WHEN M.NUM_CODIGO IS NULL THEN -1 ELSE M.NUM_CODIGO END AS NUM_CODIGO_MCT ");
// A stored mark address is the entry's key followed by the paragraph's number in five digits. With
// :mk "0000200003" and number 27 the comparison is with "000020000300027".
const QString kMarkOnKey =
    QStringLiteral(" AND UPPER(M.MCT_URL) = :mk || LPAD(D.NUM_CODIGO, 5, 0) ");

// The :mk test sits in the join and not in the WHERE clause, where it would drop the paragraphs
// without a mark. It compares the stored address without its last five characters; the number is
// matched by the join itself. There is no test on MCT_IND, so the key alone decides whether a mark
// belongs to the page.
QString generalQuery(const Selection& s)
{
    QString sql =
        QStringLiteral(" SELECT DISTINCT D.*, ") + kFavorite +
        QStringLiteral(" UPPER(SUBSTR(M.MCT_URL, 1, length(M.MCT_URL)-5)) AS MCT_URL_5, "
                       "UPPER(M.MCT_URL) AS MCT_URL, M.NUM_CODIGO AS NUM_CODIGO_M, M.MCT_IND, ") +
        kMarked +
        QStringLiteral(" FROM QLX_VW_DADOS D "
                       " LEFT JOIN QLX_TB_FAVORITOS F ON F.NUM_CODIGO = D.NUM_CODIGO "
                       " LEFT JOIN QLX_TB_MARCADOR_TEXTO M ON M.NUM_CODIGO = D.NUM_CODIGO "
                       " AND UPPER(SUBSTR(M.MCT_URL, 1, length(M.MCT_URL)-5)) = :mk "
                       " WHERE ");
    for (const Condition& c : s.where)
        sql += c.sql;
    return sql + kOrder;
}

// The three index descriptions are selected for pageHeader. They also take part in DISTINCT, so a
// paragraph listed under several days with different descriptions comes once for each of them.
QString liturgicalQuery(const Selection& s)
{
    QString sql = QStringLiteral(" SELECT DISTINCT IL.ANO_DESCRICAO, IL.TMP_DESCRICAO, "
                                 "IL.DIA_DESCRICAO, D.*, ") +
                  kFavorite + QStringLiteral(" M.MCT_IND, ") + kMarked +
                  QStringLiteral(" FROM QLX_VW_DADOS D "
                                 " LEFT JOIN QLX_TB_FAVORITOS F ON F.NUM_CODIGO = D.NUM_CODIGO "
                                 " LEFT JOIN QLX_TB_MARCADOR_TEXTO M ON M.NUM_CODIGO = "
                                 "D.NUM_CODIGO ") +
                  (s.markKeyJoin ? kMarkOnKey : QString()) +
                  QStringLiteral(" LEFT JOIN QLX_VW_IND_LITURGICO IL ON IL.NUM_CODIGO = "
                                 "D.NUM_CODIGO ");
    for (const Condition& c : s.where)
        sql += c.sql;
    return sql + kOrder;
}

// The mark term stands here without a test, as analyticSelection sets a mark key for every key it
// accepts. Theme and subtheme reach the paragraph through QLX_TB_SUBTEMA_NUMERO, whose columns the
// conditions compare; the two tables joined after it supply the descriptions for the header.
QString analyticQuery(const Selection& s)
{
    QString sql = QStringLiteral(" SELECT DISTINCT D.*, ") + kFavorite + kMarked +
                  QStringLiteral(", M.MCT_IND, T.TEM_DESCRICAO, ST.STE_DESCRICAO "
                                 " FROM QLX_VW_DADOS D "
                                 " LEFT JOIN QLX_TB_FAVORITOS F ON F.NUM_CODIGO = D.NUM_CODIGO "
                                 " LEFT JOIN QLX_TB_MARCADOR_TEXTO M ON M.NUM_CODIGO = "
                                 "D.NUM_CODIGO ") +
                  kMarkOnKey +
                  QStringLiteral(" LEFT JOIN QLX_TB_SUBTEMA_NUMERO STN ON STN.NUM_CODIGO = "
                                 "D.NUM_CODIGO "
                                 " LEFT JOIN QLX_TB_SUBTEMA ST ON ST.STE_CODIGO = STN.STE_CODIGO "
                                 " LEFT JOIN QLX_TB_TEMA T ON T.TEM_CODIGO = STN.TEM_CODIGO ");
    for (const Condition& c : s.where)
        sql += c.sql;
    return sql + kOrder;
}

// ---- The page ----

enum class PageKind { General, Analytic, Liturgical };

// The opening tags after which a reading marker can be put into a paragraph.
constexpr std::array<QLatin1String, 3> kMarkerOpenings{
    QLatin1String("<p><b>"), QLatin1String("<p align=\"left\">"), QLatin1String("<p><br>")};

// putReadingMarker builds the marker as this opening, the caption, kMarkerNumberOpen, the number
// and ".</label>", which gives two boxes, one above the other. The id is the same as in
// kLastReadLabel, so a search for it finds either form.
const QString kMarkerLabelOpen = QStringLiteral(
    "<label id=\"id_marca_da_leitura\" style=\"background: yellow; border: 1px solid red; "
    "padding: 1px; padding-left: 3px; padding-right: 3px;\"><b>");
const QString kMarkerNumberOpen = QStringLiteral(
    "</b><br></label><label style=\"background: yellow; border: 1px solid red; border-top: "
    "none; padding-top: 1px; padding-bottom: 1px; padding-left: 3px; padding-right: 3px;\">");
const QString kLastReadLabel = QStringLiteral(
    "<br><br><label id=\"id_marca_da_leitura\" style=\"background: yellow; border: 1px solid "
    "red; padding: 1px; padding-left: 3px; padding-right: 3px; width: 100px;\"><b>Último "
    "lido:</b></label><br><br>");

// Text that is not an integer gives no value, and the comparisons in Renderer::body then match no
// paragraph. Spaces and leading zeros do no harm: " 0027 " gives 27.
std::optional<int> numberOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The reading marker: the caption above the paragraph's number, in the paragraph itself.
void putReadingMarker(QString& body, const QString& caption, const QString& number)
{
    for (const QLatin1String opening : kMarkerOpenings) {
        if (!body.startsWith(opening))
            continue;
        // Tested before anything is removed, so that a paragraph which does not contain its number
        // is left exactly as it was.
        if (body.indexOf(number, opening.size()) < 0)
            return;
        // The marker brings the number's "." with it; a paragraph without the marker keeps its
        // text whole.
        const qsizetype dot = body.indexOf(u'.');
        if (dot >= 0)
            body.remove(dot, 1);
        // Searched again because taking out the dot may have moved the number. For 27, "<p><b>27.
        // Text" first becomes "<p><b>27 Text", and then the number is replaced by the marker,
        // which ends in "27.".
        const qsizetype at = body.indexOf(number, opening.size());
        if (at < 0)
            return;
        body.replace(at, number.size(),
                     kMarkerLabelOpen + caption + kMarkerNumberOpen + number +
                         QStringLiteral(".</label>"));
        return;
    }
}

// Writes the rows of one page. It remembers the row before, so one object serves one pass over one
// result, with start() called before the first row(). The kind letter and the two number texts are
// held by reference and must outlive the object.
struct Renderer {
    Renderer(PageContext& c, PageKind k, const QString& letter, const QString& mctText,
             const QString& integralText, bool volta)
        : ctx(c), kind(k), kindLetter(letter), mct(mctText), integral(integralText),
          voltaLeitInt(volta)
    {
    }

    PageContext& ctx;
    PageKind kind;
    // Kept beside the page kind because "I", "G", "T" and "S" are one PageKind but differ in the
    // mark links, which carry the letter.
    const QString& kindLetter;
    const QString& mct;      // p_numero_cont_leit_mct
    const QString& integral; // p_numero_cont_leit_int
    bool voltaLeitInt;
    // Stays empty when the caller's text is not a number; no paragraph then counts as the place
    // where reading stopped.
    std::optional<int> mctNumber;
    std::optional<int> integralNumber;

    bool marks = false;
    bool subjects = false;
    bool integralCell = false;
    // The same for each cell of the page, so start() builds it once and cell() copies it.
    QString cellOpen; // "<td … W \">"
    // The entry on view, carried by the integral-reading links of analytic and liturgical
    // pages ("00000" where the kind has none).
    LiturgicalKey liturgicalOrigin;
    AnalyticKey analyticOrigin;

    // Descriptions of the row before; both pending flags start set.
    std::array<QString, 7> previous; // PAR SEC CAP ART PRG TOP TIT
    // Set again by each heading that row() writes from part down to paragraph, so "Resumindo:"
    // appears at most once below a heading. introPending works the same way for the introduction.
    bool summaryPending = true;
    bool introPending = true;
    // Makes the first row count as a change at each level, even where its description is empty and
    // so equal to the initial value of previous.
    bool first = true;

    void start()
    {
        const SharedState& st = ctx.st;
        marks = st.v_hab_marca_texto == QLatin1String("1");
        subjects = st.v_hab_cad_assunto == QLatin1String("1");
        integralCell = kind != PageKind::General;
        // The width depends on how many cells body() will write, so it is given the same
        // integralCell that decides whether the extra cell appears.
        cellOpen = QStringLiteral("<td align=\"center\" style=\"text-align: center; ") +
                   ActionBarCellWidth(st, integralCell) + QStringLiteral(" \">");
        mctNumber = numberOf(mct);
        integralNumber = numberOf(integral);
        // The selection must have run by now, since it fills these codes. They were reset to
        // "00000" at the start of the request, so a kind that does not use them brings no entry of
        // an earlier page.
        liturgicalOrigin = LiturgicalKey::parse(QString(st.v_cod_ano + st.v_cod_tmp + st.v_cod_dia))
                               .value_or(LiturgicalKey{});
        analyticOrigin =
            AnalyticKey::parse(QString(st.v_cod_tem + st.v_cod_ste)).value_or(AnalyticKey{});
    }

    void cell(QString& out, const QString& content) const
    {
        out += cellOpen;
        out += content;
        out += QLatin1String("</td>");
    }

    void row(QString& out, const Query& q)
    {
        const QString parCode = q.FieldAsString(QStringLiteral("PAR_CODIGO"));
        const QString secCode = q.FieldAsString(QStringLiteral("SEC_CODIGO"));
        const QString capCode = q.FieldAsString(QStringLiteral("CAP_CODIGO"));
        const QString artCode = q.FieldAsString(QStringLiteral("ART_CODIGO"));
        const QString prgCode = q.FieldAsString(QStringLiteral("PRG_CODIGO"));
        const QString topCode = q.FieldAsString(QStringLiteral("TOP_CODIGO"));
        const QString titCode = q.FieldAsString(QStringLiteral("TIT_CODIGO"));
        const std::array<QString, 7> desc{q.FieldAsString(QStringLiteral("PAR_DESCRICAO")),
                                          q.FieldAsString(QStringLiteral("SEC_DESCRICAO")),
                                          q.FieldAsString(QStringLiteral("CAP_DESCRICAO")),
                                          q.FieldAsString(QStringLiteral("ART_DESCRICAO")),
                                          q.FieldAsString(QStringLiteral("PRG_DESCRICAO")),
                                          q.FieldAsString(QStringLiteral("TOP_DESCRICAO")),
                                          q.FieldAsString(QStringLiteral("TIT_DESCRICAO"))};
        // Code 0 means that the paragraph does not have this level, so no heading is due for it.
        const auto none = [](const QString& code) { return code == QLatin1String("0"); };
        const auto changed = [&](int level) { return first || desc[level] != previous[level]; };

        // Rows without part, section, chapter, article and paragraph form the prologue. The topic
        // is not in the test, because prologue rows may have one.
        const bool prologue =
            none(parCode) && none(secCode) && none(capCode) && none(artCode) && none(prgCode);
        // Written when the page itself starts in the prologue on a row with a topic. The test on
        // first keeps it from coming back on later rows.
        if (first && prologue && !none(topCode))
            out += QStringLiteral("<br><p style=\"text-align: left; font-size: 1.2em; "
                                  "font-weight: bold;\">Prólogo</p>");
        if (!prologue) {
            // Writes one level's heading if the level exists and its description has changed. When
            // a row of part 1, chapter 2 is followed by one of part 1, chapter 3, the part stays
            // silent and the new chapter description is written. Each heading also makes the
            // summary and introduction headings due again.
            const auto heading = [&](int level, const QString& code, const QString& text) {
                if (none(code) || !changed(level))
                    return;
                out += text;
                summaryPending = true;
                introPending = true;
            };
            heading(0, parCode,
                    QStringLiteral("<br><label style=\"font-size: 1.2em;\">") + desc[0] +
                        QStringLiteral("</label>"));
            heading(1, secCode,
                    QStringLiteral("<label style=\"font-size: 1.1em;\">") + desc[1] +
                        QStringLiteral("</label>"));
            heading(2, capCode,
                    QStringLiteral("<label style=\"font-size: 1.1em;\"><b>") + desc[2] +
                        QStringLiteral("</b></label>"));
            heading(3, artCode,
                    QStringLiteral("<p align=\"left\"><b>Artigo ") +
                        QString::number(q.FieldAsInteger(QStringLiteral("ART_CODIGO"))) +
                        QStringLiteral(" - ") + desc[3] + QStringLiteral("</b></p>"));
            heading(4, prgCode,
                    QStringLiteral("<p style=\"text-align: left;\">Parágrafo ") +
                        QString::number(q.FieldAsInteger(QStringLiteral("PRG_CODIGO"))) +
                        QStringLiteral(" - ") + desc[4] + QStringLiteral("</p>"));
        }
        // Topics are written in the prologue too. Unlike the levels above, a new topic does not
        // make the summary or introduction heading due again.
        if (!none(topCode) && changed(5))
            out += desc[5];
        if (summaryPending &&
            q.FieldAsString(QStringLiteral("NUM_RESUMINDO")) == QLatin1String("S")) {
            out += QLatin1String("<p><b>Resumindo:</b></p>");
            summaryPending = false;
        }
        // The page is appended piece by piece: "out += a + b" would let Qt 6.4 reallocate the
        // whole page whenever the text grows past the free space at its end.
        const auto title = [&] {
            // There is no test on first here: previous starts with empty texts, so an empty title
            // on the first row writes nothing and a filled one is written.
            if (none(titCode) || desc[6] == previous[6])
                return;
            out += QLatin1String("<p>");
            out += desc[6];
            out += QLatin1String("</p>");
        };
        const QString html = q.FieldAsString(QStringLiteral("NUM_DESCRICAO"));
        if (!html.isEmpty()) {
            // The introduction heading goes before the title, the body after it.
            if (introPending &&
                q.FieldAsString(QStringLiteral("NUM_INTRODUCAO")) == QLatin1String("S") &&
                UpperAscii(desc[6]) != QStringLiteral("INTRODUÇÃO")) {
                // Not reached when the title itself is "INTRODUÇÃO", as the word would then stand
                // twice. In that case the flag stays set, and a later introductory row may still
                // bring the heading.
                out += QStringLiteral("<p><b>INTRODUÇÃO</b></p>");
                introPending = false;
            }
            title();
            body(out, q, html, parCode, secCode, capCode);
        } else {
            title();
        }
        out += QLatin1String("</tr></tbody></table><br>");
        // Stored after title() and the headings have made their comparisons; any earlier, the row
        // would be compared with itself and no heading would be written.
        previous = desc;
        first = false;
    }

    void body(QString& out, const Query& q, const QString& html, const QString& parCode,
              const QString& secCode, const QString& capCode)
    {
        SharedState& st = ctx.st;
        const int number = static_cast<int>(q.FieldAsInteger(QStringLiteral("NUM_CODIGO")));
        const QString n = QString::number(number);

        // The reading marker is put into what this call returns, so the openings and the number
        // are looked for in the processed text and not in the stored one.
        QString text = Nota(html, parCode, secCode, capCode, n, ctx.notices);

        const bool atMct = mctNumber && *mctNumber == number;
        const bool atIntegral = integralNumber && *integralNumber == number;
        if (atMct || atIntegral) {
            QString caption;
            // The caption depends on how the reading is continued. Unless the state says "T", it
            // is "Parei aqui:" at the paragraph of mctNumber, provided the row's mark is absent or
            // of the kind being continued. With "T" it is "Continuar daqui:" at the paragraph of
            // integralNumber. When voltaLeitInt is set there is no caption in either case.
            if (st.v_ind_cont_leit != QLatin1String("T")) {
                const QString markKind = q.FieldAsString(QStringLiteral("MCT_IND"));
                if (!voltaLeitInt && atMct &&
                    (markKind.isEmpty() || markKind == st.v_ind_cont_leit))
                    caption = QStringLiteral("Parei aqui:");
            } else if (atIntegral && !voltaLeitInt) {
                caption = QStringLiteral("Continuar daqui:");
            }
            if (!caption.isEmpty())
                putReadingMarker(text, caption, n);
        }

        // An empty label with an id such as "id_num27" stands before each paragraph with text. It
        // lies outside the text, so putReadingMarker can change the paragraph without disturbing
        // it.
        out += QLatin1String("<label id=\"id_num");
        out += n;
        out += QLatin1String("\"></label>");
        // The "Último lido:" label is for analytic and liturgical pages and for the four state
        // letters tested here. Writing it also changes the shared state: it records that the page
        // holds a reading mark and at which number, so rendering has an effect beyond the text it
        // appends.
        if (integralCell && atIntegral &&
            (st.v_fecha_frm_atual_cont_leit == QLatin1String("L") ||
             st.v_fecha_frm_atual_cont_leit == QLatin1String("A") ||
             st.v_fecha_frm_atual_cont_leit == QLatin1String("T") ||
             st.v_fecha_frm_atual_cont_leit == QLatin1String("S"))) {
            out += kLastReadLabel;
            st.v_pos_marca_leitura = true;
            st.v_numero_cont_leit_int = integral;
        }
        out += text;
        // The table and its row are left open for the cells below; row() appends the closing tags
        // after this method returns.
        out += QLatin1String("<table align=\"center\" style=\"width: 100%; margin-top: -2px; "
                             "margin-bottom: 5px;\"><tbody><tr>");

        const QString& shareImg = ActionBarImg(ActionIcon::Share);
        // The link takes the text from NUM_DESC_TEXTO and not the HTML shown on the page, so a
        // marker or note added above does not enter what is shared.
        cell(out, QStringLiteral("<a href=\"") +
                      shareLink(number, q.FieldAsString(QStringLiteral("NUM_DESC_TEXTO"))) +
                      QStringLiteral("\">") + shareImg + QStringLiteral("</a>"));

        if (integralCell) {
            const QString& integralImg = ActionBarImg(ActionIcon::IntegralReading);
            const GeneralKey chapter =
                GeneralKey::chapter(parCode.toInt(), secCode.toInt(), capCode.toInt());
            // The link carries the entry on view together with the chapter. General pages do not
            // get here, since integralCell is false for them, so the second branch is the analytic
            // one.
            const QString href = kind == PageKind::Liturgical
                                     ? integralReadingLink(number, chapter, liturgicalOrigin)
                                     : integralReadingLink(number, chapter, analyticOrigin);
            cell(out, QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + integralImg +
                          QStringLiteral("</a>"));
        }

        if (marks) {
            const QString& addMark = ActionBarImg(ActionIcon::AddMark);
            const QString& removeMark = ActionBarImg(ActionIcon::RemoveMark);
            const QString& addMarkSubject = ActionBarImg(ActionIcon::AddMarkWithSubject);
            const QString& removeMarkSubject = ActionBarImg(ActionIcon::RemoveMarkWithSubject);
            // The -1 comes from kMarked when the join found no mark. On pages that join on the
            // key, a mark made from another entry does not count, and the paragraph is offered for
            // marking again.
            const bool marked = q.FieldAsInteger(QStringLiteral("NUM_CODIGO_MCT")) != -1;
            // A continued reading's key ends with the number it stopped at; the marks of its
            // page belong to the entry itself, as on the entry's own page.
            const MarkKey markKey{
                kindLetter == QLatin1String("A")   ? st.v_url.left(AnalyticKey::Length)
                : kindLetter == QLatin1String("L") ? st.v_url.left(LiturgicalKey::Length)
                                                   : st.v_url,
                number};
            QString content;
            AppendActionBarPair(content, n, marked, "_link_imt",
                                markLink(LinkCode::imt, kindLetter, markKey), addMark, "_link_rmt",
                                markLink(LinkCode::rmt, kindLetter, markKey), removeMark);
            cell(out, content);
            // This cell needs both settings, whereas the favourite with subject further down needs
            // subjects alone. ActionBarCellWidth counts the cells by the same rule.
            if (subjects) {
                content.clear();
                AppendActionBarPair(content, n, marked, "_link_ima",
                                    markLink(LinkCode::ima, kindLetter, markKey), addMarkSubject,
                                    "_link_rma", markLink(LinkCode::rma, kindLetter, markKey),
                                    removeMarkSubject);
                cell(out, content);
            }
        }

        const QString& addFavorite = ActionBarImg(ActionIcon::AddFavorite);
        const QString& removeFavorite = ActionBarImg(ActionIcon::RemoveFavorite);
        const QString& addFavoriteSubject = ActionBarImg(ActionIcon::AddFavoriteWithSubject);
        const QString& removeFavoriteSubject = ActionBarImg(ActionIcon::RemoveFavoriteWithSubject);
        const bool favorite = q.FieldAsInteger(QStringLiteral("NUM_CODIGO_FAV")) != -1;
        QString content;
        AppendActionBarPair(content, n, favorite, "_link_ifv", favoriteLink(LinkCode::ifv, number),
                            addFavorite, "_link_rfv", favoriteLink(LinkCode::rfv, number),
                            removeFavorite);
        cell(out, content);
        if (subjects) {
            content.clear();
            AppendActionBarPair(content, n, favorite, "_link_ifa",
                                favoriteLink(LinkCode::ifa, number), addFavoriteSubject,
                                "_link_rfa", favoriteLink(LinkCode::rfa, number),
                                removeFavoriteSubject);
            cell(out, content);
        }
    }
};

// Takes the descriptions from the row the query stands on, so it must run after Open() and before
// the rendering loop moves. A null query, as for a key that was refused, and an empty result both
// give empty descriptions instead of failing.
QString pageHeader(PageKind kind, const Selection& s, const Query* q)
{
    const auto field = [q](const char* name) {
        return q && !q->Eof() ? q->FieldAsString(QLatin1String(name)) : QString();
    };
    QString header;
    if (kind == PageKind::Analytic) {
        header = QStringLiteral("<label text-align: left;\">Tema: <label style=\"font-weight: "
                                "normal;\">") +
                 field("TEM_DESCRICAO") + QStringLiteral("</label>");
        if (s.hasSubtheme)
            header += QStringLiteral("<br>Subtema: <label style=\"font-weight: normal;\">") +
                      field("STE_DESCRICAO") + QStringLiteral("</label>");
        header += QStringLiteral("</label>");
    } else if (kind == PageKind::Liturgical) {
        header = field("ANO_DESCRICAO");
        // The day is tested before the season because its header names both. A request with a
        // season alone shows year and season; one with neither shows the year.
        if (s.hasDay)
            header += QStringLiteral(" - ") + field("TMP_DESCRICAO") + QStringLiteral("<br>") +
                      field("DIA_DESCRICAO");
        else if (s.hasSeason)
            header += QStringLiteral(" - ") + field("TMP_DESCRICAO");
    }
    // General pages come here with an empty header, as does a liturgical request for a year that
    // found no rows. Returning early avoids an empty label and two stray line breaks.
    if (header.isEmpty())
        return header;
    return QStringLiteral("<label style=\"font-size: 1.2em;\"><strong>") + header +
           QStringLiteral("</strong></label><br><br>");
}

} // namespace

// ---- The action bar and head shared with the other pages that list paragraphs ----

const QString& ContentPageHead()
{
    // Built at the first call and kept for the rest of the run, so whatever its parts return at
    // that moment is what later pages get as well.
    static const QString text =
        QStringLiteral("<html><head>") + ViewportLine() + IconToggleScript() + ViewScript() +
        // Links lose their underline but keep their colour: note numbers stand out in blue.
        QStringLiteral("<style type=\"text/css\">a:link{text-decoration: none;}"
                       "body{color: #663300 !important; background-image: url(\"") +
        BackgroundPictureUrl() + QStringLiteral("\");}</style>") + QStringLiteral("</head><body>");
    return text;
}

QString ActionBarCellWidth(const SharedState& st, bool withIntegralReading)
{
    // The widths share 100% among the cells that Renderer::body writes. Share and favourite make
    // two; integral reading adds one; marks alone or subjects alone add one; both together add
    // three. With both settings on and integral reading there are six cells of 16.66%. A cell
    // added to the bar needs new widths here.
    const bool marks = st.v_hab_marca_texto == QLatin1String("1");
    const bool subjects = st.v_hab_cad_assunto == QLatin1String("1");
    if (marks && subjects)
        return withIntegralReading ? QStringLiteral("width: 16.66%; ")
                                   : QStringLiteral("width: 20%; ");
    if (!marks && !subjects)
        return withIntegralReading ? QStringLiteral("width: 33.33%; ")
                                   : QStringLiteral("width: 50%; ");
    return withIntegralReading ? QStringLiteral("width: 25%; ") : QStringLiteral("width: 33.33%; ");
}

namespace
{

QString actionBarImgTag(ActionIcon icon, IconSource source)
{
    const auto img = [icon, source](const char* size, const char* style = "") -> QString {
        return QStringLiteral("<img ") + QLatin1String(size) + QLatin1String(style) +
               QStringLiteral(" src=\"") + ActionIconUrl(icon, source) + QStringLiteral("\">");
    };
    const char* const lifted = " style=\"top:-1px;\"";
    switch (icon) {
    case ActionIcon::Share:
        return img("width=\"23\" height=\"23\"");
    case ActionIcon::IntegralReading:
        // Gives the height alone, so that the browser derives the width from the picture's own
        // proportions.
        return img("height=\"23\"");
    case ActionIcon::AddMark:
        return img("width=\"25\" height=\"24\"");
    case ActionIcon::RemoveMark:
        return img("width=\"23\" height=\"24\"");
    case ActionIcon::AddMarkWithSubject:
        return img("width=\"32\" height=\"24\"");
    case ActionIcon::RemoveMarkWithSubject:
        return img("width=\"31\" height=\"24\"");
    case ActionIcon::AddFavorite:
        return img("width=\"31\" height=\"26\"", lifted);
    case ActionIcon::RemoveFavorite:
        return img("width=\"29\" height=\"26\"", lifted);
    case ActionIcon::AddFavoriteWithSubject:
    case ActionIcon::RemoveFavoriteWithSubject:
        return img("width=\"35\" height=\"26\"", lifted);
    }
    return QString();
}

} // namespace

const QString& ActionBarImg(ActionIcon icon)
{
    // The content pages and the search write these tags thousands of times a page; each source
    // keeps its own, so a change of source never leaves a page with the other's tags.
    static const auto tags = [](IconSource source) {
        std::array<QString, kActionIconCount> out;
        // Relies on the icons being numbered from 0 without gaps up to kActionIconCount, because
        // ActionBarImg uses the same number as an index.
        for (int i = 0; i < kActionIconCount; ++i)
            out[i] = actionBarImgTag(static_cast<ActionIcon>(i), source);
        return out;
    };
    // Both sets are built at the first call and live until the program ends, so callers may hold
    // on to the returned reference.
    static const std::array<QString, kActionIconCount> data = tags(IconSource::DataAddress);
    static const std::array<QString, kActionIconCount> served = tags(IconSource::PageScheme);
    const int i = static_cast<int>(icon);
    return ActionIconSource() == IconSource::PageScheme ? served[i] : data[i];
}

// Appends both links of a switch, with one of them hidden: the adding one shows while on is false,
// the removing one while it is true. For paragraph 27 with a mark, "27_link_imt" is hidden and
// "27_link_rmt" is shown. As both are in the page, a change can be shown by swapping their
// display, without building the page again. The addresses go between double quotes as they are
// given, so they must not contain one.
void AppendActionBarPair(QString& out, const QString& n, bool on, const char* addId,
                         const QString& addHref, const QString& addImg, const char* removeId,
                         const QString& removeHref, const QString& removeImg)
{
    out += QLatin1String("<div style=\"display:");
    out += on ? QLatin1String("none") : QLatin1String("block");
    out += QLatin1String(";\" id=\"");
    out += n;
    out += QLatin1String(addId);
    out += QLatin1String("\"><a href=\"");
    out += addHref;
    out += QLatin1String("\">");
    out += addImg;
    out += QLatin1String("</a></div><div style=\"display:");
    out += on ? QLatin1String("block") : QLatin1String("none");
    out += QLatin1String(";\" id=\"");
    out += n;
    out += QLatin1String(removeId);
    out += QLatin1String("\"><a href=\"");
    out += removeHref;
    out += QLatin1String("\">");
    out += removeImg;
    out += QLatin1String("</a></div>");
}

// Returns the page, or an empty text when the connection cannot be opened. The kind letter is
// accepted in either case: "L" is liturgical, "A" analytic, and other letters are general, of
// which "T" and "S" select by part, section and chapter alone. After an exception it returns
// whatever had been written by then, so callers should look at v_exec_proc and not at the text
// alone.
QString Consulta_Indice(PageContext ctx, const QString& p_url, ScreenClass p_abre_frm,
                        const QString& p_ind, const QString& p_numero_cont_leit_mct,
                        const QString& p_numero_cont_leit_int, bool p_volta_leit_int,
                        bool p_atualiz_naveg, const QString& p_acao)
{
    Q_UNUSED(p_acao); // the caller's tag does not change the page
    SharedState& st = ctx.st;
    const QString evento = QStringLiteral("Consulta_Indice");
    const QString kind = UpperAscii(p_ind);

    // 1. Start.
    st.v_form = screenClassName(p_abre_frm);
    // The request is stored before the connection is tried, so it is known even if that fails. The
    // page that belongs to it is stored in step 8.
    switch (p_abre_frm) {
    case ScreenClass::TFrmDetalhe:
        st.v_url_det_ultima_cons = p_url;
        break;
    case ScreenClass::TFrmDetalhe_Leit_Int:
        st.v_url_det_leit_int_ultima_cons = p_url;
        break;
    case ScreenClass::TFrmDetalhe_Cont_Leit_MTC:
        st.v_url_det_cont_leit_ultima_cons = p_url;
        break;
    default:
        break;
    }
    st.v_exec_proc = true;
    // Cleared for each request because the renderer builds its origin keys from these codes; an
    // analytic page would otherwise inherit the season and day of an earlier liturgical one.
    st.v_cod_ano = st.v_cod_tmp = st.v_cod_dia = st.v_cod_tem = st.v_cod_ste = kZeros;
    if (!ctx.cnx.AbreConexao()) {
        // Without a connection the failure page goes to TFrmDetalhe, whichever screen class was
        // asked for, and even when none was.
        ctx.cnx.Fecha_Dados(evento);
        if (ctx.opener)
            ctx.opener->FormOpen(ScreenClass::TFrmDetalhe, kFalhaConexaoPagina, kind, QString(),
                                 QString(), kind, QString(), QString());
        return QString();
    }
    // Step 9 closes the connection itself before it opens a screen. This covers the other ways
    // out: a page that is only returned, and an exception.
    CloseOnExit close(ctx.cnx, evento);

    QString page;
    // Taken outside the try block so that the catch below can still quote the statement that
    // failed.
    Query& q = ctx.cnx.FDCons;
    try {
        // 2. The key.
        const QString source = p_atualiz_naveg ? st.v_url : p_url;
        // "T" and "S" are left out, so reading a whole chapter does not replace the address of the
        // last index request.
        const bool indexKind = kind == QLatin1String("I") || kind == QLatin1String("G") ||
                               kind == QLatin1String("A") || kind == QLatin1String("L");
        if (indexKind)
            st.v_url_tela_ind_ult_cons = source;
        const EntryRequest request = entryRequestFromSource(source);
        // A request without such a number leaves the earlier one in place.
        if (!request.stoppedAtNumber.isEmpty())
            st.v_numero_cont_leit_mrc = request.stoppedAtNumber;
        // source is a copy, so v_url can be overwritten here even when the request was read from
        // it.
        st.v_url = request.key;
        // Must come before the selection, which overwrites v_localizador_ind: this keeps the
        // locator of the page read before the present one.
        st.v_id_loc_ultimo_lido = st.v_localizador_ind;
        // The key as written by the caller: markers may come in either case.
        const QString written = source.left(request.key.size());

        // 3. The selection.
        PageKind pageKind = PageKind::General;
        Selection selection;
        if (kind == QLatin1String("L")) {
            pageKind = PageKind::Liturgical;
            selection = liturgicalSelection(st.v_url, st);
        } else if (kind == QLatin1String("A")) {
            pageKind = PageKind::Analytic;
            selection = analyticSelection(st.v_url, st);
        } else {
            // Passed on to generalSelection, which then needs 15 characters instead of a full key
            // and ignores the levels below the chapter.
            const bool chapterOnly = kind == QLatin1String("T") || kind == QLatin1String("S");
            selection = generalSelection(written, chapterOnly, st);
            if (kind == QLatin1String("T"))
                st.v_url = st.v_url.left(GeneralKey::Length);
            // Taken after the cut made for "T", so that the marks are looked up under the bare
            // key. generalQuery contains :mk in every case, and the flag must be true for it to be
            // bound.
            selection.markKey = st.v_url;
            selection.markKeyJoin = true;
        }

        q.Close();
        bool rows = false;
        if (selection.valid) {
            q.SetSql(pageKind == PageKind::Liturgical ? liturgicalQuery(selection)
                     : pageKind == PageKind::Analytic ? analyticQuery(selection)
                                                      : generalQuery(selection));
            // Conditions with fixed text have no name and are passed over; binding an empty name
            // would not match any parameter.
            for (const Condition& c : selection.where)
                if (!c.name.isEmpty())
                    q.Bind(c.name, c.value);
            if (selection.markKeyJoin)
                q.Bind(QStringLiteral(":mk"), selection.markKey);
            q.Open();
            rows = q.RecordCount() > 0;
        } else {
            // A key that was refused runs no statement, and the page says that no record was
            // found. Clearing the SQL keeps the error message below from quoting the statement of
            // an earlier request.
            q.SetSql(QString());
        }

        // 4. Header, 5 and 6. Rows, 7. the page. A whole part runs to megabytes: the rows are
        // written straight into the page, and the size goes into the block's opening first, so
        // the last pass over the page finds nothing to replace and copies nothing.
        const QString header = pageHeader(pageKind, selection, selection.valid ? &q : nullptr);
        // A guess of 7000 characters a row: 100 rows reserve 700,000 beside the head, the header
        // and 256 for the block's own tags. A guess too low costs a reallocation, not a wrong
        // page.
        page.reserve(ContentPageHead().size() + header.size() + 256 +
                     (rows ? q.RecordCount() * 7000 : 0));
        page += ContentPageHead();
        page += ApplyTextSize(TextBlockOpen(QStringLiteral("id_div_pesq")), st.v_tam_letra_web_str);
        page += header;
        if (!rows) {
            page += kNenhumRegistro;
        } else {
            Renderer r(ctx, pageKind, kind, p_numero_cont_leit_mct, p_numero_cont_leit_int,
                       p_volta_leit_int);
            r.start();
            for (q.First(); !q.Eof(); q.Next())
                r.row(page, q);
        }
        page += TextBlockClose();
        page += QLatin1String("</body></html>");
        page = ApplyTextSize(page, st.v_tam_letra_web_str);

        // 8. Kept by screen class.
        switch (p_abre_frm) {
        case ScreenClass::TFrmDetalhe:
            st.v_html_det_ultima_cons = page;
            break;
        case ScreenClass::TFrmDetalhe_Leit_Int:
            st.v_html_det_leit_int_ultima_cons = page;
            break;
        case ScreenClass::TFrmDetalhe_Cont_Leit_MTC:
            st.v_html_det_cont_leit_ultima_cons = page;
            // Remembered for later requests that come without a screen of their own; the default
            // case below reads it.
            st.v_frm_Tp = QStringLiteral("CLM");
            break;
        default:
            // For the remaining classes, None included, the page is filed by its kind:
            // whole-chapter pages with the integral reading, others with the continued marked
            // reading while v_frm_Tp is "CLM", and otherwise as the last detail page.
            if (kind == QLatin1String("T") || kind == QLatin1String("S"))
                st.v_html_det_leit_int_ultima_cons = page;
            else if (st.v_frm_Tp == QLatin1String("CLM"))
                st.v_html_det_cont_leit_ultima_cons = page;
            else
                st.v_html_det_ultima_cons = page;
            break;
        }

        // 9. The screen that shows it. The screen's own page operations use the connection, so
        // it is closed first.
        if (p_abre_frm != ScreenClass::None) {
            ctx.cnx.Fecha_Dados(evento);
            // Without an opener no screen appears, and the page reaches the caller as the return
            // value alone.
            if (ctx.opener) {
                if (p_abre_frm == ScreenClass::TFrmDetalhe ||
                    p_abre_frm == ScreenClass::TFrmDetalhe_Leit_Int) {
                    ctx.opener->FormOpen(p_abre_frm, page, kind, QString(), QString(), kind,
                                         p_numero_cont_leit_mct, p_numero_cont_leit_int);
                } else if (p_abre_frm == ScreenClass::TFrmDetalhe_Cont_Leit_MTC &&
                           st.v_Volta_Pra_Cont_Leit_Mrc == QLatin1String("OK")) {
                    // This screen gets "CLM" as its first kind, with the real letter passed
                    // further on. It opens when the state says "OK"; otherwise the page is stored
                    // and returned but not shown.
                    ctx.opener->FormOpen(p_abre_frm, page, QStringLiteral("CLM"), QString(),
                                         QString(), kind, p_numero_cont_leit_mct,
                                         p_numero_cont_leit_int);
                }
            }
        }
    } catch (const std::exception& e) {
        // Tells callers that the request failed, since the function returns normally after showing
        // the message.
        st.v_exec_proc = false;
        ctx.notices.MessageBox(QStringLiteral("Não foi possível realizar a consulta. Erro[5]: ") +
                               QString::fromUtf8(e.what()) + QStringLiteral(" = ") + q.Sql());
    }
    return page;
}

} // namespace fidario
