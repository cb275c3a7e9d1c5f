/*
 * Turns key presses into actions of the program, and actions back into the key names shown to the
 * reader. KeyActionOf tests an event in a fixed order: plain Backspace, then the shortcuts and the
 * desktop's own bindings, then the bare navigation keys; the focused widget matters only for the
 * first and the last. KeyText goes the other way, from action to keys, and WithKeys and
 * ShortcutsSummary build on it. The two directions are separate lists, so a key changed in one has
 * to be changed in the other. No state is kept between calls.
 */
#include "widgets/shortcuts.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace fidario
{

// Goes by the widget's class, then by whether it can be edited: a read-only QTextEdit or
// QPlainTextEdit and a combo box with a fixed list give false, so Backspace there still means
// back. Line edits and spin boxes count without that check. Null, when nothing has the focus,
// gives false.
bool TakesTyping(const QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

namespace
{

// Widgets that move through their own items with the arrows and Home/End.
bool KeepsNavigationKeys(const QWidget* w)
{
    if (!w)
        return false;
    // The viewport of a list belongs to the list.
    const QWidget* owner = w->parentWidget();
    // Only the direct parent is looked at, which is enough for the viewport. A read-only text view
    // passes none of these tests, so the arrows pressed in it become scroll actions.
    return TakesTyping(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           (owner && qobject_cast<const QAbstractItemView*>(owner));
}

} // namespace

std::optional<KeyAction> KeyActionOf(const QKeyEvent& event, const QWidget* focus)
{
    // Releases and shortcut overrides also arrive as QKeyEvent; letting them through would run an
    // action twice for one stroke.
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    const int key = event.key();
    // Keys of the numeric pad carry an extra modifier. Without dropping it the exact comparisons
    // below would fail for them, Ctrl+0 on the pad for example.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    // An exact match: Ctrl+Shift+N leaves this false, so it cannot be taken for a plain Ctrl
    // shortcut.
    const bool ctrl = mods == Qt::ControlModifier;
    // "Ctrl++" is typed with Shift on most keyboards; Shift then does not count.
    const bool ctrlMaybeShift = (mods & ~Qt::ShiftModifier) == Qt::ControlModifier;

    // Plain Backspace is the text's own in a field; elsewhere it goes back.
    if (key == Qt::Key_Backspace && mods == Qt::NoModifier)
        return TakesTyping(focus) ? std::nullopt : std::optional(KeyAction::Back);

    // The desktop's binding is tried first and the fixed key after it, so Ctrl+F works even where
    // the desktop binds find to something else.
    if (event.matches(QKeySequence::Find) || (ctrl && key == Qt::Key_F))
        return KeyAction::Search;
    if (event.matches(QKeySequence::ZoomIn) ||
        (ctrlMaybeShift && (key == Qt::Key_Plus || key == Qt::Key_Equal)))
        return KeyAction::Larger;
    if (event.matches(QKeySequence::ZoomOut) || (ctrlMaybeShift && key == Qt::Key_Minus))
        return KeyAction::Smaller;
    if (ctrl && key == Qt::Key_0)
        return KeyAction::NormalSize;
    // Some desktops bind plain Backspace to Back too. It has already been dealt with above, so a
    // text field does not lose it here.
    if (event.matches(QKeySequence::Back) ||
        (mods == Qt::AltModifier && key == Qt::Key_Left))
        return KeyAction::Back;
    if (event.matches(QKeySequence::HelpContents) || (mods == Qt::NoModifier && key == Qt::Key_F1))
        return KeyAction::SearchTips;
    // Relies on Index1 to Index4 being consecutive in KeyAction, as the digit keys are in Qt:
    // Ctrl+3 gives Index1 + 2, which is Index3.
    if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_4)
        return static_cast<KeyAction>(static_cast<int>(KeyAction::Index1) + (key - Qt::Key_1));
    if (ctrl && key == Qt::Key_D)
        return KeyAction::Favorite;
    if (ctrl && key == Qt::Key_M)
        return KeyAction::Mark;
    if (event.matches(QKeySequence::Quit) || (ctrl && key == Qt::Key_Q))
        return KeyAction::Quit;
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_N)
        return KeyAction::NightReading;

    // From here on only bare keys count, so combinations such as Shift+End are left to the widget.
    // A null focus keeps nothing for itself, and the keys then move the page.
    if (mods != Qt::NoModifier || KeepsNavigationKeys(focus))
        return std::nullopt;
    switch (key) {
    case Qt::Key_Up:
        return KeyAction::ScrollUp;
    case Qt::Key_Down:
        return KeyAction::ScrollDown;
    case Qt::Key_PageUp:
        return KeyAction::PageUp;
    case Qt::Key_PageDown:
        return KeyAction::PageDown;
    case Qt::Key_Home:
        return KeyAction::Top;
    case Qt::Key_End:
        return KeyAction::Bottom;
    default:
        return std::nullopt;
    }
}

// Search and Quit show the first key the desktop binds to them; the others show fixed keys. The
// scrolling actions have no text and give an empty string, which WithKeys relies on.
QString KeyText(KeyAction action)
{
    auto native = [](const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); };
    // A desktop may bind nothing to a standard key; the fallback is then the fixed key that
    // KeyActionOf accepts as well.
    auto standard = [&](QKeySequence::StandardKey key, const QString& fallback) {
        const QList<QKeySequence> bound = QKeySequence::keyBindings(key);
        return bound.isEmpty() ? fallback : native(bound.first());
    };
    switch (action) {
    case KeyAction::Search:
        return standard(QKeySequence::Find, QStringLiteral("Ctrl+F"));
    case KeyAction::Larger:
        return native(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    case KeyAction::Smaller:
        return native(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    case KeyAction::NormalSize:
        return native(QKeySequence(Qt::CTRL | Qt::Key_0));
    case KeyAction::Back:
        return native(QKeySequence(Qt::ALT | Qt::Key_Left)) + QStringLiteral(", Esc");
    case KeyAction::SearchTips:
        return QStringLiteral("F1");
    case KeyAction::Index1:
    case KeyAction::Index2:
    case KeyAction::Index3:
    case KeyAction::Index4:
        // The inverse of the sum in KeyActionOf: Index4 is 3 past Index1, so Key_1 + 3 gives
        // Ctrl+4.
        return native(QKeySequence(
            Qt::CTRL | (Qt::Key_1 + (static_cast<int>(action) - static_cast<int>(KeyAction::Index1)))));
    case KeyAction::Favorite:
        return native(QKeySequence(Qt::CTRL | Qt::Key_D));
    case KeyAction::Mark:
        return native(QKeySequence(Qt::CTRL | Qt::Key_M));
    case KeyAction::Quit:
        return standard(QKeySequence::Quit, QStringLiteral("Ctrl+Q"));
    case KeyAction::NightReading:
        return native(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    default:
        return QString();
    }
}

QString ShortcutsSummary()
{
    // The descriptions hold accented letters in plain char literals, hence fromUtf8.
    const auto line = [](const QString& keys, const char* what) -> QString {
        return keys + QStringLiteral(": ") + QString::fromUtf8(what) + QLatin1Char('\n');
    };
    // The list is written by hand, so a new action needs its own line here. The navigation keys
    // are spelled out because KeyText returns nothing for them.
    return QStringLiteral("Atalhos do teclado\n\n") +
           line(KeyText(KeyAction::Search), "pesquisar; na pesquisa e nas listas, vai à caixa "
                                            "de pesquisa") +
           line(KeyText(KeyAction::SearchTips), "dicas para pesquisa") +
           line(KeyText(KeyAction::Larger) + QStringLiteral(", ") +
                    QKeySequence(Qt::CTRL | Qt::Key_Equal).toString(QKeySequence::NativeText) +
                    QStringLiteral(" e ") + KeyText(KeyAction::Smaller),
                "aumentar e diminuir a letra, como \"A+\" e \"A-\"") +
           line(KeyText(KeyAction::NormalSize), "letra no tamanho normal") +
           line(KeyText(KeyAction::Back) + QStringLiteral(", Backspace"),
                "voltar: fecha o que está por cima") +
           line(KeyText(KeyAction::Index1) + QStringLiteral(" a ") + KeyText(KeyAction::Index4),
                "os quatro índices") +
           line(KeyText(KeyAction::Favorite), "incluir em Favoritos o parágrafo à vista") +
           line(KeyText(KeyAction::Mark), "marcar a leitura no parágrafo à vista") +
           line(QStringLiteral("Page Up, Page Down, Home, End, ↑, ↓"), "percorrer a página") +
           line(KeyText(KeyAction::NightReading), "modo noturno") +
           line(KeyText(KeyAction::Quit), "sair");
}

QString WithKeys(const QString& text, KeyAction action)
{
    // An action without key text leaves `text` as it is, with no empty parentheses.
    const QString keys = KeyText(action);
    return keys.isEmpty() ? text : text + QStringLiteral(" (") + keys + QLatin1Char(')');
}

} // namespace fidario
