/*
 * Helpers that build and restyle widgets: icons come from SVG resources by bare name, font sizes
 * are in pixels, and a look is a dynamic property that style sheets can select on. Setting and
 * reading a font size both branch on FitLabel, so the size read is the one asked for.
 */
#include "screens/ui_helpers.h"

#include "core/html_view.h"
#include "screens/fit_label.h"

#include <QPainter>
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

// Draws at double resolution: a size of 24 by 24 gives 48 by 48 pixels, which the ratio of 2 set
// at the end lays out as 24 by 24 again.
QPixmap svgPixmap(const QString& name, QSize size)
{
    QSvgRenderer r(QStringLiteral(":/ui/icons/") + name + QStringLiteral(".svg"));
    QPixmap pm(size * 2);
    // A new pixmap's contents are undefined until filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    r.render(&p);
    p.end();
    pm.setDevicePixelRatio(2.0);
    return pm;
}

QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tip,
                        int size)
{
    auto* b = new QToolButton;
    b->setObjectName(objectName);
    b->setIcon(svgIcon(icon));
    b->setIconSize(QSize(size, size));
    b->setToolTip(tip);
    // The button shows no text, so the tip is also what a screen reader speaks.
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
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

// Gives -1 for a widget other than FitLabel whose font was set in points.
int fontSize(const QWidget* w)
{
    if (auto* fit = qobject_cast<const FitLabel*>(w))
        return fit->NominalPixelSize();
    return w->font().pixelSize();
}

void SetLook(QWidget* w, const char* look, const QString& collapsedTip)
{
    w->setProperty("look", QString::fromLatin1(look));
    if (auto* b = qobject_cast<QToolButton*>(w);
        b && b->objectName() == QLatin1String("Btn_Sair")) {
        // Only the "btn_desce" look gives the button the down icon and `collapsedTip`; every other
        // look restores "Sair".
        const bool down = qstrcmp(look, "btn_desce") == 0;
        const QString tip = down ? collapsedTip : QStringLiteral("Sair");
        b->setIcon(svgIcon(down ? QStringLiteral("desce") : QStringLiteral("sair")));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
    }
    // Rules such as the tab caption's colour depend on the look of an ancestor.
    QList<QWidget*> restyled = w->findChildren<QWidget*>();
    // findChildren leaves out the widget itself.
    restyled << w;
    for (QWidget* x : std::as_const(restyled)) {
        // A style sheet is not evaluated again when a property changes, so each widget is polished
        // anew.
        x->style()->unpolish(x);
        x->style()->polish(x);
    }
}

// The box must have no layout yet, as Qt refuses a second one. It becomes the parent of the view's
// widget; a view without one leaves it empty.
void PutViewInBox(HtmlView& view, QWidget* box, const QString& name, const QString& spoken)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    view.setObjectName(name);
    if (QWidget* w = view.widget()) {
        w->setObjectName(name);
        if (!spoken.isEmpty())
            w->setAccessibleName(spoken);
        layout->addWidget(w);
    }
}

} // namespace fidario
