#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace fidario
{

// The in-window short notice: a rounded dark box with white text near the bottom centre of the
// window the user is looking at (the modal screen on top, else the host window). It fades out
// after a few seconds; a new notice replaces the text and starts the time again. Clicks pass
// through it.
class NoticeOverlay : public QLabel
{
    Q_OBJECT
public:
    static constexpr int DefaultDisplayMs = 3000;

    // The overlay lives as long as `host`.
    explicit NoticeOverlay(QWidget* host);

    void ShowNotice(const QString& text);
    void SetDisplayTime(int ms) { m_hideTimer.setInterval(ms); }

    // A notifier's fallback that shows the body of a notice here. Safe to call after the
    // overlay is gone (it then does nothing).
    std::function<void(const QString& title, const QString& body)> Fallback();

private:
    void Place();

    QPointer<QWidget> m_host;
    QTimer m_hideTimer;
    QGraphicsOpacityEffect* m_opacity;
    QPropertyAnimation* m_fade;
};

} // namespace fidario
