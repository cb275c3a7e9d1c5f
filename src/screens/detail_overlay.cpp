/*
 * Builds one panel that covers its parent screen and switches it between two bodies, a page view
 * and a checklist of subjects. ShowPage and ShowSubjects each hide the other body, set the header
 * to suit and then share Present, which sizes, shows and raises the panel. The subject rows must
 * be in place before ShowSubjects, and ClearSubjectRows empties them before a new fill. Button
 * presses leave as signals and change nothing here: even the close button hides nothing until the
 * owner calls Close, which then emits closed.
 */
#include "screens/detail_overlay.h"

#include "annotations/UFrameAssunto.h"
#include "annotations/subject_links.h"
#include "core/html_view.h"
#include "widgets/fit_label.h"
#include "widgets/screen_host.h"
#include "widgets/ui_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

DetailOverlay::DetailOverlay(ScreenHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("Rct_Lst_Assunto_Base"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto* base = new QVBoxLayout(this);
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
    Btn_Img = iconButton(
        QStringLiteral("Btn_Img"), QStringLiteral("estrela"), QStringLiteral("Favoritos"),
        QStringLiteral("Indica se a lista é dos favoritos ou das leituras marcadas"), 30);
    Btn_Img->setIcon(m_host.TitleIcon(0));
    // Only a picture of what the list is for: nothing to press.
    Btn_Img->setFocusPolicy(Qt::NoFocus);
    Lbl_Tit_Inclui_Fav = new FitLabel;
    Lbl_Tit_Inclui_Fav->setObjectName(QStringLiteral("Lbl_Tit_Inclui_Fav"));
    Lbl_Tit_Inclui_Fav->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Tit_Inclui_Fav, 18);
    SpBtn_Fechar = iconButton(QStringLiteral("SpBtn_Fechar"), QStringLiteral("fechar"),
                              QStringLiteral("Fechar"),
                              QStringLiteral("Fecha esta janela e volta ao texto"), 26);
    connect(SpBtn_Fechar, &QToolButton::clicked, this, &DetailOverlay::closeClicked);
    top->addWidget(Btn_Img);
    top->addWidget(Lbl_Tit_Inclui_Fav, 1);
    top->addWidget(SpBtn_Fechar);
    hv->addLayout(top);
    Lbl_Tit_Lst_Ass = new FitLabel(QStringLiteral("Selecione o(s) Assunto(s) para o Número"));
    Lbl_Tit_Lst_Ass->setObjectName(QStringLiteral("Lbl_Tit_Lst_Ass"));
    Lbl_Tit_Lst_Ass->setAlignment(Qt::AlignCenter);
    setFontSize(Lbl_Tit_Lst_Ass, 15);
    hv->addWidget(Lbl_Tit_Lst_Ass);
    v->addWidget(header);

    Pnl_Nota = new QWidget;
    Pnl_Nota->setObjectName(QStringLiteral("Pnl_Nota"));
    // m_noteView owns the view; WB_Nota is a plain pointer to the same object and must not be
    // deleted.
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
    connect(Btn_Novo_Assunto, &QPushButton::clicked, this, &DetailOverlay::newSubjectClicked);
    connect(Btn_Apagar, &QPushButton::clicked, this, &DetailOverlay::removeClicked);
    connect(Btn_Sem_Assunto, &QPushButton::clicked, this, &DetailOverlay::noSubjectClicked);
    // Constructing the item with the list as parent appends it at once, so the buttons take row 0.
    // It is left out of Lst_Item, which is why ClearSubjectRows removes the subjects and keeps the
    // buttons.
    auto* first = new QListWidgetItem(Lst_Assunto);
    first->setSizeHint(QSize(0, 50));
    Lst_Assunto->setItemWidget(first, buttons);
    Lst_Assunto->setVisible(false);
    v->addWidget(Lst_Assunto, 1);

    // On a wide screen the panel keeps a reading width, centred (see resizeEvent).
    base->addWidget(Rct_Lista_Assunto, 1, Qt::AlignHCenter);
    setVisible(false);
}

// Defined here because the header only forward-declares HtmlView, and the unique_ptr needs the
// complete type to destroy it. As a member, the view goes before QWidget's destructor deletes the
// child widgets.
DetailOverlay::~DetailOverlay() = default;

void DetailOverlay::Present(const QString& title)
{
    Lbl_Tit_Inclui_Fav->setText(title);
    // A child's geometry is in its parent's coordinates, so rect(), which starts at 0,0, covers
    // the parent exactly; geometry() would add the parent's own offset.
    if (QWidget* screen = parentWidget())
        setGeometry(screen->rect());
    setVisible(true);
    // Siblings created after the overlay would otherwise be stacked above it.
    raise();
}

void DetailOverlay::ShowPage(const QString& title, const QString& page)
{
    Lst_Assunto->setVisible(false);
    Pnl_Nota->setVisible(true);
    Btn_Img->setVisible(false);
    Lbl_Tit_Lst_Ass->setVisible(false);
    Present(title);
    WB_Nota->setVisible(true);
    WB_Nota->loadHtml(page);
    // Focus has to be inside the overlay for focusNextPrevChild to keep Tab within it.
    SpBtn_Fechar->setFocus();
}

void DetailOverlay::ShowSubjects(const QString& title, const QString& number, bool mark)
{
    Pnl_Nota->setVisible(false);
    Lst_Assunto->setVisible(true);
    Btn_Img->setIcon(m_host.TitleIcon(mark ? 1 : 0));
    Btn_Img->setToolTip(mark ? QStringLiteral("Leituras Marcadas") : QStringLiteral("Favoritos"));
    Btn_Img->setAccessibleName(Btn_Img->toolTip());
    Btn_Img->setVisible(true);
    bool ok = false;
    // A numeric text loses its blanks and leading zeros: " 0012 " is shown as 12. Text that
    // doesn't convert, such as "12a", is shown trimmed but otherwise unchanged.
    const int n = number.trimmed().toInt(&ok);
    Lbl_Tit_Lst_Ass->setText(QStringLiteral("Selecione o(s) Assunto(s) para o Número ") +
                             (ok ? QString::number(n) : number.trimmed()));
    Lbl_Tit_Lst_Ass->setVisible(true);
    Present(title);
    // The caption is set again on every showing, so a caller that wants another one must set it
    // after ShowSubjects.
    Btn_Novo_Assunto->setText(QStringLiteral("Novo Assunto"));
    Btn_Novo_Assunto->setAccessibleName(Btn_Novo_Assunto->text());
    SpBtn_Fechar->setFocus();
}

TFrameAssunto* DetailOverlay::AddSubjectRow(const QString& name, const SubjectRowData& data)
{
    auto* row = new TFrameAssunto(m_host);
    row->setObjectName(name);
    row->SetData(data);
    auto* item = new QListWidgetItem(Lst_Assunto);
    item->setSizeHint(QSize(0, 50));
    // The row is created without a parent; the list takes ownership of it here. The returned
    // pointer is for use only while the row is in the list.
    Lst_Assunto->setItemWidget(item, row);
    // Items and names are appended together and cleared together, so the same index in both lists
    // means the same row. Names aren't checked for duplicates.
    Lst_Item << item;
    v_array_frame_assunto << name;
    return row;
}

void DetailOverlay::ClearSubjectRows()
{
    for (QListWidgetItem* item : std::as_const(Lst_Item)) {
        Lst_Assunto->removeItemWidget(item);
        // Deleting the item also takes its row out of the list widget. Pointers obtained from
        // AddSubjectRow or SubjectRows must not be used after this.
        delete item;
    }
    Lst_Item.clear();
    v_array_frame_assunto.clear();
}

QList<TFrameAssunto*> DetailOverlay::SubjectRows() const
{
    QList<TFrameAssunto*> rows;
    // Follows the order in which the rows were added; the row of buttons isn't in Lst_Item and so
    // never appears in the result.
    for (QListWidgetItem* item : Lst_Item)
        if (auto* row = qobject_cast<TFrameAssunto*>(Lst_Assunto->itemWidget(item)))
            rows << row;
    return rows;
}

bool DetailOverlay::SubjectListShown() const
{
    // isHidden() reads the list's own flag, whereas isVisible() also depends on its ancestors. The
    // answer therefore still tells which body was shown last after Close has hidden the overlay.
    return !Lst_Assunto->isHidden();
}

QString DetailOverlay::Title() const
{
    return Lbl_Tit_Inclui_Fav->text();
}

void DetailOverlay::Close()
{
    setVisible(false);
    // Emitted after hiding, so slots connected directly find the overlay already hidden. It is
    // emitted even if the overlay was hidden before the call.
    Q_EMIT closed();
}

QList<QWidget*> DetailOverlay::SizedControls() const
{
    return {Lbl_Tit_Inclui_Fav, Lbl_Tit_Lst_Ass};
}

bool DetailOverlay::focusNextPrevChild(bool next)
{
    QWidget* from = window()->focusWidget();
    // With the overlay hidden, or the focus nowhere or outside it, Tab keeps its normal behaviour.
    if (!isVisible() || !from || !isAncestorOf(from))
        return QWidget::focusNextPrevChild(next);
    // Round the window's focus chain from the control that has the focus, to the next one of
    // the overlay that Tab would take.
    QWidget* w = from;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // The focus chain is circular, so the walk ends back at its start when no other control
        // qualifies. Returning true then leaves the focus where it is instead of letting it escape
        // to the screen below.
        if (w == from)
            return true;
        // isAncestorOf also limits the walk to this window's overlay, since the chain runs through
        // the whole window. A widget with a focus proxy is passed over because it would hand the
        // focus to another widget. The policy is tested as a bit: StrongFocus contains TabFocus
        // and passes, while ClickFocus and NoFocus, as on Btn_Img, don't.
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void DetailOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // As wide as a form may be, however wide the screen.
    Rct_Lista_Assunto->setFixedWidth(qBound(200, width() - 32, kMaxFormWidth));
}

} // namespace fidario
