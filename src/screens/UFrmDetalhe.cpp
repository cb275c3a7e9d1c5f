#include "screens/UFrmDetalhe.h"

#include "online/sharing.h"

#include "annotations/UFrameAssunto.h"
#include "annotations/subject_links.h"

#include "annotations/annotation_store.h"
#include "annotations/favorites_page.h"
#include "core/view_recovery.h"
#include "online/sharing.h"
#include "pages/content_page.h"
#include "pages/link_protocol.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "pages/page_parts.h"
#include "search/search.h"
#include "widgets/fit_label.h"
#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

namespace
{

const QString kVoltar = QStringLiteral("Voltar");
const QString kTituloNota = QStringLiteral("Nota");
const QString kTituloCompartilhar = QStringLiteral("Compartilhar por:");
// A continue-reading or integral-reading link that names no reading this program can open.
const QString kLeituraInvalida =
    QStringLiteral("Não foi possível abrir esta leitura: o endereço da leitura é inválido.");
// The heights the slide-down menus open to, and the title bar's.
constexpr int kMenuHeight = 213;
constexpr int kMenuFavHeight = 160;
constexpr int kTitleBarHeight = 50;

// The screens that list favorites or marked readings.
bool IsFavoritesType(const QString& type)
{
    return type == QLatin1String("FAV") || type == QLatin1String("MCT");
}

// The subject filter: its list opens only when there are subjects to choose.
class SubjectFilterCombo : public QComboBox
{
public:
    std::function<bool()> onOpen;
    void showPopup() override
    {
        if (!onOpen || onOpen())
            QComboBox::showPopup();
    }
};

bool IsListType(const QString& type)
{
    return type == QLatin1String("PESQ") || type == QLatin1String("FAV") ||
           type == QLatin1String("MCT");
}

// A copy of a shown page whose text block `blockId` has the size `size` (em): the page as it
// would have been built at that size, for reloading it later.
QString WithBlockSize(const QString& page, const QString& blockId, const QString& size)
{
    const QString open =
        QStringLiteral("<div id=\"") + blockId + QStringLiteral("\" style=\"font-size: ");
    const qsizetype at = page.indexOf(open);
    if (at < 0)
        return page;
    const qsizetype from = at + open.size();
    const qsizetype end = page.indexOf(QLatin1String("em;"), from);
    if (end < 0 || end - from > 24)
        return page;
    QString out = page;
    out.replace(from, end - from, size);
    return out;
}

// A picture of the screens rendered as a PNG data: address, for the share panel's page.
QString PictureDataUrl(const QString& icon, int size)
{
    QSvgRenderer r(QStringLiteral(":/ui/icons/") + icon + QStringLiteral(".svg"));
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    r.render(&p);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

QString& TFrmDetalhe::StoredPage()
{
    switch (m_mode) {
    case Mode::SearchDetail:
        return st.v_html_det_pesq_ultima_cons;
    case Mode::ContinuousReading:
        return st.v_html_det_cont_leit_ultima_cons;
    case Mode::IntegralReading:
        return st.v_html_det_leit_int_ultima_cons;
    case Mode::Detail:
        break;
    }
    return st.v_html_det_ultima_cons;
}

QString& TFrmDetalhe::LastMarked()
{
    return m_mode == Mode::IntegralReading ? v_Ultimo_Num_Leit_Marcada
                                           : st.v_Ultimo_Num_Leit_Marcada;
}

bool TFrmDetalhe::IsIndexType(const QString& type)
{
    static const QStringList types{QStringLiteral("G"), QStringLiteral("I"), QStringLiteral("T"),
                                   QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("A")};
    return types.contains(type);
}

TFrmDetalhe::TFrmDetalhe(ScreenHost& host, QWidget* parent, Mode mode)
    : QDialog(parent), m_host(host), st(host.State()), m_mode(mode),
      m_searchDetail(mode == Mode::SearchDetail),
      m_readingScreen(mode == Mode::ContinuousReading || mode == Mode::IntegralReading)
{
    struct Timing {
        const char* name;
        int entry, refresh, position;
    };
    // The search detail screen answers sooner: it reruns its search after every change. The
    // reading screens never refresh on a timer.
    const Timing timing = [mode]() -> Timing {
        switch (mode) {
        case Mode::SearchDetail:
            return {"FrmDetalhe_Pesq", 1000, 555, 555};
        case Mode::ContinuousReading:
            return {"FrmDetalhe_Cont_Leit_MTC", 777, 777, 555};
        case Mode::IntegralReading:
            return {"FrmDetalhe_Leit_Int", 777, 555, 777};
        case Mode::Detail:
            break;
        }
        return {"FrmDetalhe", 777, 3000, 777};
    }();
    m_background = SetUpScreen(*this, QString::fromLatin1(timing.name), host.StyleSheet());
    resize(432, m_readingScreen ? 480 : 696);

    for (auto [timer, name, ms] :
         {std::tuple{&Tmr_Entrada, "Tmr_Entrada", timing.entry},
          std::tuple{&Tmr_Atual_WB_Cons, "Tmr_Atual_WB_Cons", timing.refresh},
          std::tuple{&Tmr_Posiciona_Num, "Tmr_Posiciona_Num", timing.position}}) {
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(ms);
        timer->setParent(this);
    }
    Tmr_LoadAssunto.setObjectName(QStringLiteral("Tmr_LoadAssunto"));
    Tmr_LoadAssunto.setInterval(2000);
    Tmr_LoadAssunto.setSingleShot(true);
    Tmr_LoadAssunto.setParent(this);
    connect(&Tmr_LoadAssunto, &QTimer::timeout, this, [this] {
        guarded(QStringLiteral("Erro [24]: "), [this] { LoadAssuntoNow(QStringLiteral("MCT")); });
    });
    m_positionPause.setSingleShot(true);
    m_positionPause.setInterval(kPositionPauseMs);
    m_positionPause.setParent(this);
    connect(&Tmr_Entrada, &QTimer::timeout, this, &TFrmDetalhe::Tmr_EntradaTimer);
    connect(&Tmr_Posiciona_Num, &QTimer::timeout, this, &TFrmDetalhe::Tmr_Posiciona_NumTimer);
    Tmr_Atual_WB_Cons.setSingleShot(true);
    connect(&Tmr_Atual_WB_Cons, &QTimer::timeout, this,
            [this] { guarded(QStringLiteral("Erro [34]: "), [this] { ExecPesq(); }); });
    connect(&m_positionPause, &QTimer::timeout, this, &TFrmDetalhe::PositionStep);

    BuildControls();
    qApp->installEventFilter(this);
    guarded(mode == Mode::ContinuousReading ? QStringLiteral("Erro [MCT-1]: ")
                                            : QStringLiteral("Erro [28]: "),
            [this] { Creation(); });
}

TFrmDetalhe::~TFrmDetalhe()
{
    m_contentRecovery.reset();
    m_noteRecovery.reset();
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
    connect(Btn_Voltar, &QToolButton::clicked, Action_FechaOracao, &QAction::trigger);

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
    m_noteRecovery = std::make_unique<ViewRecovery>(
        *WB_Nota, v_exec_click_windows_nota, v_exec_click_windows_cont_nota,
        [this](const QString& address) { WB_NotaNavigationRequested(address); },
        [this] { return v_html_wb_nota; });
    m_noteRecovery->setErrorSink([this](const QString& message) {
        m_host.Toast(QStringLiteral("Erro[P73]: ") + message, 3);
    });
    connect(WB_Cons, &HtmlView::loadFailed, this, [this] {
        ShowLoadedContent();
        m_contentRecovery->OnLoadFailed();
    });
    connect(WB_Nota, &HtmlView::loadFailed, this, [this] { m_noteRecovery->OnLoadFailed(); });
    connect(WB_Cons, &HtmlView::loadFinished, this, [this] {
        m_contentLoaded = true;
        guarded(QStringLiteral("Erro [44]: "), [this] {
            // The reading screens position once, from their entry timer.
            if (!m_readingScreen)
                Tmr_Entrada.start();
            m_contentRecovery->OnLoadFinished();
        });
        for (const QString& script : std::exchange(m_scrollsAfterLoad, {}))
            WB_Cons->runScript(script);
        ShowLoadedContent();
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

QWidget* TFrmDetalhe::BuildTitleBar()
{
    Pnl_Cab_Menu_Princ = new QWidget;
    Pnl_Cab_Menu_Princ->setObjectName(QStringLiteral("Pnl_Cab_Menu_Princ"));
    Pnl_Cab_Menu_Princ->setAttribute(Qt::WA_StyledBackground);
    Pnl_Cab_Menu_Princ->setMinimumHeight(0);
    Pnl_Cab_Menu_Princ->setMaximumHeight(kTitleBarHeight);
    auto* grid = new QGridLayout(Pnl_Cab_Menu_Princ);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(2);

    Btn_Voltar = backButton();

    Lbl_Titulo_Det = new FitLabel;
    Lbl_Titulo_Det->setObjectName(QStringLiteral("Lbl_Titulo_Det"));
    Lbl_Titulo_Det->setAlignment(Qt::AlignCenter);
    Lbl_Titulo_Det->SetMaxTextHeight(44);
    setFontSize(Lbl_Titulo_Det, 18);
    m_sized << Lbl_Titulo_Det;

    Btn_Menu = iconButton(QStringLiteral("Btn_Menu"), QStringLiteral("menu"),
                          QStringLiteral("Opções"), 30);
    connect(Btn_Menu, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[8]: "), [this] { Btn_MenuClick(); }); });

    GPL_Tam_Letra = new QWidget;
    GPL_Tam_Letra->setObjectName(QStringLiteral("GPL_Tam_Letra"));
    auto* sizes = new QHBoxLayout(GPL_Tam_Letra);
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->setSpacing(4);
    auto sizeButton = [this](const QString& name, const QString& text, const QString& spoken,
                             bool larger) {
        QPushButton* b = menuButton(name, text, spoken);
        connect(b, &QPushButton::clicked, this, [this, larger] { StepTextSize(larger); });
        return b;
    };
    Btn_Menos = sizeButton(QStringLiteral("Btn_Menos"), QStringLiteral("A-"),
                           QStringLiteral("Diminuir o tamanho da letra"), false);
    Btn_Mais = sizeButton(QStringLiteral("Btn_Mais"), QStringLiteral("A+"),
                          QStringLiteral("Aumentar o tamanho da letra"), true);
    sizes->addWidget(Btn_Menos);
    sizes->addWidget(Btn_Mais);
    if (m_readingScreen) {
        // The reading screens know their size buttons by these names.
        Btn_Menos->setObjectName(QStringLiteral("Button5"));
        Btn_Mais->setObjectName(QStringLiteral("Button6"));
    }

    Btn_ShowHide_Pnl_Ind =
        iconButton(QStringLiteral("Btn_ShowHide_Pnl_Ind"), QStringLiteral("recolhe"),
                   QStringLiteral("Esconder a barra de título"), 30);
    connect(Btn_ShowHide_Pnl_Ind, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro[9]: "), [this] { Btn_ShowHide_Pnl_IndClick(); });
    });

    // Back, an empty column, the title, the menu, the text sizes, collapse.
    grid->addWidget(Btn_Voltar, 0, 0);
    grid->setColumnMinimumWidth(1, 4);
    grid->addWidget(Lbl_Titulo_Det, 0, 2);
    grid->setColumnStretch(2, 1);
    grid->addWidget(Btn_Menu, 0, 3);
    grid->addWidget(GPL_Tam_Letra, 0, 4);
    grid->addWidget(Btn_ShowHide_Pnl_Ind, 0, 5);

    FA_Pnl_Cab_Menu_Princ = new QPropertyAnimation(Pnl_Cab_Menu_Princ, "maximumHeight", this);
    FA_Pnl_Cab_Menu_Princ->setStartValue(0);
    FA_Pnl_Cab_Menu_Princ->setEndValue(kTitleBarHeight);
    FA_Pnl_Cab_Menu_Princ->setDuration(400);
    connect(FA_Pnl_Cab_Menu_Princ, &QPropertyAnimation::finished, this, [this] {
        if (FA_Pnl_Cab_Menu_Princ->direction() == QAbstractAnimation::Backward)
            Pnl_Cab_Menu_Princ->setVisible(false);
    });
    return Pnl_Cab_Menu_Princ;
}

QWidget* TFrmDetalhe::BuildSearchBlock()
{
    GPL_Pesq = new QWidget;
    GPL_Pesq->setObjectName(QStringLiteral("GPL_Pesq"));
    GPL_Pesq->setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(GPL_Pesq);
    v->setContentsMargins(8, 4, 8, 4);

    Row_Assunto = new QWidget;
    auto* ar = new QHBoxLayout(Row_Assunto);
    ar->setContentsMargins(0, 0, 0, 0);
    Lbl_Assunto = new QLabel(QStringLiteral("Assunto:"));
    Lbl_Assunto->setObjectName(QStringLiteral("Lbl_Assunto"));
    setFontSize(Lbl_Assunto, 16);
    m_sized << Lbl_Assunto;
    auto* filter = new SubjectFilterCombo;
    // With only "Todos" and "Sem Assunto" there is nothing to choose.
    filter->onOpen = [this] {
        if (Cmb_Assunto->count() > 2)
            return true;
        m_host.Toast(QStringLiteral("Filtro por Assunto indisponível; Não tem Assunto cadastrado!"),
                     3);
        return false;
    };
    Cmb_Assunto = filter;
    Cmb_Assunto->setObjectName(QStringLiteral("Cmb_Assunto"));
    Cmb_Assunto->setAccessibleName(QStringLiteral("Assunto"));
    setFontSize(Cmb_Assunto, 16);
    m_sized << Cmb_Assunto;
    connect(Cmb_Assunto, &QComboBox::activated, this, [this] {
        guarded(QStringLiteral("Erro [24]: "), [this] {
            if (Cmb_Assunto->count() > 2)
                FilterList(Edt_Pesq->text().trimmed());
        });
    });
    Lbl_Assunto->setBuddy(Cmb_Assunto);
    ar->addWidget(Lbl_Assunto);
    ar->addWidget(Cmb_Assunto, 1);
    v->addWidget(Row_Assunto);

    auto* sr = new QHBoxLayout;
    auto* magnifier = new QLabel;
    magnifier->setPixmap(svgPixmap(QStringLiteral("pesquisa"), QSize(24, 24)));
    Edt_Pesq = new QLineEdit;
    Edt_Pesq->setObjectName(QStringLiteral("Edt_Pesq"));
    Edt_Pesq->setAccessibleName(QStringLiteral("Pesquisar"));
    Edt_Pesq->setPlaceholderText(QStringLiteral("Pesquisar"));
    // A search reads no further; a longer text pasted in is cut here, where the reader sees it.
    Edt_Pesq->setMaxLength(kMaxSearchChars);
    setFontSize(Edt_Pesq, 16);
    m_sized << Edt_Pesq;
    Btn_Limpa_Pesq = iconButton(QStringLiteral("Btn_Limpa_Pesq"), QStringLiteral("fechar"),
                                QStringLiteral("Limpar a pesquisa"), 20);
    Btn_Limpa_Pesq->setVisible(false);
    connect(Edt_Pesq, &QLineEdit::returnPressed, this, [this] { ExecPesq(); });
    connect(Edt_Pesq, &QLineEdit::textEdited, this, [this](const QString& text) {
        guarded(QStringLiteral("Erro [25]: "), [&] {
            // A new text is a new search: no reading-mark label any more.
            Btn_Limpa_Pesq->setVisible(!text.isEmpty());
            v_numero_cont_leit_mrc.clear();
            st.v_numero_cont_leit_mrc.clear();
            if (text.isEmpty() && IsFavoritesType(st.v_frm_Tp))
                ExecPesqTodos();
        });
    });
    connect(Btn_Limpa_Pesq, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro [25]: "), [this] {
            Edt_Pesq->clear();
            Btn_Limpa_Pesq->setVisible(false);
            if (IsFavoritesType(st.v_frm_Tp))
                ExecPesqTodos();
            else
                Edt_Pesq->setFocus();
        });
    });
    sr->addWidget(magnifier);
    sr->addWidget(Edt_Pesq, 1);
    sr->addWidget(Btn_Limpa_Pesq);
    v->addLayout(sr);
    GPL_Pesq->setVisible(false);
    return GPL_Pesq;
}

void TFrmDetalhe::BuildMenus()
{
    auto label = [this](const QString& text) {
        auto* l = new FitLabel(text);
        l->setProperty("role", QStringLiteral("menulabel"));
        setFontSize(l, 16);
        m_sized << l;
        return l;
    };
    auto toggle = [](const QString& name, const QString& spoken) {
        auto* s = new QCheckBox;
        s->setObjectName(name);
        s->setAccessibleName(spoken);
        s->setCursor(Qt::PointingHandCursor);
        return s;
    };
    auto onOff = [this](const QString& name) {
        auto* l = new QLabel(QStringLiteral("On"));
        l->setObjectName(name);
        setFontSize(l, 14);
        m_sized << l;
        return l;
    };
    auto sizeRow = [this, &label](QVBoxLayout* v, const QString& suffix) {
        auto* row = new QHBoxLayout;
        row->addWidget(label(QStringLiteral("Tamanho da letra")), 1);
        for (bool larger : {false, true}) {
            QPushButton* b = menuButton(
                (larger ? QStringLiteral("Btn_Mais") : QStringLiteral("Btn_Menos")) + suffix,
                larger ? QStringLiteral("A+") : QStringLiteral("A-"),
                larger ? QStringLiteral("Aumentar o tamanho da letra")
                       : QStringLiteral("Diminuir o tamanho da letra"));
            connect(b, &QPushButton::clicked, this, [this, larger] { StepTextSize(larger); });
            row->addWidget(b);
        }
        v->addLayout(row);
    };
    auto panel = [](const QString& name) {
        auto* p = new QFrame;
        p->setObjectName(name);
        p->setProperty("role", QStringLiteral("slidemenu"));
        p->setAttribute(Qt::WA_StyledBackground);
        p->setMaximumHeight(0);
        p->setVisible(false);
        return p;
    };

    // Search options.
    Pnl_Menu = panel(QStringLiteral("Pnl_Menu"));
    auto* mv = new QVBoxLayout(Pnl_Menu);
    sizeRow(mv, QStringLiteral("_Pesq"));
    auto* r1 = new QHBoxLayout;
    r1->addWidget(label(QStringLiteral("Realça texto na pesquisa")), 1);
    Switch1 = toggle(QStringLiteral("Switch1"), QStringLiteral("Realça texto na pesquisa"));
    Lbl_Switch1 = onOff(QStringLiteral("Lbl_Switch1"));
    r1->addWidget(Lbl_Switch1);
    r1->addWidget(Switch1);
    mv->addLayout(r1);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(label(QStringLiteral("Pesquisa contextual")), 1);
    auto* info = iconButton(QStringLiteral("Btn_Info"), QStringLiteral("nota"),
                            QStringLiteral("Sobre a pesquisa contextual"), 22);
    connect(info, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro[7]: "), [this] {
            m_host.notices().MessageBox(QStringLiteral(
                "Por padrão a pesquisa é feita de forma contextual, considerando a descrição dos "
                "Parágrafos, Itens, Títulos, o texto dos Números, e das Notas. A pesquisa simples "
                "é feita consultando apenas o texto dos Números do Fidario. Selecione a chave ao "
                "lado para ligar ou desligar a pesquisa contextual!"));
        });
    });
    Switch2 = toggle(QStringLiteral("Switch2"), QStringLiteral("Pesquisa contextual"));
    Lbl_Switch2 = onOff(QStringLiteral("Lbl_Switch2"));
    r2->addWidget(info);
    r2->addWidget(Lbl_Switch2);
    r2->addWidget(Switch2);
    mv->addLayout(r2);
    mv->addStretch(1);

    // Reading options.
    Pnl_Menu_Fav = panel(QStringLiteral("Pnl_Menu_Fav"));
    auto* fv = new QVBoxLayout(Pnl_Menu_Fav);
    sizeRow(fv, QStringLiteral("_Fav"));
    Row_Realce_Fav = new QWidget;
    auto* r3 = new QHBoxLayout(Row_Realce_Fav);
    r3->setContentsMargins(0, 0, 0, 0);
    r3->addWidget(label(QStringLiteral("Realça texto na pesquisa")), 1);
    Switch3 = toggle(QStringLiteral("Switch3"), QStringLiteral("Realça texto na pesquisa"));
    Lbl_Switch3 = onOff(QStringLiteral("Lbl_Switch3"));
    r3->addWidget(Lbl_Switch3);
    r3->addWidget(Switch3);
    fv->addWidget(Row_Realce_Fav);
    fv->addStretch(1);

    connect(Switch1, &QCheckBox::toggled, this,
            [this] { guarded(QStringLiteral("Erro [39]: "), [this] { SwitchRealce(Switch1); }); });
    connect(Switch3, &QCheckBox::toggled, this,
            [this] { guarded(QStringLiteral("Erro [41]: "), [this] { SwitchRealce(Switch3); }); });
    connect(Switch2, &QCheckBox::toggled, this, [this](bool on) {
        guarded(QStringLiteral("Erro [40]: "), [this, on] {
            st.v_pesq_cntx = on;
            Lbl_Switch2->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        });
    });

    // The menus hang from the title bar over the page; they are placed by PlaceMenus.
    for (QWidget* p : {Pnl_Menu, Pnl_Menu_Fav})
        p->setParent(this);

    FA_Pnl_Menu = new QPropertyAnimation(Pnl_Menu, "maximumHeight", this);
    FA_Pnl_Menu_Fav = new QPropertyAnimation(Pnl_Menu_Fav, "maximumHeight", this);
    for (auto [anim, p, height, prefix] :
         {std::tuple{FA_Pnl_Menu, Pnl_Menu, kMenuHeight, "Erro[6]: "},
          std::tuple{FA_Pnl_Menu_Fav, Pnl_Menu_Fav, kMenuFavHeight, "Erro[5]: "}}) {
        anim->setStartValue(0);
        anim->setEndValue(height);
        anim->setDuration(400);
        QWidget* target = p;
        QPropertyAnimation* a = anim;
        const QString errorPrefix = QString::fromLatin1(prefix);
        connect(anim, &QPropertyAnimation::valueChanged, this, [this] { PlaceMenus(); });
        connect(anim, &QPropertyAnimation::finished, this, [this, a, target, errorPrefix] {
            guarded(errorPrefix, [a, target] {
                if (a->direction() == QAbstractAnimation::Backward)
                    target->setVisible(false);
            });
        });
    }
}

void TFrmDetalhe::BuildOverlay()
{
    Rct_Lst_Assunto_Base = new QWidget(this);
    Rct_Lst_Assunto_Base->setObjectName(QStringLiteral("Rct_Lst_Assunto_Base"));
    Rct_Lst_Assunto_Base->setAttribute(Qt::WA_StyledBackground);
    auto* base = new QVBoxLayout(Rct_Lst_Assunto_Base);
    base->setContentsMargins(16, 48, 16, 48);

    Rct_Lista_Assunto = new QFrame;
    Rct_Lista_Assunto->setObjectName(QStringLiteral("Rct_Lista_Assunto"));
    Rct_Lista_Assunto->setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(Rct_Lista_Assunto);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("Pnl_Cab_Lst_Ass"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setMinimumHeight(48);
    auto* hv = new QVBoxLayout(header);
    hv->setContentsMargins(6, 2, 6, 2);
    hv->setSpacing(0);
    auto* top = new QHBoxLayout;
    Btn_Img = iconButton(QStringLiteral("Btn_Img"), QStringLiteral("estrela"),
                         QStringLiteral("Favoritos"), 30);
    Btn_Img->setIcon(m_host.TitleIcon(0));
    Lbl_Tit_Inclui_Fav = new FitLabel;
    Lbl_Tit_Inclui_Fav->setObjectName(QStringLiteral("Lbl_Tit_Inclui_Fav"));
    Lbl_Tit_Inclui_Fav->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Tit_Inclui_Fav, 18);
    m_sized << Lbl_Tit_Inclui_Fav;
    SpBtn_Fechar = iconButton(QStringLiteral("SpBtn_Fechar"), QStringLiteral("fechar"),
                              QStringLiteral("Fechar"), 26);
    connect(SpBtn_Fechar, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro [31]: "), [this] {
            // The share panel of a marked search leaves its page as it is; so do a note and the
            // share panel of an integral reading.
            const QString title = Lbl_Tit_Inclui_Fav->text();
            const bool refresh = m_mode == Mode::IntegralReading
                                     ? title != kTituloNota && title != kTituloCompartilhar
                                     : !m_searchDetail || title != kTituloCompartilhar;
            Fim_ListaAssunto(refresh);
        });
    });
    top->addWidget(Btn_Img);
    top->addWidget(Lbl_Tit_Inclui_Fav, 1);
    top->addWidget(SpBtn_Fechar);
    hv->addLayout(top);
    Lbl_Tit_Lst_Ass = new FitLabel(QStringLiteral("Selecione o(s) Assunto(s) para o Número"));
    Lbl_Tit_Lst_Ass->setObjectName(QStringLiteral("Lbl_Tit_Lst_Ass"));
    Lbl_Tit_Lst_Ass->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Tit_Lst_Ass, 15);
    m_sized << Lbl_Tit_Lst_Ass;
    hv->addWidget(Lbl_Tit_Lst_Ass);
    v->addWidget(header);

    Pnl_Nota = new QWidget;
    Pnl_Nota->setObjectName(QStringLiteral("Pnl_Nota"));
    m_noteView = m_host.CreateView(Pnl_Nota);
    WB_Nota = m_noteView.get();
    PutViewInBox(*WB_Nota, Pnl_Nota, QStringLiteral("WB_Nota"), QStringLiteral("Nota"));
    v->addWidget(Pnl_Nota, 1);

    // The subject list: its first row holds the three buttons, the subjects follow.
    Lst_Assunto = new QListWidget;
    Lst_Assunto->setObjectName(QStringLiteral("Lst_Assunto"));
    Lst_Assunto->setAccessibleName(QStringLiteral("Assuntos"));
    // Rows are chosen by their checks, not by selection.
    Lst_Assunto->setSelectionMode(QAbstractItemView::NoSelection);
    Lst_Assunto->setFocusPolicy(Qt::NoFocus);
    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("GridPanelLayout14"));
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(4, 4, 4, 4);
    auto listButton = [](const QString& name, const QString& text) {
        return menuButton(name, text, text, false);
    };
    Btn_Novo_Assunto =
        listButton(QStringLiteral("Btn_Novo_Assunto"), QStringLiteral("Novo Assunto"));
    Btn_Apagar = listButton(QStringLiteral("Btn_Apagar"), QStringLiteral("Retirar de Favoritos"));
    Btn_Sem_Assunto = listButton(QStringLiteral("Btn_Sem_Assunto"), QStringLiteral("Sem Assunto"));
    // The delete button sits in a frame of its own, shown only for a paragraph that already is
    // a favorite (or carries the mark); the other two then share the row.
    Rectangle3 = new QFrame;
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));
    auto* r3 = new QHBoxLayout(Rectangle3);
    r3->setContentsMargins(0, 0, 0, 0);
    r3->addWidget(Btn_Apagar);
    bl->addWidget(Btn_Novo_Assunto, 1);
    bl->addWidget(Rectangle3, 1);
    bl->addWidget(Btn_Sem_Assunto, 1);
    connect(Btn_Novo_Assunto, &QPushButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro ao atualizar lista de Assuntos: "),
                [this] { Btn_Novo_AssuntoClick(); });
    });
    connect(Btn_Apagar, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro [35]: "), [this] { Btn_ApagarClick(); }); });
    connect(Btn_Sem_Assunto, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro [32]: "), [this] { Btn_Sem_AssuntoClick(); }); });
    auto* first = new QListWidgetItem(Lst_Assunto);
    first->setSizeHint(QSize(0, 50));
    Lst_Assunto->setItemWidget(first, buttons);
    Lst_Assunto->setVisible(false);
    v->addWidget(Lst_Assunto, 1);

    // On a wide screen the panel keeps a reading width, centred (see resizeEvent).
    base->addWidget(Rct_Lista_Assunto, 1, Qt::AlignHCenter);
    Rct_Lst_Assunto_Base->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Creation and showing

void TFrmDetalhe::Creation()
{
    for (QWidget* w : std::as_const(m_sized))
        setFontSize(w, fontSize(w) + st.v_tam_letra);
    for (QWidget* p : {Pnl_Menu, Pnl_Menu_Fav}) {
        p->setMaximumHeight(0);
        p->setVisible(false);
    }
    Btn_Limpa_Pesq->setVisible(false);
    Rct_Lst_Assunto_Base->setVisible(false);
    Pnl_Nota->setVisible(false);
    v_btn_faz_novo_ass = true;
    {
        const QSignalBlocker b1(Switch1), b2(Switch2), b3(Switch3);
        Switch1->setChecked(st.v_realcar);
        Switch3->setChecked(st.v_realcar);
        Switch2->setChecked(st.v_pesq_cntx);
    }
    const QString realce = st.v_realcar ? QStringLiteral("On") : QStringLiteral("Off");
    Lbl_Switch1->setText(realce);
    Lbl_Switch3->setText(realce);
    Lbl_Switch2->setText(st.v_pesq_cntx ? QStringLiteral("On") : QStringLiteral("Off"));
    // A header collapsed on the main screen stays collapsed here.
    if (m_host.ExitButtonCollapsed()) {
        Pnl_Cab_Menu_Princ->setVisible(false);
        SetLook(Btn_Sair, "btn_desce", QStringLiteral("Mostrar a barra de título"));
    }
    v_html_wb_nota_comp = BuildSharePage();
    v_ListaAssunto_criada = false;
    switch (m_mode) {
    case Mode::ContinuousReading: {
        v_numero_cont_leit_mrc = st.v_numero_cont_leit_mrc;
        v_num_pos_wb = v_numero_cont_leit_mrc;
        // The marked paragraph shows the icons of a marked one: moving the mark turns them.
        bool ok = false;
        const int marked = v_numero_cont_leit_mrc.toInt(&ok);
        st.v_Ultimo_Num_Leit_Marcada = ok ? QString::number(marked) : QString();
        Tmr_Entrada.start();
        // No second continued reading opens until this one has closed and settled.
        st.v_Volta_Pra_Cont_Leit_Mrc = QStringLiteral("PEND");
        break;
    }
    case Mode::IntegralReading:
        v_num_pos_wb = v_numero_cont_leit_int;
        v_numero_cont_leit_int = st.v_numero_cont_leit_int;
        v_numero_cont_leit_mrc = st.v_numero_cont_leit_mrc;
        v_Ultimo_Num_Leit_Marcada.clear();
        // Opened over the screen on top, which gets its page rebuilt when this one closes.
        m_opener = qobject_cast<TFrmDetalhe*>(m_host.ActiveScreen());
        // The main window reads as an integral reading while this screen is open.
        v_ind_aux = st.v_ind;
        st.v_ind = QStringLiteral("T");
        Tmr_Entrada.start();
        break;
    case Mode::Detail:
    case Mode::SearchDetail:
        if (st.v_ind.isEmpty())
            st.v_ind = st.v_exec_cont_leit ? st.v_ind_cont_leit : st.v_ind_tela_ini;
        m_host.ShowIndexPane();
        st.v_Ultimo_Num_Leit_Marcada.clear();
        Tmr_Entrada.start();
        break;
    }
}

QString TFrmDetalhe::BuildSharePage() const
{
    struct Channel {
        const char* code;
        const char* caption;
        const char* icon;
    };
    static const Channel channels[] = {
        {"ewa", "Whats App", "compartilhar"},
        {"eem", "E-mail", "contato"},
        {"ett", "Twitter", "compartilhar"},
        {"efb", "Facebook (Post)", "compartilhar"},
        {"igd", "Instagram (Direct)", "compartilhar"},
        {"esm", "SMS", "contato"},
    };
    QString page = QStringLiteral("<html><head>") + ViewportLine() + ViewScript() + LinkStyle() +
                   BodyStyle() + QStringLiteral("</head><body>") +
                   TextBlockOpen(QStringLiteral("id_div_comp")) + QStringLiteral("<table>");
    for (const Channel& c : channels) {
        const QString link = shareChannelLink(*linkCodeFromText(QString::fromLatin1(c.code)));
        page += QStringLiteral("<tr><td><a href=\"") + link +
                QStringLiteral("\"><img width=\"43\" "
                               "height=\"43\" src=\"") +
                PictureDataUrl(QString::fromLatin1(c.icon), 43) +
                QStringLiteral("\"></a></td><td><a href=\"") + link + QStringLiteral("\">") +
                QString::fromUtf8(c.caption) + QStringLiteral("</a></td></tr>");
    }
    page += QStringLiteral("</table>") + TextBlockClose() + QStringLiteral("</body></html>");
    return page;
}

void TFrmDetalhe::SetUpForType(const QString& type)
{
    const bool list = IsListType(type);
    // The menu column on the list screens, the text-size column on the others.
    Btn_Menu->setVisible(list);
    GPL_Tam_Letra->setVisible(!list);
    GPL_Pesq->setVisible(list);
    const bool subjects = (type == QLatin1String("FAV") || type == QLatin1String("MCT")) &&
                          st.v_hab_cad_assunto == QLatin1String("1");
    Row_Assunto->setVisible(subjects);
    GPL_Pesq->setFixedHeight(list ? (subjects ? 112 : 56) : 0);
    Line_Separador->setVisible(list);
    Row_Realce_Fav->setVisible(!IsIndexType(type));
    if (type == QLatin1String("COMP")) {
        Edt_Pesq->setVisible(false);
        Edt_Pesq->setEnabled(false);
    }
}

void TFrmDetalhe::LoadContent(const QString& page)
{
    m_shownPage = page;
    m_contentLoaded = false;
    // A large page is laid out once, when it has come in whole, instead of again at every
    // piece the engine has parsed: its view stays hidden until then. On the largest entries
    // this halves the wait. Long lists are the exception: they come in parts, the first
    // small, and hiding the view that holds the previous long list only slows the next.
    if (page.size() > kLaidOutWholeChars && !ComesInParts(page)) {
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
    if (!Rct_Lst_Assunto_Base->isVisible())
        WB_Cons->setVisible(true);
}

void TFrmDetalhe::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The kept page is loaded once the window has its size, right after it is shown.
    QTimer::singleShot(0, this, [this] {
        if (StoredPage() != m_shownPage && !StoredPage().isEmpty())
            LoadContent(StoredPage());
    });
}

void TFrmDetalhe::Tmr_EntradaTimer()
{
    guarded(QStringLiteral("Erro [43]: "), [this] {
        Tmr_Entrada.stop();
        if (m_readingScreen) {
            if (QWidget* w = WB_Cons->widget())
                w->setFocus();
            // The continued reading also goes to its paragraph by number, in case the marker
            // is not on the page (a mark whose place changed).
            const bool continued = m_mode == Mode::ContinuousReading;
            if (continued)
                Tmr_Posiciona_Num.start();
            if (!(continued ? v_numero_cont_leit_mrc : v_numero_cont_leit_int).isEmpty())
                RunScrollScript(QStringLiteral("pos_marca_leitura()"));
            return;
        }
        if (st.v_frm_Tp == QLatin1String("COMP")) {
            Pnl_Cab_Menu_Princ->setVisible(false);
            ShowOverlay(kTituloCompartilhar,
                        ApplyTextSize(v_html_wb_nota_comp, st.v_tam_letra_web_str));
        } else if (st.v_frm_Tp == QLatin1String("PESQ") &&
                   (m_searchDetail || !st.v_pesq_realizada)) {
            Edt_Pesq->setFocus();
        } else if (QWidget* w = WB_Cons->widget()) {
            w->setFocus();
        }
        st.v_pesq_realizada = false;
        if ((!v_numero_cont_leit_mrc.isEmpty() || !v_numero_cont_leit_int.isEmpty()) &&
            st.v_pos_marca_leitura)
            Pos_Marca_Leitura();
    });
}

void TFrmDetalhe::Pos_Marca_Leitura()
{
    guarded(QStringLiteral("Erro [49]: "), [this] {
        st.v_pos_marca_leitura = false;
        // Search pages put "Último lido:" under a marker of its own.
        const bool search = m_searchDetail || st.v_frm_Tp == QLatin1String("PESQ");
        WB_Cons->runScript(search && !v_numero_cont_leit_int.isEmpty()
                               ? QStringLiteral("pos_marca_leitura_ult()")
                               : QStringLiteral("pos_marca_leitura()"));
    });
}

void TFrmDetalhe::RunScrollScript(const QString& script)
{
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
        Tmr_Posiciona_Num.setInterval(555);
        Tmr_Posiciona_Num.stop();
        m_positionStep = 1;
        if (m_searchDetail || m_readingScreen) {
            // Scrolled at once, without the pauses.
            PositionStep();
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
            const int number = v_num_pos_wb.trimmed().toInt(&ok);
            const QString script =
                QStringLiteral("pos_id_num(\"") + QString::number(number) + QStringLiteral("\")");
            if (ok && m_readingScreen)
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
    guarded(QStringLiteral("Erro [45]: "), [&] {
        // While an integral-reading screen closes, links are not taken; a continued reading
        // takes them in any case.
        if (!m_searchDetail && m_mode != Mode::ContinuousReading &&
            st.v_Volta_Pra_Det != QLatin1String("OK"))
            return;
        if (address.trimmed().isEmpty()) {
            m_host.notices().MessageBox(QStringLiteral("Parâmetros da consulta inválidos!"));
            return;
        }
        WB_Cons->setEnabled(false);
        // Whatever happens, the navigation is stopped and the view takes clicks again.
        struct Restore {
            HtmlView* view;
            bool stop;
            ~Restore()
            {
                try {
                    if (stop)
                        view->stop();
                    view->setEnabled(true);
                } catch (...) {
                }
            }
        } restore{WB_Cons, !m_searchDetail};

        // After a favorite or mark changed, the view goes back to its paragraph.
        bool scrollBack = false;
        struct ScrollBack {
            bool& when;
            QTimer& timer;
            ~ScrollBack()
            {
                if (when) {
                    timer.setInterval(1500);
                    timer.start();
                }
            }
        } scroll{scrollBack, Tmr_Posiciona_Num};

        const ReceivedAddress received = receiveAddress(address);
        v_flag = received.tail;
        std::optional<LinkCode> code = contentViewLinkCode(received.tail);
        // A marked search's own mark goes as its marked readings go.
        if (m_searchDetail && code == LinkCode::rmt)
            code = LinkCode::rmm;
        if (!code)
            return;
        const QString& d = received.address;
        switch (*code) {
        case LinkCode::dic:
            WB_Cons->runScript(QStringLiteral("hab_dica()"));
            break;
        case LinkCode::clm:
            // The reading screens read on already.
            if (!m_readingScreen)
                ContinueMarkedReading(d);
            break;
        case LinkCode::lti:
            if (m_mode == Mode::IntegralReading)
                break;
            scrollBack = m_searchDetail || m_mode == Mode::ContinuousReading;
            IntegralReading(d);
            break;
        case LinkCode::cmp: {
            // The number and the text sample, as the link carries them.
            v_url_num_comp = d.mid(7, 5);
            v_num_pos_wb = v_url_num_comp;
            v_url_desc_comp = QStringLiteral("http://") + d.mid(12);
            // The paragraph goes out through the channel chosen in the list.
            v_html_wb_nota = ApplyTextSize(v_html_wb_nota_comp, st.v_tam_letra_web_str);
            ShowOverlay(kTituloCompartilhar, v_html_wb_nota);
            break;
        }
        case LinkCode::vnt: {
            // Part, section, chapter and note as the link carries them; the paragraph to
            // return to is the five characters before the link code.
            const qsizetype dot = d.lastIndexOf(QLatin1Char('.'));
            v_num_pos_wb = dot >= 5 ? d.mid(dot - 5, 5) : QString();
            const QString page =
                ShowNota(m_host.cnx(), st, d.mid(7, 4), d.mid(11, 4), d.mid(15, 4), d.mid(19, 3));
            v_html_wb_nota = page;
            ShowOverlay(kTituloNota, page);
            break;
        }
        case LinkCode::ifv:
        case LinkCode::rfv:
            FavoriteLink(*code, d);
            scrollBack = true;
            break;
        case LinkCode::imt:
        case LinkCode::rmt:
            MarkLink(*code, d);
            scrollBack = true;
            break;
        case LinkCode::rmm:
        case LinkCode::ram:
            MarkedReadingLink(d);
            scrollBack = true;
            break;
        case LinkCode::ifa:
        case LinkCode::rfa:
        case LinkCode::ima:
        case LinkCode::rma:
            SubjectListLink(*code, d);
            break;
        default:
            break;
        }
    });
}

void TFrmDetalhe::FavoriteLink(LinkCode code, const QString& address)
{
    const std::optional<int> number = decodeFavoriteLink(address);
    if (!number)
        return;
    const QString n = QString::number(*number);
    v_num_pos_wb = n;
    const QString script = QStringLiteral("(\"") + n + QStringLiteral("\")");
    if (code == LinkCode::ifv) {
        const QString result = InsereFav(m_host.cnx(), st, QString(), n, QStringLiteral("FAV"),
                                         m_searchDetail ? QStringLiteral("P") : QString());
        if (result != QLatin1String("Ok")) {
            m_host.Toast(result, 3);
            return;
        }
        m_host.Toast(QStringLiteral("\"Número ") + n +
                         (st.v_hab_cad_assunto == QLatin1String("1")
                              ? QStringLiteral("\" incluído em Favoritos (sem assunto)")
                              : QStringLiteral("\" incluído em Favoritos")),
                     3);
        if (m_searchDetail)
            RefreshSearchSoon();
        else
            WB_Cons->runScript(QStringLiteral("ajt_img_fav") + script);
        return;
    }
    const QString result = RetiraFav(m_host.cnx(), st, m_host.Notifier(), QString(), n,
                                     QStringLiteral("FAV"), QString());
    if (result != QLatin1String("Ok")) {
        m_host.Toast(result, 3);
        return;
    }
    m_host.Toast(QStringLiteral("\"Número ") + n + QStringLiteral("\" apagado de Favoritos"), 3);
    if (m_searchDetail) {
        RefreshSearchSoon();
        return;
    }
    WB_Cons->runScript(QStringLiteral("ajt_img_fav") + script);
    WB_Cons->runScript(QStringLiteral("ajt_div_visivel_fav") + script);
}

QString TFrmDetalhe::MarkKind() const
{
    switch (m_mode) {
    case Mode::SearchDetail:
        return QStringLiteral("P");
    case Mode::ContinuousReading:
        return QString(); // the place the page belongs to: the link's own kind letter
    case Mode::IntegralReading:
        return QStringLiteral("S");
    case Mode::Detail:
        break;
    }
    return st.v_ind;
}

void TFrmDetalhe::MarkLink(LinkCode code, const QString& address)
{
    const std::optional<MarkLinkFields> mark = decodeMarkLink(address, MarkKind());
    if (!mark)
        return;
    const QString& kind = mark->kind;
    const QString n = QString::number(mark->number);
    v_num_pos_wb = n;
    const QString script = QStringLiteral("ajt_img_mct(\"") + n + QStringLiteral("\")");
    if (code == LinkCode::rmt) {
        const QString result = RetiraFav(m_host.cnx(), st, m_host.Notifier(), mark->markKey, n,
                                         QStringLiteral("MCT"), kind);
        if (result != QLatin1String("Ok")) {
            m_host.Toast(result, 3);
            return;
        }
        m_host.Toast(
            QStringLiteral("Apagada \"Leitura Marcada no Número ") + n + QStringLiteral("\""), 3);
        if (m_searchDetail)
            RefreshSearchSoon();
        else
            WB_Cons->runScript(script);
        return;
    }
    const QString result =
        InsereFav(m_host.cnx(), st, mark->markKey, n, QStringLiteral("MCT"), kind);
    if (result != QLatin1String("Ok")) {
        m_host.Toast(result, 3);
        return;
    }
    m_host.Toast(QStringLiteral("Leitura Marcada para \"") + mark->label +
                     QStringLiteral(" no Número ") + n +
                     (st.v_hab_cad_assunto == QLatin1String("1")
                          ? QStringLiteral("\" (sem assunto)")
                          : QStringLiteral("\"")),
                 3);
    if (m_searchDetail) {
        RefreshSearchSoon();
        return;
    }
    Apaga_Ultimo_Num_Leit_Marcada(n);
    WB_Cons->runScript(script);
}

void TFrmDetalhe::MarkedReadingLink(const QString& address)
{
    std::optional<MarkedReadingLinkFields> mark;
    if (m_searchDetail) {
        // Every mark of this screen is the search's own.
        if (const std::optional<MarkLinkFields> own = decodeMarkLink(address, u"P"))
            mark = MarkedReadingLinkFields{QStringLiteral("P"), own->number, own->markKey, false};
    } else {
        mark = decodeMarkedReadingLink(address);
    }
    if (!mark)
        return;
    const QString n = QString::number(mark->number);
    v_num_pos_wb = n;
    const QString result = RetiraFav(m_host.cnx(), st, m_host.Notifier(), mark->markKey, n,
                                     QStringLiteral("MCT"), mark->kind);
    if (result != QLatin1String("Ok")) {
        m_host.Toast(result, 3);
        return;
    }
    m_host.Toast(QStringLiteral("Apagada \"Leitura Marcada no Número ") + n + QStringLiteral("\""),
                 3);
    if (m_searchDetail) {
        RefreshSearchSoon();
        return;
    }
    // On the marked-readings page the whole entry goes; elsewhere the icon turns.
    WB_Cons->runScript((st.v_frm_Tp == QLatin1String("MCT")
                            ? QStringLiteral("ajt_div_visivel_mct(\"")
                            : QStringLiteral("ajt_img_mct(\"")) +
                       n + QStringLiteral("\")"));
}

void TFrmDetalhe::RefreshSearchSoon()
{
    Tmr_Atual_WB_Cons.start();
}

void TFrmDetalhe::ContinueMarkedReading(const QString& address)
{
    const std::optional<ContinueReadingLinkFields> mark = decodeContinueReadingLink(address);
    if (!mark) {
        m_host.Toast(kLeituraInvalida, 3);
        return;
    }
    const bool search = mark->kind == QLatin1String("P");
    const QString number = search ? QString::number(mark->number) : padNumber(mark->number);
    st.v_ind_cont_leit = mark->kind;
    st.v_tp_ind_orig = mark->kind;
    v_numero_cont_leit_mrc = number;
    st.v_numero_cont_leit_mrc = number;
    v_num_pos_wb = number;
    st.v_url_cont_leit = mark->markKey;
    st.v_fecha_frm_atual_cont_leit = st.v_ind;
    st.v_pos_marca_leitura = true;
    if (search) {
        // A marked search opens again in the search detail screen, at its mark.
        m_host.FormOpen(ScreenClass::TFrmDetalhe_Pesq, QString(), QStringLiteral("PESQ"),
                        QStringLiteral("Pesquisa de Leitura Marcada"), mark->markKey,
                        QStringLiteral("PESQ"), number, v_numero_cont_leit_int);
    } else {
        // The page of the mark's place, opened in the continued-reading screen (unless one
        // has just closed: then the page is only built).
        fidario::Consulta_Indice(m_host.Pages(), mark->markKey,
                                 ScreenClass::TFrmDetalhe_Cont_Leit_MTC, mark->kind, number,
                                 v_numero_cont_leit_int, false, false, QStringLiteral("CLM"));
    }
    // Back on the marked-readings list: its page again, the mark where it now is.
    st.v_Ultimo_Num_Leit_Marcada = QString::number(mark->number);
    const QString page =
        Favoritos(m_host.Pages(), QString(), false, 0, QStringLiteral("MCT"), number,
                  v_numero_cont_leit_int, ScreenClass::None, st.v_tp_ind_orig, this);
    if (!page.isEmpty()) {
        st.v_html_det_ultima_cons = page;
        LoadContent(page);
    }
}

void TFrmDetalhe::IntegralReading(const QString& address)
{
    const std::optional<IntegralReadingLinkFields> link =
        decodeIntegralReadingLink(address, st.v_ind);
    if (!link) {
        m_host.Toast(kLeituraInvalida, 3);
        return;
    }
    // From a continued reading the chain keeps naming that reading, to rebuild it afterwards.
    const bool fromContinued = m_mode == Mode::ContinuousReading;
    const QString number = padNumber(link->number);
    st.v_ind_cont_leit = link->kind;
    if (!fromContinued)
        st.v_tp_ind_orig = link->kind;
    v_numero_cont_leit_int = number;
    st.v_numero_cont_leit_int = number;
    v_num_pos_wb = number;
    if (st.v_ind == QLatin1String("L") || st.v_ind == QLatin1String("A"))
        st.v_texto_url_aux = link->positionKey;
    const QString chapter = link->chapterKey.format();
    st.v_url_cont_leit = chapter;
    st.v_fecha_frm_atual_cont_leit = st.v_ind;
    if (!fromContinued) {
        st.v_exec_cont_leit = true;
        st.v_pos_marca_leitura = true;
        if (st.v_Volta_Pra_Det != QLatin1String("OK"))
            return;
    }
    fidario::Consulta_Indice(m_host.Pages(), chapter, ScreenClass::TFrmDetalhe_Leit_Int,
                             st.v_ind_cont_leit, v_numero_cont_leit_mrc, number, false, false,
                             QString());
}

void TFrmDetalhe::Apaga_Ultimo_Num_Leit_Marcada(const QString& p_num)
{
    // The paragraph marked before on this page loses its mark icon: a reading has one mark.
    QString& last = LastMarked();
    if (!last.isEmpty() && last != p_num)
        WB_Cons->runScript(QStringLiteral("ajt_img_mts(\"") + last + QStringLiteral("\")"));
    last = p_num;
}

// ---------------------------------------------------------------------------------------------
// The subjects of a paragraph

namespace
{

// The title of the subject list for the link that opened it.
QString SubjectListTitle(LinkCode code)
{
    switch (code) {
    case LinkCode::ifa:
        return QStringLiteral("Incluir Favorito");
    case LinkCode::rfa:
        return QStringLiteral("Alterar Favorito");
    case LinkCode::ima:
        return QStringLiteral("Marcador de Leitura");
    case LinkCode::rma:
        return QStringLiteral("Alterar Marcador");
    default:
        return QString();
    }
}

} // namespace

void TFrmDetalhe::SubjectListLink(LinkCode code, const QString& address)
{
    if (code == LinkCode::ifa || code == LinkCode::rfa) {
        const std::optional<int> number = decodeFavoriteLink(address);
        if (!number)
            return;
        const QString n = QString::number(*number);
        Lbl_Var_Num_Lista_Ass->setText(n);
        Lbl_Var_Url_Lista_Ass->clear();
        v_num_pos_wb = n;
        ListaAssunto(n, QString(), SubjectListTitle(code), QStringLiteral("FAV"), QString());
        return;
    }
    const std::optional<MarkLinkFields> mark = decodeMarkLink(address, MarkKind());
    if (!mark)
        return;
    const QString n = QString::number(mark->number);
    Lbl_Var_Num_Lista_Ass->setText(n);
    Lbl_Var_Url_Lista_Ass->setText(mark->markKey);
    v_num_pos_wb = n;
    ListaAssunto(n, mark->markKey, SubjectListTitle(code), QStringLiteral("MCT"), mark->kind);
}

void TFrmDetalhe::ListaAssunto(const QString& p_num, const QString& p_url, const QString& p_titulo,
                               const QString& p_tp, const QString& p_ind)
{
    if (v_ListaAssunto_criada)
        return;
    v_ListaAssunto_criada = true;
    st.v_frm_Tp_det_ac_click = p_tp;
    v_tp_fav = p_tp;
    m_listKind = p_ind;
    std::optional<SubjectChoices> choices;
    try {
        choices = AssuntosDoNumero(m_host.cnx(), p_tp, p_num, p_url);
    } catch (...) {
        // No list is shown, so none is open.
        v_ListaAssunto_criada = false;
        throw;
    }
    if (!choices) {
        v_ListaAssunto_criada = false;
        m_host.Toast(QStringLiteral("Não foi possível consultar banco de dados!"), 3);
        return;
    }
    const bool mark = p_tp == QLatin1String("MCT");
    Btn_Apagar->setText(mark ? QStringLiteral("Apagar Marcador")
                             : QStringLiteral("Apagar de Favoritos"));
    Btn_Apagar->setAccessibleName(Btn_Apagar->text());
    ClearSubjectRows();

    auto addRow = [this](const QString& name, const SubjectRowData& data) {
        auto* row = new TFrameAssunto(m_host);
        row->setObjectName(name);
        row->SetData(data);
        auto* item = new QListWidgetItem(Lst_Assunto);
        item->setSizeHint(QSize(0, 50));
        Lst_Assunto->setItemWidget(item, row);
        Lst_Item << item;
        v_array_frame_assunto << name;
        return row;
    };
    if (choices->subjects.isEmpty()) {
        TFrameAssunto* row =
            addRow(v_nome_frame + QLatin1Char('0'),
                   {QStringLiteral("-1"), QStringLiteral("Nenhum Assunto cadastrado!"), p_num,
                    p_url, p_ind});
        row->HideChecks();
        Rectangle3->setVisible(choices->entries > 0);
    } else {
        bool entryExists = false;
        for (const SubjectChoice& c : std::as_const(choices->subjects)) {
            TFrameAssunto* row =
                addRow(v_nome_frame + QString::number(c.code),
                       {QString::number(c.code), c.description, p_num, p_url, p_ind});
            row->SetTicked(c.attached);
            entryExists = entryExists || c.entryExists;
        }
        Rectangle3->setVisible(entryExists);
    }

    Pnl_Nota->setVisible(false);
    Lst_Assunto->setVisible(true);
    Btn_Img->setIcon(m_host.TitleIcon(mark ? 1 : 0));
    Btn_Img->setToolTip(mark ? QStringLiteral("Leituras Marcadas") : QStringLiteral("Favoritos"));
    Btn_Img->setAccessibleName(Btn_Img->toolTip());
    Btn_Img->setVisible(true);
    Lbl_Tit_Inclui_Fav->setText(p_titulo);
    bool ok = false;
    const int number = p_num.trimmed().toInt(&ok);
    Lbl_Tit_Lst_Ass->setText(QStringLiteral("Selecione o(s) Assunto(s) para o Número ") +
                             (ok ? QString::number(number) : p_num.trimmed()));
    Lbl_Tit_Lst_Ass->setVisible(true);
    m_host.SetExitButtonShown(false);
    WB_Cons->setVisible(false);
    Rct_Lst_Assunto_Base->setGeometry(rect());
    Rct_Lst_Assunto_Base->setVisible(true);
    Rct_Lst_Assunto_Base->raise();
    v_btn_faz_novo_ass = true;
    Btn_Novo_Assunto->setText(QStringLiteral("Novo Assunto"));
    Btn_Novo_Assunto->setAccessibleName(Btn_Novo_Assunto->text());
    SpBtn_Fechar->setFocus();
}

void TFrmDetalhe::ClearSubjectRows()
{
    for (QListWidgetItem* item : std::as_const(Lst_Item)) {
        Lst_Assunto->removeItemWidget(item);
        delete item;
    }
    Lst_Item.clear();
    v_array_frame_assunto.clear();
}

QList<TFrameAssunto*> TFrmDetalhe::SubjectRows() const
{
    QList<TFrameAssunto*> rows;
    for (QListWidgetItem* item : Lst_Item)
        if (auto* row = qobject_cast<TFrameAssunto*>(Lst_Assunto->itemWidget(item)))
            rows << row;
    return rows;
}

bool TFrmDetalhe::Verifica_SeTem_Assunto_Marcado()
{
    bool ticked = false;
    guarded(QStringLiteral("Erro [50]: "), [&] {
        for (TFrameAssunto* row : SubjectRows())
            if (row->IsTicked())
                ticked = true;
    });
    return ticked;
}

void TFrmDetalhe::AtuaListaAssunto()
{
    guarded(QStringLiteral("Erro [38]: "), [this] {
        v_btn_faz_novo_ass = true;
        Btn_Novo_Assunto->setText(QStringLiteral("Novo Assunto"));
        Btn_Novo_Assunto->setAccessibleName(Btn_Novo_Assunto->text());
        const QString type = st.v_frm_Tp_det_ac_click;
        const std::optional<LinkCode> last = contentViewLinkCode(v_flag);
        Fim_ListaAssunto(false);
        ListaAssunto(Lbl_Var_Num_Lista_Ass->text(), Lbl_Var_Url_Lista_Ass->text(),
                     last ? SubjectListTitle(*last) : QString(), type,
                     type == QLatin1String("MCT") ? st.v_ind : QString());
    });
}

void TFrmDetalhe::Btn_Novo_AssuntoClick()
{
    if (st.v_frm_Tp == QLatin1String("FAV") || st.v_frm_Tp == QLatin1String("MCT"))
        st.v_load_Assunto = Cmb_Assunto->currentIndex();
    if (!v_btn_faz_novo_ass) {
        AtuaListaAssunto();
        return;
    }
    // The subjects are made in their own screen; back here the list is read again.
    m_host.FormOpen(ScreenClass::TFrmAssuntoFav, QString(), QStringLiteral("ASS"),
                    QStringLiteral("Assunto"), QString(),
                    m_searchDetail ? QString() : QStringLiteral("ASS"), QString(), QString());
    v_btn_faz_novo_ass = false;
    Btn_Novo_Assunto->setText(QStringLiteral("Atualiza Lista"));
    Btn_Novo_Assunto->setAccessibleName(Btn_Novo_Assunto->text());
}

void TFrmDetalhe::Btn_Sem_AssuntoClick()
{
    const QString n = Lbl_Var_Num_Lista_Ass->text().trimmed();
    const QString url = Lbl_Var_Url_Lista_Ass->text().trimmed();
    if (Verifica_SeTem_Assunto_Marcado() &&
        !m_host.notices().Question(QStringLiteral("Apagar TODOS os Assuntos para o \"Número ") + n +
                                   QStringLiteral("\"?")))
        return;
    // The paragraph stays a favorite (or keeps its mark); only its subjects go.
    // The entry is stored again under the kind it has: the mark's own on the reading screens.
    const QString kind = m_mode == Mode::Detail ? st.v_ind
                         : m_searchDetail       ? QStringLiteral("P")
                                                : m_listKind;
    const QString inserted = InsereFav(m_host.cnx(), st, url, n, v_tp_fav, kind);
    if (inserted != QLatin1String("Ok")) {
        m_host.Toast(QStringLiteral("Erro ao Atualizar \"Número ") + n +
                         QStringLiteral("\" nos Favoritos: ") + inserted,
                     3);
        return;
    }
    if (RetiraFavAssunto(m_host.cnx(), st, url, n, v_tp_fav) != QLatin1String("Ok")) {
        m_host.Toast(QStringLiteral("Erro ao apagar Assunto(s) do \"Número ") + n +
                         QStringLiteral("\"!"),
                     3);
        return;
    }
    const QString arg = QStringLiteral("(\"") + n + QStringLiteral("\")");
    if (v_tp_fav == QLatin1String("MCT")) {
        m_host.Toast(QStringLiteral("Leitura Marcada no \"Número ") + n +
                         QStringLiteral("\" atualizada sem Assunto"),
                     3);
        Apaga_Ultimo_Num_Leit_Marcada(n);
        WB_Cons->runScript(QStringLiteral("ajt_img_msa") + arg);
    } else {
        m_host.Toast(QStringLiteral("Favorito no \"Número ") + n +
                         QStringLiteral("\" atualizado sem Assunto"),
                     3);
        WB_Cons->runScript(QStringLiteral("ajt_img_fsa") + arg);
    }
    Fim_ListaAssunto(true);
}

void TFrmDetalhe::Btn_ApagarClick()
{
    const QString n = Lbl_Var_Num_Lista_Ass->text().trimmed();
    const QString suffix = st.v_frm_Tp_det_ac_click == QLatin1String("FAV")
                               ? QStringLiteral(" dos \"Favoritos\"")
                               : QStringLiteral(" de \"Leituras Marcadas\"");
    if (!m_host.notices().Question(QStringLiteral("Apagar o \"Número ") + n +
                                   QStringLiteral("\" ") + suffix + QStringLiteral("?")))
        return;
    const QString result =
        RetiraFav(m_host.cnx(), st, m_host.Notifier(), Lbl_Var_Url_Lista_Ass->text().trimmed(), n,
                  st.v_frm_Tp_det_ac_click,
                  m_mode == Mode::ContinuousReading ? st.v_ind_cont_leit
                  : m_mode == Mode::IntegralReading ? QStringLiteral("S")
                                                    : st.v_ind);
    if (result != QLatin1String("Ok")) {
        m_host.Toast(
            QStringLiteral("Erro ao apagar \"Número ") + n + QStringLiteral("\" ") + suffix, 3);
        return;
    }
    m_host.Toast(QStringLiteral("\"Número ") + n + QStringLiteral("\" apagado ") + suffix, 3);
    Fim_ListaAssunto(true);
}

void TFrmDetalhe::WB_NotaNavigationRequested(const QString& address)
{
    guarded(QStringLiteral("Erro [46]: "), [&] {
        struct Stop {
            HtmlView* view;
            ~Stop()
            {
                try {
                    view->stop();
                } catch (...) {
                }
            }
        } stop{WB_Nota};
        if (address.trimmed().isEmpty()) {
            m_host.notices().MessageBox(QStringLiteral("Parâmetros da consulta inválidos!"));
            return;
        }
        const std::optional<LinkCode> code = noteViewLinkCode(receiveAddress(address).tail);
        if (!code)
            return;
        const std::optional<ShareChannel> channel = ShareChannelOfCode(linkCodeText(*code));
        if (!channel)
            return;
        // The program itself, or the paragraph the share icon was pressed on.
        const bool application = st.v_frm_Tp == QLatin1String("COMP");
        const QString website = m_host.Setting(QStringLiteral("website_address"));
        const QString text =
            application
                ? RecommendationText(m_host.Setting(QStringLiteral("store_page_address")), website,
                                     *channel == ShareChannel::WhatsApp)
                : ParagraphShareText(v_url_num_comp.toInt(),
                                     ParagraphText(m_host.cnx(), v_url_num_comp.toInt()), website);
        const QString type = application ? QStringLiteral("COMP") : st.v_frm_Tp;
        m_host.Share(*channel, text, v_url_num_comp, type);
    });
}

void TFrmDetalhe::ShowOverlay(const QString& title, const QString& notePage)
{
    WB_Cons->setVisible(false);
    Lst_Assunto->setVisible(false);
    Pnl_Nota->setVisible(true);
    Btn_Img->setVisible(false);
    Lbl_Tit_Lst_Ass->setVisible(false);
    Lbl_Tit_Inclui_Fav->setText(title);
    Rct_Lst_Assunto_Base->setGeometry(rect());
    Rct_Lst_Assunto_Base->setVisible(true);
    Rct_Lst_Assunto_Base->raise();
    m_host.SetExitButtonShown(false);
    WB_Nota->setVisible(true);
    WB_Nota->loadHtml(notePage);
    SpBtn_Fechar->setFocus();
}

void TFrmDetalhe::Fim_ListaAssunto(bool p_atualiz_wb_cons)
{
    guarded(QStringLiteral("Erro [48]: "), [&] {
        if (!m_searchDetail)
            st.v_fecha_nt = true;
        st.v_pos_marca_leitura = false;
        if (!Lst_Assunto->isHidden()) {
            if (Edt_Pesq->text().startsWith(QLatin1String("Pesquisa de Leitura Marcada: ")))
                Edt_Pesq->clear();
            ClearSubjectRows();
        }
        if (p_atualiz_wb_cons)
            AtualizaWebBrowser(true, false);
        Rct_Lst_Assunto_Base->setVisible(false);
        m_host.SetExitButtonShown(true);
        // The subject filter offers the subjects in use: a subject made, attached or detached
        // meanwhile shows or goes, and the chosen one stays chosen.
        if (IsFavoritesType(st.v_frm_Tp) && st.v_hab_cad_assunto == QLatin1String("1")) {
            // Only a subject chosen to filter by is kept; the first entry is no filter.
            const QVariant chosen =
                Cmb_Assunto->currentIndex() > 0 ? Cmb_Assunto->currentData() : QVariant();
            LoadAssuntoNow(st.v_frm_Tp);
            if (st.v_load_Assunto < 0 && chosen.isValid()) {
                const int at = Cmb_Assunto->findData(chosen);
                const QSignalBlocker quiet(Cmb_Assunto);
                Cmb_Assunto->setCurrentIndex(at >= 0 ? at : 0);
            }
        }
        if (st.v_load_Assunto >= 0)
            st.v_load_Assunto = -1;
        Tmr_Posiciona_Num.start();
        if (st.v_frm_Tp == QLatin1String("COMP"))
            Voltar();
        v_ListaAssunto_criada = false;
    });
    // Shown again in every case, or as soon as its new page is in.
    WB_Cons->setVisible(!m_hiddenWhileLoading);
}

// ---------------------------------------------------------------------------------------------
// Refresh and text size

void TFrmDetalhe::AtualizaWebBrowser(bool p_volta, bool p_html_pronto)
{
    try {
        if (m_readingScreen) {
            if (p_html_pronto) {
                LoadContent(StoredPage());
                return;
            }
            // The integral reading rebuilds only after its overlay closed.
            const bool continued = m_mode == Mode::ContinuousReading;
            if (!continued && !std::exchange(st.v_fecha_nt, false))
                return;
            guarded(QStringLiteral("Erro [34]: "), [&] {
                const QString page = fidario::Consulta_Indice(
                    m_host.Pages(),
                    continued ? st.v_url_det_cont_leit_ultima_cons
                              : st.v_url_det_leit_int_ultima_cons,
                    ScreenClass::None, st.v_ind_cont_leit, v_numero_cont_leit_mrc,
                    v_numero_cont_leit_int, true, true, QString());
                if (!page.isEmpty())
                    LoadContent(page);
            });
            return;
        }
        if (m_searchDetail) {
            if (p_html_pronto)
                LoadContent(StoredPage());
            else
                guarded(QStringLiteral("Erro [34]: "), [this] { ExecPesq(); });
            return;
        }
        if (p_html_pronto && !IsIndexType(st.v_ind)) {
            LoadContent(st.v_html_det_ultima_cons);
            return;
        }
        if (st.v_ind == QLatin1String("F") || st.v_ind == QLatin1String("M")) {
            const bool favorites = st.v_ind == QLatin1String("F");
            const QString page =
                Favoritos(m_host.Pages(), st.v_url_det_ultima_cons, false, -1,
                          favorites ? QStringLiteral("FAV") : QStringLiteral("MCT"),
                          favorites ? v_numero_cont_leit_mrc : st.v_numero_cont_leit_mrc,
                          v_numero_cont_leit_int, ScreenClass::None, QString(), this);
            if (!page.isEmpty())
                LoadContent(page);
            return;
        }
        if (st.v_ind == QLatin1String("P")) {
            ExecPesq();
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
    } catch (...) {
        // A failed refresh leaves the page as it is.
    }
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
    guarded(QStringLiteral("Erro [26]: "), [this] {
        const QString text = Edt_Pesq->text().trimmed();
        if (m_searchDetail) {
            ShowResult(Pesquisa(m_host.Pages(), text, false, v_numero_cont_leit_mrc,
                                v_numero_cont_leit_int, ScreenClass::TFrmDetalhe_Pesq));
            return;
        }
        if (text.size() < 2) {
            m_host.notices().MessageBox(
                QStringLiteral("Digite pelo menos 2 caracteres para pesquisa!"));
            return;
        }
        st.v_pesq_realizada = true;
        if (IsFavoritesType(st.v_frm_Tp)) {
            FilterList(text);
            return;
        }
        const QString page = Pesquisa(m_host.Pages(), text, false, v_numero_cont_leit_mrc,
                                      v_numero_cont_leit_int, ScreenClass::None);
        ShowResult(page);
    });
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
    if (page.isEmpty())
        return;
    v_res_pesq = page;
    StoredPage() = page;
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
    if (!list)
        return;
    const QSignalBlocker quiet(Cmb_Assunto);
    Cmb_Assunto->clear();
    for (const SubjectFilterEntry& e : list->entries)
        Cmb_Assunto->addItem(e.label, e.value);
    Cmb_Assunto->setCurrentIndex(
        qBound(0, list->position, static_cast<int>(Cmb_Assunto->count()) - 1));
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
        const QString before = st.v_tam_letra_web_str;
        if (larger)
            m_host.StepTextSize(true);
        else
            m_host.StepTextSize(false);
        // At the smallest size nothing changed.
        if (st.v_tam_letra_web_str == before)
            return;
        guarded(larger ? QStringLiteral("Erro [19]: ") : QStringLiteral("Erro [20]: "), [&] {
            const QString size = st.v_tam_letra_web_str;
            const QString fn =
                larger ? QStringLiteral("mais_letra(\"") : QStringLiteral("menos_letra(\"");
            const QString tail = QStringLiteral("\",\"") + size + QStringLiteral("\")");
            WB_Cons->runScript(fn + QStringLiteral("id_div_pesq") + tail);
            WB_Nota->runScript(fn + QStringLiteral("id_div_nota") + tail);
            WB_Nota->runScript(fn + QStringLiteral("id_div_comp") + tail);
            const int step = larger ? 1 : -1;
            for (QWidget* w : std::as_const(m_sized))
                setFontSize(w, fontSize(w) + step);
            // The kept pages come back at the new size when they are loaded again.
            StoredPage() = WithBlockSize(StoredPage(), QStringLiteral("id_div_pesq"), size);
            if (m_shownPage.size() == StoredPage().size())
                m_shownPage = StoredPage();
            v_html_wb_nota = WithBlockSize(v_html_wb_nota, QStringLiteral("id_div_nota"), size);
            v_html_wb_nota = WithBlockSize(v_html_wb_nota, QStringLiteral("id_div_comp"), size);
            if (m_mode == Mode::IntegralReading) {
                // The pages kept behind the chapter come back at the new size too.
                for (QString* kept : {&st.v_html_det_ultima_cons, &st.v_html_tela_ind_ultima_cons})
                    *kept = WithBlockSize(ApplyTextSize(*kept, size), QStringLiteral("id_div_pesq"),
                                          size);
            }
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Menus and collapse

void TFrmDetalhe::Btn_MenuClick()
{
    Btn_ShowHide_Pnl_Ind->setVisible(!Btn_ShowHide_Pnl_Ind->isVisible());
    const QString type = st.v_frm_Tp;
    if (type == QLatin1String("PESQ"))
        SlideMenu(Pnl_Menu, FA_Pnl_Menu, !Pnl_Menu->isVisible());
    else if (type == QLatin1String("FAV") || type == QLatin1String("MCT") || IsIndexType(type))
        SlideMenu(Pnl_Menu_Fav, FA_Pnl_Menu_Fav, !Pnl_Menu_Fav->isVisible());
}

void TFrmDetalhe::PlaceMenus()
{
    // Right under the title bar (or the header, when the bar is collapsed), full width.
    const QWidget* above = Pnl_Cab_Menu_Princ->isVisible() ? Pnl_Cab_Menu_Princ : Panel_cabecalho;
    const int top = above->mapTo(this, QPoint(0, above->height())).y();
    for (QWidget* p : {Pnl_Menu, Pnl_Menu_Fav}) {
        p->setGeometry(0, top, width(), p->maximumHeight());
        if (p->isVisible())
            p->raise();
    }
}

void TFrmDetalhe::SlideMenu(QWidget* panel, QPropertyAnimation* anim, bool open)
{
    anim->stop();
    anim->setDirection(open ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (open)
        panel->setVisible(true);
    PlaceMenus();
    anim->start();
}

void TFrmDetalhe::Btn_ShowHide_Pnl_IndClick()
{
    if (Pnl_Menu->isVisible())
        SlideMenu(Pnl_Menu, FA_Pnl_Menu, false);
    if (Pnl_Menu_Fav->isVisible())
        SlideMenu(Pnl_Menu_Fav, FA_Pnl_Menu_Fav, false);
    GPL_Pesq->setVisible(false);
    FA_Pnl_Cab_Menu_Princ->stop();
    FA_Pnl_Cab_Menu_Princ->setDirection(QAbstractAnimation::Backward);
    FA_Pnl_Cab_Menu_Princ->start();
    Pnl_Cab_Menu_Princ->setEnabled(false);
    m_host.SetExitButtonCollapsed(true);
    SetLook(Btn_Sair, "btn_desce", QStringLiteral("Mostrar a barra de título"));
}

void TFrmDetalhe::RestoreCollapsed()
{
    Pnl_Cab_Menu_Princ->setEnabled(true);
    Pnl_Cab_Menu_Princ->setVisible(true);
    FA_Pnl_Cab_Menu_Princ->stop();
    FA_Pnl_Cab_Menu_Princ->setDirection(QAbstractAnimation::Forward);
    FA_Pnl_Cab_Menu_Princ->start();
    if (IsListType(st.v_frm_Tp)) {
        GPL_Pesq->setEnabled(true);
        GPL_Pesq->setVisible(true);
        Line_Separador->setVisible(true);
    }
    SetLook(Btn_Sair, "btn_sair");
}

void TFrmDetalhe::SwitchRealce(QCheckBox* from)
{
    st.v_realcar = from->isChecked();
    QCheckBox* other = from == Switch1 ? Switch3 : Switch1;
    if (other->isChecked() != st.v_realcar) {
        const QSignalBlocker block(other);
        other->setChecked(st.v_realcar);
    }
    const QString text = st.v_realcar ? QStringLiteral("On") : QStringLiteral("Off");
    Lbl_Switch1->setText(text);
    Lbl_Switch3->setText(text);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TFrmDetalhe::BackKeyPressed()
{
    m_host.Back();
}

bool TFrmDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    // The page views take the keys while they have the focus and keep Escape to themselves;
    // the back key is this screen's wherever the focus is in it.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) && widget &&
            widget->window() == this && !key->isAutoRepeat()) {
            BackKeyPressed();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDetalhe::keyPressEvent(QKeyEvent* event)
{
    // Escape is the back key: it closes the overlay first, then the screen.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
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
        // The screen underneath ignores links until the return guard is back: the index under
        // the reading screen, the screen an integral reading was opened from. A marked search
        // and a continued reading return to their list, which has its own guard.
        if (m_mode == Mode::Detail)
            st.v_Volta_Pra_Princ = QStringLiteral("PEND");
        else if (m_mode == Mode::IntegralReading)
            st.v_Volta_Pra_Det = QStringLiteral("PEND");
        FormClose();
    });
}

void TFrmDetalhe::FormClose()
{
    if (m_closing)
        return;
    m_closing = true;
    Tmr_Entrada.stop();
    Tmr_Posiciona_Num.stop();
    m_positionPause.stop();
    guarded(QStringLiteral("Erro [27]: "), [this] {
        if (m_mode == Mode::ContinuousReading) {
            CloseContinuousReading();
            return;
        }
        if (m_mode == Mode::IntegralReading) {
            CloseIntegralReading();
            return;
        }
        if (m_searchDetail) {
            // Back to the marked-readings list it was opened from, which is still open.
            st.v_exec_fav_na_load_ass = false;
            st.v_frm_Tp = QStringLiteral("MCT");
            m_host.ClosedTo(m_host.ReadingScreen(), false);
            return;
        }
        st.v_exec_fav_na_load_ass = false;
        st.v_exec_proc = false;
        st.v_frm_Tp.clear();
        st.v_ind.clear();
        st.v_pos_marca_leitura = true;
        m_host.ClosedToIndex();
    });
    QDialog::done(QDialog::Rejected);
}

void TFrmDetalhe::CloseContinuousReading()
{
    // Back to the marked-readings list, which rebuilds its page once this screen is gone.
    st.v_exec_proc = false;
    st.v_frm_Tp = QStringLiteral("MCT");
    st.v_fecha_frm_atual_cont_leit = QStringLiteral("M");
    m_host.ClosedTo(m_host.ReadingScreen(), true);
}

void TFrmDetalhe::CloseIntegralReading()
{
    st.v_ind = v_ind_aux;
    st.v_exec_proc = false;
    st.v_exec_cont_leit = false;
    // The screen it was opened from; were that gone, the one the screen types name.
    TFrmDetalhe* under = m_opener.data();
    if (!under) {
        QWidget* named = st.v_ind != QLatin1String("M") || st.v_frm_Tp != QLatin1String("T")
                             ? m_host.ReadingScreen()
                         : m_host.ContinuedReadingScreen() ? m_host.ContinuedReadingScreen()
                                                           : m_host.SearchDetailScreen();
        under = qobject_cast<TFrmDetalhe*>(named);
    }
    // The screen it returns to is on top before its page is built again.
    m_host.SetActiveScreen(under);
    if (under)
        under->RebuildAfterIntegralReading(v_numero_cont_leit_mrc, v_numero_cont_leit_int);
    m_host.ClosedTo(under, true);
}

void TFrmDetalhe::RebuildAfterIntegralReading(const QString& mrc, const QString& integral)
{
    // The page this screen showed, built again: it now says where the integral reading was.
    QString page;
    switch (m_mode) {
    case Mode::SearchDetail:
        st.v_frm_Tp = QStringLiteral("PESQ");
        page = Pesquisa(m_host.Pages(), st.v_url_det_pesq_ultima_cons, false, mrc, integral,
                        ScreenClass::TFrmDetalhe_Pesq);
        break;
    case Mode::ContinuousReading:
        // The continued reading, under the kind it was opened with.
        st.v_frm_Tp = QStringLiteral("CLM");
        st.v_ind_cont_leit = st.v_tp_ind_orig;
        page = fidario::Consulta_Indice(m_host.Pages(), st.v_url_det_cont_leit_ultima_cons,
                                        ScreenClass::None, st.v_tp_ind_orig, mrc, integral, false,
                                        false, QString());
        break;
    case Mode::Detail:
        if (st.v_ind == QLatin1String("P")) {
            st.v_frm_Tp = QStringLiteral("PESQ");
            page = Pesquisa(m_host.Pages(), st.v_url_det_ultima_cons, false, mrc, integral,
                            ScreenClass::None);
        } else if (st.v_ind == QLatin1String("F") || st.v_ind == QLatin1String("M")) {
            const QString list =
                st.v_ind == QLatin1String("F") ? QStringLiteral("FAV") : QStringLiteral("MCT");
            st.v_frm_Tp = list;
            page = Favoritos(m_host.Pages(), st.v_url_det_ultima_cons, false, -1, list, mrc,
                             integral, ScreenClass::None, QString(), this);
        } else {
            // An index entry, rebuilt under its own index's kind.
            st.v_frm_Tp = st.v_ind;
            page = fidario::Consulta_Indice(m_host.Pages(), st.v_url_det_ultima_cons,
                                            ScreenClass::None, st.v_ind, mrc, integral, true, false,
                                            QString());
        }
        if (!page.isEmpty())
            st.v_html_det_ultima_cons = page;
        break;
    case Mode::IntegralReading:
        return;
    }
    v_numero_cont_leit_int = integral;
    if (!page.isEmpty())
        LoadContent(page);
}

void TFrmDetalhe::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Rct_Lst_Assunto_Base->setGeometry(rect());
    Rct_Lista_Assunto->setFixedWidth(qBound(200, width() - 32, 900));
    PlaceMenus();
}

void TFrmDetalhe::guarded(const QString& prefix, const std::function<void()>& action)
{
    m_host.guarded(prefix, action);
}

} // namespace fidario
