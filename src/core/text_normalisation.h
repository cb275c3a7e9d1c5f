#pragma once

#include <QString>

namespace fidario
{

// Pure string helpers shared by the page builders, the search and the annotation store:
// accented letters and HTML named entities, search folding, ASCII upper-casing, zero padding.
// None of them fails on any input; an empty text gives an empty result.

// Converts between characters and HTML named entities with the full entity table (67 rows,
// applied row by row, each row matching without regard to letter case). p_acao "E" (any case)
// encodes; anything else decodes. Decoding turns every letter entity into the capital letter;
// encoding writes both cases of a letter as the capital's entity and, because the "&" row comes
// after the letter rows, escapes the entities it made once more ("á" -> "&amp;Aacute;").
QString Acentos(const QString& p_acao, const QString& p_str);

// The search folding pair (26 accented letters): encode writes either case of a letter as its
// lower-case entity, decode writes the entity (any case) as the lower-case letter. Encode followed
// by decode folds those letters to lower case and leaves everything else as it was.
QString Ajusta_Acentos_windows(const QString& p_acao, const QString& p_str);

// Left-pads p_valor with "0" to p_qtd_zero characters, counting its length without surrounding
// blanks; the value itself (blanks included) is kept. Longer values and the empty text come
// back unchanged.
QString AdicionaZeroEsquerda(const QString& p_valor, int p_qtd_zero);

// Upper-cases the letters "a" to "z" only; accented letters keep their case. This is the
// upper-casing of search texts, mark keys and the database's own UPPER.
QString UpperAscii(const QString& p_str);

} // namespace fidario
