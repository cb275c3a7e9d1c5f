#pragma once

#include "core/ports.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace fidario
{

// The notices of a window: short notices through `toast`, and message boxes and questions
// as modal boxes over the window on top, their buttons named in Portuguese.
class WindowNotices final : public Notices
{
public:
    WindowNotices(QWidget& window, std::function<void(const QString&, int)> toast);
    void Toast(const QString& pMsg, int pDuration) override;
    void MessageBox(const QString& text) override;
    bool Question(const QString& text) override;

private:
    QWidget& m_window;
    std::function<void(const QString&, int)> m_toast;
};

} // namespace fidario
