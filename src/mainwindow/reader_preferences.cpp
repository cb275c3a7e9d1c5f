#include "mainwindow/reader_preferences.h"

#include "mainwindow/UFrmPrincipal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

namespace fidario
{

void ReaderPreferences::Load()
{
    try {
        QString warning;
        values = ReadPreferences(*UserPreferencesFile(), &warning);
        if (!warning.isEmpty())
            std::fprintf(stderr, "%s\n", qUtf8Printable(warning));
        else
            m_written = values; // a damaged file is written again at the first save
    } catch (...) {
        values = Preferences();
        std::fputs("fidario: the preferences cannot be read; the defaults are used\n", stderr);
    }
    try {
        // Night reading as the reader chose it; never chosen, as the desktop's scheme asks.
        m_w.ApplyNightReading(values.nightReading.value_or(m_w.DesktopDark()));
    } catch (...) {
        // The window opens in day reading.
    }
    try {
        // The size the reader left, by the steps "A+" and "A-" take; no page is loaded yet.
        const bool larger = values.textSizeSteps > 0;
        for (int i = 0; i < std::abs(values.textSizeSteps); ++i)
            if (!m_w.ApplyTextSizeStep(larger, false))
                break;
        if (values.windowGeometry) {
            QList<QRect> screens;
            for (const QScreen* s : QGuiApplication::screens())
                screens << s->availableGeometry();
            const QScreen* primary = QGuiApplication::primaryScreen();
            m_w.setGeometry(PlaceWindow(*values.windowGeometry, screens,
                                        primary ? primary->availableGeometry() : QRect(),
                                        m_w.minimumSize()));
        }
    } catch (...) {
        // The window opens as at the first start.
    }
}

Preferences ReaderPreferences::Current() const
{
    Preferences p = values;
    p.textSizeSteps =
        qBound(Preferences::kMinTextSizeSteps, m_w.st.v_tam_letra, Preferences::kMaxTextSizeSteps);
    // Before start-up the switches are not yet the reader's.
    if (m_w.m_startUpRun) {
        p.highlight = m_w.st.v_realcar;
        p.contextual = m_w.st.v_pesq_cntx;
    }
    // A window never shown has no place of its own yet.
    if (m_w.m_started) {
        p.maximized = m_w.windowState().testFlag(Qt::WindowMaximized);
        const QRect normal = p.maximized ? m_w.normalGeometry() : m_w.geometry();
        if (normal.isValid())
            p.windowGeometry = normal;
    }
    return p;
}

void ReaderPreferences::Save()
{
    try {
        const Preferences p = Current();
        values = p;
        // Screens close and tabs switch often; the file changes only with what it holds.
        if (m_written == p)
            return;
        const std::unique_ptr<QSettings> file = UserPreferencesFile();
        if (WritePreferences(*file, p)) {
            m_written = p;
        } else if (!m_writeFailed) {
            m_writeFailed = true;
            std::fprintf(stderr, "fidario: %s: the preferences cannot be written\n",
                         qUtf8Printable(file->fileName()));
        }
    } catch (...) {
        // Nothing the reader does depends on the file being written.
    }
}

} // namespace fidario
