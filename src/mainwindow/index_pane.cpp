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

} // namespace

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
        button->setToolTip(WithKeys(t.caption.simplified(),
                                    static_cast<KeyAction>(static_cast<int>(KeyAction::Index1) +
                                                           column - 1)));
        const int index = column - 1;
        QObject::connect(button, &QPushButton::clicked, &m_w, [this, index] { ChooseTab(index); });
    }
    ApplyTabSides(QStringLiteral("I"));
    return m_w.GPL_Indices;
}

void IndexPane::ChooseTab(int index)
{
    static const char* const kinds[] = {"I", "G", "A", "L"};
    static const char* const prefixes[] = {"Erro[P42]: ", "Erro [P63]: ", "Erro [P62]: ",
                                           "Erro [P64]: "};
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

void IndexPane::LoadIndexPage(const QString& page)
{
    m_w.WB_Indice->loadHtml(ApplyTextSize(page, m_w.st.v_tam_letra_web_str));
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
    // The filter chosen last for this index, if any, is applied again.
    const QString letter = m_w.m_prefs->values.analyticLetter;
    const QString year = m_w.m_prefs->values.liturgicalYear.isEmpty()
                             ? m_w.st.v_ano_lit_atual
                             : m_w.m_prefs->values.liturgicalYear;
    if (p_ind == QLatin1String("A") && !letter.isEmpty())
        LoadIndexPage(Indice_Analitico(*m_w.m_cnx, m_w.st, letter));
    else if (p_ind == QLatin1String("L") && year != m_w.st.v_ano_lit_atual)
        LoadIndexPage(Indice_Liturgico(*m_w.m_cnx, m_w.st, year));
    else
        LoadIndexPage(StoredIndexPage(p_ind));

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
    LoadIndexPage(StoredIndexPage(m_w.st.v_ind_tela_ini));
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
    if (m_w.st.v_ind_tela_ini != QLatin1String("A")) {
        if (m_w.st.v_ind_tela_ini == QLatin1String("L"))
            LoadIndexPage(Indice_Liturgico(*m_w.m_cnx, m_w.st, value));
    } else if (!value.isEmpty()) {
        LoadIndexPage(Indice_Analitico(*m_w.m_cnx, m_w.st, value));
    } else {
        LoadIndexPage(m_w.st.v_html_indice_analitico);
    }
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
        if (!previous.isEmpty() && isLocator(previous))
            m_w.WB_Indice->runScript(QStringLiteral("hide_pos_id_ind(\"") + previous +
                                     QStringLiteral("\")"));
        // After a switch of index no entry is the last read any more.
        if (!m_w.st.v_localizador_ind.isEmpty() && isLocator(m_w.st.v_localizador_ind))
            m_w.WB_Indice->runScript(QStringLiteral("pos_id_ind(\"") + m_w.st.v_localizador_ind +
                                     QStringLiteral("\")"));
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
    QObject::connect(m_w.Btn_Fav, &QToolButton::clicked, &m_w, [this] {
        OpenPage("Erro[P39]: ", "F", "FAV", "Favoritos");
    });
    QObject::connect(m_w.Btn_Marc_Texto, &QToolButton::clicked, &m_w, [this] {
        OpenPage("Erro[P40]: ", "M", "MCT", "Leituras Marcadas");
    });
    m_w.Btn_Pesq->setToolTip(WithKeys(m_w.Btn_Pesq->toolTip(), KeyAction::Search));
    m_w.Btn_Pesq->setAccessibleName(m_w.Btn_Pesq->toolTip());
    m_w.GPL_Btn_Opcoes->installEventFilter(&m_w);
    return m_w.GPL_Btn_Opcoes;
}

void IndexPane::OpenPage(const char* prefix, const char* kind, const char* type,
                         const char* title)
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
