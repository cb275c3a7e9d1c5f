/*
 * Builds one subject row and turns a click on its check into a database change. SetData puts the
 * row's values into labels, four of them hidden, and Data reads them back, so the labels are the
 * row's only store. A click on a check goes through Image1Click or Image2Click to Marca or
 * Desmarca, which call the annotation store and look at the returned text: one that starts with
 * "Erro" leaves the check as it was. The changed signal goes out after the store has answered, so
 * a listener that reads the database again finds the new state.
 */
#include "annotations/UFrameAssunto.h"

#include "annotations/annotation_store.h"
#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <exception>

namespace fidario
{

namespace
{

// The message bytes are read as UTF-8, so accented letters in it reach the toast whole.
QString What(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

TFrameAssunto::TFrameAssunto(ScreenHost& host, QWidget* parent) : QFrame(parent), m_host(host)
{
    setMinimumSize(320, 51);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(10, 3, 10, 3);
    Rct_Frame_Assunto = new QFrame;
    Rct_Frame_Assunto->setObjectName(QStringLiteral("Rct_Frame_Assunto"));
    outer->addWidget(Rct_Frame_Assunto);

    auto* grid = new QGridLayout(Rct_Frame_Assunto);
    grid->setContentsMargins(8, 0, 0, 0);
    grid->setSpacing(0);
    Lbl_Descricao = new QLabel;
    // The reader's own words: shown as typed, never read as markup.
    Lbl_Descricao->setTextFormat(Qt::PlainText);
    Lbl_Descricao->setObjectName(QStringLiteral("Lbl_Descricao"));
    setFontSize(Lbl_Descricao, 19 + host.State().v_tam_letra);
    grid->addWidget(Lbl_Descricao, 0, 0);
    grid->setColumnStretch(0, 1);
    Image1 = iconButton(QStringLiteral("Image1"), QStringLiteral("check_vazio"),
                        QStringLiteral("Incluir o assunto"),
                        QStringLiteral("Liga este assunto ao número"), 40);
    Image2 = iconButton(QStringLiteral("Image2"), QStringLiteral("check_cheio"),
                        QStringLiteral("Retirar o assunto"),
                        QStringLiteral("Retira este assunto do número"), 40);
    // Both checks have one size and share a grid without spacing, so swapping them leaves the
    // description's width as it was.
    for (QToolButton* b : {Image1, Image2})
        b->setFixedSize(50, 44);
    grid->addWidget(Image1, 0, 1);
    grid->addWidget(Image2, 0, 2);
    connect(Image1, &QToolButton::clicked, this, &TFrameAssunto::Image1Click);
    connect(Image2, &QToolButton::clicked, this, &TFrameAssunto::Image2Click);

    // These labels sit in no layout and are never shown; they carry the row's values between
    // SetData and Data, and go with the row as its children.
    for (QLabel** l : {&Lbl_Cod, &Lbl_Num, &Lbl_Url, &Lbl_Ind}) {
        *l = new QLabel(this);
        (*l)->setTextFormat(Qt::PlainText);
        (*l)->setVisible(false);
    }
    Lbl_Cod->setObjectName(QStringLiteral("Lbl_Cod"));
    Lbl_Num->setObjectName(QStringLiteral("Lbl_Num"));
    Lbl_Url->setObjectName(QStringLiteral("Lbl_Url"));
    Lbl_Ind->setObjectName(QStringLiteral("Lbl_Ind"));
    // A new row starts unticked; without this call both checks would show side by side.
    SetTicked(false);
}

void TFrameAssunto::SetData(const SubjectRowData& data)
{
    Lbl_Descricao->setText(data.description);
    Lbl_Descricao->setAccessibleName(data.description);
    Lbl_Cod->setText(data.code);
    Lbl_Num->setText(data.number);
    Lbl_Url->setText(data.url);
    Lbl_Ind->setText(data.kind);
    // Each check says which subject it is for.
    Image1->setAccessibleName(QStringLiteral("Incluir o assunto ") + data.description);
    Image2->setAccessibleName(QStringLiteral("Retirar o assunto ") + data.description);
}

// Each value comes back trimmed, so a code set as " 12 " is handed to the store as "12".
SubjectRowData TFrameAssunto::Data() const
{
    return {Lbl_Cod->text().trimmed(), Lbl_Descricao->text().trimmed(), Lbl_Num->text().trimmed(),
            Lbl_Url->text().trimmed(), Lbl_Ind->text().trimmed()};
}

void TFrameAssunto::SetTicked(bool ticked)
{
    Image1->setVisible(!ticked);
    Image2->setVisible(ticked);
}

// Asks isHidden and not isVisible, because isVisible is also false while a parent is hidden, and a
// ticked row in a list not yet shown would then read as unticked. After HideChecks the answer is
// false.
bool TFrameAssunto::IsTicked() const
{
    return !Image2->isHidden();
}

void TFrameAssunto::HideChecks()
{
    Image1->setVisible(false);
    Image2->setVisible(false);
}

void TFrameAssunto::Marca()
{
    // A favorite or mark made for the subject stays made even when the link then fails.
    bool stored = false;
    try {
        const SubjectRowData row = Data();
        const QString& type = m_host.State().v_frm_Tp_det_ac_click;
        QString message;
        // An entry already stored for this url, number and kind is reused, so attaching a second
        // subject to the same paragraph does not call InsereFav again.
        if (Verifica_Se_Ja_Tem_URL_Desse_Numero(m_host.cnx(), m_host.notices(), row.url, row.number,
                                                row.kind)) {
            message = AtualizaAssunto(m_host.cnx(), m_host.State(), m_host.notices(),
                                      m_host.Notifier(), row, type, QStringLiteral("I"), row.kind);
        } else {
            // The subject needs its favorite or mark.
            const QString result =
                InsereFav(m_host.cnx(), m_host.State(), row.url, row.number, type, row.kind);
            if (result != QLatin1String("Ok")) {
                m_host.Toast(result, 3);
                return;
            }
            // Set before the link is tried: if AtualizaAssunto then throws or answers with "Erro",
            // the check stays empty but changed(true) is still emitted for the new entry.
            stored = true;
            message = AtualizaAssunto(m_host.cnx(), m_host.State(), m_host.notices(),
                                      m_host.Notifier(), row, type, QStringLiteral("I"), row.kind);
        }
        if (!message.startsWith(QLatin1String("Erro"))) {
            stored = true;
            SetTicked(true);
            Habilita_Op_RetiraFav(m_host.ActiveScreen(), m_host.notices());
        }
    } catch (const std::exception& e) {
        m_host.Toast(QStringLiteral("Erro (Marca-In): ") + What(e), 3);
    }
    if (stored)
        Q_EMIT changed(true);
}

void TFrameAssunto::Desmarca()
{
    try {
        const SubjectRowData row = Data();
        const QString message =
            AtualizaAssunto(m_host.cnx(), m_host.State(), m_host.notices(), m_host.Notifier(), row,
                            m_host.State().v_frm_Tp_det_ac_click, QStringLiteral("D"), row.kind);
        // The check is emptied and the signal sent only when the detaching did not fail, so the
        // row keeps matching the database.
        if (!message.startsWith(QLatin1String("Erro"))) {
            SetTicked(false);
            Q_EMIT changed(false);
        }
    } catch (const std::exception& e) {
        m_host.Toast(QStringLiteral("Erro (Desmarca-in): ") + What(e), 3);
    }
}

// Marca handles std::exception itself around its database work; this outer net also takes other
// thrown types and whatever comes out of the signal, since an exception must not travel on into
// Qt's event handling.
void TFrameAssunto::Image1Click()
{
    try {
        Marca();
    } catch (const std::exception& e) {
        m_host.Toast(QStringLiteral("Erro [Marca]: ") + What(e), 3);
    } catch (...) {
        m_host.Toast(QStringLiteral("Erro [Marca]: erro desconhecido"), 3);
    }
}

void TFrameAssunto::Image2Click()
{
    try {
        Desmarca();
    } catch (const std::exception& e) {
        m_host.Toast(QStringLiteral("Erro [Desmarca]: ") + What(e), 3);
    } catch (...) {
        m_host.Toast(QStringLiteral("Erro [Desmarca]: erro desconhecido"), 3);
    }
}

} // namespace fidario
