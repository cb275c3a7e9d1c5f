#pragma once

#include "widgets/shortcuts.h"

#include <QObject>

class QWidget;

namespace fidario
{

class TFrmPrincipal;

// The program's keys (widgets/shortcuts.h), on the main window and on every screen over it:
// each key acts on the window on top, whichever of its controls has the focus. Escape keeps
// the handlers of its own (the windows' back key); the other ways back call the same.
class ReaderKeys : public QObject
{
public:
    explicit ReaderKeys(TFrmPrincipal& window);
    ~ReaderKeys() override;

    // Carries out `action` on the window on top, as its key does; false when it does not
    // apply there.
    bool Act(KeyAction action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ActOnWindow(KeyAction action);
    bool Scroll(KeyAction action, QWidget* focus);
    // Closes the screens from the top down, then the window.
    void QuitStep(int tries);

    TFrmPrincipal& m_w;
};

} // namespace fidario
