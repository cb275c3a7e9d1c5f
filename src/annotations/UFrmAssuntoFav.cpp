/*
 * Runs the screen where the reader lists, creates, renames and deletes subjects. The constructor
 * builds the controls, then the sliding panels over them, and a short timer opens the form if
 * asked and queues the first load of the list. Picking a row stores its code and description in
 * v_cod_alt and v_desc_alt and slides the action buttons in; renaming, saving and deleting work
 * from those two fields, which Novo's button empties. After a save that closes the form, or a
 * delete, the list is read again from the database. The ways out shown here, the button, the
 * action and the window's close, meet in FormClose, which hands the borrowed host state back once.
 */
#include "annotations/UFrmAssuntoFav.h"

#include "annotations/subject_store.h"
#include "widgets/fit_label.h"
#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QAction>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace fidario
{

namespace
{

const QString kVoltar = QStringLiteral("Voltar");
// The first three are the heights given to the sliding panels; the row height is a floor that
// StepFonts raises when the list's letters need more room.
constexpr int kMenuHeight = 61;
constexpr int kFormHeight = 145;
constexpr int kActionsHeight = 68;
constexpr int kRowHeight = 45;

// The label is made without a parent; the layout the caller adds it to gives it one, and with that
// an owner.
QLabel* label(const QString& name, const QString& text, int size)
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    setFontSize(l, size);
    return l;
}

} // namespace

// The order matters: the Build calls create the panels that SlidingPanel takes, the back button
// that is connected here, and the font lists that StepFonts walks through. None of these exist
// before the calls have run.
TFrmAssuntoFav::TFrmAssuntoFav(ScreenHost& host, bool openForm, QWidget* parent)
    : QDialog(parent), m_host(host), m_openForm(openForm)
{
    QWidget* central = SetUpScreen(*this, QStringLiteral("FrmAssuntoFav"), host.StyleSheet());
    resize(392, 860);
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(BuildHeader());
    col->addWidget(BuildTitleBar());
    col->addWidget(BuildMenu());
    col->addWidget(BuildForm());
    col->addWidget(BuildContent(), 1);

    Lbl_Var_Num_Lista_Ass = new QLabel(this);
    Lbl_Var_Num_Lista_Ass->setTextFormat(Qt::PlainText);
    Lbl_Var_Num_Lista_Ass->setObjectName(QStringLiteral("Lbl_Var_Num_Lista_Ass"));
    Lbl_Var_Num_Lista_Ass->setVisible(false);

    Action_FechaOracao = new QAction(kVoltar, this);
    Action_FechaOracao->setObjectName(QStringLiteral("Action_FechaOracao"));
    // The back button and CloseScreen both trigger this action, so they leave the screen by the
    // same path.
    connect(Action_FechaOracao, &QAction::triggered, this, [this] { Voltar(); });
    connect(Btn_Voltar, &QToolButton::clicked, Action_FechaOracao, &QAction::trigger);

    m_menu = SlidingPanel(Pnl_Menu, kMenuHeight, this);
    m_form = SlidingPanel(Pnl_Cad, kFormHeight, this);
    m_actions = SlidingPanel(Pnl_Altera, kActionsHeight, this);
    // The effect fades the whole overlay: its own colour is black at 178 of 255, about 70%, so
    // halfway through the animation the list is darkened by about 35%.
    m_dimEffect = new QGraphicsOpacityEffect(Rct_Escurece);
    m_dimEffect->setOpacity(0);
    Rct_Escurece->setGraphicsEffect(m_dimEffect);
    m_dimAnim = new QPropertyAnimation(m_dimEffect, "opacity", this);
    m_dimAnim->setDuration(kSlideMs);
    m_dimAnim->setStartValue(0.0);
    m_dimAnim->setEndValue(1.0);
    // Only the fade-out hides the overlay. At opacity 0 it would be unseen but still lie over the
    // list and take its clicks.
    connect(m_dimAnim, &QPropertyAnimation::finished, this, [this] {
        if (m_dimAnim->direction() == QAbstractAnimation::Backward)
            Rct_Escurece->setVisible(false);
    });

    Tmr_Entrada.setObjectName(QStringLiteral("Tmr_Entrada"));
    // The timer is a member that also has this screen as parent. That is sound because members are
    // destroyed before the QObject base deletes its children, and the timer takes itself off the
    // parent's list by then.
    Tmr_Entrada.setParent(this);
    Tmr_Entrada.setInterval(300);
    Tmr_Entrada.setSingleShot(true);
    connect(&Tmr_Entrada, &QTimer::timeout, this, [this] {
        guarded(QStringLiteral("Erro (Entrada): "), [this] {
            // From a paragraph's subject list the reader came to make a subject.
            if (m_openForm)
                Novo();
            // The load is queued so that control returns to the event loop after Novo has started
            // the form's slide, instead of the database read following in the same call. With this
            // as context object, the call is dropped if the screen is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Needs a guard of its own: the queued call runs after the outer guarded has
                    // returned.
                    guarded(QStringLiteral("Erro (AtualizaGrid): "), [this] { AtualizaGrid(); });
                },
                Qt::QueuedConnection);
        });
    });

    guarded(QStringLiteral("Erro (Create): "), [this] {
        // The host's current text size is applied once as a whole step from the base sizes; later
        // changes arrive one step at a time through LetraMaior and LetraMenor.
        StepFonts(m_host.State().v_tam_letra);
        for (SlidingPanel* s : {&m_menu, &m_form, &m_actions})
            s->Shut();
        Rct_Escurece->setVisible(false);
        // If the exit button was collapsed on arrival it is opened for this screen, and the flag
        // makes FormClose collapse it again. If it was not, FormClose leaves it alone.
        if (m_host.ExitButtonCollapsed()) {
            m_host.SetExitButtonCollapsed(false);
            v_volta_botao_sair = true;
        }
        Tmr_Entrada.start();
    });
}

// ---------------------------------------------------------------------------------------------
// Controls

QWidget* TFrmAssuntoFav::BuildHeader()
{
    const AppHeader header = BuildAppHeader();
    Btn_Sair = header.exit;
    connect(Btn_Sair, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Erro[P41]: "), [this] { m_host.ExitOrRestore(); }); });
    return header.panel;
}

QWidget* TFrmAssuntoFav::BuildTitleBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("Pnl_Cab_Menu_Princ"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    Btn_Voltar = backButton();
    Lbl_Tit_Assunto = new FitLabel(QStringLiteral("Assunto"));
    Lbl_Tit_Assunto->setObjectName(QStringLiteral("Lbl_Tit_Assunto"));
    Lbl_Tit_Assunto->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Tit_Assunto, 18);
    m_step1 << Lbl_Tit_Assunto;
    Btn_Menu =
        iconButton(QStringLiteral("Btn_Menu"), QStringLiteral("menu"), QStringLiteral("Opções"),
                   QStringLiteral("Abre ou fecha a opção do tamanho da letra"), 30);
    // One button both opens and closes the menu: it slides to the opposite of what MenuShown
    // reports at the click.
    connect(Btn_Menu, &QToolButton::clicked, this, [this] {
        guarded(QStringLiteral("Erro (Menu): "), [this] { m_menu.Slide(!MenuShown()); });
    });
    row->addWidget(Btn_Voltar);
    row->addWidget(Lbl_Tit_Assunto, 1);
    row->addWidget(Btn_Menu);
    return bar;
}

QFrame* TFrmAssuntoFav::BuildMenu()
{
    const TextSizeMenu menu = BuildTextSizeMenu();
    Pnl_Menu = menu.panel;
    Lbl_Tam_Letra = menu.label;
    Button1 = menu.smaller;
    Button2 = menu.larger;
    m_step1 << Lbl_Tam_Letra;
    connect(Button1, &QPushButton::clicked, this, &TFrmAssuntoFav::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmAssuntoFav::Button2Click);
    return Pnl_Menu;
}

QFrame* TFrmAssuntoFav::BuildForm()
{
    Pnl_Cad = new QFrame;
    Pnl_Cad->setObjectName(QStringLiteral("Pnl_Cad"));
    Pnl_Cad->setProperty("role", QStringLiteral("slidemenu"));
    Pnl_Cad->setAttribute(Qt::WA_StyledBackground);
    // The form keeps a sensible width on a wide window, centred.
    auto* formColumn = new QWidget;
    // The outer layout fills the panel and holds only the centred column; the fields go into
    // formColumn's own layout, so the panel's background still spans the full width.
    auto* outer = new QVBoxLayout(Pnl_Cad);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(CentredColumn(formColumn, kMaxFormWidth));
    auto* v = new QVBoxLayout(formColumn);
    v->setContentsMargins(12, 8, 12, 8);
    Lbl_Descricao = label(QStringLiteral("Lbl_Descricao"), QStringLiteral("Descrição:"), 16);
    edt_desc = new QLineEdit;
    edt_desc->setObjectName(QStringLiteral("edt_desc"));
    edt_desc->setAccessibleName(QStringLiteral("Descrição"));
    setFontSize(edt_desc, 16);
    Lbl_Descricao->setBuddy(edt_desc);
    // Enter in the field saves, through the same slot as the button and so with the same check for
    // an empty description.
    connect(edt_desc, &QLineEdit::returnPressed, this, &TFrmAssuntoFav::btn_salvarClick);
    auto* buttons = new QHBoxLayout;
    Btn_Cancelar = menuButton(QStringLiteral("Btn_Cancelar"), QStringLiteral("Cancelar"),
                              QStringLiteral("Cancelar"), false);
    btn_salvar = menuButton(QStringLiteral("btn_salvar"), QStringLiteral("Salvar"),
                            QStringLiteral("Salvar"), false);
    connect(Btn_Cancelar, &QPushButton::clicked, this, &TFrmAssuntoFav::Btn_CancelarClick);
    connect(btn_salvar, &QPushButton::clicked, this, &TFrmAssuntoFav::btn_salvarClick);
    buttons->addWidget(Btn_Cancelar, 1);
    buttons->addWidget(btn_salvar, 1);
    v->addWidget(Lbl_Descricao);
    v->addWidget(edt_desc);
    v->addLayout(buttons);
    // These widgets grow by two for each text step, those in m_step1 by one; a widget in neither
    // list keeps its size.
    m_step2 << Lbl_Descricao << edt_desc << Btn_Cancelar << btn_salvar;
    return Pnl_Cad;
}

QWidget* TFrmAssuntoFav::BuildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Pnl_Conteudo"));
    // A grid is used as a stack: the page and the dark overlay share cell 0, 0, so the overlay
    // covers the list and its buttons exactly and follows them on resize.
    auto* stack = new QGridLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(10, 8, 10, 8);

    Btn_Novo = menuButton(QStringLiteral("Btn_Novo"), QStringLiteral("Novo"),
                          QStringLiteral("Novo assunto"));
    connect(Btn_Novo, &QPushButton::clicked, this, &TFrmAssuntoFav::Btn_NovoClick);
    v->addWidget(Btn_Novo);

    Pnl_Altera = new QFrame;
    Pnl_Altera->setObjectName(QStringLiteral("Pnl_Altera"));
    auto* actions = new QHBoxLayout(Pnl_Altera);
    actions->setContentsMargins(0, 8, 0, 8);
    Btn_Alterar = menuButton(QStringLiteral("Btn_Alterar"), QStringLiteral("Alterar"),
                             QStringLiteral("Alterar o assunto"));
    Btn_Excluir = menuButton(QStringLiteral("Btn_Excluir"), QStringLiteral("Excluir"),
                             QStringLiteral("Excluir o assunto"));
    connect(Btn_Alterar, &QPushButton::clicked, this, &TFrmAssuntoFav::Btn_AlterarClick);
    connect(Btn_Excluir, &QPushButton::clicked, this, &TFrmAssuntoFav::Btn_ExcluirClick);
    actions->addWidget(Btn_Alterar, 1);
    actions->addWidget(Btn_Excluir, 1);
    v->addWidget(Pnl_Altera);

    auto* head = new QFrame;
    head->setObjectName(QStringLiteral("Pnl_Cab_Lst_Ass"));
    head->setAttribute(Qt::WA_StyledBackground);
    auto* hv = new QVBoxLayout(head);
    hv->setContentsMargins(8, 4, 8, 4);
    hv->setSpacing(0);
    Lbl_Cab_Descricao = label(QStringLiteral("Lbl_Cab_Descricao"), QStringLiteral("Descrição"), 16);
    Lbl_Dica = label(QStringLiteral("Lbl_Dica"),
                     QStringLiteral("(Clique no item para alterar/excluir)"), 13);
    hv->addWidget(Lbl_Cab_Descricao);
    hv->addWidget(Lbl_Dica);
    v->addWidget(head);

    StG_Assunto = new QTableWidget(0, 2);
    StG_Assunto->setObjectName(QStringLiteral("StG_Assunto"));
    StG_Assunto->setAccessibleName(QStringLiteral("Assuntos"));
    StG_Assunto->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The code stays in the table, unseen, so that a click can read it from column 0 of the same
    // row.
    StG_Assunto->setColumnHidden(0, true);
    StG_Assunto->horizontalHeader()->setVisible(false);
    StG_Assunto->horizontalHeader()->setStretchLastSection(true);
    StG_Assunto->verticalHeader()->setVisible(false);
    StG_Assunto->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StG_Assunto->setAlternatingRowColors(true);
    StG_Assunto->setSelectionBehavior(QAbstractItemView::SelectRows);
    StG_Assunto->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; a description changes only through the form, which checks
    // and saves it.
    StG_Assunto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StG_Assunto->setWordWrap(false);
    setFontSize(StG_Assunto, 16);
    connect(StG_Assunto, &QTableWidget::cellClicked, this,
            [this](int row, int) { StG_AssuntoCellClick(row); });
    // Enter on a row picks it too.
    connect(StG_Assunto, &QTableWidget::cellActivated, this,
            [this](int row, int) { StG_AssuntoCellClick(row); });
    v->addWidget(StG_Assunto, 1);
    m_step1 << Btn_Novo << Btn_Alterar << Btn_Excluir << Lbl_Cab_Descricao << Lbl_Dica;
    m_step2 << StG_Assunto;
    // The list keeps a sensible width on a wide window, centred.
    stack->addWidget(CentredColumn(page, kMaxFormWidth), 0, 0);

    Rct_Escurece = new QWidget;
    Rct_Escurece->setObjectName(QStringLiteral("Rct_Escurece"));
    Rct_Escurece->setAttribute(Qt::WA_StyledBackground);
    Rct_Escurece->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 178);"));
    stack->addWidget(Rct_Escurece, 0, 0);
    return content;
}

bool TFrmAssuntoFav::FormShown() const
{
    return m_form.Shown();
}

bool TFrmAssuntoFav::ActionsShown() const
{
    return m_actions.Shown();
}

bool TFrmAssuntoFav::MenuShown() const
{
    return m_menu.Shown();
}

// Fades the overlay in or out with one animation run in either direction. It is stopped first
// because the direction should change on an animation at rest, and starting it backward begins at
// the full value. On the way in, the overlay must be visible and on top before the fade starts; on
// the way out, the finished handler hides it.
void TFrmAssuntoFav::Dim(bool on)
{
    m_dimAnim->stop();
    m_dimAnim->setDirection(on ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (on) {
        Rct_Escurece->setVisible(true);
        Rct_Escurece->raise();
    }
    m_dimAnim->start();
}

// ---------------------------------------------------------------------------------------------
// The list

void TFrmAssuntoFav::AtualizaGrid()
{
    // An empty optional means the query failed; an empty list means there are no subjects. The
    // first leaves the table empty and shows a toast, the second gets one placeholder row.
    const std::optional<QList<Subject>> subjects = ListaAssuntos(m_host.cnx());
    StG_Assunto->setRowCount(0);
    if (!subjects) {
        m_host.Toast(QStringLiteral("Não foi possível consultar banco de dados!"), 3);
        return;
    }
    auto add = [this](const QString& code, const QString& description) {
        const int row = StG_Assunto->rowCount();
        StG_Assunto->insertRow(row);
        StG_Assunto->setItem(row, 0, new QTableWidgetItem(code));
        // Plain text: a description is shown as typed, markup and all.
        StG_Assunto->setItem(row, 1, new QTableWidgetItem(description));
    };
    // The placeholder row has an empty code, and StG_AssuntoCellClick ignores it by its text, so
    // it can be neither renamed nor deleted.
    if (subjects->isEmpty())
        add(QString(), QString::fromUtf8(kNenhum));
    for (const Subject& s : *subjects)
        add(s.code, s.description);
    // The table has at least one row here. Selecting it from code sends no cellClicked, so the
    // action buttons stay closed until the reader picks a row.
    StG_Assunto->selectRow(0);
}

// One gesture can arrive as both a click and an activation. The second pass changes nothing: the
// panel is slid only when it is not shown yet, and the same code and description are stored again.
void TFrmAssuntoFav::StG_AssuntoCellClick(int row)
{
    guarded(QStringLiteral("Erro (Seleciona): "), [&] {
        QTableWidgetItem* code = StG_Assunto->item(row, 0);
        QTableWidgetItem* description = StG_Assunto->item(row, 1);
        if (!code || !description || description->text() == QString::fromUtf8(kNenhum))
            return;
        if (!ActionsShown())
            m_actions.Slide(true);
        v_cod_alt = code->text();
        v_desc_alt = description->text();
    });
}

// ---------------------------------------------------------------------------------------------
// Creating, renaming, deleting

void TFrmAssuntoFav::Novo()
{
    // Opens the form without touching its text or the picked subject; the callers set those. The
    // caption is put back because a save that threw midway would have left "Gravando..." on the
    // button.
    m_form.Slide(true);
    btn_salvar->setText(QStringLiteral("Salvar"));
    Dim(true);
    edt_desc->setFocus();
}

// Undoes Novo: form up, overlay away, and focus back to the list so that the keyboard does not
// stay in a field that is sliding out. The typed text is kept; the next opening by Novo's or
// Alterar's button replaces it.
void TFrmAssuntoFav::CancelaNovo()
{
    m_form.Slide(false);
    Dim(false);
    StG_Assunto->setFocus();
}

void TFrmAssuntoFav::Oculta_Pnl_Altera()
{
    m_actions.Slide(false);
}

void TFrmAssuntoFav::Btn_NovoClick()
{
    guarded(QStringLiteral("Erro (Novo): "), [this] {
        Oculta_Pnl_Altera();
        // The two fields are emptied along with the text. Otherwise a row picked earlier would
        // lend its code to the save, and the new subject would go to SalvaAssunto as a change to
        // that row.
        Novo();
        edt_desc->clear();
        v_cod_alt.clear();
        v_desc_alt.clear();
    });
}

void TFrmAssuntoFav::Btn_AlterarClick()
{
    guarded(QStringLiteral("Erro (Alterar): "), [this] {
        Oculta_Pnl_Altera();
        Novo();
        // The picked code stays in v_cod_alt, which is what makes the coming save a rename.
        edt_desc->setText(v_desc_alt);
    });
}

void TFrmAssuntoFav::Btn_CancelarClick()
{
    guarded(QStringLiteral("Erro (Cancelar): "), [this] { CancelaNovo(); });
}

void TFrmAssuntoFav::btn_salvarClick()
{
    guarded(QStringLiteral("Erro (Salvar): "), [this] {
        // Only the check trims: three spaces are refused, while " Fé " passes and goes to
        // SalvaAssunto with its spaces.
        if (edt_desc->text().trimmed().isEmpty()) {
            edt_desc->setFocus();
            m_host.notices().MessageBox(QStringLiteral("Descrição inválida!"));
            return;
        }
        btn_salvar->setText(QStringLiteral("Gravando..."));
        // With row 7, "Fé", picked and "Esperança" typed after Alterar, the call gets "7", "Fé"
        // and "Esperança"; after Novo the first two are empty.
        const SubjectSaveResult result =
            SalvaAssunto(m_host.cnx(), v_cod_alt, v_desc_alt, edt_desc->text());
        m_host.Toast(result.message, 3);
        btn_salvar->setText(QStringLiteral("Salvar"));
        // When the store asks to keep the form, it stays open with the text as typed, so the
        // reader can correct it; the list is not reloaded.
        if (result.keepForm) {
            edt_desc->setFocus();
            return;
        }
        CancelaNovo();
        AtualizaGrid();
    });
}

void TFrmAssuntoFav::Btn_ExcluirClick()
{
    guarded(QStringLiteral("Erro (Excluir): "), [this] {
        Oculta_Pnl_Altera();
        // The question names the subject by v_desc_alt while the deletion goes by v_cod_alt; both
        // were set by the same row click, so they speak of the same subject. A refusal ends here,
        // before the database is touched.
        if (!m_host.notices().Question(QStringLiteral("Excluir o Assunto \"") + v_desc_alt +
                                       QStringLiteral("\"?"))) {
            m_host.Toast(QStringLiteral("Operação cancelada!"), 3);
            return;
        }
        m_host.Toast(ExcluiAssunto(m_host.cnx(), m_host.State(), v_cod_alt), 3);
        // The list is reloaded whatever the message said, so it shows what the database now holds.
        AtualizaGrid();
    });
}

// ---------------------------------------------------------------------------------------------
// Text size

void TFrmAssuntoFav::StepFonts(int step)
{
    // The step is relative. With step 3, a label from 18 goes to 21 and the list from 16 to 22; a
    // following step of -1 takes them to 20 and 20.
    StepFontSizes(m_step1, step);
    StepFontSizes(m_step2, 2 * step);
    // Must follow the font change, since it measures the new font. A font 24 pixels high asks for
    // 40 and gets the floor of 45; one of 35 gets 51.
    StG_Assunto->verticalHeader()->setDefaultSectionSize(
        qMax(kRowHeight, StG_Assunto->fontMetrics().height() + 16));
}

void TFrmAssuntoFav::LetraMaior()
{
    StepFonts(1);
}

void TFrmAssuntoFav::LetraMenor()
{
    StepFonts(-1);
}

void TFrmAssuntoFav::Button1Click()
{
    // The pages' size goes first; the screen's own steps only while the pages' does.
    guarded(QStringLiteral("Erro (Menor Letra): "), [this] {
        if (m_host.StepTextSize(false))
            LetraMenor();
    });
}

void TFrmAssuntoFav::Button2Click()
{
    guarded(QStringLiteral("Erro (Maior Letra): "), [this] {
        if (m_host.StepTextSize(true))
            LetraMaior();
    });
}

// ---------------------------------------------------------------------------------------------
// Keys and closing

void TFrmAssuntoFav::keyPressEvent(QKeyEvent* event)
{
    // Escape is the back key: it closes the form first, then the screen.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        event->accept();
        // The key is not passed on to QDialog, whose own handling of Escape is reject(), which
        // here would leave the whole screen even with the form open.
        m_host.Back();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmAssuntoFav::resizeEvent(QResizeEvent* event)
{
    // The base class goes first; then an overlay in use is put back on top of the page.
    QDialog::resizeEvent(event);
    if (Rct_Escurece->isVisible())
        Rct_Escurece->raise();
}

void TFrmAssuntoFav::reject()
{
    // The window's close button, like "Voltar".
    Voltar();
}

void TFrmAssuntoFav::Voltar()
{
    guarded(QStringLiteral("Erro (Fechar-in): "), [this] { FormClose(); });
}

// Can be reached more than once, for instance by a close request during the closing, so m_closing
// lets only the first pass through. The timer is stopped so that the entry step does not start on
// a screen being left. QDialog::done is called directly because reject() is overridden to come
// back here.
void TFrmAssuntoFav::FormClose()
{
    if (m_closing)
        return;
    m_closing = true;
    Tmr_Entrada.stop();
    guarded(QStringLiteral("Erro (Fechar-in): "), [this] {
        if (v_volta_botao_sair)
            m_host.SetExitButtonCollapsed(true);
        m_host.State().v_exec_proc = false;
    });
    QDialog::done(QDialog::Rejected);
}

// Goes back one level: an open form is cancelled by clicking its own button, so it ends just as
// when the reader cancels; with no form, the screen closes.
void TFrmAssuntoFav::BackKey()
{
    if (Pnl_Cad->isVisible())
        Btn_Cancelar->click();
    else
        CloseScreen();
}

// Focus already on a visible control is left alone, so a reader in the middle of something is not
// moved. Otherwise it goes to the field when the form is open, or to the list.
void TFrmAssuntoFav::TakeFocus()
{
    if (focusWidget() && focusWidget()->isVisible())
        return;
    if (FormShown())
        edt_desc->setFocus();
    else
        StG_Assunto->setFocus();
}

void TFrmAssuntoFav::CloseScreen()
{
    Action_FechaOracao->trigger();
}

// The host has to run the action before it returns: StG_AssuntoCellClick captures its row by
// reference, and FormClose ends the dialog right after its guarded step.
void TFrmAssuntoFav::guarded(const QString& prefix, const std::function<void()>& action)
{
    m_host.guarded(prefix, action);
}

} // namespace fidario
