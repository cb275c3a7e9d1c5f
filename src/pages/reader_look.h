#pragma once

#include <QLatin1String>
#include <QString>

namespace fidario
{

// How a shown page looks beyond what its builder wrote: a reading column on wide windows, the
// colours that keep the text readable, and night reading. The builders' bytes stay as they
// are; the view (and fidario-export) puts the look into each page as it is shown.

// The class on a page's <html> element that turns night reading on.
inline constexpr QLatin1String kNightClass("noturno");

// The style element every shown page carries: the reading column, the light colours' mends and
// the night rules, which apply only under the night class.
QString ReaderLookStyle();

// `page` with its look: lang="pt" (and the night class when `night`) on its <html> tag, and
// ReaderLookStyle() first in its head.
QString WithReaderLook(const QString& page, bool night);

// The script that turns night reading on or off on the page shown, without reloading it.
QString NightReadingScript(bool night);

} // namespace fidario
