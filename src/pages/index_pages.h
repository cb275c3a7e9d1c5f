#pragma once

#include <QDate>
#include <QString>

namespace fidario
{

class Connections;
struct SharedState;

// The brief index ("Índice Breve"): twenty fixed entries, no database. Returns the whole page
// with the text-size placeholder still in it. Leaves the last key written in
// `v_localizador_ind`.
QString Indice(SharedState& state);

// The general index ("Índice Geral"): the book's whole hierarchy, read from QLX_VW_DADOS.
// Returns the whole page with the text-size placeholder still in it; on failure the entries
// carry the failure text and the page still ends with "A Doxologia Final". Leaves the last key
// written in `v_localizador_ind`.
QString Indice_Geral(Connections& cnx, SharedState& state);

// The analytic index ("Índice Analítico"): the themes in alphabetical order with their
// subthemes. `p_filtro` is empty (every theme) or one capital letter, which is bound, never
// written into the statement. Returns the whole page with the text-size placeholder still in
// it; failures are written in place of the entries. Leaves the last key written in
// `v_localizador_ind`.
QString Indice_Analitico(Connections& cnx, SharedState& state, const QString& p_filtro);

// The liturgical index ("Índice Litúrgico") of one year: its seasons and days. `p_filtro` is the
// year code "1" (A), "2" (B) or "3" (C). Returns the whole page with the text-size placeholder
// still in it; failures are written in place of the entries. Leaves the last key written in
// `v_localizador_ind`.
QString Indice_Liturgico(Connections& cnx, SharedState& state, const QString& p_filtro);

// The year of the Sunday readings on `today`: "1" (year A) when the calendar year leaves 1
// when divided by 3, "2" (B) when it leaves 2, "3" (C) when it leaves 0; from the first Sunday
// of Advent on (the fourth Sunday before 25 December) it is already the next one.
QString AnoLiturgicoAtual(const QDate& today);

// The "Último lido:" label hidden before the entry with key `key`, and the opening of the
// entry's link.
QString LastReadLabel(const QString& key);
QString EntryLinkOpen(const QString& key);

} // namespace fidario
