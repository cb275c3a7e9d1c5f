#include "pages/page_parts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace fidario
{

namespace
{

// Every list entry ends with this separator and two line breaks; in the favorites lists the
// entry's own visibility block closes right after it.
const QString kSeparator =
    QStringLiteral("<div style=\"background: #8b4513; width:100%; height: 3px;\"></div><br><br>");
const QString kEntryClose = QStringLiteral("</div>");

// Where the entry whose separator starts at or after `from` ends, or -1.
qsizetype EntryEnd(const QString& html, qsizetype from)
{
    const qsizetype at = html.indexOf(kSeparator, from);
    if (at < 0)
        return -1;
    qsizetype end = at + kSeparator.size();
    if (QStringView(html).mid(end).startsWith(kEntryClose))
        end += kEntryClose.size();
    return end;
}

QString JsString(const QString& text)
{
    // A one-element JSON array gives a correctly escaped string literal between its brackets.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

PageParts SplitLongPage(const QString& html, qsizetype firstChars, qsizetype partChars)
{
    PageParts parts;
    parts.first = html;
    if (html.size() < 2 * firstChars)
        return parts;

    // The body must be one block with an id, closed right before the end of the page.
    static const QString kBody = QStringLiteral("<body>");
    static const QString kBlock = QStringLiteral("<div id=\"");
    const qsizetype body = html.indexOf(kBody);
    if (body < 0)
        return parts;
    qsizetype open = body + kBody.size();
    while (open < html.size() && html.at(open).isSpace())
        ++open;
    if (!QStringView(html).mid(open).startsWith(kBlock))
        return parts;
    const qsizetype idStart = open + kBlock.size();
    const qsizetype idEnd = html.indexOf(QLatin1Char('"'), idStart);
    if (idEnd <= idStart)
        return parts;
    const QString container = html.mid(idStart, idEnd - idStart);

    // Entry boundaries, the first one past firstChars, then one past every partChars more.
    QList<qsizetype> cuts;
    qsizetype end = EntryEnd(html, qMax(firstChars, idEnd));
    while (end > 0) {
        cuts << end;
        end = EntryEnd(html, end + partChars);
    }
    if (cuts.isEmpty())
        return parts;
    // Whatever follows the last entry must close the block and the page, else the parts
    // appended to the block would land after it.
    qsizetype lastEnd = cuts.last();
    for (qsizetype next = EntryEnd(html, lastEnd); next > 0; next = EntryEnd(html, next))
        lastEnd = next;
    const QString tail = html.mid(lastEnd);
    if (!tail.trimmed().startsWith(kEntryClose))
        return parts;
    if (cuts.last() != lastEnd)
        cuts << lastEnd;
    if (cuts.size() < 2)
        return parts;

    parts.container = container;
    parts.first = html.left(cuts.first()) + tail;
    for (qsizetype i = 1; i < cuts.size(); ++i)
        parts.rest << html.mid(cuts.at(i - 1), cuts.at(i) - cuts.at(i - 1));
    return parts;
}

QString AppendPartScript(const QString& pageAddress, const QString& container,
                         const QString& fragment)
{
    return QStringLiteral("(function(){if(location.href!==%1)return;"
                          "var c=document.getElementById(%2);"
                          "if(c)c.insertAdjacentHTML(\"beforeend\",%3);})();")
        .arg(JsString(pageAddress), JsString(container), JsString(fragment));
}

} // namespace fidario
