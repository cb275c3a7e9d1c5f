#include "widgets/ui_helpers.h"

#include "core/html_view.h"
#include "widgets/fit_label.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

QIcon svgIcon(const QString& name)
{
    return QIcon(QStringLiteral(":/ui/icons/") + name + QStringLiteral(".svg"));
}

QPixmap svgPixmap(const QString& name, QSize size)
{
    QSvgRenderer r(QStringLiteral(":/ui/icons/") + name + QStringLiteral(".svg"));
    QPixmap pm(size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    r.render(&p);
    p.end();
    pm.setDevicePixelRatio(2.0);
    return pm;
}

QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tip,
                        const QString& description, int size)
{
    auto* b = new QToolButton;
    b->setObjectName(objectName);
    b->setIcon(svgIcon(icon));
    b->setIconSize(QSize(size, size));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAccessibleDescription(description);
    // Tab reaches it; a click does not take the focus, so clearing the search leaves the
    // typing where it was.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

QWidget* SetUpScreen(QDialog& screen, const QString& name, const QString& styleSheet)
{
    screen.setObjectName(name);
    screen.setWindowTitle(QStringLiteral("Fidario"));
    screen.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint);
    screen.setStyleSheet(styleSheet);
    auto* background = new QWidget(&screen);
    background->setObjectName(QStringLiteral("Fundo"));
    background->setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(&screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    return background;
}

QToolButton* backButton()
{
    const QString text = QStringLiteral("Voltar");
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("Btn_Voltar"));
    b->setText(text);
    b->setIcon(svgIcon(QStringLiteral("voltar")));
    b->setIconSize(QSize(22, 22));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAccessibleName(text);
    b->setAccessibleDescription(QStringLiteral("Fecha esta janela e volta à anterior"));
    b->setToolTip(text);
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    setFontSize(b, 16);
    return b;
}

void setFontSize(QWidget* w, int size)
{
    if (auto* fit = qobject_cast<FitLabel*>(w)) {
        fit->SetNominalPixelSize(size);
        return;
    }
    QFont f = w->font();
    f.setPixelSize(size);
    w->setFont(f);
}

int fontSize(const QWidget* w)
{
    if (auto* fit = qobject_cast<const FitLabel*>(w))
        return fit->NominalPixelSize();
    return w->font().pixelSize();
}

void StepFontSizes(const QList<QWidget*>& widgets, int step, int minimum)
{
    for (QWidget* w : widgets)
        setFontSize(w, qMax(minimum, fontSize(w) + step));
}

QCheckBox* switchToggle(const QString& objectName, const QString& spoken)
{
    auto* s = new QCheckBox;
    s->setObjectName(objectName);
    s->setAccessibleName(spoken);
    s->setCursor(Qt::PointingHandCursor);
    return s;
}

void SetLook(QWidget* w, const char* look, const QString& collapsedTip,
             const QString& collapsedDescription)
{
    w->setProperty("look", QString::fromLatin1(look));
    if (auto* b = qobject_cast<QToolButton*>(w);
        b && b->objectName() == QLatin1String("Btn_Sair")) {
        const bool down = qstrcmp(look, "btn_desce") == 0;
        const QString tip = down ? collapsedTip : QStringLiteral("Sair");
        b->setIcon(svgIcon(down ? QStringLiteral("desce") : QStringLiteral("sair")));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAccessibleDescription(down ? collapsedDescription
                                         : QStringLiteral("Fecha o programa"));
    }
    // Rules such as the tab caption's colour depend on the look of an ancestor.
    QList<QWidget*> restyled = w->findChildren<QWidget*>();
    restyled << w;
    for (QWidget* x : std::as_const(restyled)) {
        x->style()->unpolish(x);
        x->style()->polish(x);
    }
}

QPushButton* menuButton(const QString& objectName, const QString& text, const QString& spoken,
                        bool tip)
{
    auto* b = new QPushButton(text);
    b->setObjectName(objectName);
    if (tip)
        b->setToolTip(spoken);
    b->setAccessibleName(spoken);
    b->setProperty("role", QStringLiteral("menubutton"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

AppHeader BuildAppHeader()
{
    AppHeader header;
    header.panel = new QFrame;
    header.panel->setObjectName(QStringLiteral("Panel_cabecalho"));
    header.panel->setFixedHeight(62);
    auto* h = new QHBoxLayout(header.panel);
    h->setContentsMargins(10, 4, 6, 4);

    header.logo = new QLabel;
    header.logo->setObjectName(QStringLiteral("Img_Logo"));
    header.logo->setPixmap(svgPixmap(QStringLiteral("logo"), QSize(46, 46)));
    h->addWidget(header.logo);

    // Wraps to a second line, and then draws smaller, rather than leave the header.
    header.title = new FitLabel(QStringLiteral("Fidario da Igreja Católica"));
    header.title->setObjectName(QStringLiteral("Lbl_Titulo"));
    header.title->setAlignment(Qt::AlignCenter);
    header.title->SetMaxTextHeight(54);
    setFontSize(header.title, 21);
    h->addWidget(header.title, 1);

    header.exit = iconButton(QStringLiteral("Btn_Sair"), QStringLiteral("sair"),
                             QStringLiteral("Sair"), QStringLiteral("Fecha o programa"), 36);
    SetLook(header.exit, "btn_sair");
    h->addWidget(header.exit);
    return header;
}

void PutViewInBox(HtmlView& view, QWidget* box, const QString& name, const QString& spoken)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    view.setObjectName(name);
    view.setSpokenName(spoken);
    if (QWidget* w = view.widget()) {
        w->setObjectName(name);
        layout->addWidget(w);
    }
}

SlidingPanel::SlidingPanel(QWidget* panel, int height, QObject* owner)
    : m_panel(panel), m_anim(new QPropertyAnimation(panel, "maximumHeight", owner))
{
    m_anim->setDuration(400);
    m_anim->setStartValue(0);
    m_anim->setEndValue(height);
    QObject::connect(m_anim, &QPropertyAnimation::finished, owner, [anim = m_anim, panel] {
        if (anim->direction() == QAbstractAnimation::Backward)
            panel->setVisible(false);
    });
}

bool SlidingPanel::Shown() const
{
    return !m_panel->isHidden() && !(m_anim->state() == QAbstractAnimation::Running &&
                                     m_anim->direction() == QAbstractAnimation::Backward);
}

void SlidingPanel::Slide(bool open)
{
    const auto direction = open ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    if (m_anim->state() == QAbstractAnimation::Running && m_anim->direction() == direction)
        return;
    if (!open && m_panel->isHidden())
        return;
    m_anim->stop();
    m_anim->setDirection(direction);
    if (open)
        m_panel->setVisible(true);
    m_anim->start();
}

void SlidingPanel::OnStep(QObject* context, const std::function<void()>& step)
{
    QObject::connect(m_anim, &QPropertyAnimation::valueChanged, context, [step] { step(); });
}

void SlidingPanel::Shut()
{
    m_anim->stop();
    m_panel->setMaximumHeight(0);
    m_panel->setVisible(false);
}

TextSizeRow BuildTextSizeRow(const QString& smallerName, const QString& largerName)
{
    TextSizeRow r;
    r.layout = new QHBoxLayout;
    r.label = new QLabel(QStringLiteral("Tamanho da letra"));
    setFontSize(r.label, 16);
    r.smaller = menuButton(smallerName, QStringLiteral("A-"),
                           QStringLiteral("Diminuir o tamanho da letra"));
    r.larger =
        menuButton(largerName, QStringLiteral("A+"), QStringLiteral("Aumentar o tamanho da letra"));
    r.layout->addWidget(r.label, 1);
    r.layout->addWidget(r.smaller);
    r.layout->addWidget(r.larger);
    return r;
}

TextSizeMenu BuildTextSizeMenu()
{
    TextSizeMenu m;
    m.panel = new QFrame;
    m.panel->setObjectName(QStringLiteral("Pnl_Menu"));
    m.panel->setProperty("role", QStringLiteral("slidemenu"));
    m.panel->setAttribute(Qt::WA_StyledBackground);
    const TextSizeRow row = BuildTextSizeRow(QStringLiteral("Button1"), QStringLiteral("Button2"));
    m.panel->setLayout(row.layout);
    row.layout->setContentsMargins(12, 6, 12, 6);
    row.label->setObjectName(QStringLiteral("Lbl_Tam_Letra"));
    m.label = row.label;
    m.smaller = row.smaller;
    m.larger = row.larger;
    return m;
}

SvgPicture::SvgPicture(QString file, QSize size) : m_file(std::move(file)), m_size(size) {}

void SvgPicture::paintEvent(QPaintEvent*)
{
    QSvgRenderer r(m_file);
    QPainter p(this);
    r.render(&p,
             QRectF(QPointF((width() - m_size.width()) / 2.0, (height() - m_size.height()) / 2.0),
                    m_size));
}

} // namespace fidario
