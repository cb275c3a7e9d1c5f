#include "core/text_normalisation.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>

namespace fidario
{

namespace
{

struct EntityRow {
    char16_t character;
    const char* entity;
};

// The full entity table, in the order its rows are applied. Order matters: the capital row of
// each pair comes first, and "&" comes after every row whose entity it escapes on encode.
constexpr std::array<EntityRow, 67> kEntityTable{{
    {u'Á', "&Aacute;"}, {u'á', "&aacute;"}, {u'Â', "&Acirc;"},  {u'â', "&acirc;"},
    {u'À', "&Agrave;"}, {u'à', "&agrave;"}, {u'Å', "&Aring;"},  {u'å', "&aring;"},
    {u'Ã', "&Atilde;"}, {u'ã', "&atilde;"}, {u'Ä', "&Auml;"},   {u'ä', "&auml;"},
    {u'Æ', "&AElig;"},  {u'æ', "&aelig;"},  {u'É', "&Eacute;"}, {u'é', "&eacute;"},
    {u'Ê', "&Ecirc;"},  {u'ê', "&ecirc;"},  {u'È', "&Egrave;"}, {u'è', "&egrave;"},
    {u'Ë', "&Euml;"},   {u'ë', "&euml;"},   {u'Ð', "&ETH;"},    {u'ð', "&eth;"},
    {u'Í', "&Iacute;"}, {u'í', "&iacute;"}, {u'Î', "&Icirc;"},  {u'î', "&icirc;"},
    {u'Ì', "&Igrave;"}, {u'ì', "&igrave;"}, {u'Ï', "&Iuml;"},   {u'ï', "&iuml;"},
    {u'Ó', "&Oacute;"}, {u'ó', "&oacute;"}, {u'Ô', "&Ocirc;"},  {u'ô', "&ocirc;"},
    {u'Ò', "&Ograve;"}, {u'ò', "&ograve;"}, {u'Ø', "&Oslash;"}, {u'ø', "&oslash;"},
    {u'Õ', "&Otilde;"}, {u'õ', "&otilde;"}, {u'Ö', "&Ouml;"},   {u'ö', "&ouml;"},
    {u'Ú', "&Uacute;"}, {u'ú', "&uacute;"}, {u'Û', "&Ucirc;"},  {u'û', "&ucirc;"},
    {u'Ù', "&Ugrave;"}, {u'ù', "&ugrave;"}, {u'Ü', "&Uuml;"},   {u'ü', "&uuml;"},
    {u'Ç', "&Ccedil;"}, {u'ç', "&ccedil;"}, {u'Ñ', "&Ntilde;"}, {u'ñ', "&ntilde;"},
    {u'<', "&lt;"},     {u'>', "&gt;"},     {u'&', "&amp;"},    {u'"', "&quot;"},
    {u'®', "&reg;"},    {u'©', "&copy;"},   {u'Ý', "&Yacute;"}, {u'ý', "&yacute;"},
    {u'Þ', "&THORN;"},  {u'þ', "&thorn;"},  {u'ß', "&szlig;"},
}};

// Index of the "&" row: rows before it have their entity escaped again on encode, and on
// decode the rows after it also see the "&" that "&amp;" turned into.
constexpr int kAmpersandRow = 58;

// The search folding table: capital letter, lower-case letter, lower-case entity.
struct FoldRow {
    char16_t capital;
    char16_t lower;
    const char* entity;
};

constexpr std::array<FoldRow, 26> kFoldTable{{
    {u'Á', u'á', "&aacute;"}, {u'Â', u'â', "&acirc;"},  {u'À', u'à', "&agrave;"},
    {u'Å', u'å', "&aring;"},  {u'Ã', u'ã', "&atilde;"}, {u'Ä', u'ä', "&auml;"},
    {u'É', u'é', "&eacute;"}, {u'Ê', u'ê', "&ecirc;"},  {u'È', u'è', "&egrave;"},
    {u'Ë', u'ë', "&euml;"},   {u'Í', u'í', "&iacute;"}, {u'Î', u'î', "&icirc;"},
    {u'Ì', u'ì', "&igrave;"}, {u'Ï', u'ï', "&iuml;"},   {u'Ó', u'ó', "&oacute;"},
    {u'Ô', u'ô', "&ocirc;"},  {u'Ò', u'ò', "&ograve;"}, {u'Õ', u'õ', "&otilde;"},
    {u'Ö', u'ö', "&ouml;"},   {u'Ú', u'ú', "&uacute;"}, {u'Û', u'û', "&ucirc;"},
    {u'Ù', u'ù', "&ugrave;"}, {u'Ü', u'ü', "&uuml;"},   {u'Ç', u'ç', "&ccedil;"},
    {u'Ñ', u'ñ', "&ntilde;"}, {u'Ý', u'ý', "&yacute;"},
}};

// The letter-case rule of the tables: two characters match when their upper-case forms are
// equal ("á" matches "Á", "&aacute;" matches "&AACUTE;"). One character maps to one character,
// so "ß" stays "ß".
inline char16_t upperOf(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
    return QChar(c).toUpper().unicode();
}

// Which row replaces a character: for every Latin-1 character, the first row whose character
// has the same upper-case form (-1 for none). Every character of both tables lies in Latin-1;
// a character above it can only match through an upper-case form inside Latin-1.
class RowLookup
{
public:
    template <typename Table, typename CharOf> RowLookup(const Table& table, CharOf charOf)
    {
        m_byUpper.fill(-1);
        for (int i = 0; i < int(table.size()); ++i) {
            const char16_t u = upperOf(charOf(table[i]));
            if (u < 256 && m_byUpper[u] < 0)
                m_byUpper[u] = std::int8_t(i);
        }
        for (int c = 0; c < 256; ++c) {
            const char16_t u = upperOf(char16_t(c));
            m_byChar[c] = u < 256 ? m_byUpper[u] : -1;
        }
    }

    int row(char16_t c) const
    {
        if (c < 256)
            return m_byChar[c];
        const char16_t u = upperOf(c);
        return u < 256 ? m_byUpper[u] : -1;
    }

private:
    std::array<std::int8_t, 256> m_byUpper{};
    std::array<std::int8_t, 256> m_byChar{};
};

// True when the text at pos starts with the ASCII entity, ignoring letter case.
bool entityAt(QStringView text, qsizetype pos, const char* entity)
{
    for (qsizetype i = 0; entity[i] != '\0'; ++i) {
        if (pos + i >= text.size())
            return false;
        if (upperOf(text[pos + i].unicode()) != upperOf(char16_t(entity[i])))
            return false;
    }
    return true;
}

// Replaces every character that has a row by what the row gives (appendRow writes it),
// copying the text between them in one piece. Each row turns a character into ASCII that no
// other row matches, so one pass gives the result of applying the rows one after the other.
template <typename AppendRow>
QString replaceCharacters(const QString& text, const RowLookup& rows, AppendRow appendRow)
{
    QString out;
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const int r = rows.row(data[i].unicode());
        if (r < 0)
            continue;
        if (out.isEmpty())
            out.reserve(size + size / 4 + 16);
        out.append(data + copied, i - copied);
        appendRow(out, r);
        copied = i + 1;
    }
    if (copied == 0)
        return text;
    out.append(data + copied, size - copied);
    return out;
}

// Replaces every entity for which match() gives a character, copying the text between them in
// one piece. Occurrences of different entities never overlap (each is "&", letters and ";"),
// and no character put in can form a new one, so one left-to-right pass gives the result of
// applying the rows one after the other.
template <typename Match> QString replaceEntities(const QString& text, Match match)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (amp >= 0) {
        qsizetype length = 0;
        const QChar c = match(amp, &length);
        if (length > 0) {
            out.append(text.constData() + copied, amp - copied);
            out.append(c);
            copied = amp + length;
        }
        amp = text.indexOf(u'&', amp + std::max<qsizetype>(length, 1));
    }
    out.append(text.constData() + copied, text.size() - copied);
    return out;
}

QString decodeEntityRows(const QString& text, int first, int last)
{
    return replaceEntities(text, [&](qsizetype pos, qsizetype* length) {
        for (int r = first; r < last; ++r) {
            if (entityAt(text, pos, kEntityTable[r].entity)) {
                *length = qsizetype(qstrlen(kEntityTable[r].entity));
                return QChar(kEntityTable[r].character);
            }
        }
        return QChar();
    });
}

QString encodeEntities(const QString& text)
{
    static const RowLookup rows(kEntityTable, [](const EntityRow& r) { return r.character; });
    return replaceCharacters(text, rows, [](QString& out, int r) {
        // The "&" row runs after the rows before it and escapes their "&" once more.
        if (r < kAmpersandRow) {
            out.append(QLatin1String("&amp;"));
            out.append(QLatin1String(kEntityTable[r].entity + 1));
        } else {
            out.append(QLatin1String(kEntityTable[r].entity));
        }
    });
}

QString decodeEntities(const QString& text)
{
    // Rows up to "&amp;" first; the rows after it then also see the "&" that "&amp;" gave
    // ("&amp;quot;" ends as a double quote, "&amp;Aacute;" as "&Aacute;").
    return decodeEntityRows(decodeEntityRows(text, 0, kAmpersandRow + 1), kAmpersandRow + 1,
                            int(kEntityTable.size()));
}

QString foldEncode(const QString& text)
{
    static const RowLookup rows(kFoldTable, [](const FoldRow& r) { return r.capital; });
    return replaceCharacters(
        text, rows, [](QString& out, int r) { out.append(QLatin1String(kFoldTable[r].entity)); });
}

QString foldDecode(const QString& text)
{
    return replaceEntities(text, [&](qsizetype pos, qsizetype* length) {
        for (const FoldRow& row : kFoldTable) {
            if (entityAt(text, pos, row.entity)) {
                *length = qsizetype(qstrlen(row.entity));
                return QChar(row.lower);
            }
        }
        return QChar();
    });
}

bool encodes(const QString& p_acao)
{
    return UpperAscii(p_acao) == QLatin1String("E");
}

} // namespace

QString Acentos(const QString& p_acao, const QString& p_str)
{
    return encodes(p_acao) ? encodeEntities(p_str) : decodeEntities(p_str);
}

QString Ajusta_Acentos_windows(const QString& p_acao, const QString& p_str)
{
    return encodes(p_acao) ? foldEncode(p_str) : foldDecode(p_str);
}

QString AdicionaZeroEsquerda(const QString& p_valor, int p_qtd_zero)
{
    // No value gives no code: padding nothing to "00000" would turn a missing code into "no
    // condition" in a key.
    if (p_valor.isEmpty())
        return p_valor;
    // Blanks are the characters up to the space, control characters included.
    qsizetype begin = 0;
    qsizetype end = p_valor.size();
    while (begin < end && p_valor.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && p_valor.at(end - 1).unicode() <= u' ')
        --end;
    const qsizetype n = end - begin;
    if (n >= p_qtd_zero)
        return p_valor;
    return QString(p_qtd_zero - n, u'0') + p_valor;
}

QString UpperAscii(const QString& p_str)
{
    QString out = p_str;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
    }
    return out;
}

} // namespace fidario
