#include "mainwindow/index_pane.h"
#include "mainwindow/reader_preferences.h"
#include "mainwindow/side_menu.h"

#include "annotations/annotation_store.h"
#include "annotations/feature_switches.h"
#include "core/backup.h"
#include "core/book_file.h"
#include "core/carry_over.h"
#include "core/view_recovery.h"
#include "mainwindow/UFrmPrincipal.h"
#include "online/access_counter.h"
#include "online/access_registry.h"
#include "online/notifications.h"
#include "online/share_actions.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"
#include "widgets/fit_label.h"
#include "widgets/notice_overlay.h"
#include "widgets/shortcuts.h"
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

namespace fidario
{

namespace
{

// The index filter: says when its list of items closes.
class FilterCombo : public QComboBox
{
public:
    std::function<void()> onClosed;

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (onClosed)
            onClosed();
    }
};

const char* const kKinds[] = {"I", "G", "A", "L"};

} // namespace

IndexPane::IndexPane(TFrmPrincipal& window) : m_w(window) {}

IndexPane::~IndexPane() = default;

int IndexPane::SlotOf(const QString& kind)
{
    for (int i = 0; i < 4; ++i)
        if (kind == QLatin1String(kKinds[i]))
            return i;
    return 0;
}

HtmlView* IndexPane::MakeBriefView()
{
    // The views lie on one another in the panel's one cell: the one behind being loaded gets
    // the size it will be seen at.
    auto* grid = new QGridLayout(m_w.Pnl_WB);
    grid->setContentsMargins(0, 0, 0, 0);
    return &ViewOf(0);
}

HtmlView& IndexPane::ViewOf(int slot)
{
    IndexSlot& s = m_slots[slot];
    if (s.view)
        return *s.view;
    static const char* const names[] = {"WB_Indice", "WB_Indice_Geral", "WB_Indice_Analitico",
                                        "WB_Indice_Lit"};
    s.view = m_w.m_deps.viewFactory(m_w.Pnl_WB);
    HtmlView* view = s.view.get();
    view->setObjectName(QString::fromLatin1(names[slot]));
    view->setSpokenName(QStringLiteral("Índice"));
    if (QWidget* widget = view->widget()) {
        widget->setObjectName(QString::fromLatin1(names[slot]));
        static_cast<QGridLayout*>(m_w.Pnl_WB->layout())->addWidget(widget, 0, 0);
    }
    if (slot != m_current)
        view->setVisible(false);

    QObject::connect(view, &HtmlView::navigationRequested, &m_w,
                     [this](const QString& address) { WB_IndiceNavigationRequested(address); });
    // A load that goes wrong re-dispatches the link once and, after repeated failures, puts
    // the tab's stored page back.
    s.recovery = std::make_unique<ViewRecovery>(
        *view, m_w.st.v_exec_click_windows, m_w.st.v_exec_click_windows_cont,
        [this](const QString& address) { WB_IndiceNavigationRequested(address); },
        [this, slot] {
            const QString kind = QString::fromLatin1(kKinds[slot]);
            m_slots[slot].page = kind;
            m_slots[slot].loaded = false;
            return ApplyTextSize(StoredIndexPage(kind), m_w.st.v_tam_letra_web_str);
        });
    // An error raised by the re-dispatch is dropped: the link handler reports its own.
    QObject::connect(view, &HtmlView::loadFailed, &m_w,
                     [this, slot] { m_slots[slot].recovery->OnLoadFailed(); });
    QObject::connect(view, &HtmlView::loadFinished, &m_w, [this, slot] { SlotLoaded(slot); });
    return *view;
}

void IndexPane::SlotLoaded(int slot)
{
    IndexSlot& s = m_slots[slot];
    s.loaded = true;
    s.label.clear();
    if (slot != m_current) {
        try {
            s.recovery->OnLoadFinished();
        } catch (...) {
        }
        if (!s.behind)
            return;
        // Laid out now, at its size, so showing it later costs no layout; then out of sight.
        s.view->evaluateScript(QStringLiteral("document.body.offsetHeight"),
                               [this, slot](const QVariant&) {
                                   IndexSlot& done = m_slots[slot];
                                   // Shown meanwhile: the next was started then.
                                   if (!done.behind)
                                       return;
                                   done.behind = false;
                                   if (slot != m_current)
                                       done.view->setVisible(false);
                                   LoadNextBehind();
                               });
        return;
    }
    // The first page is on screen: build what start-up left for later, before anything else
    // the reader does is handled.
    if (m_w.m_startUpPending)
        QTimer::singleShot(0, &m_w, [this] { m_w.FinishStartUp(); });
    try {
        s.recovery->OnLoadFinished();
        if (m_w.st.v_pos_marca_leitura)
            m_w.Tmr_Posiciona_Num.start();
        s.view->setVisible(true);
    } catch (...) {
        // Errors of a finished load are dropped.
    }
    Q_EMIT m_w.indexPageLoaded();
}

void IndexPane::PrepareIndexViews()
{
    for (int slot = 1; slot < 4; ++slot)
        ViewOf(slot);
    LoadNextBehind();
}

void IndexPane::LoadNextBehind()
{
    // One at a time, so the engine is never laying out more than one page the reader is not
    // looking at.
    for (const IndexSlot& s : m_slots)
        if (s.behind)
            return;
    for (int slot = 1; slot < 4; ++slot) {
        IndexSlot& s = m_slots[slot];
        if (slot == m_current || !s.view || !s.page.isEmpty())
            continue;
        const QString held = HeldFor(QString::fromLatin1(kKinds[slot]));
        s.behind = true;
        s.view->setVisible(true);
        if (QWidget* widget = s.view->widget())
            widget->lower();
        LoadInto(slot, held, PageFor(held));
        return;
    }
}

bool IndexPane::IndexViewsReady() const
{
    for (int slot = 0; slot < 4; ++slot) {
        const IndexSlot& s = m_slots[slot];
        if (!s.view || !s.loaded || s.behind ||
            s.page != HeldFor(QString::fromLatin1(kKinds[slot])))
            return false;
    }
    return true;
}

std::array<HtmlView*, 4> IndexPane::IndexViews() const
{
    return {m_slots[0].view.get(), m_slots[1].view.get(), m_slots[2].view.get(),
            m_slots[3].view.get()};
}

void IndexPane::RunOnIndexViews(const QString& script)
{
    for (const IndexSlot& s : m_slots)
        if (s.view)
            s.view->runScript(script);
}

void IndexPane::TextSizeChanged()
{
    for (int slot = 0; slot < 4; ++slot) {
        IndexSlot& s = m_slots[slot];
        if (slot != m_current && s.view && !s.loaded && !s.page.isEmpty())
            LoadInto(slot, s.page, PageFor(s.page));
    }
}

void IndexPane::ReleaseViews()
{
    for (IndexSlot& s : m_slots) {
        s.recovery.reset();
        s.view.reset();
    }
    m_w.WB_Indice = nullptr;
}

QString IndexPane::HeldFor(const QString& kind) const
{
    const QString letter = m_w.m_prefs->values.analyticLetter;
    const QString year = m_w.m_prefs->values.liturgicalYear.isEmpty()
                             ? m_w.st.v_ano_lit_atual
                             : m_w.m_prefs->values.liturgicalYear;
    if (kind == QLatin1String("A") && !letter.isEmpty())
        return kind + QLatin1Char(':') + letter;
    if (kind == QLatin1String("L") && year != m_w.st.v_ano_lit_atual)
        return kind + QLatin1Char(':') + year;
    return kind;
}

QString IndexPane::PageFor(const QString& held) const
{
    // Filtered pages are built when shown, never kept: the stored pages stay as built at start.
    const QString kind = held.left(1);
    const QString value = held.mid(2);
    if (held.size() > 1 && kind == QLatin1String("A"))
        return Indice_Analitico(*m_w.m_cnx, m_w.st, value);
    if (held.size() > 1 && kind == QLatin1String("L"))
        return Indice_Liturgico(*m_w.m_cnx, m_w.st, value);
    return StoredIndexPage(kind);
}

void IndexPane::LoadInto(int slot, const QString& held, const QString& page)
{
    IndexSlot& s = m_slots[slot];
    s.page = held;
    s.loaded = false;
    s.label.clear();
    ViewOf(slot).loadHtml(ApplyTextSize(page, m_w.st.v_tam_letra_web_str));
}

void IndexPane::ShowSlot(int slot)
{
    IndexSlot& to = m_slots[slot];
    HtmlView& view = ViewOf(slot);
    const int from = m_current;
    m_current = slot;
    m_w.WB_Indice = &view;
    to.behind = false;
    view.setVisible(true);
    if (QWidget* widget = view.widget())
        widget->raise();
    if (from != slot && m_slots[from].view)
        m_slots[from].view->setVisible(false);
    // After a switch of index no entry is the last read any more, as in a page loaded afresh.
    if (!to.label.isEmpty()) {
        view.runScript(QStringLiteral("hide_pos_id_ind(\"") + to.label + QStringLiteral("\")"));
        to.label.clear();
    }
    if (from != slot && to.loaded) {
        // The page is in already: the switch is done.
        if (m_w.st.v_pos_marca_leitura)
            m_w.Tmr_Posiciona_Num.start();
        QMetaObject::invokeMethod(
            &m_w, [this] { Q_EMIT m_w.indexPageLoaded(); }, Qt::QueuedConnection);
    }
    LoadNextBehind();
}

QWidget* IndexPane::BuildIndexTabs()
{
    m_w.GPL_Indices = new QWidget;
    m_w.GPL_Indices->setObjectName(QStringLiteral("GPL_Indices"));
    auto* grid = new QGridLayout(m_w.GPL_Indices);
    grid->setContentsMargins(4, 6, 4, 0);
    // The tabs touch: a tab's drawn side is the line between it and the next.
    grid->setHorizontalSpacing(0);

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
        {&m_w.Btn_Tit_Ind, &m_w.Rct_Ind, "Btn_Tit_Ind", "Pnl_Ind", "Rct_Ind",
         QStringLiteral("Índice Breve"), QStringLiteral("Erro[P42]: "), QStringLiteral("I")},
        {&m_w.Btn_Tit_Ind_Geral, &m_w.Rct_Ind_Geral, "Btn_Tit_Ind_Geral", "Pnl_Ind_Geral",
         "Rct_Ind_Geral", QStringLiteral("Índice                   Geral"),
         QStringLiteral("Erro [P63]: "), QStringLiteral("G")},
        {&m_w.Btn_Tit_Ind_Analitico, &m_w.Rct_Ind_Analitico, "Btn_Tit_Ind_Analitico",
         "Pnl_Ind_Analitico", "Rct_Ind_Analitico", QStringLiteral("Índice               Analítico"),
         QStringLiteral("Erro [P62]: "), QStringLiteral("A")},
        {&m_w.Btn_Tit_Ind_Lit, &m_w.Rct_Ind_Lit, "Btn_Tit_Ind_Lit", "Pnl_Ind_Lit", "Rct_Ind_Lit",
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
        SetLook(rect, column == 0 ? "cab_claro" : "cab_escuro");
        auto* rl = new QVBoxLayout(rect);
        rl->setContentsMargins(2, 2, 2, 2);
        auto* button = new QPushButton;
        button->setObjectName(QString::fromLatin1(t.name));
        button->setAccessibleName(t.caption.simplified());
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        button->setMinimumHeight(50);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The caption wraps inside the button (the tab bar grows with it) and draws smaller
        // when a word is wider than the tab; the label lets the clicks through.
        auto* caption = new FitLabel(t.caption.simplified(), button);
        caption->setObjectName(QString::fromLatin1(t.name) + QStringLiteral("_Caption"));
        caption->setProperty("role", QStringLiteral("tabcaption"));
        caption->setAlignment(Qt::AlignCenter);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFontSize(caption, 17);
        QFont bf = caption->font();
        bf.setBold(true);
        caption->setFont(bf);
        auto* bl = new QVBoxLayout(button);
        bl->setContentsMargins(2, 2, 2, 2);
        bl->addWidget(caption);
        m_w.m_sizedLabels << caption;
        rl->addWidget(button);
        pl->addWidget(rect);
        grid->setColumnStretch(column, 1);
        grid->addWidget(panel, 0, column++);
        *t.button = button;
        *t.rect = rect;
        button->setToolTip(
            WithKeys(t.caption.simplified(),
                     static_cast<KeyAction>(static_cast<int>(KeyAction::Index1) + column - 1)));
        const int index = column - 1;
        QObject::connect(button, &QPushButton::clicked, &m_w, [this, index] { ChooseTab(index); });
    }
    ApplyTabSides(QStringLiteral("I"));
    return m_w.GPL_Indices;
}

void IndexPane::ChooseTab(int index)
{
    static const char* const kinds[] = {"I", "G", "A", "L"};
    static const char* const prefixes[] = {
        "Erro[P42]: ", "Erro [P63]: ", "Erro [P62]: ", "Erro [P64]: "};
    if (index < 0 || index > 3)
        return;
    const QString kind = QString::fromLatin1(kinds[index]);
    m_w.guarded(QString::fromLatin1(prefixes[index]), [this, kind] { TrocaIndice(kind); });
}

QWidget* IndexPane::BuildFilterPanel()
{
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_w.Pnl_Filtro_Letra = new QWidget;
    m_w.Pnl_Filtro_Letra->setObjectName(QStringLiteral("Pnl_Filtro_Letra"));
    m_w.Pnl_Filtro_Letra->setAttribute(Qt::WA_StyledBackground);
    auto* h = new QHBoxLayout(m_w.Pnl_Filtro_Letra);
    h->setContentsMargins(10, 4, 10, 4);
    m_w.Lbl_Filtro = new FitLabel(QStringLiteral("Filtrar pela inicial:"));
    m_w.Lbl_Filtro->setObjectName(QStringLiteral("Lbl_Filtro"));
    setFontSize(m_w.Lbl_Filtro, 17);
    m_w.m_sizedLabels << m_w.Lbl_Filtro;
    auto* filter = new FilterCombo;
    m_w.Cmb_Filtro_Letra = filter;
    m_w.Cmb_Filtro_Letra->setObjectName(QStringLiteral("Cmb_Filtro_Letra"));
    // The filter applies when its list closes, or when the keyboard changes it while closed;
    // a choice that does both applies once.
    auto apply = [this] {
        if (m_w.m_filterPending)
            return;
        m_w.m_filterPending = true;
        QTimer::singleShot(0, &m_w, [this] {
            m_w.m_filterPending = false;
            m_w.guarded(QStringLiteral("Erro [P76]: "), [this] { FilterClosed(); });
        });
    };
    filter->onClosed = apply;
    QObject::connect(m_w.Cmb_Filtro_Letra, &QComboBox::activated, &m_w, apply);
    // Screen readers name the filter by its label.
    m_w.Lbl_Filtro->setBuddy(m_w.Cmb_Filtro_Letra);
    NameFilterByLabel();
    h->addWidget(m_w.Lbl_Filtro, 1);
    h->addWidget(m_w.Cmb_Filtro_Letra, 1);
    v->addWidget(m_w.Pnl_Filtro_Letra);
    m_w.Line2 = new QFrame;
    m_w.Line2->setObjectName(QStringLiteral("Line2"));
    m_w.Line2->setFixedHeight(1);
    v->addWidget(m_w.Line2);
    return box;
}

void IndexPane::NameFilterByLabel()
{
    // The label says what the filter filters by, and changes with the index; its colon is
    // not read.
    QString name = m_w.Lbl_Filtro->text().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    m_w.Cmb_Filtro_Letra->setAccessibleName(name);
}

void IndexPane::LoadIndexPage(const QString& page, const QString& held)
{
    LoadInto(m_current, held, page);
}

QString IndexPane::StoredIndexPage(const QString& kind) const
{
    if (kind == QLatin1String("G"))
        return m_w.st.v_html_indice_geral;
    if (kind == QLatin1String("A"))
        return m_w.st.v_html_indice_analitico;
    if (kind == QLatin1String("L"))
        return m_w.st.v_html_indice_liturgico;
    return m_w.st.v_html_indice;
}

void IndexPane::SetTabSides(QFrame* tab, const QString& sides)
{
    tab->setProperty("sides", sides);
    auto width = [&sides](QChar side) {
        return sides.contains(side) ? QStringLiteral("1px") : QStringLiteral("0px");
    };
    tab->setStyleSheet(QStringLiteral("QFrame#") + tab->objectName() +
                       QStringLiteral(" { border-style: solid; border-color: #8B4513; "
                                      "border-width: ") +
                       width(QLatin1Char('T')) + QLatin1Char(' ') + width(QLatin1Char('R')) +
                       QLatin1Char(' ') + width(QLatin1Char('B')) + QLatin1Char(' ') +
                       width(QLatin1Char('L')) + QStringLiteral("; }"));
}

void IndexPane::TrocaIndice(const QString& p_ind)
{
    // The indexes other than the brief one are built once the first page is on screen.
    m_w.FinishStartUp();
    m_w.st.v_localizador_ind.clear();
    m_w.st.v_ind_tela_ini = p_ind;

    const bool filtered = p_ind == QLatin1String("A") || p_ind == QLatin1String("L");
    m_w.Pnl_Filtro_Letra->setVisible(filtered);
    m_w.Pnl_Filtro_Letra->setEnabled(filtered);
    m_w.Line2->setVisible(filtered);

    const struct {
        QFrame* tab;
        const char* kind;
    } tabs[] = {{m_w.Rct_Ind, "I"},
                {m_w.Rct_Ind_Geral, "G"},
                {m_w.Rct_Ind_Analitico, "A"},
                {m_w.Rct_Ind_Lit, "L"}};
    for (const auto& t : tabs)
        SetLook(t.tab, p_ind == QLatin1String(t.kind) ? "cab_claro" : "cab_escuro");

    m_w.m_prefs->values.indexKind = p_ind;
    // The tab's view keeps its page: loaded only when it holds another (or none yet), and
    // shown either way.
    const int slot = SlotOf(p_ind);
    const QString held = HeldFor(p_ind);
    if (!m_slots[slot].view || m_slots[slot].page != held)
        LoadInto(slot, held, PageFor(held));
    ShowSlot(slot);
    const QString letter = m_w.m_prefs->values.analyticLetter;
    const QString year = m_w.m_prefs->values.liturgicalYear.isEmpty()
                             ? m_w.st.v_ano_lit_atual
                             : m_w.m_prefs->values.liturgicalYear;

    if (filtered) {
        const QSignalBlocker block(m_w.Cmb_Filtro_Letra);
        m_w.Cmb_Filtro_Letra->clear();
        m_w.st.v_array_filtro_letra.clear();
        if (p_ind == QLatin1String("A")) {
            m_w.Lbl_Filtro->setText(QStringLiteral("Filtrar pela inicial:"));
            m_w.Cmb_Filtro_Letra->addItem(QStringLiteral("Todas"));
            m_w.st.v_array_filtro_letra << QString();
            for (char c = 'A'; c <= 'Z'; ++c) {
                m_w.Cmb_Filtro_Letra->addItem(QStringLiteral("Letra ") + QLatin1Char(c));
                m_w.st.v_array_filtro_letra << QString(QLatin1Char(c));
            }
            m_w.Cmb_Filtro_Letra->setCurrentIndex(
                qMax(0, m_w.st.v_array_filtro_letra.indexOf(letter)));
        } else {
            m_w.Lbl_Filtro->setText(QStringLiteral("Filtrar pelo ano:"));
            for (const char* year : {"A", "B", "C"})
                m_w.Cmb_Filtro_Letra->addItem(QStringLiteral("Ano ") + QLatin1String(year));
            m_w.st.v_array_filtro_letra << QStringLiteral("1") << QStringLiteral("2")
                                        << QStringLiteral("3");
            m_w.Cmb_Filtro_Letra->setCurrentIndex(qBound(0, year.toInt() - 1, 2));
        }
        NameFilterByLabel();
        // The new items take the size of the side menu's labels.
        Ajusta_Font_ComboBox(m_w.Cmb_Filtro_Letra, m_w.m_partnerLabelTop->NominalPixelSize());
    }
    ApplyTabSides(p_ind);
    m_w.m_prefs->Save();
}

void IndexPane::ApplyTabSides(const QString& p_ind)
{

    // The drawn sides of the four tabs: the one on view opens into the page below it.
    static const QHash<QString, QStringList> sides{
        {QStringLiteral("I"),
         {QStringLiteral("T"), QStringLiteral("TLB"), QStringLiteral("TLB"),
          QStringLiteral("TLB")}},
        {QStringLiteral("G"),
         {QStringLiteral("TBR"), QStringLiteral("T"), QStringLiteral("TLB"),
          QStringLiteral("TLB")}},
        {QStringLiteral("A"),
         {QStringLiteral("TB"), QStringLiteral("TLBR"), QStringLiteral("T"),
          QStringLiteral("TLB")}},
        {QStringLiteral("L"),
         {QStringLiteral("TB"), QStringLiteral("TLBR"), QStringLiteral("TBR"),
          QStringLiteral("T")}},
    };
    const QStringList row = sides.value(p_ind);
    const QList<QFrame*> tabs{m_w.Rct_Ind, m_w.Rct_Ind_Geral, m_w.Rct_Ind_Analitico,
                              m_w.Rct_Ind_Lit};
    for (int i = 0; i < 4 && i < row.size(); ++i)
        SetTabSides(tabs.at(i), row.at(i));
}

void IndexPane::Ajusta_Cont_Ind()
{
    const QString kind =
        m_w.st.v_ind_tela_ini.isEmpty() ? QStringLiteral("I") : m_w.st.v_ind_tela_ini;
    LoadIndexPage(StoredIndexPage(kind), kind);
}

void IndexPane::FilterClosed()
{
    const int at = m_w.Cmb_Filtro_Letra->currentIndex();
    const QString value = m_w.st.v_array_filtro_letra.value(at);
    // The choice is remembered. A year is the reader's only while it is not today's: the
    // year of today's date is what the index follows by itself.
    if (m_w.st.v_ind_tela_ini == QLatin1String("A")) {
        m_w.m_prefs->values.analyticLetter = value;
        m_w.m_prefs->Save();
    } else if (m_w.st.v_ind_tela_ini == QLatin1String("L")) {
        m_w.m_prefs->values.liturgicalYear = value == m_w.st.v_ano_lit_atual ? QString() : value;
        m_w.m_prefs->Save();
    }
    // Filtered pages are shown, never kept: the stored pages stay as built at start.
    const QString kind = m_w.st.v_ind_tela_ini;
    if (kind == QLatin1String("L"))
        LoadIndexPage(Indice_Liturgico(*m_w.m_cnx, m_w.st, value), kind + QLatin1Char(':') + value);
    else if (kind == QLatin1String("A") && !value.isEmpty())
        LoadIndexPage(Indice_Analitico(*m_w.m_cnx, m_w.st, value), kind + QLatin1Char(':') + value);
    else if (kind == QLatin1String("A"))
        LoadIndexPage(m_w.st.v_html_indice_analitico, kind);
}

void IndexPane::WB_IndiceNavigationRequested(const QString& address)
{
    m_w.guarded(QStringLiteral("Erro[P24]: "), [&] {
        try {
            // Busy: the request is only stopped.
            if (m_w.st.v_exec_proc) {
                m_w.WB_Indice->stop();
                return;
            }
            // A screen has just closed: the request is neither handled nor stopped now; it
            // is dropped when it may be the closing click, else followed once the guard lifts.
            if (m_w.HoldsLink(&m_w, [this, address] { WB_IndiceNavigationRequested(address); }))
                return;
            const QString url = address.trimmed();
            if (url.isEmpty()) {
                m_w.m_notices->MessageBox(QStringLiteral("Parâmetros da consulta inválidos!"));
                return;
            }
            m_w.st.v_url = QUrl::fromPercentEncoding(url.toUtf8()).trimmed();
            m_w.WB_Indice->setEnabled(false);
            QCoreApplication::processEvents();
            // The entry's key as the view reported it, from its 8th character. The detail
            // screen opens modally: this returns when it has closed.
            Q_EMIT m_w.indexEntryFollowed(address.mid(7));
            Consulta_Indice(m_w.Pages(), address.mid(7), ScreenClass::TFrmDetalhe,
                            m_w.st.v_ind_tela_ini, QString(), QString(), false, false, QString());
            m_w.WB_Indice->stop();
            m_w.WB_Indice->setEnabled(true);
            // A cancelled link leaves the index page loaded as it was, so no finished load
            // follows: the last-read label is put from here.
            if (m_w.st.v_pos_marca_leitura)
                m_w.Tmr_Posiciona_Num.start();
        } catch (...) {
            m_w.st.v_exec_proc = false;
            m_w.WB_Indice->setEnabled(true);
            throw;
        }
    });
}

void IndexPane::Tmr_Posiciona_NumTimer()
{
    // Ticks until a screen that closed back to the main screen asks for the label.
    if (!m_w.st.v_pos_marca_leitura)
        return;
    try {
        m_w.st.v_pos_marca_leitura = false;
        m_w.Tmr_Posiciona_Num.stop();
        // Locators are key digits (with the level markers); anything else is not put into a
        // script.
        auto isLocator = [](const QString& text) {
            for (QChar c : text)
                if (!c.isLetterOrNumber() || c.unicode() > 127)
                    return false;
            return true;
        };
        const QString previous = m_w.st.v_id_loc_ultimo_lido.trimmed();
        IndexSlot& shown = m_slots[m_current];
        if (!previous.isEmpty() && isLocator(previous)) {
            m_w.WB_Indice->runScript(QStringLiteral("hide_pos_id_ind(\"") + previous +
                                     QStringLiteral("\")"));
            if (shown.label == previous)
                shown.label.clear();
        }
        // After a switch of index no entry is the last read any more.
        if (!m_w.st.v_localizador_ind.isEmpty() && isLocator(m_w.st.v_localizador_ind)) {
            m_w.WB_Indice->runScript(QStringLiteral("pos_id_ind(\"") + m_w.st.v_localizador_ind +
                                     QStringLiteral("\")"));
            shown.label = m_w.st.v_localizador_ind;
        }
    } catch (...) {
        // A label that cannot be put is not worth a notice.
    }
}

void IndexPane::Detach()
{
    if (auto* filter = dynamic_cast<FilterCombo*>(m_w.Cmb_Filtro_Letra))
        filter->onClosed = nullptr;
}

QWidget* IndexPane::BuildOptionButtons()
{
    m_w.GPL_Btn_Opcoes = new QWidget;
    m_w.GPL_Btn_Opcoes->setObjectName(QStringLiteral("GPL_Btn_Opcoes"));
    m_w.GPL_Btn_Opcoes->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(m_w.GPL_Btn_Opcoes);
    grid->setContentsMargins(4, 2, 4, 2);
    m_w.Btn_Menu_Princ =
        iconButton(QStringLiteral("Btn_Menu_Princ"), QStringLiteral("menu"), QStringLiteral("Menu"),
                   QStringLiteral("Abre ou fecha o menu lateral com as opções do programa"));
    m_w.Btn_Pesq =
        iconButton(QStringLiteral("Btn_Pesq"), QStringLiteral("pesquisa"),
                   QStringLiteral("Pesquisar"), QStringLiteral("Abre a pesquisa no livro"));
    m_w.Btn_Fav = iconButton(QStringLiteral("Btn_Fav"), QStringLiteral("estrela"),
                             QStringLiteral("Favoritos"),
                             QStringLiteral("Abre a lista dos números favoritos"));
    m_w.Btn_Marc_Texto = iconButton(QStringLiteral("Btn_Marc_Texto"), QStringLiteral("marcador"),
                                    QStringLiteral("Leituras marcadas"),
                                    QStringLiteral("Abre a lista das leituras marcadas"));
    m_w.Btn_ShowHide_Pnl_Ind =
        iconButton(QStringLiteral("Btn_ShowHide_Pnl_Ind"), QStringLiteral("recolhe"),
                   QStringLiteral("Esconder os índices"),
                   QStringLiteral("Esconde os índices e os botões para dar mais espaço à página"));
    m_w.Btn_Fav->setIcon(m_w.ImageList1.value(0));
    m_w.Btn_Marc_Texto->setIcon(m_w.ImageList1.value(1));
    int column = 0;
    for (QToolButton* b : {m_w.Btn_Menu_Princ, m_w.Btn_Pesq, m_w.Btn_Fav, m_w.Btn_Marc_Texto,
                           m_w.Btn_ShowHide_Pnl_Ind})
        grid->addWidget(b, 0, column++, Qt::AlignCenter);

    QObject::connect(m_w.Btn_Menu_Princ, &QToolButton::clicked, &m_w, [this] {
        m_w.guarded(QStringLiteral("Erro [MV]: "), [this] { m_w.m_menu->Btn_Menu_PrincClick(); });
    });
    QObject::connect(m_w.Btn_ShowHide_Pnl_Ind, &QToolButton::clicked, &m_w, [this] {
        m_w.guarded(QStringLiteral("Erro [P61]: "), [this] { Btn_ShowHide_Pnl_IndClick(); });
    });
    // Search, favorites and marked readings: each opens the reading screen with its page,
    // unless another operation is under way.
    QObject::connect(m_w.Btn_Pesq, &QToolButton::clicked, &m_w, [this] { OpenSearch(); });
    QObject::connect(m_w.Btn_Fav, &QToolButton::clicked, &m_w,
                     [this] { OpenPage("Erro[P39]: ", "F", "FAV", "Favoritos"); });
    QObject::connect(m_w.Btn_Marc_Texto, &QToolButton::clicked, &m_w,
                     [this] { OpenPage("Erro[P40]: ", "M", "MCT", "Leituras Marcadas"); });
    m_w.Btn_Pesq->setToolTip(WithKeys(m_w.Btn_Pesq->toolTip(), KeyAction::Search));
    m_w.Btn_Pesq->setAccessibleName(m_w.Btn_Pesq->toolTip());
    m_w.GPL_Btn_Opcoes->installEventFilter(&m_w);
    return m_w.GPL_Btn_Opcoes;
}

void IndexPane::OpenPage(const char* prefix, const char* kind, const char* type, const char* title)
{
    m_w.guarded(QString::fromLatin1(prefix), [=, this] {
        if (m_w.st.v_exec_proc)
            return;
        m_w.st.v_ind = QString::fromLatin1(kind);
        m_w.FormOpen(ScreenClass::TFrmDetalhe, QString(), QString::fromLatin1(type),
                     QString::fromUtf8(title), QString(), QString::fromLatin1(type), QString(),
                     QString());
    });
}

void IndexPane::OpenSearch()
{
    OpenPage("Erro[P40]: ", "P", "PESQ", "Pesquisa");
}

int IndexPane::HeaderHeight() const
{
    QLayout* l = m_w.Pnl_Cab_Princ->layout();
    l->activate();
    const int width = m_w.Pnl_Cab_Princ->width() > 0 ? m_w.Pnl_Cab_Princ->width() : m_w.width();
    const int h =
        l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
    return qMax(h, 101);
}

void IndexPane::Btn_ShowHide_Pnl_IndClick()
{
    m_w.FA_Pnl_Ind->stop();
    m_w.FA_Pnl_Ind->setEndValue(qMax(1, m_w.Pnl_Cab_Princ->height()));
    m_w.FA_Pnl_Ind->setDirection(QAbstractAnimation::Backward);
    m_w.FA_Pnl_Ind->start();
    for (QWidget* w : {m_w.GPL_Indices, m_w.GPL_Btn_Opcoes, m_w.Pnl_Cab_Princ}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    SetLook(m_w.Btn_Sair, "btn_desce");
}

void IndexPane::RestoreHeader()
{
    for (QWidget* w : {m_w.GPL_Indices, m_w.GPL_Btn_Opcoes, m_w.Pnl_Cab_Princ}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    m_w.FA_Pnl_Ind->stop();
    m_w.FA_Pnl_Ind->setEndValue(HeaderHeight());
    m_w.FA_Pnl_Ind->setDirection(QAbstractAnimation::Forward);
    m_w.FA_Pnl_Ind->start();
    SetLook(m_w.Btn_Sair, "btn_sair");
}

void IndexPane::Ajusta_Font_ComboBox(QComboBox* p_ComboBox, qreal p_tam)
{
    // Family, style and colour still come from the style; only the size is the items' own,
    // and the box shows the chosen item at the same size.
    QFont font = p_ComboBox->font();
    font.setPixelSize(qRound(p_tam));
    p_ComboBox->setFont(font);
    for (int i = 0; i < p_ComboBox->count(); ++i)
        p_ComboBox->setItemData(i, font, Qt::FontRole);
}

} // namespace fidario
