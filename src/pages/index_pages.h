#pragma once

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

// The "Último lido:" label hidden before the entry with key `key`, and the opening of the
// entry's link.
QString LastReadLabel(const QString& key);
QString EntryLinkOpen(const QString& key);

} // namespace fidario
