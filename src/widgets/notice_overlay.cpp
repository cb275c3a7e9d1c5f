#include "widgets/notice_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

namespace
{

constexpr int kBottomMargin = 48;
constexpr int kSideMargin = 12;
constexpr int kMaxWidth = 720;

// A notice box that closes when clicked (failures only; the others let clicks through).
class NoticeBox : public QFrame
{
public:
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            onClick();
        else
            QFrame::mouseReleaseEvent(e);
    }
};

} // namespace

NoticeOverlay::NoticeOverlay(QWidget* host) : QFrame(host->window()), m_host(host)
{
    setObjectName(QStringLiteral("NoticeOverlay"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral(
        "#NoticeOverlay { background: transparent; border: none; }"
        "QFrame[role=\"notice\"] { background-color: rgba(30, 30, 30, 235); border-radius: 12px; }"
        "QFrame[role=\"notice\"][failure=\"true\"] { background-color: rgba(120, 20, 10, 240); }"
        "QLabel { color: white; background: transparent; font-size: 15px; }"
        "QToolButton { color: white; background: transparent; border: 2px solid transparent;"
        " border-radius: 6px; font-size: 18px; font-weight: bold; padding: 0 2px; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 50); }"
        // The ring of the focused button, white on the notice's dark ground.
        "QToolButton:focus { border-color: white; }"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(6);
    hide();
    MoveTo(host->window());
}

int NoticeOverlay::DisplayTimeFor(const QString& text)
{
    // About fifteen characters a second, never under four seconds nor over fifteen.
    return qBound(4000, 1500 + 65 * static_cast<int>(text.size()), 15000);
}

bool NoticeOverlay::IsFailure(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* start : {"Erro", "Não foi possível", "Falha", "Ocorreu um erro"})
        if (t.startsWith(QString::fromUtf8(start)))
            return true;
    return false;
}

QString NoticeOverlay::text() const
{
    return m_entries.isEmpty() ? QString() : m_entries.last().label->text();
}

QStringList NoticeOverlay::texts() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.label->text();
    return out;
}

// A screen shown modally over the others. Some platforms keep no list of modal windows for
// a dialog whose native window was made before it was shown, so the dialogs are asked
// themselves: the active one first.
QWidget* NoticeOverlay::ModalScreenShown() const
{
    // A message box is too small to hold notices: they go to the screen under it.
    auto modalShown = [](QWidget* w) {
        return w && w->isVisible() && w->isModal() && !qobject_cast<QMessageBox*>(w);
    };
    if (QWidget* active = QApplication::activeWindow(); modalShown(active))
        return active;
    const QWidget* hostWindow = m_host ? m_host->window() : nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != hostWindow && modalShown(top) && !qobject_cast<const NoticeOverlay*>(top))
            return top;
    return nullptr;
}

void NoticeOverlay::ShowNotice(const QString& text, Kind kind)
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target || !target->isVisible() || qobject_cast<QMessageBox*>(target))
        target = ModalScreenShown();
    if (!target)
        target = m_host ? m_host->window() : nullptr;
    if (!target)
        return;
    MoveTo(target);

    // The same text again replaces the earlier box, so a repeated message shows once.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
        if (m_entries.at(i).label->text() == text)
            Remove(m_entries.at(i).box);

    Entry e;
    e.failure = kind == Kind::Failure || (kind == Kind::Auto && IsFailure(text));
    auto* box = new NoticeBox;
    e.box = box;
    box->setProperty("role", QStringLiteral("notice"));
    box->setProperty("failure", e.failure);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(18, 10, e.failure ? 8 : 18, 10);
    e.label = new QLabel(text);
    e.label->setObjectName(QStringLiteral("Lbl_Aviso"));
    e.label->setTextFormat(Qt::PlainText);
    e.label->setWordWrap(true);
    e.label->setAlignment(Qt::AlignCenter);
    row->addWidget(e.label, 1);
    if (e.failure) {
        auto* close = new QToolButton;
        close->setObjectName(QStringLiteral("Btn_Fechar_Aviso"));
        close->setText(QStringLiteral("×"));
        close->setToolTip(QStringLiteral("Fechar aviso"));
        close->setAccessibleName(QStringLiteral("Fechar aviso"));
        close->setAccessibleDescription(QStringLiteral("Fecha este aviso"));
        close->setCursor(Qt::PointingHandCursor);
        row->addWidget(close, 0, Qt::AlignTop);
        connect(close, &QToolButton::clicked, this, [this, box] {
            Remove(box);
            Refresh();
        });
        box->onClick = [this, box] {
            // Run after the click, not inside the box's own event handler.
            QTimer::singleShot(0, this, [this, box] {
                Remove(box);
                Refresh();
            });
        };
        box->setCursor(Qt::PointingHandCursor);
    } else if (kind == Kind::Lasting) {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        e.timer = new QTimer(box);
        e.timer->setSingleShot(true);
        e.timer->setInterval(m_fixedDisplayMs > 0 ? m_fixedDisplayMs : DisplayTimeFor(text));
        connect(e.timer, &QTimer::timeout, this, [this, box] {
            Remove(box);
            Refresh();
        });
    }
    m_stack->addWidget(box);
    // Shown now, not when the layout gets to it: a hidden box would be left out of the
    // overlay's height.
    box->show();
    m_entries.push_back(e);
    while (m_entries.size() > MaxNotices)
        Remove(m_entries.first().box);
    Refresh();
}

void NoticeOverlay::Withdraw(const QString& text)
{
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
        if (m_entries.at(i).label->text() == text)
            Remove(m_entries.at(i).box);
    Refresh();
}

void NoticeOverlay::Remove(QFrame* box)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).box == box) {
            m_entries.removeAt(i);
            box->hide();
            // Out of the overlay and its layout at once; deleted once its own events are done.
            box->setParent(nullptr);
            box->deleteLater();
            return;
        }
    }
}

void NoticeOverlay::MoveTo(QWidget* window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    const bool shown = isVisibleTo(parentWidget());
    setParent(window);
    m_window = window;
    window->installEventFilter(this);
    if (shown)
        Refresh();
}

void NoticeOverlay::Refresh()
{
    if (m_entries.isEmpty()) {
        m_waiting = false;
        hide();
        return;
    }
    bool anyFailure = false;
    for (const Entry& e : std::as_const(m_entries))
        anyFailure = anyFailure || e.failure;
    // Ordinary notices let clicks through; a failure must be closable.
    setAttribute(Qt::WA_TransparentForMouseEvents, !anyFailure);

    if (!m_window || !m_window->isVisible()) {
        // Shown, and timed, once the window appears.
        m_waiting = true;
        hide();
        return;
    }
    m_waiting = false;
    StartTimers();
    Place();
    show();
    raise();
}

void NoticeOverlay::StartTimers()
{
    // A timer that has run out has taken its notice with it, so one that is not running has
    // not started yet.
    for (const Entry& e : std::as_const(m_entries))
        if (e.timer && !e.timer->isActive())
            e.timer->start();
}

void NoticeOverlay::Place()
{
    if (!m_window)
        return;
    const QRect area = m_window->rect();
    // As wide as the longest text needs, within four fifths of the window.
    const int limit = qMax(120, qMin(kMaxWidth, qMin(area.width() - 2 * kSideMargin,
                                                     qMax(280, area.width() * 4 / 5))));
    int wanted = 0;
    for (const Entry& e : std::as_const(m_entries)) {
        e.label->ensurePolished(); // the style sheet sets the notice's font
        const QFontMetrics fm(e.label->font());
        wanted = qMax(wanted, fm.horizontalAdvance(e.label->text()) + (e.failure ? 70 : 44));
    }
    const int width = qBound(qMin(200, limit), wanted, limit);
    // The boxes' heights follow their fonts, which the style sheet may have set since.
    m_stack->invalidate();
    int height = heightForWidth(width);
    if (height <= 0)
        height = sizeHint().height();
    height = qMin(height, area.height() - 2 * kSideMargin);
    const int bottomGap = qBound(kSideMargin, area.height() / 10, kBottomMargin);
    setGeometry(area.center().x() - width / 2 + 1, area.bottom() - bottomGap - height, width,
                height);
}

bool NoticeOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            if (m_waiting)
                Refresh();
            break;
        case QEvent::Resize:
            if (isVisible())
                Place();
            break;
        case QEvent::Hide:
            // A screen that closes takes its notices back to the main window.
            if (m_host && m_window != m_host->window()) {
                MoveTo(m_host->window());
                Refresh();
            }
            break;
        case QEvent::ChildAdded:
            // A widget added later would be drawn over the notices.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isVisible())
                        raise();
                },
                Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

std::function<void(const QString&, const QString&)> NoticeOverlay::Fallback()
{
    return [overlay = QPointer<NoticeOverlay>(this)](const QString&, const QString& body) {
        if (overlay)
            overlay->ShowNotice(body);
    };
}

} // namespace fidario
