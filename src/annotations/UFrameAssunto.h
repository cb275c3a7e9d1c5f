#pragma once

#include "annotations/subject_links.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace fidario
{

class ScreenHost;

// One subject in the subject list of a paragraph: a card with the subject's description and a
// check. The empty check attaches the subject to the paragraph's favorite or text mark (making
// the favorite or the mark first when there is none); the filled one detaches it. The kind of
// entry is the one the list was opened for (the main window's v_frm_Tp_det_ac_click). The row
// turns only once the database has taken the change, and then says so (changed).
class TFrameAssunto : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameAssunto(ScreenHost& host, QWidget* parent = nullptr);

    // Fills the description and the hidden labels.
    void SetData(const SubjectRowData& data);
    SubjectRowData Data() const;
    // Ticked: the filled check shows, the empty one is gone (and the other way round).
    void SetTicked(bool ticked);
    bool IsTicked() const;
    // A row that offers no subject ("Nenhum Assunto cadastrado!") shows no check.
    void HideChecks();

    void Marca();
    void Desmarca();
    void Image1Click();
    void Image2Click();

    QFrame* Rct_Frame_Assunto = nullptr;
    QLabel* Lbl_Descricao = nullptr;
    QToolButton* Image1 = nullptr; // empty check
    QToolButton* Image2 = nullptr; // filled check
    QLabel* Lbl_Cod = nullptr;
    QLabel* Lbl_Num = nullptr;
    QLabel* Lbl_Url = nullptr;
    QLabel* Lbl_Ind = nullptr;

Q_SIGNALS:
    // The database took a change for this row: its subject attached, or the favorite or mark
    // made for it (`entryStored`: the paragraph's favorite or mark is stored now), or its
    // subject detached.
    void changed(bool entryStored);

private:
    ScreenHost& m_host;
};

} // namespace fidario
