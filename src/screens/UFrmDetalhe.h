#pragma once

#include "annotations/favorites_page.h"
#include "core/html_view.h"
#include "pages/link_protocol.h"
#include "widgets/screen_host.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPropertyAnimation;
class QPushButton;
class QToolButton;

namespace fidario
{

class FitLabel;
class TFrameAssunto;
class ScreenHost;
class ViewRecovery;
struct SharedState;

// The reading screen: one page in the content view (the paragraphs of an index entry, the
// search page, the favorites or marked-readings page) under a title bar, with two slide-down
// option menus and an overlay that shows a footnote, the share panel or the subjects of a
// paragraph. It carries out the links of its pages and calls back into the main window for
// every page and database operation. Opened modally by the main window's FormOpen and freed
// when it closes.
class TFrmDetalhe : public QDialog, public FavoritesScreen, public Screen
{
    Q_OBJECT
public:
    // What the screen is: the reading screen itself, or one of the screens opened from it
    // (the subclasses below), which share its machinery and differ where each says.
    enum class Mode {
        Detail,
        SearchDetail,      // TFrmDetalhe_Pesq: a marked search
        ContinuousReading, // TFrmDetalhe_Cont_Leit_MTC: a marked reading, read on
        IntegralReading,   // TFrmDetalhe_Leit_Int: the chapter of a paragraph
    };
    explicit TFrmDetalhe(ScreenHost& host, QWidget* parent = nullptr, Mode mode = Mode::Detail);
    ~TFrmDetalhe() override;

    // Lays the screen out for its type (the main window's v_frm_Tp): the menu or text-size
    // column, the search block and its subject row, the separator line, the highlight row of
    // the reading menu.
    void SetUpForType(const QString& type);
    // Loads `page` into the content view (a page the view already shows is not loaded again).
    void LoadContent(const QString& page);

    // Refreshes the content view: rebuilds the page of the last key when a note or list was
    // just closed, or reloads the stored page when `p_html_pronto`.
    void AtualizaWebBrowser(bool p_volta, bool p_html_pronto);
    // Rebuilds the content page through the main window and loads it.
    void Consulta_Indice(bool p_volta);
    void LetraMaior();
    void LetraMenor();
    void Pos_Marca_Leitura();
    // Enter in the search box: the search, or on the favorites and marked-readings screens
    // the list filtered by the text. Texts under two characters are refused.
    void ExecPesq();
    // The whole list again (favorites and marked-readings screens).
    void ExecPesqTodos();

    // The subject filter, as the favorites page reads and refills it.
    int AssuntoIndex() const override;
    void LoadAssuntoNow(const QString& p_assunto) override;
    void StartTmrLoadAssunto() override;
    // Opens the subjects of paragraph `p_num` in the overlay, for its favorite (`p_tp` "FAV")
    // or its text mark ("MCT", URL `p_url`, kind `p_ind`), under the title `p_titulo`.
    // Nothing happens while a list is open.
    void ListaAssunto(const QString& p_num, const QString& p_url, const QString& p_titulo,
                      const QString& p_tp, const QString& p_ind);
    // Closes the overlay; with `p_atualiz_wb_cons` the content page is refreshed.
    void Fim_ListaAssunto(bool p_atualiz_wb_cons);
    // Opens the list again for the same paragraph, with the subjects as they are now.
    void AtuaListaAssunto();
    // Whether any subject of the open list is attached.
    bool Verifica_SeTem_Assunto_Marcado();
    // The three buttons of the subject list.
    void Btn_Novo_AssuntoClick();
    void Btn_ApagarClick();
    void Btn_Sem_AssuntoClick();
    // The subject rows of the open list.
    QList<TFrameAssunto*> SubjectRows() const;
    // What the exit button does while the title bar is collapsed: bring it back.
    void RestoreCollapsed() override;
    // The back key: a subject list open over a list or an entry closes first, then the screen.
    void BackKey() override;
    void CloseScreen() override;
    // The key pressed: the window decides, as for every screen on top.
    void BackKeyPressed();

    // The content view's and the note view's link handlers, with the address as reported.
    void WB_ConsNavigationRequested(const QString& address);
    void WB_NotaNavigationRequested(const QString& address);
    // Turns off the mark icon of the paragraph marked before on this page, and remembers
    // `p_num` as the one marked now.
    void Apaga_Ultimo_Num_Leit_Marcada(const QString& p_num);

    HtmlView* WB_Cons = nullptr;
    HtmlView* WB_Nota = nullptr;

    // Screen fields.
    QString v_nome_frame = QStringLiteral("Frame_Item_Lst_");
    QList<QListWidgetItem*> Lst_Item;
    QStringList v_array_frame_assunto;
    bool v_ListaAssunto_criada = false;
    bool v_exec_click_windows_det = false;
    int v_exec_click_windows_cont_det = 0;
    bool v_exec_click_windows_nota = false;
    int v_exec_click_windows_cont_nota = 0;
    QString v_num_pos_wb;
    QString v_numero_cont_leit_mrc;
    QString v_numero_cont_leit_int;
    QString v_html_wb_nota_comp;
    QString v_html_wb_nota;
    QString v_url_num_comp;
    QString v_url_desc_comp;
    QString v_flag;
    QString v_tp_fav;
    QString v_res_pesq;
    bool v_btn_faz_novo_ass = true;

    // Controls, by the names the program uses.
    QAction* Action_FechaOracao = nullptr;
    QFrame* Panel_cabecalho = nullptr;
    FitLabel* Lbl_Titulo = nullptr;
    QToolButton* Btn_Sair = nullptr;
    QWidget* Pnl_Cab_Menu_Princ = nullptr;
    QToolButton* Btn_Voltar = nullptr;
    FitLabel* Lbl_Titulo_Det = nullptr;
    QToolButton* Btn_Menu = nullptr;
    QWidget* GPL_Tam_Letra = nullptr;
    QPushButton* Btn_Menos = nullptr; // "A-"
    QPushButton* Btn_Mais = nullptr;  // "A+"
    QToolButton* Btn_ShowHide_Pnl_Ind = nullptr;
    QWidget* GPL_Pesq = nullptr;
    QWidget* Row_Assunto = nullptr;
    QLabel* Lbl_Assunto = nullptr;
    QComboBox* Cmb_Assunto = nullptr;
    QLineEdit* Edt_Pesq = nullptr;
    QToolButton* Btn_Limpa_Pesq = nullptr;
    QFrame* Line_Separador = nullptr;
    QWidget* Pnl_Menu = nullptr;
    QWidget* Pnl_Menu_Fav = nullptr;
    QWidget* Row_Realce_Fav = nullptr;
    QCheckBox* Switch1 = nullptr;
    QCheckBox* Switch2 = nullptr;
    QCheckBox* Switch3 = nullptr;
    QLabel* Lbl_Switch1 = nullptr;
    QLabel* Lbl_Switch2 = nullptr;
    QLabel* Lbl_Switch3 = nullptr;
    QWidget* Rct_Lst_Assunto_Base = nullptr;
    QFrame* Rct_Lista_Assunto = nullptr;
    QToolButton* Btn_Img = nullptr;
    FitLabel* Lbl_Tit_Inclui_Fav = nullptr;
    QToolButton* SpBtn_Fechar = nullptr;
    FitLabel* Lbl_Tit_Lst_Ass = nullptr;
    QWidget* Pnl_Nota = nullptr;
    QListWidget* Lst_Assunto = nullptr;
    QPushButton* Btn_Novo_Assunto = nullptr;
    QFrame* Rectangle3 = nullptr; // holds Btn_Apagar
    QPushButton* Btn_Apagar = nullptr;
    QPushButton* Btn_Sem_Assunto = nullptr;
    QLabel* Lbl_Carregando = nullptr; // "Carregando..." while a long page comes in
    QLabel* Lbl_Var_Num_Lista_Ass = nullptr;
    QLabel* Lbl_Var_Url_Lista_Ass = nullptr;

    QTimer Tmr_Entrada;
    QTimer Tmr_Atual_WB_Cons;
    QTimer Tmr_Posiciona_Num;
    QTimer Tmr_LoadAssunto; // refills the subject filter a while after a marked reading

    QPropertyAnimation* FA_Pnl_Menu = nullptr;
    QPropertyAnimation* FA_Pnl_Menu_Fav = nullptr;
    QPropertyAnimation* FA_Pnl_Cab_Menu_Princ = nullptr;

    // The labels whose size follows the text size.
    QList<QWidget*> SizedControls() const { return m_sized; }
    // Whether the position timer is between its two pauses or in the pause after the scroll.
    bool IsPositioning() const { return m_positionStep != 0; }

    bool IsSearchDetail() const { return m_searchDetail; }
    Mode ScreenMode() const { return m_mode; }
    // The page this screen keeps: the marked search's for the search detail screen, the
    // continued reading's and the integral reading's for those screens.
    QString& StoredPage();

    // Integral reading: the main window's index kind when the screen opened, put back when it
    // closes; and the screen's own number of the paragraph it shows as marked (the other
    // screens keep theirs in the main window).
    QString v_ind_aux;
    QString v_Ultimo_Num_Leit_Marcada;

    // The screen types of pages of paragraphs: the four indexes and the two integral readings.
    static bool IsIndexType(const QString& type);

    // The interval of one pause of the position timer, around its scroll.
    static constexpr int kPositionPauseMs = 750;
    // Pages longer than this are shown once they have loaded whole.
    static constexpr qsizetype kLaidOutWholeChars = 256 * 1024;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    void BuildControls();
    QWidget* BuildHeader();
    QWidget* BuildTitleBar();
    QWidget* BuildSearchBlock();
    void BuildMenus();
    void BuildOverlay();
    void Creation();
    QString BuildSharePage() const;

    void Voltar();
    void FormClose();
    void Tmr_EntradaTimer();
    void Tmr_Posiciona_NumTimer();
    void PositionStep();
    void Btn_MenuClick();
    void Btn_ShowHide_Pnl_IndClick();
    void SlideMenu(QWidget* panel, QPropertyAnimation* anim, bool open);
    void PlaceMenus();
    void StepTextSize(bool larger);
    void ShowOverlay(const QString& title, const QString& notePage);
    void SwitchRealce(QCheckBox* from);
    void ShowLoadedContent();
    void FavoriteLink(LinkCode code, const QString& address);
    void MarkLink(LinkCode code, const QString& address);
    // The kind letter a mark link of this screen is stored under; empty: the link's own.
    QString MarkKind() const;
    void MarkedReadingLink(const QString& address);
    void ContinueMarkedReading(const QString& address);
    void IntegralReading(const QString& address);
    // What closing a continued or integral reading leaves behind it.
    void CloseContinuousReading();
    void CloseIntegralReading();
    // Rebuilds this screen's page after an integral reading opened from it has closed.
    void RebuildAfterIntegralReading(const QString& mrc, const QString& integral);
    // The number of the paragraph shown as marked on this screen's page.
    QString& LastMarked();
    // Scrolls of the two reading screens wait for their page: a chapter can take longer to
    // come in than the entry timer.
    void RunScrollScript(const QString& script);
    // The search detail screen shows a change by running its search again.
    void RefreshSearchSoon();
    void SubjectListLink(LinkCode code, const QString& address);
    void FilterList(const QString& text);
    void ShowResult(const QString& page);
    void ClearSubjectRows();

    void guarded(const QString& prefix, const std::function<void()>& action);

    ScreenHost& m_host;
    SharedState& st;
    const Mode m_mode;
    const bool m_searchDetail;
    const bool m_readingScreen; // continued or integral reading
    bool m_contentLoaded = false;
    QStringList m_scrollsAfterLoad;
    QString m_listKind;             // the mark kind the open subject list was opened for
    QPointer<TFrmDetalhe> m_opener; // integral reading: the screen it was opened from
    std::unique_ptr<HtmlView> m_contentView;
    std::unique_ptr<HtmlView> m_noteView;
    std::unique_ptr<ViewRecovery> m_contentRecovery;
    std::unique_ptr<ViewRecovery> m_noteRecovery;
    QWidget* m_background = nullptr; // the parchment the screen is laid out on
    QString m_shownPage;             // the page last handed to the content view
    QList<QWidget*> m_sized;
    int m_positionStep = 0;
    QTimer m_positionPause;
    bool m_closing = false;
    bool m_hiddenWhileLoading = false;
};

// The reading screen of a marked search, opened from the marked-readings list to continue it:
// its search runs again for every change, and closing it returns to that list.
class TFrmDetalhe_Pesq : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit TFrmDetalhe_Pesq(ScreenHost& host, QWidget* parent = nullptr)
        : TFrmDetalhe(host, parent, Mode::SearchDetail)
    {
    }
};

// A marked reading read on: the page of the mark's place with "Parei aqui:" on the marked
// paragraph, scrolled to it. No search bar or menus; closing returns to the marked-readings
// list, which then shows the marks as they are.
class TFrmDetalhe_Cont_Leit_MTC : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit TFrmDetalhe_Cont_Leit_MTC(ScreenHost& host, QWidget* parent = nullptr)
        : TFrmDetalhe(host, parent, Mode::ContinuousReading)
    {
    }
};

// A paragraph read in its chapter: the whole chapter with "Continuar daqui:" on the paragraph,
// scrolled to it. Marks set here are of kind "S"; closing rebuilds the page it was opened from.
class TFrmDetalhe_Leit_Int : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit TFrmDetalhe_Leit_Int(ScreenHost& host, QWidget* parent = nullptr)
        : TFrmDetalhe(host, parent, Mode::IntegralReading)
    {
    }
};

} // namespace fidario
