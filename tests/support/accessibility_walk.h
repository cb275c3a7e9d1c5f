#pragma once

// Walks a window as a screen reader and the keyboard meet it: the names and descriptions of
// its controls, and the controls Tab stops at, in order.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fidario::test
{

// A widget as a failure names it: its class, its name, and the nearest named parent.
inline QString Named(const QWidget* w)
{
    QString out = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        out += QLatin1Char(' ') + w->objectName();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return out + QStringLiteral(" (em ") + p->objectName() + QLatin1Char(')');
    return out;
}

inline std::string Names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* w : widgets)
        out << Named(w);
    return out.join(QStringLiteral(", ")).toStdString();
}

inline bool TabReaches(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

// Pictures, captions, lines and plain panels: they only show something.
inline bool Decoration(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || w->metaObject() == &QFrame::staticMetaObject ||
           w->metaObject() == &QWidget::staticMetaObject;
}

// What a screen reader or the keyboard would miss on `window`, hidden and disabled controls
// included, since they show and come on later: a control Tab reaches without a name, an icon
// button without a sentence of what it does, a button Tab never reaches, a decoration that
// takes the focus.
inline QStringList Unspoken(QWidget& window)
{
    // The picture in the overlay's title is a button only in its make: nothing to press.
    static const QStringList pictures{QStringLiteral("Btn_Img")};
    QStringList faults;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Other screens and the lists of combo boxes are windows of their own.
        if (w->window() != &window)
            continue;
        if (Decoration(w)) {
            if (w->focusPolicy() != Qt::NoFocus)
                faults << QStringLiteral("decoração que toma o foco: ") + Named(w);
            continue;
        }
        if (TabReaches(w) && w->accessibleName().trimmed().isEmpty())
            faults << QStringLiteral("sem nome: ") + Named(w);
        // The corner button of a table belongs to the table, which Tab reaches.
        if (qobject_cast<QAbstractButton*>(w) && !TabReaches(w) &&
            !pictures.contains(w->objectName()) &&
            !qobject_cast<QAbstractItemView*>(w->parentWidget()))
            faults << QStringLiteral("botão fora do alcance do Tab: ") + Named(w);
        if (auto* b = qobject_cast<QToolButton*>(w); b && !b->icon().isNull() &&
                                                     b->text().isEmpty() &&
                                                     b->accessibleDescription().trimmed().isEmpty())
            faults << QStringLiteral("sem descrição: ") + Named(w);
    }
    return faults;
}

// Whether the reader sees `w` on `window` now: shown, and not under another widget (the overlay
// over a page, the shade over a list).
inline bool InSight(QWidget& window, QWidget* w)
{
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    QWidget* at = window.childAt(w->mapTo(&window, w->rect().center()));
    return at == w || w->isAncestorOf(at);
}

// The controls Tab stops at on `window` as it shows now, in the order of the focus chain.
inline QList<QWidget*> TabStops(QWidget& window)
{
    QList<QWidget*> stops;
    QWidget* w = &window;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (w == &window)
            break;
        if (w->window() == &window && w->isEnabled() && TabReaches(w) && !w->focusProxy() &&
            InSight(window, w))
            stops << w;
    }
    return stops;
}

inline QPoint Centre(const QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

// Row by row from the top, and from the left within a row; the controls of one row may sit a
// few pixels higher or lower.
inline ::testing::AssertionResult TopToBottomLeftToRight(const QList<QWidget*>& stops)
{
    constexpr int kRowSlack = 6;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QPoint a = Centre(stops.at(i - 1));
        const QPoint b = Centre(stops.at(i));
        const bool sameRow = std::abs(a.y() - b.y()) <= kRowSlack;
        if (sameRow ? b.x() > a.x() : b.y() > a.y())
            continue;
        return ::testing::AssertionFailure()
               << Named(stops.at(i)).toStdString() << " at (" << b.x() << ", " << b.y()
               << ") comes after " << Named(stops.at(i - 1)).toStdString() << " at (" << a.x()
               << ", " << a.y() << "); Tab goes " << Names(stops);
    }
    return ::testing::AssertionSuccess();
}

} // namespace fidario::test
