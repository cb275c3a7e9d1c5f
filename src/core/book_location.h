#pragma once

#include <QList>
#include <QString>

namespace fidario
{

// The places the book is looked for, in this order; the first file that exists is the book.
struct BookPlaces {
    QString commandLine; // "--book PATH"; empty when not given
    QString environment; // the variable FIDARIO_BOOK; empty when unset
    QString workingDir;  // db/qlx_2000.db under it, as in a built checkout
    QString dataHome;    // $XDG_DATA_HOME (default ~/.local/share): fidario/db/qlx_2000.db there

    // The places of this process: `commandLine` as given, the rest from its environment.
    static BookPlaces OfThisProcess(const QString& commandLine, const QString& workingDir);
};

struct BookPlace {
    QString what; // how the place was named, in Portuguese ("--book", "FIDARIO_BOOK", …)
    QString path; // absolute
};

// The places in their order; those not given are left out.
QList<BookPlace> BookCandidates(const BookPlaces& places);
// The book: the first place whose file exists; with none, the working folder's place, where a
// built checkout keeps it.
QString FindBook(const BookPlaces& places);
// Each place on a line of its own, numbered, the one that would be used now marked.
QString BookSearchOrderText(const BookPlaces& places);
// Where the publisher's fidario.ini is looked for with the book at `bookPath`: beside it, in
// the folder that holds its db/ folder, then in $XDG_CONFIG_HOME/fidario/. The first that
// exists; with none, the place beside the db/ folder.
QString FindSettingsFile(const QString& bookPath, const QString& configHome);
// $XDG_CONFIG_HOME, or ~/.config when unset.
QString ConfigHome();

} // namespace fidario
