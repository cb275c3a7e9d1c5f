#pragma once

#include "annotations/favorites_page.h"
#include "core/html_view.h"
#include "pages/link_protocol.h"
#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace fidario
{

class ContentLinks;
class DetailOverlay;
class FitLabel;
class ReadingMenus;
class SearchBar;
class SubjectList;
class TFrameAssunto;
class ScreenHost;
class ViewRecovery;
struct SharedState;

// The reading screen: one page in the content view under a title bar, with two slide-down
// option menus and an overlay that shows a footnote, the share panel or the subjects of a
// paragraph. This class shows the paragraphs of an index entry; the screens of the other
// pages derive from it (search_screen.h, list_screen.h, share_screen.h and the two readings)
// and say where they differ through the hooks below. Opened modally by the main window's
// FormOpen and freed when it closes.
class TFrmDetalhe : public QDialog, public FavoritesScreen, public Screen
{
    Q_OBJECT
public:
    explicit TFrmDetalhe(ScreenHost& host, QWidget* parent = nullptr);
    ~TFrmDetalhe() override;

    // What the screen does once made, before it is the one on top: the opener calls it right
    // after construction.
    void Created();

    // Lays the screen out for its type (the main window's v_frm_Tp): the menu or text-size
    // column, the search block and its subject row, the separator line, the highlight row of
    // the reading menu.
    virtual void SetUpForType(const QString& type);
    // Loads `page` into the content view (a page the view already shows is not loaded again).
    void LoadContent(const QString& page);

    // Refreshes the content view: rebuilds the page of the last key when a subject list that
    // changed it was just closed, or reloads the stored page when `p_html_pronto`.
    void AtualizaWebBrowser(bool p_volta, bool p_html_pronto);
    // Rebuilds the content page through the main window and loads it.
    void Consulta_Indice(bool p_volta);
    void LetraMaior();
    void LetraMenor();
    void Pos_Marca_Leitura();
    // Enter in the search box: the search, or on the favorites and marked-readings screens
    // the list filtered by the text.
    void ExecPesq();
    // The whole list again (favorites and marked-readings screens).
    void ExecPesqTodos();

    // The subject filter, as the favorites page reads and refills it.
    int AssuntoIndex() const override;
    void LoadAssuntoNow(const QString& p_assunto) override;
    void StartTmrLoadAssunto() override;
    // The subject list of a paragraph, shown in the overlay.
    SubjectList& Subjects() { return *m_subjects; }
    // Closes the overlay; with `p_atualiz_wb_cons` the content page is refreshed and the
    // position timer goes back to the paragraph, without it the page stays and its paragraph
    // is scrolled to only if none of it is in view.
    void Fim_ListaAssunto(bool p_atualiz_wb_cons);
    // The subject rows of the open list.
    QList<TFrameAssunto*> SubjectRows() const;
    // What the exit button does while the title bar is collapsed: bring it back.
    void RestoreCollapsed() override;
    // The back key: a subject list open over a list or an entry closes first, then the screen.
    void BackKey() override;
    void CloseScreen() override;
    // The key pressed: the window decides, as for every screen on top.
    void BackKeyPressed();

    // The keyboard's part (Screen).
    bool FocusSearchBox() override;
    bool StepTextSizeKey(bool larger) override;
    bool ActOnParagraphInView(ParagraphAction action) override;
    HtmlView* PageView() override;
    void TakeFocus() override;

    // The content view's and the note view's link handlers, with the address as reported.
    void WB_ConsNavigationRequested(const QString& address);
    void WB_NotaNavigationRequested(const QString& address);
    // Turns off the mark icon of the paragraph marked before on this page, and remembers
    // `p_num` as the one marked now.
    void Apaga_Ultimo_Num_Leit_Marcada(const QString& p_num);
    // Builds this screen's page again after an integral reading opened from it has closed: it
    // now says where the integral reading was.
    virtual void RebuildAfterIntegralReading(const QString& mrc, const QString& integral);

    HtmlView* WB_Cons = nullptr;
    HtmlView* WB_Nota = nullptr;

    // Screen fields.
    QString v_nome_frame = QStringLiteral("Frame_Item_Lst_");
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
    // The search block and its controls.
    SearchBar* GPL_Pesq = nullptr;
    QWidget* Row_Assunto = nullptr;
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
    // The overlay and its controls.
    DetailOverlay* Rct_Lst_Assunto_Base = nullptr;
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

    // The labels whose size follows the text size.
    QList<QWidget*> SizedControls() const { return m_sized; }
    // Whether the position timer is between its two pauses or in the pause after the scroll.
    bool IsPositioning() const { return m_positionStep != 0; }

    // The page this screen keeps and reloads.
    virtual QString& StoredPage();

    // The screen types of pages of paragraphs: the four indexes and the two integral readings.
    static bool IsIndexType(const QString& type);

    // The interval of one pause of the position timer, around its scroll.
    static constexpr int kPositionPauseMs = 750;
    // Pages longer than this are shown once they have loaded whole.
    static constexpr qsizetype kLaidOutWholeChars = 256 * 1024;

protected:
    // What tells the kinds of screen apart when they are made.
    struct Kind {
        const char* name;
        // The intervals of the entry, refresh and position timers.
        int entry, refresh, position;
        // A continued or integral reading: a smaller window, scrolls that wait for the page,
        // the entry timer run once.
        bool readingScreen = false;
        // The position timer scrolls at once, without its pauses.
        bool positionsAtOnce = false;
        const char* creationError = "Erro [28]: ";
    };
    // The screens opened over the index: the entry, the search, the lists, sharing.
    static const Kind kOverIndex;
    TFrmDetalhe(ScreenHost& host, QWidget* parent, const Kind& kind);

    // The hooks of the kinds of screen.
    // Once made (see Created()).
    virtual void OnceCreated();
    // The entry timer has run: the focus and the scroll to the marked paragraph.
    virtual void Entered();
    // Where the focus goes on entry.
    virtual void FocusOnEntry();
    // The page this screen showed, built again after an integral reading opened from it has
    // closed; none: nothing to rebuild.
    virtual std::optional<QString> PageAfterIntegralReading(const QString& mrc,
                                                            const QString& integral);
    // The text size changed to `size` (em); the screen's own pages follow.
    virtual void TextSizeStepped(const QString& size) { Q_UNUSED(size); }
    // The refresh of AtualizaWebBrowser.
    virtual void Refresh(bool p_volta, bool p_html_pronto);
    // The screen closes: what it leaves behind.
    virtual void Closing();
    // "Voltar": what the screen underneath holds back before the screen closes.
    virtual void HoldLinksUnder();
    // Enter in the search box with `text`.
    virtual void Search(const QString& text);
    // The search box emptied by the reader (`byButton`: with the clear button).
    virtual void SearchCleared(bool byButton);
    // The kind letter a mark link of this screen is stored under; empty: the link's own.
    virtual QString MarkKind() const;
    // The kind a favorite made here is stored under.
    virtual QString FavoriteKind() const { return QString(); }
    // The kind the entry of the open subject list is stored under, and removed under.
    virtual QString SubjectEntryKind() const;
    virtual QString RemovalKind() const;
    // The number of the paragraph shown as marked on this screen's page.
    virtual QString& LastMarked();
    // The script that scrolls to the reading mark.
    virtual QString MarkScrollScript() const;
    // Whether the return guards hold this screen's links back for a moment after a screen
    // over it closed; and which code a link carries.
    virtual bool HeldByReturnGuards() const { return true; }
    virtual std::optional<LinkCode> ContentLinkCode(const QString& tail) const;
    // Whether the screen follows links of this code (a reading screen reads on already).
    virtual bool Follows(LinkCode code) const;
    // Whether a followed link's navigation is stopped.
    virtual bool StopsNavigation() const { return true; }
    // Whether the view goes back to its paragraph after an integral reading opens.
    virtual bool ScrollsBackAfterIntegralReading() const { return false; }
    // Whether an integral reading opened here keeps naming this screen's reading.
    virtual bool KeepsReadingChain() const { return false; }
    // The marked reading a removal link names.
    virtual std::optional<MarkedReadingLinkFields>
    DecodeMarkedReading(const QString& address) const;
    // Shows a change of a favorite or mark on the page: `inPlace` turns its icons.
    virtual void ShowAnnotationChange(const std::function<void()>& inPlace);
    // Whether closing the overlay builds the page again. A note and the share list change
    // nothing: the page stays as it is, where it was. A subject list does so only when the
    // reader changed something in it and the page does not show it in place.
    bool OverlayCloseRefreshes() const;
    // Whether this screen's page shows what a subject list changed in place: the paragraph's
    // icons turned, as its star and mark links turn them. The lists show their entries by
    // subject, and the marked search runs its search again: their pages are built again.
    virtual bool ShowsSubjectChangesInPlace() const { return true; }
    // The overlay closed: the list screens offer the subjects in use again; the share screen
    // closes with it.
    virtual void RefillSubjectFilter() {}
    virtual void AfterOverlayClosed() {}
    // Whether the overlay's closing counts as a closed note for the next refresh.
    virtual bool OverlayCloseMarksNote() const { return true; }
    // What "Novo Assunto" gives the subject screen as the screen it closes to.
    virtual QString SubjectScreenOrigin() const { return QStringLiteral("ASS"); }

    void ShowOverlay(const QString& title, const QString& notePage);
    // A search text of two characters or more counts as a search made; a shorter one is
    // refused with a message.
    bool SearchTextAccepted(const QString& text);
    // The continued or integral reading built again from its key and shown.
    void RebuildReading(const QString& key);
    void RunScrollScript(const QString& script);
    void RefreshSearchSoon();
    void FilterList(const QString& text);
    void ShowResult(const QString& page);
    void Voltar();
    void guarded(const QString& prefix, const std::function<void()>& action);

    ScreenHost& m_host;
    SharedState& st;
    const Kind m_kind;
    QString m_listKind; // the mark kind the open subject list was opened for

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    friend class ContentLinks;
    friend class SubjectList;

    void BuildControls();
    QWidget* BuildHeader();
    QWidget* BuildTitleBar();
    QWidget* BuildSearchBlock();
    void BuildMenus();
    void BuildOverlay();
    void Creation();

    void FormClose();
    void Tmr_EntradaTimer();
    void Tmr_Posiciona_NumTimer();
    void PositionStep();
    void Btn_MenuClick();
    void Btn_ShowHide_Pnl_IndClick();
    void PlaceMenus();
    void StepTextSize(bool larger);
    void ShowLoadedContent();
    void ClearSubjectRows();

    std::unique_ptr<ContentLinks> m_links;
    std::unique_ptr<SubjectList> m_subjects;
    bool m_contentLoaded = false;
    QStringList m_scrollsAfterLoad;
    std::unique_ptr<HtmlView> m_contentView;
    std::unique_ptr<ViewRecovery> m_contentRecovery;
    std::unique_ptr<ViewRecovery> m_noteRecovery;
    QWidget* m_background = nullptr; // the parchment the screen is laid out on
    QString m_shownPage;             // the page last handed to the content view
    QList<QWidget*> m_sized;
    ReadingMenus* m_menus = nullptr;
    SlidingPanel m_titleBar;
    int m_positionStep = 0;
    QTimer m_positionPause;
    bool m_closing = false;
    bool m_hiddenWhileLoading = false;
    // The entry focus came while another screen was over this one: it is taken once this
    // one is on top and active again.
    bool m_focusWhenOnTop = false;
};

// A copy of a shown page whose text block `blockId` has the size `size` (em): the page as it
// would have been built at that size, for reloading it later.
QString WithBlockSize(const QString& page, const QString& blockId, const QString& size);

} // namespace fidario
