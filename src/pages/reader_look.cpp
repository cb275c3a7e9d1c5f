#include "pages/reader_look.h"

#include <QStringView>

namespace fidario
{

namespace
{

// The blocks that hold the visible text of every page.
constexpr const char* kTextBlocks[] = {
    "id_div_ind",  "id_div_ind_geral", "id_div_ind_analitico", "id_div_ind_liturgico",
    "id_div_pesq", "id_div_nota",      "id_div_comp"};

QString BlockSelector(const QString& prefix)
{
    QString out;
    for (const char* id : kTextBlocks) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += prefix + QLatin1Char('#') + QLatin1String(id);
    }
    return out;
}

// Night colours: a plain dark ground, warm light text at over 12:1, note numbers in a light
// blue at over 9:1, and search hits and reading marks on a dim amber that keeps the light
// text at 8:1 instead of a yellow that would glare.
constexpr QLatin1String kNightGround("#1e1a16");
constexpr QLatin1String kNightText("#e8d9c0");
constexpr QLatin1String kNightNote("#9dc3ff");
constexpr QLatin1String kNightMarkGround("#5c4700");
constexpr QLatin1String kNightMarkText("#fff3dc");

QString BuildStyle()
{
    const QString night = QStringLiteral("html.") + kNightClass + QLatin1Char(' ');
    QString css = QStringLiteral("<style type=\"text/css\">");
    // A line of text stays under about 80 characters on a wide window: the block's font size
    // is the page's text size, so the column grows with it. A window as narrow as the design
    // (372 to 432 px) keeps the page as it always was.
    css += QStringLiteral("@media (min-width: 440px){") + BlockSelector(QString()) +
           QStringLiteral("{max-width: 34em; margin-left: auto; margin-right: auto;}}");
    // Night reading; the dark scheme darkens the page's scroll bar too.
    css += QStringLiteral("html.") + kNightClass + QStringLiteral("{color-scheme: dark;}");
    css += QStringLiteral("html.") + kNightClass + QStringLiteral(",") + night +
           QStringLiteral("body{background: ") + kNightGround +
           QStringLiteral(" !important; color: ") + kNightText + QStringLiteral(" !important;}");
    css += night + QStringLiteral("a:link,") + night + QStringLiteral("a:visited{color: ") +
           kNightText + QStringLiteral(" !important;}");
    // The note numbers: written blue in the page, the link inside them in the link colour.
    for (const char* blue : {"[style*=\"color:blue\"]", "[style*=\"color: blue\"]"}) {
        const QString sel = night + QLatin1String(blue);
        css += sel + QLatin1Char(',') + sel + QStringLiteral(" a:link,") + sel +
               QStringLiteral(" a:visited{color: ") + kNightNote + QStringLiteral(" !important;}");
    }
    // Search hits, the tips' example and the reading marks are highlighted in yellow.
    for (const char* yellow :
         {"[style*=\"background: yellow\"]", "[style*=\"background:yellow\"]"}) {
        const QString sel = night + QLatin1String(yellow);
        css += sel + QStringLiteral("{background: ") + kNightMarkGround +
               QStringLiteral(" !important; color: ") + kNightMarkText +
               QStringLiteral(" !important;}");
    }
    // The action-bar and arrow pictures are drawn in the page's brown: inverted and turned
    // back to their hue, they come out light on the dark ground.
    css += night + QStringLiteral("img{filter: invert(1) hue-rotate(180deg);}");
    css += QStringLiteral("</style>");
    return css;
}

} // namespace

QString ReaderLookStyle()
{
    static const QString style = BuildStyle();
    return style;
}

QString WithReaderLook(const QString& page, bool night)
{
    QString attributes = QStringLiteral(" lang=\"pt\"");
    if (night)
        attributes += QStringLiteral(" class=\"") + kNightClass + QLatin1Char('"');
    const QString& style = ReaderLookStyle();

    // Pages start with their <html> and <head> tags; a page without them gets them.
    const QStringView start = QStringView(page).left(1024);
    const qsizetype html = start.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    const qsizetype htmlEnd = html < 0 ? -1 : start.indexOf(u'>', html);
    QString out;
    out.reserve(page.size() + style.size() + attributes.size() + 32);
    if (html < 0 || htmlEnd < 0) {
        out += QStringLiteral("<html") + attributes + QLatin1Char('>') + style;
        out += page;
        return out;
    }
    const qsizetype tagEnd = html + 5;
    out += QStringView(page).left(tagEnd);
    out += attributes;
    out += QStringView(page).mid(tagEnd, htmlEnd + 1 - tagEnd);
    const qsizetype head = start.indexOf(QLatin1String("<head>"), htmlEnd, Qt::CaseInsensitive);
    if (head < 0) {
        out += style;
        out += QStringView(page).mid(htmlEnd + 1);
        return out;
    }
    out += QStringView(page).mid(htmlEnd + 1, head + 6 - (htmlEnd + 1));
    out += style;
    out += QStringView(page).mid(head + 6);
    return out;
}

QString NightReadingScript(bool night)
{
    return QStringLiteral("document.documentElement.classList.toggle(\"") + kNightClass +
           (night ? QStringLiteral("\", true)") : QStringLiteral("\", false)"));
}

} // namespace fidario
