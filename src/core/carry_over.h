#pragma once

#include <QString>

namespace fidario
{

class Connections;
class Notices;
struct SharedState;

// Each version of the program ships a new book file; the user's own data (subjects,
// favorites, marks, their subject links, the counters and switches of the configuration row)
// stays in the file of the version before. At start, before any other query, this copies it
// over from the first older file found in the database folder, then deletes that file.
//
// Sets st.v_const_bd to <st.v_caminho_db>/qlx_2000.db unless the book was found elsewhere, then
// carries over the user's data from the first older book file found in that folder and deletes it
// after a full success. Returns "Ok" or the last failure message; every failure is also shown to
// the user. Never throws. `st` is the state `cnx` was made with.
//
// Rows the current file already holds are skipped, so a carry-over that failed part-way can run
// again at the next start without copying anything twice.
QString Verifica_Atualizacao_DB(Connections& cnx, SharedState& st, Notices& notices);

} // namespace fidario
