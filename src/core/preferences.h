#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace fidario
{

// What the reader set and finds again at the next start, kept in the reader's own settings
// (never in the book): the text size, the two search switches, night reading, the window, the
// index on view and its filters. The members' initialisers are the defaults.
struct Preferences {
    // "A+" steps from 1 em, each 0.1 em; negative for "A-". "A-" stops at 0.5 em (-5); a
    // larger size than kMaxTextSizeSteps is taken for a damaged value.
    static constexpr int kMinTextSizeSteps = -5;
    static constexpr int kMaxTextSizeSteps = 40;
    int textSizeSteps = 0;

    bool highlight = true;  // "Realça texto na pesquisa"
    bool contextual = true; // "Pesquisa contextual"

    // The window's size and place when not maximised; none until the window has shown once,
    // and the window then opens maximised.
    std::optional<QRect> windowGeometry;
    bool maximized = true;

    // Night reading ("Modo noturno"); none while the reader has never chosen, and the window
    // then follows the desktop's colour scheme.
    std::optional<bool> nightReading;

    // The index on view: "I", "G", "A" or "L".
    QString indexKind = QStringLiteral("I");
    // The analytic index's initial ("A".."Z"); empty for every initial.
    QString analyticLetter;
    // The liturgical year the reader chose ("1".."3", the years A..C); empty while the index
    // follows the year of today's date.
    QString liturgicalYear;

    bool operator==(const Preferences&) const = default;
};

// A file larger than this is no preferences file of this program, and is not read.
inline constexpr qint64 kMaxPreferencesFileBytes = 64 * 1024;

// Reads the preferences from `file`. A value missing keeps its default; a value of the wrong
// type or out of range gets its default too, and so does every value of a file that cannot be
// read. Such a file, bad values and entries this program does not know are told in `warning`,
// one line starting with "fidario: "; it is left empty otherwise.
Preferences ReadPreferences(QSettings& file, QString* warning);

// Writes `prefs` into `file`, replacing whatever the file held, and flushes it. Returns false
// when the file could not be written.
bool WritePreferences(QSettings& file, const Preferences& prefs);

// The reader's preferences file: $XDG_CONFIG_HOME/fidario/preferencias.ini, by default
// ~/.config/fidario/preferencias.ini. Whatever the application's names.
std::unique_ptr<QSettings> UserPreferencesFile();

// Where a window of remembered geometry `saved` goes, given the available geometries of the
// screens there are now and of the primary one: on the screen it overlaps most, moved and
// shrunk to lie wholly on it; centred on the primary screen when it overlaps none. Never
// smaller than `minimum` (unless the screen is).
QRect PlaceWindow(const QRect& saved, const QList<QRect>& screens, const QRect& primary,
                  const QSize& minimum);

} // namespace fidario
