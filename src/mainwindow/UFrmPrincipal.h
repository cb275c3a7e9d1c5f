#pragma once

#include "core/connections.h"
#include "core/html_view.h"
#include "core/ports.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "online/sharing.h"
#include "pages/content_page.h"
#include "widgets/screen_host.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace fidario
{

class AccessRegistry;
class IndexPane;
class SideMenu;
class ScreenNavigator;
class ShareActions;
struct BookCheck;
class FitLabel;
class ReaderKeys;
class ReaderPreferences;
class TFrmDetalhe;
class NoticeOverlay;
class NightReading;
class ViewRecovery;

// What the main window is made with: where its views come from, the working folder that
// decides where db/ is, and the network ports (which must outlive the window).
struct MainWindowDeps {
    HtmlViewFactory viewFactory;
    QString workingDir;           // empty: the process's current folder
    const Clock* clock = nullptr; // null: the system clock
    // Opens an address in the desktop's browser or mail client; null: the desktop's own.
    std::function<bool(const QUrl&)> openUrl;
    HttpPort* http = nullptr; // null: accesses are counted, never reported
    MailPort* mail = nullptr; // null: the contact form says mail is not configured
    // The book's file; empty: db/qlx_2000.db under the working folder. The publisher's
    // fidario.ini and the backup are looked for beside it.
    QString bookPath;
    // Every place the book was looked for, told when none had it.
    QStringList bookSearched;
    // Whether the desktop asks for a dark colour scheme, which night reading follows while the
    // reader has never chosen; null: the desktop's own answer.
    std::function<bool()> desktopPrefersDark;
};

// The main window: header, the four index tabs over the index view, the option buttons and
// the side menu. It owns the database connection and the state every screen shares, builds
// the index pages at start and shows the brief index.
class TFrmPrincipal : public QMainWindow, public ScreenHost
{
    Q_OBJECT
public:
    // Builds the controls. StartUp() then computes the paths, builds the index pages and
    // shows the brief index; set the notifier in between so start-up notices reach it.
    explicit TFrmPrincipal(MainWindowDeps deps, QWidget* parent = nullptr);
    ~TFrmPrincipal() override;
    void StartUp();

    // Counts an access of the reader (a backup made, a paragraph shared, ...) in the
    // configuration row. Returns a status text nobody needs to read.
    QString RegistraAcesso(const QString& p_ac, bool p_atual_versao);
    // The settings of this installation, and one of them by key (empty when unset).
    const Settings& settings() const override { return *m_settings; }
    QString Setting(const QString& key) const override;
    // The contact form's way to send mail; null when the program has none.
    MailPort* Mail() const { return m_deps.mail; }

    // Builds what start-up leaves until the first page is on screen (the general index).
    // Runs by itself once that page has loaded; whatever needs those pages calls it first.
    void FinishStartUp();

    // What is wrong with the book the start found (missing, damaged, incomplete, ...), as told
    // to the reader; empty when the book is sound or while it is still waited for.
    QString BookProblem() const { return m_bookProblem; }
    // Another program holds the book: the start waits, checking again on Tmr_Espera_Livro.
    bool WaitingForBook() const { return m_bookWaitSince.isValid(); }
    // How often a book in use is looked at again: often at first, then, once the wait has gone
    // on for kBookPatienceMs, at a slower pace.
    static constexpr int kBookRetryMs = 300;
    static constexpr int kBookSlowRetryMs = 2000;
    static constexpr int kBookPatienceMs = 5000;

    SharedState st;
    SharedState& State() override { return st; }
    Connections& cnx() override { return *m_cnx; }
    Notices& notices() override { return *m_notices; }

    // Short notices go to the desktop through `notifier`; without one they are shown inside
    // the window.
    void SetNotifier(DesktopNotifier* notifier) { m_notifier = notifier; }
    DesktopNotifier* Notifier() const override { return m_notifier; }
    // Shows a short notice. The duration is accepted for the callers' sake and has no effect.
    void Toast(const QString& pMsg, int pDuration) override;
    // Shows a notice inside the window (used when the desktop has no notification service).
    // A failure stays until the reader closes it; so does any text that reads as one.
    void ShowInWindowNotice(const QString& title, const QString& body, bool failure = false);

    // Runs `action` and reports any error as a short notice: prefix + message. Every handler
    // of this window and of the screens over it runs through here.
    void guarded(const QString& prefix, const std::function<void()>& action) override;

    // Ends the program, or brings back the collapsed header or title bar.
    void Btn_Sair_Click();
    // The back key (Escape): closes the side menu, an open list or note, or the screen on top.
    void HandleBackKey();
    bool IndexHeaderShown() const override;

    // Opens a screen modally, maximised over this window; returns when it has closed.
    void FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                  const QString& p_tit, const QString& p_pesq, const QString& p_fecha_frm_atual,
                  const QString& p_numero_cont_leit_mrc,
                  const QString& p_numero_cont_leit_int) override;
    // What the page builders work with: this window's connection, state and notices, and
    // this window as the opener of screens.
    PageContext Pages() override { return PageContext{*m_cnx, st, *m_notices, this}; }
    // A new HTML view from the factory the window was made with.
    std::unique_ptr<HtmlView> CreateView(QWidget* parent) override
    {
        return m_deps.viewFactory(parent);
    }

    // What the screens over this window ask of it (ScreenHost).
    void Share(ShareChannel channel, const QString& text, const QString& number,
               const QString& type) override;
    bool StepTextSize(bool larger) override;
    QString StyleSheet() const override { return styleSheet(); }
    QIcon TitleIcon(int index) const override { return ImageList1.value(index); }
    bool ExitButtonCollapsed() const override;
    void SetExitButtonCollapsed(bool collapsed) override;
    void SetExitButtonShown(bool shown) override;
    void ExitOrRestore() override { Btn_Sair_Click(); }
    void Back() override { HandleBackKey(); }
    QWidget* ActiveScreen() const override;
    void SetActiveScreen(QWidget* screen) override;
    QWidget* ReadingScreen() const override;
    QWidget* ContinuedReadingScreen() const override;
    QWidget* SearchDetailScreen() const override;
    void ShowIndexPane() override;
    void ClosedToIndex() override;
    void ClosedTo(QWidget* under, bool holdLinks) override;
    void ContentPageLoaded() override { Q_EMIT detailPageLoaded(); }
    bool HoldsLink(QWidget* screen, std::function<void()> follow) override;
    void AfterReturnGuards(std::function<void()> action) override;
    void LetraMaior();
    void LetraMenor();
    // The keyboard focus on the index page, where the scrolling keys work.
    void TakeFocus();

    // Night reading ("Modo noturno" in the side menu, Ctrl+Shift+N on the window and on every
    // screen over it): every page on view, the window, the screens, the side menu and the
    // overlays turn dark at once, and the pages loaded afterwards come dark. SetNightReading
    // is the reader's choice: remembered in the preferences.
    bool NightReadingOn() const;
    void SetNightReading(bool on);
    void ToggleNightReading() { SetNightReading(!NightReadingOn()); }

    // The index view on view: the view of the tab chosen (IndexPane keeps one per tab).
    HtmlView* WB_Indice = nullptr;
    // Opens the screens and keeps track of them.
    ScreenNavigator& Navigator() { return *m_nav; }

    // Controls, by the names the program uses.
    QWidget* Pnl_Abertura = nullptr;
    QWidget* VertScrollBox = nullptr;
    QFrame* Panel_cabecalho = nullptr;
    QLabel* Img_Logo = nullptr;
    FitLabel* Lbl_Titulo = nullptr;
    QToolButton* Btn_Sair = nullptr;
    QWidget* TabControl_Princ = nullptr;
    QWidget* TabItem_Conteudo = nullptr;
    QWidget* Pnl_Cab_Princ = nullptr;
    QWidget* GPL_Indices = nullptr;
    QPushButton* Btn_Tit_Ind = nullptr;
    QPushButton* Btn_Tit_Ind_Geral = nullptr;
    QPushButton* Btn_Tit_Ind_Analitico = nullptr;
    QPushButton* Btn_Tit_Ind_Lit = nullptr;
    QFrame* Rct_Ind = nullptr;
    QFrame* Rct_Ind_Geral = nullptr;
    QFrame* Rct_Ind_Analitico = nullptr;
    QFrame* Rct_Ind_Lit = nullptr;
    QWidget* GPL_Btn_Opcoes = nullptr;
    QToolButton* Btn_Menu_Princ = nullptr;
    QToolButton* Btn_Pesq = nullptr;
    QToolButton* Btn_Fav = nullptr;
    QToolButton* Btn_Marc_Texto = nullptr;
    QToolButton* Btn_ShowHide_Pnl_Ind = nullptr;
    QWidget* Pnl_Filtro_Letra = nullptr;
    FitLabel* Lbl_Filtro = nullptr;
    QComboBox* Cmb_Filtro_Letra = nullptr;
    QFrame* Line2 = nullptr;
    QWidget* Pnl_WB = nullptr;
    QFrame* MultiView1 = nullptr;
    QWidget* Rct_Fundo_Padrao = nullptr;

    // Side menu.
    QPushButton* Button1 = nullptr; // "A-"
    QPushButton* Button2 = nullptr; // "A+"
    QToolButton* Btn_Contato = nullptr;
    QCheckBox* Switch3 = nullptr;         // subjects
    QCheckBox* Switch1 = nullptr;         // text marks
    QLabel* Lbl_Cad_Ass_on = nullptr;     // "On"/"Off" of the subjects switch
    QLabel* Lbl_Marca_Texto_On = nullptr; // "On"/"Off" of the text-marks switch
    FitLabel* Btn_Cad_Assunto = nullptr;  // caption "Cadastro de Assunto"
    FitLabel* Btn_Marca_texto = nullptr;  // caption "Marca texto/leitura"
    QWidget* Pnl_Cad = nullptr;           // the side menu's "Cadastro" section
    FitLabel* Lbl_Cad_Ass_MV = nullptr;   // its entry "Assunto"
    QToolButton* Image4 = nullptr;
    QToolButton* Img_Fb_Princ = nullptr;
    QToolButton* Btn_Aval = nullptr;
    QWidget* Row_Aval = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* Btn_Site_Merov = nullptr;
    QToolButton* Btn_Site_Tarsen = nullptr;
    QCheckBox* Switch_Noturno = nullptr;  // night reading
    QLabel* Lbl_Noturno_On = nullptr;     // its "On"/"Off"
    FitLabel* Btn_Modo_Noturno = nullptr; // caption "Modo noturno"
    QPushButton* Btn_Criar_Backup = nullptr;
    QPushButton* Btn_Restaurar_Backup = nullptr;

    QList<QIcon> ImageList1;

    QTimer Tmr_Entra_Princ;
    QTimer Tmr_Posiciona_Num;
    QTimer Tmr_Volta_Pra_Princ;
    QTimer Tmr_Volta_Pra_Detalhe;
    QTimer Tmr_LoadAssunto;
    QTimer Timer_Fim_Cont_Leit;
    QTimer Tmr_Espera_Livro;

    QPropertyAnimation* FA_Pnl_Ind = nullptr;

    // The index pane: the tabs, the filter and the index view's links.
    IndexPane& Index() { return *m_index; }

    // The labels whose size follows the text size.
    QList<FitLabel*> SizedLabels() const { return m_sizedLabels; }
    bool SideMenuShown() const;
    // The side menu: its rows, its switches and entries.
    SideMenu& Menu() { return *m_menu; }
    // The side menu's caption "Conteúdo Recomendado" (hidden while it has no row).
    QWidget* SectionRecommended() const { return m_recommendedSection; }

Q_SIGNALS:
    // An index entry was followed; `payload` is the address without "http://". The content
    // page takes it from here.
    void indexEntryFollowed(const QString& payload);
    // The index view finished loading a page.
    void indexPageLoaded();
    // The content view of the screen on top finished loading a page.
    void detailPageLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class IndexPane;
    friend class SideMenu;
    friend class ScreenNavigator;
    friend class ReaderKeys;
    friend class ReaderPreferences;
    void BuildControls();
    QWidget* BuildHeader();
    void StartUpSteps();
    // The book is checked; a book in use is waited for, otherwise the start goes on with it.
    void CheckBookAndStart();
    void WaitForBook();
    void StartWithBook(const BookCheck& check);
    // Counts this start in the book, once.
    void CountStart();

    void Tmr_Entra_PrincTimer();
    // Back-key steps; true when the key was consumed.
    bool BackKey();

    Clock& clock();
    // Reads the reader's preferences and applies what the window shows before it starts: the
    // text size and the window's place.
    // One step of the text size of the labels, the filter and the state; the index view's
    // page follows when `onPage`. False at the bound.
    bool ApplyTextSizeStep(bool larger, bool onPage);
    // Night reading on or off everywhere, without making it the reader's choice.
    void ApplyNightReading(bool on);
    bool DesktopDark() const;

    MainWindowDeps m_deps;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<Notices> m_notices;
    std::unique_ptr<Connections> m_cnx;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ShareActions> m_share;
    std::unique_ptr<IndexPane> m_index;
    std::unique_ptr<SideMenu> m_menu;
    std::unique_ptr<ScreenNavigator> m_nav;
    // Reports the counted accesses to the publisher's service and checks the version; idle
    // unless its addresses are set, absent without an HTTP port. Goes before the notices it
    // reports through.
    std::unique_ptr<AccessRegistry> m_registry;
    NightReading* m_night = nullptr; // before the views, which it tells the reading
    DesktopNotifier* m_notifier = nullptr;
    bool m_inToast = false;
    QPointer<NoticeOverlay> m_overlay;
    QPropertyAnimation* m_menuSlide = nullptr;
    QList<FitLabel*> m_sizedLabels;
    FitLabel* m_partnerLabelTop = nullptr;
    QWidget* m_recommendedSection = nullptr;
    QDateTime m_headerRestoredAt; // when the exit button last brought the header back
    QString m_bookProblem;
    QDateTime m_bookWaitSince; // when the wait for a book in use began; invalid otherwise
    QString m_bookWaitNotice;  // the notice shown while waiting
    bool m_started = false;
    bool m_startUpRun = false;
    bool m_startUpPending = false;
    bool m_startCountPending = false;
    bool m_filterPending = false;
    QWidget* m_cadRow = nullptr;
    // The preferences read at start; the index and filter choices are kept up to date here.
    std::unique_ptr<ReaderPreferences> m_prefs;
    // The program's keys, on this window and every screen over it.
    std::unique_ptr<ReaderKeys> m_keys;
    // The index the reader had on view, shown once start-up has built it; empty after.
};

} // namespace fidario
