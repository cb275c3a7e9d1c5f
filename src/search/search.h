#pragma once

#include "core/ports.h"
#include "pages/content_page.h"

#include <QString>
#include <QStringList>

namespace fidario
{

class Query;

// The failure text of a search that could not be run; the engine's message follows it.
inline const QString kFalhaPesquisa =
    QStringLiteral("Não foi possível realizar a pesquisa (Pesq.Texto). Erro: ");

// Builds the results page of a search: every numbered paragraph whose text contains what the
// reader typed (in contextual mode, `v_pesq_cntx`, also those whose paragraph heading, topic,
// title or a cited footnote of its chapter contains it), in book order, each once, in full,
// with the hits highlighted when `v_realcar` is on, its footnote links, the reading-mark label
// and the action bar; a count line heads the results.
//
// Terms joined by "%" must occur in that order; every other character, "_" included, stands
// for itself. Letter case
// of a to z does not matter, and an accented capital finds its lower-case letter. Every typed
// value reaches the database bound, never as SQL text.
//
// `p_texto` is the trimmed text the reader typed, or a paragraph number when `p_pesq_num` is
// set. `p_numero_cont_leit_mrc` (the search's reading mark) and `p_numero_cont_leit_int` (the
// number last read in integral reading) put the reading-mark label on that paragraph; either
// may be empty. `p_frm` only tells where the text and page are remembered:
// `v_url_det_pesq_ultima_cons` / `v_html_det_pesq_ultima_cons` for TFrmDetalhe_Pesq, else
// `v_url_det_ultima_cons` / `v_html_det_ultima_cons`. No screen is opened.
//
// Returns the page with the text size put in; "Não foi possível conectar o banco de dados!"
// when the database cannot be opened; kFalhaPesquisa + the message on any other failure (that
// text is then remembered as the page).
QString Pesquisa(PageContext ctx, const QString& p_texto, bool p_pesq_num,
                 const QString& p_numero_cont_leit_mrc, const QString& p_numero_cont_leit_int,
                 ScreenClass p_frm);

// The longest search text taken, in characters: the search box holds no more, the export
// refuses a longer one, and Pesquisa reads no further.
inline constexpr int kMaxSearchChars = 200;

// Sets on `q` the one statement Pesquisa runs for this text and mode, with every value bound
// (for measurements; the connection must be open).
void PrepareSearchQuery(Query& q, const QString& p_texto, bool p_pesq_num, bool p_pesq_cntx);

// The search text as the search compares it, which is also the text of its reading marks:
// control characters as blanks, accented capitals folded to lower case, surrounding blanks removed, a to z upper-cased, and
// runs of blanks shortened (runs of 10 down to runs of 2 each become one blank, in that order).
QString NormalisedSearchText(const QString& p_texto);

// The terms of a normalised search text. Without "%" the one term is the whole text. With
// "%" the text is split there and each piece trimmed; empty pieces are dropped except the last
// (a text ending in "%" keeps an empty last term, which occurs nowhere). At most 100 terms.
struct SearchTerms {
    bool multi = false;
    QStringList terms;
    QString text; // the terms joined by "%" (the whole text without "%")
};
SearchTerms SplitSearchTerms(const QString& normalised);

// The LIKE pattern of a search text's terms (SearchTerms::text): the terms in that order,
// anywhere in the compared text. Every "_" and "\" of the terms stands for itself; the
// statement compares with ESCAPE '\'.
QString LikeContaining(const QString& termsText);

// Wraps the hits of each term (as SplitSearchTerms gives them) in `html` in a yellow mark: a
// term's first occurrence, a to z compared in upper case, gives the characters, and every
// occurrence of them in any case is marked. A term never marks inside another's mark, and
// nothing is marked inside a tag or a character reference.
QString HighlightTerms(const QString& html, const QStringList& terms);

} // namespace fidario
