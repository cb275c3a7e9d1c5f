/*
 * Runs a reading screen: a dialog that shows one HTML page in a web view, with a title bar, a
 * search bar, menus and an overlay for notes and subject lists. The constructor builds the
 * controls and applies the saved settings, and Created() then chooses the index kind and starts
 * the entry timer. Pages reach the view through LoadContent, and the view's loadFinished signal
 * releases waiting scrolls, shows the view again and hands it the focus. Links clicked in either
 * view go to ContentLinks, while rebuilt pages come from the free builder functions. The state
 * `st`, taken from the host, carries the index kind, the stored page and the mark flags from one
 * screen to the next, so closing has to put several of its values back.
 */
#include "screens/UFrmDetalhe.h"

#include "annotations/UFrameAssunto.h"
#include "annotations/annotation_store.h"
#include "annotations/favorites_page.h"
#include "annotations/subject_links.h"
#include "core/view_recovery.h"
#include "online/sharing.h"
#include "pages/content_page.h"
#include "pages/link_protocol.h"
#include "pages/page_frame.h"
#include "pages/page_parts.h"
#include "pages/paragraph_in_view.h"
#include "screens/content_links.h"
#include "screens/detail_overlay.h"
#include "screens/reading_menus.h"
#include "screens/search_bar.h"
#include "screens/share_page.h"
#include "screens/subject_list.h"
#include "screens/title_bar.h"
#include "search/search.h"
#include "widgets/fit_label.h"
#include "widgets/screen_host.h"
#include "widgets/shortcuts.h"
#include "widgets/ui_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

namespace
{

const QString kVoltar = QStringLiteral("Voltar");

// The screens that list favorites or marked readings.
bool IsFavoritesType(const QString& type)
{
    return type == QLatin1String("FAV") || type == QLatin1String("MCT");
}

// The favorites types plus the search. SetUpForType gives these the search bar and the menu
// column, and RestoreCollapsed uses the same test to know whether there is a search bar to bring
// back.
bool IsListType(const QString& type)
{
    return type == QLatin1String("PESQ") || type == QLatin1String("FAV") ||
           type == QLatin1String("MCT");
}

} // namespace

// A copy of a shown page whose text block `blockId` has the size `size` (em): the page as it
// would have been built at that size, for reloading it later.
QString WithBlockSize(const QString& page, const QString& blockId, const QString& size)
{
    // The search is literal: the id must come first and font-size must open the style attribute,
    // written exactly like this. A page whose builder writes the block otherwise comes back
    // unchanged.
    const QString open =
        QStringLiteral("<div id=\"") + blockId + QStringLiteral("\" style=\"font-size: ");
    const qsizetype at = page.indexOf(open);
    if (at < 0)
        return page;
    const qsizetype from = at + open.size();
    const qsizetype end = page.indexOf(QLatin1String("em;"), from);
    // The text up to the next "em;" should be just a number. If more than 24 characters lie
    // between, the "em;" found belongs to something further on, and replacing up to it would cut
    // away page text.
    if (end < 0 || end - from > 24)
        return page;
    QString out = page;
    // Just the number is replaced and the unit stays, so `size` comes without one. With size
    // "1.35", "font-size: 1.2em;" has end - from = 3 and becomes "font-size: 1.35em;".
    out.replace(from, end - from, size);
    return out;
}

// Returned by reference into the shared state: ShowResult and StepTextSize write through it, while
// showEvent and the content view's recovery read it.
QString& TFrmDetalhe::StoredPage()
{
    return st.v_html_det_ultima_cons;
}

// Also a reference, since Apaga_Ultimo_Num_Leit_Marcada both reads the paragraph marked before and
// stores the new one through it.
QString& TFrmDetalhe::LastMarked()
{
    return st.v_Ultimo_Num_Leit_Marcada;
}
// Tells index entries from the list screens. Refresh rebuilds a page for these kinds alone, and
// SetUpForType hides the highlight row for them.
bool TFrmDetalhe::IsIndexType(const QString& type)
{
    static const QStringList types{QStringLiteral("G"), QStringLiteral("I"), QStringLiteral("T"),
                                   QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("A")};
    return types.contains(type);
}

const TFrmDetalhe::Kind TFrmDetalhe::kOverIndex{"FrmDetalhe", 777, 3000, 777};

TFrmDetalhe::TFrmDetalhe(ScreenHost& host, QWidget* parent) : TFrmDetalhe(host, parent, kOverIndex)
{
}

// ContentLinks and SubjectList are given this dialog before its controls exist, since
// BuildControls runs later in the body. Their constructors must therefore not touch a control.
TFrmDetalhe::TFrmDetalhe(ScreenHost& host, QWidget* parent, const Kind& kind)
    : QDialog(parent), m_host(host), st(host.State()), m_kind(kind),
      m_links(std::make_unique<ContentLinks>(*this)),
      m_subjects(std::make_unique<SubjectList>(*this))
{
    m_background = SetUpScreen(*this, QString::fromLatin1(kind.name), host.StyleSheet());
    // The starting width of 432 is under the 440 px from which the page style in reader_look.cpp
    // narrows the text to a centred column, so a screen opens with the text across the window.
    resize(432, kind.readingScreen ? 480 : 696);

    for (auto [timer, name, ms] :
         {std::tuple{&Tmr_Entrada, "Tmr_Entrada", kind.entry},
          std::tuple{&Tmr_Atual_WB_Cons, "Tmr_Atual_WB_Cons", kind.refresh},
          std::tuple{&Tmr_Posiciona_Num, "Tmr_Posiciona_Num", kind.position}}) {
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(ms);
        // The timers are members and still get the dialog as parent, which lets findChild reach
        // them by name. They are not deleted twice: members are destroyed before the QObject base
        // deletes its children, and a destroyed timer takes itself off that list.
        timer->setParent(this);
    }
    Tmr_LoadAssunto.setObjectName(QStringLiteral("Tmr_LoadAssunto"));
    // Being single-shot, the timer starts its two seconds again when StartTmrLoadAssunto is called
    // while it runs, so a burst of calls ends in one reload after the last of them.
    Tmr_LoadAssunto.setInterval(2000);
    Tmr_LoadAssunto.setSingleShot(true);
    Tmr_LoadAssunto.setParent(this);
    connect(&Tmr_LoadAssunto, &QTimer::timeout, this, [this] {
        guarded(QStringLiteral("Erro [24]: "), [this] { LoadAssuntoNow(QStringLiteral("MCT")); });
    });
    m_positionPause.setSingleShot(true);
    m_positionPause.setInterval(kPositionPauseMs);
    m_positionPause.setParent(this);
    // These two timers are left repeating, unlike Tmr_Atual_WB_Cons below. Their handlers stop
    // them at the first tick, so one start gives one run, and a handler that no longer stopped its
    // timer would fire over and over.
    connect(&Tmr_Entrada, &QTimer::timeout, this, &TFrmDetalhe::Tmr_EntradaTimer);
    connect(&Tmr_Posiciona_Num, &QTimer::timeout, this, &TFrmDetalhe::Tmr_Posiciona_NumTimer);
    Tmr_Atual_WB_Cons.setSingleShot(true);
    connect(&Tmr_Atual_WB_Cons, &QTimer::timeout, this,
            [this] { guarded(QStringLiteral("Erro [34]: "), [this] { ExecPesq(); }); });
    connect(&m_positionPause, &QTimer::timeout, this, &TFrmDetalhe::PositionStep);

    BuildControls();
    // Key presses go to whichever widget has the focus, often one inside a web view, so the filter
    // sits on the application. It therefore sees the events of other windows too, and eventFilter
    // has to sort those out. Qt drops the filter when the dialog is destroyed.
    qApp->installEventFilter(this);
    // Creation sets fonts, visibility and switches on the controls, so it has to come after
    // BuildControls.
    guarded(QString::fromLatin1(kind.creationError), [this] { Creation(); });
}

TFrmDetalhe::~TFrmDetalhe()
{
    // The recoveries were built on the views and call back into this dialog for its pages.
    // Dropping them first ends that link before the views and other members go, whatever order the
    // members are declared in.
    m_contentRecovery.reset();
    m_noteRecovery.reset();
}

void TFrmDetalhe::Created()
{
    // The second half of the start-up, kept out of the constructor: OnceCreated chooses the index
    // and starts the entry timer, reporting errors under the same prefix as Creation.
    guarded(QString::fromLatin1(m_kind.creationError), [this] { OnceCreated(); });
}

// ---------------------------------------------------------------------------------------------
// Controls

void TFrmDetalhe::BuildControls()
{
    auto* stack = new QGridLayout(m_background);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(BuildHeader());
    col->addWidget(BuildTitleBar());
    col->addWidget(BuildSearchBlock());
    Line_Separador = new QFrame;
    Line_Separador->setObjectName(QStringLiteral("Line_Separador"));
    Line_Separador->setFixedHeight(1);
    col->addWidget(Line_Separador);

    auto* viewBox = new QWidget;
    viewBox->setObjectName(QStringLiteral("Pnl_WB_Cons"));
    m_contentView = m_host.CreateView(viewBox);
    WB_Cons = m_contentView.get();
    PutViewInBox(*WB_Cons, viewBox, QStringLiteral("WB_Cons"), QStringLiteral("Texto"));
    // Said in place of a long page while the engine takes it in.
    Lbl_Carregando = new QLabel(QStringLiteral("Carregando..."));
    Lbl_Carregando->setObjectName(QStringLiteral("Lbl_Carregando"));
    Lbl_Carregando->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Carregando, 18);
    Lbl_Carregando->setVisible(false);
    viewBox->layout()->addWidget(Lbl_Carregando);
    col->addWidget(viewBox, 1);
    stack->addWidget(page, 0, 0);

    BuildMenus();
    BuildOverlay();
    // m_sized gathers the controls whose fonts follow the text size: Creation gives them the saved
    // offset and StepTextSize moves them by one. A control left out of it keeps its font size when
    // the reader changes the text size.
    m_sized << Rct_Lst_Assunto_Base->SizedControls();

    // This label and the next start hidden and belong to no layout. The plain text format keeps Qt
    // from reading what is put in them as markup.
    Lbl_Var_Num_Lista_Ass = new QLabel(this);
    Lbl_Var_Num_Lista_Ass->setTextFormat(Qt::PlainText);
    Lbl_Var_Num_Lista_Ass->setObjectName(QStringLiteral("Lbl_Var_Num_Lista_Ass"));
    Lbl_Var_Num_Lista_Ass->setVisible(false);
    Lbl_Var_Url_Lista_Ass = new QLabel(this);
    Lbl_Var_Url_Lista_Ass->setTextFormat(Qt::PlainText);
    Lbl_Var_Url_Lista_Ass->setObjectName(QStringLiteral("Lbl_Var_Url_Lista_Ass"));
    Lbl_Var_Url_Lista_Ass->setVisible(false);

    Action_FechaOracao = new QAction(kVoltar, this);
    Action_FechaOracao->setObjectName(QStringLiteral("Action_FechaOracao"));
    connect(Action_FechaOracao, &QAction::triggered, this, [this] { Voltar(); });
    // The button fires the action instead of calling Voltar itself. CloseScreen triggers the same
    // action, so the button and the back key leave the screen by one path.
    connect(Btn_Voltar, &QToolButton::clicked, Action_FechaOracao, &QAction::trigger);

    // From here on the views must exist: WB_Cons was made above and WB_Nota was set by
    // BuildOverlay. The connections and recoveries cannot move above those calls.
    connect(WB_Cons, &HtmlView::navigationRequested, this,
            &TFrmDetalhe::WB_ConsNavigationRequested);
    connect(WB_Nota, &HtmlView::navigationRequested, this,
            &TFrmDetalhe::WB_NotaNavigationRequested);

    // Both views recover from failed loads: the first failure hands the link on, repeated
    // failures put the view's page back.
    m_contentRecovery = std::make_unique<ViewRecovery>(
        *WB_Cons, v_exec_click_windows_det, v_exec_click_windows_cont_det,
        [this](const QString& address) { WB_ConsNavigationRequested(address); },
        [this] { return StoredPage(); });
    // The page to put back is given as a function and read when it is needed, so the recovery gets
    // the note as it is then, with a text size stepped since it was loaded. This view also has its
    // own pair of click variables, apart from the content view's.
    m_noteRecovery = std::make_unique<ViewRecovery>(
        *WB_Nota, v_exec_click_windows_nota, v_exec_click_windows_cont_nota,
        [this](const QString& address) { WB_NotaNavigationRequested(address); },
        [this] { return v_html_wb_nota; });
    m_noteRecovery->setErrorSink([this](const QString& message) {
        m_host.Toast(QStringLiteral("Erro[P73]: ") + message, 3);
    });
    // A failed load has to end the waiting state too: without ShowLoadedContent a long page would
    // leave "Carregando..." standing over a hidden view. m_contentLoaded stays false, so waiting
    // scrolls are kept for the next load that finishes.
    connect(WB_Cons, &HtmlView::loadFailed, this, [this] {
        ShowLoadedContent();
        m_contentRecovery->OnLoadFailed();
    });
    connect(WB_Nota, &HtmlView::loadFailed, this, [this] { m_noteRecovery->OnLoadFailed(); });
    connect(WB_Cons, &HtmlView::loadFinished, this, [this] {
        // Set before the waiting scripts are run, so a scroll asked for from now on goes straight
        // to the view instead of into the queue.
        m_contentLoaded = true;
        guarded(QStringLiteral("Erro [44]: "), [this] {
            // The reading screens position once, from their entry timer.
            if (!m_kind.readingScreen)
                Tmr_Entrada.start();
            m_contentRecovery->OnLoadFinished();
        });
        // The exchange empties the queue before its scripts run in the order they were asked for,
        // so the next load does not run them a second time.
        for (const QString& script : std::exchange(m_scrollsAfterLoad, {}))
            WB_Cons->runScript(script);
        ShowLoadedContent();
        // A page shown takes the keys, so they scroll it, unless the reader is typing.
        if (m_host.ActiveScreen() == this && isActiveWindow() &&
            !TakesTyping(QApplication::focusWidget()) && !Rct_Lst_Assunto_Base->isVisible())
            if (QWidget* view = WB_Cons->widget())
                view->setFocus();
        m_host.ContentPageLoaded();
    });
    connect(WB_Nota, &HtmlView::loadFinished, this, [this] {
        guarded(QStringLiteral("Erro [74]: "), [this] { m_noteRecovery->OnLoadFinished(); });
    });
}

QWidget* TFrmDetalhe::BuildHeader()
{
    const AppHeader header = BuildAppHeader();
    Panel_cabecalho = header.panel;
    Lbl_Titulo = header.title;
    Btn_Sair = header.exit;
    connect(Btn_Sair, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P41]: "), [this] { m_host.ExitOrRestore(); }); });
    return Panel_cabecalho;
}

// The bar makes its own buttons, and their pointers are copied into members so the rest of the
// class can use them directly. BuildSearchBlock, BuildMenus and BuildOverlay do the same with
// their widgets; the pointers hold as long as those widgets live.
QWidget* TFrmDetalhe::BuildTitleBar()
{
    auto* bar = new TitleBar(m_kind.readingScreen);
    Pnl_Cab_Menu_Princ = bar;
    Btn_Voltar = bar->Btn_Voltar;
    Lbl_Titulo_Det = bar->Lbl_Titulo_Det;
    Btn_Menu = bar->Btn_Menu;
    GPL_Tam_Letra = bar->GPL_Tam_Letra;
    Btn_Menos = bar->Btn_Menos;
    Btn_Mais = bar->Btn_Mais;
    Btn_ShowHide_Pnl_Ind = bar->Btn_ShowHide_Pnl_Ind;
    m_sized << Lbl_Titulo_Det;
    connect(bar, &TitleBar::menuClicked, this,
            [this] { guarded(QStringLiteral("Erro[8]: "), [this] { Btn_MenuClick(); }); });
    connect(bar, &TitleBar::textSizeStepped, this, [this](bool larger) { StepTextSize(larger); });
    connect(bar, &TitleBar::collapseClicked, this, [this] {
        guarded(QStringLiteral("Erro[9]: "), [this] { Btn_ShowHide_Pnl_IndClick(); });
    });
    m_titleBar = SlidingPanel(bar, TitleBar::kHeight, this);
    return bar;
}

QWidget* TFrmDetalhe::BuildSearchBlock()
{
    GPL_Pesq = new SearchBar;
    Row_Assunto = GPL_Pesq->Row_Assunto;
    Cmb_Assunto = GPL_Pesq->Cmb_Assunto;
    Edt_Pesq = GPL_Pesq->Edt_Pesq;
    Btn_Limpa_Pesq = GPL_Pesq->Btn_Limpa_Pesq;
    m_sized << GPL_Pesq->SizedControls();
    // With only "Todos" and "Sem Assunto" there is nothing to choose.
    connect(GPL_Pesq, &SearchBar::subjectFilterUnavailable, this, [this] {
        m_host.Toast(QStringLiteral("Filtro por Assunto indisponível; Não tem Assunto cadastrado!"),
                     3);
    });
    connect(GPL_Pesq, &SearchBar::subjectChosen, this, [this] {
        guarded(QStringLiteral("Erro [24]: "), [this] { FilterList(Edt_Pesq->text().trimmed()); });
    });
    connect(GPL_Pesq, &SearchBar::searchRequested, this, [this] { ExecPesq(); });
    connect(GPL_Pesq, &SearchBar::textEdited, this, [this](const QString& text) {
        guarded(QStringLiteral("Erro [25]: "), [&] {
            // A new text is a new search: no reading-mark label any more.
            v_numero_cont_leit_mrc.clear();
            // There are two copies of this number and both must go: FilterList hands the shared
            // one to the favorites builder, while Entered and RebuildReading use this screen's
            // own.
            st.v_numero_cont_leit_mrc.clear();
            // With false SearchCleared leaves the focus alone. The clear button below passes true,
            // and the focus then goes back to the search box.
            if (text.isEmpty())
                SearchCleared(false);
        });
    });
    connect(GPL_Pesq, &SearchBar::cleared, this,
            [this] { guarded(QStringLiteral("Erro [25]: "), [this] { SearchCleared(true); }); });
    return GPL_Pesq;
}

void TFrmDetalhe::BuildMenus()
{
    m_menus = new ReadingMenus(this);
    Pnl_Menu = m_menus->Pnl_Menu;
    Pnl_Menu_Fav = m_menus->Pnl_Menu_Fav;
    Row_Realce_Fav = m_menus->Row_Realce_Fav;
    Switch1 = m_menus->Switch1;
    Switch2 = m_menus->Switch2;
    Switch3 = m_menus->Switch3;
    Lbl_Switch1 = m_menus->Lbl_Switch1;
    Lbl_Switch2 = m_menus->Lbl_Switch2;
    Lbl_Switch3 = m_menus->Lbl_Switch3;
    m_sized << m_menus->SizedControls();
    connect(m_menus, &ReadingMenus::textSizeStepped, this,
            [this](bool larger) { StepTextSize(larger); });
    // The switches write straight into the shared state, and Creation reads the same two values
    // back into the switches, so the next screen opens with the reader's last choice.
    connect(m_menus, &ReadingMenus::highlightChanged, this, [this](bool on) {
        guarded(QStringLiteral("Erro [39]: "), [this, on] { st.v_realcar = on; });
    });
    connect(m_menus, &ReadingMenus::contextualChanged, this, [this](bool on) {
        guarded(QStringLiteral("Erro [40]: "), [this, on] { st.v_pesq_cntx = on; });
    });
    connect(m_menus, &ReadingMenus::contextualInfoRequested, this, [this] {
        guarded(QStringLiteral("Erro[7]: "), [this] {
            m_host.notices().MessageBox(QStringLiteral(
                "Por padrão a pesquisa é feita de forma contextual, considerando a descrição dos "
                "Parágrafos, Itens, Títulos, o texto dos Números, e das Notas. A pesquisa simples "
                "é feita consultando apenas o texto dos Números do Fidario. Selecione a chave ao "
                "lado para ligar ou desligar a pesquisa contextual!"));
        });
    });
    connect(m_menus, &ReadingMenus::moved, this, [this] { PlaceMenus(); });
}

void TFrmDetalhe::BuildOverlay()
{
    Rct_Lst_Assunto_Base = new DetailOverlay(m_host, this);
    DetailOverlay* o = Rct_Lst_Assunto_Base;
    WB_Nota = o->WB_Nota;
    Rct_Lista_Assunto = o->Rct_Lista_Assunto;
    Btn_Img = o->Btn_Img;
    Lbl_Tit_Inclui_Fav = o->Lbl_Tit_Inclui_Fav;
    SpBtn_Fechar = o->SpBtn_Fechar;
    Lbl_Tit_Lst_Ass = o->Lbl_Tit_Lst_Ass;
    Pnl_Nota = o->Pnl_Nota;
    Lst_Assunto = o->Lst_Assunto;
    Btn_Novo_Assunto = o->Btn_Novo_Assunto;
    Rectangle3 = o->Rectangle3;
    Btn_Apagar = o->Btn_Apagar;
    Btn_Sem_Assunto = o->Btn_Sem_Assunto;
    // The window's exit button, hidden while the overlay shows, comes back with the page.
    connect(o, &DetailOverlay::closed, this, [this] { m_host.SetExitButtonShown(true); });
    connect(o, &DetailOverlay::closeClicked, this, [this] {
        // Whether to refresh is worked out before the closing begins, while the overlay still
        // shows its list. Fim_ListaAssunto then clears the rows and closes the overlay, after
        // which the question could no longer be answered the same way.
        guarded(QStringLiteral("Erro [31]: "),
                [this] { Fim_ListaAssunto(OverlayCloseRefreshes()); });
    });
    connect(o, &DetailOverlay::newSubjectClicked, this, [this] {
        guarded(QStringLiteral("Erro ao atualizar lista de Assuntos: "),
                [this] { m_subjects->Btn_Novo_AssuntoClick(); });
    });
    connect(o, &DetailOverlay::removeClicked, this, [this] {
        guarded(QStringLiteral("Erro [35]: "), [this] { m_subjects->Btn_ApagarClick(); });
    });
    connect(o, &DetailOverlay::noSubjectClicked, this, [this] {
        guarded(QStringLiteral("Erro [32]: "), [this] { m_subjects->Btn_Sem_AssuntoClick(); });
    });
}

// ---------------------------------------------------------------------------------------------
// Creation and showing

void TFrmDetalhe::Creation()
{
    // v_tam_letra is an offset from the designed size: a control designed at 14 starts at 16 when
    // the offset is 2. It is added to the font size the control has now, so running this twice
    // would add it twice.
    for (QWidget* w : std::as_const(m_sized))
        setFontSize(w, fontSize(w) + st.v_tam_letra);
    m_menus->Shut();
    Rct_Lst_Assunto_Base->setVisible(false);
    Btn_Limpa_Pesq->setVisible(false);
    Pnl_Nota->setVisible(false);
    v_btn_faz_novo_ass = true;
    m_menus->SetSwitches(st.v_realcar, st.v_pesq_cntx);
    // A header collapsed on the main screen stays collapsed here.
    if (m_host.ExitButtonCollapsed()) {
        Pnl_Cab_Menu_Princ->setVisible(false);
        // With the title bar hidden the exit button takes on the task of bringing it back, hence
        // the other picture and texts. Its click goes to ExitOrRestore in either state.
        SetLook(Btn_Sair, "btn_desce", QStringLiteral("Mostrar a barra de título"),
                QStringLiteral("Mostra de novo a barra de título escondida"));
    }
    v_html_wb_nota_comp = SharePanelPage();
    v_ListaAssunto_criada = false;
}

void TFrmDetalhe::OnceCreated()
{
    // An index kind already set is kept. Closing clears v_ind, so a screen opened after that
    // chooses here: the continued reading's kind when v_exec_cont_leit is set, otherwise the kind
    // of the initial screen.
    if (st.v_ind.isEmpty())
        st.v_ind = st.v_exec_cont_leit ? st.v_ind_cont_leit : st.v_ind_tela_ini;
    m_host.ShowIndexPane();
    // Forgets the paragraph marked on an earlier page. Otherwise the first mark made here would
    // run ajt_img_mts for a number that belonged to that page.
    st.v_Ultimo_Num_Leit_Marcada.clear();
    // On screens that are not reading screens, loadFinished starts this timer again. A page that
    // finishes loading before the tick pushes Entered back, and one that finishes later makes it
    // run once more.
    Tmr_Entrada.start();
}

void TFrmDetalhe::SetUpForType(const QString& type)
{
    const bool list = IsListType(type);
    // The menu column on the list screens, the text-size column on the others.
    Btn_Menu->setVisible(list);
    GPL_Tam_Letra->setVisible(!list);
    // The second flag needs both conditions: for "FAV" or "MCT" it is true when v_hab_cad_assunto
    // is "1", while for "PESQ" it is false whatever that setting says.
    GPL_Pesq->SetUp(list, IsFavoritesType(type) && st.v_hab_cad_assunto == QLatin1String("1"));
    Line_Separador->setVisible(list);
    Row_Realce_Fav->setVisible(!IsIndexType(type));
}

void TFrmDetalhe::LoadContent(const QString& page)
{
    // Remembering the page lets showEvent see that it is already in the view and skip a second
    // load. Clearing m_contentLoaded before loadHtml makes scrolls wait for the new page instead
    // of running on the one being replaced.
    m_shownPage = page;
    m_contentLoaded = false;
    // A large page is laid out once, when it has come in whole, instead of again at every
    // piece the engine has parsed: its view stays hidden until then. On the largest entries
    // this halves the wait. Long lists are the exception: they come in parts, the first
    // small, and hiding the view that holds the previous long list only slows the next.
    if (page.size() > kLaidOutWholeChars && !ComesInParts(page)) {
        // The overlay hides the view as well, so the view's visibility alone cannot tell why it is
        // hidden. This flag records that a load is the reason, and ShowLoadedContent acts on it.
        m_hiddenWhileLoading = true;
        WB_Cons->setVisible(false);
        Lbl_Carregando->setVisible(true);
    }
    WB_Cons->loadHtml(page);
}

void TFrmDetalhe::ShowLoadedContent()
{
    if (!m_hiddenWhileLoading)
        return;
    Lbl_Carregando->setVisible(false);
    m_hiddenWhileLoading = false;
    // While the overlay is open the page stays hidden under it even though it has loaded.
    // Fim_ListaAssunto shows it when the overlay closes, because the waiting flag is cleared by
    // then.
    if (!Rct_Lst_Assunto_Base->isVisible())
        WB_Cons->setVisible(true);
}

void TFrmDetalhe::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The screen shown is the one the keys go to.
    activateWindow();
    // The kept page is loaded once the window has its size, right after it is shown.
    QTimer::singleShot(0, this, [this] {
        // A screen shown again with the same page keeps it, along with the reader's position, and
        // an empty store loads nothing. As the dialog is the timer's context object, the call is
        // dropped if the dialog is destroyed first.
        if (StoredPage() != m_shownPage && !StoredPage().isEmpty())
            LoadContent(StoredPage());
    });
}

void TFrmDetalhe::Tmr_EntradaTimer()
{
    guarded(QStringLiteral("Erro [43]: "), [this] {
        Tmr_Entrada.stop();
        Entered();
    });
}

void TFrmDetalhe::Entered()
{
    TakeFocus();
    st.v_pesq_realizada = false;
    // The scroll to the mark needs a paragraph number, of the mark or of the integral reading, and
    // the shared flag. Pos_Marca_Leitura clears that flag, so later entries do not pull the page
    // back to the mark; Closing raises it again for the next screen.
    if ((!v_numero_cont_leit_mrc.isEmpty() || !v_numero_cont_leit_int.isEmpty()) &&
        st.v_pos_marca_leitura)
        Pos_Marca_Leitura();
}

void TFrmDetalhe::TakeFocus()
{
    // Only the screen on top takes the keyboard: a screen under it would take keys it cannot
    // answer, being blocked by the one over it.
    if (m_host.ActiveScreen() != this || !isActiveWindow()) {
        // The request is kept, not lost: changeEvent calls TakeFocus again once this window
        // becomes active and is the top screen.
        m_focusWhenOnTop = true;
        return;
    }
    m_focusWhenOnTop = false;
    FocusOnEntry();
}

void TFrmDetalhe::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Qt sends ActivationChange when a window loses activation as well as when it gains it, so
    // isActiveWindow() is needed to pick out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_focusWhenOnTop &&
        m_host.ActiveScreen() == this)
        guarded(QStringLiteral("Erro [43]: "), [this] { TakeFocus(); });
}

void TFrmDetalhe::FocusOnEntry()
{
    if (QWidget* w = WB_Cons->widget())
        w->setFocus();
}

void TFrmDetalhe::Pos_Marca_Leitura()
{
    guarded(QStringLiteral("Erro [49]: "), [this] {
        st.v_pos_marca_leitura = false;
        WB_Cons->runScript(MarkScrollScript());
    });
}

QString TFrmDetalhe::MarkScrollScript() const
{
    return QStringLiteral("pos_marca_leitura()");
}

void TFrmDetalhe::RunScrollScript(const QString& script)
{
    // m_contentLoaded is false from LoadContent until loadFinished. A script sent in between would
    // run on the old page or on a half-loaded one, so it joins the queue that loadFinished
    // empties.
    if (m_contentLoaded)
        WB_Cons->runScript(script);
    else
        m_scrollsAfterLoad << script;
}

// The position timer scrolls back to a paragraph between two pauses. The pauses are timers
// of their own, so the window keeps answering while they run.
void TFrmDetalhe::Tmr_Posiciona_NumTimer()
{
    try {
        st.v_pos_marca_leitura = false;
        // The Kind's interval serves for the first use; from then on a started position timer
        // waits 555 ms.
        Tmr_Posiciona_Num.setInterval(555);
        Tmr_Posiciona_Num.stop();
        // The step is 1 when a scroll is due, 2 during the pause after it and 0 at rest. A normal
        // run goes: tick sets 1, pause, PositionStep scrolls and sets 2, pause, PositionStep sets
        // 0.
        m_positionStep = 1;
        if (m_kind.positionsAtOnce) {
            // Scrolled at once, without the pauses.
            PositionStep();
            // PositionStep has just started the closing pause. Stopping it and setting the step to
            // 0 ends the run here, so no second step follows.
            m_positionPause.stop();
            m_positionStep = 0;
            return;
        }
        m_positionPause.start();
    } catch (...) {
        m_positionStep = 0;
    }
}

void TFrmDetalhe::PositionStep()
{
    try {
        if (m_positionStep == 1) {
            m_positionStep = 2;
            bool ok = false;
            // " 12 " gives 12, while an empty text or "12a" leaves ok false and nothing is
            // scrolled, though the steps still run to their end. The script is built from the
            // parsed number and not from the text, so stray characters cannot get into it.
            const int number = v_num_pos_wb.trimmed().toInt(&ok);
            const QString script =
                QStringLiteral("pos_id_num(\"") + QString::number(number) + QStringLiteral("\")");
            // A reading screen may get here while its page is still loading, so its scroll can
            // wait in the queue. The other screens send the script to the view at once.
            if (ok && m_kind.readingScreen)
                RunScrollScript(script);
            else if (ok)
                WB_Cons->runScript(script);
            m_positionPause.start();
            return;
        }
    } catch (...) {
        // A failed scroll is not worth a notice.
    }
    m_positionStep = 0;
}

// ---------------------------------------------------------------------------------------------
// Links

void TFrmDetalhe::WB_ConsNavigationRequested(const QString& address)
{
    guarded(QStringLiteral("Erro [45]: "), [&] { m_links->Follow(address); });
}

QString TFrmDetalhe::MarkKind() const
{
    return st.v_ind;
}

QString TFrmDetalhe::SubjectEntryKind() const
{
    return st.v_ind;
}

QString TFrmDetalhe::RemovalKind() const
{
    return st.v_ind;
}

std::optional<LinkCode> TFrmDetalhe::ContentLinkCode(const QString& tail) const
{
    return contentViewLinkCode(tail);
}

bool TFrmDetalhe::Follows(LinkCode) const
{
    return true;
}

// Runs the given change straight away on the page shown; no page is rebuilt or loaded by this
// method.
void TFrmDetalhe::ShowAnnotationChange(const std::function<void()>& inPlace)
{
    inPlace();
}

std::optional<MarkedReadingLinkFields>
TFrmDetalhe::DecodeMarkedReading(const QString& address) const
{
    return decodeMarkedReadingLink(address);
}

void TFrmDetalhe::RefreshSearchSoon()
{
    // Starting the running single-shot timer again pushes the search back, so several changes
    // close together end in one ExecPesq after the last.
    Tmr_Atual_WB_Cons.start();
}

void TFrmDetalhe::Apaga_Ultimo_Num_Leit_Marcada(const QString& p_num)
{
    // The paragraph marked before on this page loses its mark icon: a reading has one mark.
    QString& last = LastMarked();
    // With "12" marked, marking "15" clears the icon at 12 and remembers 15. Marking "15" again
    // runs no script, and neither does the first mark on a page, when nothing is remembered.
    if (!last.isEmpty() && last != p_num)
        WB_Cons->runScript(QStringLiteral("ajt_img_mts(\"") + last + QStringLiteral("\")"));
    last = p_num;
}

// ---------------------------------------------------------------------------------------------
// The subjects of a paragraph

void TFrmDetalhe::ClearSubjectRows()
{
    Rct_Lst_Assunto_Base->ClearSubjectRows();
}

QList<TFrameAssunto*> TFrmDetalhe::SubjectRows() const
{
    return Rct_Lst_Assunto_Base->SubjectRows();
}

void TFrmDetalhe::WB_NotaNavigationRequested(const QString& address)
{
    guarded(QStringLiteral("Erro [46]: "), [&] { m_links->FollowNote(address); });
}

// Hides the page and the window's exit button before the overlay opens. Fim_ListaAssunto shows the
// page again, and the overlay's closed signal brings the button back.
void TFrmDetalhe::ShowOverlay(const QString& title, const QString& notePage)
{
    WB_Cons->setVisible(false);
    m_host.SetExitButtonShown(false);
    Rct_Lst_Assunto_Base->ShowPage(title, notePage);
}

bool TFrmDetalhe::OverlayCloseRefreshes() const
{
    // The three conditions must hold together: the overlay shows the subject list, something in it
    // was changed, and this screen does not already show such changes in place. Closing a note
    // therefore leaves the page as it is.
    return Rct_Lst_Assunto_Base->SubjectListShown() && m_subjects->Changed() &&
           !ShowsSubjectChangesInPlace();
}

void TFrmDetalhe::Fim_ListaAssunto(bool p_atualiz_wb_cons)
{
    // The keys were the overlay's: they go back to the page.
    const bool focusInOverlay = Rct_Lst_Assunto_Base->isAncestorOf(QApplication::focusWidget());
    guarded(QStringLiteral("Erro [48]: "), [&] {
        // Refresh rebuilds an index page just when it finds v_fecha_nt set and uses the flag up,
        // so this has to come before the AtualizaWebBrowser call below.
        if (p_atualiz_wb_cons && OverlayCloseMarksNote())
            st.v_fecha_nt = true;
        st.v_pos_marca_leitura = false;
        if (Rct_Lst_Assunto_Base->SubjectListShown()) {
            // A text with this prefix is a label, not something the reader searched for. Left in
            // the box, it would be passed to FilterList as search text at the next change of
            // subject.
            if (Edt_Pesq->text().startsWith(QLatin1String("Pesquisa de Leitura Marcada: ")))
                Edt_Pesq->clear();
            ClearSubjectRows();
        }
        if (p_atualiz_wb_cons)
            AtualizaWebBrowser(true, false);
        Rct_Lst_Assunto_Base->Close();
        RefillSubjectFilter();
        if (st.v_load_Assunto >= 0)
            st.v_load_Assunto = -1;
        if (p_atualiz_wb_cons) {
            // A page built again starts at its top.
            Tmr_Posiciona_Num.start();
        } else {
            // The page kept is where the reader left it: it moves only if the paragraph went
            // out of view meanwhile (a text size stepped while the overlay was open).
            bool ok = false;
            const int number = v_num_pos_wb.trimmed().toInt(&ok);
            if (ok)
                RunScrollScript(ParagraphBackInViewScript(number));
        }
        AfterOverlayClosed();
        v_ListaAssunto_criada = false;
    });
    // Shown again in every case, or as soon as its new page is in.
    WB_Cons->setVisible(!m_hiddenWhileLoading);
    // The overlay loses the focus when it closes, which is why focusInOverlay was read at the top.
    // If the page is still loading, loadFinished gives it the focus later; a closing screen, or
    // one with another on top, must not take it.
    if (focusInOverlay && !m_closing && !m_hiddenWhileLoading && m_host.ActiveScreen() == this)
        if (QWidget* view = WB_Cons->widget())
            view->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Refresh and text size

void TFrmDetalhe::AtualizaWebBrowser(bool p_volta, bool p_html_pronto)
{
    try {
        Refresh(p_volta, p_html_pronto);
    } catch (...) {
        // A failed refresh leaves the page as it is.
    }
}

void TFrmDetalhe::Refresh(bool p_volta, bool p_html_pronto)
{
    // With p_html_pronto true the stored page is loaded again, whatever the kind. With false an
    // index page is built anew if v_fecha_nt is set, and in the remaining cases nothing happens.
    // The flag is cleared before the rebuild, so one request gives one rebuild.
    if (p_html_pronto && !IsIndexType(st.v_ind)) {
        LoadContent(st.v_html_det_ultima_cons);
        return;
    }
    if (!IsIndexType(st.v_ind))
        return;
    if (!p_html_pronto && st.v_fecha_nt) {
        st.v_fecha_nt = false;
        Consulta_Indice(p_volta);
    } else if (p_html_pronto) {
        LoadContent(st.v_html_det_ultima_cons);
    }
}

void TFrmDetalhe::RebuildReading(const QString& key)
{
    guarded(QStringLiteral("Erro [34]: "), [&] {
        // The fidario:: prefix is needed: without it the name would find this class's own
        // Consulta_Indice, which takes a single bool. If the builder returns an empty page, the
        // one on show stays.
        const QString page = fidario::Consulta_Indice(
            m_host.Pages(), key, ScreenClass::None, st.v_ind_cont_leit, v_numero_cont_leit_mrc,
            v_numero_cont_leit_int, true, true, QString());
        if (!page.isEmpty())
            LoadContent(page);
    });
}

void TFrmDetalhe::Consulta_Indice(bool p_volta)
{
    const QString page =
        fidario::Consulta_Indice(m_host.Pages(), QString(), ScreenClass::None, st.v_ind, QString(),
                                 QString(), p_volta, true, QString());
    if (!page.isEmpty())
        LoadContent(page);
}

// ---------------------------------------------------------------------------------------------
// Search box and subject filter

void TFrmDetalhe::ExecPesq()
{
    guarded(QStringLiteral("Erro [26]: "), [this] { Search(Edt_Pesq->text().trimmed()); });
}

bool TFrmDetalhe::SearchTextAccepted(const QString& text)
{
    // An empty text or a single character is refused with a notice, and two characters pass.
    // v_pesq_realizada is set for an accepted text alone, and Entered resets it.
    if (text.size() < 2) {
        m_host.notices().MessageBox(
            QStringLiteral("Digite pelo menos 2 caracteres para pesquisa!"));
        return false;
    }
    st.v_pesq_realizada = true;
    return true;
}

void TFrmDetalhe::Search(const QString&)
{
    // An index entry has no search box.
}

void TFrmDetalhe::SearchCleared(bool byButton)
{
    if (byButton)
        Edt_Pesq->setFocus();
}

void TFrmDetalhe::ExecPesqTodos()
{
    guarded(QStringLiteral("Erro [25]: "), [this] { FilterList(QString()); });
}

void TFrmDetalhe::FilterList(const QString& text)
{
    // The builder reads the subject filter's position itself.
    ShowResult(Favoritos(m_host.Pages(), text, false, -1, st.v_frm_Tp, st.v_numero_cont_leit_mrc,
                         v_numero_cont_leit_int, ScreenClass::None, QString(), this));
}

void TFrmDetalhe::ShowResult(const QString& page)
{
    // An empty result changes nothing: the stored page and the one on show both stay.
    if (page.isEmpty())
        return;
    v_res_pesq = page;
    StoredPage() = page;
    // The view has to be shown before the load, not after it. LoadContent hides it again for a
    // long page, and showing it afterwards would undo that and bring back the piecemeal layout.
    WB_Cons->setVisible(true);
    LoadContent(page);
}

int TFrmDetalhe::AssuntoIndex() const
{
    return Cmb_Assunto->count() > 0 ? Cmb_Assunto->currentIndex() : -1;
}

void TFrmDetalhe::LoadAssuntoNow(const QString& p_assunto)
{
    const std::optional<SubjectFilterList> list =
        Load_Assunto(m_host.cnx(), st, m_host.notices(), p_assunto);
    // Without a list the filter keeps its present entries and position.
    if (!list)
        return;
    // Clearing, filling and positioning the box would emit index changes, and code listening to
    // them would act on a half-filled list. The blocker holds the signals back until this method
    // returns.
    const QSignalBlocker quiet(Cmb_Assunto);
    Cmb_Assunto->clear();
    for (const SubjectFilterEntry& e : list->entries)
        Cmb_Assunto->addItem(e.label, e.value);
    // The position is held within the list: with 3 entries, a position of 5 becomes 2 and -1
    // becomes 0.
    Cmb_Assunto->setCurrentIndex(
        qBound(0, list->position, static_cast<int>(Cmb_Assunto->count()) - 1));
    // The rebuild is queued, so it runs from the event loop after this method has returned and the
    // box's signals are on again. Qt drops the call if the dialog is destroyed before that.
    if (list->rebuildPage)
        QMetaObject::invokeMethod(
            this,
            [this] {
                guarded(QStringLiteral("Erro [24]: "),
                        [this] { FilterList(Edt_Pesq->text().trimmed()); });
            },
            Qt::QueuedConnection);
}

void TFrmDetalhe::StartTmrLoadAssunto()
{
    Tmr_LoadAssunto.start();
}

void TFrmDetalhe::LetraMaior()
{
    StepTextSize(true);
}

void TFrmDetalhe::LetraMenor()
{
    StepTextSize(false);
}

void TFrmDetalhe::StepTextSize(bool larger)
{
    guarded(larger ? QStringLiteral("Erro[12]: ") : QStringLiteral("Erro[11]: "), [&] {
        // At the smallest size nothing changes.
        if (!m_host.StepTextSize(larger))
            return;
        guarded(larger ? QStringLiteral("Erro [19]: ") : QStringLiteral("Erro [20]: "), [&] {
            // Read after the host's step, so the pages get the size that holds now. With "1.2" and
            // a step up, the first script becomes mais_letra("id_div_pesq","1.2").
            const QString size = st.v_tam_letra_web_str;
            const QString fn =
                larger ? QStringLiteral("mais_letra(\"") : QStringLiteral("menos_letra(\"");
            const QString tail = QStringLiteral("\",\"") + size + QStringLiteral("\")");
            WB_Cons->runScript(fn + QStringLiteral("id_div_pesq") + tail);
            WB_Nota->runScript(fn + QStringLiteral("id_div_nota") + tail);
            WB_Nota->runScript(fn + QStringLiteral("id_div_comp") + tail);
            StepFontSizes(m_sized, larger ? 1 : -1);
            // The kept pages come back at the new size when they are loaded again.
            StoredPage() = WithBlockSize(StoredPage(), QStringLiteral("id_div_pesq"), size);
            if (m_shownPage.size() == StoredPage().size())
                m_shownPage = StoredPage();
            // The note view holds either a note or the share panel, so both block ids are tried.
            // WithBlockSize returns the page untouched when it does not find the block.
            v_html_wb_nota = WithBlockSize(v_html_wb_nota, QStringLiteral("id_div_nota"), size);
            v_html_wb_nota = WithBlockSize(v_html_wb_nota, QStringLiteral("id_div_comp"), size);
            TextSizeStepped(size);
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Menus and collapse

void TFrmDetalhe::Btn_MenuClick()
{
    Btn_ShowHide_Pnl_Ind->setVisible(!Btn_ShowHide_Pnl_Ind->isVisible());
    const QString type = st.v_frm_Tp;
    // The menu depends on the type: the search menu for "PESQ", the reading menu for favorites,
    // marked readings and index entries. With another type just the collapse button is toggled.
    if (type == QLatin1String("PESQ"))
        m_menus->ToggleSearchMenu();
    else if (IsFavoritesType(type) || IsIndexType(type))
        m_menus->ToggleReadingMenu();
}

void TFrmDetalhe::PlaceMenus()
{
    // Right under the title bar (or the header, when the bar is collapsed), full width.
    const QWidget* above = Pnl_Cab_Menu_Princ->isVisible() ? Pnl_Cab_Menu_Princ : Panel_cabecalho;
    // The lower edge of the widget above, in this dialog's coordinates: a bar that starts at y =
    // 40 and is 50 high puts the menus at y = 90.
    m_menus->Place(above->mapTo(this, QPoint(0, above->height())).y(), width());
}

void TFrmDetalhe::Btn_ShowHide_Pnl_IndClick()
{
    m_menus->Close();
    GPL_Pesq->setVisible(false);
    m_titleBar.Slide(false);
    Pnl_Cab_Menu_Princ->setEnabled(false);
    // The host keeps this state, and Creation asks for it, so the next screen opens with its title
    // bar hidden as well.
    m_host.SetExitButtonCollapsed(true);
    SetLook(Btn_Sair, "btn_desce", QStringLiteral("Mostrar a barra de título"),
            QStringLiteral("Mostra de novo a barra de título escondida"));
}

void TFrmDetalhe::RestoreCollapsed()
{
    Pnl_Cab_Menu_Princ->setEnabled(true);
    m_titleBar.Slide(true);
    // Collapsing hides the search bar whatever the type, but an index entry had none on show, so
    // it is brought back for the list types alone.
    if (IsListType(st.v_frm_Tp)) {
        GPL_Pesq->setEnabled(true);
        GPL_Pesq->setVisible(true);
        Line_Separador->setVisible(true);
    }
    SetLook(Btn_Sair, "btn_sair");
}

// ---------------------------------------------------------------------------------------------
// Closing

void TFrmDetalhe::BackKeyPressed()
{
    m_host.Back();
}

bool TFrmDetalhe::FocusSearchBox()
{
    // isVisibleTo asks whether the bar itself is hidden within this dialog, apart from whether the
    // dialog is on screen. False tells the caller that there is no search box to use here.
    if (!GPL_Pesq->isVisibleTo(this) || !Edt_Pesq->isEnabled())
        return false;
    Edt_Pesq->setFocus(Qt::ShortcutFocusReason);
    Edt_Pesq->selectAll();
    return true;
}

bool TFrmDetalhe::StepTextSizeKey(bool larger)
{
    StepTextSize(larger);
    return true;
}

// Returns null while the overlay shows its subject list, as there is no page to read then. Callers
// must check for it.
HtmlView* TFrmDetalhe::PageView()
{
    // A note over the page is what the reader reads then.
    if (Rct_Lst_Assunto_Base->isVisible())
        return Pnl_Nota->isVisibleTo(this) ? WB_Nota : nullptr;
    return WB_Cons;
}

bool TFrmDetalhe::ActOnParagraphInView(ParagraphAction action)
{
    if (Rct_Lst_Assunto_Base->isVisible())
        return false;
    const bool favorite = action == ParagraphAction::Favorite;
    // The first suffix is the icon to click and the second the one that shows the thing is already
    // done, so a paragraph that is already a favorite is reported and not removed.
    const QString script = ParagraphInViewScript(favorite ? QStringLiteral("_link_ifv")
                                                          : QStringLiteral("_link_imt"),
                                                 favorite ? QStringLiteral("_link_rfv")
                                                          : QStringLiteral("_link_rmt"));
    // Both callbacks below may run after this dialog is gone, one after the host's guards and one
    // when the script answers. The QPointer turns null then, and each callback checks it before
    // touching the screen.
    const QPointer<TFrmDetalhe> self(this);
    // While a screen that was over this one has just closed, the key waits for its guard;
    // the click the script makes is then taken like the reader's own.
    m_host.AfterReturnGuards([self, script, favorite] {
        if (!self)
            return;
        self->WB_Cons->evaluateScript(script, [self, favorite](const QVariant& result) {
            if (!self)
                return;
            self->guarded(QStringLiteral("Erro [45]: "), [&] {
                // An answer of ["already", 12] gives "already" and "12". For the empty list
                // value() returns empty strings instead of failing, which leads to the last
                // branch, the notice that no numbered paragraph is in view.
                const QStringList found = result.toStringList();
                const QString what = found.value(0);
                const QString n = found.value(1);
                if (what == QLatin1String("clicked"))
                    return; // the link action tells the rest
                if (what == QLatin1String("already"))
                    self->m_host.Toast(
                        favorite ? QString(QStringLiteral("\"Número ") + n +
                                           QStringLiteral("\" já está em Favoritos"))
                                 : QString(QStringLiteral("A leitura já está marcada no Número ") +
                                           n),
                        3);
                else if (what == QLatin1String("none"))
                    self->m_host.Toast(
                        favorite ? QStringLiteral("Este parágrafo não pode ser incluído em "
                                                  "Favoritos daqui.")
                                 : QStringLiteral("A leitura não pode ser marcada aqui: "
                                                  "ligue \"Marca texto/leitura\" no menu."),
                        3);
                else
                    self->m_host.Toast(QStringLiteral("Nenhum parágrafo numerado à vista."), 3);
            });
        });
    });
    // True means the request was taken up, not that it succeeded. The outcome comes later, as a
    // notice or through the link that the script clicks.
    return true;
}

bool TFrmDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    // The page views take the keys while they have the focus and keep Escape to themselves;
    // the back key is this screen's wherever the focus is in it.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees keys meant for other windows as well, such as a message box. The
        // window() test leaves those alone, so Escape there does not close this screen.
        if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) && widget &&
            widget->window() == this && !key->isAutoRepeat()) {
            BackKeyPressed();
            // The press is used up here. Passed on, it could reach keyPressEvent as well, and one
            // press would go back twice.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDetalhe::keyPressEvent(QKeyEvent* event)
{
    // Escape is the back key: it closes the overlay first, then the screen.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Left to QDialog, Escape would call reject(), which goes to Voltar and closes the screen
        // even with the overlay open.
        event->accept();
        BackKeyPressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmDetalhe::reject()
{
    // The window's close button, like "Voltar".
    Voltar();
}

void TFrmDetalhe::BackKey()
{
    static const QStringList withSubjectList{
        QStringLiteral("PESQ"), QStringLiteral("G"),   QStringLiteral("L"),  QStringLiteral("A"),
        QStringLiteral("I"),    QStringLiteral("MCT"), QStringLiteral("FAV")};
    // Clicking the overlay's close button in code follows the same path as the reader's click,
    // including the decision to refresh the page.
    if (withSubjectList.contains(st.v_frm_Tp) && Rct_Lista_Assunto->isVisible())
        SpBtn_Fechar->click();
    else
        CloseScreen();
}

void TFrmDetalhe::CloseScreen()
{
    Action_FechaOracao->trigger();
}

void TFrmDetalhe::Voltar()
{
    guarded(QStringLiteral("Erro[4]: "), [this] {
        HoldLinksUnder();
        FormClose();
    });
}

void TFrmDetalhe::HoldLinksUnder()
{
    // The index under the reading screen ignores links until its return guard is back.
    st.v_Volta_Pra_Princ = QStringLiteral("PEND");
}

void TFrmDetalhe::FormClose()
{
    // Closing can be asked for more than once, for instance by the close button and the back
    // action. The flag makes the clean-up and done() run a single time, and it also keeps
    // Fim_ListaAssunto from giving the page the focus.
    if (m_closing)
        return;
    m_closing = true;
    // Stopped before the clean-up, so that no entry or scroll step starts on a screen that is
    // going away.
    Tmr_Entrada.stop();
    Tmr_Posiciona_Num.stop();
    m_positionPause.stop();
    guarded(QStringLiteral("Erro [27]: "), [this] { Closing(); });
    // Calls the base's done() directly. Going through reject() would lead to Voltar and back into
    // this method.
    QDialog::done(QDialog::Rejected);
}

void TFrmDetalhe::Closing()
{
    // The shared state outlives this screen, so it is put back for the next one: an empty v_ind
    // makes OnceCreated choose the index again, and v_pos_marca_leitura lets Entered scroll to the
    // mark. The host is told last, when these values are in place.
    st.v_exec_fav_na_load_ass = false;
    st.v_exec_proc = false;
    st.v_frm_Tp.clear();
    st.v_ind.clear();
    st.v_pos_marca_leitura = true;
    m_host.ClosedToIndex();
}

void TFrmDetalhe::RebuildAfterIntegralReading(const QString& mrc, const QString& integral)
{
    const std::optional<QString> page = PageAfterIntegralReading(mrc, integral);
    // No value and an empty page mean different things. Without a value nothing changes; with an
    // empty page the new integral number is kept but the view stays as it is; otherwise the page
    // is loaded.
    if (!page)
        return;
    v_numero_cont_leit_int = integral;
    if (!page->isEmpty())
        LoadContent(*page);
}

std::optional<QString> TFrmDetalhe::PageAfterIntegralReading(const QString& mrc,
                                                             const QString& integral)
{
    // An index entry, rebuilt under its own index's kind.
    st.v_frm_Tp = st.v_ind;
    const QString page =
        fidario::Consulta_Indice(m_host.Pages(), st.v_url_det_ultima_cons, ScreenClass::None,
                                 st.v_ind, mrc, integral, true, false, QString());
    // An empty result must not replace the stored page, which showEvent and the view's recovery
    // still use.
    if (!page.isEmpty())
        st.v_html_det_ultima_cons = page;
    return page;
}

void TFrmDetalhe::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No layout places the overlay over the whole dialog, so it is fitted by hand at each resize,
    // as the menus are. The constructor's resize comes before the overlay exists, but Qt holds a
    // hidden window's resize event back until it is about to be shown.
    Rct_Lst_Assunto_Base->setGeometry(rect());
    PlaceMenus();
}

void TFrmDetalhe::guarded(const QString& prefix, const std::function<void()>& action)
{
    m_host.guarded(prefix, action);
}

} // namespace fidario
