#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace fidario
{

class Connections;
struct SharedState;

// The reader's subjects (QLX_TB_ASSUNTO) as the subject screen keeps them.

struct Subject {
    QString code;        // ASS_CODIGO
    QString description; // ASS_DESCRICAO, as typed
};

// Every subject, by description. Nothing when the database cannot be opened; a database error
// throws.
std::optional<QList<Subject>> ListaAssuntos(Connections& cnx);

// What saving a subject came to: the notice to show and whether the form stays open (a
// description that another subject already has).
struct SubjectSaveResult {
    QString message;
    bool keepForm = false;
};

// Creates a subject (`p_cod_alt` empty; its code is one more than the highest) or renames the
// subject `p_cod_alt`, listed as `p_desc_alt`, to the trimmed `p_descricao`. A description that
// another subject has, whatever the case of its letters, is refused. The caller has refused an
// empty description before.
SubjectSaveResult SalvaAssunto(Connections& cnx, const QString& p_cod_alt,
                               const QString& p_desc_alt, const QString& p_descricao);

// Deletes the subject `p_cod_alt`; refused while a favorite or a marked reading still carries
// it. On success the favorites page is asked to rebuild its subject filter
// (v_exec_fav_na_load_ass). Returns the notice to show.
QString ExcluiAssunto(Connections& cnx, SharedState& state, const QString& p_cod_alt);

} // namespace fidario
