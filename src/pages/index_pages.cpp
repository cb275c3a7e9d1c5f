/*
 * Builds the HTML of four index pages (brief, general, analytic and liturgical) and works out
 * which of three liturgical years a date belongs to. The brief page comes from a constant table.
 * The other three read sorted query rows, and a builder compares each row with the one before, so
 * a heading appears where its text changes. Keys go into hidden labels and links, and the current
 * one is also left in the shared v_localizador_ind. Empty results and database failures put a
 * message in place of the entries, and IndexPage frames the result.
 */
#include "pages/index_pages.h"

#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/page_frame.h"
#include "pages/link_protocol.h"
#include "core/text_normalisation.h"

#include <QVariant>

#include <array>

namespace fidario
{

namespace
{

// Opens a list together with its single item, so each kUl needs one kUlEnd after it. Deeper
// indentation comes from nesting whole pairs, not from adding items to a list that is already
// open.
const QString kUl = QStringLiteral("<ul class=\"limpa\"><li>");
const QString kUlEnd = QStringLiteral("</li></ul>");

// ---- Brief index ----

enum class Opening { P1, T0, T5, U1, U2 };

// One line of the brief index. The opening and the closing are chosen separately, so they must
// agree: what the opening starts (paragraph, label, one or two lists) has to be ended by the
// closing text, which also ends the link. U1 pairs with kC1 and U2 with kC2.
struct BriefEntry {
    const char* key;
    Opening opening;
    const char* title; // UTF-8
    const char* closing;
};

// Closes the link, the label and one list. kC2 below closes one list more, for third-level entries
// such as 1.3.1, and kLabelEnd closes no list, for the headings of the parts.
constexpr const char* kC1 = "</a></label></li></ul>";
constexpr const char* kC2 = "</a></label></li></ul></li></ul>";
constexpr const char* kLabelEnd = "</a></label>";

// The order here is the order on the page. Plain C strings let the table be constexpr; Indice
// converts them when it builds the page. A change in the number of entries must also be made in
// the array size.
constexpr std::array<BriefEntry, 20> kBriefEntries{{
    {"0000000000000000000000000000000000000000", Opening::P1, "0. Introdução", "</a></p>"},
    {"0000100000000000000000000000000000000000", Opening::T0, "1. A profissão da Fé", kLabelEnd},
    {"0000100001000010000000000000000000000000", Opening::U1, "1.1 O homem é «capaz» de Deus", kC1},
    {"0000100001000020000000000000000000000000", Opening::U1, "1.2 Deus ao encontro do homem", kC1},
    {"000010000100003000000000Z000000000000000", Opening::U1, "1.3 A resposta do homem a Deus",
     kC1},
    {"0000100002000010000000000000000000000000", Opening::U2, "1.3.1 Creio em Deus Pai", kC2},
    {"0000100002000020000000000000000000000000", Opening::U2, "1.3.2 Creio em Jesus Cristo", kC2},
    {"0000100002000030000000000000000000000000", Opening::U2, "1.3.3 Creio no Espírito Santo", kC2},
    {"0000200000000000000000000000000000000000", Opening::T5, "2. A liturgia", kLabelEnd},
    {"0000200002000010000000000000000000000000", Opening::U1,
     "2.1 Os sacramentos da iniciação cristã", kC1},
    {"0000200002000020000000000000000000000000", Opening::U1, "2.2 Os sacramentos de cura", kC1},
    {"0000200002000030000000000000000000000000", Opening::U1,
     "2.3 Os sacramentos do serviço da comunhão", kC1},
    {"0000200002000040000000000000000000000000", Opening::U1,
     "2.4 As outras celebrações litúrgicas", kC1},
    {"0000300000000000000000000000000000000000", Opening::T5, "3. A vida em Cristo", kLabelEnd},
    {"0000300001000010000000000000000000000000", Opening::U1, "3.1 A dignidade da pessoa humana",
     kC1},
    {"0000300001000020000000000000000000000000", Opening::U1, "3.2 A comunidade humana", kC1},
    {"0000300001000030000000000000000000000000", Opening::U1,
     "3.3 A salvação de Deus: a lei e a graça", kC1},
    {"0000300002000000000000000000000000000000", Opening::U1, "3.4 Os dez mandamentos", kC1},
    {"0000400000000000000000000000000000000000", Opening::T5, "4. A oração cristã", kLabelEnd},
    {"0000400002000000000000000000000000000000", Opening::U1, "4.1 A oração do Senhor: «Pai nosso»",
     "</a></label></li></ul><br>"},
}};

// ---- General index ----

// Marks a fragment that has not been through a row yet; no HTML contains it.
const QString kFirstMode = QStringLiteral("\x01primeiro\x01");
// Zero fill for the levels a key does not reach. A key has eight groups of five characters, 40 in
// all, so a part key is its own group plus kZeros35, a section key is two groups plus kZeros30,
// and so on down to a topic, with six groups plus kZeros10.
const QString kZeros10 = QStringLiteral("0000000000");
const QString kZeros15 = QStringLiteral("000000000000000");
const QString kZeros20 = QStringLiteral("00000000000000000000");
const QString kZeros25 = QStringLiteral("0000000000000000000000000");
const QString kZeros30 = QStringLiteral("000000000000000000000000000000");
const QString kZeros35 = QStringLiteral("00000000000000000000000000000000000");
const QString kZeros40 = QStringLiteral("0000000000000000000000000000000000000000");

// Gives one row per combination of the six codes, in book order; the builder depends on that order
// because it compares neighbouring rows. Empty titles are turned into NULL because GROUP_CONCAT
// leaves NULL out, and REPLACE then turns the commas between the joined titles into line breaks.
// TIT_CODIGO and NUM_INTRODUCAO are neither grouped nor aggregated, so their values come from one
// row of the group.
const QString kGeneralQuery = QStringLiteral(
    " SELECT DISTINCT  PAR_CODIGO, PAR_DESCRICAO,  SEC_CODIGO, SEC_DESCRICAO,  CAP_CODIGO, "
    "CAP_DESCRICAO,  ART_CODIGO, ART_DESCRICAO,  PRG_CODIGO, PRG_DESCRICAO,  TOP_CODIGO, "
    "TOP_DESCRICAO,  TIT_CODIGO, TIT_DESCRICAO,  REPLACE(GROUP_CONCAT(DISTINCT CASE WHEN "
    "TIT_DESCRICAO = '' THEN NULL ELSE TIT_DESCRICAO END),',','<br>') AS TIT_DESCRICAO_INTRO, "
    "NUM_INTRODUCAO  FROM QLX_VW_DADOS  GROUP BY PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, "
    "ART_CODIGO, PRG_CODIGO, TOP_CODIGO  ORDER BY PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, "
    "ART_CODIGO, PRG_CODIGO, TOP_CODIGO ");

// The six levels a row of the general index is grouped by.
enum Level { Par, Sec, Cap, Art, Prg, Top, LevelCount };

// Indexed by Level, as is kDescColumns, so both arrays must keep the order of the enum.
const std::array<QString, LevelCount> kCodeColumns{
    QStringLiteral("PAR_CODIGO"), QStringLiteral("SEC_CODIGO"), QStringLiteral("CAP_CODIGO"),
    QStringLiteral("ART_CODIGO"), QStringLiteral("PRG_CODIGO"), QStringLiteral("TOP_CODIGO")};
const std::array<QString, LevelCount> kDescColumns{
    QStringLiteral("PAR_DESCRICAO"), QStringLiteral("SEC_DESCRICAO"),
    QStringLiteral("CAP_DESCRICAO"), QStringLiteral("ART_DESCRICAO"),
    QStringLiteral("PRG_DESCRICAO"), QStringLiteral("TOP_DESCRICAO")};

// Call it twice with the same count, once to open and once to close. With 3 it gives three kUl or
// three kUlEnd, and with 0 an empty text.
QString listWrapper(int lists, bool opening)
{
    QString out;
    for (int i = 0; i < lists; ++i)
        out += opening ? kUl : kUlEnd;
    return out;
}

// Replaces every `needle` (lower-case ASCII), matched without regard to case, by `with`.
// A plain scan: the case-insensitive search of QString is several times slower, and this runs
// on three fragments of every row.
void replaceNoCase(QString& text, QLatin1String needle, QLatin1String with)
{
    // The needle must not be empty: it would match everywhere and the scan would stay at the same
    // position forever.
    const qsizetype n = needle.size();
    const qsizetype len = text.size();
    // Points into the buffer of text, so text must stay unchanged until the final assignment,
    // after the last read through p.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const auto matchesAt = [&](qsizetype i) {
        for (qsizetype j = 0; j < n; ++j) {
            char16_t c = p[i + j];
            // Only A to Z are folded, by adding 32. The needle itself is not folded, so a capital
            // letter in it could never match.
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
            if (c != static_cast<char16_t>(needle[j].unicode()))
                return false;
        }
        return true;
    };
    QString out;
    bool found = false;
    qsizetype copied = 0;
    // The bound keeps matchesAt inside the text. For "A<B>x" and the needle "<b>", the match at 1
    // copies "A", moves i and copied to 4, and the tail "x" is added after the loop. Scanning goes
    // on after the match, so inserted text is not searched again.
    for (qsizetype i = 0; i + n <= len;) {
        if (!matchesAt(i)) {
            ++i;
            continue;
        }
        // The output is allocated at the first match, so a fragment without one costs no copy and
        // is left as it is.
        if (!found) {
            out.reserve(len);
            found = true;
        }
        out.append(QStringView(p + copied, i - copied));
        out.append(with);
        i += n;
        copied = i;
    }
    if (!found)
        return;
    out.append(QStringView(p + copied, len - copied));
    text = std::move(out);
}

// Topics, paragraph groups and articles are listed in normal weight, their last-read labels
// included.
void removeBold(QString& fragment)
{
    if (fragment.isEmpty())
        return;
    // Tags are removed in both spellings, opening and closing apart, so the markup stays balanced.
    // The last call changes the word "bold" itself, which turns "font-weight: bold" into
    // "font-weight: normal".
    replaceNoCase(fragment, QLatin1String("<b>"), QLatin1String());
    replaceNoCase(fragment, QLatin1String("</b>"), QLatin1String());
    replaceNoCase(fragment, QLatin1String("<strong>"), QLatin1String());
    replaceNoCase(fragment, QLatin1String("</strong>"), QLatin1String());
    replaceNoCase(fragment, QLatin1String("bold"), QLatin1String("normal"));
}

// An empty code comes from a NULL column and "0" from a stored zero; both mean that the row does
// not reach this level.
bool isNone(const QString& code)
{
    return code.isEmpty() || code == QLatin1String("0");
}

// Turns the rows of the general index into text. There is one fragment per level, and it keeps its
// value from one row to the next: it holds the marker before the first row, markup if the last row
// wrote it, and is empty otherwise. The builder keeps a reference to the shared state, which must
// outlive it.
struct GeneralIndexBuilder {
    explicit GeneralIndexBuilder(SharedState& s) : state(s) {}

    SharedState& state;

    QString entries;
    QString prologo = kFirstMode, parte = kFirstMode, introducao, secao = kFirstMode,
            capitulo = kFirstMode, artigo = kFirstMode, paragrafo = kFirstMode, topico;
    // The list nesting last set by addArtigo or addTopico. It outlives the row because
    // addFixedEntries and closing reuse it; addParagrafo leaves it alone.
    QString wrapOpen, wrapClose;
    // The descriptions of the row before, empty at the start. They are replaced at the end of
    // addRow, after every comparison has been made.
    std::array<QString, LevelCount> previous;

    // Sets the working key and returns the label and link opening that go before an entry.
    QString labelAndLink(const QString& key)
    {
        state.v_localizador_ind = key;
        return LastReadLabel(key) + EntryLinkOpen(key);
    }

    // Handles one row in three steps: refresh every fragment, strip the bold from the lower
    // levels, then append the fragments from the highest level to the lowest. A level the row does
    // not write is left empty, so appending all of them repeats nothing from an earlier row.
    void addRow(const Query& q)
    {
        std::array<QString, LevelCount> code, desc, group;
        std::array<bool, LevelCount> none{};
        for (int i = 0; i < LevelCount; ++i) {
            // Codes go into keys and element ids: read as numbers, whatever the column holds.
            code[i] = q.FieldIsNull(kCodeColumns[i])
                          ? QString()
                          : QString::number(q.FieldAsInteger(kCodeColumns[i]));
            desc[i] = q.FieldAsString(kDescColumns[i]);
            none[i] = isNone(code[i]);
            // Pads each code to five characters, the width the key layout counts on: 3 becomes
            // 00003.
            group[i] = AdicionaZeroEsquerda(code[i], 5);
        }

        // A row with no code above the topic belongs to the prologue. Its topic code is not
        // tested, because such a row may still carry a topic.
        const bool prologueRow = none[Par] && none[Sec] && none[Cap] && none[Art] && none[Prg];
        if (prologueRow) {
            // The marker is still there only on the very first row, so the heading is written
            // once, and not at all if the result starts with a row of another kind.
            if (prologo == kFirstMode) {
                state.v_localizador_ind = kZeros40;
                prologo = LastReadLabel(kZeros40) %
                          QStringLiteral("<p style=\"text-align: left; font-size: 1.2em; "
                                         "font-weight: bold;\">") %
                          EntryLinkOpen(kZeros40) % QStringLiteral("Prólogo</a></p>");
            } else {
                prologo.clear();
            }
            // Clearing also removes the marker, so after a prologue row no later level takes its
            // first-row form. The empty topico makes addTopico write this row's topic whenever it
            // has a code.
            parte.clear();
            secao.clear();
            capitulo.clear();
            artigo.clear();
            paragrafo.clear();
            topico.clear();
        } else {
            prologo.clear();
            addIntroduction(q, group[Par]);
            addParte(code, desc, group);
            addSecao(code, desc, group);
            // Has to run before addArtigo, which reads the chapter fragment made for this same
            // row.
            addCapitulo(code, desc, group);
            addArtigo(code, desc, group);
            addParagrafo(code, desc, group);
        }
        addTopico(desc, group, none);
        // Comes after the level methods because it replaces or extends their fragments, and before
        // the bold is removed so that an entry added to topico is treated like the topic itself.
        addFixedEntries(code, desc);

        // An article may contain a copy of its chapter line; the copy loses its bold here, while
        // capitulo keeps its own.
        removeBold(artigo);
        removeBold(paragrafo);
        removeBold(topico);

        entries += prologo;
        entries += parte;
        entries += introducao;
        entries += secao;
        entries += capitulo;
        entries += artigo;
        entries += paragrafo;
        entries += topico;

        previous = desc;
    }

    // Unlike the other levels, this one is not compared with the previous row: it is written for
    // each row flagged "S" outside the prologue and cleared for the rest.
    void addIntroduction(const Query& q, const QString& parGroup)
    {
        if (q.FieldAsString(QStringLiteral("NUM_INTRODUCAO")) != QLatin1String("S")) {
            introducao.clear();
            return;
        }
        // Five characters of part, twenty zeros, the group "0000i" and ten zeros make 40. The "i"
        // keeps this key apart from the part's own, which is all zeros after the first group.
        const QString key =
            parGroup % QStringLiteral("00000000000000000000") % QStringLiteral("0000i") % kZeros10;
        introducao = QStringLiteral("<ul class=\"limpa\" style=\"text-align: left; font-size: "
                                    "1.1em; font-weight: bold;\"><li>") %
                     labelAndLink(key) % QStringLiteral("Introdução</a></li></ul>");
        const QString titles = q.FieldAsString(QStringLiteral("TIT_DESCRICAO_INTRO"));
        // The titles are listed below the heading unless they would just repeat it. The comparison
        // is in capitals, so "Introdução" and "INTRODUÇÃO" both count as a repeat.
        if (!titles.isEmpty() && titles.toUpper() != QStringLiteral("INTRODUÇÃO")) {
            const QString key2 =
                parGroup % kZeros30 %
                padNumber(static_cast<int>(q.FieldAsInteger(QStringLiteral("TIT_CODIGO"))));
            introducao += kUl % labelAndLink(key2) % titles % QStringLiteral("</a>") % kUlEnd;
        }
    }

    // A level is written when it has a code and either nothing was written before or its
    // description changed from the previous row's.
    bool writes(const QString& fragment, Level level, const std::array<QString, LevelCount>& code,
                const std::array<QString, LevelCount>& desc) const
    {
        return !isNone(code[level]) && (fragment == kFirstMode || desc[level] != previous[level]);
    }

    void addParte(const std::array<QString, LevelCount>& code,
                  const std::array<QString, LevelCount>& desc,
                  const std::array<QString, LevelCount>& group)
    {
        // Clearing on the way out matters twice: it stops the last row's text from being appended
        // again, and it removes the marker even when the first row has no code for this level. The
        // other level methods do the same.
        if (!writes(parte, Par, code, desc)) {
            parte.clear();
            return;
        }
        const QString key = group[Par] % kZeros35;
        state.v_localizador_ind = key;
        parte = QStringLiteral("<br>") % LastReadLabel(key) %
                QStringLiteral("<label style=\"font-size: 1.2em;\">") % EntryLinkOpen(key) %
                desc[Par] % QStringLiteral("</a></label>");
    }

    void addSecao(const std::array<QString, LevelCount>& code,
                  const std::array<QString, LevelCount>& desc,
                  const std::array<QString, LevelCount>& group)
    {
        if (!writes(secao, Sec, code, desc)) {
            secao.clear();
            return;
        }
        // Must be read before secao is assigned. The first-row form leaves out the bold tags, so
        // the opening and closing texts below have to be chosen by the same flag.
        const bool first = secao == kFirstMode;
        const QString key = group[Par] % group[Sec] % kZeros30;
        state.v_localizador_ind = key;
        secao = kUl % LastReadLabel(key) %
                (first ? QStringLiteral("<label style=\"font-size: 1.1em;\">")
                       : QStringLiteral("<label style=\"font-size: 1.1em;\"><b>")) %
                EntryLinkOpen(key) % desc[Sec] %
                (first ? QStringLiteral("</a></label></li></ul>")
                       : QStringLiteral("</a></b></label></li></ul>"));
    }

    void addCapitulo(const std::array<QString, LevelCount>& code,
                     const std::array<QString, LevelCount>& desc,
                     const std::array<QString, LevelCount>& group)
    {
        if (!writes(capitulo, Cap, code, desc)) {
            capitulo.clear();
            return;
        }
        // Three groups and 25 zeros. The two lists opened below are closed by the literal at the
        // end of the expression.
        const QString key = group[Par] % group[Sec] % group[Cap] % kZeros25;
        state.v_localizador_ind = key;
        capitulo = kUl % kUl % LastReadLabel(key) %
                   QStringLiteral("<label style=\"font-size: 1.1em;\"><b>") % EntryLinkOpen(key) %
                   desc[Cap] % QStringLiteral("</a></b></label></li></ul></li></ul>");
    }

    void addArtigo(const std::array<QString, LevelCount>& code,
                   const std::array<QString, LevelCount>& desc,
                   const std::array<QString, LevelCount>& group)
    {
        if (!writes(artigo, Art, code, desc)) {
            artigo.clear();
            return;
        }
        // Three lists put an article one step below its chapter. The pair is kept in members, so a
        // fixed entry or the closing entry can take the same depth when no topic sets it again.
        wrapOpen = listWrapper(3, true);
        wrapClose = listWrapper(3, false);
        const QString key = group[Par] % group[Sec] % group[Cap] % group[Art] % kZeros20;
        artigo = wrapOpen % labelAndLink(key) % QStringLiteral("<b>Artigo ") % code[Art] %
                 QStringLiteral(" - ") % desc[Art] % QStringLiteral("</b></a>") % wrapClose;
        // A chapter that opens with an article repeats its line before the article.
        if (!capitulo.isEmpty())
            artigo = capitulo % QStringLiteral("<br>") % artigo;
    }

    void addParagrafo(const std::array<QString, LevelCount>& code,
                      const std::array<QString, LevelCount>& desc,
                      const std::array<QString, LevelCount>& group)
    {
        if (!writes(paragrafo, Prg, code, desc)) {
            paragrafo.clear();
            return;
        }
        // True when the first row of the whole result already has a paragraph code, because that
        // row replaces or clears the marker. It adds a line break before the heading.
        const bool first = paragrafo == kFirstMode;
        const QString key =
            group[Par] % group[Sec] % group[Cap] % group[Art] % group[Prg] % kZeros15;
        // Four lists, one deeper than an article. They are written out here instead of going
        // through wrapOpen, so the stored depth is unchanged.
        paragrafo = kUl % kUl % kUl % kUl % labelAndLink(key) %
                    (first ? QStringLiteral("<br>Parágrafo ") : QStringLiteral("Parágrafo ")) %
                    code[Prg] % QStringLiteral(" - ") % desc[Prg] %
                    QStringLiteral("<br></a></li></ul></li></ul></li></ul></li></ul>");
    }

    void addTopico(const std::array<QString, LevelCount>& desc,
                   const std::array<QString, LevelCount>& group,
                   const std::array<bool, LevelCount>& none)
    {
        // A topic repeated on the next row is written again only when the row before wrote
        // none.
        if (none[Top] || !(topico.isEmpty() || desc[Top] != previous[Top])) {
            topico.clear();
            return;
        }
        // Depth follows the lowest level the row has above the topic: 1 without chapter and
        // article, 3 with a chapter alone, 4 with an article, 5 with an article and a paragraph
        // group. A row with article 2 and no paragraph gives 4.
        int lists = 1;
        if (none[Art])
            lists = none[Cap] ? 1 : 3;
        else
            lists = none[Prg] ? 4 : 5;
        wrapOpen = listWrapper(lists, true);
        wrapClose = listWrapper(lists, false);
        const QString key =
            group[Par] % group[Sec] % group[Cap] % group[Art] % group[Prg] % group[Top] % kZeros10;
        topico = wrapOpen % labelAndLink(key) % desc[Top] % QStringLiteral("</a>") % wrapClose;
    }

    // Entries the book's hierarchy does not give by itself, tied to the rows they follow.
    void addFixedEntries(const std::array<QString, LevelCount>& code,
                         const std::array<QString, LevelCount>& desc)
    {
        std::array<int, LevelCount> n{};
        // An empty code converts to 0, so NULL and zero match alike in the comparisons below.
        for (int i = 0; i < LevelCount; ++i)
            n[i] = code[i].toInt();
        // All six codes must be equal, so an entry is tied to that exact row and not to the rows
        // beneath it.
        const auto at = [&n](int par, int sec, int cap, int art, int prg, int top) {
            return n == std::array<int, LevelCount>{par, sec, cap, art, prg, top};
        };
        if (at(3, 1, 4, 0, 0, 0)) {
            // Replaces the chapter fragment instead of adding to it, even if addCapitulo left it
            // empty. The row's description is kept, but the link goes to a fixed key not built
            // from the row's codes.
            capitulo = kUl % kUl %
                       labelAndLink(QStringLiteral("0000300001000030000300000000030205100000")) %
                       desc[Cap] % QStringLiteral("</a>") % kUlEnd % kUlEnd;
        } else if (at(1, 1, 3, 2, 0, 3)) {
            // Takes the depth set by addTopico, which is four lists for a row with an article and
            // no paragraph when its topic was written.
            topico += wrapOpen %
                      labelAndLink(QStringLiteral("0000100001000030000200000000030018400000")) %
                      QStringLiteral("CREDO</a>") % wrapClose;
        } else if (at(4, 1, 0, 0, 0, 0)) {
            secao += kUl % kUl % QStringLiteral("<p style=\"text-align: left;\">") %
                     labelAndLink(QStringLiteral("0000400001000000000000000000000255800000")) %
                     QStringLiteral("Que é a oração?</a></li></ul></li></ul></p>");
        } else if (at(4, 1, 1, 0, 0, 0)) {
            capitulo += kUl % kUl % kUl % QStringLiteral("<p style=\"text-align: left;\">") %
                        labelAndLink(QStringLiteral("0000400000000000000000000000000000000350")) %
                        QStringLiteral("O apelo universal à oração?</a></li></ul></li></ul>") %
                        kUlEnd % QStringLiteral("</p>");
        }
    }

    // The last entry, written whatever happened before.
    QString closing() const
    {
        // The depth is whatever the last article or topic set. If no row set one, both wrappers
        // are empty and the link stands in a single list. The key is written directly into the
        // label and the link, so v_localizador_ind is not changed.
        return wrapOpen % kUl %
               QStringLiteral(
                   "<label id=\"id_loc_ind0000400002000000000300000000070000000377\" "
                   "style=\"display: none; background: yellow; border: 1px solid red; padding: "
                   "1px; padding-left: 3px; padding-right: 3px; width: 100px; font-size: "
                   "0.9em;\"><b>Último lido:</b><br></label>"
                   "<a href=\"http://0000400002000000000300000000070000000377.qlx\">A Doxologia "
                   "Final</a>") %
               wrapClose % kUlEnd % QStringLiteral("<br><br>");
    }
};

// ---- Analytic and liturgical indexes ----

const QString kNenhumRegistro = QStringLiteral("Nenhum registro encontrado!");

// The last-read label with a left margin, for entries listed below their heading.
QString indentedLastReadLabel(const QString& key, QLatin1String margin)
{
    return QStringLiteral("<label class=\"localizador\" id=\"id_loc_ind") % key %
           QStringLiteral("\" style=\"display: none; background: yellow; border: 1px solid red; ") %
           margin %
           QStringLiteral("padding: 1px; padding-left: 3px; padding-right: 3px; width: 100px; "
                          "font-size: 0.9em;\"><b>Último lido:</b><br></label>");
}

constexpr QLatin1String kMargin10("margin-left: 10px; ");
constexpr QLatin1String kMargin30("margin-left: 30px; ");

// Takes a complete address, as returned by entryLink, whereas EntryLinkOpen builds the address
// from a key. The caller must close the link.
QString linkOpen(const QString& address)
{
    return QStringLiteral("<a href=\"") % address % QStringLiteral("\">");
}

// A theme whose paragraphs hang on the theme itself has one subtheme row without a code; its
// columns read as empty text. Themes are ordered without their quotes and with "ç" as "c", so
// "\"Pai nosso\"" sorts among the P's; anything else is the engine's own order (an accented
// capital comes after "Z").
QString analyticQuery(bool byLetter)
{
    return QStringLiteral(
               " SELECT T.TEM_CODIGO, T.TEM_DESCRICAO, ST.STE_CODIGO, ST.STE_DESCRICAO, "
               "ST.STE_CODIGO_PAI  FROM QLX_TB_TEMA T,  (SELECT S.TEM_CODIGO,  CASE WHEN "
               "S.STE_CODIGO IS NULL THEN '' ELSE S.STE_CODIGO END AS STE_CODIGO,  CASE WHEN "
               "S.STE_CODIGO IS NULL THEN '' ELSE S.STE_DESCRICAO END AS STE_DESCRICAO,  CASE "
               "WHEN S.STE_CODIGO IS NULL THEN '' ELSE S.STE_CODIGO_PAI END AS STE_CODIGO_PAI  "
               "FROM QLX_TB_SUBTEMA S) ST  WHERE T.TEM_CODIGO = ST.TEM_CODIGO") %
           (byLetter ? QLatin1String(" AND UPPER(T.TEM_DESCRICAO) LIKE :letra") : QLatin1String()) %
           QStringLiteral("  ORDER BY REPLACE(REPLACE(T.TEM_DESCRICAO, '\"', ''), 'ç', 'c') ");
}

// The filter list offers "Todas" (empty) and the letters A to Z; anything else lists nothing.
bool isLetterFilter(const QString& filtro)
{
    return filtro.isEmpty() || (filtro.size() == 1 && filtro.at(0) >= u'A' && filtro.at(0) <= u'Z');
}

// Writes a heading when the theme text changes, then the row's subtheme below it. Just the row
// before is remembered, so equal themes must arrive next to each other, which the query's ordering
// provides.
struct AnalyticIndexBuilder {
    explicit AnalyticIndexBuilder(SharedState& s) : state(s) {}

    SharedState& state;
    QString entries;
    QString previousTheme;

    void addRow(const Query& q)
    {
        const QString theme = q.FieldAsString(QStringLiteral("TEM_DESCRICAO"));
        const KeyField tem =
            KeyField::code(static_cast<int>(q.FieldAsInteger(QStringLiteral("TEM_CODIGO"))));

        // Themes of the same text are listed under one heading, the first one's.
        if (theme != previousTheme) {
            // An empty KeyField in second place makes this the key of the theme itself, not of one
            // of its subthemes.
            const AnalyticKey key{tem, KeyField()};
            const QString k = key.format();
            state.v_localizador_ind = k;
            entries += QStringLiteral("<br>") % LastReadLabel(k) %
                       QStringLiteral("<label style=\"font-size: 1.2em;\"><b>") %
                       linkOpen(entryLink(key)) % theme % QStringLiteral("</a></b></label><br>");
        }

        const QString subtheme = q.FieldAsString(QStringLiteral("STE_DESCRICAO"));
        QString entry;
        // Empty text marks a row without a subtheme. Its code is not read in that case, and entry
        // stays empty.
        if (!subtheme.isEmpty()) {
            const AnalyticKey key{tem, KeyField::code(static_cast<int>(
                                           q.FieldAsInteger(QStringLiteral("STE_CODIGO"))))};
            state.v_localizador_ind = key.format();
            const QString label = QStringLiteral("<label style=\"font-size: 1em;\">") %
                                  linkOpen(entryLink(key)) % subtheme %
                                  QStringLiteral("</a></label>");
            // A subtheme under another subtheme goes one level deeper.
            if (q.FieldAsString(QStringLiteral("STE_CODIGO_PAI")) == QLatin1String("0"))
                entry = QStringLiteral("<ul type=\"circle\"><li>") % label % kUlEnd;
            else
                entry = kUl % QStringLiteral("<ul type=\"circle\"><li>") % label % kUlEnd % kUlEnd;
        }
        // A row without a subtheme still writes its label, with the key written last.
        entries += indentedLastReadLabel(state.v_localizador_ind, kMargin10);
        entries += entry;
        previousTheme = theme;
    }
};

const QString kLiturgicalQuery =
    QStringLiteral(" SELECT DISTINCT ANO_CODIGO, ANO_DESCRICAO,                  TMP_CODIGO, "
                   "TMP_DESCRICAO,                  DIA_CODIGO, DIA_DESCRICAO  FROM "
                   "QLX_VW_IND_LITURGICO  WHERE ANO_CODIGO = :ano ORDER BY ANO_CODIGO, "
                   "TMP_CODIGO, DIA_CODIGO ");

// Writes three levels, year, season and day. The first two appear when their text changes and the
// day for every row.
struct LiturgicalIndexBuilder {
    explicit LiturgicalIndexBuilder(SharedState& s) : state(s) {}

    SharedState& state;
    QString entries;
    QString previousYear, previousSeason;

    void addRow(const Query& q)
    {
        const auto code = [&q](const QString& column) {
            return KeyField::code(static_cast<int>(q.FieldAsInteger(column)));
        };
        const KeyField ano = code(QStringLiteral("ANO_CODIGO"));
        const KeyField tmp = code(QStringLiteral("TMP_CODIGO"));
        const KeyField dia = code(QStringLiteral("DIA_CODIGO"));
        const QString year = q.FieldAsString(QStringLiteral("ANO_DESCRICAO"));
        const QString season = q.FieldAsString(QStringLiteral("TMP_DESCRICAO"));

        const LiturgicalKey yearKey{ano, KeyField(), KeyField()};
        // Set even when no heading follows. The day key replaces it further down, so a finished
        // row always leaves its day in the shared state.
        state.v_localizador_ind = yearKey.format();
        if (year != previousYear) {
            entries += QStringLiteral("<br>") % LastReadLabel(state.v_localizador_ind) %
                       QStringLiteral("<label style=\"font-size: 1.2em;\"><b>") %
                       linkOpen(entryLink(yearKey)) % year % QStringLiteral("</a></b></label><br>");
        }
        // Consecutive seasons of the same text read as one; their days keep their own codes.
        if (season != previousSeason) {
            // If seasons 5 and 6 have the same text, the heading links to 5 and the days of 6
            // still use 6 in their keys. A change of year does not reset this comparison, which
            // relies on the query returning a single year.
            const LiturgicalKey seasonKey{ano, tmp, KeyField()};
            state.v_localizador_ind = seasonKey.format();
            entries +=
                QStringLiteral("<br>") % indentedLastReadLabel(state.v_localizador_ind, kMargin10) %
                QStringLiteral("<ul type=\"circle\"><li><label style=\"font-size: 1em;\">") %
                linkOpen(entryLink(seasonKey)) % season % QStringLiteral("</a></label></li></ul>");
        }
        const LiturgicalKey dayKey{ano, tmp, dia};
        state.v_localizador_ind = dayKey.format();
        entries += indentedLastReadLabel(state.v_localizador_ind, kMargin30) % kUl %
                   QStringLiteral("<ul type=\"circle\"><li><label style=\"font-size: 1em;\">") %
                   linkOpen(entryLink(dayKey)) % q.FieldAsString(QStringLiteral("DIA_DESCRICAO")) %
                   QStringLiteral("</a></label></li></ul></li></ul>");
        previousYear = year;
        previousSeason = season;
    }
};

// The part every index built from one query shares: connection, statement, rows, and the
// failure texts in place of the entries. `prepare` sets the statement and its parameters.
template <typename Builder, typename Prepare>
void buildEntries(Connections& cnx, Builder& b, const QString& evento, const QString& errorPrefix,
                  Prepare prepare)
{
    // Declared outside the try, so it is destroyed after the catch block has run and also on the
    // early returns.
    CloseOnExit close(cnx, evento);
    try {
        if (!cnx.AbreConexao()) {
            b.entries = kFalhaConexaoPagina;
            return;
        }
        Query& q = cnx.FDCons;
        // The query object belongs to the connection and is shared, so it is closed before new SQL
        // is set.
        q.Close();
        prepare(q);
        q.Open();
        if (q.RecordCount() == 0) {
            b.entries = kNenhumRegistro;
            return;
        }
        // A size estimate of 700 characters per row that avoids repeated growth; a wrong guess
        // costs time or memory but does not change the result.
        b.entries.reserve(q.RecordCount() * 700);
        for (q.First(); !q.Eof(); q.Next())
            b.addRow(q);
    } catch (const std::exception& e) {
        // Assigns instead of appending, so if a row fails halfway the entries already built are
        // dropped and the page shows the message alone.
        b.entries = kFalhaConsultaPagina + errorPrefix + QString::fromUtf8(e.what());
    }
}

} // namespace

// The label is hidden by its style, and its id is "id_loc_ind" followed by the key, so it can be
// found from the key alone.
QString LastReadLabel(const QString& key)
{
    return QStringLiteral("<label class=\"localizador\" id=\"id_loc_ind") % key %
           QStringLiteral("\" style=\"display: none; background: yellow; border: 1px solid red; "
                          "padding: 1px; padding-left: 3px; padding-right: 3px; width: 100px; "
                          "font-size: 0.9em;\"><b>Último lido:</b><br></label>");
}

// Leaves the link open: the caller adds the text and the closing tag.
QString EntryLinkOpen(const QString& key)
{
    return QStringLiteral("<a href=\"http://") % key % QStringLiteral(".qlx\">");
}

QString Indice(SharedState& state)
{
    const QString p1 = QStringLiteral("<p style=\"text-align: left; font-size: 1.1em; "
                                      "font-weight: bold; margin: 24px 0px 4px 0px;\">");
    const QString t0 = QStringLiteral("<label style=\"text-align: left; font-size: 1.1em; "
                                      "font-weight: bold; margin: 0px 0px 3px 0px;\">");
    const QString t5 = QStringLiteral("<label style=\"text-align: left; font-size: 1.1em; "
                                      "font-weight: bold; margin: 5px 0px 3px 0px;\">");
    const QString u =
        QStringLiteral("<label style=\"text-align: left; font-size: 1em; font-weight: normal;\">");
    QString entries;
    try {
        for (const BriefEntry& e : kBriefEntries) {
            const QString key = QString::fromLatin1(e.key);
            state.v_localizador_ind = key;
            // The last-read label stands between these two parts: lists open before it, while the
            // styled paragraph or label opens after it. This keeps the hidden label inside the
            // list item but outside the entry's own style.
            QString before, after;
            switch (e.opening) {
            case Opening::P1:
                after = p1;
                break;
            case Opening::T0:
                after = t0;
                break;
            case Opening::T5:
                after = t5;
                break;
            case Opening::U1:
                before = kUl;
                after = u;
                break;
            case Opening::U2:
                before = kUl % kUl;
                after = u;
                break;
            }
            // Titles hold accented letters and are read as UTF-8; the closings are plain ASCII, so
            // Latin-1 is enough.
            entries += before % LastReadLabel(key) % after % EntryLinkOpen(key) %
                       QString::fromUtf8(e.title) % QLatin1String(e.closing);
        }
    } catch (const std::exception& e) {
        entries =
            kFalhaConsultaPagina + QStringLiteral(". Erro[1]: ") + QString::fromUtf8(e.what());
    }
    return IndexPage(QStringLiteral("id_div_ind"), IndexPageStyle::Brief, state.v_emulador_ie,
                     entries);
}

QString Indice_Geral(Connections& cnx, SharedState& state)
{
    GeneralIndexBuilder b(state);
    {
        // The inner block ends the life of this object before the page is put together.
        CloseOnExit close(cnx, QStringLiteral("Indice_Geral"));
        try {
            if (!cnx.AbreConexao()) {
                b.entries = kFalhaConexaoPagina;
            } else {
                Query& q = cnx.FDCons;
                q.Close();
                q.SetSql(kGeneralQuery);
                q.Open();
                if (q.RecordCount() == 0) {
                    b.entries = QStringLiteral("Nenhum registro encontrado!");
                } else {
                    // Twice the estimate used for the other indexes, as one row here can write
                    // several levels.
                    b.entries.reserve(q.RecordCount() * 1400);
                    for (q.First(); !q.Eof(); q.Next())
                        b.addRow(q);
                }
            }
        } catch (const std::exception& e) {
            b.entries =
                kFalhaConsultaPagina + QStringLiteral(". Erro[2]: ") + QString::fromUtf8(e.what());
        }
    }
    // The closing entry is passed separately from the entries, so it follows even a failure
    // message.
    return IndexPage(QStringLiteral("id_div_ind_geral"), IndexPageStyle::Other, state.v_emulador_ie,
                     b.entries, b.closing());
}

QString Indice_Analitico(Connections& cnx, SharedState& state, const QString& p_filtro)
{
    AnalyticIndexBuilder b(state);
    // An unknown filter is answered with the "no records" text without opening the connection.
    if (!isLetterFilter(p_filtro)) {
        b.entries = kNenhumRegistro;
    } else {
        buildEntries(cnx, b, QStringLiteral("Indice_Analitico"), QStringLiteral(". Erro[3]: "),
                     [&p_filtro](Query& q) {
                         // The same test chooses the statement and the binding, so :letra is bound
                         // exactly when the SQL contains it.
                         q.SetSql(analyticQuery(!p_filtro.isEmpty()));
                         if (!p_filtro.isEmpty())
                             q.Bind(QStringLiteral(":letra"), QString(p_filtro + u'%'));
                     });
    }
    return IndexPage(QStringLiteral("id_div_ind_analitico"), IndexPageStyle::Other,
                     state.v_emulador_ie, b.entries, QStringLiteral("<br><br>"));
}

QString Indice_Liturgico(Connections& cnx, SharedState& state, const QString& p_filtro)
{
    LiturgicalIndexBuilder b(state);
    // Accepts exactly "1", "2" or "3". Anything else, including empty text and "01", becomes 0,
    // which leads to the "no records" text without a query.
    const int ano = p_filtro == QLatin1String("1")   ? 1
                    : p_filtro == QLatin1String("2") ? 2
                    : p_filtro == QLatin1String("3") ? 3
                                                     : 0;
    if (ano == 0) {
        b.entries = kNenhumRegistro;
    } else {
        buildEntries(cnx, b, QStringLiteral("Indice_Liturgico"), QStringLiteral(". Erro[4]: "),
                     [ano](Query& q) {
                         q.SetSql(kLiturgicalQuery);
                         q.Bind(QStringLiteral(":ano"), ano);
                     });
    }
    return IndexPage(QStringLiteral("id_div_ind_liturgico"), IndexPageStyle::Other,
                     state.v_emulador_ie, b.entries, QStringLiteral("<br><br>"));
}

// Returns "1", "2" or "3", the same values Indice_Liturgico accepts as a filter. An invalid date
// falls back to "1".
QString AnoLiturgicoAtual(const QDate& today)
{
    if (!today.isValid())
        return QStringLiteral("1");
    // The fourth Sunday of Advent is the last Sunday before 25 December; the first is three
    // weeks earlier, between 27 November and 3 December.
    const QDate dec24(today.year(), 12, 24);
    // dayOfWeek counts Monday as 1 and Sunday as 7, so % 7 gives the days back to the latest
    // Sunday, with 0 for a Sunday. If 24 December is a Saturday, going back 6 and then 21 days
    // gives 27 November; if it is a Sunday, going back 21 gives 3 December.
    const QDate firstOfAdvent = dec24.addDays(-(dec24.dayOfWeek() % 7) - 21);
    // The liturgical year starts on that Sunday, so from that day on the date counts towards the
    // next calendar year.
    const int year = today >= firstOfAdvent ? today.year() + 1 : today.year();
    // Adding 3 keeps the remainder between 0 and 2 for negative years too, where % gives a
    // negative result. 2024 leaves 2 and gives "2"; 2025 leaves 0 and gives "3" through the
    // default branch.
    switch (((year % 3) + 3) % 3) {
    case 1:
        return QStringLiteral("1");
    case 2:
        return QStringLiteral("2");
    default:
        return QStringLiteral("3");
    }
}

} // namespace fidario
