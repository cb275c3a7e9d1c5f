/*
 * Turns note references such as "(7)" in a paragraph into links, and builds the page that shows
 * one note. Nota walks the text from "(" to "(", lets noteDigitsAt decide whether a note number
 * follows, and wraps that number in a link carrying the paragraph's position. ShowNota takes the
 * position and note number as text, reads the note from the table and has notePage wrap it; the
 * text-size placeholder is filled last. The two share no state, only the note key's fields. Nota
 * reports a failure as a notice, while ShowNota writes a failed query into the page.
 */
#include "pages/notes.h"

#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"
#include "pages/page_frame.h"
#include "pages/link_protocol.h"

#include <stdexcept>

namespace fidario
{

namespace
{

// The bounds test comes first, so noteDigitsAt may probe positions past the end of the text. Only
// the ASCII digits 0 to 9 count.
bool isDigit(const QString& text, qsizetype i)
{
    return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9';
}

bool isClosing(const QString& text, qsizetype i)
{
    return i < text.size() && text.at(i) == u')';
}

// How many digits of a note number follow the "(" at `c`; 0 when it opens no note.
int noteDigitsAt(const QString& text, qsizetype c)
{
    // With c on the "(", the text "(7)" gives 1, "(12)" gives 2 and "(123" gives 3, while "(1234)"
    // and "(12a" give 0.
    if (!isDigit(text, c + 1))
        return 0;
    // Four digits cite other paragraphs.
    if (isDigit(text, c + 2) && isDigit(text, c + 3) && isDigit(text, c + 4))
        return 0;
    if (isClosing(text, c + 2))
        return 1;
    if (isDigit(text, c + 2) && isClosing(text, c + 3))
        return 2;
    // A three-digit number needs no ")".
    if (isDigit(text, c + 2) && isDigit(text, c + 3))
        return 3;
    return 0;
}

// The number of "(" the text is searched for: after each one found the count goes on two
// characters further, so a "(" right after another is not counted.
int openingCount(const QString& text)
{
    // Nota takes this count before it writes any link and uses it as the limit of its loop; "(7) e
    // (12)" gives 2.
    int count = 0;
    for (qsizetype i = text.indexOf(u'('); i >= 0; i = text.indexOf(u'(', i + 2))
        ++count;
    return count;
}

// Blanks around the number are accepted. An empty or non-numeric text throws, and the handler in
// Nota turns that into a notice.
int decimalValue(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("número inválido: " + text.toStdString());
    return value;
}

QString notePage(const QString& body)
{
    // Head and tail are built on the first call and kept, so the head must hold the text-size
    // placeholder and not a size, which can change between calls.
    static const QString head =
        QStringLiteral("<html><head>") + ViewportLine() + ViewScript() +
        QStringLiteral("<style type=\"text/css\">a:link{text-decoration: none;}</style>") +
        BodyStyle() + QStringLiteral("</head><body>") +
        TextBlockOpen(QStringLiteral("id_div_nota"));
    static const QString tail = TextBlockClose() + QStringLiteral("</body></html>");
    return head + body + tail;
}

// A key field of the note link: one to nine digits.
bool allDigits(const QString& text)
{
    // Nine digits reach 999999999 at most, so the unchecked toLongLong calls in ShowNota cannot
    // overflow. Leading zeros do no harm: "0012" is bound as 12.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString Nota(const QString& p_desc_realce, const QString& p_parte, const QString& p_secao,
             const QString& p_capitulo, const QString& p_numero, Notices& notices)
{
    QString text = p_desc_realce;
    try {
        const int searches = openingCount(text);
        NoteKey key;
        bool keyRead = false;

        // Each search starts after the previous "(" and so also runs over the links already
        // written; they hold no "(".
        qsizetype from = 0;
        for (int n = 0; n < searches; ++n) {
            const qsizetype c = text.indexOf(u'(', from);
            if (c < 0)
                break;
            from = c + 1;
            const int digits = noteDigitsAt(text, c);
            if (digits == 0)
                continue;
            // The position is read at the first note found, so a paragraph without notes raises no
            // error over its numbers. Later notes reuse the key and change only key.nota.
            if (!keyRead) {
                key.parte = decimalValue(p_parte);
                key.secao = decimalValue(p_secao);
                key.capitulo = decimalValue(p_capitulo);
                key.numero = decimalValue(p_numero);
                keyRead = true;
            }
            const QString number = text.mid(c + 1, digits);
            key.nota = number.toInt();
            const QString link = QStringLiteral("<label style=\"color:blue;\"><a href=\"") +
                                 noteLink(key) + QStringLiteral("\">") + number +
                                 QStringLiteral("</a></label>");
            // Only the digits are replaced, so both parentheses stay outside the link. The
            // insertion starts at `from`, which therefore remains a valid place to search on from.
            text.replace(c + 1, digits, link);
        }
    } catch (const std::exception& e) {
        notices.Toast(QStringLiteral("Erro[P19]: ") + QString::fromUtf8(e.what()), 3000);
    }
    return text;
}

QString ShowNota(Connections& cnx, SharedState& state, const QString& p_parte,
                 const QString& p_secao, const QString& p_capitulo, const QString& p_nota)
{
    QString page;
    {
        // The enclosing block ends the life of this object before the text size is applied, but
        // after the handler below has used the exception.
        CloseOnExit close(cnx, QStringLiteral("ShowNota"));
        try {
            if (!cnx.AbreConexao()) {
                page = kFalhaConexaoPagina;
            } else {
                QString body;
                // A field that is not a number cites no note: no statement is built from it.
                if (allDigits(p_parte) && allDigits(p_secao) && allDigits(p_capitulo) &&
                    allDigits(p_nota)) {
                    Query& q = cnx.FDCons;
                    q.Close();
                    q.SetSql(QStringLiteral(
                        "SELECT * FROM QLX_TB_NOTAS  WHERE PAR_CODIGO = :par AND SEC_CODIGO = "
                        ":sec AND CAP_CODIGO = :cap AND NOT_CODIGO = :nota"));
                    q.Bind(QStringLiteral(":par"), p_parte.toLongLong());
                    q.Bind(QStringLiteral(":sec"), p_secao.toLongLong());
                    q.Bind(QStringLiteral(":cap"), p_capitulo.toLongLong());
                    q.Bind(QStringLiteral(":nota"), p_nota.toLongLong());
                    q.Open();
                    for (q.First(); !q.Eof(); q.Next())
                        body += q.FieldAsString(QStringLiteral("NOT_DESCRICAO"));
                    // The row count decides, not the text: a note whose description is empty gives
                    // an empty body and no message.
                    if (q.RecordCount() == 0)
                        body = QStringLiteral("Nenhum registro encontrado!");
                } else {
                    body = QStringLiteral("Nenhum registro encontrado!");
                }
                page = notePage(body);
            }
        } catch (const std::exception& e) {
            page = kFalhaNotaPagina + QStringLiteral(". Erro: ") + QString::fromUtf8(e.what());
        }
    }
    // Failure pages pass through here as well, so the page has a single way out.
    return ApplyTextSize(page, state.v_tam_letra_web_str);
}

} // namespace fidario
