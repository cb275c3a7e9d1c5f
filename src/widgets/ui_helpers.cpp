/*
 * Builds the widgets the screens share and draws their SVG pictures in day or night colours.
 * Pictures go through SvgForReading, which reads the file once and picks the colours by one global
 * flag. Icons and SvgPicture ask it again at each paint, while a label holds a finished pixmap, so
 * after SetNightPictures a call to RedrawSvgPictures is needed to bring a screen up to date. The
 * builders return widgets without a parent, which the caller must place in a layout or otherwise
 * own. SlidingPanel drives a panel's maximum height with a single animation run forward or
 * backward.
 */
#include "widgets/ui_helpers.h"

#include "core/html_view.h"
#include "widgets/fit_label.h"
#include "widgets/shortcuts.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QIconEngine>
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

namespace
{

// Shared by all the pictures of the program. Changing it repaints nothing by itself.
bool g_nightPictures = false;

// A full resource path starts with a colon and is returned unchanged, so resolving twice does no
// harm: svgIcon resolves the name and SvgForReading does so again. "voltar" becomes
// ":/ui/icons/voltar.svg".
QString IconPath(const QString& nameOrPath)
{
    return nameOrPath.startsWith(QLatin1Char(':'))
               ? nameOrPath
               : QStringLiteral(":/ui/icons/") + nameOrPath + QStringLiteral(".svg");
}

// Drawn on the header's dark ground in both readings.
bool KeepsItsColours(const QString& path)
{
    // The slash is part of the match, so a file whose name merely ends in "logo.svg" is still
    // recoloured.
    return path.endsWith(QLatin1String("/logo.svg")) || path.endsWith(QLatin1String("/sair.svg")) ||
           path.endsWith(QLatin1String("/desce.svg"));
}

// Plain text replacement on a copy of the SVG. The pairs run one after another, so a night colour
// must not also stand as a day colour further down, or it would be replaced a second time.
QByteArray NightColours(QByteArray svg)
{
    // Strokes and text in the browns, fills in the parchment tones; the gold of a full star
    // reads on either ground.
    static const std::pair<const char*, const char*> kSwaps[] = {
        {"#8B4513", "#E0BF94"}, {"#663300", "#EAD5B5"}, {"#FFFFFF", "#2A231C"},
        {"#FFF6E3", "#2A231C"}, {"#FBF4E4", "#2A231C"}, {"#F5E9D0", "#2A231C"},
        {"#F3E1C0", "#3A3027"}, {"#E9DCC2", "#3A3027"}, {"#fff\"", "#2A231C\""}};
    // Hex digits may be written in either case, so each day colour is also tried in lower case:
    // "#8b4513" becomes "#E0BF94" just as "#8B4513" does. The short white is matched with its
    // closing quote, so that it cannot hit the start of a longer colour such as "#fffabc".
    for (const auto& [day, night] : kSwaps) {
        svg.replace(QByteArray(day), QByteArray(night));
        svg.replace(QByteArray(day).toLower(), QByteArray(night));
    }
    return svg;
}

// Renders a picture of the screens in the reading's colours whenever it is painted, so every
// icon follows night reading without being set again.
class ReadingSvgEngine : public QIconEngine
{
public:
    explicit ReadingSvgEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The SVG is fetched here and not in the constructor; that is what lets an icon already
        // set on a button change with the reading.
        QSvgRenderer r(SvgForReading(m_path));
        // Multiplies the opacity the painter already has: at 0.5, a disabled icon is drawn at 0.2.
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.4);
        r.render(painter, rect);
    }
    // Goes through paint, so both ways of drawing give the same colours. A new pixmap has
    // undefined contents and has to be cleared first.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // A vector picture fits whatever size is asked for, so no size is refused or rounded.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // QIcon calls this when a shared icon has to be detached, and owns the copy. The path is all
    // the state there is to carry over.
    QIconEngine* clone() const override { return new ReadingSvgEngine(m_path); }
    QString key() const override { return QStringLiteral("fidario-reading-svg"); }

private:
    QString m_path;
};

} // namespace

void SetNightPictures(bool night)
{
    g_nightPictures = night;
}

bool NightPictures()
{
    return g_nightPictures;
}

// Keeps two caches by resolved path, one with the file as read and one recoloured, so switching
// the reading back and forth costs no new reading or replacing. Entries stay for the life of the
// program. The caches have no lock, so calls must come from one thread.
QByteArray SvgForReading(const QString& nameOrPath)
{
    const QString path = IconPath(nameOrPath);
    static QHash<QString, QByteArray> day;
    static QHash<QString, QByteArray> night;
    auto it = day.find(path);
    if (it == day.end()) {
        QFile f(path);
        // A file that cannot be opened is remembered as an empty array and not tried again.
        it = day.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    // The pictures that keep their colours never enter the night cache.
    if (!g_nightPictures || KeepsItsColours(path))
        return *it;
    auto n = night.find(path);
    if (n == night.end())
        n = night.insert(path, NightColours(*it));
    return *n;
}

QIcon svgIcon(const QString& name)
{
    // QIcon takes ownership of the engine.
    return QIcon(new ReadingSvgEngine(IconPath(name)));
}

// Draws with twice the pixels in each direction and marks the pixmap as such: a 46 by 46 picture
// holds 92 by 92 pixels and still takes 46 by 46 in the layout. The colours are those of the
// moment of the call.
QPixmap svgPixmap(const QString& name, QSize size)
{
    QSvgRenderer r(SvgForReading(name));
    QPixmap pm(size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    r.render(&p);
    // The painter must let go of the pixmap before it is changed, and the ratio is set only after
    // drawing so that the painter works in whole pixels.
    p.end();
    pm.setDevicePixelRatio(2.0);
    return pm;
}

void setSvgPixmap(QLabel* label, const QString& name, QSize size)
{
    // The name and size are stored on the label itself because RedrawSvgPictures needs them to
    // draw the picture anew. A label given its pixmap directly is passed over there.
    label->setProperty("svgPicture", name);
    label->setProperty("svgPictureSize", size);
    label->setPixmap(svgPixmap(name, size));
}

void RedrawSvgPictures(QWidget* root)
{
    // findChildren leaves out the root itself, so a root that is a label is added by hand.
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(root))
        labels << self;
    for (QLabel* l : std::as_const(labels)) {
        const QString name = l->property("svgPicture").toString();
        if (!name.isEmpty())
            l->setPixmap(svgPixmap(name, l->property("svgPictureSize").toSize()));
    }
    // For icons and SvgPicture a repaint is enough, since they fetch their colours while painting.
    root->update();
    for (QWidget* w : root->findChildren<QWidget*>())
        w->update();
}

// With the default 720, a box 1000 wide gives the content 720 and leaves 140 on each side. The box
// becomes the content's parent, and any maximum width set on the content before is replaced.
QWidget* CentredColumn(QWidget* content, int maxWidth)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    content->setMaximumWidth(maxWidth);
    // The column takes the width first; the two sides share what it leaves.
    row->addStretch(0);
    row->addWidget(content, 1);
    row->addStretch(0);
    return box;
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

// Call it once, before the screen is shown: changing window flags hides a visible window, and a
// widget takes only one layout. The screen's own layout is used up here, so the caller's goes on
// the returned widget.
QWidget* SetUpScreen(QDialog& screen, const QString& name, const QString& styleSheet)
{
    screen.setObjectName(name);
    screen.setWindowTitle(QStringLiteral("Fidario"));
    screen.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint);
    screen.setStyleSheet(styleSheet);
    auto* background = new QWidget(&screen);
    background->setObjectName(QStringLiteral("Fundo"));
    // Makes a plain QWidget paint the background the style sheet gives it.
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
    b->setToolTip(WithKeys(text, KeyAction::Back));
    // Copies the finished tooltip, so screen readers hear the keys as well as the word.
    b->setAccessibleName(b->toolTip());
    b->setAccessibleDescription(QStringLiteral("Fecha esta janela e volta à anterior"));
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    setFontSize(b, 16);
    return b;
}

QPushButton* textSizeButton(const QString& objectName, bool larger)
{
    const QString spoken = larger ? QStringLiteral("Aumentar o tamanho da letra")
                                  : QStringLiteral("Diminuir o tamanho da letra");
    QPushButton* b = menuButton(objectName, larger ? QStringLiteral("A+") : QStringLiteral("A-"),
                                spoken);
    // Replaces the tooltip menuButton has just set with one that names the keys; the accessible
    // name stays without them.
    b->setToolTip(WithKeys(spoken, larger ? KeyAction::Larger : KeyAction::Smaller));
    return b;
}

// fontSize has to branch the same way: a FitLabel may draw smaller than asked, and stepping from
// the drawn size instead of the nominal one would make the sizes drift.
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

// A font set in points reports -1 here, so sizes to be stepped should first be set in pixels.
int fontSize(const QWidget* w)
{
    if (auto* fit = qobject_cast<const FitLabel*>(w))
        return fit->NominalPixelSize();
    return w->font().pixelSize();
}

// With a step of -2 and a minimum of 15, a widget at 16 goes to 15 and not 14. The minimum must be
// at least 1, as a font's pixel size has to be positive.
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

// The exit button is recognised by its object name, so that name must be set before the call. Only
// "btn_desce" counts as collapsed; with another look the button goes back to its "Sair" picture
// and texts.
void SetLook(QWidget* w, const char* look, const QString& collapsedTip,
             const QString& collapsedDescription)
{
    w->setProperty("look", QString::fromLatin1(look));
    if (auto* b = qobject_cast<QToolButton*>(w);
        b && b->objectName() == QLatin1String("Btn_Sair")) {
        const bool down = qstrcmp(look, "btn_desce") == 0;
        const QString tip = down ? collapsedTip : QStringLiteral("Sair");
        b->setIcon(svgIcon(down ? QStringLiteral("desce") : QStringLiteral("sair")));
        // Only the exit form names keys, because the Quit keys do not do what the collapsed button
        // does.
        b->setToolTip(down ? tip : WithKeys(tip, KeyAction::Quit));
        b->setAccessibleName(b->toolTip());
        b->setAccessibleDescription(down ? collapsedDescription
                                         : QStringLiteral("Fecha o programa"));
    }
    // Rules such as the tab caption's colour depend on the look of an ancestor.
    QList<QWidget*> restyled = w->findChildren<QWidget*>();
    restyled << w;
    // A style sheet does not look at a changed property again by itself; unpolishing and polishing
    // makes each widget match its rules anew.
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
    // The margins of 4 above and below leave 54 of the 62, the same height the title's text is
    // limited to further down.
    header.panel->setFixedHeight(62);
    auto* h = new QHBoxLayout(header.panel);
    h->setContentsMargins(10, 4, 6, 4);

    header.logo = new QLabel;
    header.logo->setObjectName(QStringLiteral("Img_Logo"));
    setSvgPixmap(header.logo, QStringLiteral("logo"), QSize(46, 46));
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
    // Also rewrites the tooltip and the accessible name given just above, adding the Quit keys.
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
    // A view without a widget leaves the box with an empty layout.
    if (QWidget* w = view.widget()) {
        w->setObjectName(name);
        layout->addWidget(w);
    }
}

// The animation belongs to `owner`, which must outlive the use of this object. The constructor
// neither hides the panel nor changes its height. A default-constructed object has null pointers
// and must be assigned a real one before its other methods are called.
SlidingPanel::SlidingPanel(QWidget* panel, int height, QObject* owner)
    : m_panel(panel), m_anim(new QPropertyAnimation(panel, "maximumHeight", owner))
{
    m_anim->setDuration(400);
    m_anim->setStartValue(0);
    m_anim->setEndValue(height);
    // Captures the animation and the panel rather than `this`, so the SlidingPanel may be copied
    // or moved. Stopping midway does not emit finished, so a closing that is turned around does
    // not hide the panel.
    QObject::connect(m_anim, &QPropertyAnimation::finished, owner, [anim = m_anim, panel] {
        if (anim->direction() == QAbstractAnimation::Backward)
            panel->setVisible(false);
    });
}

bool SlidingPanel::Shown() const
{
    // isHidden tells only of an explicit hide, so a panel in a window not yet on screen can count
    // as shown. One that is sliding shut does not, so a toggle built on this opens it again.
    return !m_panel->isHidden() && !(m_anim->state() == QAbstractAnimation::Running &&
                                     m_anim->direction() == QAbstractAnimation::Backward);
}

void SlidingPanel::Slide(bool open)
{
    const auto direction = open ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    // A repeated request in the same direction lets the running slide go on instead of starting it
    // over.
    if (m_anim->state() == QAbstractAnimation::Running && m_anim->direction() == direction)
        return;
    if (!open && m_panel->isHidden())
        return;
    m_anim->stop();
    m_anim->setDirection(direction);
    // Must be visible before the slide starts, or the growing height would not be seen.
    if (open)
        m_panel->setVisible(true);
    m_anim->start();
}

// Each call adds one more connection. The connection holds its own copy of `step` and ends when
// `context` is destroyed.
void SlidingPanel::OnStep(QObject* context, const std::function<void()>& step)
{
    QObject::connect(m_anim, &QPropertyAnimation::valueChanged, context, [step] { step(); });
}

void SlidingPanel::Shut()
{
    // Stopping does not hide the panel, so its end state is set by hand. The height of 0 keeps the
    // next opening from showing the panel at full size first.
    m_anim->stop();
    m_panel->setMaximumHeight(0);
    m_panel->setVisible(false);
}

// The layout has no widget yet, so the label and buttons stay without a parent until the caller
// installs it.
TextSizeRow BuildTextSizeRow(const QString& smallerName, const QString& largerName)
{
    TextSizeRow r;
    r.layout = new QHBoxLayout;
    r.label = new QLabel(QStringLiteral("Tamanho da letra"));
    setFontSize(r.label, 16);
    r.smaller = textSizeButton(smallerName, false);
    r.larger = textSizeButton(largerName, true);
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
    // Installing the layout makes the panel the parent of the label and the two buttons.
    m.panel->setLayout(row.layout);
    row.layout->setContentsMargins(12, 6, 12, 6);
    row.label->setObjectName(QStringLiteral("Lbl_Tam_Letra"));
    m.label = row.label;
    m.smaller = row.smaller;
    m.larger = row.larger;
    return m;
}

// `size` is the size of the drawing only; the widget gets its own size from its layout or the
// caller.
SvgPicture::SvgPicture(QString file, QSize size) : m_file(std::move(file)), m_size(size) {}

void SvgPicture::paintEvent(QPaintEvent*)
{
    QSvgRenderer r(SvgForReading(m_file));
    QPainter p(this);
    // Half the spare room goes on each side: a picture 46 wide in a widget 100 wide starts at 27.
    // In a widget smaller than the picture the offset is negative and the edges are cut off
    // evenly.
    r.render(&p,
             QRectF(QPointF((width() - m_size.width()) / 2.0, (height() - m_size.height()) / 2.0),
                    m_size));
}

} // namespace fidario
