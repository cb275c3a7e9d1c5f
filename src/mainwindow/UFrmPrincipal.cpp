#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/index_pane.h"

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
#include "widgets/ui_helpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// The screens' pictures and style sheet live in a resource of the fidario_ui library.
static void initUiResources()
{
    Q_INIT_RESOURCE(ui);
}

namespace fidario
{

namespace
{

// The short notices, message boxes and questions of the main window.
class WindowNotices final : public Notices
{
public:
    explicit WindowNotices(TFrmPrincipal& w) : m_w(w) {}
    void Toast(const QString& pMsg, int pDuration) override { m_w.Toast(pMsg, pDuration); }
    void MessageBox(const QString& text) override
    {
        Box(QMessageBox::Information, text, QMessageBox::Ok);
    }
    bool Question(const QString& text) override
    {
        return Box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }

private:
    // A modal box over the window on top, its buttons named in Portuguese.
    int Box(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
    {
        QMessageBox box(icon, QStringLiteral("Fidario"), text, buttons,
                        QApplication::activeWindow() ? QApplication::activeWindow() : &m_w);
        // Messages carry the reader's subjects and the engine's texts: never markup.
        box.setTextFormat(Qt::PlainText);
        for (auto [button, name] :
             {std::pair{QMessageBox::Ok, "OK"}, std::pair{QMessageBox::Yes, "Sim"},
              std::pair{QMessageBox::No, "Não"}}) {
            if (QAbstractButton* b = box.button(button)) {
                b->setText(QString::fromUtf8(name));
                b->setAccessibleName(QString::fromUtf8(name));
            }
        }
        return box.exec();
    }

    TFrmPrincipal& m_w;
};

// An SVG picture centred in the widget, rendered when painted.
class SvgPicture : public QWidget
{
public:
    SvgPicture(QString file, QSize size) : m_file(std::move(file)), m_size(size) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QSvgRenderer r(m_file);
        QPainter p(this);
        r.render(&p, QRectF(QPointF((width() - m_size.width()) / 2.0,
                                    (height() - m_size.height()) / 2.0),
                            m_size));
    }

private:
    QString m_file;
    QSize m_size;
};

// A label that reports clicks, so a side-menu caption can act like its row's button.
class ClickLabel : public FitLabel
{
public:
    using FitLabel::FitLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            onClick();
        FitLabel::mouseReleaseEvent(e);
    }
};

} // namespace

TFrmPrincipal::TFrmPrincipal(MainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent), m_deps(std::move(deps))
{
    initUiResources();
    if (m_deps.workingDir.isEmpty())
        m_deps.workingDir = QDir::currentPath();
    if (!m_deps.clock)
        m_ownClock = std::make_unique<SystemClock>();
    m_notices = std::make_unique<WindowNotices>(*this);
    m_cnx = std::make_unique<Connections>(st, *m_notices, clock());
    m_index = std::make_unique<IndexPane>(*this);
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

    QFile qss(QStringLiteral(":/ui/fidario.qss"));
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(qss.readAll()));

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
          TimerSpec{&Tmr_Volta_Pra_Princ, "Tmr_Volta_Pra_Princ", 1000, true},
          TimerSpec{&Tmr_Volta_Pra_Detalhe, "Tmr_Volta_Pra_Detalhe", 3000, true},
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
    connect(&Tmr_Volta_Pra_Princ, &QTimer::timeout, this, &TFrmPrincipal::Tmr_Volta_Pra_PrincTimer);
    connect(&Tmr_Volta_Pra_Detalhe, &QTimer::timeout, this,
            &TFrmPrincipal::Tmr_Volta_Pra_DetalheTimer);
    connect(&Timer_Fim_Cont_Leit, &QTimer::timeout, this, &TFrmPrincipal::Timer_Fim_Cont_LeitTimer);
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
}

TFrmPrincipal::~TFrmPrincipal()
{
    // A request still on its way is abandoned; nothing it would say is shown any more.
    m_registry.reset();
    // The filter's list may close as its box goes, after this window's own part is gone.
    m_index->Detach();
    disconnect(Cmb_Filtro_Letra, nullptr, this, nullptr);
    // Views and screens go before the connections they use.
    m_recovery.reset();
    m_indexView.reset();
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
    cab->addWidget(BuildOptionButtons());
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
    m_indexView = m_deps.viewFactory(Pnl_WB);
    WB_Indice = m_indexView.get();
    PutViewInBox(*WB_Indice, Pnl_WB, QStringLiteral("WB_Indice"));
    main->addWidget(Pnl_WB, 1);
    // Takes the room of the index view while the side menu hides it, so the header stays put.
    main->addStretch(0);

    connect(WB_Indice, &HtmlView::navigationRequested, this,
            [this](const QString& address) { m_index->WB_IndiceNavigationRequested(address); });
    connect(WB_Indice, &HtmlView::loadFinished, this, &TFrmPrincipal::indexPageLoaded);
    // A load that goes wrong re-dispatches the link once and, after repeated failures, puts
    // the last index page back.
    m_recovery = std::make_unique<ViewRecovery>(
        *WB_Indice, st.v_exec_click_windows, st.v_exec_click_windows_cont,
        [this](const QString& address) { m_index->WB_IndiceNavigationRequested(address); },
        [this] {
            return ApplyTextSize(m_index->StoredIndexPage(st.v_ind_tela_ini),
                                 st.v_tam_letra_web_str);
        });
    // An error raised by the re-dispatch is dropped: the link handler reports its own.
    connect(WB_Indice, &HtmlView::loadFailed, this, [this] { m_recovery->OnLoadFailed(); });
    connect(WB_Indice, &HtmlView::loadFinished, this, [this] {
        // The first page is on screen: build what start-up left for later, before anything
        // else the reader does is handled.
        if (m_startUpPending)
            QTimer::singleShot(0, this, [this] { FinishStartUp(); });
        try {
            m_recovery->OnLoadFinished();
            if (st.v_pos_marca_leitura)
                Tmr_Posiciona_Num.start();
            WB_Indice->setVisible(true);
        } catch (...) {
            // Errors of a finished load are dropped.
        }
    });

    BuildSideMenu(central);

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

QWidget* TFrmPrincipal::BuildOptionButtons()
{
    GPL_Btn_Opcoes = new QWidget;
    GPL_Btn_Opcoes->setObjectName(QStringLiteral("GPL_Btn_Opcoes"));
    GPL_Btn_Opcoes->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(GPL_Btn_Opcoes);
    grid->setContentsMargins(4, 2, 4, 2);
    Btn_Menu_Princ = iconButton(QStringLiteral("Btn_Menu_Princ"), QStringLiteral("menu"),
                                QStringLiteral("Menu"));
    Btn_Pesq = iconButton(QStringLiteral("Btn_Pesq"), QStringLiteral("pesquisa"),
                          QStringLiteral("Pesquisar"));
    Btn_Fav = iconButton(QStringLiteral("Btn_Fav"), QStringLiteral("estrela"),
                         QStringLiteral("Favoritos"));
    Btn_Marc_Texto = iconButton(QStringLiteral("Btn_Marc_Texto"), QStringLiteral("marcador"),
                                QStringLiteral("Leituras marcadas"));
    Btn_ShowHide_Pnl_Ind =
        iconButton(QStringLiteral("Btn_ShowHide_Pnl_Ind"), QStringLiteral("recolhe"),
                   QStringLiteral("Esconder os índices"));
    Btn_Fav->setIcon(ImageList1.value(0));
    Btn_Marc_Texto->setIcon(ImageList1.value(1));
    int column = 0;
    for (QToolButton* b : {Btn_Menu_Princ, Btn_Pesq, Btn_Fav, Btn_Marc_Texto, Btn_ShowHide_Pnl_Ind})
        grid->addWidget(b, 0, column++, Qt::AlignCenter);

    connect(Btn_Menu_Princ, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro [MV]: "), [this] { Btn_Menu_PrincClick(); }); });
    connect(Btn_ShowHide_Pnl_Ind, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro [P61]: "), [this] { Btn_ShowHide_Pnl_IndClick(); });
    });
    // Search, favorites and marked readings: each opens the reading screen with its page,
    // unless another operation is under way.
    auto open = [this](QToolButton* button, const char* prefix, const char* kind, const char* type,
                       const char* title) {
        connect(button, &QToolButton::clicked, this, [=, this] {
            guarded(QString::fromLatin1(prefix), [=, this] {
                if (st.v_exec_proc)
                    return;
                st.v_ind = QString::fromLatin1(kind);
                FormOpen(ScreenClass::TFrmDetalhe, QString(), QString::fromLatin1(type),
                         QString::fromUtf8(title), QString(), QString::fromLatin1(type), QString(),
                         QString());
            });
        });
    };
    open(Btn_Pesq, "Erro[P40]: ", "P", "PESQ", "Pesquisa");
    open(Btn_Fav, "Erro[P39]: ", "F", "FAV", "Favoritos");
    open(Btn_Marc_Texto, "Erro[P40]: ", "M", "MCT", "Leituras Marcadas");
    GPL_Btn_Opcoes->installEventFilter(this);
    return GPL_Btn_Opcoes;
}

void TFrmPrincipal::BuildSideMenu(QWidget* host)
{
    MultiView1 = new QFrame(host);
    MultiView1->setObjectName(QStringLiteral("MultiView1"));
    MultiView1->setAttribute(Qt::WA_StyledBackground);
    // The menu scrolls up and down and never sideways: its captions wrap instead.
    auto* scroll = new QScrollArea(MultiView1);
    scroll->setObjectName(QStringLiteral("MultiView1_Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { "
                                         "background: transparent; }"));
    auto* outer = new QVBoxLayout(MultiView1);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto section = [&](const QString& caption) {
        auto* l = new FitLabel(caption);
        l->setProperty("role", QStringLiteral("section"));
        setFontSize(l, 17);
        v->addWidget(l);
        m_sizedLabels << l;
        return l;
    };
    // One row: caption and its controls. The caption reacts like the row's control unless the
    // row says otherwise.
    auto row = [&](const QString& caption, QList<QWidget*> controls,
                   std::function<void()> labelAction) {
        auto* r = new QWidget;
        r->setProperty("role", QStringLiteral("menurow"));
        r->setAttribute(Qt::WA_StyledBackground);
        r->setMinimumHeight(48);
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(14, 4, 10, 4);
        auto* l = new ClickLabel(caption);
        l->setProperty("role", QStringLiteral("menulabel"));
        setFontSize(l, 16);
        if (labelAction) {
            l->onClick = labelAction;
            l->setCursor(Qt::PointingHandCursor);
        }
        h->addWidget(l, 1);
        for (QWidget* c : controls)
            h->addWidget(c);
        v->addWidget(r);
        m_sizedLabels << l;
        return std::pair<QWidget*, FitLabel*>{r, l};
    };
    auto toggle = [](const QString& name, const QString& spoken) {
        auto* s = new QCheckBox;
        s->setObjectName(name);
        s->setAccessibleName(spoken);
        s->setCursor(Qt::PointingHandCursor);
        return s;
    };

    section(QStringLiteral("Opções"));
    Button1 = menuButton(QStringLiteral("Button1"), QStringLiteral("A-"),
                         QStringLiteral("Diminuir o tamanho da letra"));
    Button2 = menuButton(QStringLiteral("Button2"), QStringLiteral("A+"),
                         QStringLiteral("Aumentar o tamanho da letra"));
    connect(Button1, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P43]: "), [this] { LetraMenor(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P44]: "), [this] { LetraMaior(); }); });
    row(QStringLiteral("Tamanho da letra"), {Button1, Button2}, nullptr);

    Btn_Contato = iconButton(QStringLiteral("Btn_Contato"), QStringLiteral("contato"),
                             QStringLiteral("Informar erro/sugestão"), 28);
    auto Btn_ContatoClick = [this] {
        guarded(QStringLiteral("Erro[P53]: "), [this] {
            HideSideMenu();
            FormOpen(ScreenClass::TFrmContato, QString(), QStringLiteral("CONT"),
                     QStringLiteral("Contato"), QString(), QString(), QString(), QString());
        });
    };
    connect(Btn_Contato, &QToolButton::clicked, this, Btn_ContatoClick);
    row(QStringLiteral("Informar erro/sugestão"), {Btn_Contato}, Btn_ContatoClick);

    // A click on a switch's caption stores the switch's state again, as it stands.
    Switch3 = toggle(QStringLiteral("Switch3"), QStringLiteral("Cadastro de Assunto"));
    Lbl_Cad_Ass_on = new QLabel(QStringLiteral("On"));
    Lbl_Cad_Ass_on->setObjectName(QStringLiteral("Lbl_Cad_Ass_on"));
    Btn_Cad_Assunto = row(QStringLiteral("Cadastro de Assunto"), {Switch3, Lbl_Cad_Ass_on}, [this] {
                          Switch3Switch();
                      }).second;
    Btn_Cad_Assunto->setObjectName(QStringLiteral("Btn_Cad_Assunto"));
    Switch1 = toggle(QStringLiteral("Switch1"), QStringLiteral("Marca texto/leitura"));
    Lbl_Marca_Texto_On = new QLabel(QStringLiteral("On"));
    Lbl_Marca_Texto_On->setObjectName(QStringLiteral("Lbl_Marca_Texto_On"));
    Btn_Marca_texto =
        row(QStringLiteral("Marca texto/leitura"), {Switch1, Lbl_Marca_Texto_On}, [this] {
            Switch1Switch();
        }).second;
    Btn_Marca_texto->setObjectName(QStringLiteral("Btn_Marca_texto"));
    connect(Switch1, &QCheckBox::toggled, this, [this] { Switch1Switch(); });
    connect(Switch3, &QCheckBox::toggled, this, [this] { Switch3Switch(); });

    Image4 = iconButton(QStringLiteral("Image4"), QStringLiteral("compartilhar"),
                        QStringLiteral("Compartilhar Aplicativo"), 28);
    Img_Fb_Princ = iconButton(QStringLiteral("Img_Fb_Princ"), QStringLiteral("compartilhar"),
                              QStringLiteral("Compartilhar no Facebook"), 28);
    auto share = [this] {
        guarded(QStringLiteral("Erro[P17]: "), [this] {
            HideSideMenu();
            FormOpen(ScreenClass::TFrmDetalhe, QString(), QStringLiteral("COMP"), QString(),
                     QString(), QString(), QString(), QString());
        });
    };
    connect(Image4, &QToolButton::clicked, this, share);
    row(QStringLiteral("Compartilhar Aplicativo"), {Image4, Img_Fb_Princ}, share);

    Btn_Aval = iconButton(QStringLiteral("Btn_Aval"), QStringLiteral("estrela_cheia"),
                          QStringLiteral("Avaliar o aplicativo"), 28);
    Btn_Aval->setIcon(ImageList1.value(3));
    Row_Aval =
        row(QStringLiteral("Nos ajude avaliando o App no Google Play"), {Btn_Aval}, [] {}).first;
    Row_Aval->setObjectName(QStringLiteral("Row_Aval"));

    Pnl_Cad = section(QStringLiteral("Cadastro"));
    Pnl_Cad->setObjectName(QStringLiteral("Pnl_Cad"));
    SpeedButton1 = iconButton(QStringLiteral("SpeedButton1"), QStringLiteral("assunto"),
                              QStringLiteral("Assunto"), 28);
    SpeedButton1->setIcon(ImageList1.value(2));
    auto subjects = [this](const QString& prefix) {
        guarded(prefix, [this] {
            HideSideMenu();
            FormOpen(ScreenClass::TFrmAssuntoFav, QString(), QStringLiteral("ASS"),
                     QStringLiteral("Assunto"), QString(), QStringLiteral("ASS"), QString(),
                     QString());
        });
    };
    connect(SpeedButton1, &QToolButton::clicked, this,
            [subjects] { subjects(QStringLiteral("Erro [P82]: ")); });
    auto [cadRow, cadLabel] = row(QStringLiteral("Assunto"), {SpeedButton1},
                                  [subjects] { subjects(QStringLiteral("Erro[P46]: ")); });
    m_cadRow = cadRow;
    Lbl_Cad_Ass_MV = cadLabel;
    Lbl_Cad_Ass_MV->setObjectName(QStringLiteral("Lbl_Cad_Ass_MV"));

    m_recommendedSection = section(QStringLiteral("Conteúdo Recomendado"));
    m_recommendedSection->setObjectName(QStringLiteral("Lbl_Conteudo_Recomendado"));
    m_settings = std::make_unique<Settings>(m_deps.workingDir);
    if (m_deps.http)
        m_registry = std::make_unique<AccessRegistry>(*m_settings, *m_deps.http, *m_notices);
    // The partner sites are named by the publisher's settings; an unnamed one is not offered,
    // and the section goes with its last row.
    const QString siteA = m_settings->Value(QStringLiteral("partner_site_1_name"));
    const QString siteB = m_settings->Value(QStringLiteral("partner_site_2_name"));
    Btn_Site_Merov = iconButton(QStringLiteral("Btn_Site_Merov"), QStringLiteral("seta"),
                                QStringLiteral("Site ") + siteA, 26);
    Btn_Site_Tarsen = iconButton(QStringLiteral("Btn_Site_Tarsen"), QStringLiteral("seta"),
                                 QStringLiteral("Site ") + siteB, 26);
    auto [rowA, labelA] = row(QStringLiteral("Site ") + siteA, {Btn_Site_Merov},
                              [this] { Btn_Site_Merov_AcessoClick(); });
    auto [rowB, labelB] = row(QStringLiteral("Site ") + siteB, {Btn_Site_Tarsen},
                              [this] { Btn_Site_Tarsen_AcessoClick(); });
    connect(Btn_Site_Merov, &QToolButton::clicked, this, [this] { Btn_Site_Merov_AcessoClick(); });
    connect(Btn_Site_Tarsen, &QToolButton::clicked, this,
            [this] { Btn_Site_Tarsen_AcessoClick(); });
    m_partnerLabelTop = labelA;
    rowA->setVisible(!siteA.isEmpty());
    rowB->setVisible(!siteB.isEmpty());
    m_recommendedSection->setVisible(!siteA.isEmpty() || !siteB.isEmpty());

    section(QStringLiteral("Backup/Restore"));
    Btn_Criar_Backup = menuButton(QStringLiteral("Btn_Criar_Backup"), QStringLiteral("Criar"),
                                  QStringLiteral("Criar backup"));
    Btn_Restaurar_Backup =
        menuButton(QStringLiteral("Btn_Restaurar_Backup"), QStringLiteral("Restaurar"),
                   QStringLiteral("Restaurar Backup"));
    row(QStringLiteral("Criar backup"), {Btn_Criar_Backup}, nullptr);
    row(QStringLiteral("Restaurar Backup"), {Btn_Restaurar_Backup}, nullptr);
    connect(Btn_Criar_Backup, &QPushButton::clicked, this, [this] { Btn_Criar_BkpClick(); });
    connect(Btn_Restaurar_Backup, &QPushButton::clicked, this,
            [this] { Btn_Restaurar_BkpClick(); });
    v->addStretch(1);

    m_menuSlide = new QPropertyAnimation(MultiView1, "pos", this);
    m_menuSlide->setDuration(400);
    m_menuSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_menuSlide, &QPropertyAnimation::finished, this, [this] {
        if (m_menuSlide->direction() == QAbstractAnimation::Forward)
            guarded(QStringLiteral("Erro [P95]: "), [this] { MultiView1Shown(); });
        else
            guarded(QStringLiteral("Erro [P94]: "), [this] { MultiView1Hidden(); });
    });
    MultiView1->setVisible(false);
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
    st.v_caminho_db = st.v_caminho_app + QStringLiteral("/db");
    st.v_const_bd = st.v_caminho_db + QStringLiteral("/qlx_2000.db");

    Img_Fb_Princ->setVisible(false);
    st.v_realcar = true;
    st.v_pesq_cntx = true;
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
        ShowInWindowNotice(kTituloAviso, check.message, true);
        m_cnx->FDCnx.SetOpenMode(Database::OpenMode::ReadOnly);
    } else {
        // The reader's data of an older book file comes over before anything else is read.
        Verifica_Atualizacao_DB(*m_cnx, st, *m_notices);
    }

    MontaInicioPesq(*m_cnx, st);
    // The switches decide which icons a page offers: read before any page can be opened.
    if (GetHabilita_MarcaTexto_Assunto(*m_cnx, st) == QLatin1String("Ok"))
        ShowFeatureSwitches();

    // The general, analytic and liturgical indexes are built right after the brief index is
    // on screen (FinishStartUp), so the reader sees the first page sooner.
    m_startUpPending = true;

    st.v_exec_proc = true;
    m_index->LoadIndexPage(st.v_html_indice);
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
        setWindowState(windowState() | Qt::WindowMaximized);
        // Without a window manager nothing maximises the window: fill the screen ourselves.
        if (QScreen* s = screen(); s && size().width() < s->availableGeometry().width() / 2)
            setGeometry(s->availableGeometry());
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
            ShowFeatureSwitches();
        guarded(QStringLiteral("Erro [P70]: "),
                [this] { Ajusta_Habilita_CadAssunto_MarcaTexto(); });
    });
}

void TFrmPrincipal::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    guarded(QStringLiteral("Erro [MV]: "), [this] {
        Rct_Fundo_Padrao->setGeometry(centralWidget()->rect());
        if (!MultiView1->isVisible())
            return;
        const QRect shown = SideMenuGeometry(true);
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
    return MultiView1->isVisible() && (m_menuSlide->state() != QAbstractAnimation::Running ||
                                       m_menuSlide->direction() == QAbstractAnimation::Forward);
}

QRect TFrmPrincipal::SideMenuGeometry(bool shown) const
{
    const QWidget* c = centralWidget();
    int top = 0;
    if (GPL_Btn_Opcoes->isVisible())
        top = GPL_Btn_Opcoes->mapTo(c, QPoint(0, GPL_Btn_Opcoes->height())).y();
    else if (Panel_cabecalho->isVisible())
        top = Panel_cabecalho->mapTo(c, QPoint(0, Panel_cabecalho->height())).y();
    // 450 wide as designed; on a narrow window a strip stays free to click the menu away.
    const int width = qMin(450, qMax(200, c->width() - 48));
    return QRect(shown ? 0 : -width, top, width, qMax(0, c->height() - top));
}

void TFrmPrincipal::Btn_Menu_PrincClick()
{
    if (!MultiView1->isVisible())
        ShowSideMenu();
    else
        HideSideMenu();
}

void TFrmPrincipal::ShowSideMenu()
{
    // The header's place must be current: text size changes may still be laying it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect shown = SideMenuGeometry(true);
    MultiView1->setFixedWidth(shown.width());
    MultiView1->setGeometry(SideMenuGeometry(false));
    MultiView1->setVisible(true);
    MultiView1->raise();
    // A click anywhere else in the window closes the menu.
    qApp->installEventFilter(this);
    m_menuSlide->stop();
    m_menuSlide->setDirection(QAbstractAnimation::Forward);
    m_menuSlide->setStartValue(SideMenuGeometry(false).topLeft());
    m_menuSlide->setEndValue(shown.topLeft());
    m_menuSlide->start();
}

void TFrmPrincipal::HideSideMenu()
{
    if (!MultiView1->isVisible())
        return;
    qApp->removeEventFilter(this);
    m_menuSlide->stop();
    m_menuSlide->setDirection(QAbstractAnimation::Backward);
    m_menuSlide->setStartValue(SideMenuGeometry(false).topLeft());
    m_menuSlide->setEndValue(MultiView1->pos());
    m_menuSlide->start();
}

void TFrmPrincipal::MultiView1Shown()
{
    MultiView1->setGeometry(SideMenuGeometry(true));
    Pnl_WB->setVisible(false);
}

void TFrmPrincipal::MultiView1Hidden()
{
    Pnl_WB->setVisible(true);
    MultiView1->setVisible(false);
}

bool TFrmPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    // The open menu follows the option buttons when the header grows or shrinks with the
    // text size.
    if (watched == GPL_Btn_Opcoes &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        MultiView1->isVisible() && m_menuSlide->state() != QAbstractAnimation::Running)
        MultiView1->setGeometry(SideMenuGeometry(true));

    // Only while the side menu is open: a press outside it, in this window, closes it and
    // does nothing else. The menu button toggles the menu itself, and notices stay closable.
    // The place of the press decides, since a press nobody takes travels up to the parents.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && SideMenuShown()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const auto over = [&at](const QWidget* x) {
            return x && x->isVisible() &&
                   QRect(x->mapToGlobal(QPoint(0, 0)), x->size()).contains(at);
        };
        const bool overNotice = m_overlay &&
                                !m_overlay->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                                over(m_overlay);
        if (!over(MultiView1) && !over(Btn_Menu_Princ) && !overNotice) {
            guarded(QStringLiteral("Erro [MV]: "), [this] { HideSideMenu(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Header

int TFrmPrincipal::HeaderHeight() const
{
    QLayout* l = Pnl_Cab_Princ->layout();
    l->activate();
    const int width = Pnl_Cab_Princ->width() > 0 ? Pnl_Cab_Princ->width() : this->width();
    const int h =
        l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
    return qMax(h, 101);
}

void TFrmPrincipal::Btn_ShowHide_Pnl_IndClick()
{
    FA_Pnl_Ind->stop();
    FA_Pnl_Ind->setEndValue(qMax(1, Pnl_Cab_Princ->height()));
    FA_Pnl_Ind->setDirection(QAbstractAnimation::Backward);
    FA_Pnl_Ind->start();
    for (QWidget* w : {GPL_Indices, GPL_Btn_Opcoes, Pnl_Cab_Princ}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    SetLook(Btn_Sair, "btn_desce");
}

void TFrmPrincipal::RestoreHeader()
{
    for (QWidget* w : {GPL_Indices, GPL_Btn_Opcoes, Pnl_Cab_Princ}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    FA_Pnl_Ind->stop();
    FA_Pnl_Ind->setEndValue(HeaderHeight());
    FA_Pnl_Ind->setDirection(QAbstractAnimation::Forward);
    FA_Pnl_Ind->start();
    SetLook(Btn_Sair, "btn_sair");
}

void TFrmPrincipal::Btn_Sair_Click()
{
    // With a header or title bar collapsed the button brings it back; otherwise it ends the
    // program.
    if (Btn_Sair->property("look").toString() != QStringLiteral("btn_desce") ||
        (!fActiveForm && !st.v_frm_Tp.isEmpty())) {
        // The second click of a double click on the restore arrow is not an exit.
        if (m_headerRestoredAt.isValid() && m_headerRestoredAt.msecsTo(clock().Now()) < 500 &&
            m_headerRestoredAt.msecsTo(clock().Now()) >= 0)
            return;
        // A screen on top closes first; the window follows once its opening has returned.
        if (auto* screen = qobject_cast<TFrmDetalhe*>(fActiveForm.data())) {
            screen->CloseScreen();
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
        close();
        return;
    }
    if (st.v_frm_Tp.isEmpty()) {
        RestoreHeader();
    } else if (auto* screen = qobject_cast<TFrmDetalhe*>(fActiveForm.data())) {
        static const QStringList types{QStringLiteral("FAV"),  QStringLiteral("PESQ"),
                                       QStringLiteral("G"),    QStringLiteral("L"),
                                       QStringLiteral("A"),    QStringLiteral("I"),
                                       QStringLiteral("T"),    QStringLiteral("MCT"),
                                       QStringLiteral("COMP"), QStringLiteral("CLM")};
        if (types.contains(st.v_frm_Tp))
            screen->RestoreCollapsed();
    }
    if (st.v_frm_Tp.isEmpty() || (fActiveForm && fActiveForm == fActiveForm_det))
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

void TFrmPrincipal::ClosedToIndex()
{
    SetExitButtonCollapsed(!IndexHeaderShown());
    Btn_Sair->setVisible(true);
    if (st.v_exec_cont_leit)
        Timer_Fim_Cont_Leit.start();
    else
        ShowIndexPane();
    fActiveForm = nullptr;
    Tmr_Volta_Pra_Princ.start();
}

void TFrmPrincipal::ClosedTo(QWidget* under, bool holdLinks)
{
    fActiveForm = under;
    if (holdLinks)
        Tmr_Volta_Pra_Detalhe.start();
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
        HideSideMenu();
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
    auto* screen = dynamic_cast<Screen*>(fActiveForm.data());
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
    guarded(prefix, [&] {
        const TextSizeChange change =
            ChangeTextSize(st, *m_notices, larger ? TextSizeStep::Larger : TextSizeStep::Smaller);
        if (!change.applied)
            return;
        applied = true;
        for (FitLabel* l : std::as_const(m_sizedLabels))
            l->SetNominalPixelSize(l->NominalPixelSize() + change.labelPoints);
        // The filter items follow the upper partner-site label, one point above it on "A+"
        // and one below on "A-".
        Ajusta_Font_ComboBox(Cmb_Filtro_Letra,
                             m_partnerLabelTop->NominalPixelSize() + change.labelPoints);
        for (const QString& script : change.indexScripts)
            WB_Indice->runScript(script);
        // An open header follows its captions' height.
        if (Pnl_Cab_Princ->isVisible() && FA_Pnl_Ind->state() != QAbstractAnimation::Running)
            Pnl_Cab_Princ->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    return applied;
}

void TFrmPrincipal::Ajusta_Font_ComboBox(QComboBox* p_ComboBox, qreal p_tam)
{
    // Family, style and colour still come from the style; only the size is the items' own,
    // and the box shows the chosen item at the same size.
    QFont font = p_ComboBox->font();
    font.setPixelSize(qRound(p_tam));
    p_ComboBox->setFont(font);
    for (int i = 0; i < p_ComboBox->count(); ++i)
        p_ComboBox->setItemData(i, font, Qt::FontRole);
}

// ---------------------------------------------------------------------------------------------
// Feature switches

void TFrmPrincipal::ShowFeatureSwitches()
{
    // Set with the guard down, so the switches' handlers do not store them back.
    st.v_ajusta_Switch = false;
    const bool subjects = st.v_hab_cad_assunto == QLatin1String("1");
    const bool marks = st.v_hab_marca_texto == QLatin1String("1");
    Switch3->setChecked(subjects);
    Lbl_Cad_Ass_on->setText(subjects ? QStringLiteral("On") : QStringLiteral("Off"));
    Switch1->setChecked(marks);
    Lbl_Marca_Texto_On->setText(marks ? QStringLiteral("On") : QStringLiteral("Off"));
    st.v_ajusta_Switch = true;
}

void TFrmPrincipal::Ajusta_Habilita_CadAssunto_MarcaTexto()
{
    const bool subjects = st.v_hab_cad_assunto == QLatin1String("1");
    for (QWidget* w : {static_cast<QWidget*>(Lbl_Cad_Ass_MV), static_cast<QWidget*>(SpeedButton1),
                       m_cadRow, Pnl_Cad}) {
        w->setVisible(subjects);
        w->setEnabled(subjects);
    }
    // The marked-readings button takes the fourth of the five toolbar columns.
    const bool marks = st.v_hab_marca_texto == QLatin1String("1");
    Btn_Marc_Texto->setVisible(marks);
    Btn_Marc_Texto->setEnabled(marks);
    auto* grid = static_cast<QGridLayout*>(GPL_Btn_Opcoes->layout());
    for (int column = 0; column < 5; ++column)
        grid->setColumnStretch(column, marks ? 20 : (column == 3 ? 0 : 25));
    // With text marks on, the reader is reminded of the readings marked.
    if (marks)
        VerificaMarcaTexto(*m_cnx, st, *m_notices, m_notifier, QStringLiteral("M"));
}

void TFrmPrincipal::closeEvent(QCloseEvent* event)
{
    guarded(QStringLiteral("Erro[P13]: "), [this] {
        // A start closed before its first page showed still counts.
        CountStart();
        // Marked readings left behind are recalled by a desktop notification.
        if (st.v_hab_marca_texto == QLatin1String("1"))
            VerificaMarcaTexto(*m_cnx, st, *m_notices, m_notifier, QStringLiteral("N"));
    });
    QMainWindow::closeEvent(event);
}

void TFrmPrincipal::Switch1Switch()
{
    guarded(QStringLiteral("Erro [P87]: "), [this] {
        if (!st.v_ajusta_Switch)
            return;
        const bool on = Switch1->isChecked();
        const QString result = Atualiza_Hab_CadAssunto_MarcaTexto(
            *m_cnx, QStringLiteral("1"), on ? QStringLiteral("1") : QStringLiteral("0"));
        if (result != QLatin1String("Ok")) {
            Toast(result, 3);
            return;
        }
        Lbl_Marca_Texto_On->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        // The window follows the stored setting a moment later.
        Tmr_Entra_Princ.start();
    });
}

void TFrmPrincipal::Switch3Switch()
{
    guarded(QStringLiteral("Erro [P88]: "), [this] {
        if (!st.v_ajusta_Switch)
            return;
        const bool on = Switch3->isChecked();
        const QString result = Atualiza_Hab_CadAssunto_MarcaTexto(
            *m_cnx, QStringLiteral("2"), on ? QStringLiteral("1") : QStringLiteral("0"));
        if (result != QLatin1String("Ok")) {
            Toast(result, 3);
            return;
        }
        Lbl_Cad_Ass_on->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        Tmr_Entra_Princ.start();
    });
}

// ---------------------------------------------------------------------------------------------
// Access counters, backup and restore

QString TFrmPrincipal::RegistraAcesso(const QString& p_ac, bool /*p_atual_versao*/)
{
    // Counted at once; reported and the version asked for off this thread.
    return CountAndRegister(*m_cnx, m_registry.get(), p_ac);
}

bool TFrmPrincipal::Confirma_Backup()
{
    return m_notices->Question(QStringLiteral("Criar arquivo de backup?"));
}

bool TFrmPrincipal::Confirma_Restaura()
{
    return m_notices->Question(
        QStringLiteral("Restaurar backup? Todos os dados de Favoritos, Leituras Marcadas, e "
                       "Assuntos, serão substituídos pelos dados do arquivo de Backup!"));
}

void TFrmPrincipal::Btn_Criar_BkpClick()
{
    guarded(QStringLiteral("Erro[P55]: "), [this] {
        // Counted whether or not the reader goes on.
        RegistraAcesso(QStringLiteral("CBK"), false);
        if (!Confirma_Backup())
            return;
        m_notices->MessageBox(Backup(*m_cnx, st));
    });
}

void TFrmPrincipal::Btn_Restaurar_BkpClick()
{
    guarded(QStringLiteral("Erro[P58]: "), [this] {
        RegistraAcesso(QStringLiteral("RBK"), false);
        if (!Confirma_Restaura())
            return;
        const RestoreOutcome outcome = RestoreBackup(*m_cnx, st);
        if (outcome.ok) {
            // The restored data shows from now on: the switches as the file had them, and
            // no list page kept from before.
            st.v_html_det_ultima_cons.clear();
            Tmr_Entra_PrincTimer();
            // The file's counts came back with the rest; the restore just made counts too.
            CountAccess(*m_cnx, QStringLiteral("RBK"));
        }
        m_notices->MessageBox(outcome.message);
    });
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

void TFrmPrincipal::Btn_Site_Merov_AcessoClick()
{
    guarded(QStringLiteral("Erro [P86]: "), [this] {
        RegistraAcesso(QStringLiteral("QWB"), false);
        m_share->AbreSite(Setting(QStringLiteral("partner_site_1_address")));
    });
}

void TFrmPrincipal::Btn_Site_Tarsen_AcessoClick()
{
    guarded(QStringLiteral("Erro [P85]: "), [this] {
        RegistraAcesso(QStringLiteral("QWA"), false);
        m_share->AbreSite(Setting(QStringLiteral("partner_site_2_address")));
    });
}

// ---------------------------------------------------------------------------------------------
// Index view

} // namespace fidario
