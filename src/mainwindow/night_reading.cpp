#include "mainwindow/night_reading.h"

#include "widgets/ui_helpers.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>
#include <QWidget>

namespace fidario
{

namespace
{

QString ReadSheet(const QString& resource)
{
    QFile f(resource);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

NightReading::NightReading(QWidget& window)
    : QObject(&window), m_window(window), m_daySheet(ReadSheet(QStringLiteral(":/ui/fidario.qss"))),
      m_nightSheet(ReadSheet(QStringLiteral(":/ui/fidario_noturno.qss")))
{
}

HtmlViewFactory NightReading::Wrap(HtmlViewFactory inner)
{
    return [this, inner = std::move(inner)](QWidget* parent) {
        std::unique_ptr<HtmlView> view = inner(parent);
        if (view) {
            view->setNightReading(m_on);
            m_views.removeAll(nullptr);
            m_views << QPointer<HtmlView>(view.get());
        }
        return view;
    };
}

QString NightReading::StyleSheet() const
{
    return m_on ? m_daySheet + QLatin1Char('\n') + m_nightSheet : m_daySheet;
}

void NightReading::Apply(bool on)
{
    m_on = on;
    SetNightPictures(on);
    m_views.removeAll(nullptr);
    for (const QPointer<HtmlView>& view : std::as_const(m_views))
        view->setNightReading(on);
    const QString sheet = StyleSheet();
    if (m_window.styleSheet() != sheet)
        m_window.setStyleSheet(sheet);
    RedrawSvgPictures(&m_window);
    // The screens over the window took its sheet when they were made.
    // The screens over the window took its sheet when they were made; a message box has none
    // of its own and follows its screen.
    for (QDialog* screen : m_window.findChildren<QDialog*>()) {
        if (!screen->styleSheet().isEmpty() && screen->styleSheet() != sheet)
            screen->setStyleSheet(sheet);
        RedrawSvgPictures(screen);
    }
}

bool DesktopPrefersDark()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // Before Qt 6.5 the desktop's scheme shows only in the palette its theme gives.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
#endif
}

} // namespace fidario
