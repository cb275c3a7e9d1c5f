#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>

class QKeyEvent;
class QWidget;

namespace fidario
{

// What a key does in the program's windows. Each is looked for on the window on top.
enum class KeyAction {
    Search,        // opens the search; in a screen with a search box, focuses the box
    Larger,        // "A+"
    Smaller,       // "A-"
    NormalSize,    // back to 1 em
    Back,          // closes what is on top, as Escape does
    SearchTips,    // the search tips
    Index1,        // the four index tabs
    Index2,
    Index3,
    Index4,
    Favorite,      // the paragraph in view added to the favorites
    Mark,          // the reading mark set on the paragraph in view
    Quit,          // ends the program
    NightReading,  // night reading on or off
    ScrollUp,      // the page scrolled
    ScrollDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
};

// The action `event` stands for, if any. The desktop's own bindings of the standard keys
// (find, zoom, back, help, quit) count as well as the keys the program names. Keys that a
// text field or a list needs for itself (Backspace, Home, End, the arrows) are left to the
// focused widget `focus` when it is one.
std::optional<KeyAction> KeyActionOf(const QKeyEvent& event, const QWidget* focus);

// The keys of `action` as the reader sees them ("Ctrl+F"), for menus and tooltips.
QString KeyText(KeyAction action);

// `text` followed by the keys of `action` in parentheses: "Pesquisar (Ctrl+F)".
QString WithKeys(const QString& text, KeyAction action);

// Every key of the program and what it does, as the side menu lists them.
QString ShortcutsSummary();

// Whether `w` is a field that types text (where Backspace and Home belong to the text).
bool TakesTyping(const QWidget* w);

} // namespace fidario
