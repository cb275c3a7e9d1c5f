/*
 * Builds the main window's side menu, slides it in and out, and carries out what its rows ask for.
 * BuildSideMenu has to run first, because it creates the controls and the slide animation that the
 * showing, hiding and switch methods use without a null check. Opening and closing only start the
 * slide; its finished signal then settles the result in MultiView1Shown or MultiView1Hidden. The
 * two feature switches store their state and then start a timer on the window, while
 * ShowFeatureSwitches puts the stored state back into them with v_ajusta_Switch lowered. The
 * controls and flags all live in the window, so the class itself holds nothing but a reference to
 * it.
 */
#include "mainwindow/side_menu.h"

#include "annotations/annotation_store.h"
#include "annotations/feature_switches.h"
#include "core/backup.h"
#include "core/book_file.h"
#include "core/book_location.h"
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
#include <QMouseEvent>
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

// A label that reports clicks, so a side-menu caption can act like its row's button.
class ClickLabel : public FitLabel
{
public:
    using FitLabel::FitLabel;
    // May stay empty, as for a row without an action; the release handler checks it before
    // calling.
    std::function<void()> onClick;

protected:
    // Acts on the release and only with the pointer still inside, so a press can be given up by
    // dragging off the label.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            onClick();
        FitLabel::mouseReleaseEvent(e);
    }
};

// The keys of a row, beside its controls.
QLabel* KeyHint(const QString& keys)
{
    auto* hint = new QLabel(keys);
    // Key names are shown literally, so a character such as < in one of them is not read as
    // markup.
    hint->setTextFormat(Qt::PlainText);
    hint->setProperty("role", QStringLiteral("keyhint"));
    setFontSize(hint, 13);
    return hint;
}

} // namespace

// Creates the controls in the order they appear, since each section and row is appended to the
// same vertical layout. The connections take the window as their context, so they end with it. The
// settings and, given an HTTP port, the access registry are created here too, as the partner rows
// need the settings for their names.
void SideMenu::BuildSideMenu(QWidget* host)
{
    // Given to no layout here: its place comes from SideMenuGeometry, which lets it slide over the
    // rest of the window.
    m_w.MultiView1 = new QFrame(host);
    m_w.MultiView1->setObjectName(QStringLiteral("MultiView1"));
    m_w.MultiView1->setAttribute(Qt::WA_StyledBackground);
    // The menu scrolls up and down and never sideways: its captions wrap instead.
    auto* scroll = new QScrollArea(m_w.MultiView1);
    scroll->setObjectName(QStringLiteral("MultiView1_Scroll"));
    // The content takes the width of the viewport, which is what makes the captions wrap. Without
    // this it would keep a width of its own and be cut off, as there is no sideways bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only what holds the controls: Tab goes to them, and the area brings each into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { "
                                         "background: transparent; }"));
    auto* outer = new QVBoxLayout(m_w.MultiView1);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // This helper and the next capture local variables by reference, so they must not be kept
    // beyond this method; the slots connected below capture the menu or copies instead. The
    // heading is returned so that it can be hidden together with its rows.
    auto section = [&](const QString& caption) {
        auto* l = new FitLabel(caption);
        l->setProperty("role", QStringLiteral("section"));
        setFontSize(l, 17);
        v->addWidget(l);
        m_w.m_sizedLabels << l;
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
        // A null action leaves the caption as plain text without the pointing hand, as in the text
        // size and backup rows.
        if (labelAction) {
            l->onClick = labelAction;
            l->setCursor(Qt::PointingHandCursor);
        }
        // The stretch of 1 gives the caption the spare width, which pushes the controls to the
        // right edge in the order of the list.
        h->addWidget(l, 1);
        for (QWidget* c : controls)
            h->addWidget(c);
        v->addWidget(r);
        m_w.m_sizedLabels << l;
        // A caller takes the row to hide it whole, and the caption to keep it under a name of its
        // own.
        return std::pair<QWidget*, FitLabel*>{r, l};
    };

    section(QStringLiteral("Opções"));
    m_w.Button1 = textSizeButton(QStringLiteral("Button1"), false);
    m_w.Button2 = textSizeButton(QStringLiteral("Button2"), true);
    QObject::connect(m_w.Button1, &QPushButton::clicked, &m_w, [this] {
        m_w.guarded(QStringLiteral("Erro[P43]: "), [this] { m_w.LetraMenor(); });
    });
    QObject::connect(m_w.Button2, &QPushButton::clicked, &m_w, [this] {
        m_w.guarded(QStringLiteral("Erro[P44]: "), [this] { m_w.LetraMaior(); });
    });
    // The keys in the hint come from KeyText, so they need no change here when a key is
    // reassigned. The caption gets no action, as the two buttons do opposite things.
    row(QStringLiteral("Tamanho da letra"), {KeyHint(KeyText(KeyAction::Smaller) +
                                                     QStringLiteral("  ") +
                                                     KeyText(KeyAction::Larger)),
                                             m_w.Button1, m_w.Button2},
        nullptr);

    m_w.Btn_Contato =
        iconButton(QStringLiteral("Btn_Contato"), QStringLiteral("contato"),
                   QStringLiteral("Informar erro/sugestão"),
                   QStringLiteral("Abre o formulário para enviar um erro ou uma sugestão"), 28);
    // Shared by the button and the caption. The menu is told to hide before the form opens,
    // because the opening is modal: hiding it afterwards would leave it out behind the form until
    // that closed.
    auto Btn_ContatoClick = [this] {
        m_w.guarded(QStringLiteral("Erro[P53]: "), [this] {
            HideSideMenu();
            m_w.FormOpen(ScreenClass::TFrmContato, QString(), QStringLiteral("CONT"),
                         QStringLiteral("Contato"), QString(), QString(), QString(), QString());
        });
    };
    QObject::connect(m_w.Btn_Contato, &QToolButton::clicked, &m_w, Btn_ContatoClick);
    row(QStringLiteral("Informar erro/sugestão"), {m_w.Btn_Contato}, Btn_ContatoClick);

    // A click on a switch's caption stores the switch's state again, as it stands.
    m_w.Switch3 = switchToggle(QStringLiteral("Switch3"), QStringLiteral("Cadastro de Assunto"));
    // The text is only a start value; ShowFeatureSwitches replaces it with the stored state.
    m_w.Lbl_Cad_Ass_on = new QLabel(QStringLiteral("On"));
    m_w.Lbl_Cad_Ass_on->setObjectName(QStringLiteral("Lbl_Cad_Ass_on"));
    m_w.Btn_Cad_Assunto =
        row(QStringLiteral("Cadastro de Assunto"), {m_w.Switch3, m_w.Lbl_Cad_Ass_on}, [this] {
            Switch3Switch();
        }).second;
    m_w.Btn_Cad_Assunto->setObjectName(QStringLiteral("Btn_Cad_Assunto"));
    m_w.Switch1 = switchToggle(QStringLiteral("Switch1"), QStringLiteral("Marca texto/leitura"));
    m_w.Lbl_Marca_Texto_On = new QLabel(QStringLiteral("On"));
    m_w.Lbl_Marca_Texto_On->setObjectName(QStringLiteral("Lbl_Marca_Texto_On"));
    m_w.Btn_Marca_texto =
        row(QStringLiteral("Marca texto/leitura"), {m_w.Switch1, m_w.Lbl_Marca_Texto_On}, [this] {
            Switch1Switch();
        }).second;
    m_w.Btn_Marca_texto->setObjectName(QStringLiteral("Btn_Marca_texto"));
    m_w.Switch_Noturno =
        switchToggle(QStringLiteral("Switch_Noturno"), QStringLiteral("Modo noturno"));
    m_w.Lbl_Noturno_On = new QLabel(QStringLiteral("Off"));
    m_w.Lbl_Noturno_On->setObjectName(QStringLiteral("Lbl_Noturno_On"));
    m_w.Btn_Modo_Noturno =
        row(QStringLiteral("Modo noturno"),
            {KeyHint(KeyText(KeyAction::NightReading)), m_w.Switch_Noturno, m_w.Lbl_Noturno_On},
            [this] {
            // This caption calls a toggle on the window, unlike the captions of the two feature
            // switches, which store again what is already set.
            m_w.ToggleNightReading();
        }).second;
    m_w.Btn_Modo_Noturno->setObjectName(QStringLiteral("Btn_Modo_Noturno"));
    m_w.Switch_Noturno->setToolTip(WithKeys(QStringLiteral("Modo noturno"), KeyAction::NightReading));
    QObject::connect(m_w.Switch_Noturno, &QCheckBox::toggled, &m_w,
                     [this](bool on) { m_w.SetNightReading(on); });
    // The toggled signal comes from setChecked in code as well as from the reader's clicks. That
    // is why ShowFeatureSwitches has to lower v_ajusta_Switch while it sets the two switches.
    QObject::connect(m_w.Switch1, &QCheckBox::toggled, &m_w, [this] { Switch1Switch(); });
    QObject::connect(m_w.Switch3, &QCheckBox::toggled, &m_w, [this] { Switch3Switch(); });

    // Every key of the program, in one list.
    auto* keys = menuButton(QStringLiteral("Btn_Atalhos"), QStringLiteral("Ver"),
                            QStringLiteral("Ver os atalhos do teclado"));
    auto showKeys = [this] {
        m_w.guarded(QStringLiteral("Erro [TEC]: "),
                    [this] { m_w.m_notices->MessageBox(ShortcutsSummary()); });
    };
    QObject::connect(keys, &QPushButton::clicked, &m_w, showKeys);
    row(QStringLiteral("Atalhos do teclado"), {keys}, showKeys);

    m_w.Image4 =
        iconButton(QStringLiteral("Image4"), QStringLiteral("compartilhar"),
                   QStringLiteral("Compartilhar Aplicativo"),
                   QStringLiteral("Abre a lista dos meios para recomendar o programa"), 28);
    m_w.Img_Fb_Princ = iconButton(QStringLiteral("Img_Fb_Princ"), QStringLiteral("compartilhar"),
                                  QStringLiteral("Compartilhar no Facebook"),
                                  QStringLiteral("Recomenda o programa no Facebook"), 28);
    // The list of ways to share has no screen class of its own: it is TFrmDetalhe opened with COMP
    // as the subject.
    auto share = [this] {
        m_w.guarded(QStringLiteral("Erro[P17]: "), [this] {
            HideSideMenu();
            m_w.FormOpen(ScreenClass::TFrmDetalhe, QString(), QStringLiteral("COMP"), QString(),
                         QString(), QString(), QString(), QString());
        });
    };
    QObject::connect(m_w.Image4, &QToolButton::clicked, &m_w, share);
    row(QStringLiteral("Compartilhar Aplicativo"), {m_w.Image4, m_w.Img_Fb_Princ}, share);

    m_w.Btn_Aval =
        iconButton(QStringLiteral("Btn_Aval"), QStringLiteral("estrela_cheia"),
                   QStringLiteral("Avaliar o aplicativo"),
                   QStringLiteral("Abre a página do programa na loja para o avaliar"), 28);
    m_w.Btn_Aval->setIcon(m_w.ImageList1.value(3));
    m_w.Row_Aval =
        row(QStringLiteral("Nos ajude avaliando o App no Google Play"), {m_w.Btn_Aval}, [] {
        }).first;
    m_w.Row_Aval->setObjectName(QStringLiteral("Row_Aval"));

    m_w.Pnl_Cad = section(QStringLiteral("Cadastro"));
    m_w.Pnl_Cad->setObjectName(QStringLiteral("Pnl_Cad"));
    m_w.SpeedButton1 =
        iconButton(QStringLiteral("SpeedButton1"), QStringLiteral("assunto"),
                   QStringLiteral("Assunto"), QStringLiteral("Abre o cadastro de assuntos"), 28);
    m_w.SpeedButton1->setIcon(m_w.ImageList1.value(2));
    // The button and the caption open the same screen and differ only in the error prefix, which
    // is why the prefix is a parameter.
    auto subjects = [this](const QString& prefix) {
        m_w.guarded(prefix, [this] {
            HideSideMenu();
            m_w.FormOpen(ScreenClass::TFrmAssuntoFav, QString(), QStringLiteral("ASS"),
                         QStringLiteral("Assunto"), QString(), QStringLiteral("ASS"), QString(),
                         QString());
        });
    };
    QObject::connect(m_w.SpeedButton1, &QToolButton::clicked, &m_w,
                     [subjects] { subjects(QStringLiteral("Erro [P82]: ")); });
    auto [cadRow, cadLabel] = row(QStringLiteral("Assunto"), {m_w.SpeedButton1},
                                  [subjects] { subjects(QStringLiteral("Erro[P46]: ")); });
    // Row and caption are both kept, because Ajusta_Habilita_CadAssunto_MarcaTexto shows and hides
    // them with the heading and the button.
    m_w.m_cadRow = cadRow;
    m_w.Lbl_Cad_Ass_MV = cadLabel;
    m_w.Lbl_Cad_Ass_MV->setObjectName(QStringLiteral("Lbl_Cad_Ass_MV"));

    m_w.m_recommendedSection = section(QStringLiteral("Conteúdo Recomendado"));
    m_w.m_recommendedSection->setObjectName(QStringLiteral("Lbl_Conteudo_Recomendado"));
    // Has to come before the registry, which is handed these settings, and before the partner
    // names are read from them.
    m_w.m_settings = std::make_unique<Settings>(
        Settings::FromFile(FindSettingsFile(m_w.m_deps.bookPath, ConfigHome())));
    // Without an HTTP port no registry is made, so code that uses m_registry has to allow for
    // there being none.
    if (m_w.m_deps.http)
        m_w.m_registry =
            std::make_unique<AccessRegistry>(*m_w.m_settings, *m_w.m_deps.http, *m_w.m_notices);
    // The partner sites are named by the publisher's settings; an unnamed one is not offered,
    // and the section goes with its last row.
    const QString siteA = m_w.m_settings->Value(QStringLiteral("partner_site_1_name"));
    const QString siteB = m_w.m_settings->Value(QStringLiteral("partner_site_2_name"));
    // Buttons and rows are built for unnamed sites as well and hidden further down, so the
    // window's pointers to them are set in either case.
    m_w.Btn_Site_Merov = iconButton(
        QStringLiteral("Btn_Site_Merov"), QStringLiteral("seta"), QStringLiteral("Site ") + siteA,
        QStringLiteral("Abre o site ") + siteA + QStringLiteral(" no navegador"), 26);
    m_w.Btn_Site_Tarsen = iconButton(
        QStringLiteral("Btn_Site_Tarsen"), QStringLiteral("seta"), QStringLiteral("Site ") + siteB,
        QStringLiteral("Abre o site ") + siteB + QStringLiteral(" no navegador"), 26);
    auto [rowA, labelA] = row(QStringLiteral("Site ") + siteA, {m_w.Btn_Site_Merov},
                              [this] { Btn_Site_Merov_AcessoClick(); });
    auto [rowB, labelB] = row(QStringLiteral("Site ") + siteB, {m_w.Btn_Site_Tarsen},
                              [this] { Btn_Site_Tarsen_AcessoClick(); });
    QObject::connect(m_w.Btn_Site_Merov, &QToolButton::clicked, &m_w,
                     [this] { Btn_Site_Merov_AcessoClick(); });
    QObject::connect(m_w.Btn_Site_Tarsen, &QToolButton::clicked, &m_w,
                     [this] { Btn_Site_Tarsen_AcessoClick(); });
    m_w.m_partnerLabelTop = labelA;
    // With the first site named and the second empty, only the second row is hidden and the
    // heading stays; with both empty the heading goes as well.
    rowA->setVisible(!siteA.isEmpty());
    rowB->setVisible(!siteB.isEmpty());
    m_w.m_recommendedSection->setVisible(!siteA.isEmpty() || !siteB.isEmpty());

    section(QStringLiteral("Backup/Restore"));
    m_w.Btn_Criar_Backup = menuButton(QStringLiteral("Btn_Criar_Backup"), QStringLiteral("Criar"),
                                      QStringLiteral("Criar backup"));
    m_w.Btn_Restaurar_Backup =
        menuButton(QStringLiteral("Btn_Restaurar_Backup"), QStringLiteral("Restaurar"),
                   QStringLiteral("Restaurar Backup"));
    // Only the buttons start a backup or a restore. Their captions have no action, so a click on
    // the text begins neither.
    row(QStringLiteral("Criar backup"), {m_w.Btn_Criar_Backup}, nullptr);
    row(QStringLiteral("Restaurar Backup"), {m_w.Btn_Restaurar_Backup}, nullptr);
    QObject::connect(m_w.Btn_Criar_Backup, &QPushButton::clicked, &m_w,
                     [this] { Btn_Criar_BkpClick(); });
    QObject::connect(m_w.Btn_Restaurar_Backup, &QPushButton::clicked, &m_w,
                     [this] { Btn_Restaurar_BkpClick(); });
    // Takes up the height left under the last row, so that the rows stay together at the top
    // instead of spreading over a tall window.
    v->addStretch(1);

    // Only the position is animated; the size is set before the slide starts.
    m_w.m_menuSlide = new QPropertyAnimation(m_w.MultiView1, "pos", &m_w);
    m_w.m_menuSlide->setDuration(400);
    m_w.m_menuSlide->setEasingCurve(QEasingCurve::OutCubic);
    // One animation serves both ways, so its direction tells which end has been reached. A slide
    // stopped midway emits no finished signal, so reversing a slide does not settle the state it
    // was heading for.
    QObject::connect(m_w.m_menuSlide, &QPropertyAnimation::finished, &m_w, [this] {
        if (m_w.m_menuSlide->direction() == QAbstractAnimation::Forward)
            m_w.guarded(QStringLiteral("Erro [P95]: "), [this] { MultiView1Shown(); });
        else
            m_w.guarded(QStringLiteral("Erro [P94]: "), [this] { MultiView1Hidden(); });
    });
    // Hidden explicitly, since a child widget that was not would appear together with its parent.
    m_w.MultiView1->setVisible(false);
}

// A menu still sliding in counts as shown, while one sliding out does not, although it stays
// visible until the slide ends. FilterEvent relies on this: a press made during the closing slide
// is not taken as another request to close.
bool SideMenu::SideMenuShown() const
{
    return m_w.MultiView1->isVisible() &&
           (m_w.m_menuSlide->state() != QAbstractAnimation::Running ||
            m_w.m_menuSlide->direction() == QAbstractAnimation::Forward);
}

// The rectangle is in the central widget's coordinates, so the menu's host has to share that
// origin. With shown false it is the same rectangle moved left by its own width, which is the
// parked place outside the left edge.
QRect SideMenu::SideMenuGeometry(bool shown) const
{
    const QWidget* c = m_w.centralWidget();
    int top = 0;
    // The top is the lower edge of the option buttons, or of the header while the buttons are
    // hidden, or 0 when neither is visible.
    if (m_w.GPL_Btn_Opcoes->isVisible())
        top = m_w.GPL_Btn_Opcoes->mapTo(c, QPoint(0, m_w.GPL_Btn_Opcoes->height())).y();
    else if (m_w.Panel_cabecalho->isVisible())
        top = m_w.Panel_cabecalho->mapTo(c, QPoint(0, m_w.Panel_cabecalho->height())).y();
    // 450 wide as designed; on a narrow window a strip stays free to click the menu away.
    const int width = qMin(450, qMax(200, c->width() - 48));
    // A central widget 1000 wide gives a menu of 450, and one 400 wide gives 400 - 48 = 352. At
    // 220 the minimum of 200 applies, which leaves a strip of 20. The height is held at 0 or more,
    // should the header reach below the widget.
    return QRect(shown ? 0 : -width, top, width, qMax(0, c->height() - top));
}

void SideMenu::Btn_Menu_PrincClick()
{
    // Visibility decides here, not the direction of a slide: a click while the menu is still
    // sliding out asks for hiding again.
    if (!m_w.MultiView1->isVisible())
        ShowSideMenu();
    else
        HideSideMenu();
}

void SideMenu::ShowSideMenu()
{
    // The header's place must be current: text size changes may still be laying it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect shown = SideMenuGeometry(true);
    m_w.MultiView1->setFixedWidth(shown.width());
    // Parked outside the left edge before it becomes visible, or it would be seen for a moment at
    // its last place.
    m_w.MultiView1->setGeometry(SideMenuGeometry(false));
    m_w.MultiView1->setVisible(true);
    // Siblings created or raised later would otherwise be drawn over the menu.
    m_w.MultiView1->raise();
    // A click anywhere else in the window closes the menu.
    qApp->installEventFilter(&m_w);
    // The slide is stopped first because start() does nothing on an animation that is already
    // running.
    m_w.m_menuSlide->stop();
    m_w.m_menuSlide->setDirection(QAbstractAnimation::Forward);
    m_w.m_menuSlide->setStartValue(SideMenuGeometry(false).topLeft());
    m_w.m_menuSlide->setEndValue(shown.topLeft());
    m_w.m_menuSlide->start();
}

void SideMenu::HideSideMenu()
{
    // Callers need not check whether the menu is open. With nothing visible no slide starts, so
    // MultiView1Hidden does not run without an opening before it.
    if (!m_w.MultiView1->isVisible())
        return;
    // Removed at once and not at the end of the slide, so presses reach the window again while the
    // menu moves out. Qt allows this from within the filter itself, which is the case when
    // FilterEvent closes the menu.
    qApp->removeEventFilter(&m_w);
    m_w.m_menuSlide->stop();
    m_w.m_menuSlide->setDirection(QAbstractAnimation::Backward);
    m_w.m_menuSlide->setStartValue(SideMenuGeometry(false).topLeft());
    // Played backward, the animation runs from its end value to its start value, so the end is
    // where the menu stands now. Closed midway at x = -120 with a width of 450, it moves from -120
    // to -450 without a jump.
    m_w.m_menuSlide->setEndValue(m_w.MultiView1->pos());
    m_w.m_menuSlide->start();
}

void SideMenu::MultiView1Shown()
{
    // Worked out afresh, because the header may have changed during the slide and FilterEvent
    // leaves a running slide alone.
    m_w.MultiView1->setGeometry(SideMenuGeometry(true));
    // Hidden only once the menu is in place, so the panel stays in view during the slide in.
    m_w.Pnl_WB->setVisible(false);
}

void SideMenu::MultiView1Hidden()
{
    // The counterpart of MultiView1Shown. Without it the panel would stay hidden after the menu
    // has gone.
    m_w.Pnl_WB->setVisible(true);
    m_w.MultiView1->setVisible(false);
}

void SideMenu::ShowFeatureSwitches()
{
    // Set with the guard down, so the switches' handlers do not store them back.
    m_w.st.v_ajusta_Switch = false;
    // Only the text 1 counts as on; an empty or any other value shows the switch as off.
    const bool subjects = m_w.st.v_hab_cad_assunto == QLatin1String("1");
    const bool marks = m_w.st.v_hab_marca_texto == QLatin1String("1");
    m_w.Switch3->setChecked(subjects);
    m_w.Lbl_Cad_Ass_on->setText(subjects ? QStringLiteral("On") : QStringLiteral("Off"));
    m_w.Switch1->setChecked(marks);
    m_w.Lbl_Marca_Texto_On->setText(marks ? QStringLiteral("On") : QStringLiteral("Off"));
    // Raised only after both switches are set. Their toggled signals are handled within
    // setChecked, so no handler is still to come; left down, the flag would keep the reader's own
    // changes from being stored.
    m_w.st.v_ajusta_Switch = true;
}

void SideMenu::Ajusta_Habilita_CadAssunto_MarcaTexto()
{
    const bool subjects = m_w.st.v_hab_cad_assunto == QLatin1String("1");
    for (QWidget* w : {static_cast<QWidget*>(m_w.Lbl_Cad_Ass_MV),
                       static_cast<QWidget*>(m_w.SpeedButton1), m_w.m_cadRow, m_w.Pnl_Cad}) {
        // The label and the button are hidden themselves and not just through their row, so
        // showing the row alone would not bring them back.
        w->setVisible(subjects);
        w->setEnabled(subjects);
    }
    // The marked-readings button takes the fourth of the five toolbar columns.
    const bool marks = m_w.st.v_hab_marca_texto == QLatin1String("1");
    m_w.Btn_Marc_Texto->setVisible(marks);
    m_w.Btn_Marc_Texto->setEnabled(marks);
    // The cast is unchecked, so GPL_Btn_Opcoes has to keep a grid as its layout.
    auto* grid = static_cast<QGridLayout*>(m_w.GPL_Btn_Opcoes->layout());
    // With marks on, the five columns share the width at 20 each. With marks off, column index 3
    // gets 0 and the other four 25, so the remaining buttons spread over the gap.
    for (int column = 0; column < 5; ++column)
        grid->setColumnStretch(column, marks ? 20 : (column == 3 ? 0 : 25));
    // With text marks on, the reader is reminded of the readings marked.
    if (marks)
        VerificaMarcaTexto(*m_w.m_cnx, m_w.st, *m_w.m_notices, m_w.m_notifier, QStringLiteral("M"));
}

void SideMenu::Switch1Switch()
{
    m_w.guarded(QStringLiteral("Erro [P87]: "), [this] {
        // Down while ShowFeatureSwitches sets the switch from the stored value, which must not be
        // written back.
        if (!m_w.st.v_ajusta_Switch)
            return;
        const bool on = m_w.Switch1->isChecked();
        // The store is written before the On or Off text changes. An answer other than Ok is
        // itself the message shown, and then neither the text nor the timer is touched.
        const QString result = Atualiza_Hab_CadAssunto_MarcaTexto(
            *m_w.m_cnx, QStringLiteral("1"), on ? QStringLiteral("1") : QStringLiteral("0"));
        if (result != QLatin1String("Ok")) {
            m_w.Toast(result, 3);
            return;
        }
        m_w.Lbl_Marca_Texto_On->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        // The window follows the stored setting a moment later.
        m_w.Tmr_Entra_Princ.start();
    });
}

void SideMenu::Switch3Switch()
{
    m_w.guarded(QStringLiteral("Erro [P88]: "), [this] {
        if (!m_w.st.v_ajusta_Switch)
            return;
        const bool on = m_w.Switch3->isChecked();
        // The subject switch is stored under 2 and the text marks under 1. Exchanging the two
        // would save one feature's state as the other's.
        const QString result = Atualiza_Hab_CadAssunto_MarcaTexto(
            *m_w.m_cnx, QStringLiteral("2"), on ? QStringLiteral("1") : QStringLiteral("0"));
        if (result != QLatin1String("Ok")) {
            m_w.Toast(result, 3);
            return;
        }
        m_w.Lbl_Cad_Ass_on->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        m_w.Tmr_Entra_Princ.start();
    });
}

bool SideMenu::Confirma_Backup()
{
    return m_w.m_notices->Question(QStringLiteral("Criar arquivo de backup?"));
}

bool SideMenu::Confirma_Restaura()
{
    return m_w.m_notices->Question(
        QStringLiteral("Restaurar backup? Todos os dados de Favoritos, Leituras Marcadas, e "
                       "Assuntos, serão substituídos pelos dados do arquivo de Backup!"));
}

void SideMenu::Btn_Criar_BkpClick()
{
    m_w.guarded(QStringLiteral("Erro[P55]: "), [this] {
        // Counted whether or not the reader goes on.
        m_w.RegistraAcesso(QStringLiteral("CBK"), false);
        if (!Confirma_Backup())
            return;
        // Whatever Backup returns is shown as it stands, so its text has to make sense to the
        // reader.
        m_w.m_notices->MessageBox(Backup(*m_w.m_cnx, m_w.st));
    });
}

void SideMenu::Btn_Restaurar_BkpClick()
{
    m_w.guarded(QStringLiteral("Erro[P58]: "), [this] {
        // Counted before the question, so a restore that is then refused counts as well.
        m_w.RegistraAcesso(QStringLiteral("RBK"), false);
        if (!Confirma_Restaura())
            return;
        const RestoreOutcome outcome = RestoreBackup(*m_w.m_cnx, m_w.st);
        if (outcome.ok) {
            // The restored data shows from now on: the switches as the file had them, and
            // no list page kept from before.
            m_w.st.v_html_det_ultima_cons.clear();
            // Called directly instead of starting the timer, so the window has already been
            // refreshed when the message comes up.
            m_w.Tmr_Entra_PrincTimer();
            // The file's counts came back with the rest; the restore just made counts too.
            CountAccess(*m_w.m_cnx, QStringLiteral("RBK"));
        }
        // Stands outside the check, so a failed restore is told too, without any refresh of the
        // window.
        m_w.m_notices->MessageBox(outcome.message);
    });
}

void SideMenu::Btn_Site_Merov_AcessoClick()
{
    m_w.guarded(QStringLiteral("Erro [P86]: "), [this] {
        // The first partner site is counted under QWB and the second under QWA, so the letters do
        // not follow the numbers in the settings.
        m_w.RegistraAcesso(QStringLiteral("QWB"), false);
        m_w.m_share->AbreSite(m_w.Setting(QStringLiteral("partner_site_1_address")));
    });
}

void SideMenu::Btn_Site_Tarsen_AcessoClick()
{
    m_w.guarded(QStringLiteral("Erro [P85]: "), [this] {
        m_w.RegistraAcesso(QStringLiteral("QWA"), false);
        // The address is looked up at the click, separately from the name that was read when the
        // row was built.
        m_w.m_share->AbreSite(m_w.Setting(QStringLiteral("partner_site_2_address")));
    });
}

// While the menu is open the window's filter sits on the whole application, so events of other
// windows and of objects that are not widgets come by as well. Hence the widget test before the
// cast and the comparison with this window. Changes of the header are only followed, not taken.
bool SideMenu::FilterEvent(QObject* watched, QEvent* event)
{
    // The open menu follows the option buttons when the header grows or shrinks with the
    // text size.
    if (watched == m_w.GPL_Btn_Opcoes &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        m_w.MultiView1->isVisible() && m_w.m_menuSlide->state() != QAbstractAnimation::Running)
        m_w.MultiView1->setGeometry(SideMenuGeometry(true));

    // Only while the side menu is open: a press outside it, in this window, closes it and
    // does nothing else. The menu button toggles the menu itself, and notices stay closable.
    // The place of the press decides, since a press nobody takes travels up to the parents.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &m_w && SideMenuShown()) {
        // Screen coordinates, because the watched object can be any widget of the window and its
        // own coordinates would not compare with the others.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // False for a missing or hidden widget, so neither can claim a press.
        const auto over = [&at](const QWidget* x) {
            return x && x->isVisible() &&
                   QRect(x->mapToGlobal(QPoint(0, 0)), x->size()).contains(at);
        };
        // The overlay counts only while it takes the mouse. When it lets presses through, its area
        // must not keep the menu open.
        const bool overNotice = m_w.m_overlay &&
                                !m_w.m_overlay->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                                over(m_w.m_overlay);
        // The menu button is left out because a taken press never reaches it, and its click would
        // be lost.
        if (!over(m_w.MultiView1) && !over(m_w.Btn_Menu_Princ) && !overNotice) {
            m_w.guarded(QStringLiteral("Erro [MV]: "), [this] { HideSideMenu(); });
            return true;
        }
    }
    return false;
}

} // namespace fidario
