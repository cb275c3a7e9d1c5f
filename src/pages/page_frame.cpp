/*
 * Supplies the HTML pieces the pages are put together from: styles, scripts, embedded pictures,
 * the index and search-tips pages, and the text size. Page builders write a placeholder where the
 * font size belongs, and ApplyTextSize puts the current size in afterwards, so a built page can be
 * kept while the size changes. The size lives in SharedState as a number and as a text derived
 * from it; ChangeTextSize updates both and returns scripts that resize pages already on view.
 * Script texts are kept apart from their tags because ContentSecurityPolicy hashes exactly those
 * texts.
 */
#include "pages/page_frame.h"

#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

// Resources of a static library are registered by hand: nothing else references them.
static void initPagePictures()
{
    // The macro declares an external function and so must be expanded outside any namespace, which
    // is why this helper stands at global scope and not with the others below.
    Q_INIT_RESOURCE(pages);
}

namespace fidario
{

namespace
{

// Functions below build cached texts from these two strings. They must not be called from another
// file's static initialiser, where the strings may still be empty and the incomplete result would
// be kept.
const QString kScriptOpen = QStringLiteral("<script type=\"text/javascript\">");
const QString kScriptClose = QStringLiteral("</script>");

// The code of the view script: what stands between its script tags.
const QString& viewScriptCode()
{
    // The policy hash covers this text to the last character, so it must reach the page unchanged
    // between its tags. Both size functions set an absolute size, not a step, so running one twice
    // has no further effect. None of these functions checks that its element exists; a call fails
    // on a page that lacks the id.
    static const QString code = QStringLiteral(
        "function mais_letra(p_id, p_tam){"
        "var v_tam = parseFloat(String(p_tam).replace(\",\", \".\"));"
        "document.getElementById(p_id).style.fontSize = v_tam + \"em\";}"
        "function menos_letra(p_id, p_tam){"
        "var v_tam = parseFloat(String(p_tam).replace(\",\", \".\"));"
        "document.getElementById(p_id).style.fontSize = v_tam + \"em\";}"
        // Scrolling to the element instead of setting location.hash keeps the view
        // from reporting a navigation.
        "function pos_marca_leitura(){"
        "document.getElementById(\"id_marca_da_leitura\").scrollIntoView(true);}"
        "function pos_marca_leitura_ult(){"
        "document.getElementById(\"id_marca_da_leitura_ult\").scrollIntoView(true);}"
        "function pos_id_num(p_num){"
        "document.getElementById(\"id_num\" + p_num).scrollIntoView(true);}"
        "function hide_pos_id_ind(p_loc){"
        "document.getElementById(\"id_loc_ind\" + p_loc).style.display = \"none\";}"
        "function pos_id_ind(p_loc){"
        "document.getElementById(\"id_loc_ind\" + p_loc).style.display = \"block\";}");
    return code;
}

// The style element stands before the script tag: anything added between the script tags would
// change the hashed text and the script would be refused.
const QString& viewScriptText()
{
    static const QString text = QStringLiteral("<style>.localizador{}</style>") + kScriptOpen +
                                viewScriptCode() + kScriptClose;
    return text;
}

// Both variants are built on the first call, whichever is asked for, and kept, because each one
// embeds the whole background picture as text.
const QString& bodyStyleText(bool bold)
{
    static const QString plain =
        QStringLiteral("<style type=\"text/css\">body{color: #663300 !important; "
                       "background-image: url(\"") +
        BackgroundPictureUrl() + QStringLiteral("\");}</style>");
    static const QString boldText =
        QStringLiteral("<style type=\"text/css\">body{color: #663300 !important; "
                       "font-weight: bold; background-image: url(\"") +
        BackgroundPictureUrl() + QStringLiteral("\");}</style>");
    return bold ? boldText : plain;
}

// The code of the icon-toggle script. v_exibe shows or hides one icon div; a div the page
// lacks (the favorite-with-subject icons when subjects are off) is passed over.
const QString& iconToggleScriptCode()
{
    // v_visivel reads the inline style, so an icon counts as shown only when its div carries
    // display "block" itself. In ajt_img_fav a visible "_link_ifv" means not yet a favorite:
    // p_marcado becomes true, the ifv and ifa icons are hidden, and rfv and rfa appear. The state
    // is read before v_ajusta changes it, so a second call switches back. The fsa and msa
    // functions force the marked state, fvs and mts the unmarked one, whatever is on view.
    static const QString code = QStringLiteral(
        "function v_exibe(p_id, p_visivel){"
        "var v_el = document.getElementById(p_id);"
        "if (v_el) v_el.style.display = p_visivel ? \"block\" : \"none\";}"
        "function v_visivel(p_id){"
        "var v_el = document.getElementById(p_id);"
        "return v_el != null && v_el.style.display == \"block\";}"
        "function v_ajusta(p_param, p_inc, p_rem, p_inc_ass, p_rem_ass, p_marcado){"
        "v_exibe(p_param + p_inc, !p_marcado); v_exibe(p_param + p_rem, p_marcado);"
        "v_exibe(p_param + p_inc_ass, !p_marcado); v_exibe(p_param + p_rem_ass, p_marcado);}"
        "function ajt_img_fav(p_param){"
        "v_ajusta(p_param, \"_link_ifv\", \"_link_rfv\", \"_link_ifa\", \"_link_rfa\", "
        "v_visivel(p_param + \"_link_ifv\"));}"
        "function ajt_img_fsa(p_param){"
        "v_ajusta(p_param, \"_link_ifv\", \"_link_rfv\", \"_link_ifa\", \"_link_rfa\", true);}"
        "function ajt_img_fvs(p_param){"
        "v_ajusta(p_param, \"_link_ifv\", \"_link_rfv\", \"_link_ifa\", \"_link_rfa\", false);}"
        "function ajt_img_mct(p_param){"
        "v_ajusta(p_param, \"_link_imt\", \"_link_rmt\", \"_link_ima\", \"_link_rma\", "
        "v_visivel(p_param + \"_link_imt\"));}"
        "function ajt_img_msa(p_param){"
        "v_ajusta(p_param, \"_link_imt\", \"_link_rmt\", \"_link_ima\", \"_link_rma\", true);}"
        "function ajt_img_mts(p_param){"
        "v_ajusta(p_param, \"_link_imt\", \"_link_rmt\", \"_link_ima\", \"_link_rma\", false);}");
    return code;
}

const QString& iconToggleScriptText()
{
    static const QString text = kScriptOpen + iconToggleScriptCode() + kScriptClose;
    return text;
}

// The code of the list-removal script: hides an entry of the list once it was removed from
// favorites or marked readings.
const QString& listRemovalScriptCode()
{
    // The parameter completes the id of the entry's div. An entry that is not on the page is
    // passed over, and one that is found is only hidden, not taken out of the document.
    static const QString code =
        QStringLiteral("function ajt_div_visivel_fav(p_param) {"
                       " var e = document.getElementById(\"id_div_visivel_fav_\" + p_param);"
                       " if (e) { e.style.display = \"none\"; } }"
                       "function ajt_div_visivel_mct(p_param) {"
                       " var e = document.getElementById(\"id_div_visivel_mct_\" + p_param);"
                       " if (e) { e.style.display = \"none\"; } }");
    return code;
}

// The code of the search tips' fold script.
const QString& tipsScriptCode()
{
    // This text contains both arrow pictures, so its hash depends on them as well. The test for
    // "none" reads the inline style that SearchTipsPage writes on the div; without that inline
    // value the first call would hide tips that are already hidden by other means.
    static const QString code =
        QStringLiteral("function hab_dica(){"
                       "var v_div = document.getElementById(\"id_hab_dica\");"
                       "var v_img = document.getElementById(\"id_img_down\");"
                       "if (v_div.style.display == \"none\") {"
                       "v_div.style.display = \"block\"; v_img.src = \"") +
        ArrowUpPictureUrl() +
        QStringLiteral("\";} else {v_div.style.display = \"none\"; v_img.src = \"") +
        ArrowDownPictureUrl() + QStringLiteral("\";}}");
    return code;
}

} // namespace

// One pass over the input keeps the "&" of a freshly written escape from being escaped again. Text
// that already holds escapes is escaped once more: "&lt;" comes out as "&amp;lt;". Quotes are left
// as they are, so the result suits element text, not attribute values.
QString HtmlText(const QString& text)
{
    if (!text.contains(u'&') && !text.contains(u'<') && !text.contains(u'>'))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString PictureDataUrl(const QString& resource, const char* mimeType)
{
    // The comma expression runs the registration once, on the first call, and it has to come
    // before the file is opened or the resource path would not be found.
    static const bool registered = (initPagePictures(), true);
    Q_UNUSED(registered);
    QFile f(resource);
    QByteArray data;
    // A resource that cannot be opened raises no error: the data stays empty and the address ends
    // right after "base64,". The picture functions below would then keep that empty address for
    // the rest of the run.
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll();
    return QStringLiteral("data:") + QLatin1String(mimeType) + QStringLiteral(";base64,") +
           QString::fromLatin1(data.toBase64());
}

QString IconToggleScript()
{
    return iconToggleScriptText();
}

QString ListRemovalScript()
{
    return kScriptOpen + listRemovalScriptCode() + kScriptClose;
}

// The hashes are computed once from the same four functions that feed the script tags. A new
// inline script has to be added to that list, or a page under this policy will not run it. The
// image sources are put together on each call.
QString ContentSecurityPolicy(const QStringList& moreImageSources)
{
    // Only the pages' own scripts run, known by the hash of their text: a script or an event
    // handler that came in with a stored text does not. Pictures come from data: addresses and
    // the page scheme, and nothing is fetched or sent.
    static const QString scripts = [] {
        QString hashes;
        for (const QString* code : {&viewScriptCode(), &iconToggleScriptCode(),
                                    &listRemovalScriptCode(), &tipsScriptCode()}) {
            hashes += QStringLiteral(" 'sha256-") +
                      QString::fromLatin1(
                          QCryptographicHash::hash(code->toUtf8(), QCryptographicHash::Sha256)
                              .toBase64()) +
                      QLatin1Char('\'');
        }
        return hashes;
    }();
    // Extra sources are appended as given, separated by blanks, so each must be a single valid
    // source expression; a ";" inside one would end the img-src directive.
    QString images = QStringLiteral(" data: fidario:");
    for (const QString& source : moreImageSources)
        images += QLatin1Char(' ') + source;
    // Inline styles must stay allowed because the pages carry style elements and style attributes.
    // base-uri and form-action are named because default-src does not cover them. Following a link
    // is not governed by these directives, so the in-page links still reach the view.
    return QStringLiteral("default-src 'none'; script-src") + scripts +
           QStringLiteral("; style-src 'unsafe-inline'; img-src") + images +
           QStringLiteral("; connect-src 'none'; frame-src 'none'; object-src 'none'; "
                          "base-uri 'none'; form-action 'none'");
}

QString EngineModeLine()
{
    return QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />");
}

QString ViewportLine()
{
    return QStringLiteral("<meta name=\"viewport\" content=\"width=device-width initial-scale=1, "
                          "user-scalable=no, minimum-scale=1, maximum-scale=1\" />");
}

QString ViewScript()
{
    return viewScriptText();
}

// The extra rules land inside the same style element, after the link rule, so they must be bare
// CSS without tags of their own.
QString LinkStyle(const QString& extraRules)
{
    return QStringLiteral("<style type=\"text/css\">a:link{text-decoration: none; "
                          "color: #663300 !important;}") +
           extraRules + QStringLiteral("</style>");
}

QString BodyStyle(bool bold)
{
    return bodyStyleText(bold);
}

// The size is left as a placeholder, so a page using this block has to go through ApplyTextSize
// before it is shown. The id is the handle by which the size scripts find the block; for index
// pages it must be one of those listed in IndexViewTextSizeScripts.
QString TextBlockOpen(const QString& id)
{
    return QStringLiteral("   <div id=\"") + id +
           QStringLiteral("\" style=\"font-size: _TAMANHO-LETRA_em; text-align: justify;\">");
}

QString TextBlockClose()
{
    return QStringLiteral("   </div>");
}

// Reading and encoding happen once; later calls return the kept text. The same holds for the two
// arrow pictures below.
QString BackgroundPictureUrl()
{
    static const QString url = PictureDataUrl(QStringLiteral(":/pages/fundo.jpg"), "image/jpeg");
    return url;
}

QString ArrowDownPictureUrl()
{
    static const QString url =
        PictureDataUrl(QStringLiteral(":/pages/seta_baixo.png"), "image/png");
    return url;
}

QString ArrowUpPictureUrl()
{
    static const QString url = PictureDataUrl(QStringLiteral(":/pages/seta_cima.png"), "image/png");
    return url;
}

QString IndexPage(const QString& blockId, IndexPageStyle style, const QString& engineModeLine,
                  const QString& entries, const QString& closing)
{
    // The brief index gets a bold body, so its hint line needs no bold tag of its own; the other
    // styles have a normal body and embolden the hint themselves.
    const bool brief = style == IndexPageStyle::Brief;
    QString page;
    // The extra 8192 is an estimate for the frame that saves reallocations, not a limit on it.
    page.reserve(entries.size() + closing.size() + 8192);
    page += QStringLiteral("<html><head>");
    page += engineModeLine;
    page += ViewportLine();
    page += viewScriptText();
    page += LinkStyle(QStringLiteral("  ul{margin: 0em 0 6px 0px; margin-left: -18px;}"));
    page += bodyStyleText(brief);
    page += QStringLiteral("</head><body>");
    page += TextBlockOpen(blockId);
    page +=
        brief ? QStringLiteral(
                    "<p style=\"text-align: center;\"><i>(Clique no item para ver o texto)</i></p>")
              : QStringLiteral("<p style=\"text-align: center;\"><i><b>(Clique no item para "
                               "ver o texto)</b></i></p>");
    page += QStringLiteral("<style> ul.limpa {   list-style-type: none; }</style>");
    // Entries and closing go in as finished HTML between the opening and closing of the text
    // block, so they must leave no element open.
    page += entries;
    page += closing;
    page += TextBlockClose();
    page += QStringLiteral("</body></html>");
    return page;
}

QString ApplyTextSize(const QString& page, const QString& size)
{
    // Pages run to megabytes and hold the placeholder once or twice: candidates are found by
    // their "_" (a fast scan) and only those are compared without regard to case. A page
    // without the placeholder comes back shared, not copied.
    const QStringView text(page);
    const qsizetype n = kTamanhoLetra.size();
    QString out;
    bool found = false;
    qsizetype copied = 0;
    // The length test ends the search once too little text is left to hold a placeholder, so the
    // comparison below looks at a full-length piece each time.
    for (qsizetype i = text.indexOf(u'_'); i >= 0 && i + n <= text.size();
         i = text.indexOf(u'_', i)) {
        if (text.mid(i, n).compare(kTamanhoLetra, Qt::CaseInsensitive) != 0) {
            ++i;
            continue;
        }
        if (!found) {
            out.reserve(page.size() + 16);
            found = true;
        }
        // `copied` marks the first character not yet taken over. With a placeholder at position
        // 10, characters 0 to 9 are appended, then the size, and `copied` moves to 10 + n.
        out.append(text.mid(copied, i - copied));
        out.append(size);
        // Skipping the whole placeholder keeps its own closing "_" from being taken as the start
        // of another. The size just inserted is not searched either, since the scan runs over the
        // original page.
        i += n;
        copied = i;
    }
    if (!found)
        return page;
    // What follows the last placeholder still has to be taken over; without this the end of the
    // page would be lost.
    out.append(text.mid(copied));
    return out;
}

QString FormatTextSizeValue(double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("tamanho de letra inválido");
    // Negative zero compares equal to zero, so it gives "0" as well and not "-0".
    if (value == 0.0)
        return QStringLiteral("0");

    // Fifteen significant digits in scientific form, e.g. "-1.38777878078145e-16".
    char buf[64];
    // Fourteen places after the point plus the digit before it make fifteen significant digits,
    // which rounds away the drift of repeated 0.1 steps: 1.2000000000000002 comes out as
    // "1.20000000000000e+00" and ends as "1.2". to_chars ignores the locale, so the separator is a
    // point.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    if (res.ec != std::errc())
        throw std::runtime_error("falha ao formatar o tamanho de letra");
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const bool negative = sci.front() == '-';
    if (negative)
        sci.remove_prefix(1);
    const size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    // Position 1 holds the point, so the digits go on from position 2 up to the "e"; "1.25…e+01"
    // leaves "125" followed by zeros.
    digits += sci.substr(2, e - 2);
    int exponent = 0;
    const std::string_view expText = sci.substr(e + 1);
    // from_chars does not accept a leading "+", so that sign is stepped over; a "-" is read
    // normally.
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0),
                    expText.data() + expText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // Exponents from -5 to 14 are written out in full. 0.05 has digits "5" and exponent -2: "0.",
    // one zero, "5". 100 has digits "1" and exponent 2, so two zeros are added. 12.5 has digits
    // "125" and exponent 1, so the point goes after two digits.
    if (exponent >= -5 && exponent < 15) {
        const int n = static_cast<int>(digits.size());
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        } else if (n <= exponent + 1) {
            out += digits;
            out.append(static_cast<size_t>(exponent + 1 - n), '0');
        } else {
            out += digits.substr(0, static_cast<size_t>(exponent + 1));
            out += '.';
            out += digits.substr(static_cast<size_t>(exponent + 1));
        }
    } else {
        // Beyond that range the form is scientific without padding or a plus sign: 1e15 gives
        // "1E15" and 0.0000015 gives "1.5E-6".
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// The text is derived from the number, so this has to run after each change of v_tam_letra_web;
// otherwise ApplyTextSize and the size scripts go on using the old size. Formatting failures are
// caught here and do not reach the caller.
QString Tam_letra_web_Para_str(SharedState& state, Notices& notices)
{
    try {
        QString text = FormatTextSizeValue(state.v_tam_letra_web);
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        state.v_tam_letra_web_str = text;
    } catch (const std::exception& e) {
        state.v_tam_letra_web_str = QStringLiteral("15");
        notices.Toast(QStringLiteral("Erro[P49]: ") + QString::fromUtf8(e.what()), 3);
    }
    return state.v_tam_letra_web_str;
}

// A refused step returns before any state is touched. Only shrinking is held to a bound. The
// comparison is written as a negated ">=", so a size that is not a number is refused for shrinking
// too.
TextSizeChange ChangeTextSize(SharedState& state, Notices& notices, TextSizeStep step)
{
    TextSizeChange change;
    const bool larger = step == TextSizeStep::Larger;
    // The small tolerance lets the size land on the bound despite the drift of repeated 0.1s.
    if (!larger && !(state.v_tam_letra_web - 0.1 >= kTamLetraWebMin - 1e-9))
        return change;
    // The order matters: the number changes first, then its text, and the scripts are built from
    // that text. The web size moves by 0.1 while v_tam_letra and the labels move by 1, which keeps
    // the two scales in step.
    state.v_tam_letra_web += larger ? 0.1 : -0.1;
    Tam_letra_web_Para_str(state, notices);
    state.v_tam_letra += larger ? 1 : -1;
    change.applied = true;
    change.labelPoints = larger ? 1 : -1;
    change.indexScripts = IndexViewTextSizeScripts(step, state.v_tam_letra_web_str);
    return change;
}

QStringList IndexViewTextSizeScripts(TextSizeStep step, const QString& size)
{
    const QString fn =
        step == TextSizeStep::Larger ? QStringLiteral("mais_letra") : QStringLiteral("menos_letra");
    // Produces a call such as mais_letra("id_div_ind","1.2"). The size travels as a quoted string
    // because the script function parses it itself.
    const auto call = [&size](const QString& function, const char* id) -> QString {
        return function + QStringLiteral("(\"") + QLatin1String(id) + QStringLiteral("\",\"") +
               size + QStringLiteral("\")");
    };
    // The liturgical block is always resized with mais_letra; both functions do the same.
    return {call(fn, "id_div_ind"), call(fn, "id_div_ind_geral"), call(fn, "id_div_ind_analitico"),
            call(QStringLiteral("mais_letra"), "id_div_ind_liturgico")};
}

// ---- Search tips ----

QString HighlightTipsExample(const QString& paragraphHtml)
{
    // The parentheses capture the words as they stand in the paragraph, and the replacement puts
    // that capture back, so "CORAÇÃO" is highlighted without being changed to lower case.
    static const QRegularExpression words(QStringLiteral("(Jesus|desígnio de Deus|coração)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
    QString out = paragraphHtml;
    out.replace(words, QStringLiteral("<strong style=\"background: yellow;\">\\1</strong>"));
    return out;
}

// The example is inserted as HTML, not escaped. The flag sets the arrow and the display of the
// tips div together, the same pair that hab_dica flips later, so the two must agree from the
// start.
QString SearchTipsPage(bool tipsShown, const QString& example)
{
    QString page;
    page.reserve(8192 + example.size());
    page += QStringLiteral("<html><head>");
    page += ViewportLine();
    page += viewScriptText();
    page += kScriptOpen + tipsScriptCode() + kScriptClose;
    page += LinkStyle();
    page += bodyStyleText(false);
    page += QStringLiteral("</head><body>");
    page += TextBlockOpen(QStringLiteral("id_div_pesq"));
    // The font-size placeholder appears a second time here, on the link itself, so ApplyTextSize
    // has two places to fill in this page.
    page +=
        QStringLiteral("<table><tr><td><a href=\"http://dicapesq.dic\" "
                       "style=\"font-size: _TAMANHO-LETRA_em;\"><u>Dicas para pesquisa</u></a></td>"
                       "<td><a href=\"http://dicapesq.dic\"><img id=\"id_img_down\" src=\"");
    page += tipsShown ? ArrowUpPictureUrl() : ArrowDownPictureUrl();
    page += QStringLiteral("\" width=\"12\" height=\"12\" border=\"0\"></a></td></tr></table>");
    page += QStringLiteral("<div id=\"id_hab_dica\" style=\"display: ");
    page += tipsShown ? QStringLiteral("block;") : QStringLiteral("none;");
    page += QStringLiteral(
        "\"><i>"
        "<p>1) A acentuação interfere no resultado;</p>"
        "<p>2) Maiúscula e minúsculas não interferem no resultado;</p>"
        "<p>3) A tradução do Fidario é feita em português de Portugal e, no Brasil, para que a "
        "pesquisa apresente o resultado adequado, devem ser observadas as diferenças na "
        "grafia:</p>"
        "<p>Exemplo:</p>"
        "<table border=\"1\" style=\"border-collapse: collapse;\">"
        "<tr><th>Portugual</th><th>Brasil</th></tr>"
        "<tr><td>Ba<b>p</b>tismo</td><td>Ba<b>t</b>ismo</td></tr>"
        "<tr><td>Matrim<b>ó</b>nio</td><td>Matrim<b>ô</b>nio</td></tr>"
        "<tr><td>A<b>c</b>ção</td><td>Ação</td></tr>"
        "<tr><td>Dire<b>c</b>ção</td><td>Direção</td></tr>"
        "<tr><td>A<b>c</b>to</td><td>Ato</td></tr>"
        "<tr><td>A<b>c</b>ção</td><td>Ação</td></tr>"
        "<tr><td>Se<b>c</b>ção</td><td>Seção</td></tr>"
        "</table>"
        "<p>4) Para concatenar mais de uma palavra ou frase use o sinal de percentual (%) (será "
        "respeitada a ordem das palavras/frases):</p>"
        "<p>Exemplo: <u>Jesus</u> <strong>%</strong> <u>Desígnio de Deus</u> "
        "<strong>%</strong> <u>Coração</u></p>"
        "<p>Resultado:</p><i>");
    page += example;
    page += QStringLiteral("</i></i></div>");
    page += TextBlockClose();
    page += QStringLiteral("</body></html>");
    return page;
}

// Failures are recognised by their fixed wording, so a page builder has to embed these constants
// unchanged; details may follow them. A page saying that no record was found does not count as a
// failure.
bool PageCarriesFailure(const QString& page)
{
    return page.contains(kFalhaConexaoPagina) || page.contains(kFalhaConsultaPagina) ||
           page.contains(kFalhaNotaPagina);
}

// Prepares the search start page in both states, tips folded and tips open. A failed connection or
// query becomes the example text, so both pages are built in any case.
void MontaInicioPesq(Connections& cnx, SharedState& state)
{
    QString example;
    {
        CloseOnExit close(cnx, QStringLiteral("MontaInicioPesq"));
        try {
            if (!cnx.AbreConexao()) {
                example = kFalhaConexaoPagina;
            } else {
                Query& q = cnx.FDCons;
                // FDCons is the connection's own query object and not a local one, so it is closed
                // before it is given a new statement.
                q.Close();
                q.SetSql(QStringLiteral(
                    "SELECT NUM_DESCRICAO FROM QLX_VW_DADOS WHERE NUM_CODIGO = :num"));
                q.Bind(QStringLiteral(":num"), 2336);
                q.Open();
                if (q.RecordCount() == 0)
                    example = QStringLiteral("Nenhum registro encontrado!");
                else
                    example =
                        HighlightTipsExample(q.FieldAsString(QStringLiteral("NUM_DESCRICAO")));
            }
        } catch (const std::exception& e) {
            example = kFalhaConsultaPagina + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    // Both pages come from the one example, so the paragraph is read once. They are stored with
    // the size placeholder still in them, and ApplyTextSize has to run before either is shown.
    state.v_inicio_pesq = SearchTipsPage(false, example);
    state.v_inicio_pesq_vendo_dica = SearchTipsPage(true, example);
}

} // namespace fidario
