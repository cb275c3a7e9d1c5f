#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace fidario
{

class Connections;
class Notices;
struct SharedState;

// The pieces every page is made of. Builders join them with no separator.

// The text-size placeholder a page keeps until it is loaded.
inline constexpr QLatin1String kTamanhoLetra("_TAMANHO-LETRA_");

QString EngineModeLine();
QString ViewportLine();
// The empty ".localizador{}" rule and the script with the functions the program calls on a
// shown page: mais_letra, menos_letra, pos_marca_leitura, pos_marca_leitura_ult, pos_id_num,
// hide_pos_id_ind, pos_id_ind.
QString ViewScript();
// Links without underline in the page colour; `extraRules` go into the same style element.
QString LinkStyle(const QString& extraRules = QString());
// Page colour and the background picture; `bold` makes all body text bold.
QString BodyStyle(bool bold = false);
// Opening tag of the block that holds the visible text, sized by the placeholder.
QString TextBlockOpen(const QString& id);
QString TextBlockClose();

// The script of the action-bar icons of content pages: ajt_img_fav, ajt_img_fsa, ajt_img_fvs
// (favorite icons) and ajt_img_mct, ajt_img_msa, ajt_img_mts (mark icons), each taking the
// paragraph number. An icon a page does not carry is skipped.
QString IconToggleScript();

// The script of the favorites and marked-readings lists: ajt_div_visivel_fav and
// ajt_div_visivel_mct hide an entry once it was removed.
QString ListRemovalScript();

// The security policy a shown page carries: its own scripts above (and the search tips'),
// known by the hash of their text, inline styles, pictures from data: addresses, the page
// scheme and `moreImageSources`, and no connection, frame or form to anywhere.
QString ContentSecurityPolicy(const QStringList& moreImageSources = {});

// Plain text (a book's words for searching, a stored text) as HTML text: "&", "<" and ">"
// become entities; quotes stay, being text outside any tag.
QString HtmlText(const QString& text);

// A picture of the pages' resources (":/pages/…") as a data: address.
QString PictureDataUrl(const QString& resource, const char* mimeType);

// The pictures as data: addresses, encoded once.
QString BackgroundPictureUrl();
QString ArrowDownPictureUrl();
QString ArrowUpPictureUrl();

// The frame of the four index pages: head, text block `blockId`, hint line, the list style,
// `entries`, `closing`, then the end of block, body and page. The brief index has the plain
// hint line and bold body text; the others the bold hint line.
enum class IndexPageStyle { Brief, Other };
QString IndexPage(const QString& blockId, IndexPageStyle style, const QString& engineModeLine,
                  const QString& entries, const QString& closing = QString());

// The failure texts builders put into a page in place of its content: no connection, and the
// start of every query failure ("… consulta. Erro[2]: " + the engine's message). Every builder
// writes its failures with these, so PageCarriesFailure finds them.
inline const QString kFalhaConexaoPagina =
    QStringLiteral("Não foi possível conectar o banco de dados!");
inline const QString kFalhaConsultaPagina = QStringLiteral("Não foi possível realizar a consulta");
// The failure text of the note page.
inline const QString kFalhaNotaPagina = QStringLiteral("Não foi possível apresentar a nota");
// Whether `page` carries one of the failure texts above.
bool PageCarriesFailure(const QString& page);

// A copy of `page` with every "_TAMANHO-LETRA_" (any case) replaced by `size`.
QString ApplyTextSize(const QString& page, const QString& size);

// ---- Text size ----

// `value` in general format: at most 15 significant digits, no trailing zeros, "." as decimal
// separator whatever the locale; fixed-point when |value| >= 0.00001, otherwise exponent form
// with an upper-case E (1.38777878078145E-16). Throws std::domain_error for NaN or infinity.
QString FormatTextSizeValue(double value);

// Formats `v_tam_letra_web` into `v_tam_letra_web_str` and returns it. On failure stores "15"
// and shows "Erro[P49]: " with the error text.
QString Tam_letra_web_Para_str(SharedState& state, Notices& notices);

// Page sizes never go below this many em: "A-" does nothing at the bound.
inline constexpr double kTamLetraWebMin = 0.5;

enum class TextSizeStep { Larger, Smaller };

// What one "A+" or "A-" changed. When `applied` is false nothing changed (the lower bound).
struct TextSizeChange {
    bool applied = false;
    int labelPoints = 0;      // +1 or -1 point for labels, 0 when not applied
    QStringList indexScripts; // scripts to run, each on its own, in the index view
};

// The state part of the main window's step: page size +/- 0.1 em, its text form, and the
// label offset +/- 1.
TextSizeChange ChangeTextSize(SharedState& state, Notices& notices, TextSizeStep step);

// The scripts that resize the four index blocks in the index view; only the block of the page
// on view exists, so the other calls fail quietly.
QStringList IndexViewTextSizeScripts(TextSizeStep step, const QString& size);

// ---- Search tips ----

// The search start page; `tipsShown` unfolds the tips. `example` is the quoted paragraph (or
// the failure text that stands in its place).
QString SearchTipsPage(bool tipsShown, const QString& example);

// Wraps every "Jesus", "desígnio de Deus" and "coração" (any case) in a yellow highlight.
QString HighlightTipsExample(const QString& paragraphHtml);

// Builds `v_inicio_pesq` and `v_inicio_pesq_vendo_dica`, reading the quoted paragraph from
// the book.
void MontaInicioPesq(Connections& cnx, SharedState& state);

} // namespace fidario
