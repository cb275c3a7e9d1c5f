/*
 * Runs the list of subjects that can be attached to one favorite or marked paragraph, working on
 * the widgets and state of the screen that holds it. ListaAssunto reads the choices and shows the
 * list; ticks come back through RowChanged, and the buttons remove the subjects, delete the entry
 * or lead to the screen where subjects are made. Two facts are tracked meanwhile: whether anything
 * changed, and whether the entry is stored, which decides if its icons on the page still have to
 * turn.
 */
#include "screens/subject_list.h"

#include "annotations/UFrameAssunto.h"
#include "annotations/annotation_store.h"
#include "annotations/subject_links.h"
#include "screens/UFrmDetalhe.h"
#include "screens/content_links.h"
#include "screens/detail_overlay.h"
#include "widgets/screen_host.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace fidario
{

SubjectList::SubjectList(TFrmDetalhe& screen) : s(screen), st(screen.st) {}

void SubjectList::ListaAssunto(const QString& p_num, const QString& p_url, const QString& p_titulo,
                               const QString& p_tp, const QString& p_ind)
{
    if (s.v_ListaAssunto_criada)
        return;
    // While this is set, further calls return at the check above, so each failure path below puts
    // it back; otherwise the list could not be opened again.
    s.v_ListaAssunto_criada = true;
    // The type is kept twice: Btn_ApagarClick and AtuaListaAssunto read this one, ShowEntry and
    // Btn_Sem_AssuntoClick read v_tp_fav. The two must agree.
    st.v_frm_Tp_det_ac_click = p_tp;
    s.v_tp_fav = p_tp;
    s.m_listKind = p_ind;
    std::optional<SubjectChoices> choices;
    try {
        choices = AssuntosDoNumero(s.m_host.cnx(), p_tp, p_num, p_url);
    } catch (...) {
        // No list is shown, so none is open.
        s.v_ListaAssunto_criada = false;
        throw;
    }
    if (!choices) {
        s.v_ListaAssunto_criada = false;
        s.m_host.Toast(QStringLiteral("Não foi possível consultar banco de dados!"), 3);
        return;
    }
    const bool mark = p_tp == QLatin1String("MCT");
    s.Btn_Apagar->setText(mark ? QStringLiteral("Apagar Marcador")
                               : QStringLiteral("Apagar de Favoritos"));
    s.Btn_Apagar->setAccessibleName(s.Btn_Apagar->text());
    s.ClearSubjectRows();
    // A newly opened list starts as unchanged; AtuaListaAssunto carries an earlier change over
    // this reset.
    m_changed = false;

    auto addRow = [this](const QString& name, const SubjectRowData& data) {
        TFrameAssunto* row = s.Rct_Lst_Assunto_Base->AddSubjectRow(name, data);
        QObject::connect(row, &TFrameAssunto::changed, &s,
                         [this](bool entryStored) { RowChanged(entryStored); });
        return row;
    };
    // With no subjects defined, a single row with code -1 says so and has no checks. No row can
    // then tell whether the entry exists, so that comes from the count of entries.
    if (choices->subjects.isEmpty()) {
        TFrameAssunto* row =
            addRow(s.v_nome_frame + QLatin1Char('0'),
                   {QStringLiteral("-1"), QStringLiteral("Nenhum Assunto cadastrado!"), p_num,
                    p_url, p_ind});
        row->HideChecks();
        m_entryStored = choices->entries > 0;
    } else {
        bool entryExists = false;
        for (const SubjectChoice& c : std::as_const(choices->subjects)) {
            TFrameAssunto* row =
                addRow(s.v_nome_frame + QString::number(c.code),
                       {QString::number(c.code), c.description, p_num, p_url, p_ind});
            row->SetTicked(c.attached);
            // One row that knows the entry is enough: with three subjects, none attached but one
            // reporting the entry, the result is true.
            entryExists = entryExists || c.entryExists;
        }
        m_entryStored = entryExists;
    }
    s.Rectangle3->setVisible(m_entryStored);

    // The page is hidden, not unloaded: ShowEntry still runs scripts in it while the list is up.
    s.WB_Cons->setVisible(false);
    s.m_host.SetExitButtonShown(false);
    s.Rct_Lst_Assunto_Base->ShowSubjects(p_titulo, p_num, mark);
    // True makes the next click on Btn_Novo_Assunto open the subject screen; false makes it read
    // the list again.
    s.v_btn_faz_novo_ass = true;
}

bool SubjectList::Verifica_SeTem_Assunto_Marcado()
{
    // Starting from false, a list without rows counts as nothing ticked, and Btn_Sem_AssuntoClick
    // then asks no question.
    bool ticked = false;
    s.guarded(QStringLiteral("Erro [50]: "), [&] {
        for (TFrameAssunto* row : s.SubjectRows())
            if (row->IsTicked())
                ticked = true;
    });
    return ticked;
}

void SubjectList::AtuaListaAssunto()
{
    s.guarded(QStringLiteral("Erro [38]: "), [this] {
        s.v_btn_faz_novo_ass = true;
        s.Btn_Novo_Assunto->setText(QStringLiteral("Novo Assunto"));
        s.Btn_Novo_Assunto->setAccessibleName(s.Btn_Novo_Assunto->text());
        const QString type = st.v_frm_Tp_det_ac_click;
        const std::optional<LinkCode> last = contentViewLinkCode(s.v_flag);
        // The same paragraph's list again: what was changed before still counts.
        const bool changed = m_changed;
        // The old list has to end first, since ListaAssunto does nothing while one is marked as
        // open. The number and address are read from the labels afterwards, so ending the list
        // must leave those in place.
        s.Fim_ListaAssunto(false);
        ListaAssunto(s.Lbl_Var_Num_Lista_Ass->text(), s.Lbl_Var_Url_Lista_Ass->text(),
                     last ? SubjectListTitle(*last) : QString(), type,
                     type == QLatin1String("MCT") ? st.v_ind : QString());
        m_changed = m_changed || changed;
    });
}

void SubjectList::RowChanged(bool entryStored)
{
    s.guarded(QStringLiteral("Erro [50]: "), [&] {
        m_changed = true;
        // Only the step from no entry to a stored one turns the icons. The first tick on a new
        // paragraph goes on to ShowEntry; a second tick, or an untick, just records the change.
        if (!entryStored || m_entryStored)
            return;
        // The tick made the favorite or mark: its icons turn now, under the list.
        m_entryStored = true;
        ShowEntry(s.Lbl_Var_Num_Lista_Ass->text().trimmed(), true);
    });
}

// Picks one of four page functions from the entry's type and state; a stored favorite numbered 12
// runs ajt_img_fsa("12"). The number goes between the quotes as it stands, so callers pass it
// trimmed.
void SubjectList::ShowEntry(const QString& n, bool stored)
{
    const QString arg = QStringLiteral("(\"") + n + QStringLiteral("\")");
    if (s.v_tp_fav == QLatin1String("MCT")) {
        // A reading has one mark: the one made took the place of the one before.
        if (stored)
            s.Apaga_Ultimo_Num_Leit_Marcada(n);
        s.WB_Cons->runScript(
            (stored ? QStringLiteral("ajt_img_msa") : QStringLiteral("ajt_img_mts")) + arg);
    } else {
        s.WB_Cons->runScript(
            (stored ? QStringLiteral("ajt_img_fsa") : QStringLiteral("ajt_img_fvs")) + arg);
    }
}

void SubjectList::Btn_Novo_AssuntoClick()
{
    // On the two list screens the filter's position is noted in the shared state before the list
    // is reread or the subject screen opens.
    if (st.v_frm_Tp == QLatin1String("FAV") || st.v_frm_Tp == QLatin1String("MCT"))
        st.v_load_Assunto = s.Cmb_Assunto->currentIndex();
    // The button alternates between two jobs. The first click opens the subject screen and changes
    // the caption to "Atualiza Lista"; the next one lands here, and the reread restores the flag
    // and the caption.
    if (!s.v_btn_faz_novo_ass) {
        AtuaListaAssunto();
        return;
    }
    // The subjects are made in their own screen; back here the list is read again.
    s.m_host.FormOpen(ScreenClass::TFrmAssuntoFav, QString(), QStringLiteral("ASS"),
                      QStringLiteral("Assunto"), QString(), s.SubjectScreenOrigin(), QString(),
                      QString());
    s.v_btn_faz_novo_ass = false;
    s.Btn_Novo_Assunto->setText(QStringLiteral("Atualiza Lista"));
    s.Btn_Novo_Assunto->setAccessibleName(s.Btn_Novo_Assunto->text());
}

void SubjectList::Btn_Sem_AssuntoClick()
{
    const QString n = s.Lbl_Var_Num_Lista_Ass->text().trimmed();
    const QString url = s.Lbl_Var_Url_Lista_Ass->text().trimmed();
    // The question is asked only if a subject is ticked. With none ticked the steps below still
    // run, so this also stores a paragraph as an entry without subjects.
    if (Verifica_SeTem_Assunto_Marcado() &&
        !s.m_host.notices().Question(QStringLiteral("Apagar TODOS os Assuntos para o \"Número ") +
                                     n + QStringLiteral("\"?")))
        return;
    // The paragraph stays a favorite (or keeps its mark); only its subjects go.
    // The entry is stored again under the kind it has: the mark's own on the reading screens.
    const QString inserted =
        InsereFav(s.m_host.cnx(), st, url, n, s.v_tp_fav, s.SubjectEntryKind());
    if (inserted != QLatin1String("Ok")) {
        s.m_host.Toast(QStringLiteral("Erro ao Atualizar \"Número ") + n +
                           QStringLiteral("\" nos Favoritos: ") + inserted,
                       3);
        return;
    }
    // Comes after the entry is stored, so a failure in the first step leaves the subjects as they
    // were.
    if (RetiraFavAssunto(s.m_host.cnx(), st, url, n, s.v_tp_fav) != QLatin1String("Ok")) {
        s.m_host.Toast(QStringLiteral("Erro ao apagar Assunto(s) do \"Número ") + n +
                           QStringLiteral("\"!"),
                       3);
        return;
    }
    m_changed = true;
    if (s.v_tp_fav == QLatin1String("MCT"))
        s.m_host.Toast(QStringLiteral("Leitura Marcada no \"Número ") + n +
                           QStringLiteral("\" atualizada sem Assunto"),
                       3);
    else
        s.m_host.Toast(QStringLiteral("Favorito no \"Número ") + n +
                           QStringLiteral("\" atualizado sem Assunto"),
                       3);
    ShowEntry(n, true);
    // Unlike the reread in AtuaListaAssunto, which passes false, this closes the list for good,
    // and the screen's own rule settles the refresh.
    s.Fim_ListaAssunto(s.OverlayCloseRefreshes());
}

void SubjectList::Btn_ApagarClick()
{
    const QString n = s.Lbl_Var_Num_Lista_Ass->text().trimmed();
    const QString suffix = st.v_frm_Tp_det_ac_click == QLatin1String("FAV")
                               ? QStringLiteral(" dos \"Favoritos\"")
                               : QStringLiteral(" de \"Leituras Marcadas\"");
    if (!s.m_host.notices().Question(QStringLiteral("Apagar o \"Número ") + n +
                                     QStringLiteral("\" ") + suffix + QStringLiteral("?")))
        return;
    // The kind used for removal is asked for separately because it can differ from the one used
    // for storing: the integral reading screen stores under m_listKind but removes under "S".
    const QString result = RetiraFav(s.m_host.cnx(), st, s.m_host.Notifier(),
                                     s.Lbl_Var_Url_Lista_Ass->text().trimmed(), n,
                                     st.v_frm_Tp_det_ac_click, s.RemovalKind());
    if (result != QLatin1String("Ok")) {
        s.m_host.Toast(
            QStringLiteral("Erro ao apagar \"Número ") + n + QStringLiteral("\" ") + suffix, 3);
        return;
    }
    s.m_host.Toast(QStringLiteral("\"Número ") + n + QStringLiteral("\" apagado ") + suffix, 3);
    m_changed = true;
    // The entry is gone, so the icons turn back. ShowEntry with false leaves the last marked
    // number alone; that is dropped only when a new mark takes its place.
    m_entryStored = false;
    ShowEntry(n, false);
    s.Fim_ListaAssunto(s.OverlayCloseRefreshes());
}

} // namespace fidario
