/*
 * Saves the program's tables and configuration to a one-line text script and restores the user's
 * data from it. Writing runs from BackupScript, which turns rows into INSERT and UPDATE
 * statements, to CriaArquivo, which swaps the finished file in. Restoring reads and parses the
 * whole file, checks its values, and only then opens the database and replaces the tables in one
 * transaction, so a refused file never reaches it. Writer and parser work from the same section
 * and column lists, so editing a list changes both what is written and what is accepted.
 */
#include "core/backup.h"

#include "core/connections.h"
#include "core/database.h"
#include "core/shared_state.h"
#include "core/stored_values.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTime>

#include <array>
#include <vector>

namespace fidario
{

namespace
{

// What a value of a column is written and read as.
enum class Kind {
    Number,   // digits (a decimal point or an exponent where the column holds a real)
    Text,     // a quoted literal with its quotes doubled
    DateTime, // datetime('YYYY-MM-DD HH:MM:SS')
};

// One name serves three ends: the field the writer looks up, the word the parser demands at that
// place, and the column in the restore's own SQL.
struct Column {
    QLatin1StringView name;
    Kind kind;
    // The parser does not look at this flag; it keeps the text in the case the file has.
    bool upper = false; // the writer upper-cases it (mark keys and, in links, kinds)
};

// One section of the file: its marker, its table and the insert's columns in the file's order.
// The configuration section has no columns here: its update has a form of its own.
struct Section {
    QLatin1StringView marker;
    QLatin1StringView table;
    std::vector<Column> columns;
    // The list in BackupContent that receives the section's parsed rows. It is null for the
    // configuration, so code that follows it must first rule that section out.
    QVector<QVariantList> BackupContent::*rows;
};

// The order is part of the file format: Run expects the markers in exactly this sequence, and
// ApplyBackup inserts in it. The column order counts too, because checkValues and the binding in
// ApplyBackup pick values by position.
const std::array<Section, 6>& sections()
{
    static const std::array<Section, 6> table{{
        {QLatin1StringView("ASSSUNTO"),
         QLatin1StringView("QLX_TB_ASSUNTO"),
         {{QLatin1StringView("ASS_CODIGO"), Kind::Number},
          {QLatin1StringView("ASS_DESCRICAO"), Kind::Text}},
         &BackupContent::subjects},
        {QLatin1StringView("FAVORITOS"),
         QLatin1StringView("QLX_TB_FAVORITOS"),
         {{QLatin1StringView("NUM_CODIGO"), Kind::Number}},
         &BackupContent::favorites},
        {QLatin1StringView("MARCA TEXTO"),
         QLatin1StringView("QLX_TB_MARCADOR_TEXTO"),
         {{QLatin1StringView("NUM_CODIGO"), Kind::Number},
          {QLatin1StringView("MCT_URL"), Kind::Text, true},
          {QLatin1StringView("MCT_IND"), Kind::Text}},
         &BackupContent::marks},
        {QLatin1StringView("CONF"), QLatin1StringView("QLX_TB_CONF"), {}, nullptr},
        {QLatin1StringView("FAVORITOS-ASSUNTO"),
         QLatin1StringView("QLX_TB_FAV_ASSUNTO"),
         {{QLatin1StringView("NUM_CODIGO"), Kind::Number},
          {QLatin1StringView("ASS_CODIGO"), Kind::Number}},
         &BackupContent::favoriteLinks},
        {QLatin1StringView("MARCA TEXTO-ASSUNTO"),
         QLatin1StringView("QLX_TB_MARCADOR_ASSUNTO"),
         {{QLatin1StringView("MCT_IND"), Kind::Text, true},
          {QLatin1StringView("MCT_URL"), Kind::Text, true},
          {QLatin1StringView("NUM_CODIGO"), Kind::Number},
          {QLatin1StringView("ASS_CODIGO"), Kind::Number}},
         &BackupContent::markLinks},
    }};
    return table;
}

// Index of the CONF entry in sections(), counted from zero after subjects, favorites and marks.
// Moving an entry above it means changing this number as well.
constexpr size_t kConfSection = 3;

// The assignments of the configuration update, in the order the file holds them.
const std::vector<Column>& confColumns()
{
    // Built once, on the first call. The parser demands this exact sequence, so moving, adding or
    // removing a name makes files written before the change unreadable.
    static const std::vector<Column> columns = [] {
        std::vector<Column> c;
        // Appends a run of columns of one kind. The views stay valid because they point at string
        // literals, which live as long as the program.
        auto add = [&](Kind kind, std::initializer_list<const char*> names) {
            for (const char* n : names)
                c.push_back({QLatin1StringView(n), kind});
        };
        add(Kind::Text, {"CNF_TIPO"});
        add(Kind::Number, {"CNF_INSTAL", "CNF_COMP_WA", "CNF_COMP_MAIL", "CNF_COMP_TWI",
                           "CNF_COMP_FB", "CNF_COMP_IG", "CNF_COMP_SMS", "CNF_Q"});
        add(Kind::DateTime,
            {"CNF_DT_ULT_ALT_COMP_SMS", "CNF_DT_ULT_ALT_COMP_IG", "CNF_DT_ULT_ALT_COMP_FB",
             "CNF_DT_ULT_ALT_COMP_TWI", "CNF_DT_ULT_ALT_COMP_MAIL", "CNF_DT_ULT_ALT_COMP_WA",
             "CNF_DT_ULT_ALT_Q"});
        add(Kind::Number, {"CNF_ACESSO_QWA", "CNF_ACESSO_QWB", "CNF_CRIA_BKP", "CNF_REST_BKP"});
        add(Kind::DateTime, {"CNF_DT_ULT_ALT_ACESSO_QWA", "CNF_DT_ULT_ALT_ACESSO_QWB",
                             "CNF_DT_ULT_ALT_CRIA_BKP", "CNF_DT_ULT_ALT_REST_BKP"});
        add(Kind::Number, {"CNF_COMP_APP_SMS", "CNF_COMP_APP_IG", "CNF_COMP_APP_FB",
                           "CNF_COMP_APP_TWI", "CNF_COMP_APP_MAIL", "CNF_COMP_APP_WA"});
        add(Kind::DateTime, {"CNF_DT_ULT_ALT_COMP_APP_SMS", "CNF_DT_ULT_ALT_COMP_APP_IG",
                             "CNF_DT_ULT_ALT_COMP_APP_FB", "CNF_DT_ULT_ALT_COMP_APP_TWI",
                             "CNF_DT_ULT_ALT_COMP_APP_MAIL", "CNF_DT_ULT_ALT_COMP_APP_WA"});
        add(Kind::Number, {"CNF_HAB_ASS_SIT", "CNF_HAB_MRC_SIT"});
        add(Kind::DateTime, {"CNF_DT_ULT_ALT_HAB_ASS", "CNF_DT_ULT_ALT_HAB_MRC"});
        add(Kind::Number, {"CNF_VERSAO"});
        add(Kind::DateTime, {"CNF_DT_ULT_ALT_VERSAO"});
        return c;
    }();
    return columns;
}

// Columns the restore leaves as the installed program has them.
bool keptOnRestore(QLatin1StringView column)
{
    // The parser still reads and checks these four values but drops them. RestoredConfColumns
    // leaves out their names with this same test, which keeps names and values in step.
    return column == QLatin1StringView("CNF_TIPO") || column == QLatin1StringView("CNF_INSTAL") ||
           column == QLatin1StringView("CNF_VERSAO") ||
           column == QLatin1StringView("CNF_DT_ULT_ALT_VERSAO");
}

// The CNF_CODIGO of the one configuration row a restore updates. The backup itself writes every
// row of the table.
constexpr int kUserConfRow = 3;

// Shared by the writer and normalDateTime, so a date comes back from the file in the form it was
// written.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// ---------------------------------------------------------------------------------------------
// Writer

// Upper-cases a to z only, as the database's UPPER does: the program compares keys with it.
QString upperAscii(QString s)
{
    // Accented letters stay as they are: "café" becomes "CAFé". QString::toUpper would give
    // "CAFÉ", a different key from the one the database's UPPER makes.
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return s;
}

// The text d'água comes out as 'd''água', and lex turns the pair back into one quote. An empty
// text gives ''. Line breaks are copied unchanged, which the parser accepts inside quotes only.
void appendText(QString& out, const QString& text)
{
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == u'\'')
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
}

// A number as its text form; NULL, or a text that is no number, as null so the file stays a
// script the restore reads (the program reads such a value as 0 anyway).
void appendNumber(QString& out, const QVariant& v)
{
    // The type of the stored value decides, not the column's kind, since a numeric column may
    // still hand back text.
    switch (v.typeId()) {
    case QMetaType::LongLong:
        out += QString::number(v.toLongLong());
        return;
    case QMetaType::Double:
        // Gives the fewest digits that read back as the same double, so 0.1 is written as 0.1.
        // Large values may take an exponent, such as 1e+20, which lex understands; a whole real
        // such as 5.0 is written as 5 and returns as an integer.
        out += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::QString: {
        bool ok = false;
        // Text is tried as an integer first and as a real second: " 007 " is written as 7 and
        // "1.5" as 1.5, while "abc" fails both and ends as null.
        const QString t = v.toString().trimmed();
        const qint64 n = t.toLongLong(&ok);
        if (ok) {
            out += QString::number(n);
            return;
        }
        const double d = t.toDouble(&ok);
        if (ok && qIsFinite(d)) {
            out += QString::number(d, 'g', QLocale::FloatingPointShortest);
            return;
        }
        break;
    }
    default:
        break;
    }
    out += QLatin1String("null");
}

void appendValue(QString& out, const Query& q, const Column& c)
{
    // Fields are fetched by name, so the order in which SELECT * returns the columns does not
    // matter.
    const QVariant v = q.Field(c.name);
    if (c.kind == Kind::Number) {
        appendNumber(out, v);
    } else if (c.kind == Kind::Text) {
        const QString text = q.FieldAsString(c.name);
        appendText(out, c.upper ? upperAscii(text) : text);
    } else {
        // A date without a time of day is midnight; a value that is no date-time at all is
        // written as empty.
        const QDateTime d = v.isNull() ? QDateTime() : q.FieldAsDateTime(c.name);
        if (d.isValid()) {
            out += QLatin1String("datetime('");
            out += d.toString(kDateTimeFormat);
            out += QLatin1String("')");
        } else {
            out += QLatin1String("null");
        }
    }
}

// Produces, for example, INSERT INTO QLX_TB_FAV_ASSUNTO(NUM_CODIGO, ASS_CODIGO) VALUES(12,5); with
// nothing after the semicolon. The blanks are free, as the parser skips them between tokens, but
// names, order and punctuation are not.
void appendInsert(QString& out, const Query& q, const Section& s)
{
    out += QLatin1String("INSERT INTO ");
    out += s.table;
    out += QLatin1Char('(');
    for (size_t i = 0; i < s.columns.size(); ++i) {
        if (i)
            out += QLatin1String(", ");
        out += s.columns[i].name;
    }
    out += QLatin1String(") VALUES(");
    for (size_t i = 0; i < s.columns.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        appendValue(out, q, s.columns[i]);
    }
    out += QLatin1String(");");
}

void appendConfUpdate(QString& out, const Query& q)
{
    out += QLatin1String(" UPDATE QLX_TB_CONF  SET");
    const std::vector<Column>& cols = confColumns();
    for (size_t i = 0; i < cols.size(); ++i) {
        out += QLatin1Char(' ');
        out += cols[i].name;
        out += QLatin1String(" = ");
        appendValue(out, q, cols[i]);
        // A comma follows each assignment but the last, which gets a blank, so the list runs
        // straight into WHERE.
        out += i + 1 < cols.size() ? QLatin1Char(',') : QLatin1Char(' ');
    }
    out += QLatin1String(" WHERE CNF_CODIGO = ");
    // The row's code stands at the very end, so the parser has to read all the assignments before
    // it knows whose row it has.
    appendNumber(out, q.Field(QStringLiteral("CNF_CODIGO")));
    out += QLatin1Char(';');
}

QString backupPath(const QString& folder)
{
    // Backup and restore both build the path here, so a restore looks where the last backup was
    // written. The file name is fixed: each new backup in a folder replaces the one before.
    return folder + QLatin1Char('/') + QLatin1String(kBackupFileName);
}

// ---------------------------------------------------------------------------------------------
// Reading a file back

// Why a file is refused; unwinds the parser.
struct Refusal {
    // Worded to stand between the two halves of the message refused() builds: it starts in lower
    // case and has no full stop. The struct is not a std::exception, so ParseBackup has to catch
    // it by its own type.
    QString reason;
};

bool isControlByte(uchar b)
{
    // Bytes from 0x80 up pass, since they belong to UTF-8 sequences or Windows-1252 letters. A
    // zero byte does not, which also turns away UTF-16 files, where plain letters carry one.
    return b < 0x20 && b != '\t' && b != '\r' && b != '\n';
}

// Windows-1252: Latin-1 but for 0x80-0x9F. The five bytes the code page leaves undefined map
// to the control characters of the same value, as Windows itself reads them.
QString fromWindows1252(QByteArrayView bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // One byte gives exactly one character, so the length is known beforehand and the loop fills
    // every slot of the uninitialized string.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (const char ch : bytes) {
        // char may be signed. Without the cast, bytes from 0x80 up would be negative, miss the
        // range test and turn into wrong characters.
        const auto b = static_cast<uchar>(ch);
        *p++ = (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

// The file's text: UTF-8 when its bytes are UTF-8 (with or without a byte-order mark), else
// Windows-1252, as older versions wrote it.
QString decodeText(const QByteArray& bytes)
{
    QByteArrayView body(bytes);
    const bool bom = body.startsWith("\xEF\xBB\xBF");
    if (bom)
        body = body.sliced(3);
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (isControlByte(static_cast<uchar>(body[i])))
            throw Refusal{QStringLiteral("o arquivo não é um backup em texto (tem bytes de um "
                                         "arquivo binário)")};
    }
    // Stateless makes a sequence cut off at the end count as an error at once; otherwise the
    // decoder would wait for more bytes and report none.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    if (bom)
        throw Refusal{QStringLiteral("o arquivo está danificado (começa como UTF-8, mas os seus "
                                     "bytes não são UTF-8)")};
    // Reached when the bytes are not UTF-8, as with a lone 0xE9 followed by a plain letter. This
    // step cannot fail, as each byte value has a character; plain ASCII files never get here,
    // since they are valid UTF-8 already.
    return fromWindows1252(body);
}

bool isDigit(QChar c)
{
    // QChar::isDigit would also accept the digits of other scripts, which the file's grammar does
    // not have.
    return c >= u'0' && c <= u'9';
}

bool isWordStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || isDigit(c);
}

// "YYYY-MM-DD HH:MM:SS" (or a date alone, midnight) naming a real moment; empty otherwise.
QString normalDateTime(const QString& text)
{
    const QStringView t(text);
    // Positions count from the start of the whole text. Running past the end gives false, so
    // callers may ask for places a short text does not have.
    auto digitsAt = [&](qsizetype from, qsizetype count) {
        for (qsizetype i = from; i < from + count; ++i)
            if (i >= t.size() || !isDigit(t[i]))
                return false;
        return true;
    };
    // The length is tested first because t[4] and t[7] are then read without a check of their own.
    if (t.size() < 10 || !digitsAt(0, 4) || t[4] != u'-' || !digitsAt(5, 2) || t[7] != u'-' ||
        !digitsAt(8, 2))
        return {};
    const QDate date(t.first(4).toInt(), t.sliced(5, 2).toInt(), t.sliced(8, 2).toInt());
    QTime time(0, 0, 0);
    const QStringView rest = t.sliced(10);
    // The rest is a blank plus the eight characters of HH:MM:SS, nine in all. digitsAt counts from
    // the start of the text, so its 11, 14 and 17 are rest's 1, 4 and 7.
    if (rest.size() == 9 && rest[0] == u' ' && digitsAt(11, 2) && rest[3] == u':' &&
        digitsAt(14, 2) && rest[6] == u':' && digitsAt(17, 2)) {
        time =
            QTime(rest.sliced(1, 2).toInt(), rest.sliced(4, 2).toInt(), rest.sliced(7, 2).toInt());
    } else if (!rest.isEmpty() && rest != u" ") {
        // Older versions wrote a blank and nothing after a date without a time of day.
        return {};
    }
    // The shape alone is not enough: 2023-02-30 and 24:00:00 have the right digits but name no
    // real day or time.
    if (!date.isValid() || !time.isValid())
        return {};
    // Writing the value anew gives one form for all: "2024-05-01", with or without a blank behind
    // it, becomes "2024-05-01 00:00:00".
    return QDateTime(date, time).toString(kDateTimeFormat);
}

// A hand-written reader of exactly the statements the writer makes. Nothing of the file is
// ever given to the database as SQL; the values come out as data to bind.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    BackupContent Run()
    {
        // Tested before any token is read, so that a foreign file gets this message and not one
        // about some odd character inside it.
        if (!m_text.startsWith(QLatin1String("/*")))
            throw Refusal{QStringLiteral("o arquivo não é um backup do programa (não começa com "
                                         "/*ASSSUNTO*/)")};
        BackupContent content;
        bool haveUserConf = false;
        const auto& all = sections();
        // Every section must appear once and in order, though it may hold no statements. Any token
        // but a word ends the inner loop and is judged by the next expectMarker or by the end
        // check below.
        for (size_t i = 0; i < all.size(); ++i) {
            expectMarker(all[i]);
            while (peek().type == Tok::Word) {
                if (i == kConfSection) {
                    // A fresh list for each row, so the values of a row that is skipped do not mix
                    // with the user's.
                    QVariantList values;
                    const QVariant code = readConfUpdate(values);
                    // The type is compared as well as the number: a null code, or one written as
                    // 3.0, does not count as the user's row. A skipped row has still been parsed
                    // in full, so damage in it refuses the file.
                    if (code.typeId() != QMetaType::LongLong || code.toLongLong() != kUserConfRow)
                        continue; // the publisher's rows are never restored
                    if (haveUserConf)
                        throw Refusal{QStringLiteral("o arquivo traz duas vezes a configuração do "
                                                     "usuário")};
                    haveUserConf = true;
                    content.userConfiguration = values;
                } else {
                    (content.*(all[i].rows)).push_back(readInsert(all[i]));
                }
            }
        }
        const Token end = next();
        if (end.type == Tok::Marker)
            unknownSection(end);
        if (end.type != Tok::End)
            notABackupStatement(end.at);
        // An empty table is a normal state and passes. The user's configuration row is not
        // optional, because ApplyBackup needs a value for each column it sets.
        if (!haveUserConf)
            throw Refusal{QStringLiteral("o arquivo não traz a configuração do usuário")};
        return content;
    }

private:
    enum class Tok { End, Word, Number, String, Marker, Punct };
    struct Token {
        Tok type = Tok::End;
        // A view into m_text, not a copy. For a string it is the literal as written, quotes
        // included, which is what the messages show.
        QStringView text; // the word, number, punctuation or marker name
        QString value;    // a string's content, its doubled quotes made single
        // Counted from zero in the decoded text, after any byte-order mark; the messages add one.
        qsizetype at = 0; // where it starts
    };

    // Never returning lets lex and readValue end on a call to this without a return value of their
    // own.
    [[noreturn]] void damaged(const QString& what, qsizetype at) const
    {
        throw Refusal{QStringLiteral("o arquivo está danificado (%1, no caractere %2)")
                          .arg(what, QString::number(at + 1))};
    }

    [[noreturn]] void notABackupStatement(qsizetype from) const
    {
        // Shows at most 60 characters from the start of the statement, with runs of white space
        // made single, and adds the ellipsis only when the text goes on.
        QString shown = m_text.mid(from, 60).simplified();
        if (from + 60 < m_text.size())
            shown += QStringLiteral("…");
        throw Refusal{QStringLiteral("o arquivo traz um comando que um backup não tem, no "
                                     "caractere %1: «%2»")
                          .arg(QString::number(from + 1), shown)};
    }

    [[noreturn]] void unknownSection(const Token& t) const
    {
        throw Refusal{QStringLiteral("o arquivo traz uma seção desconhecida, /*%1*/, no caractere "
                                     "%2: é de uma versão mais nova do programa ou está "
                                     "danificado")
                          .arg(t.text.toString(), QString::number(t.at + 1))};
    }

    // Reads one token and leaves m_pos just behind it. At the end of the text it returns End
    // however often it is called.
    Token lex()
    {
        const QStringView s(m_text);
        while (m_pos < s.size() && (s[m_pos] == u' ' || s[m_pos] == u'\t'))
            ++m_pos;
        Token t;
        t.at = m_pos;
        if (m_pos >= s.size())
            return t;
        const QChar c = s[m_pos];
        // ParseBackup has already taken off the final line end, so a break met between tokens
        // means a second line. Breaks inside quotes are consumed by the string branch and never
        // come here.
        if (c == u'\r' || c == u'\n')
            damaged(QStringLiteral("uma quebra de linha no meio da linha"), m_pos);
        if (c == u'/' && m_pos + 1 < s.size() && s[m_pos + 1] == u'*') {
            const qsizetype close = s.indexOf(u"*/", m_pos + 2);
            if (close < 0)
                damaged(QStringLiteral("uma marca de seção sem fim"), m_pos);
            t.type = Tok::Marker;
            t.text = s.sliced(m_pos + 2, close - m_pos - 2);
            m_pos = close + 2;
            return t;
        }
        if (isWordStart(c)) {
            const qsizetype from = m_pos;
            while (m_pos < s.size() && isWordChar(s[m_pos]))
                ++m_pos;
            t.type = Tok::Word;
            t.text = s.sliced(from, m_pos - from);
            return t;
        }
        // A minus counts only directly before a digit; standing alone it falls through to the
        // unexpected character at the end.
        if (isDigit(c) || (c == u'-' && m_pos + 1 < s.size() && isDigit(s[m_pos + 1]))) {
            const qsizetype from = m_pos++;
            auto digits = [&] {
                while (m_pos < s.size() && isDigit(s[m_pos]))
                    ++m_pos;
            };
            digits();
            // The point is taken only with a digit after it. In "1." it stays behind and the check
            // further down refuses it.
            if (m_pos + 1 < s.size() && s[m_pos] == u'.' && isDigit(s[m_pos + 1])) {
                ++m_pos;
                digits();
            }
            if (m_pos < s.size() && (s[m_pos] == u'e' || s[m_pos] == u'E')) {
                // Looks ahead with e and moves m_pos only once a digit is found: "1e+20" is taken
                // whole, while "1e" leaves its letter for the check below.
                qsizetype e = m_pos + 1;
                if (e < s.size() && (s[e] == u'+' || s[e] == u'-'))
                    ++e;
                if (e < s.size() && isDigit(s[e])) {
                    m_pos = e;
                    digits();
                }
            }
            // Without this, "12abc" would split into a number and a word, and "1.2.3" into a
            // number and stray characters. Either is refused as a whole.
            if (m_pos < s.size() && (isWordChar(s[m_pos]) || s[m_pos] == u'.'))
                notABackupStatement(from);
            t.type = Tok::Number;
            t.text = s.sliced(from, m_pos - from);
            return t;
        }
        if (c == u'\'') {
            const qsizetype from = m_pos++;
            QString value;
            // Each pass copies up to the next quote. For 'd''água' the first pass adds d, finds
            // the quote doubled, adds one and goes on; the second adds água, finds a single quote
            // and stops. For '' the value stays empty.
            for (;;) {
                const qsizetype q = s.indexOf(u'\'', m_pos);
                if (q < 0)
                    throw Refusal{QStringLiteral("o arquivo está cortado ou danificado (um texto "
                                                 "entre aspas começa no caractere %1 e não "
                                                 "termina)")
                                      .arg(from + 1)};
                value += s.sliced(m_pos, q - m_pos);
                m_pos = q + 1;
                if (m_pos < s.size() && s[m_pos] == u'\'') {
                    value += QLatin1Char('\'');
                    ++m_pos;
                    continue;
                }
                break;
            }
            t.type = Tok::String;
            t.value = std::move(value);
            t.text = s.sliced(from, m_pos - from);
            return t;
        }
        if (c == u'(' || c == u')' || c == u',' || c == u';' || c == u'=') {
            t.type = Tok::Punct;
            t.text = s.sliced(m_pos++, 1);
            return t;
        }
        damaged(QStringLiteral("um caractere inesperado, «%1»").arg(c), m_pos);
    }

    Token next()
    {
        // A peeked token has already moved m_pos past itself, so it must be handed out before
        // lexing again or it would be skipped.
        if (m_peeked) {
            m_peeked = false;
            return m_ahead;
        }
        return lex();
    }

    const Token& peek()
    {
        // Looks one token ahead at most. The reference is to m_ahead, which a later peek
        // overwrites, so callers copy what they need from it.
        if (!m_peeked) {
            m_ahead = lex();
            m_peeked = true;
        }
        return m_ahead;
    }

    void expectMarker(const Section& s)
    {
        const Token t = next();
        if (t.type == Tok::Marker) {
            // Markers must match letter for letter, case and blanks included, unlike the words of
            // a statement.
            if (t.text == s.marker)
                return;
            // A marker known from elsewhere in the list means sections out of order, hence damage;
            // a name not in the list gets the message about a newer version.
            for (const Section& other : sections())
                if (t.text == other.marker)
                    damaged(QStringLiteral("a seção /*%1*/ fora do lugar").arg(t.text), t.at);
            unknownSection(t);
        }
        if (t.type == Tok::End)
            throw Refusal{QStringLiteral("o arquivo está cortado (termina antes da seção "
                                         "/*%1*/)")
                              .arg(s.marker)};
        notABackupStatement(t.at);
    }

    // Every token of a statement: a mismatch anywhere refuses the statement as a whole.
    void expect(qsizetype statementAt, Tok type, QLatin1StringView text)
    {
        const Token t = next();
        // Case does not matter, so "insert into" passes too. The error points at the start of the
        // statement, not at the token that failed.
        if (t.type != type || t.text.compare(text, Qt::CaseInsensitive) != 0)
            notABackupStatement(statementAt);
    }

    QVariant readValue(qsizetype statementAt, Kind kind)
    {
        const Token t = next();
        // Null is accepted for each kind and becomes an empty QVariant. Whether a column may hold
        // one is left to checkValues and the database.
        if (t.type == Tok::Word && t.text.compare(u"null", Qt::CaseInsensitive) == 0)
            return QVariant();
        if (kind == Kind::Number && t.type == Tok::Number) {
            bool ok = false;
            // The spelling decides the type: 5 becomes an integer, 5.0 and 5e0 become reals.
            const bool real =
                t.text.contains(u'.') || t.text.contains(u'e') || t.text.contains(u'E');
            if (!real) {
                // An integer beyond 64 bits, such as 9223372036854775808, is refused here; turning
                // it into a double would silently round it.
                const qint64 n = t.text.toLongLong(&ok);
                if (ok)
                    return QVariant(n);
                damaged(QStringLiteral("um número grande demais"), t.at);
            }
            const double d = t.text.toDouble(&ok);
            if (ok && qIsFinite(d))
                return QVariant(d);
            damaged(QStringLiteral("um número inválido"), t.at);
        }
        if (kind == Kind::Text && t.type == Tok::String)
            return QVariant(t.value);
        if (kind == Kind::DateTime && t.type == Tok::Word &&
            t.text.compare(u"datetime", Qt::CaseInsensitive) == 0) {
            // The call is taken apart token by token and only its text is kept, in normal form.
            // The date function named in the file is never run.
            expect(statementAt, Tok::Punct, QLatin1StringView("("));
            const Token literal = next();
            if (literal.type != Tok::String)
                notABackupStatement(statementAt);
            const QString value = normalDateTime(literal.value);
            if (value.isEmpty())
                damaged(QStringLiteral("uma data inválida, %1").arg(literal.text), literal.at);
            expect(statementAt, Tok::Punct, QLatin1StringView(")"));
            return QVariant(value);
        }
        notABackupStatement(statementAt);
    }

    QVariantList readInsert(const Section& s)
    {
        // Peeking gives the statement's position for error messages and leaves its first word for
        // the expect that follows.
        const qsizetype at = peek().at;
        expect(at, Tok::Word, QLatin1StringView("INSERT"));
        expect(at, Tok::Word, QLatin1StringView("INTO"));
        expect(at, Tok::Word, s.table);
        expect(at, Tok::Punct, QLatin1StringView("("));
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i)
                expect(at, Tok::Punct, QLatin1StringView(","));
            // The names must be those of the section, in its order. That is why the values can be
            // stored as a bare list, matched to columns by position alone.
            expect(at, Tok::Word, s.columns[i].name);
        }
        expect(at, Tok::Punct, QLatin1StringView(")"));
        expect(at, Tok::Word, QLatin1StringView("VALUES"));
        expect(at, Tok::Punct, QLatin1StringView("("));
        QVariantList row;
        row.reserve(static_cast<qsizetype>(s.columns.size()));
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i)
                expect(at, Tok::Punct, QLatin1StringView(","));
            row.push_back(readValue(at, s.columns[i].kind));
        }
        expect(at, Tok::Punct, QLatin1StringView(")"));
        expect(at, Tok::Punct, QLatin1StringView(";"));
        return row;
    }

    // Returns the row's code; `restored` gets the values of the columns a restore sets.
    QVariant readConfUpdate(QVariantList& restored)
    {
        const qsizetype at = peek().at;
        expect(at, Tok::Word, QLatin1StringView("UPDATE"));
        expect(at, Tok::Word, QLatin1StringView("QLX_TB_CONF"));
        expect(at, Tok::Word, QLatin1StringView("SET"));
        const std::vector<Column>& cols = confColumns();
        for (size_t i = 0; i < cols.size(); ++i) {
            if (i)
                expect(at, Tok::Punct, QLatin1StringView(","));
            expect(at, Tok::Word, cols[i].name);
            expect(at, Tok::Punct, QLatin1StringView("="));
            // The value is read before the column is tested, because its tokens have to be
            // consumed either way. Only values a restore sets are kept, in the order of
            // RestoredConfColumns.
            const QVariant v = readValue(at, cols[i].kind);
            if (!keptOnRestore(cols[i].name))
                restored.push_back(v);
        }
        expect(at, Tok::Word, QLatin1StringView("WHERE"));
        expect(at, Tok::Word, QLatin1StringView("CNF_CODIGO"));
        expect(at, Tok::Punct, QLatin1StringView("="));
        const QVariant code = readValue(at, Kind::Number);
        expect(at, Tok::Punct, QLatin1StringView(";"));
        return code;
    }

    // A reference, and tokens hold views into the same text, so the string must outlive the
    // parser. The rows returned by Run own their strings and do not depend on it.
    const QString& m_text;
    qsizetype m_pos = 0;
    Token m_ahead;
    bool m_peeked = false;
};

const QString kFalhaRestaurar = QStringLiteral("Não foi possível restaurar o backup: ");
const QString kNadaAlterado = QStringLiteral(". Nenhum dado foi alterado.");

RestoreOutcome refused(const QString& reason)
{
    // The text promises that nothing was changed, so this may be used only before the database is
    // touched or after its transaction was undone.
    return {false, kFalhaRestaurar + reason + kNadaAlterado};
}

QString megabytes(qint64 bytes)
{
    // Counts 1,048,576 bytes to the megabyte, so 1,572,864 bytes read as 1.5.
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Reads the whole file, or says why not. A file over the cap is refused from its size alone.
bool readBackupFile(const QString& path, QByteArray& bytes, QString& reason)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        reason = QStringLiteral("o arquivo %1 não existe").arg(shown);
        return false;
    }
    if (!info.isFile()) {
        reason = QStringLiteral("%1 não é um arquivo").arg(shown);
        return false;
    }
    auto tooLarge = [&](qint64 size) {
        // Megabytes rounded to one place may not tell the two sizes apart: then in bytes.
        QString has = megabytes(size) + QStringLiteral(" MB");
        QString cap = megabytes(kBackupMaxBytes) + QStringLiteral(" MB");
        // A file one byte over the cap rounds to the same figure as the cap itself, and the
        // message would contradict itself without the exact counts.
        if (has == cap) {
            const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
            has = portuguese.toString(size) + QStringLiteral(" bytes");
            cap = portuguese.toString(kBackupMaxBytes) + QStringLiteral(" bytes");
        }
        reason = QStringLiteral("o arquivo %1 tem %2, mais do que os %3 que um backup pode ter")
                     .arg(shown, has, cap);
        return false;
    };
    if (info.size() > kBackupMaxBytes)
        return tooLarge(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason =
            QStringLiteral("o arquivo %1 não pôde ser lido (%2)").arg(shown, file.errorString());
        return false;
    }
    // Asks for one byte more than allowed, so a file that grew after its size was checked is still
    // noticed while memory stays bounded. In that case the message gives the cap plus one, not the
    // full size.
    bytes = file.read(kBackupMaxBytes + 1);
    // A failed read may return part of the bytes or none, so the error is checked before the size;
    // otherwise it could pass for a short or empty file.
    if (file.error() != QFileDevice::NoError) {
        reason =
            QStringLiteral("o arquivo %1 não pôde ser lido (%2)").arg(shown, file.errorString());
        return false;
    }
    if (bytes.size() > kBackupMaxBytes)
        return tooLarge(bytes.size());
    if (bytes.isEmpty()) {
        reason = QStringLiteral("o arquivo %1 está vazio").arg(shown);
        return false;
    }
    return true;
}

QString insertSql(const Section& s)
{
    // For the favorites' links this gives INSERT INTO QLX_TB_FAV_ASSUNTO (NUM_CODIGO, ASS_CODIGO)
    // VALUES (?, ?). The names come from the section table, never from the file.
    QStringList names, marks;
    for (const Column& c : s.columns) {
        names << c.name;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(s.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

// ---------------------------------------------------------------------------------------------

QByteArray BackupScript(Query& query)
{
    // The query object is shared: the cap comes back however this leaves.
    query.SetUnlimitedRows(true);
    // The loop closes each table itself, so the Close here matters when an exception leaves one
    // open.
    const auto restoreCap = qScopeGuard([&] {
        query.Close();
        query.SetUnlimitedRows(false);
    });
    QString out;
    for (size_t i = 0; i < sections().size(); ++i) {
        const Section& s = sections()[i];
        // The marker is written even for a table without rows, because the parser demands every
        // section.
        out += QLatin1String("/*");
        out += s.marker;
        out += QLatin1String("*/ ");
        query.SetSql(QStringLiteral("SELECT * FROM ") + s.table);
        query.Open();
        // 64 characters a row is only a guess that saves regrowing the string; longer rows still
        // fit, as it grows on demand.
        out.reserve(out.size() + query.RecordCount() * 64);
        for (; !query.Eof(); query.Next()) {
            if (i == kConfSection)
                appendConfUpdate(out, query);
            else
                appendInsert(out, query, s);
        }
        query.Close();
    }
    // ParseBackup takes this line end as the sign that the file is whole, so it must stay the last
    // thing written.
    out += QLatin1String("\r\n");
    return out.toUtf8();
}

QString CriaArquivo(const QString& folder, const QByteArray& script)
{
    const QString path = backupPath(folder);
    // The old backup is replaced only once the new one is wholly on disk.
    QSaveFile file(path);
    // Unbuffered, so a disk that takes only part of the bytes is seen here: a buffered flush
    // inside commit() takes a short write for success.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A single write may take only part of the bytes, so the rest is offered again from where it
    // stopped. A result of 0 or -1 ends the loop as a failure; going on after 0 could loop
    // forever.
    for (qint64 done = 0; written && done < script.size();) {
        const qint64 n = file.write(script.constData() + done, script.size() - done);
        written = n > 0;
        done += n;
    }
    if (!written || !file.commit()) {
        // Fetched before cancelWriting, so that the message tells of the failure itself. The
        // caller gets only a text, for success and failure alike.
        const QString error = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Erro [57] ao criar backup: ") + error;
    }
    return QStringLiteral("Backup criado em: ") + QDir::toNativeSeparators(path);
}

QString Backup(Connections& cnx, const SharedState& st)
{
    try {
        if (!cnx.AbreConexao())
            return QStringLiteral("Não foi possível conectar o banco de dados");
        // Created only once the connection is open, and kept until the function returns by
        // whichever path.
        CloseOnExit close(cnx, QStringLiteral("Backup"));
        QByteArray script;
        try {
            // The script is complete in memory before any file is opened, so a failure while
            // reading leaves the previous backup as it was. The inner handler gives such failures
            // a message of their own, apart from file errors.
            script = BackupScript(cnx.FDCons);
        } catch (const std::exception& e) {
            return QStringLiteral("Erro[P56]: Não foi possível ler dados para backup (") +
                   QString::fromUtf8(e.what()) + QLatin1Char(')');
        }
        return CriaArquivo(st.v_caminho_db, script);
    } catch (const std::exception& e) {
        return QStringLiteral("Erro [57] ao criar backup: ") + QString::fromUtf8(e.what());
    }
}

const QStringList& RestoredConfColumns()
{
    // confColumns() has 42 entries and four are kept, which leaves 38 names. Their order must
    // match that of readConfUpdate, since ApplyBackup pairs names and values by index.
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : confColumns())
            if (!keptOnRestore(c.name))
                n << c.name;
        return n;
    }();
    return names;
}

// The rows are the program's own statements; their values must be what the program stores,
// or no page could show them as they are: numbers where numbers go, known kinds of reading and
// addresses of their shape.
void checkValues(const BackupContent& content)
{
    // Rows are counted from zero in the lists and from one in the message. The section name and
    // the problem go into one arg call, so a percent sign inside the problem text is not taken for
    // a placeholder.
    const auto refuse = [](const char* section, qsizetype row, const QString& problem) {
        throw Refusal{QStringLiteral("a linha %1 da secção %2 não é válida: %3")
                          .arg(row + 1)
                          .arg(QLatin1String(section), problem)};
    };
    // Like the next helper, returns an empty string for a valid value and the problem's text
    // otherwise, so each loop refuses at the first text that is not empty.
    const auto number = [](const QVariant& v) {
        return StoredParagraphNumber(v)
                   ? QString()
                   : QStringLiteral("o número de parágrafo \"%1\" não é válido").arg(v.toString());
    };
    const auto subject = [](const QVariant& v) {
        return StoredSubjectCode(v)
                   ? QString()
                   : QStringLiteral("o código de assunto \"%1\" não é válido").arg(v.toString());
    };
    // Only the code is checked; the description is free text.
    for (qsizetype i = 0; i < content.subjects.size(); ++i)
        if (const QString p = subject(content.subjects.at(i).at(0)); !p.isEmpty())
            refuse("ASSSUNTO", i, p);
    for (qsizetype i = 0; i < content.favorites.size(); ++i)
        if (const QString p = number(content.favorites.at(i).at(0)); !p.isEmpty())
            refuse("FAVORITOS", i, p);
    for (qsizetype i = 0; i < content.marks.size(); ++i) {
        const QVariantList& r = content.marks.at(i);
        if (const QString p = StoredMarkProblem(r.at(0), r.at(1), r.at(2)); !p.isEmpty())
            refuse("MARCA TEXTO", i, p);
    }
    for (qsizetype i = 0; i < content.favoriteLinks.size(); ++i) {
        const QVariantList& r = content.favoriteLinks.at(i);
        QString p = number(r.at(0));
        if (p.isEmpty())
            p = subject(r.at(1));
        if (!p.isEmpty())
            refuse("FAVORITOS-ASSUNTO", i, p);
    }
    for (qsizetype i = 0; i < content.markLinks.size(); ++i) {
        const QVariantList& r = content.markLinks.at(i);
        // A link row stores kind, address and number, the reverse of a marks row, so the indexes
        // run 2, 1, 0 to give the same argument order as above.
        QString p = StoredMarkProblem(r.at(2), r.at(1), r.at(0));
        if (p.isEmpty())
            p = subject(r.at(3));
        if (!p.isEmpty())
            refuse("MARCA TEXTO-ASSUNTO", i, p);
    }
}

std::optional<BackupContent> ParseBackup(const QByteArray& bytes, QString& reason)
{
    try {
        if (bytes.isEmpty())
            throw Refusal{QStringLiteral("o arquivo está vazio")};
        QString text = decodeText(bytes);
        // A file of blanks or line breaks alone is reported as empty here, before the line-end
        // test could call it cut short or the parser foreign.
        if (text.trimmed().isEmpty())
            throw Refusal{QStringLiteral("o arquivo está vazio")};
        // One line, whole: a file without its line end was cut short.
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        else
            throw Refusal{QStringLiteral("o arquivo está cortado (falta o fim da linha)")};
        BackupContent content = Parser(text).Run();
        // Runs after the whole file is parsed, so an error of form anywhere is reported before a
        // bad value.
        checkValues(content);
        return content;
    } catch (const Refusal& r) {
        // The reason is set only on refusal. Other exceptions, such as running out of memory, pass
        // through to the caller.
        reason = r.reason;
        return std::nullopt;
    }
}

void ApplyBackup(Database& db, Query& query, const BackupContent& content)
{
    // Takes the write lock at once, so a busy database fails before anything is deleted. It stands
    // outside the try because, if it fails, there is no transaction to roll back.
    db.Exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Links first: a subject still linked cannot be deleted.
        for (const char* table : {"QLX_TB_MARCADOR_ASSUNTO", "QLX_TB_FAV_ASSUNTO",
                                  "QLX_TB_MARCADOR_TEXTO", "QLX_TB_FAVORITOS", "QLX_TB_ASSUNTO"}) {
            query.SetSql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            query.ExecSql();
        }
        // Subjects go in before the links that refer to them: the file's own order.
        for (const Section& s : sections()) {
            // The configuration section has no row list; its values go in through the UPDATE
            // further down.
            if (!s.rows)
                continue;
            const QString sql = insertSql(s);
            for (const QVariantList& row : content.*(s.rows)) {
                query.SetSql(sql);
                // Parameters count from 1 and the row from 0. readInsert guarantees one value for
                // each column, in the order insertSql names them.
                for (qsizetype i = 0; i < row.size(); ++i)
                    query.Bind(static_cast<int>(i + 1), row.at(i));
                query.ExecSql();
            }
        }
        const QStringList& cols = RestoredConfColumns();
        // A list of another length would put values into the wrong columns. ParseBackup always
        // delivers the full set, so this guards against content built some other way; throwing
        // also undoes the deletes above.
        if (content.userConfiguration.size() != cols.size())
            throw DbError("a configuração lida do arquivo está incompleta");
        // The separator closes one assignment and opens the next: A and B join to "A = ?, B", and
        // the tail adds the last " = ?" before WHERE.
        query.SetSql(QStringLiteral("UPDATE QLX_TB_CONF SET ") +
                     cols.join(QStringLiteral(" = ?, ")) +
                     QStringLiteral(" = ? WHERE CNF_CODIGO = %1").arg(kUserConfRow));
        for (qsizetype i = 0; i < cols.size(); ++i)
            query.Bind(static_cast<int>(i + 1), content.userConfiguration.at(i));
        // Any count but one means the user's row is not there to update. The throw rolls back the
        // tables already replaced, so no half restore remains.
        if (query.ExecSql() != 1)
            throw DbError("a configuração do usuário (CNF_CODIGO = 3) não está no banco de dados");
        db.Exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            // The query is closed first, so that it has no statement open when the ROLLBACK runs.
            // A failure in here is swallowed, or it would replace the error that caused it.
            query.Close();
            db.Exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // Closing the connection discards the transaction all the same.
        }
        // Passes on the original exception, so the caller can report why the restore failed.
        throw;
    }
}

RestoreOutcome RestoreBackup(Connections& cnx, const SharedState& st)
{
    try {
        const QString path = backupPath(st.v_caminho_db);
        QByteArray bytes;
        QString reason;
        if (!readBackupFile(path, bytes, reason))
            return refused(reason);
        const std::optional<BackupContent> content = ParseBackup(bytes, reason);
        // The parsed content holds its own copies, so the raw bytes can be freed before the
        // database work starts.
        bytes.clear();
        if (!content)
            return refused(reason);
        if (!cnx.AbreConexao())
            return refused(QStringLiteral("não foi possível conectar o banco de dados"));
        CloseOnExit close(cnx, QStringLiteral("RestauraBackup"));
        try {
            // On failure the transaction has been rolled back before the exception arrives here,
            // which is what lets refused() say that no data was changed.
            ApplyBackup(cnx.FDCnx, cnx.FDCons, *content);
        } catch (const std::exception& e) {
            return refused(QStringLiteral("o banco de dados recusou os dados do arquivo (") +
                           QString::fromUtf8(e.what()) + QLatin1Char(')'));
        }
        return {true, QStringLiteral("Backup restaurado de: ") + QDir::toNativeSeparators(path)};
    } catch (const std::exception& e) {
        // Together with the handler below, keeps exceptions from leaving the function: the caller
        // gets an outcome with a text in each case.
        return refused(QString::fromUtf8(e.what()));
    } catch (...) {
        return refused(QStringLiteral("erro inesperado"));
    }
}

} // namespace fidario
