#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace fidario
{

// A long list page (search results, favorites, marked readings) is handed to the web view in
// parts so the reader sees its first paragraphs at once: the first part is a whole page with
// the list's first blocks, and the other parts are the following blocks, appended in order to
// the list's block once that page is in, each inside a block of its own. Put together they
// give the page's entries in the page's order, each where it stands in the page loaded whole.
struct PageParts {
    QString first;     // a whole page; the page itself when it is not split
    QString container; // id of the block the other parts go into
    // The other parts, in order, as places in `page` (which shares the split page's text, so
    // the parts of a page of megabytes are not copied); none when the page is not split.
    QString page;
    QList<std::pair<qsizetype, qsizetype>> rest; // start and length of each part in `page`

    qsizetype restCount() const { return rest.size(); }
    QStringView restPart(qsizetype i) const
    {
        return QStringView(page).mid(rest.at(i).first, rest.at(i).second);
    }
};

// Splits a page whose body is one block (<div id="...">) of entries, each ending with the
// list's brown separator, at entry boundaries (in the search list, between the separator's bar
// and its line breaks): the first part holds at least firstChars characters of the page, each
// further part at least partChars (the last may hold less). A page that is shorter than twice
// firstChars or is not such a list comes back whole.
// The first part is a few screens of entries. The further parts are small: the engine answers
// a click only between two parts, and bigger parts saved little time in all.
inline constexpr qsizetype kFirstPartChars = 50'000;
inline constexpr qsizetype kPartChars = 300'000;
PageParts SplitLongPage(const QString& html, qsizetype firstChars = kFirstPartChars,
                        qsizetype partChars = kPartChars);

// Whether SplitLongPage, with its usual sizes, splits the page.
bool ComesInParts(const QString& html);

// The script that appends a fragment to the block `container` of the page at `pageAddress`;
// on any other page (a newer one came in meanwhile) it does nothing.
QString AppendPartScript(const QString& pageAddress, const QString& container,
                         QStringView fragment);

} // namespace fidario
