/*
 * Shows notices to the user. Short ones go to the callback given at construction; texts and
 * questions share one helper that builds a modal box and returns the button chosen.
 */
#include "widgets/window_notices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace fidario
{

namespace
{

// A modal box over the window on top (or `window`).
int Box(QWidget& window, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons)
{
    // The parent is looked up on each call, so a box raised while a dialog is active belongs to
    // that dialog.
    QMessageBox box(icon, QStringLiteral("Fidario"), text, buttons,
                    QApplication::activeWindow() ? QApplication::activeWindow() : &window);
    // Messages carry the reader's subjects and the engine's texts: never markup.
    box.setTextFormat(Qt::PlainText);
    for (auto [button, name] :
         {std::pair{QMessageBox::Ok, "OK"}, std::pair{QMessageBox::Yes, "Sim"},
          std::pair{QMessageBox::No, "Não"}}) {
        // button() gives null for a button the box was not built with, so one table serves both OK
        // and Yes/No boxes.
        if (QAbstractButton* b = box.button(button)) {
            b->setText(QString::fromUtf8(name));
            b->setAccessibleName(QString::fromUtf8(name));
        }
    }
    return box.exec();
}

} // namespace

WindowNotices::WindowNotices(QWidget& window, std::function<void(const QString&, int)> toast)
    : m_window(window), m_toast(std::move(toast))
{
}

void WindowNotices::Toast(const QString& pMsg, int pDuration)
{
    m_toast(pMsg, pDuration);
}

void WindowNotices::MessageBox(const QString& text)
{
    Box(m_window, QMessageBox::Information, text, QMessageBox::Ok);
}

bool WindowNotices::Question(const QString& text)
{
    // No is also the box's escape button: closing it without an answer gives false.
    return Box(m_window, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace fidario
