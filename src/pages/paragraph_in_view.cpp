/*
 * Builds two scripts that work on a page's paragraph labels, whose ids are "id_num" plus a number.
 * One clicks the add icon of the first paragraph whose label is in the window and reports what it
 * found; the other brings a given paragraph back when it has left the window.
 */
#include "pages/paragraph_in_view.h"

namespace fidario
{

namespace
{

// Only the suffixes the pages write go into the script.
bool IsIconSuffix(const QString& suffix)
{
    // Six characters of "_link_" plus exactly three lower-case letters, as in "_link_abc". A quote
    // in the suffix would end the script's string literal.
    if (!suffix.startsWith(QLatin1String("_link_")) || suffix.size() != 9)
        return false;
    for (QChar c : suffix.mid(6))
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return true;
}

} // namespace

// The script's result is ['clicked', n], ['already', n] when only the remove icon shows, or
// ['none', n]; n is the label's id after "id_num", as text. It is [] when no label's top edge lies
// in the window, even if a long paragraph fills it, and also for a refused suffix.
QString ParagraphInViewScript(const QString& addSuffix, const QString& removeSuffix)
{
    if (!IsIconSuffix(addSuffix) || !IsIconSuffix(removeSuffix))
        return QStringLiteral("[]");
    // A label in a hidden entry (a list entry just removed) has no box and is passed over.
    return QStringLiteral(
               "(function () {"
               "var labels = document.querySelectorAll('label[id^=\"id_num\"]');"
               "var h = window.innerHeight;"
               "for (var i = 0; i < labels.length; i++) {"
               "var l = labels[i];"
               "if (l.getClientRects().length == 0) continue;"
               "var r = l.getBoundingClientRect();"
               "if (r.top < 0 || r.top >= h) continue;"
               "var n = l.id.substring(6);"
               "var shown = function (e) { return e && e.style.display != 'none' && "
               "e.getClientRects().length > 0; };"
               "var add = document.getElementById(n + '%1');"
               "if (shown(add)) { var a = add.querySelector('a');"
               "if (a) { a.click(); return ['clicked', n]; } }"
               "if (shown(document.getElementById(n + '%2'))) return ['already', n];"
               "return ['none', n];"
               "}"
               "return [];"
               "})()")
        .arg(addSuffix, removeSuffix);
}

// A paragraph reaches from its label to the next visible label, or to the end of the document for
// the last one. In a window 800 high, a label at -300 with the next at 200 is still partly seen,
// so the script returns false; with the next at -50 it scrolls and returns true.
QString ParagraphBackInViewScript(int number)
{
    // A label in a hidden entry has no box: neither it nor the paragraph is scrolled to.
    return QStringLiteral("(function () {"
                          "var l = document.getElementById('id_num%1');"
                          "if (!l || l.getClientRects().length == 0) return false;"
                          "var top = l.getBoundingClientRect().top;"
                          "var bottom = document.documentElement.getBoundingClientRect().bottom;"
                          "var labels = document.querySelectorAll('label[id^=\"id_num\"]');"
                          "var after = false;"
                          "for (var i = 0; i < labels.length; i++) {"
                          "if (labels[i] === l) { after = true; continue; }"
                          "if (after && labels[i].getClientRects().length > 0) {"
                          "bottom = labels[i].getBoundingClientRect().top; break; }"
                          "}"
                          "if (top < window.innerHeight && bottom > 0) return false;"
                          "l.scrollIntoView(true);"
                          "return true;"
                          "})()")
        .arg(number);
}

} // namespace fidario
