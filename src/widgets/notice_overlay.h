#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace fidario
{

// The in-window short notices: dark boxes with light text stacked near the bottom of the
// window the user is looking at (the modal screen on top, else the host's window), drawn
// inside it and above everything else in it.
//
// An ordinary notice stays for a few seconds, longer for longer texts. A notice that reports a
// failure stays until the reader closes it (its "×" button, or a click on the box), so a
// message given while the reader looked elsewhere is not lost. Notices that come before the
// window is shown wait for it, and their time starts when it appears. The same text given
// again is not stacked twice; at most MaxNotices are kept, the oldest going first. Clicks on
// ordinary notices pass through to what lies under them.
class NoticeOverlay : public QFrame
{
    Q_OBJECT
public:
    enum class Kind {
        Auto,    // a failure when the text reads like one (IsFailure)
        Info,    // goes away by itself
        Failure, // stays until closed
        Lasting  // stays until the program withdraws it (a wait under way)
    };
    static constexpr int MaxNotices = 4;

    // The overlay lives as long as `host`'s window (or until deleted).
    explicit NoticeOverlay(QWidget* host);

    void ShowNotice(const QString& text, Kind kind = Kind::Auto);
    // Takes the notice with this text away, whatever its kind.
    void Withdraw(const QString& text);
    // Fixes how long an ordinary notice stays, whatever its length (0: by its length).
    void SetDisplayTime(int ms) { m_fixedDisplayMs = ms; }

    // The newest notice's text (empty when none), and all of them, oldest first.
    QString text() const;
    QStringList texts() const;
    // Notices wait for their window to be shown.
    bool IsWaitingForWindow() const { return m_waiting; }

    // How long an ordinary notice of this text stays: a few seconds, longer for longer texts.
    static int DisplayTimeFor(const QString& text);
    // Whether a notice reports a failure: the program's error texts start with "Erro" or
    // "Não foi possível", the others with "Falha" or "Ocorreu um erro".
    static bool IsFailure(const QString& text);

    // A notifier's fallback that shows the body of a notice here. Safe to call after the
    // overlay is gone (it then does nothing).
    std::function<void(const QString& title, const QString& body)> Fallback();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QFrame* box = nullptr;
        QLabel* label = nullptr;
        QTimer* timer = nullptr; // null for failures and lasting notices
        bool failure = false;
    };

    QWidget* ModalScreenShown() const;
    void MoveTo(QWidget* window);
    void Remove(QFrame* box);
    void Refresh();
    void Place();
    void StartTimers();

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_window; // the window the notices are drawn in
    QVBoxLayout* m_stack;
    QList<Entry> m_entries;
    int m_fixedDisplayMs = 0;
    bool m_waiting = false;
};

} // namespace fidario
