#include "mainwindow/reader_keys.h"

#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/index_pane.h"
#include "mainwindow/screen_navigator.h"
#include "widgets/screen_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace fidario
{

namespace
{

// How many closes the exit key waits for before it gives up on a screen that stays.
constexpr int kQuitTries = 50;

bool IsScroll(KeyAction a)
{
    switch (a) {
    case KeyAction::ScrollUp:
    case KeyAction::ScrollDown:
    case KeyAction::PageUp:
    case KeyAction::PageDown:
    case KeyAction::Top:
    case KeyAction::Bottom:
        return true;
    default:
        return false;
    }
}

// Held down, only the keys that step or scroll repeat.
bool Repeats(KeyAction a)
{
    return IsScroll(a) || a == KeyAction::Larger || a == KeyAction::Smaller;
}

QString ScrollScript(KeyAction a)
{
    switch (a) {
    case KeyAction::ScrollUp:
        return QStringLiteral("window.scrollBy(0, -40)");
    case KeyAction::ScrollDown:
        return QStringLiteral("window.scrollBy(0, 40)");
    case KeyAction::PageUp:
        return QStringLiteral("window.scrollBy(0, -Math.round(window.innerHeight * 0.9))");
    case KeyAction::PageDown:
        return QStringLiteral("window.scrollBy(0, Math.round(window.innerHeight * 0.9))");
    case KeyAction::Top:
        return QStringLiteral("window.scrollTo(0, 0)");
    case KeyAction::Bottom:
        return QStringLiteral("window.scrollTo(0, document.documentElement.scrollHeight)");
    default:
        return QString();
    }
}

} // namespace

ReaderKeys::ReaderKeys(TFrmPrincipal& window) : m_w(window)
{
    qApp->installEventFilter(this);
}

ReaderKeys::~ReaderKeys()
{
    qApp->removeEventFilter(this);
}

bool ReaderKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // The keys of the window on top only: a message box or a list popped up over it keeps
    // its own.
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* top = m_w.Navigator().Top();
    if (widget->window() != top)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The widget the key is delivered to: the focused one, or its parent when that one let
    // the key through.
    QWidget* focus = widget;
    const std::optional<KeyAction> action = KeyActionOf(*key, focus);
    if (!action)
        return false;
    if (key->isAutoRepeat() && !Repeats(*action))
        return true;
    bool used = false;
    m_w.guarded(QStringLiteral("Erro [TEC]: "), [&] {
        used = IsScroll(*action) ? Scroll(*action, focus) : Act(*action);
    });
    return used;
}

bool ReaderKeys::Act(KeyAction action)
{
    if (action == KeyAction::Quit) {
        QuitStep(0);
        return true;
    }
    if (action == KeyAction::NightReading) {
        m_w.ToggleNightReading();
        return true;
    }
    if (action == KeyAction::Back) {
        // After the key's own delivery: closing a screen ends its event loop.
        QTimer::singleShot(0, &m_w, [this] { m_w.HandleBackKey(); });
        return true;
    }
    auto* screen = dynamic_cast<Screen*>(m_w.Navigator().fActiveForm.data());
    if (!screen)
        return ActOnWindow(action);
    switch (action) {
    case KeyAction::Search:
        return screen->FocusSearchBox();
    case KeyAction::Larger:
    case KeyAction::Smaller:
        return screen->StepTextSizeKey(action == KeyAction::Larger);
    case KeyAction::NormalSize: {
        // As many steps back as were taken; a screen that cannot step stops it.
        for (int guard = 0; m_w.st.v_tam_letra != 0 && guard < 200; ++guard) {
            const int before = m_w.st.v_tam_letra;
            if (!screen->StepTextSizeKey(before < 0) || m_w.st.v_tam_letra == before)
                break;
        }
        return true;
    }
    case KeyAction::SearchTips:
        return screen->ShowSearchTips();
    case KeyAction::Favorite:
        return screen->ActOnParagraphInView(ParagraphAction::Favorite);
    case KeyAction::Mark:
        return screen->ActOnParagraphInView(ParagraphAction::Mark);
    default:
        return false;
    }
}

bool ReaderKeys::ActOnWindow(KeyAction action)
{
    // While the book is waited for, only the keys that read nothing work.
    const bool bookReady = m_w.TabControl_Princ->isEnabled();
    switch (action) {
    case KeyAction::Search:
    case KeyAction::SearchTips:
        if (!bookReady)
            return false;
        // Opened after the key's own delivery: the screen is modal.
        QTimer::singleShot(0, &m_w, [this, action] {
            m_w.Navigator().openSearchWithTips = action == KeyAction::SearchTips;
            m_w.Index().OpenSearch();
            m_w.Navigator().openSearchWithTips = false;
        });
        return true;
    case KeyAction::Larger:
        m_w.LetraMaior();
        return true;
    case KeyAction::Smaller:
        m_w.LetraMenor();
        return true;
    case KeyAction::NormalSize:
        for (int guard = 0; m_w.st.v_tam_letra != 0 && guard < 200; ++guard)
            if (!m_w.StepTextSize(m_w.st.v_tam_letra < 0))
                break;
        return true;
    case KeyAction::Index1:
    case KeyAction::Index2:
    case KeyAction::Index3:
    case KeyAction::Index4:
        if (!bookReady)
            return false;
        m_w.Index().ChooseTab(static_cast<int>(action) - static_cast<int>(KeyAction::Index1));
        return true;
    default:
        return false;
    }
}

bool ReaderKeys::Scroll(KeyAction action, QWidget* focus)
{
    QWidget* top = m_w.Navigator().Top();
    HtmlView* view = nullptr;
    if (top == &m_w)
        view = m_w.WB_Indice;
    else if (auto* screen = dynamic_cast<Screen*>(top))
        view = screen->PageView();
    if (!view)
        return false;
    QWidget* pageWidget = view->widget();
    // Inside the page the engine scrolls by itself.
    if (pageWidget && focus && (focus == pageWidget || pageWidget->isAncestorOf(focus)))
        return false;
    // Elsewhere (a button, say) the key is passed to the page, which takes the focus.
    view->runScript(ScrollScript(action));
    if (pageWidget && pageWidget->isVisible())
        pageWidget->setFocus(Qt::OtherFocusReason);
    return true;
}

void ReaderKeys::QuitStep(int tries)
{
    // A screen on top closes first; the window follows once every screen's opening returned.
    if (auto* screen = dynamic_cast<Screen*>(m_w.Navigator().fActiveForm.data())) {
        if (tries < kQuitTries) {
            screen->CloseScreen();
            QTimer::singleShot(0, &m_w, [this, tries] { QuitStep(tries + 1); });
        }
        return;
    }
    if (QApplication::activeModalWidget() && tries < kQuitTries) {
        QTimer::singleShot(10, &m_w, [this, tries] { QuitStep(tries + 1); });
        return;
    }
    m_w.close();
}

} // namespace fidario
