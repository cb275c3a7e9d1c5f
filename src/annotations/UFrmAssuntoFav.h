#pragma once

#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QDialog>
#include <QList>
#include <QTimer>

#include <functional>

class QAction;
class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace fidario
{

class FitLabel;
class ScreenHost;

// The subject screen: the reader's list of subjects, with "Novo" to create one, and, for the
// subject picked in the list, "Alterar" to rename it and "Excluir" to delete it. The name is
// typed in a form that slides down over the dimmed list. Opened modally by the main window's
// FormOpen (from the side menu, or from "Novo Assunto" of a paragraph's subject list, which
// opens the form at once) and freed when it closes.
class TFrmAssuntoFav : public QDialog, public Screen
{
    Q_OBJECT
public:
    explicit TFrmAssuntoFav(ScreenHost& host, bool openForm, QWidget* parent = nullptr);

    // The back key: the form open cancels first, then the screen closes.
    void BackKey() override;
    void CloseScreen() override;
    // The keyboard's part: "A+" and "A-", and the focus on the form's first field.
    bool StepTextSizeKey(bool larger) override
    {
        larger ? Button2Click() : Button1Click();
        return true;
    }
    void TakeFocus() override;

    void AtualizaGrid();
    void Novo();
    void CancelaNovo();
    void Oculta_Pnl_Altera();
    void btn_salvarClick();
    void Btn_ExcluirClick();
    void Btn_AlterarClick();
    void Btn_NovoClick();
    void Btn_CancelarClick();
    void StG_AssuntoCellClick(int row);
    void Button1Click(); // "A-"
    void Button2Click(); // "A+"
    void LetraMaior();
    void LetraMenor();

    // Whether a panel is open (or opening).
    bool FormShown() const;
    bool ActionsShown() const;
    bool MenuShown() const;

    QString v_cod_alt;
    QString v_desc_alt;
    bool v_volta_botao_sair = false;

    QAction* Action_FechaOracao = nullptr;
    QToolButton* Btn_Sair = nullptr;
    QToolButton* Btn_Voltar = nullptr;
    FitLabel* Lbl_Tit_Assunto = nullptr;
    QToolButton* Btn_Menu = nullptr;
    QFrame* Pnl_Menu = nullptr;
    QLabel* Lbl_Tam_Letra = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QFrame* Pnl_Cad = nullptr;
    QLabel* Lbl_Descricao = nullptr;
    QLineEdit* edt_desc = nullptr;
    QPushButton* Btn_Cancelar = nullptr;
    QPushButton* btn_salvar = nullptr;
    QPushButton* Btn_Novo = nullptr;
    QFrame* Pnl_Altera = nullptr;
    QPushButton* Btn_Alterar = nullptr;
    QPushButton* Btn_Excluir = nullptr;
    QLabel* Lbl_Cab_Descricao = nullptr;
    QLabel* Lbl_Dica = nullptr;
    QTableWidget* StG_Assunto = nullptr;
    QWidget* Rct_Escurece = nullptr; // dims the list while the form is open
    QLabel* Lbl_Var_Num_Lista_Ass = nullptr;
    QTimer Tmr_Entrada;

    // The text shown when there is no subject.
    static constexpr const char* kNenhum = "Nenhum Assunto cadastrado!";
    // Every panel and the dimming take this long to open or close.
    static constexpr int kSlideMs = 400;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    QWidget* BuildHeader();
    QWidget* BuildTitleBar();
    QFrame* BuildMenu();
    QFrame* BuildForm();
    QWidget* BuildContent();
    void Dim(bool on);
    void StepFonts(int step);
    void Voltar();
    void FormClose();
    void guarded(const QString& prefix, const std::function<void()>& action);

    ScreenHost& m_host;
    bool m_openForm = false;
    bool m_closing = false;
    SlidingPanel m_menu;
    SlidingPanel m_form;
    SlidingPanel m_actions;
    QGraphicsOpacityEffect* m_dimEffect = nullptr;
    QPropertyAnimation* m_dimAnim = nullptr;
    QList<QWidget*> m_step1; // labels and buttons that change by one point per step
    QList<QWidget*> m_step2; // the form and the list, by two points
};

} // namespace fidario
