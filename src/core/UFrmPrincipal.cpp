/*
 * Builds the program's main window in code and runs its menu, header, text size and index page.
 * The constructor sets up notices, clock, connections and timers and then lays out the controls;
 * StartUp later fills the shared state st and hands the first index page to the view. Followed
 * links come back from the view to WB_IndiceNavigationRequested, which consults flags in st before
 * passing them on as indexEntryFollowed. Many handlers run inside guarded, which turns an
 * exception into a notice shown by Toast. The side menu and the collapsible header are driven by
 * animations whose direction also tells the code which way a change is going.
 */
#include "core/UFrmPrincipal.h"

#include "core/view_recovery.h"

#include "online/notice_overlay.h"
#include "online/notifications.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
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
    // The macro declares a function at the place where it is used, so it must not be expanded
    // inside a namespace. That is why this helper stands ahead of namespace fidario.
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
        // The box belongs to whichever window of the program is active, so it opens over the one
        // the user is working in. The main window is the fallback when none is active.
        QMessageBox::information(QApplication::activeWindow() ? QApplication::activeWindow() : &m_w,
                                 QStringLiteral("Fidario"), text);
    }
    bool Question(const QString& text) override
    {
        // Only Yes gives true. Dismissing the box with Escape counts as No.
        return QMessageBox::question(QApplication::activeWindow() ? QApplication::activeWindow()
                                                                  : &m_w,
                                     QStringLiteral("Fidario"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }

private:
    // The window owns this object through m_notices, so the reference does not outlive the window.
    TFrmPrincipal& m_w;
};

QIcon svgIcon(const QString& name)
{
    // Callers give the bare name: "logo" becomes ":/ui/icons/logo.svg".
    return QIcon(QStringLiteral(":/ui/icons/") + name + QStringLiteral(".svg"));
}

QPixmap svgPixmap(const QString& name, QSize size)
{
    QSvgRenderer r(QStringLiteral(":/ui/icons/") + name + QStringLiteral(".svg"));
    // Drawn at twice the asked size and then marked with a ratio of 2, so it stays sharp on dense
    // screens while taking the same room in a layout. The 46 x 46 logo is 92 x 92 pixels inside.
    QPixmap pm(size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    r.render(&p);
    // The painter has to let go of the pixmap before the pixmap is changed and returned.
    p.end();
    pm.setDevicePixelRatio(2.0);
    return pm;
}

QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tip,
                        int size = 34)
{
    // Made without a parent; the layout the caller puts the button in gives it one, and with it an
    // owner.
    auto* b = new QToolButton;
    b->setObjectName(objectName);
    b->setIcon(svgIcon(icon));
    b->setIconSize(QSize(size, size));
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

// Text sizes are in device-independent pixels, as the design gives them ("size 21"); one step
// of the text size is one unit.
void setFontSize(QWidget* w, int size)
{
    // Starting from the widget's present font keeps its family and weight. Setting the size in
    // pixels also matters later: StepTextSize adds its step to pixelSize(), which is -1 for a font
    // sized in points.
    QFont f = w->font();
    f.setPixelSize(size);
    w->setFont(f);
}

// A label that reports clicks, so a side-menu caption can act like its row's button.
class ClickLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Left empty, the label behaves like a plain QLabel.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The click counts on release and only inside the label, so a press that is dragged off
        // the caption and let go elsewhere does nothing.
        if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            onClick();
        QLabel::mouseReleaseEvent(e);
    }
};

} // namespace

TFrmPrincipal::TFrmPrincipal(MainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent), m_deps(std::move(deps))
{
    // Comes before the first svgIcon call and the reading of the style sheet, since both take
    // their files from this resource.
    initUiResources();
    // Settled before BuildControls, because BuildSideMenu reads the settings from this folder, and
    // StartUp later derives the database path from it.
    if (m_deps.workingDir.isEmpty())
        m_deps.workingDir = QDir::currentPath();
    // A clock of the window's own is made only when the caller supplied none; the choice between
    // the two is made just below.
    if (!m_deps.clock)
        m_ownClock = std::make_unique<SystemClock>();
    m_notices = std::make_unique<WindowNotices>(*this);
    Clock& clock = m_ownClock ? *m_ownClock : const_cast<Clock&>(*m_deps.clock);
    // Made after the notices and the clock, as it is given both.
    m_cnx = std::make_unique<Connections>(st, *m_notices, clock);

    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("Fidario"));
    setWindowIcon(svgIcon(QStringLiteral("logo")));
    resize(372, 900);

    QFile qss(QStringLiteral(":/ui/fidario.qss"));
    // A style sheet that can't be opened is not an error: the window then simply keeps the
    // application's look.
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(qss.readAll()));

    // The table points at timer objects that belong to the window itself, so one loop can name and
    // set each of them.
    struct TimerSpec {
        QTimer* timer;
        const char* name;
        int ms;
    };
    for (const TimerSpec& t : {TimerSpec{&Tmr_Entra_Princ, "Tmr_Entra_Princ", 1000},
                               TimerSpec{&Tmr_Posiciona_Num, "Tmr_Posiciona_Num", 777},
                               TimerSpec{&Tmr_Volta_Pra_Princ, "Tmr_Volta_Pra_Princ", 1000},
                               TimerSpec{&Tmr_Volta_Pra_Detalhe, "Tmr_Volta_Pra_Detalhe", 3000},
                               TimerSpec{&Tmr_LoadAssunto, "Tmr_LoadAssunto", 2000},
                               TimerSpec{&Timer_Fim_Cont_Leit, "Timer_Fim_Cont_Leit", 333}}) {
        t.timer->setObjectName(QString::fromLatin1(t.name));
        t.timer->setInterval(t.ms);
        // Each start() gives one timeout; a timer that is to fire again has to be started again.
        t.timer->setSingleShot(true);
        // Giving the timers a parent does not get them deleted twice: as parts of the window they
        // are destroyed before its QObject base clears up its children, and each takes itself off
        // the parent's list as it goes.
        t.timer->setParent(this);
    }
    connect(&Tmr_Entra_Princ, &QTimer::timeout, this, &TFrmPrincipal::Tmr_Entra_PrincTimer);

    // Used by position: 0 and 1 by BuildOptionButtons, 2 and 3 by BuildSideMenu. The list must be
    // filled before BuildControls runs, and a new picture belongs at the end so that the positions
    // hold.
    ImageList1 = {svgIcon(QStringLiteral("estrela")), svgIcon(QStringLiteral("marcador")),
                  svgIcon(QStringLiteral("assunto")), svgIcon(QStringLiteral("estrela_cheia"))};

    m_overlay = new NoticeOverlay(this);
    BuildControls();
}

TFrmPrincipal::~TFrmPrincipal()
{
    // Views and screens go before the connections they use.
    m_recovery.reset();
    // Dropped after m_recovery, which was built on this view and must not be left with a dead one.
    // WB_Indice is a plain pointer to the same object and is no longer valid from here on.
    m_indexView.reset();
}

// ---------------------------------------------------------------------------------------------
// Controls

void TFrmPrincipal::BuildControls()
{
    // The start picture and the main column share this widget's one-cell grid. The side menu and
    // the busy cover are its children too but stay out of the grid, so resizeEvent and the slide
    // animation place them by hand.
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("Fundo"));
    central->setAttribute(Qt::WA_StyledBackground);
    BackgroundPictureUrl(); // makes the pictures' resource available to the style sheet
    setCentralWidget(central);
    auto* stack = new QGridLayout(central);
    stack->setContentsMargins(0, 0, 0, 0);

    // The start picture, hidden as soon as the window shows.
    auto* abertura = new QLabel;
    abertura->setObjectName(QStringLiteral("Pnl_Abertura"));
    abertura->setAlignment(Qt::AlignCenter);
    abertura->setPixmap(svgPixmap(QStringLiteral("abertura"), QSize(200, 200)));
    Pnl_Abertura = abertura;
    // The start picture and VertScrollBox both go into cell 0,0 and lie over each other;
    // visibility decides which one is seen, and showEvent swaps them.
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

    Pnl_Cab_Princ = new QWidget;
    Pnl_Cab_Princ->setObjectName(QStringLiteral("Pnl_Cab_Princ"));
    // The same 101 is the end value of FA_Pnl_Ind below, so the two have to change together. The
    // minimum of 0 lets the animation close the panel completely.
    Pnl_Cab_Princ->setMaximumHeight(101);
    Pnl_Cab_Princ->setMinimumHeight(0);
    auto* cab = new QVBoxLayout(Pnl_Cab_Princ);
    cab->setContentsMargins(0, 0, 0, 0);
    cab->setSpacing(0);
    cab->addWidget(BuildIndexTabs());
    cab->addWidget(BuildOptionButtons());
    main->addWidget(Pnl_Cab_Princ);
    // Played forward it opens the header panel from 0 to 101 pixels, played backward it closes it.
    // Btn_ShowHide_Pnl_IndClick and RestoreHeader set the direction before each start.
    FA_Pnl_Ind = new QPropertyAnimation(Pnl_Cab_Princ, "maximumHeight", this);
    FA_Pnl_Ind->setObjectName(QStringLiteral("FA_Pnl_Ind"));
    FA_Pnl_Ind->setStartValue(0);
    FA_Pnl_Ind->setEndValue(101);
    FA_Pnl_Ind->setDuration(400);

    main->addWidget(BuildFilterPanel());

    Pnl_WB = new QWidget;
    Pnl_WB->setObjectName(QStringLiteral("Pnl_WB"));
    auto* wb = new QVBoxLayout(Pnl_WB);
    wb->setContentsMargins(0, 0, 0, 0);
    // m_indexView owns the view; WB_Indice is only a shorter way to reach it and is valid until
    // the destructor resets the owner.
    m_indexView = m_deps.viewFactory(Pnl_WB);
    WB_Indice = m_indexView.get();
    WB_Indice->setObjectName(QStringLiteral("WB_Indice"));
    // A view without a widget is accepted: it is then driven like any other but takes no place in
    // the layout.
    if (QWidget* w = WB_Indice->widget()) {
        w->setObjectName(QStringLiteral("WB_Indice"));
        wb->addWidget(w);
    }
    // The stretch of 1 gives the page the height that the header and the filter panel leave, so it
    // grows when they are hidden.
    main->addWidget(Pnl_WB, 1);

    // The loadFinished connection next to this one is made before the recovery's own further down.
    // Qt serves connections in the order they were made, so indexPageLoaded is reached before the
    // recovery's handler.
    connect(WB_Indice, &HtmlView::navigationRequested, this,
            &TFrmPrincipal::WB_IndiceNavigationRequested);
    connect(WB_Indice, &HtmlView::loadFinished, this, &TFrmPrincipal::indexPageLoaded);
    // A load that goes wrong re-dispatches the link once and, after repeated failures, puts
    // the last index page back.
    m_recovery = std::make_unique<ViewRecovery>(
        *WB_Indice, st.v_exec_click_windows, st.v_exec_click_windows_cont,
        [this](const QString& address) { WB_IndiceNavigationRequested(address); },
        [this] { return ApplyTextSize(m_lastIndexPage, st.v_tam_letra_web_str); });
    m_recovery->setErrorSink(
        [this](const QString& message) { Toast(QStringLiteral("Erro[P24]: ") + message, 3); });
    // These handlers use m_recovery without a check, so they are connected only once it exists.
    connect(WB_Indice, &HtmlView::loadFailed, this, [this] { m_recovery->OnLoadFailed(); });
    connect(WB_Indice, &HtmlView::loadFinished, this, [this] { m_recovery->OnLoadFinished(); });

    BuildSideMenu(central);

    // Made after the side menu, and later children are stacked higher, so the cover starts out
    // above it. It stays hidden here and gets its size from resizeEvent.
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

    Panel_cabecalho = new QFrame;
    Panel_cabecalho->setObjectName(QStringLiteral("Panel_cabecalho"));
    Panel_cabecalho->setFixedHeight(62);
    auto* h = new QHBoxLayout(Panel_cabecalho);
    h->setContentsMargins(10, 4, 6, 4);

    Img_Logo = new QLabel;
    Img_Logo->setObjectName(QStringLiteral("Img_Logo"));
    Img_Logo->setPixmap(svgPixmap(QStringLiteral("logo"), QSize(46, 46)));
    h->addWidget(Img_Logo);

    Lbl_Titulo = new QLabel(QStringLiteral("Fidario da Igreja Católica"));
    Lbl_Titulo->setObjectName(QStringLiteral("Lbl_Titulo"));
    Lbl_Titulo->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Titulo, 21);
    h->addWidget(Lbl_Titulo, 1);
    // Labels in this list follow the A- and A+ buttons; StepTextSize goes through it. A label left
    // out keeps its first size.
    m_sizedLabels << Lbl_Titulo;

    Btn_Sair =
        iconButton(QStringLiteral("Btn_Sair"), QStringLiteral("sair"), QStringLiteral("Sair"), 36);
    // Btn_Sair must already be assigned, because SetLook compares its argument with it to pick the
    // icon and tip. The look also decides what a click on the button does.
    SetLook(Btn_Sair, "btn_sair");
    connect(Btn_Sair, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P41]: "), [this] { Btn_Sair_Click(); }); });
    h->addWidget(Btn_Sair);
    v->addWidget(Panel_cabecalho);

    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("Line_cabecalho"));
    line->setFixedHeight(2);
    v->addWidget(line);
    return box;
}

QWidget* TFrmPrincipal::BuildIndexTabs()
{
    GPL_Indices = new QWidget;
    GPL_Indices->setObjectName(QStringLiteral("GPL_Indices"));
    auto* grid = new QGridLayout(GPL_Indices);
    grid->setContentsMargins(4, 6, 4, 0);
    grid->setHorizontalSpacing(4);

    // button and rect hold the addresses of the window's own pointers, which the loop below fills
    // in, so one pass both builds a tab and makes it reachable by its member name.
    struct Tab {
        QPushButton** button;
        QFrame** rect;
        const char* name;
        const char* panel;
        const char* rectName;
        QString caption;
        QString prefix;
        QString kind;
    };
    const Tab tabs[] = {
        {&Btn_Tit_Ind, &Rct_Ind, "Btn_Tit_Ind", "Pnl_Ind", "Rct_Ind",
         QStringLiteral("Índice Breve"), QStringLiteral("Erro[P42]: "), QStringLiteral("I")},
        {&Btn_Tit_Ind_Geral, &Rct_Ind_Geral, "Btn_Tit_Ind_Geral", "Pnl_Ind_Geral", "Rct_Ind_Geral",
         QStringLiteral("Índice                   Geral"), QStringLiteral("Erro [P63]: "),
         QStringLiteral("G")},
        {&Btn_Tit_Ind_Analitico, &Rct_Ind_Analitico, "Btn_Tit_Ind_Analitico", "Pnl_Ind_Analitico",
         "Rct_Ind_Analitico", QStringLiteral("Índice               Analítico"),
         QStringLiteral("Erro [P62]: "), QStringLiteral("A")},
        {&Btn_Tit_Ind_Lit, &Rct_Ind_Lit, "Btn_Tit_Ind_Lit", "Pnl_Ind_Lit", "Rct_Ind_Lit",
         QStringLiteral("Índice               Litúrgico"), QStringLiteral("Erro [P64]: "),
         QStringLiteral("L")},
    };
    int column = 0;
    for (const Tab& t : tabs) {
        auto* panel = new QWidget;
        panel->setObjectName(QString::fromLatin1(t.panel));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* rect = new QFrame;
        rect->setObjectName(QString::fromLatin1(t.rectName));
        // The first column starts light and the other three start dark. The test relies on column
        // being raised only when the panel goes into the grid, further down.
        SetLook(rect, column == 0 ? "cab_claro" : "cab_escuro");
        auto* rl = new QVBoxLayout(rect);
        rl->setContentsMargins(2, 2, 2, 2);
        auto* button = new QPushButton;
        button->setObjectName(QString::fromLatin1(t.name));
        // The captions carry runs of spaces between their words; simplified() reduces each run to
        // one, so a screen reader gets "Índice Geral". The visible label is given the same
        // shortened text.
        button->setAccessibleName(t.caption.simplified());
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        button->setMinimumHeight(50);
        // The caption wraps inside the button; the label lets the clicks through.
        auto* caption = new QLabel(t.caption.simplified(), button);
        caption->setObjectName(QString::fromLatin1(t.name) + QStringLiteral("_Caption"));
        caption->setProperty("role", QStringLiteral("tabcaption"));
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignCenter);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFontSize(caption, 17);
        // Read after setFontSize, so the bold copy keeps the 17 pixels just set.
        QFont bf = caption->font();
        bf.setBold(true);
        caption->setFont(bf);
        auto* bl = new QVBoxLayout(button);
        bl->setContentsMargins(2, 2, 2, 2);
        bl->addWidget(caption);
        m_sizedLabels << caption;
        rl->addWidget(button);
        pl->addWidget(rect);
        grid->addWidget(panel, 0, column++);
        *t.button = button;
        *t.rect = rect;
        // Switching indexes belongs to the index view; until then the tabs only report.
        const QString prefix = t.prefix;
        // The prefix is captured as a copy, since the table of tabs is local and is gone by the
        // time a tab is clicked.
        connect(button, &QPushButton::clicked, this, [this, prefix] { guarded(prefix, [] {}); });
    }
    return GPL_Indices;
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
    Btn_ShowHide_Pnl_Ind = iconButton(QStringLiteral("Btn_ShowHide_Pnl_Ind"),
                                      QStringLiteral("recolhe"), QStringLiteral("Esconder"));
    // Both buttons take their picture from the shared list, replacing the one set when they were
    // made.
    Btn_Fav->setIcon(ImageList1.value(0));
    Btn_Marc_Texto->setIcon(ImageList1.value(1));
    int column = 0;
    // The order of this list is the order of the buttons from left to right.
    for (QToolButton* b : {Btn_Menu_Princ, Btn_Pesq, Btn_Fav, Btn_Marc_Texto, Btn_ShowHide_Pnl_Ind})
        grid->addWidget(b, 0, column++, Qt::AlignCenter);

    connect(Btn_Menu_Princ, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro [MV]: "), [this] { Btn_Menu_PrincClick(); }); });
    connect(Btn_ShowHide_Pnl_Ind, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro [P61]: "), [this] { Btn_ShowHide_Pnl_IndClick(); });
    });
    // Search, favorites and marked readings get their handlers with their screens.
    return GPL_Btn_Opcoes;
}

QWidget* TFrmPrincipal::BuildFilterPanel()
{
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Pnl_Filtro_Letra = new QWidget;
    Pnl_Filtro_Letra->setObjectName(QStringLiteral("Pnl_Filtro_Letra"));
    Pnl_Filtro_Letra->setAttribute(Qt::WA_StyledBackground);
    auto* h = new QHBoxLayout(Pnl_Filtro_Letra);
    h->setContentsMargins(10, 4, 10, 4);
    Lbl_Filtro = new QLabel(QStringLiteral("Filtrar pela inicial:"));
    Lbl_Filtro->setObjectName(QStringLiteral("Lbl_Filtro"));
    setFontSize(Lbl_Filtro, 17);
    m_sizedLabels << Lbl_Filtro;
    // The box has no entries at this point. StartUp hides and disables its panel and hides the
    // line below it.
    Cmb_Filtro_Letra = new QComboBox;
    Cmb_Filtro_Letra->setObjectName(QStringLiteral("Cmb_Filtro_Letra"));
    h->addWidget(Lbl_Filtro);
    h->addWidget(Cmb_Filtro_Letra, 1);
    v->addWidget(Pnl_Filtro_Letra);
    Line2 = new QFrame;
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFixedHeight(1);
    v->addWidget(Line2);
    return box;
}

void TFrmPrincipal::BuildSideMenu(QWidget* host)
{
    // Kept out of the host's layout on purpose of the slide: a layout would put the menu back in
    // its place, whereas here m_menuSlide can move its position freely.
    MultiView1 = new QFrame(host);
    MultiView1->setObjectName(QStringLiteral("MultiView1"));
    MultiView1->setAttribute(Qt::WA_StyledBackground);
    auto* scroll = new QScrollArea(MultiView1);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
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

    // section and row both append to the bottom of the same column, so the order of the calls
    // below is the order of the menu. Both also enter their caption in m_sizedLabels, so new rows
    // follow the text size without further work.
    auto section = [&](const QString& caption) {
        auto* l = new QLabel(caption);
        l->setProperty("role", QStringLiteral("section"));
        setFontSize(l, 17);
        v->addWidget(l);
        m_sizedLabels << l;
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
        l->setWordWrap(true);
        setFontSize(l, 16);
        // Passing nullptr and passing an empty lambda differ: nullptr leaves the caption inert
        // with the normal cursor, while [] {} counts as an action, so the caption shows the hand
        // cursor although a click has no effect.
        if (labelAction) {
            l->onClick = labelAction;
            l->setCursor(Qt::PointingHandCursor);
        }
        h->addWidget(l, 1);
        for (QWidget* c : controls)
            h->addWidget(c);
        v->addWidget(r);
        m_sizedLabels << l;
        // The row is handed back for callers that hide it later, the label for those that need its
        // font.
        return std::pair<QWidget*, QLabel*>{r, l};
    };
    auto textButton = [](const QString& name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        b->setProperty("role", QStringLiteral("menubutton"));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    auto toggle = [](const QString& name) {
        auto* s = new QCheckBox;
        s->setObjectName(name);
        s->setCursor(Qt::PointingHandCursor);
        return s;
    };

    section(QStringLiteral("Opções"));
    Button1 = textButton(QStringLiteral("Button1"), QStringLiteral("A-"));
    Button2 = textButton(QStringLiteral("Button2"), QStringLiteral("A+"));
    connect(Button1, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P43]: "), [this] { LetraMenor(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P44]: "), [this] { LetraMaior(); }); });
    // The row has two buttons with opposite effects, so its caption has no action of its own.
    row(QStringLiteral("Tamanho da letra"), {Button1, Button2}, nullptr);

    // Rows whose actions come with their own screens show now and act later.
    Btn_Contato = iconButton(QStringLiteral("Btn_Contato"), QStringLiteral("contato"),
                             QStringLiteral("Informar erro/sugestão"), 28);
    row(QStringLiteral("Informar erro/sugestão"), {Btn_Contato}, [] {});

    Switch3 = toggle(QStringLiteral("Switch3"));
    auto* on3 = new QLabel(QStringLiteral("On"));
    // Toggling through the check box keeps one source of state: a click on the caption has the
    // same effect as one on the box.
    row(QStringLiteral("Cadastro de Assunto"), {Switch3, on3}, [this] { Switch3->toggle(); });
    Switch1 = toggle(QStringLiteral("Switch1"));
    auto* on1 = new QLabel(QStringLiteral("On"));
    row(QStringLiteral("Marca texto/leitura"), {Switch1, on1}, [this] { Switch1->toggle(); });

    Image4 = iconButton(QStringLiteral("Image4"), QStringLiteral("compartilhar"),
                        QStringLiteral("Compartilhar Aplicativo"), 28);
    Img_Fb_Princ =
        iconButton(QStringLiteral("Img_Fb_Princ"), QStringLiteral("compartilhar"), QString(), 28);
    // One action for both the icon and the caption, so the two can't drift apart.
    auto share = [this] { guarded(QStringLiteral("Erro[P17]: "), [this] { HideSideMenu(); }); };
    connect(Image4, &QToolButton::clicked, this, share);
    row(QStringLiteral("Compartilhar Aplicativo"), {Image4, Img_Fb_Princ}, share);

    Btn_Aval =
        iconButton(QStringLiteral("Btn_Aval"), QStringLiteral("estrela_cheia"), QString(), 28);
    Btn_Aval->setIcon(ImageList1.value(3));
    Row_Aval =
        row(QStringLiteral("Nos ajude avaliando o App no Google Play"), {Btn_Aval}, [] {}).first;
    // The row itself is kept, not just its button, because StartUp takes the whole row out of the
    // menu.
    Row_Aval->setObjectName(QStringLiteral("Row_Aval"));

    section(QStringLiteral("Cadastro"));
    SpeedButton1 = iconButton(QStringLiteral("SpeedButton1"), QStringLiteral("assunto"),
                              QStringLiteral("Assunto"), 28);
    SpeedButton1->setIcon(ImageList1.value(2));
    auto subjects = [this] { guarded(QStringLiteral("Erro [P82]: "), [this] { HideSideMenu(); }); };
    connect(SpeedButton1, &QToolButton::clicked, this, subjects);
    row(QStringLiteral("Assunto"), {SpeedButton1}, subjects);

    section(QStringLiteral("Conteúdo Recomendado"));
    // Made here because the partner rows below are the first to need it; it depends on the working
    // folder that the constructor has settled.
    m_settings = std::make_unique<Settings>(m_deps.workingDir);
    Btn_Site_Merov =
        iconButton(QStringLiteral("Btn_Site_Merov"), QStringLiteral("seta"), QString(), 26);
    Btn_Site_Tarsen =
        iconButton(QStringLiteral("Btn_Site_Tarsen"), QStringLiteral("seta"), QString(), 26);
    // The partner sites are named by the publisher's settings; an unnamed one is not offered.
    const QString siteA = m_settings->Value(QStringLiteral("partner_site_1_name"));
    const QString siteB = m_settings->Value(QStringLiteral("partner_site_2_name"));
    auto [rowA, labelA] = row(QStringLiteral("Site ") + siteA, {Btn_Site_Merov}, [] {});
    auto [rowB, labelB] = row(QStringLiteral("Site ") + siteB, {Btn_Site_Tarsen}, [] {});
    // StepTextSize takes the size of the filter entries from this label. That works even when its
    // row is hidden, because the label stays in m_sizedLabels and keeps its font.
    m_partnerLabelTop = labelA;
    // An empty name would leave a row reading just "Site ", so the row is hidden instead.
    rowA->setVisible(!siteA.isEmpty());
    rowB->setVisible(!siteB.isEmpty());

    section(QStringLiteral("Backup/Restore"));
    Btn_Criar_Backup = textButton(QStringLiteral("Btn_Criar_Backup"), QStringLiteral("Criar"));
    Btn_Restaurar_Backup =
        textButton(QStringLiteral("Btn_Restaurar_Backup"), QStringLiteral("Restaurar"));
    row(QStringLiteral("Criar backup"), {Btn_Criar_Backup}, nullptr);
    row(QStringLiteral("Restaurar Backup"), {Btn_Restaurar_Backup}, nullptr);
    // Takes up the spare height, so the rows stay together at the top when the menu is taller than
    // they need.
    v->addStretch(1);

    m_menuSlide = new QPropertyAnimation(MultiView1, "pos", this);
    m_menuSlide->setDuration(400);
    m_menuSlide->setEasingCurve(QEasingCurve::OutCubic);
    // Qt sends finished only when an animation runs to its end, not when stop() cuts it short. A
    // slide that is interrupted by the opposite one therefore triggers neither handler, and only
    // the last direction takes effect.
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
    // Runs once. The mark is set before the work begins, so a start that failed is not tried again
    // by a second call.
    if (m_startUpRun)
        return;
    m_startUpRun = true;
    try {
        // The state starts at its defaults (the struct's initialisers).
        st.v_caminho_app = m_deps.workingDir;
        // With a working folder "/data/app" the database file becomes "/data/app/db/qlx_2000.db".
        // The paths are in st before MontaInicioPesq is given it together with the connections.
        st.v_caminho_db = st.v_caminho_app + QStringLiteral("/db");
        // The carry-over from older database files comes later; the file name is fixed here.
        st.v_const_bd = st.v_caminho_db + QStringLiteral("/qlx_2000.db");

        MontaInicioPesq(*m_cnx, st);

        Img_Fb_Princ->setVisible(false);
        st.v_realcar = true;
        st.v_pesq_cntx = true;
        st.v_emulador_ie =
            QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />");

        // The slide works from this width: closed, the menu stands at x = -450, just outside the
        // left edge; open, at x = 0.
        MultiView1->setFixedWidth(450);
        MultiView1->setVisible(false);
        Btn_Menu_Princ->setVisible(true);
        Row_Aval->setFixedHeight(0);
        Row_Aval->setVisible(false);

        // Both pages are made from st, so the values set above have to be in place first. Only the
        // short index is loaded here; the other is kept in st.
        st.v_html_indice = Indice(st);
        st.v_html_indice_geral = Indice_Geral(*m_cnx, st);

        // While this flag is set, WB_IndiceNavigationRequested stops the view and drops the
        // request.
        st.v_exec_proc = true;
        LoadIndexPage(st.v_html_indice);
        st.v_exec_proc = false;

        Pnl_Filtro_Letra->setVisible(false);
        Pnl_Filtro_Letra->setEnabled(false);
        Line2->setVisible(false);

        Tmr_Entra_Princ.start();
    } catch (const std::exception& e) {
        // The exception may have come while the flag was set; left that way, each later link would
        // be dropped.
        st.v_exec_proc = false;
        Toast(QStringLiteral("Erro[P13]: ") + QString::fromUtf8(e.what()), 3);
    }
}

void TFrmPrincipal::LoadIndexPage(const QString& page)
{
    // The page is remembered without a text size. The recovery applies the size in force when it
    // puts the page back, so a change made in between is not lost.
    m_lastIndexPage = page;
    WB_Indice->loadHtml(ApplyTextSize(page, st.v_tam_letra_web_str));
}

void TFrmPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events also come when the window is hidden and shown again; the set-up below is for the
    // first one only.
    if (m_started)
        return;
    m_started = true;
    guarded(QStringLiteral("Erro[P13]: "), [this] {
        // The width tells below whether this request took effect. With 1920 pixels available, a
        // window still 372 wide is under the limit of 960 and is stretched over the area; with 700
        // available the limit is 350, and the window is left as it is.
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
        // The feature switches are applied here once they exist.
    });
}

void TFrmPrincipal::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (QWidget* c = centralWidget()) {
        Rct_Fundo_Padrao->setGeometry(c->rect());
        const int menuWidth = MultiView1->width();
        // A menu that is sliding out counts as not shown, so its resting place is outside the left
        // edge.
        const int x = SideMenuShown() ? 0 : -menuWidth;
        // While the slide runs, the position belongs to the animation and only the size is
        // adjusted here; setting the position as well would make the menu jump.
        if (m_menuSlide->state() != QAbstractAnimation::Running)
            MultiView1->setGeometry(x, 0, menuWidth, c->height());
        else
            MultiView1->resize(menuWidth, c->height());
    }
}

// ---------------------------------------------------------------------------------------------
// Notices

void TFrmPrincipal::Toast(const QString& pMsg, int /*pDuration*/)
{
    // A notice that fails is dropped; a notice never reports itself.
    if (m_inToast)
        return;
    // Raised while a notice is being shown, so that an error which leads back into Toast is
    // dropped instead of going round in a loop.
    m_inToast = true;
    try {
        // The system's notifier is used when there is one, otherwise the notice appears inside the
        // window. The duration the caller gives has no influence on either.
        if (m_notifier)
            Notifica_Windows(*m_notifier, pMsg, false);
        else
            ShowInWindowNotice(kTituloAviso, pMsg);
    } catch (...) {
    }
    // Reached after a failure too, since the handler above swallows the exception; otherwise one
    // failed notice would silence those that follow.
    m_inToast = false;
}

void TFrmPrincipal::ShowInWindowNotice(const QString& /*title*/, const QString& body)
{
    if (m_overlay)
        m_overlay->ShowNotice(body);
}

void TFrmPrincipal::guarded(const QString& prefix, const std::function<void()>& action)
{
    // Keeps exceptions from passing through Qt's event loop, which is not made to carry them. The
    // prefix identifies the handler that failed: an error in LetraMenor started from the menu
    // button would read "Erro[P43]: " followed by the exception's text.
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
    // True for a menu at rest on screen or on its way in, false for one on its way out although it
    // is still visible. The stopped state has to be tested first, because the direction keeps its
    // last value after a slide ends.
    return MultiView1->isVisible() && (m_menuSlide->state() != QAbstractAnimation::Running ||
                                       m_menuSlide->direction() == QAbstractAnimation::Forward);
}

void TFrmPrincipal::Btn_Menu_PrincClick()
{
    // Goes by visibility alone, so a click while the menu is still sliding in turns it round and
    // closes it.
    if (!MultiView1->isVisible())
        ShowSideMenu();
    else
        HideSideMenu();
}

void TFrmPrincipal::ShowSideMenu()
{
    QWidget* c = centralWidget();
    // Placed outside the left edge, at full height, before it becomes visible, so that it doesn't
    // flash up in its old position.
    MultiView1->setGeometry(-MultiView1->width(), 0, MultiView1->width(), c->height());
    MultiView1->setVisible(true);
    MultiView1->raise();
    m_menuSlide->stop();
    m_menuSlide->setDirection(QAbstractAnimation::Forward);
    m_menuSlide->setStartValue(QPoint(-MultiView1->width(), 0));
    // Has to be set on each opening: HideSideMenu overwrites the end value with the place the menu
    // stood at when it began to close.
    m_menuSlide->setEndValue(QPoint(0, 0));
    m_menuSlide->start();
}

void TFrmPrincipal::HideSideMenu()
{
    // Lets menu actions call this without asking whether the menu is open.
    if (!MultiView1->isVisible())
        return;
    m_menuSlide->stop();
    m_menuSlide->setDirection(QAbstractAnimation::Backward);
    m_menuSlide->setStartValue(QPoint(-MultiView1->width(), 0));
    // A backward run begins at the end value, so using the present position closes the menu from
    // where it stands. Caught at x = -120 while opening, it slides from -120 to -450 instead of
    // first jumping to 0.
    m_menuSlide->setEndValue(MultiView1->pos());
    m_menuSlide->start();
}

void TFrmPrincipal::MultiView1Shown()
{
    // Runs only once the menu has fully arrived; during the slide the page is still there beside
    // it.
    Pnl_WB->setVisible(false);
}

void TFrmPrincipal::MultiView1Hidden()
{
    Pnl_WB->setVisible(true);
    // Visibility is what Btn_Menu_PrincClick and BackKey go by, so the menu counts as open until
    // this line, through the whole closing slide.
    MultiView1->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Header

void TFrmPrincipal::SetLook(QWidget* w, const char* look)
{
    // The property is what style sheet rules can select on, and for Btn_Sair it is also the record
    // of whether the header is collapsed.
    w->setProperty("look", QString::fromLatin1(look));
    // The cast gives null for widgets such as the tab frames. The last test keeps such a null from
    // matching a Btn_Sair that has not been made yet.
    if (auto* b = qobject_cast<QToolButton*>(w); b == Btn_Sair && b) {
        const bool down = qstrcmp(look, "btn_desce") == 0;
        b->setIcon(svgIcon(down ? QStringLiteral("desce") : QStringLiteral("sair")));
        b->setToolTip(down ? QStringLiteral("Mostrar os índices") : QStringLiteral("Sair"));
    }
    // Qt does not look at style sheet rules again when a dynamic property changes; taking the
    // style off and putting it back makes the new look appear.
    w->style()->unpolish(w);
    w->style()->polish(w);
}

void TFrmPrincipal::Btn_ShowHide_Pnl_IndClick()
{
    // Stopped first, so that the run begins anew from the full height even if the panel was still
    // opening.
    FA_Pnl_Ind->stop();
    FA_Pnl_Ind->setDirection(QAbstractAnimation::Backward);
    FA_Pnl_Ind->start();
    // The panel disappears at once, while the animation goes on and brings its maximum height down
    // to 0. Showing it again is therefore not enough; RestoreHeader also has to run the animation
    // forward.
    for (QWidget* w : {GPL_Indices, GPL_Btn_Opcoes, Pnl_Cab_Princ}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    // From now on a click on this button brings the header back instead of closing the window.
    SetLook(Btn_Sair, "btn_desce");
}

void TFrmPrincipal::RestoreHeader()
{
    // Made visible first, since the panel may still have a maximum height of 0; the forward run
    // below then opens it to 101 pixels.
    for (QWidget* w : {GPL_Indices, GPL_Btn_Opcoes, Pnl_Cab_Princ}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    FA_Pnl_Ind->stop();
    FA_Pnl_Ind->setDirection(QAbstractAnimation::Forward);
    FA_Pnl_Ind->start();
    SetLook(Btn_Sair, "btn_sair");
}

void TFrmPrincipal::Btn_Sair_Click()
{
    // With the header collapsed the button brings it back; otherwise it ends the program.
    if (Btn_Sair->property("look").toString() != QStringLiteral("btn_desce")) {
        close();
        return;
    }
    // With the header collapsed and st.v_frm_Tp not empty, the click does nothing.
    if (st.v_frm_Tp.isEmpty())
        RestoreHeader();
}

// ---------------------------------------------------------------------------------------------
// Back key

void TFrmPrincipal::keyReleaseEvent(QKeyEvent* event)
{
    // A desktop keyboard has no back key; Escape takes its place.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Stays false when BackKey throws, so after the notice the key is still passed on to the
        // base class.
        bool consumed = false;
        try {
            consumed = BackKey();
        } catch (const std::exception& e) {
            Toast(QStringLiteral("Erro[P34]: ") + QString::fromUtf8(e.what()), 3);
        }
        if (consumed) {
            event->accept();
            return;
        }
    }
    QMainWindow::keyReleaseEvent(event);
}

bool TFrmPrincipal::BackKey()
{
    // The nearest thing is undone first. With the menu open over a collapsed header, a first
    // Escape closes the menu, a second one after the slide brings the header back, and a third
    // closes the window.
    if (MultiView1->isVisible()) {
        HideSideMenu();
        return true;
    }
    if (st.v_frm_Tp.isEmpty()) {
        Btn_Sair_Click();
        return true;
    }
    // Tells keyReleaseEvent that the key was not used here, so the base class gets it.
    return false;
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

void TFrmPrincipal::StepTextSize(bool larger)
{
    // Each direction has its own error code, which shows in the notice which of the two steps
    // failed.
    const QString prefix = larger ? QStringLiteral("Erro[P50]: ") : QStringLiteral("Erro[P51]: ");
    guarded(prefix, [&] {
        const TextSizeChange change =
            ChangeTextSize(st, *m_notices, larger ? TextSizeStep::Larger : TextSizeStep::Smaller);
        // When the change was not applied, labels, filter entries and page are left as they are,
        // so that they stay in step with one another.
        if (!change.applied)
            return;
        // The partner-site label is in this list as well, so it has already moved when the filter
        // entries are sized from it. With a step of 1, a label at 16 pixels becomes 17 here and
        // the entries get 18.
        for (QLabel* l : std::as_const(m_sizedLabels))
            setFontSize(l, l->font().pixelSize() + change.labelPoints);
        // The filter items follow the upper partner-site label, one point above it on "A+"
        // and one below on "A-".
        Ajusta_Font_ComboBox(Cmb_Filtro_Letra,
                             m_partnerLabelTop->font().pixelSize() + change.labelPoints);
        // The scripts act on the page already in the view, so it need not be loaded again. Pages
        // loaded later get the new size through LoadIndexPage.
        for (const QString& script : change.indexScripts)
            WB_Indice->runScript(script);
    });
}

void TFrmPrincipal::Ajusta_Font_ComboBox(QComboBox* p_ComboBox, qreal p_tam)
{
    // Family, style and colour still come from the style; only the size is the item's own.
    QFont font = p_ComboBox->font();
    // A font takes whole pixels only, so the size is rounded to the nearest one.
    font.setPixelSize(qRound(p_tam));
    // The font is stored with each entry, so entries added later don't have it until this runs
    // again. An empty box is left unchanged.
    for (int i = 0; i < p_ComboBox->count(); ++i)
        p_ComboBox->setItemData(i, font, Qt::FontRole);
}

// ---------------------------------------------------------------------------------------------
// Index view

void TFrmPrincipal::WB_IndiceNavigationRequested(const QString& address)
{
    try {
        // A link is followed only when v_exec_proc is off and v_Volta_Pra_Princ is exactly "OK";
        // otherwise it is dropped without a notice. Links sent again by the recovery come through
        // here too and meet the same conditions.
        if (st.v_exec_proc || st.v_Volta_Pra_Princ != QStringLiteral("OK")) {
            WB_Indice->stop();
            return;
        }
        const QString url = address.trimmed();
        if (url.isEmpty()) {
            Toast(QStringLiteral("Parâmetros da consulta inválidos!"), 3);
            return;
        }
        // The state keeps the decoded address, with "%20" turned into a space, while the signal
        // below sends its part of the address still encoded.
        st.v_url = QUrl::fromPercentEncoding(url.toUtf8());
        // Must come before processEvents, which handles waiting input: with the view disabled, a
        // second click made meanwhile does not start another round in the middle of this one.
        WB_Indice->setEnabled(false);
        QCoreApplication::processEvents();
        // Leaves out the first seven characters of the address; one with seven or fewer gives an
        // empty text. Directly connected receivers finish their work before the view is enabled
        // again.
        Q_EMIT indexEntryFollowed(url.mid(7));
        WB_Indice->stop();
        WB_Indice->setEnabled(true);
    } catch (const std::exception& e) {
        // A receiver that throws skips the lines that end the normal path, so the view is enabled
        // here as well; otherwise the index would stay dead after one error.
        st.v_exec_proc = false;
        WB_Indice->setEnabled(true);
        Toast(QStringLiteral("Erro[P24]: ") + QString::fromUtf8(e.what()), 3);
    }
}

} // namespace fidario
