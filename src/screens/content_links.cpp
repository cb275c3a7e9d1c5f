/*
 * Turns a link clicked in a reading screen's page into its action: a hint, a note, sharing, a
 * favorite or mark stored or removed, a subject list, or another reading opened. Follow takes the
 * address from the content view, asks the screen's hooks which code it carries and whether to
 * follow it, and hands it to one handler; FollowNote does the same for the overlay's view, where
 * links choose a share channel. The handlers pass results on through the screen's fields and the
 * shared state, so those are filled before a screen, page or overlay is opened. FollowNote relies
 * on the paragraph number that an earlier share link left in the screen.
 */
#include "screens/content_links.h"

#include "annotations/annotation_store.h"
#include "annotations/favorites_page.h"
#include "online/sharing.h"
#include "pages/content_page.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "pages/page_parts.h"
#include "screens/UFrmDetalhe.h"
#include "screens/subject_list.h"
#include "widgets/screen_host.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace fidario
{

namespace
{

const QString kTituloNota = QStringLiteral("Nota");
const QString kTituloCompartilhar = QStringLiteral("Compartilhar por:");
// A continue-reading or integral-reading link that names no reading this program can open.
const QString kLeituraInvalida =
    QStringLiteral("Não foi possível abrir esta leitura: o endereço da leitura é inválido.");

} // namespace

// Only the four subject-list codes have a title, two for favorites and two for marks; another code
// gives a null string. SubjectListLink is reached with just those four.
QString SubjectListTitle(LinkCode code)
{
    switch (code) {
    case LinkCode::ifa:
        return QStringLiteral("Incluir Favorito");
    case LinkCode::rfa:
        return QStringLiteral("Alterar Favorito");
    case LinkCode::ima:
        return QStringLiteral("Marcador de Leitura");
    case LinkCode::rma:
        return QStringLiteral("Alterar Marcador");
    default:
        return QString();
    }
}

// The screen owns this object and both members are references, so the screen's own st must be
// bound before this is constructed, and nothing here may be used once the screen is gone.
ContentLinks::ContentLinks(TFrmDetalhe& screen) : s(screen), st(screen.st) {}

void ContentLinks::Follow(const QString& address)
{
    // Just after a screen over this one closed, the link may be that screen's closing click.
    const QPointer<TFrmDetalhe> screen(&s);
    // The callback sends the same address through the screen's public handler again. It holds a
    // QPointer instead of this object because a screen is freed when it closes: by the time the
    // callback runs there may be nothing left to follow the link.
    if (s.HeldByReturnGuards() && s.m_host.HoldsLink(&s, [screen, address] {
            if (screen)
                screen->WB_ConsNavigationRequested(address);
        }))
        return;
    // Checked before the view is disabled and the guards below exist, so a blank address ends with
    // the message alone: the view is neither stopped nor switched off.
    if (address.trimmed().isEmpty()) {
        s.m_host.notices().MessageBox(QStringLiteral("Parâmetros da consulta inválidos!"));
        return;
    }
    // Keeps further clicks out while the link is handled; restore below switches the view on again
    // on every way out, early returns and exceptions included.
    s.WB_Cons->setEnabled(false);
    // Whatever happens, the navigation is stopped and the view takes clicks again.
    struct Restore {
        HtmlView* view;
        bool stop;
        ~Restore()
        {
            // A destructor that lets an exception out ends the program, so a failure of the view
            // is swallowed here. If stop() throws, setEnabled is skipped as well.
            try {
                if (stop)
                    view->stop();
                view->setEnabled(true);
            } catch (...) {
            }
        }
    } restore{s.WB_Cons, s.StopsNavigation()};

    // After a favorite or mark changed, the view goes back to its paragraph.
    bool scrollBack = false;
    // Holds the flag by reference, so it sees the value the switch sets later. Being declared
    // after restore, it is destroyed first: the timer is already started when the view is stopped
    // and enabled.
    struct ScrollBack {
        bool& when;
        QTimer& timer;
        ~ScrollBack()
        {
            if (when) {
                // This longer first interval replaces the one the timer was given for its kind of
                // screen.
                timer.setInterval(1500);
                timer.start();
            }
        }
    } scroll{scrollBack, s.Tmr_Posiciona_Num};

    const ReceivedAddress received = receiveAddress(address);
    s.v_flag = received.tail;
    // The code comes from the tail, while the handlers decode the address part of the same result.
    // A tail without a code, or a code this screen does not follow, ends here with only v_flag
    // changed.
    const std::optional<LinkCode> code = s.ContentLinkCode(received.tail);
    if (!code || !s.Follows(*code))
        return;
    const QString& d = received.address;
    switch (*code) {
    case LinkCode::dic:
        s.WB_Cons->runScript(QStringLiteral("hab_dica()"));
        break;
    case LinkCode::clm:
        ContinueMarkedReading(d);
        break;
    case LinkCode::lti:
        // Set before the call, so the scroll back happens even if opening the reading throws. The
        // favorite and mark cases set it after their handler: there an exception leaves the view
        // where it is, but a refusal by the store still scrolls.
        scrollBack = s.ScrollsBackAfterIntegralReading();
        IntegralReading(d);
        break;
    case LinkCode::cmp: {
        // The number and the text sample, as the link carries them.
        s.v_url_num_comp = d.mid(7, 5);
        s.v_num_pos_wb = s.v_url_num_comp;
        s.v_url_desc_comp = QStringLiteral("http://") + d.mid(12);
        // The paragraph goes out through the channel chosen in the list.
        s.v_html_wb_nota = ApplyTextSize(s.v_html_wb_nota_comp, st.v_tam_letra_web_str);
        s.ShowOverlay(kTituloCompartilhar, s.v_html_wb_nota);
        break;
    }
    case LinkCode::vnt: {
        // Part, section, chapter and note as the link carries them; the paragraph to
        // return to is the five characters before the link code.
        const qsizetype dot = d.lastIndexOf(QLatin1Char('.'));
        // The four note fields fill positions 7 to 21. With the last dot at 27, the paragraph is
        // positions 22 to 26. A missing dot gives -1 and, like one before position 5, leaves the
        // paragraph empty instead of cutting from a negative position.
        s.v_num_pos_wb = dot >= 5 ? d.mid(dot - 5, 5) : QString();
        const QString page =
            ShowNota(s.m_host.cnx(), st, d.mid(7, 4), d.mid(11, 4), d.mid(15, 4), d.mid(19, 3));
        s.v_html_wb_nota = page;
        s.ShowOverlay(kTituloNota, page);
        break;
    }
    case LinkCode::ifv:
    case LinkCode::rfv:
        FavoriteLink(*code, d);
        scrollBack = true;
        break;
    case LinkCode::imt:
    case LinkCode::rmt:
        MarkLink(*code, d);
        scrollBack = true;
        break;
    case LinkCode::rmm:
    case LinkCode::ram:
        MarkedReadingLink(d);
        scrollBack = true;
        break;
    case LinkCode::ifa:
    case LinkCode::rfa:
    case LinkCode::ima:
    case LinkCode::rma:
        // scrollBack stays false because the overlay is still open at this point; closing it,
        // through Fim_ListaAssunto, decides whether the view moves.
        SubjectListLink(*code, d);
        break;
    default:
        break;
    }
}

// Adds or removes the favorite of one paragraph. The store is changed first, and the page follows
// only when the answer is exactly "Ok"; another answer is itself the text shown to the reader, and
// the icons stay as they were.
void ContentLinks::FavoriteLink(LinkCode code, const QString& address)
{
    const std::optional<int> number = decodeFavoriteLink(address);
    if (!number)
        return;
    const QString n = QString::number(*number);
    // Set before the store is asked, so the scroll back in Follow has its paragraph whether or not
    // the change succeeds.
    s.v_num_pos_wb = n;
    const QString script = QStringLiteral("(\"") + n + QStringLiteral("\")");
    if (code == LinkCode::ifv) {
        const QString result =
            InsereFav(s.m_host.cnx(), st, QString(), n, QStringLiteral("FAV"), s.FavoriteKind());
        if (result != QLatin1String("Ok")) {
            s.m_host.Toast(result, 3);
            return;
        }
        s.m_host.Toast(QStringLiteral("\"Número ") + n +
                           (st.v_hab_cad_assunto == QLatin1String("1")
                                ? QStringLiteral("\" incluído em Favoritos (sem assunto)")
                                : QStringLiteral("\" incluído em Favoritos")),
                       3);
        // The screen decides whether to run this or build its page again. The lambda captures
        // locals by reference, so ShowAnnotationChange has to run it before returning and must not
        // keep it for later.
        s.ShowAnnotationChange(
            [&] { s.WB_Cons->runScript(QStringLiteral("ajt_img_fav") + script); });
        return;
    }
    const QString result = RetiraFav(s.m_host.cnx(), st, s.m_host.Notifier(), QString(), n,
                                     QStringLiteral("FAV"), QString());
    if (result != QLatin1String("Ok")) {
        s.m_host.Toast(result, 3);
        return;
    }
    s.m_host.Toast(QStringLiteral("\"Número ") + n + QStringLiteral("\" apagado de Favoritos"), 3);
    s.ShowAnnotationChange([&] {
        s.WB_Cons->runScript(QStringLiteral("ajt_img_fav") + script);
        s.WB_Cons->runScript(QStringLiteral("ajt_div_visivel_fav") + script);
    });
}

void ContentLinks::MarkLink(LinkCode code, const QString& address)
{
    // The screen's MarkKind overrides the kind letter in the link; when it is empty the link's own
    // letter counts. The decoded kind and key are used for both storing and removing, so a mark is
    // removed under what it was stored under.
    const std::optional<MarkLinkFields> mark = decodeMarkLink(address, s.MarkKind());
    if (!mark)
        return;
    const QString& kind = mark->kind;
    const QString n = QString::number(mark->number);
    s.v_num_pos_wb = n;
    const QString script = QStringLiteral("ajt_img_mct(\"") + n + QStringLiteral("\")");
    if (code == LinkCode::rmt) {
        const QString result = RetiraFav(s.m_host.cnx(), st, s.m_host.Notifier(), mark->markKey, n,
                                         QStringLiteral("MCT"), kind);
        if (result != QLatin1String("Ok")) {
            s.m_host.Toast(result, 3);
            return;
        }
        s.m_host.Toast(
            QStringLiteral("Apagada \"Leitura Marcada no Número ") + n + QStringLiteral("\""), 3);
        s.ShowAnnotationChange([&] { s.WB_Cons->runScript(script); });
        return;
    }
    const QString result =
        InsereFav(s.m_host.cnx(), st, mark->markKey, n, QStringLiteral("MCT"), kind);
    if (result != QLatin1String("Ok")) {
        s.m_host.Toast(result, 3);
        return;
    }
    s.m_host.Toast(QStringLiteral("Leitura Marcada para \"") + mark->label +
                       QStringLiteral(" no Número ") + n +
                       (st.v_hab_cad_assunto == QLatin1String("1")
                            ? QStringLiteral("\" (sem assunto)")
                            : QStringLiteral("\"")),
                   3);
    // The earlier mark's icon is turned off and n remembered before n's own icon is turned, so the
    // page shows a single mark as the current one.
    s.ShowAnnotationChange([&] {
        s.Apaga_Ultimo_Num_Leit_Marcada(n);
        s.WB_Cons->runScript(script);
    });
}

// Removes a mark through a link that names the reading itself. The screen decodes it, since the
// kinds of screen differ in how they read such an address.
void ContentLinks::MarkedReadingLink(const QString& address)
{
    const std::optional<MarkedReadingLinkFields> mark = s.DecodeMarkedReading(address);
    if (!mark)
        return;
    const QString n = QString::number(mark->number);
    s.v_num_pos_wb = n;
    const QString result = RetiraFav(s.m_host.cnx(), st, s.m_host.Notifier(), mark->markKey, n,
                                     QStringLiteral("MCT"), mark->kind);
    if (result != QLatin1String("Ok")) {
        s.m_host.Toast(result, 3);
        return;
    }
    s.m_host.Toast(
        QStringLiteral("Apagada \"Leitura Marcada no Número ") + n + QStringLiteral("\""), 3);
    // On the marked-readings page the whole entry goes; elsewhere the icon turns.
    s.ShowAnnotationChange([&] {
        // The type is read from the shared state, which describes the screen on top, when the
        // lambda runs.
        s.WB_Cons->runScript((st.v_frm_Tp == QLatin1String("MCT")
                                  ? QStringLiteral("ajt_div_visivel_mct(\"")
                                  : QStringLiteral("ajt_img_mct(\"")) +
                             n + QStringLiteral("\")"));
    });
}

void ContentLinks::ContinueMarkedReading(const QString& address)
{
    const std::optional<ContinueReadingLinkFields> mark = decodeContinueReadingLink(address);
    if (!mark) {
        s.m_host.Toast(kLeituraInvalida, 3);
        return;
    }
    const bool search = mark->kind == QLatin1String("P");
    // A marked search takes the plain number, the other kinds the padded one. The same form goes
    // into the screen's fields, the shared state and the screen opened below, so they agree.
    const QString number = search ? QString::number(mark->number) : padNumber(mark->number);
    // The shared state has to be complete before either branch below, since both open or build a
    // reading from it.
    st.v_ind_cont_leit = mark->kind;
    st.v_tp_ind_orig = mark->kind;
    s.v_numero_cont_leit_mrc = number;
    st.v_numero_cont_leit_mrc = number;
    s.v_num_pos_wb = number;
    st.v_url_cont_leit = mark->markKey;
    st.v_fecha_frm_atual_cont_leit = st.v_ind;
    st.v_pos_marca_leitura = true;
    if (search) {
        // A marked search opens again in the search detail screen, at its mark.
        s.m_host.FormOpen(ScreenClass::TFrmDetalhe_Pesq, QString(), QStringLiteral("PESQ"),
                          QStringLiteral("Pesquisa de Leitura Marcada"), mark->markKey,
                          QStringLiteral("PESQ"), number, s.v_numero_cont_leit_int);
    } else {
        // The page of the mark's place, opened in the continued-reading screen (unless one
        // has just closed: then the page is only built).
        fidario::Consulta_Indice(s.m_host.Pages(), mark->markKey,
                                 ScreenClass::TFrmDetalhe_Cont_Leit_MTC, mark->kind, number,
                                 s.v_numero_cont_leit_int, false, false, QStringLiteral("CLM"));
    }
    // Back on the marked-readings list: its page again, the mark where it now is.
    st.v_Ultimo_Num_Leit_Marcada = QString::number(mark->number);
    // Built after the reading call returns, so it reflects marks changed meanwhile. An empty page
    // means there is nothing to show: the stored page and the view then stay as they are.
    const QString page =
        Favoritos(s.m_host.Pages(), QString(), false, 0, QStringLiteral("MCT"), number,
                  s.v_numero_cont_leit_int, ScreenClass::None, st.v_tp_ind_orig, &s);
    if (!page.isEmpty()) {
        st.v_html_det_ultima_cons = page;
        s.LoadContent(page);
    }
}

void ContentLinks::IntegralReading(const QString& address)
{
    // The current index kind is part of the decoding, so the same address can give different keys
    // depending on st.v_ind.
    const std::optional<IntegralReadingLinkFields> link =
        decodeIntegralReadingLink(address, st.v_ind);
    if (!link) {
        s.m_host.Toast(kLeituraInvalida, 3);
        return;
    }
    // From a continued reading the chain keeps naming that reading, to rebuild it afterwards.
    const bool fromContinued = s.KeepsReadingChain();
    const QString number = padNumber(link->number);
    st.v_ind_cont_leit = link->kind;
    // From a continued reading the origin is left alone, because it still names the reading the
    // chain started from.
    if (!fromContinued)
        st.v_tp_ind_orig = link->kind;
    s.v_numero_cont_leit_int = number;
    st.v_numero_cont_leit_int = number;
    s.v_num_pos_wb = number;
    if (st.v_ind == QLatin1String("L") || st.v_ind == QLatin1String("A"))
        st.v_texto_url_aux = link->positionKey;
    const QString chapter = link->chapterKey.format();
    st.v_url_cont_leit = chapter;
    st.v_fecha_frm_atual_cont_leit = st.v_ind;
    // Outside a continued reading the request is only recorded in the shared state, and the method
    // returns unless v_Volta_Pra_Det is "OK". A continued reading skips this and builds the
    // integral page at once.
    if (!fromContinued) {
        st.v_exec_cont_leit = true;
        st.v_pos_marca_leitura = true;
        if (st.v_Volta_Pra_Det != QLatin1String("OK"))
            return;
    }
    fidario::Consulta_Indice(s.m_host.Pages(), chapter, ScreenClass::TFrmDetalhe_Leit_Int,
                             st.v_ind_cont_leit, s.v_numero_cont_leit_mrc, number, false, false,
                             QString());
}

void ContentLinks::SubjectListLink(LinkCode code, const QString& address)
{
    if (code == LinkCode::ifa || code == LinkCode::rfa) {
        const std::optional<int> number = decodeFavoriteLink(address);
        if (!number)
            return;
        const QString n = QString::number(*number);
        s.Lbl_Var_Num_Lista_Ass->setText(n);
        // A favorite has no key. Clearing the label keeps the key of a mark whose list was opened
        // earlier from being taken as this entry's.
        s.Lbl_Var_Url_Lista_Ass->clear();
        s.v_num_pos_wb = n;
        s.Subjects().ListaAssunto(n, QString(), SubjectListTitle(code), QStringLiteral("FAV"),
                                  QString());
        return;
    }
    const std::optional<MarkLinkFields> mark = decodeMarkLink(address, s.MarkKind());
    if (!mark)
        return;
    const QString n = QString::number(mark->number);
    s.Lbl_Var_Num_Lista_Ass->setText(n);
    s.Lbl_Var_Url_Lista_Ass->setText(mark->markKey);
    s.v_num_pos_wb = n;
    s.Subjects().ListaAssunto(n, mark->markKey, SubjectListTitle(code), QStringLiteral("MCT"),
                              mark->kind);
}

void ContentLinks::FollowNote(const QString& address)
{
    // Declared first so that the note view is stopped on every return below, the blank address
    // included: its links are commands and must not replace the page shown in the overlay.
    struct Stop {
        HtmlView* view;
        ~Stop()
        {
            try {
                view->stop();
            } catch (...) {
            }
        }
    } stop{s.WB_Nota};
    if (address.trimmed().isEmpty()) {
        s.m_host.notices().MessageBox(QStringLiteral("Parâmetros da consulta inválidos!"));
        return;
    }
    const std::optional<LinkCode> code = noteViewLinkCode(receiveAddress(address).tail);
    if (!code)
        return;
    // The link code is turned back into its text to find the channel; a code that stands for no
    // channel does nothing.
    const std::optional<ShareChannel> channel = ShareChannelOfCode(linkCodeText(*code));
    if (!channel)
        return;
    // The program itself, or the paragraph the share icon was pressed on.
    const bool application = st.v_frm_Tp == QLatin1String("COMP");
    const QString website = s.m_host.Setting(QStringLiteral("website_address"));
    const QString text =
        application
            ? RecommendationText(s.m_host.Setting(QStringLiteral("store_page_address")), website,
                                 *channel == ShareChannel::WhatsApp)
            : ParagraphShareText(s.v_url_num_comp.toInt(),
                                 ParagraphText(s.m_host.cnx(), s.v_url_num_comp.toInt()), website);
    // The number goes along in both cases, as the share link left it: 00123 is read as 123 for the
    // paragraph text but handed to Share with its zeros.
    const QString type = application ? QStringLiteral("COMP") : st.v_frm_Tp;
    s.m_host.Share(*channel, text, s.v_url_num_comp, type);
}

} // namespace fidario
