#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace fidario
{

class Connections;
class DesktopNotifier;
class Notices;
struct SharedState;

// One of the reader's subjects as the subject list of a paragraph offers it.
struct SubjectChoice {
    int code = 0;             // ASS_CODIGO
    QString description;      // ASS_DESCRICAO
    bool entryExists = false; // the paragraph already is a favorite (or carries the mark)
    bool attached = false;    // the subject is linked to that favorite or mark
};

// Every subject, linked ones first and then by description, and how many favorites or marks
// the paragraph has. `p_tp` "MCT" looks at text marks with the URL `p_url` (compared upper-
// cased), anything else at favorites. Nothing when the database cannot be opened; a database
// error throws.
struct SubjectChoices {
    QList<SubjectChoice> subjects;
    int entries = 0;
};
std::optional<SubjectChoices> AssuntosDoNumero(Connections& cnx, const QString& p_tp,
                                               const QString& p_num, const QString& p_url);

// The data a subject row carries: the subject and the favorite or mark it is offered for.
struct SubjectRowData {
    QString code;        // subject code
    QString description; // subject description
    QString number;      // paragraph number, possibly with leading zeros
    QString url;         // the mark's URL, empty for a favorite
    QString kind;        // the mark's kind letter
};

// Whether the text mark with this URL (compared upper-cased), number and kind exists. Failures
// are shown as notices and read as false.
bool Verifica_Se_Ja_Tem_URL_Desse_Numero(Connections& cnx, Notices& notices, const QString& p_url,
                                         const QString& p_numero_mrc, const QString& p_ind);

// Attaches (`p_acao` "I") or detaches (anything else) the row's subject to or from the
// favorite (`p_tp` "FAV") or text mark ("MCT") of the row's paragraph, shows the resulting
// message as a notice and returns it. Messages that begin with "Erro" mean nothing changed.
// Detaching a subject from a mark withdraws that paragraph's reading reminder. An empty
// `p_ind` stores the start screen's index kind. Database errors (a link that already exists,
// a subject that is gone) throw.
QString AtualizaAssunto(Connections& cnx, SharedState& state, Notices& notices,
                        DesktopNotifier* notifier, const SubjectRowData& row, const QString& p_tp,
                        const QString& p_acao, const QString& p_ind);

} // namespace fidario
