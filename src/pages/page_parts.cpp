#include "pages/page_parts.h"

namespace fidario
{

namespace
{

// Every list entry ends with this separator and two line breaks; in the favorites lists the
// entry's own visibility block closes right after it.
const QString kSeparatorBar =
    QStringLiteral("<div style=\"background: #8b4513; width:100%; height: 3px;\"></div>");
const QString kSeparator = kSeparatorBar + QStringLiteral("<br><br>");
const QString kEntryClose = QStringLiteral("</div>");

// Where the part that ends with the entry whose separator starts at or after `from` ends, or
// -1. In a list without visibility blocks that is right after the separator's bar: its line
// breaks stand on the lines of what follows, so the next part, in a block of its own, starts
// with them and its first entry's lines come out as in the page loaded whole.
qsizetype EntryEnd(const QString& html, qsizetype from)
{
    const qsizetype at = html.indexOf(kSeparator, from);
    if (at < 0)
        return -1;
    const qsizetype end = at + kSeparator.size();
    if (QStringView(html).mid(end).startsWith(kEntryClose))
        return end + kEntryClose.size();
    return at + kSeparatorBar.size();
}

// Whether the character cannot stand as it is inside a script's string literal.
bool NeedsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\' || c == 0x2028 || c == 0x2029;
}

// The text as a script's string literal. The runs of characters that need no escape, nearly
// the whole of a page, are copied whole.
QString JsString(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 64 + 16);
    out += QLatin1Char('"');
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* run = begin;
    for (const char16_t* p = begin; p != end; ++p) {
        const char16_t c = *p;
        if (!NeedsEscape(c))
            continue;
        out += QStringView(run, p);
        run = p + 1;
        switch (c) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default: // other controls, and the line ends older script engines end a literal at
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        }
    }
    out += QStringView(run, end);
    out += QLatin1Char('"');
    return out;
}

// Where a long list page is cut: the list's block id and the entry boundaries, the last one
// where the entries end. Empty when the page is not cut.
struct Cuts {
    QString container;
    QList<qsizetype> at;
};

Cuts FindCuts(const QString& html, qsizetype firstChars, qsizetype partChars)
{
    Cuts none;
    if (html.size() < 2 * firstChars)
        return none;

    // The body must be one block with an id, closed right before the end of the page.
    static const QString kBody = QStringLiteral("<body>");
    static const QString kBlock = QStringLiteral("<div id=\"");
    const qsizetype body = html.indexOf(kBody);
    if (body < 0)
        return none;
    qsizetype open = body + kBody.size();
    while (open < html.size() && html.at(open).isSpace())
        ++open;
    if (!QStringView(html).mid(open).startsWith(kBlock))
        return none;
    const qsizetype idStart = open + kBlock.size();
    const qsizetype idEnd = html.indexOf(QLatin1Char('"'), idStart);
    if (idEnd <= idStart)
        return none;

    // The block closes right before the end of the body, and right after its last entry
    // (and the visibility block the favorites lists put around each entry).
    const qsizetype bodyEnd = html.lastIndexOf(QStringLiteral("</body>"));
    if (bodyEnd < 0 || !QStringView(html).mid(bodyEnd).trimmed().endsWith(u"</html>"))
        return none;
    qsizetype close = bodyEnd;
    while (close > 0 && html.at(close - 1).isSpace())
        --close;
    if (!QStringView(html).left(close).endsWith(kEntryClose))
        return none;
    close -= kEntryClose.size();
    while (close > 0 && html.at(close - 1).isSpace())
        --close;
    const qsizetype lastSeparator = html.lastIndexOf(kSeparator, close);
    if (lastSeparator < 0)
        return none;
    const QStringView afterLast =
        QStringView(html)
            .mid(lastSeparator + kSeparator.size(), close - lastSeparator - kSeparator.size())
            .trimmed();
    if (!afterLast.isEmpty() && afterLast != kEntryClose)
        return none;

    // Entry boundaries, the first one past firstChars, then one past every partChars more,
    // and the end of the last entry.
    // A cut before the last entry's own line breaks would leave them a part of their own.
    const qsizetype breaks = kSeparator.size() - kSeparatorBar.size();
    Cuts cuts;
    for (qsizetype end = EntryEnd(html, qMax(firstChars, idEnd)); end > 0 && close - end > breaks;
         end = EntryEnd(html, end + partChars))
        cuts.at << end;
    if (cuts.at.isEmpty())
        return none;
    cuts.at << close;
    cuts.container = html.mid(idStart, idEnd - idStart);
    return cuts;
}

} // namespace

PageParts SplitLongPage(const QString& html, qsizetype firstChars, qsizetype partChars)
{
    PageParts parts;
    const Cuts cuts = FindCuts(html, firstChars, partChars);
    if (cuts.at.isEmpty()) {
        parts.first = html;
        return parts;
    }
    parts.container = cuts.container;
    parts.first = html.left(cuts.at.first()) + QStringView(html).mid(cuts.at.last());
    parts.page = html;
    for (qsizetype i = 1; i < cuts.at.size(); ++i)
        parts.rest.append({cuts.at.at(i - 1), cuts.at.at(i) - cuts.at.at(i - 1)});
    return parts;
}

bool ComesInParts(const QString& html)
{
    return !FindCuts(html, kFirstPartChars, kPartChars).at.isEmpty();
}

QString AppendPartScript(const QString& pageAddress, const QString& container, QStringView fragment)
{
    // Put together piece by piece: a long fragment is copied once, into the script.
    QString script;
    script.reserve(fragment.size() + fragment.size() / 16 + 256);
    script += QLatin1String("(function(){if(location.href!==");
    script += JsString(pageAddress);
    script += QLatin1String(")return;var c=document.getElementById(");
    script += JsString(container);
    // Each part goes into a block of its own, read before it joins the page: the layout of a
    // part then leaves the entries before it alone, where a part added to the list's own block
    // made the engine go over every entry already there. A block around whole entries changes
    // no place or size on the page. The block also keeps its layout to itself, which spares
    // the engine more of the page at every frame; the entries' lines and margins come out the
    // same inside it.
    script += QLatin1String(");if(!c)return;var d=document.createElement(\"div\");"
                            "d.style.contain=\"layout\";d.insertAdjacentHTML(\"beforeend\",");
    script += JsString(fragment);
    script += QLatin1String(");c.appendChild(d);})();");
    return script;
}

} // namespace fidario
