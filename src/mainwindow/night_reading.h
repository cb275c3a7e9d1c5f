#pragma once

#include "core/html_view.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace fidario
{

// Night reading for the main window and every screen over it: the pages' night class in every
// view there is, the style sheet's night section and the light icons of the widgets. Its key,
// Ctrl+Shift+N, is one of the program's keys (reader_keys.h).
class NightReading : public QObject
{
public:
    explicit NightReading(QWidget& window);

    // Views made by `inner`, told the reading as they are made and whenever it changes.
    HtmlViewFactory Wrap(HtmlViewFactory inner);

    bool On() const { return m_on; }
    // Applies the reading at once to every view, to `window` and to every screen over it.
    void Apply(bool on);
    // The window's style sheet for the reading: the day sheet, with the night section after it
    // at night.
    QString StyleSheet() const;
private:
    QWidget& m_window;
    QString m_daySheet;
    QString m_nightSheet;
    bool m_on = false;
    QList<QPointer<HtmlView>> m_views;
};

// Whether the desktop asks for a dark colour scheme.
bool DesktopPrefersDark();

} // namespace fidario
