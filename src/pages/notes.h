#pragma once

#include <QString>

namespace fidario
{

class Connections;
class Notices;
struct SharedState;

// Footnotes. A paragraph cites its notes as a number in parentheses: "(7)", "(12)", "(123)";
// four digits in parentheses cite other paragraphs and are not notes.

// Turns every note reference of a paragraph's HTML into a blue link to the note. The part,
// section, chapter and paragraph numbers are decimal texts. A failure shows "Erro[P19]: " and
// returns the text with the links made so far.
QString Nota(const QString& p_desc_realce, const QString& p_parte, const QString& p_secao,
             const QString& p_capitulo, const QString& p_numero, Notices& notices);

// The page that shows one footnote, from the four fields a note link carries (4, 4, 4 and 3
// digits), with the current text size put in. Failures are written into the page.
QString ShowNota(Connections& cnx, SharedState& state, const QString& p_parte,
                 const QString& p_secao, const QString& p_capitulo, const QString& p_nota);

} // namespace fidario
