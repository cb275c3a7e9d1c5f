#pragma once

#include "core/ports.h"
#include "pages/page_icons.h"

#include <QString>

namespace fidario
{

class Connections;
struct SharedState;

// What the content page builder works with: the main window's connection, its shared state,
// its notices, and the opener of screens (null: pages are built, never shown).
struct PageContext {
    Connections& cnx;
    SharedState& st;
    Notices& notices;
    ScreenOpener* opener = nullptr;
};

// Builds the content page of a selection of paragraphs: every paragraph under an index entry
// (kinds "I", "G", "A", "L"), a chapter for integral reading ("T", "S"), or the selection of a
// continued marked reading. Each paragraph comes with the headings of the book above it, its
// footnote links, an optional reading marker and its action bar.
//
// `p_url` is the link payload or key; `p_abre_frm` the screen to open with the page (None:
// build only); `p_ind` the kind letter; `p_numero_cont_leit_mct` the number a marked reading
// stopped at and `p_numero_cont_leit_int` the number last read in integral reading (either may
// be empty); `p_volta_leit_int` suppresses the reading-marker captions; `p_atualiz_naveg`
// rebuilds the page of the last decoded key (`v_url`); `p_acao` tags the caller ("CLM").
//
// The page is kept in the state by screen class and, with a class, its screen is opened and
// this returns after that screen closed. Returns the page with the text size put in, or the
// empty string when the database cannot be opened (the detail screen then opens with the
// failure text). Every value from the key is bound; a key field that is not a number selects
// nothing.
QString Consulta_Indice(PageContext ctx, const QString& p_url, ScreenClass p_abre_frm,
                        const QString& p_ind, const QString& p_numero_cont_leit_mct,
                        const QString& p_numero_cont_leit_int, bool p_volta_leit_int,
                        bool p_atualiz_naveg, const QString& p_acao);

// ---- Pieces shared with the other pages that list paragraphs ----

// The head of a paragraph page, up to and including "<body>": viewport, icon-toggle and view
// scripts, unadorned links, the page colour and background picture.
const QString& ContentPageHead();

// The width style of each action-bar cell ("width: 20%; " …): the cells share the line evenly,
// by the two feature switches and whether the bar has the integral-reading cell.
QString ActionBarCellWidth(const SharedState& st, bool withIntegralReading);

// The <img> tag of an action-bar icon, at the size the pages show it, with the address of the
// source in use (ActionIconSource()).
const QString& ActionBarImg(ActionIcon icon);

// The two blocks of a favorite or mark cell, exactly one displayed: the add block (id
// n + addId) when `on` is false, the remove block (id n + removeId) when it is true.
void AppendActionBarPair(QString& out, const QString& n, bool on, const char* addId,
                         const QString& addHref, const QString& addImg, const char* removeId,
                         const QString& removeHref, const QString& removeImg);

} // namespace fidario
