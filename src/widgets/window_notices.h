#pragma once

#include "core/ports.h"

#include <QSize>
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

// An SVG picture centred in the widget, rendered when painted.
class SvgPicture : public QWidget
{
public:
    SvgPicture(QString file, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_file;
    QSize m_size;
};

} // namespace fidario
