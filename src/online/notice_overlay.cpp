/*
 * Puts one notice at a time on screen and takes it away again. ShowNotice shows the label at full
 * opacity and starts a single-shot timer; the timer starts the fade, and the end of the fade hides
 * the label and restores the opacity. ShowNotice may be called at any of these stages, since it
 * stops the fade and restarts the timer. The position is worked out at each showing, so the label
 * does not follow a window moved later.
 */
#include "online/notice_overlay.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace fidario
{

namespace
{

constexpr int kFadeMs = 400;
constexpr int kBottomMargin = 48;

} // namespace

NoticeOverlay::NoticeOverlay(QWidget* host)
    : QLabel(host, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      m_host(host), m_opacity(new QGraphicsOpacityEffect(this)),
      m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
{
    setObjectName(QStringLiteral("Lbl_Aviso"));
    // A window of its own, so that it also shows over the modal screens opened above the host.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    // Faded by Qt itself, as not every window system can make a window transparent.
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    setStyleSheet(QStringLiteral("QLabel { background-color: rgba(30, 30, 30, 225); color: white;"
                                 " border-radius: 12px; padding: 10px 20px; }"));

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(DefaultDisplayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        m_fade->setStartValue(1.0);
        m_fade->setEndValue(0.0);
        m_fade->start();
    });
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        hide();
        m_opacity->setOpacity(1.0);
    });
}

void NoticeOverlay::ShowNotice(const QString& text)
{
    // Stopping a fade midway does not emit finished, so the hide() connected to it cannot take the
    // new text away. The opacity stays where the fade left it, hence the reset that follows.
    m_fade->stop();
    m_opacity->setOpacity(1.0);
    setText(text);
    Place();
    if (isVisible())
        raise(); // a screen opened since may cover it
    show();
    m_hideTimer.start();
}

std::function<void(const QString&, const QString&)> NoticeOverlay::Fallback()
{
    return [overlay = QPointer<NoticeOverlay>(this)](const QString&, const QString& body) {
        if (overlay)
            overlay->ShowNotice(body);
    };
}

void NoticeOverlay::Place()
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target && m_host)
        target = m_host->window();
    if (!target)
        return;
    const QRect area(target->mapToGlobal(QPoint(0, 0)), target->size());
    // A window 1000 pixels wide allows 800; one of 220 would give 176, so the floor of 200
    // applies. The limit must be set before adjustSize(), which wraps the text to it.
    setMaximumWidth(qMax(200, area.width() * 4 / 5));
    adjustSize();
    // The margin shrinks in low windows: a height of 300 gives 30 pixels, while 600 gives the full
    // 48.
    const int bottom = area.bottom() - qMin(kBottomMargin, area.height() / 10);
    move(area.center().x() - width() / 2, bottom - height());
}

} // namespace fidario
