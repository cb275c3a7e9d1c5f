// The search text as the search compares it, its terms, the highlighting of the results, and
// the text helpers beneath them (entities, folding, upper case, zero padding).
//
// Input: the search text, then (after the first NUL byte) the HTML of a paragraph.

#include "fuzz_support.h"
#include "search/search.h"
#include "core/text_normalisation.h"

#include <algorithm>
#include <vector>

using namespace fidario;
using fidario::fuzz::check;
using fidario::fuzz::checkEqual;

namespace
{

const QString kMarkOpen = QStringLiteral("<strong style=\"background: yellow;\">");
const QString kMarkClose = QStringLiteral("</strong>");

bool hasAsciiLowerCase(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

void checkNormalised(const QString& typed, const QString& normalised)
{
    check(!hasAsciiLowerCase(normalised), "normalised text has a to z", typed);
    checkEqual(normalised.trimmed(), normalised, "normalised text has blanks around it", typed);
    // The accented capitals of the folding table are folded to lower case.
    for (const QChar c : QStringLiteral("ÁÂÀÅÃÄÉÊÈËÍÎÌÏÓÔÒÕÖÚÛÙÜÇÑÝ"))
        check(!normalised.contains(c), "normalised text keeps an accented capital", typed);
    // Normalised once more it stays, unless runs of blanks remain (they shorten in steps).
    if (!normalised.contains(QLatin1String("  ")))
        checkEqual(NormalisedSearchText(normalised), normalised, "normalising twice", typed);
}

void checkTerms(const QString& normalised, const SearchTerms& t)
{
    if (!normalised.contains(u'%')) {
        check(!t.multi && t.terms == QStringList{normalised} && t.text == normalised,
              "a text without % is one term", normalised);
        return;
    }
    check(t.multi, "a text with % has several terms", normalised);
    check(!t.terms.isEmpty() && t.terms.size() <= 100, "term count", normalised);
    checkEqual(t.text, t.terms.join(u'%'), "terms joined", normalised);
    for (qsizetype i = 0; i < t.terms.size(); ++i) {
        const QString& term = t.terms.at(i);
        check(!term.contains(u'%'), "a term holds %", normalised);
        checkEqual(term.trimmed(), term, "a term has blanks around it", normalised);
        check(!term.isEmpty() || i + 1 == t.terms.size(), "an empty term before the last",
              normalised);
    }
    // The terms come from the text in its order.
    qsizetype from = 0;
    for (const QString& term : t.terms) {
        const qsizetype at = normalised.indexOf(term, from);
        check(at >= 0, "a term is not in the text in order", normalised);
        from = at + term.size();
    }
}

// Which characters of a paragraph are markup: a tag ("<" up to the next ">"; a "<" never
// closed is text) or a character reference ("&", up to 32 ASCII letters, digits or "#", ";").
std::vector<bool> markupCharacters(const QString& html)
{
    std::vector<bool> markup(size_t(html.size()), false);
    for (qsizetype i = 0; i < html.size(); ++i) {
        qsizetype end = -1;
        if (html.at(i) == u'<') {
            const qsizetype close = html.indexOf(u'>', i + 1);
            end = close < 0 ? -1 : close + 1;
        } else if (html.at(i) == u'&') {
            qsizetype k = i + 1;
            while (k < html.size() && k - i <= 32 && html.at(k).unicode() < 128 &&
                   (html.at(k).isLetterOrNumber() || html.at(k) == u'#'))
                ++k;
            end = k > i + 1 && k < html.size() && html.at(k) == u';' ? k + 1 : -1;
        }
        if (end < 0)
            continue;
        std::fill(markup.begin() + i, markup.begin() + end, true);
        i = end - 1;
    }
    return markup;
}

// The marks of a highlighted paragraph: taking them out gives the paragraph back (up to the
// letter case of the hits), no mark opens inside another, and nothing inside a tag or a
// character reference is marked.
void checkHighlight(const QString& html, const QStringList& terms)
{
    const QString marked = HighlightTerms(html, terms);
    if (html.contains(QLatin1String("<strong")) || html.contains(QLatin1String("</strong")))
        return; // the paragraph's own marks would be mistaken for the highlighting
    const std::vector<bool> markup = markupCharacters(html);
    QString plain;
    qsizetype pos = 0;
    bool open = false;
    for (;;) {
        const QString& tag = open ? kMarkClose : kMarkOpen;
        const qsizetype at = marked.indexOf(tag, pos);
        const qsizetype other = marked.indexOf(open ? kMarkOpen : kMarkClose, pos);
        check(other < 0 || (at >= 0 && at < other), "marks nest or do not close", html);
        if (at < 0)
            break;
        if (open) {
            check(at > pos, "an empty mark", html);
            for (qsizetype k = plain.size(); k < plain.size() + (at - pos); ++k)
                check(k < html.size() && !markup[size_t(k)], "a mark inside a tag or reference",
                      html);
        }
        plain += QStringView(marked).mid(pos, at - pos);
        pos = at + tag.size();
        open = !open;
    }
    check(!open, "a mark left open", html);
    plain += QStringView(marked).mid(pos);
    // Each hit is shown in the letters of the term's first occurrence.
    check(plain.compare(html, Qt::CaseInsensitive) == 0,
          "highlighting changed more than letter case", plain + QStringLiteral(" from ") + html);
    // In a paragraph of text alone, the first term found is marked.
    if (std::find(markup.begin(), markup.end(), true) != markup.end())
        return;
    for (const QString& term : terms) {
        if (term.isEmpty())
            continue;
        if (UpperAscii(html).contains(term))
            check(marked != html, "a term found in the paragraph is not marked", term);
        break;
    }
}

void checkEntities(const QString& text)
{
    for (const char* mode : {"E", "e", "D", "x"}) {
        const QString out = Acentos(QString::fromLatin1(mode), text);
        check(!text.isEmpty() || out.isEmpty(), "Acentos of nothing", QString::fromLatin1(mode));
    }
    // Without "&" in the text, encoding then decoding twice (the page's attribute decoding and
    // the program's) gives every character back, accented letters possibly as capitals.
    if (!text.contains(u'&')) {
        const QString back = Acentos(
            QStringLiteral("D"), Acentos(QStringLiteral("D"), Acentos(QStringLiteral("E"), text)));
        check(back.size() == text.size(), "entities changed the length", text);
        for (qsizetype i = 0; i < text.size() && back.size() == text.size(); ++i)
            check(back.at(i).toUpper() == text.at(i).toUpper(), "entities changed a character",
                  text + QStringLiteral(" -> ") + back);
    }
}

void checkFolding(const QString& text)
{
    const QString folded = Ajusta_Acentos_windows(
        QStringLiteral("D"), Ajusta_Acentos_windows(QStringLiteral("e"), text));
    const QString twice = Ajusta_Acentos_windows(
        QStringLiteral("d"), Ajusta_Acentos_windows(QStringLiteral("E"), folded));
    checkEqual(twice, folded, "folding twice", text);
    if (!text.contains(u'&')) {
        check(folded.size() == text.size(), "folding changed the length", text);
        for (qsizetype i = 0; i < text.size() && folded.size() == text.size(); ++i)
            check(folded.at(i) == text.at(i) || folded.at(i) == text.at(i).toLower(),
                  "folding changed more than letter case", text + QStringLiteral(" -> ") + folded);
    }
}

void checkUpperAndPadding(const QString& text, int width)
{
    const QString upper = UpperAscii(text);
    check(upper.size() == text.size() && !hasAsciiLowerCase(upper), "UpperAscii", text);
    for (qsizetype i = 0; i < text.size(); ++i)
        check(upper.at(i) == text.at(i) || (text.at(i) >= u'a' && text.at(i) <= u'z'),
              "UpperAscii changed another character", text);

    const QString padded = AdicionaZeroEsquerda(text, width);
    check(padded.endsWith(text), "padding lost the value", text);
    const QString zeros = padded.left(padded.size() - text.size());
    check(zeros.count(u'0') == zeros.size(), "padding with something else than 0", text);
    if (!zeros.isEmpty()) {
        // Padded to the width, counting the value without the blanks around it.
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && text.at(begin).unicode() <= u' ')
            ++begin;
        while (end > begin && text.at(end - 1).unicode() <= u' ')
            --end;
        check(zeros.size() + (end - begin) == width, "padded width", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* end = data + size;
    const auto* nul = std::find(data, end, std::uint8_t(0));
    const QString typed = fidario::fuzz::utf8Text(data, std::size_t(nul - data));
    const QString html =
        nul == end ? typed : fidario::fuzz::utf8Text(nul + 1, std::size_t(end - nul - 1));

    const QString normalised = NormalisedSearchText(typed);
    checkNormalised(typed, normalised);
    const SearchTerms terms = SplitSearchTerms(normalised);
    checkTerms(normalised, terms);
    checkHighlight(html, terms.terms);
    // Terms as typed, not normalised: the highlighting still never breaks the paragraph.
    checkHighlight(html, typed.split(u'%'));

    for (const QString& text : {typed, html, fidario::fuzz::utf16Text(data, size)}) {
        checkEntities(text);
        checkFolding(text);
        checkUpperAndPadding(text, size ? int(data[0] % 12) - 2 : 5);
    }
    return 0;
}
