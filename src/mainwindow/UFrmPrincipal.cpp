#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/index_pane.h"
#include "mainwindow/night_reading.h"
#include "mainwindow/reader_keys.h"
#include "mainwindow/reader_preferences.h"
#include "mainwindow/screen_navigator.h"
#include "mainwindow/side_menu.h"

#include "core/backup.h"
#include "core/book_file.h"
#include "core/carry_over.h"
#include "core/view_recovery.h"

#include "annotations/annotation_store.h"
#include "annotations/feature_switches.h"
#include "online/access_counter.h"
#include "online/access_registry.h"
#include "online/notifications.h"
#include "online/share_actions.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"
#include "screens/UFrmDetalhe.h"
#include "widgets/fit_label.h"
#include "widgets/notice_overlay.h"
#include "widgets/shortcuts.h"
#include "widgets/ui_helpers.h"
#include "widgets/window_notices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

// The screens' pictures and style sheet live in a resource of the fidario_ui library.
static void initUiResources()
{
    Q_INIT_RESOURCE(ui);
}

namespace fidario
{

TFrmPrincipal::TFrmPrincipal(MainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent), m_deps(std::move(deps))
{
    initUiResources();
    if (m_deps.workingDir.isEmpty())
        m_deps.workingDir = QDir::currentPath();
    if (m_deps.bookPath.isEmpty())
        m_deps.bookPath = m_deps.workingDir + QStringLiteral("/db/qlx_2000.db");
    if (!m_deps.clock)
        m_ownClock = std::make_unique<SystemClock>();
    m_notices = std::make_unique<WindowNotices>(
        *this, [this](const QString& message, int duration) { Toast(message, duration); });
    m_cnx = std::make_unique<Connections>(st, *m_notices, clock());
    m_index = std::make_unique<IndexPane>(*this);
    m_menu = std::make_unique<SideMenu>(*this);
    m_nav = std::make_unique<ScreenNavigator>(*this);
    m_prefs = std::make_unique<ReaderPreferences>(*this);
    m_share = std::make_unique<ShareActions>(ShareActions::Deps{
        m_notices.get(), [this](const QString& key) { return Setting(key); },
        [this](const QString& code) { RegistraAcesso(code, false); },
        [this](const QUrl& address) {
            return m_deps.openUrl ? m_deps.openUrl(address) : QDesktopServices::openUrl(address);
        }});

    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("Fidario"));
    setWindowIcon(svgIcon(QStringLiteral("logo")));
    // Minimise and maximise in the title bar (and the close the desktop needs), no system menu.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(372, 1020); // the design size; the window opens maximised
    setMinimumSize(360, 480);

    // Every view the window and its screens make is told the reading, now and as it changes.
    m_night = new NightReading(*this);
    m_deps.viewFactory = m_night->Wrap(std::move(m_deps.viewFactory));
    setStyleSheet(m_night->StyleSheet());

    // The last-read label's timer keeps ticking until a position is pending; the others fire
    // once and stop.
    struct TimerSpec {
        QTimer* timer;
        const char* name;
        int ms;
        bool singleShot;
    };
    for (const TimerSpec& t :
         {TimerSpec{&Tmr_Entra_Princ, "Tmr_Entra_Princ", 1000, true},
          TimerSpec{&Tmr_Posiciona_Num, "Tmr_Posiciona_Num", 777, false},
          // The return guards hold links back only for the moment a closing click takes.
          TimerSpec{&Tmr_Volta_Pra_Princ, "Tmr_Volta_Pra_Princ", ScreenNavigator::kReturnGuardMs,
                    true},
          TimerSpec{&Tmr_Volta_Pra_Detalhe, "Tmr_Volta_Pra_Detalhe",
                    ScreenNavigator::kReturnGuardMs, true},
          TimerSpec{&Tmr_LoadAssunto, "Tmr_LoadAssunto", 2000, true},
          TimerSpec{&Timer_Fim_Cont_Leit, "Timer_Fim_Cont_Leit", 333, true},
          TimerSpec{&Tmr_Espera_Livro, "Tmr_Espera_Livro", kBookRetryMs, true}}) {
        t.timer->setObjectName(QString::fromLatin1(t.name));
        t.timer->setInterval(t.ms);
        t.timer->setSingleShot(t.singleShot);
        t.timer->setParent(this);
    }
    connect(&Tmr_Entra_Princ, &QTimer::timeout, this, &TFrmPrincipal::Tmr_Entra_PrincTimer);
    connect(&Tmr_Posiciona_Num, &QTimer::timeout, this,
            [this] { m_index->Tmr_Posiciona_NumTimer(); });
    connect(&Tmr_Volta_Pra_Princ, &QTimer::timeout, this,
            [this] { m_nav->Tmr_Volta_Pra_PrincTimer(); });
    connect(&Tmr_Volta_Pra_Detalhe, &QTimer::timeout, this,
            [this] { m_nav->Tmr_Volta_Pra_DetalheTimer(); });
    connect(&Timer_Fim_Cont_Leit, &QTimer::timeout, this,
            [this] { m_nav->Timer_Fim_Cont_LeitTimer(); });
    connect(&Tmr_Espera_Livro, &QTimer::timeout, this, [this] {
        guarded(QStringLiteral("Erro[P13]: "), [this] {
            try {
                CheckBookAndStart();
            } catch (...) {
                st.v_exec_proc = false;
                throw;
            }
        });
    });

    ImageList1 = {svgIcon(QStringLiteral("estrela")), svgIcon(QStringLiteral("marcador")),
                  svgIcon(QStringLiteral("assunto")), svgIcon(QStringLiteral("estrela_cheia"))};

    BuildControls();
    // Last, so the notices are drawn over every control of the window.
    m_overlay = new NoticeOverlay(this);
    m_prefs->Load();
    m_keys = std::make_unique<ReaderKeys>(*this);
}

TFrmPrincipal::~TFrmPrincipal()
{
    // No event reaches this window's filters while its parts go.
    m_keys.reset();
    qApp->removeEventFilter(this);
    // A request still on its way is abandoned; nothing it would say is shown any more.
    m_registry.reset();
    // The filter's list may close as its box goes, after this window's own part is gone.
    m_index->Detach();
    disconnect(Cmb_Filtro_Letra, nullptr, this, nullptr);
    // Views and screens go before the connections they use.
    m_index->ReleaseViews();
}

// ---------------------------------------------------------------------------------------------
// Controls

void TFrmPrincipal::BuildControls()
{
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("Fundo"));
    central->setAttribute(Qt::WA_StyledBackground);
    BackgroundPictureUrl(); // makes the pictures' resource available to the style sheet
    setCentralWidget(central);
    auto* stack = new QGridLayout(central);
    stack->setContentsMargins(0, 0, 0, 0);

    // The start picture, hidden as soon as the window shows.
    // The start picture, drawn only if it is ever painted (the window hides it when shown).
    Pnl_Abertura = new SvgPicture(QStringLiteral(":/ui/icons/abertura.svg"), QSize(200, 200));
    Pnl_Abertura->setObjectName(QStringLiteral("Pnl_Abertura"));
    stack->addWidget(Pnl_Abertura, 0, 0);

    VertScrollBox = new QWidget;
    VertScrollBox->setObjectName(QStringLiteral("VertScrollBox"));
    VertScrollBox->setVisible(false);
    stack->addWidget(VertScrollBox, 0, 0);
    auto* col = new QVBoxLayout(VertScrollBox);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(BuildHeader());

    TabControl_Princ = new QWidget;
    TabControl_Princ->setObjectName(QStringLiteral("TabControl_Princ"));
    col->addWidget(TabControl_Princ, 1);
    auto* tabLayout = new QVBoxLayout(TabControl_Princ);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    TabItem_Conteudo = new QWidget;
    TabItem_Conteudo->setObjectName(QStringLiteral("TabItem_Conteudo"));
    tabLayout->addWidget(TabItem_Conteudo);
    auto* main = new QVBoxLayout(TabItem_Conteudo);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    // As high as the tabs and buttons need, never more: the index view takes the rest.
    Pnl_Cab_Princ = new QWidget;
    Pnl_Cab_Princ->setObjectName(QStringLiteral("Pnl_Cab_Princ"));
    Pnl_Cab_Princ->setMinimumHeight(0);
    Pnl_Cab_Princ->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* cab = new QVBoxLayout(Pnl_Cab_Princ);
    cab->setContentsMargins(0, 0, 0, 0);
    cab->setSpacing(0);
    cab->addWidget(m_index->BuildIndexTabs());
    cab->addWidget(m_index->BuildOptionButtons());
    main->addWidget(Pnl_Cab_Princ);
    // The header opens from 0 to the 101 of its design, or to what its captions need when the
    // text is larger; once open it follows them.
    FA_Pnl_Ind = new QPropertyAnimation(Pnl_Cab_Princ, "maximumHeight", this);
    FA_Pnl_Ind->setObjectName(QStringLiteral("FA_Pnl_Ind"));
    FA_Pnl_Ind->setStartValue(0);
    FA_Pnl_Ind->setEndValue(101);
    FA_Pnl_Ind->setDuration(400);
    connect(FA_Pnl_Ind, &QPropertyAnimation::finished, this, [this] {
        if (FA_Pnl_Ind->direction() == QAbstractAnimation::Forward)
            Pnl_Cab_Princ->setMaximumHeight(QWIDGETSIZE_MAX);
    });

    QWidget* filter = m_index->BuildFilterPanel();
    filter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    main->addWidget(filter);

    Pnl_WB = new QWidget;
    Pnl_WB->setObjectName(QStringLiteral("Pnl_WB"));
    WB_Indice = m_index->MakeBriefView();
    main->addWidget(Pnl_WB, 1);
    // Takes the room of the index view while the side menu hides it, so the header stays put.
    main->addStretch(0);

    m_menu->BuildSideMenu(central);

    Rct_Fundo_Padrao = new QWidget(central);
    Rct_Fundo_Padrao->setObjectName(QStringLiteral("Rct_Fundo_Padrao"));
    Rct_Fundo_Padrao->setAttribute(Qt::WA_StyledBackground);
    auto* busyLayout = new QVBoxLayout(Rct_Fundo_Padrao);
    auto* busy = new QLabel(QStringLiteral("…"));
    busy->setObjectName(QStringLiteral("AniIndicator"));
    busy->setAlignment(Qt::AlignCenter);
    setFontSize(busy, 36);
    busyLayout->addWidget(busy);
    Rct_Fundo_Padrao->setVisible(false);
}

QWidget* TFrmPrincipal::BuildHeader()
{
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    const AppHeader header = BuildAppHeader();
    Panel_cabecalho = header.panel;
    Img_Logo = header.logo;
    Lbl_Titulo = header.title;
    Btn_Sair = header.exit;
    m_sizedLabels << Lbl_Titulo;
    connect(Btn_Sair, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P41]: "), [this] { Btn_Sair_Click(); }); });
    v->addWidget(Panel_cabecalho);

    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("Line_cabecalho"));
    line->setFixedHeight(2);
    v->addWidget(line);
    return box;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TFrmPrincipal::StartUp()
{
    if (m_startUpRun)
        return;
    m_startUpRun = true;
    guarded(QStringLiteral("Erro[P13]: "), [this] {
        try {
            StartUpSteps();
        } catch (...) {
            st.v_exec_proc = false;
            throw;
        }
    });
}

void TFrmPrincipal::StartUpSteps()
{
    // The state starts at its defaults (the struct's initialisers).
    st.v_caminho_app = m_deps.workingDir;
    st.v_caminho_db = QFileInfo(m_deps.bookPath).absolutePath();
    st.v_const_bd = m_deps.bookPath;

    Img_Fb_Princ->setVisible(false);
    // The search switches as the reader left them (both on at the first start).
    st.v_realcar = m_prefs->values.highlight;
    st.v_pesq_cntx = m_prefs->values.contextual;
    // The index the reader had on view comes back once start-up has built it.
    m_prefs->restoreIndex = m_prefs->values.indexKind;
    st.v_emulador_ie =
        QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />");

    MultiView1->setFixedWidth(450);
    MultiView1->setVisible(false);
    Btn_Menu_Princ->setVisible(true);
    Row_Aval->setFixedHeight(0);
    Row_Aval->setVisible(false);

    // The year of the Sunday readings today, for the liturgical index.
    st.v_ano_lit_atual = AnoLiturgicoAtual(clock().Now().date());

    Pnl_Filtro_Letra->setVisible(false);
    Pnl_Filtro_Letra->setEnabled(false);
    Line2->setVisible(false);

    st.v_html_indice = Indice(st);
    CheckBookAndStart();
}

void TFrmPrincipal::CheckBookAndStart()
{
    // Looked at without waiting for a lock and without writing anything: a book another
    // program holds is waited for, the window staying free meanwhile.
    const BookCheck check = CheckBookFile(st.v_const_bd);
    if (check.locked()) {
        WaitForBook();
        return;
    }
    if (m_bookWaitSince.isValid()) {
        m_bookWaitSince = QDateTime();
        TabControl_Princ->setEnabled(true);
        if (m_overlay)
            m_overlay->Withdraw(m_bookWaitNotice);
        m_bookWaitNotice.clear();
    }
    StartWithBook(check);
}

void TFrmPrincipal::WaitForBook()
{
    if (!m_bookWaitSince.isValid()) {
        m_bookWaitSince = clock().Now();
        // Nothing that reads the book may run meanwhile; the exit button stays.
        TabControl_Princ->setEnabled(false);
    }
    const bool longWait = m_bookWaitSince.msecsTo(clock().Now()) >= kBookPatienceMs;
    const QString notice = BookLockedMessage(st.v_const_bd, longWait);
    if (notice != m_bookWaitNotice) {
        if (m_overlay && !m_bookWaitNotice.isEmpty())
            m_overlay->Withdraw(m_bookWaitNotice);
        m_bookWaitNotice = notice;
        if (!m_overlay)
            m_overlay = new NoticeOverlay(this);
        m_overlay->ShowNotice(notice, NoticeOverlay::Kind::Lasting);
    }
    Tmr_Espera_Livro.setInterval(longWait ? kBookSlowRetryMs : kBookRetryMs);
    Tmr_Espera_Livro.start();
}

void TFrmPrincipal::StartWithBook(const BookCheck& check)
{
    // A missing, damaged or incomplete book would only show as failure texts in the pages:
    // say what is wrong and where the book must be. Such a file is then only read, so nothing
    // is ever written into it, and the reader's data of an older book file waits for a start
    // with the book in place.
    if (!check.ok()) {
        m_bookProblem = check.message;
        if (check.outcome == BookCheck::Outcome::Missing && !m_deps.bookSearched.isEmpty())
            m_bookProblem += QStringLiteral(" Procurado em: ") +
                             m_deps.bookSearched.join(QStringLiteral("; ")) + QLatin1Char('.');
        ShowInWindowNotice(kTituloAviso, m_bookProblem, true);
        m_cnx->FDCnx.SetOpenMode(Database::OpenMode::ReadOnly);
    } else {
        // The reader's data of an older book file comes over before anything else is read.
        Verifica_Atualizacao_DB(*m_cnx, st, *m_notices);
    }

    MontaInicioPesq(*m_cnx, st);
    // The switches decide which icons a page offers: read before any page can be opened.
    if (GetHabilita_MarcaTexto_Assunto(*m_cnx, st) == QLatin1String("Ok"))
        m_menu->ShowFeatureSwitches();

    // The general, analytic and liturgical indexes are built right after the brief index is
    // on screen (FinishStartUp), so the reader sees the first page sooner.
    m_startUpPending = true;

    st.v_exec_proc = true;
    m_index->LoadIndexPage(st.v_html_indice, QStringLiteral("I"));
    st.v_exec_proc = false;

    // The rest of what the switches shape follows a moment later.
    Tmr_Entra_Princ.start();
    // Every start with the book in place is counted, once the first page is on screen: the
    // count waits for the disk, the reader need not.
    m_startCountPending = check.ok();
    // Should the first page never finish loading, the rest is built anyway.
    QTimer::singleShot(1500, this, [this] { FinishStartUp(); });
}

void TFrmPrincipal::FinishStartUp()
{
    if (!m_startUpPending)
        return;
    m_startUpPending = false;
    guarded(QStringLiteral("Erro[P13]: "), [this] {
        CountStart();
        st.v_html_indice_geral = Indice_Geral(*m_cnx, st);
        st.v_html_indice_analitico = Indice_Analitico(*m_cnx, st, QString());
        st.v_html_indice_liturgico = Indice_Liturgico(*m_cnx, st, st.v_ano_lit_atual);
        m_index->PrepareIndexViews();
        const QString kind = std::exchange(m_prefs->restoreIndex, QString());
        if (!kind.isEmpty() && kind != QLatin1String("I"))
            m_index->TrocaIndice(kind);
    });
}

void TFrmPrincipal::CountStart()
{
    if (!m_startCountPending)
        return;
    m_startCountPending = false;
    RegistraAcesso(QStringLiteral("RAA"), true);
}

void TFrmPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    guarded(QStringLiteral("Erro[P13]: "), [this] {
        // Maximised at the first start, and after as the reader left it.
        if (!m_prefs->values.windowGeometry || m_prefs->values.maximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
            // Without a window manager nothing maximises the window: fill the screen ourselves.
            if (QScreen* s = screen(); s && size().width() < s->availableGeometry().width() / 2)
                setGeometry(s->availableGeometry());
        }
        VertScrollBox->setVisible(true);
        Pnl_Abertura->setVisible(false);
    });
}

void TFrmPrincipal::Tmr_Entra_PrincTimer()
{
    guarded(QStringLiteral("Erro [P69]: "), [this] {
        Tmr_Entra_Princ.stop();
        // The feature switches decide which icons the pages offer and which buttons show.
        if (GetHabilita_MarcaTexto_Assunto(*m_cnx, st) == QLatin1String("Ok"))
            m_menu->ShowFeatureSwitches();
        guarded(QStringLiteral("Erro [P70]: "),
                [this] { m_menu->Ajusta_Habilita_CadAssunto_MarcaTexto(); });
    });
}

void TFrmPrincipal::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    guarded(QStringLiteral("Erro [MV]: "), [this] {
        Rct_Fundo_Padrao->setGeometry(centralWidget()->rect());
        if (!MultiView1->isVisible())
            return;
        const QRect shown = m_menu->SideMenuGeometry(true);
        MultiView1->setFixedWidth(shown.width());
        if (m_menuSlide->state() != QAbstractAnimation::Running)
            MultiView1->setGeometry(shown);
        else
            MultiView1->resize(shown.size());
    });
}

// ---------------------------------------------------------------------------------------------
// Notices

Clock& TFrmPrincipal::clock()
{
    return m_ownClock ? *m_ownClock : const_cast<Clock&>(*m_deps.clock);
}

void TFrmPrincipal::Toast(const QString& pMsg, int /*pDuration*/)
{
    // A notice that fails is dropped; a notice never reports itself.
    if (m_inToast)
        return;
    m_inToast = true;
    try {
        if (m_notifier)
            Notifica_Windows(*m_notifier, pMsg, false);
        else
            ShowInWindowNotice(kTituloAviso, pMsg);
    } catch (...) {
    }
    m_inToast = false;
}

void TFrmPrincipal::ShowInWindowNotice(const QString& /*title*/, const QString& body, bool failure)
{
    if (!m_overlay)
        m_overlay = new NoticeOverlay(this);
    m_overlay->ShowNotice(body, failure ? NoticeOverlay::Kind::Failure : NoticeOverlay::Kind::Auto);
}

void TFrmPrincipal::guarded(const QString& prefix, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        Toast(prefix + QString::fromUtf8(e.what()), 3);
    } catch (...) {
        Toast(prefix + QStringLiteral("erro desconhecido"), 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Side menu

bool TFrmPrincipal::SideMenuShown() const
{
    return m_menu->SideMenuShown();
}

bool TFrmPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    // The side menu's: the menu following the option buttons, a press outside it.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::MouseButtonPress) &&
        m_menu && m_menu->FilterEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Header

void TFrmPrincipal::Btn_Sair_Click()
{
    // With a header or title bar collapsed the button brings it back; otherwise it ends the
    // program.
    if (Btn_Sair->property("look").toString() != QStringLiteral("btn_desce") ||
        (!m_nav->fActiveForm && !st.v_frm_Tp.isEmpty())) {
        // The second click of a double click on the restore arrow is not an exit.
        if (m_headerRestoredAt.isValid() && m_headerRestoredAt.msecsTo(clock().Now()) < 500 &&
            m_headerRestoredAt.msecsTo(clock().Now()) >= 0)
            return;
        // A screen on top closes first; the window follows once its opening has returned.
        if (auto* screen = qobject_cast<TFrmDetalhe*>(m_nav->fActiveForm.data())) {
            screen->CloseScreen();
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
        close();
        return;
    }
    if (st.v_frm_Tp.isEmpty()) {
        m_index->RestoreHeader();
    } else if (auto* screen = qobject_cast<TFrmDetalhe*>(m_nav->fActiveForm.data())) {
        static const QStringList types{QStringLiteral("FAV"),  QStringLiteral("PESQ"),
                                       QStringLiteral("G"),    QStringLiteral("L"),
                                       QStringLiteral("A"),    QStringLiteral("I"),
                                       QStringLiteral("T"),    QStringLiteral("MCT"),
                                       QStringLiteral("COMP"), QStringLiteral("CLM")};
        if (types.contains(st.v_frm_Tp))
            screen->RestoreCollapsed();
    }
    if (st.v_frm_Tp.isEmpty() ||
        (m_nav->fActiveForm && m_nav->fActiveForm == m_nav->fActiveForm_det))
        SetLook(Btn_Sair, "btn_sair");
    m_headerRestoredAt = clock().Now();
}

bool TFrmPrincipal::ExitButtonCollapsed() const
{
    return Btn_Sair->property("look").toString() == QLatin1String("btn_desce");
}

void TFrmPrincipal::SetExitButtonCollapsed(bool collapsed)
{
    SetLook(Btn_Sair, collapsed ? "btn_desce" : "btn_sair");
}

void TFrmPrincipal::SetExitButtonShown(bool shown)
{
    Btn_Sair->setVisible(shown);
}

void TFrmPrincipal::ShowIndexPane()
{
    Rct_Fundo_Padrao->setVisible(false);
    Pnl_WB->setVisible(true);
}

QWidget* TFrmPrincipal::ActiveScreen() const
{
    return m_nav->fActiveForm;
}

void TFrmPrincipal::SetActiveScreen(QWidget* screen)
{
    m_nav->fActiveForm = screen;
}

QWidget* TFrmPrincipal::ReadingScreen() const
{
    return m_nav->fActiveForm_det;
}

QWidget* TFrmPrincipal::ContinuedReadingScreen() const
{
    return m_nav->fActiveForm_cont_leit;
}

QWidget* TFrmPrincipal::SearchDetailScreen() const
{
    return m_nav->fActiveForm_det_pesq;
}

void TFrmPrincipal::ClosedToIndex()
{
    m_nav->ClosedToIndex();
    // The screen may have changed the search switches.
    m_prefs->Save();
}

bool TFrmPrincipal::HoldsLink(QWidget* screen, std::function<void()> follow)
{
    return m_nav->HoldsLink(screen, std::move(follow));
}

void TFrmPrincipal::AfterReturnGuards(std::function<void()> action)
{
    m_nav->AfterReturnGuards(std::move(action));
}

void TFrmPrincipal::TakeFocus()
{
    // The index page takes the keys, unless the reader is typing in the window.
    QWidget* view = WB_Indice->widget();
    if (view && view->isVisible() && !TakesTyping(QApplication::focusWidget()))
        view->setFocus();
}

void TFrmPrincipal::ClosedTo(QWidget* under, bool holdLinks)
{
    m_nav->ClosedTo(under, holdLinks);
    m_prefs->Save();
}

void TFrmPrincipal::FormOpen(ScreenClass aForm, const QString& p_html, const QString& p_assunto,
                             const QString& p_tit, const QString& p_pesq,
                             const QString& p_fecha_frm_atual,
                             const QString& p_numero_cont_leit_mrc,
                             const QString& p_numero_cont_leit_int)
{
    m_nav->FormOpen(aForm, p_html, p_assunto, p_tit, p_pesq, p_fecha_frm_atual,
                    p_numero_cont_leit_mrc, p_numero_cont_leit_int);
}

bool TFrmPrincipal::IndexHeaderShown() const
{
    return Pnl_Cab_Princ->isVisibleTo(const_cast<TFrmPrincipal*>(this));
}

void TFrmPrincipal::HandleBackKey()
{
    guarded(QStringLiteral("Erro[P34]: "), [this] { BackKey(); });
}

// ---------------------------------------------------------------------------------------------
// Back key

void TFrmPrincipal::keyReleaseEvent(QKeyEvent* event)
{
    // A desktop keyboard has no back key; Escape takes its place.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        bool consumed = false;
        guarded(QStringLiteral("Erro[P34]: "), [&] { consumed = BackKey(); });
        if (consumed) {
            event->accept();
            return;
        }
    }
    QMainWindow::keyReleaseEvent(event);
}

bool TFrmPrincipal::BackKey()
{
    if (MultiView1->isVisible()) {
        m_menu->HideSideMenu();
        return true;
    }
    if (st.v_frm_Tp.isEmpty()) {
        // On the main screen the key only brings a collapsed header back, as the exit button
        // would; it never ends the program (the exit button and the window's close do).
        if (Btn_Sair->property("look").toString() == QStringLiteral("btn_desce"))
            Btn_Sair_Click();
        return true;
    }

    // A screen is open: it knows what the key closes first.
    auto* screen = dynamic_cast<Screen*>(m_nav->fActiveForm.data());
    if (!screen)
        throw std::runtime_error("a tela aberta não foi encontrada");
    screen->BackKey();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text size

void TFrmPrincipal::LetraMaior()
{
    StepTextSize(true);
}

void TFrmPrincipal::LetraMenor()
{
    StepTextSize(false);
}

bool TFrmPrincipal::StepTextSize(bool larger)
{
    const QString prefix = larger ? QStringLiteral("Erro[P50]: ") : QStringLiteral("Erro[P51]: ");
    bool applied = false;
    guarded(prefix, [&] { applied = ApplyTextSizeStep(larger, true); });
    if (applied)
        m_prefs->Save();
    return applied;
}

bool TFrmPrincipal::ApplyTextSizeStep(bool larger, bool onPage)
{
    const TextSizeChange change =
        ChangeTextSize(st, *m_notices, larger ? TextSizeStep::Larger : TextSizeStep::Smaller);
    if (!change.applied)
        return false;
    for (FitLabel* l : std::as_const(m_sizedLabels))
        l->SetNominalPixelSize(l->NominalPixelSize() + change.labelPoints);
    // The filter items follow the upper partner-site label, one point above it on "A+"
    // and one below on "A-".
    IndexPane::Ajusta_Font_ComboBox(Cmb_Filtro_Letra,
                                    m_partnerLabelTop->NominalPixelSize() + change.labelPoints);
    if (onPage) {
        for (const QString& script : change.indexScripts)
            m_index->RunOnIndexViews(script);
        m_index->TextSizeChanged();
    }
    // An open header follows its captions' height.
    if (Pnl_Cab_Princ->isVisible() && FA_Pnl_Ind->state() != QAbstractAnimation::Running)
        Pnl_Cab_Princ->setMaximumHeight(QWIDGETSIZE_MAX);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Night reading

bool TFrmPrincipal::NightReadingOn() const
{
    return m_night->On();
}

void TFrmPrincipal::SetNightReading(bool on)
{
    guarded(QStringLiteral("Erro [NT]: "), [&] {
        ApplyNightReading(on);
        m_prefs->values.nightReading = on;
        m_prefs->Save();
    });
}

void TFrmPrincipal::ApplyNightReading(bool on)
{
    m_night->Apply(on);
    if (Switch_Noturno) {
        const QSignalBlocker quiet(Switch_Noturno);
        Switch_Noturno->setChecked(on);
        Lbl_Noturno_On->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
    }
}

bool TFrmPrincipal::DesktopDark() const
{
    return m_deps.desktopPrefersDark ? m_deps.desktopPrefersDark() : DesktopPrefersDark();
}

// ---------------------------------------------------------------------------------------------
// Feature switches

void TFrmPrincipal::closeEvent(QCloseEvent* event)
{
    guarded(QStringLiteral("Erro[P13]: "), [this] {
        // A start closed before its first page showed still counts.
        CountStart();
        // Marked readings left behind are recalled by a desktop notification.
        if (st.v_hab_marca_texto == QLatin1String("1"))
            VerificaMarcaTexto(*m_cnx, st, *m_notices, m_notifier, QStringLiteral("N"));
    });
    m_prefs->Save();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Access counters, backup and restore

QString TFrmPrincipal::RegistraAcesso(const QString& p_ac, bool /*p_atual_versao*/)
{
    // Counted at once; reported and the version asked for off this thread.
    return CountAndRegister(*m_cnx, m_registry.get(), p_ac);
}

// ---------------------------------------------------------------------------------------------
// Sharing and the partner sites

QString TFrmPrincipal::Setting(const QString& key) const
{
    return m_settings ? m_settings->Value(key) : QString();
}

void TFrmPrincipal::Share(ShareChannel channel, const QString& text, const QString& /*number*/,
                          const QString& type)
{
    m_share->Share(channel, text, type);
}

// ---------------------------------------------------------------------------------------------
// Index view

} // namespace fidario
