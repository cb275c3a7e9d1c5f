#pragma once

#include "core/preferences.h"

#include <QString>

#include <optional>

namespace fidario
{

class TFrmPrincipal;

// The reader's preferences for the main window: read once at its making (the text size and
// the window's place put back at once, the switches and the index at start-up), and written
// whenever one of them changes and at exit.
class ReaderPreferences
{
public:
    explicit ReaderPreferences(TFrmPrincipal& window) : m_w(window) {}

    // Reads the reader's file; puts the text size and the window's place back.
    void Load();
    // What the reader set, as it will be remembered: the text size, the search switches and
    // the window as they are now, the index and the filters as last chosen.
    Preferences Current() const;
    // Writes them into the reader's file; a failure is told once, on standard error.
    void Save();

    // As last read or written; the index pane keeps its choices here.
    Preferences values;
    // The index to show once start-up has built the indexes.
    QString restoreIndex;

private:
    TFrmPrincipal& m_w;
    bool m_writeFailed = false;
    // What the file holds, as far as this window knows: read cleanly or last written.
    std::optional<Preferences> m_written;
};

} // namespace fidario
