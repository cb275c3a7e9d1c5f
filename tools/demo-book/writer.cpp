/*
 * Creates an SQLite book database and fills it from an in-memory Book. A Db owns the connection
 * and a Statement borrows it, so statements must be gone before the connection closes. The caller
 * opens a Db, runs CreateSchema, which also inserts the configuration rows, then WriteBook, and
 * may call Close to learn of a failed close. Rows travel as QVariantLists whose order must match
 * the placeholders, and HTML texts are stored beside a plain version made by PlainText. SQLite
 * failures while opening, executing, preparing, binding or stepping become WriteError. No
 * transaction is opened here, so unless the caller begins one, rows written before an error stay
 * in the file.
 */
#include "writer.h"

#include "text_gen.h"

#include <sqlite3.h>

namespace fidario::demo
{

namespace
{

// The message belongs to the connection and a later SQLite call can replace it, so this must be
// called straight after the failing call. The result is a copy and stays valid after the
// connection is closed.
QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

// Opens an existing file as it is or creates a missing one; it never empties a file. Tables left
// from an earlier run therefore make CreateSchema fail, since its CREATE statements have no IF NOT
// EXISTS.
Db::Db(const QString& path)
{
    // SQLite expects the file name in UTF-8, so accented paths must not go through the local 8-bit
    // encoding.
    const QByteArray utf8 = path.toUtf8();
    const int rc = sqlite3_open_v2(utf8.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a connection even when opening fails, and the reason is read
        // from it. The pointer is null only if the connection could not be allocated, hence the
        // fixed text.
        const QString msg = m_db ? lastError(m_db) : QStringLiteral("out of memory");
        // The destructor does not run when a constructor throws, so the half-opened connection has
        // to be released here, after its message was copied. Closing a null pointer does nothing.
        sqlite3_close(m_db);
        m_db = nullptr;
        // The two-argument arg() replaces both markers in one pass, so a path that itself contains
        // "%2" is kept as it is.
        throw WriteError(QStringLiteral("cannot open %1: %2").arg(path, msg).toStdString());
    }
}

Db::~Db()
{
    // The result of the close is ignored because a destructor must not throw. Close() is the way
    // to see such an error; after it succeeds the pointer is null and nothing happens here.
    if (m_db)
        sqlite3_close(m_db);
}

// Closes early and reports failure; a second call does nothing. sqlite3_close refuses with
// SQLITE_BUSY while a prepared statement is still open, so every Statement on this Db must be
// destroyed first. On failure the pointer is kept, which leaves the message readable and lets the
// destructor try again.
void Db::Close()
{
    if (m_db && sqlite3_close(m_db) != SQLITE_OK)
        throw WriteError(lastError(m_db).toStdString());
    m_db = nullptr;
}

// Runs one or several statements separated by semicolons, as the schema scripts need. They run in
// order and stop at the first error; the earlier ones keep their effect unless a transaction is
// open and gets rolled back.
void Db::Exec(const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // sqlite3_exec may leave err null even on failure, for example when memory runs out, so
        // the connection's own message is the fallback.
        const QString msg = err ? QString::fromUtf8(err) : lastError(m_db);
        // The message was allocated by SQLite and must be released with its own function, after
        // the copy above. A null pointer is accepted.
        sqlite3_free(err);
        // The SQL is joined on rather than passed through arg(), so a percent sign in it cannot be
        // taken for a marker.
        throw WriteError(QString(msg + QStringLiteral(" in: ") + sql).toStdString());
    }
}

// Compiles the SQL once for many Run calls. Only the first statement of the text is compiled, as
// the tail pointer is not asked for. The Db is held by reference and must outlive this object. If
// compiling fails, m_stmt stays null and there is nothing to finalize, although the destructor
// will not run.
Statement::Statement(Db& db, const QString& sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db.Handle(), sql.toUtf8().constData(), -1, &m_stmt, nullptr) !=
        SQLITE_OK)
        throw WriteError(
            QString(lastError(db.Handle()) + QStringLiteral(" in: ") + sql).toStdString());
}

Statement::~Statement()
{
    // Finalizing also happens while an exception unwinds, so a failed row does not leave the
    // statement holding the connection open.
    sqlite3_finalize(m_stmt);
}

// Executes the statement for one row. It is meant for statements that return no rows, and can be
// called again after a failure because each run begins with a reset.
void Statement::Run(const QVariantList& values)
{
    // A statement that has been stepped must be reset before new values can be bound. The return
    // value is ignored because it only repeats the error of the previous step, which that run has
    // already thrown.
    sqlite3_reset(m_stmt);
    // A reset keeps the old bindings. Without this line a shorter list would silently reuse values
    // of the previous row; now the unfilled placeholders are NULL.
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc = SQLITE_OK;
        if (v.isNull()) {
            // SQLite counts placeholders from 1 and the list from 0, so values[0] goes to
            // placeholder 1. A list longer than the placeholders fails with SQLITE_RANGE and
            // throws below.
            rc = sqlite3_bind_null(m_stmt, i + 1);
        } else if (v.typeId() == QMetaType::QString) {
            // In Qt 6 a QVariant holding a null QString is not itself null, so it arrives here and
            // is stored as empty text. This matters for the NOT NULL text columns, which would
            // reject NULL.
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes. The array dies at the end of this
            // branch, before sqlite3_step reads the value.
            rc = sqlite3_bind_text(m_stmt, i + 1, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        } else {
            // Everything else is stored as a 64-bit integer. A value that cannot be converted
            // becomes 0 without an error, so a new value type needs its own branch above.
            rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
        }
        if (rc != SQLITE_OK)
            throw WriteError(lastError(m_db.Handle()).toStdString());
    }
    // SQLITE_DONE means the insert finished. Constraint errors such as a duplicate key or NULL in
    // a NOT NULL column appear here, not while binding; a statement that returns a row would also
    // count as failed.
    if (sqlite3_step(m_stmt) != SQLITE_DONE)
        throw WriteError(lastError(m_db.Handle()).toStdString());
}

namespace
{

// Book side. Each hierarchy level has its own table keyed by the codes above it; the view
// QLX_VW_DADOS puts every paragraph together with its whole location. A level a paragraph
// does not lie in (code 0) reads as a placeholder text such as "Sem Secção"; a missing title
// reads as the empty text.
const char* const kBookSchema = R"sql(
CREATE TABLE QLX_TB_PARTE (
    PAR_CODIGO INTEGER NOT NULL PRIMARY KEY,
    PAR_DESCRICAO TEXT NOT NULL,
    PAR_DESC_TEXTO TEXT NOT NULL);
CREATE TABLE QLX_TB_SECAO (
    PAR_CODIGO INTEGER NOT NULL,
    SEC_CODIGO INTEGER NOT NULL,
    SEC_DESCRICAO TEXT NOT NULL,
    SEC_DESC_TEXTO TEXT NOT NULL,
    PRIMARY KEY (PAR_CODIGO, SEC_CODIGO));
CREATE TABLE QLX_TB_CAPITULO (
    PAR_CODIGO INTEGER NOT NULL,
    SEC_CODIGO INTEGER NOT NULL,
    CAP_CODIGO INTEGER NOT NULL,
    CAP_DESCRICAO TEXT NOT NULL,
    CAP_DESC_TEXTO TEXT NOT NULL,
    PRIMARY KEY (PAR_CODIGO, SEC_CODIGO, CAP_CODIGO));
CREATE TABLE QLX_TB_ARTIGO (
    PAR_CODIGO INTEGER NOT NULL,
    SEC_CODIGO INTEGER NOT NULL,
    CAP_CODIGO INTEGER NOT NULL,
    ART_CODIGO INTEGER NOT NULL,
    ART_DESCRICAO TEXT NOT NULL,
    ART_DESC_TEXTO TEXT NOT NULL,
    PRIMARY KEY (PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, ART_CODIGO));
CREATE TABLE QLX_TB_PARAGRAFO (
    PAR_CODIGO INTEGER NOT NULL,
    SEC_CODIGO INTEGER NOT NULL,
    CAP_CODIGO INTEGER NOT NULL,
    ART_CODIGO INTEGER NOT NULL,
    PRG_CODIGO INTEGER NOT NULL,
    PRG_DESCRICAO TEXT NOT NULL,
    PRG_DESC_TEXTO TEXT NOT NULL,
    PRIMARY KEY (PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, ART_CODIGO, PRG_CODIGO));
CREATE TABLE QLX_TB_TOPICO (
    PAR_CODIGO INTEGER NOT NULL,
    SEC_CODIGO INTEGER NOT NULL,
    CAP_CODIGO INTEGER NOT NULL,
    ART_CODIGO INTEGER NOT NULL,
    PRG_CODIGO INTEGER NOT NULL,
    TOP_CODIGO INTEGER NOT NULL,
    TOP_DESCRICAO TEXT NOT NULL,
    TOP_DESC_TEXTO TEXT NOT NULL,
    PRIMARY KEY (PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, ART_CODIGO, PRG_CODIGO, TOP_CODIGO));
CREATE TABLE QLX_TB_TITULO (
    TIT_CODIGO INTEGER NOT NULL PRIMARY KEY,
    TIT_DESCRICAO TEXT NOT NULL,
    TIT_DESC_TEXTO TEXT NOT NULL);
CREATE TABLE QLX_TB_NUMERO (
    NUM_CODIGO INTEGER NOT NULL PRIMARY KEY,
    NUM_DESCRICAO TEXT,
    NUM_DESC_TEXTO TEXT,
    PAR_CODIGO INTEGER NOT NULL,
    SEC_CODIGO INTEGER NOT NULL,
    CAP_CODIGO INTEGER NOT NULL,
    ART_CODIGO INTEGER NOT NULL,
    PRG_CODIGO INTEGER NOT NULL,
    TOP_CODIGO INTEGER NOT NULL,
    TIT_CODIGO INTEGER NOT NULL DEFAULT 0,
    NUM_INTRODUCAO TEXT NOT NULL DEFAULT 'N',
    NUM_RESUMINDO TEXT NOT NULL DEFAULT 'N');
CREATE INDEX QLX_IX_NUMERO_LOCAL ON QLX_TB_NUMERO
    (PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, ART_CODIGO, PRG_CODIGO, TOP_CODIGO);
CREATE INDEX QLX_IX_NUMERO_TITULO ON QLX_TB_NUMERO (TIT_CODIGO);
CREATE TABLE QLX_TB_NOTAS (
    PAR_CODIGO INTEGER NOT NULL,
    SEC_CODIGO INTEGER NOT NULL,
    CAP_CODIGO INTEGER NOT NULL,
    NOT_CODIGO INTEGER NOT NULL,
    NOT_DESCRICAO TEXT NOT NULL,
    NOT_DESC_TEXTO TEXT NOT NULL,
    PRIMARY KEY (PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, NOT_CODIGO));
CREATE VIEW QLX_VW_DADOS AS
SELECT N.NUM_CODIGO, N.NUM_DESCRICAO, N.NUM_DESC_TEXTO, N.NUM_INTRODUCAO, N.NUM_RESUMINDO,
    N.PAR_CODIGO,
    CASE WHEN N.PAR_CODIGO = 0 THEN 'Prólogo' ELSE P.PAR_DESCRICAO END AS PAR_DESCRICAO,
    CASE WHEN N.PAR_CODIGO = 0 THEN 'Prólogo' ELSE P.PAR_DESC_TEXTO END AS PAR_DESC_TEXTO,
    N.SEC_CODIGO,
    CASE WHEN N.SEC_CODIGO = 0 THEN 'Sem Secção' ELSE S.SEC_DESCRICAO END AS SEC_DESCRICAO,
    CASE WHEN N.SEC_CODIGO = 0 THEN 'Sem Secção' ELSE S.SEC_DESC_TEXTO END AS SEC_DESC_TEXTO,
    N.CAP_CODIGO,
    CASE WHEN N.CAP_CODIGO = 0 THEN 'Sem Capítulo' ELSE C.CAP_DESCRICAO END AS CAP_DESCRICAO,
    CASE WHEN N.CAP_CODIGO = 0 THEN 'Sem Capítulo' ELSE C.CAP_DESC_TEXTO END AS CAP_DESC_TEXTO,
    N.ART_CODIGO,
    CASE WHEN N.ART_CODIGO = 0 THEN 'Sem Artigo' ELSE A.ART_DESCRICAO END AS ART_DESCRICAO,
    CASE WHEN N.ART_CODIGO = 0 THEN 'Sem Artigo' ELSE A.ART_DESC_TEXTO END AS ART_DESC_TEXTO,
    N.PRG_CODIGO,
    CASE WHEN N.PRG_CODIGO = 0 THEN 'Sem Parágrafo' ELSE G.PRG_DESCRICAO END AS PRG_DESCRICAO,
    CASE WHEN N.PRG_CODIGO = 0 THEN 'Sem Parágrafo' ELSE G.PRG_DESC_TEXTO END AS PRG_DESC_TEXTO,
    N.TOP_CODIGO,
    CASE WHEN N.TOP_CODIGO = 0 THEN 'Sem Tópico' ELSE O.TOP_DESCRICAO END AS TOP_DESCRICAO,
    CASE WHEN N.TOP_CODIGO = 0 THEN 'Sem Tópico' ELSE O.TOP_DESC_TEXTO END AS TOP_DESC_TEXTO,
    N.TIT_CODIGO,
    COALESCE(T.TIT_DESCRICAO, '') AS TIT_DESCRICAO,
    COALESCE(T.TIT_DESC_TEXTO, '') AS TIT_DESC_TEXTO
FROM QLX_TB_NUMERO N
LEFT JOIN QLX_TB_PARTE P ON P.PAR_CODIGO = N.PAR_CODIGO
LEFT JOIN QLX_TB_SECAO S ON S.PAR_CODIGO = N.PAR_CODIGO AND S.SEC_CODIGO = N.SEC_CODIGO
LEFT JOIN QLX_TB_CAPITULO C ON C.PAR_CODIGO = N.PAR_CODIGO AND C.SEC_CODIGO = N.SEC_CODIGO
    AND C.CAP_CODIGO = N.CAP_CODIGO
LEFT JOIN QLX_TB_ARTIGO A ON A.PAR_CODIGO = N.PAR_CODIGO AND A.SEC_CODIGO = N.SEC_CODIGO
    AND A.CAP_CODIGO = N.CAP_CODIGO AND A.ART_CODIGO = N.ART_CODIGO
LEFT JOIN QLX_TB_PARAGRAFO G ON G.PAR_CODIGO = N.PAR_CODIGO AND G.SEC_CODIGO = N.SEC_CODIGO
    AND G.CAP_CODIGO = N.CAP_CODIGO AND G.ART_CODIGO = N.ART_CODIGO
    AND G.PRG_CODIGO = N.PRG_CODIGO
LEFT JOIN QLX_TB_TOPICO O ON O.PAR_CODIGO = N.PAR_CODIGO AND O.SEC_CODIGO = N.SEC_CODIGO
    AND O.CAP_CODIGO = N.CAP_CODIGO AND O.ART_CODIGO = N.ART_CODIGO
    AND O.PRG_CODIGO = N.PRG_CODIGO AND O.TOP_CODIGO = N.TOP_CODIGO
LEFT JOIN QLX_TB_TITULO T ON T.TIT_CODIGO = N.TIT_CODIGO;

CREATE TABLE QLX_TB_TEMA (
    TEM_CODIGO INTEGER NOT NULL PRIMARY KEY,
    TEM_DESCRICAO TEXT NOT NULL);
CREATE TABLE QLX_TB_SUBTEMA (
    TEM_CODIGO INTEGER NOT NULL,
    STE_CODIGO INTEGER,
    STE_DESCRICAO TEXT,
    STE_CODIGO_PAI INTEGER);
CREATE UNIQUE INDEX QLX_IX_SUBTEMA ON QLX_TB_SUBTEMA (STE_CODIGO);
CREATE INDEX QLX_IX_SUBTEMA_TEMA ON QLX_TB_SUBTEMA (TEM_CODIGO);
CREATE TABLE QLX_TB_SUBTEMA_NUMERO (
    TEM_CODIGO INTEGER NOT NULL,
    STE_CODIGO INTEGER NOT NULL,
    NUM_CODIGO INTEGER NOT NULL,
    PRIMARY KEY (TEM_CODIGO, STE_CODIGO, NUM_CODIGO));
CREATE INDEX QLX_IX_SUBTEMA_NUMERO_STE ON QLX_TB_SUBTEMA_NUMERO (STE_CODIGO);
CREATE INDEX QLX_IX_SUBTEMA_NUMERO_NUM ON QLX_TB_SUBTEMA_NUMERO (NUM_CODIGO);
CREATE VIEW QLX_VW_TEMA_SUBTEMA AS
SELECT T.TEM_CODIGO, S.STE_CODIGO, T.TEM_DESCRICAO, S.STE_DESCRICAO
FROM QLX_TB_TEMA T JOIN QLX_TB_SUBTEMA S ON S.TEM_CODIGO = T.TEM_CODIGO
WHERE S.STE_CODIGO IS NOT NULL
UNION ALL
SELECT T.TEM_CODIGO, 0, T.TEM_DESCRICAO, '' FROM QLX_TB_TEMA T;

CREATE TABLE QLX_TB_ANO_LITURGICO (
    ANO_CODIGO INTEGER NOT NULL PRIMARY KEY,
    ANO_DESCRICAO TEXT NOT NULL);
CREATE TABLE QLX_TB_TEMPO_LITURGICO (
    ANO_CODIGO INTEGER NOT NULL,
    TMP_CODIGO INTEGER NOT NULL,
    TMP_DESCRICAO TEXT NOT NULL,
    PRIMARY KEY (ANO_CODIGO, TMP_CODIGO));
CREATE TABLE QLX_TB_DIA_LITURGICO (
    ANO_CODIGO INTEGER NOT NULL,
    TMP_CODIGO INTEGER NOT NULL,
    DIA_CODIGO INTEGER NOT NULL,
    DIA_DESCRICAO TEXT NOT NULL,
    PRIMARY KEY (ANO_CODIGO, TMP_CODIGO, DIA_CODIGO));
CREATE TABLE QLX_TB_DIA_NUMERO (
    ANO_CODIGO INTEGER NOT NULL,
    TMP_CODIGO INTEGER NOT NULL,
    DIA_CODIGO INTEGER NOT NULL,
    NUM_CODIGO INTEGER NOT NULL,
    PRIMARY KEY (ANO_CODIGO, TMP_CODIGO, DIA_CODIGO, NUM_CODIGO));
CREATE INDEX QLX_IX_DIA_NUMERO_NUM ON QLX_TB_DIA_NUMERO (NUM_CODIGO);
CREATE VIEW QLX_VW_IND_LITURGICO AS
SELECT A.ANO_CODIGO, A.ANO_DESCRICAO, T.TMP_CODIGO, T.TMP_DESCRICAO,
    D.DIA_CODIGO, D.DIA_DESCRICAO, N.NUM_CODIGO
FROM QLX_TB_ANO_LITURGICO A
JOIN QLX_TB_TEMPO_LITURGICO T ON T.ANO_CODIGO = A.ANO_CODIGO
JOIN QLX_TB_DIA_LITURGICO D ON D.ANO_CODIGO = T.ANO_CODIGO AND D.TMP_CODIGO = T.TMP_CODIGO
JOIN QLX_TB_DIA_NUMERO N ON N.ANO_CODIGO = D.ANO_CODIGO AND N.TMP_CODIGO = D.TMP_CODIGO
    AND N.DIA_CODIGO = D.DIA_CODIGO;
)sql";

// User side. A repeated favorite, mark or subject link fails with SQLite's UNIQUE error, and
// a subject still linked cannot be deleted while foreign keys are enforced (no cascade).
const char* const kUserSchema = R"sql(
CREATE TABLE QLX_TB_FAVORITOS (
    NUM_CODIGO INTEGER NOT NULL,
    UNIQUE (NUM_CODIGO));
CREATE TABLE QLX_TB_MARCADOR_TEXTO (
    NUM_CODIGO INTEGER NOT NULL,
    MCT_URL TEXT,
    MCT_IND TEXT,
    UNIQUE (NUM_CODIGO, MCT_URL, MCT_IND));
CREATE TABLE QLX_TB_ASSUNTO (
    ASS_CODIGO INTEGER NOT NULL PRIMARY KEY,
    ASS_DESCRICAO TEXT);
CREATE TABLE QLX_TB_FAV_ASSUNTO (
    NUM_CODIGO INTEGER NOT NULL,
    ASS_CODIGO INTEGER NOT NULL REFERENCES QLX_TB_ASSUNTO (ASS_CODIGO),
    UNIQUE (NUM_CODIGO, ASS_CODIGO));
CREATE INDEX QLX_IX_FAV_ASSUNTO_ASS ON QLX_TB_FAV_ASSUNTO (ASS_CODIGO);
CREATE TABLE QLX_TB_MARCADOR_ASSUNTO (
    NUM_CODIGO INTEGER NOT NULL,
    ASS_CODIGO INTEGER NOT NULL REFERENCES QLX_TB_ASSUNTO (ASS_CODIGO),
    MCT_URL TEXT,
    MCT_IND TEXT,
    UNIQUE (NUM_CODIGO, ASS_CODIGO, MCT_URL, MCT_IND));
CREATE INDEX QLX_IX_MARCADOR_ASSUNTO_ASS ON QLX_TB_MARCADOR_ASSUNTO (ASS_CODIGO);
)sql";

// The counters of the configuration row, each with a date column named after it.
const QStringList& counters()
{
    // Built on the first call and shared afterwards. The table definition and the inserts both
    // loop over this list, so a name added here gets its column, its date column and its values in
    // all three rows. "Q", for example, gives CNF_Q and CNF_DT_ULT_ALT_Q.
    static const QStringList names = {
        QStringLiteral("Q"),
        QStringLiteral("COMP_WA"),
        QStringLiteral("COMP_MAIL"),
        QStringLiteral("COMP_TWI"),
        QStringLiteral("COMP_FB"),
        QStringLiteral("COMP_IG"),
        QStringLiteral("COMP_SMS"),
        QStringLiteral("COMP_APP_WA"),
        QStringLiteral("COMP_APP_MAIL"),
        QStringLiteral("COMP_APP_TWI"),
        QStringLiteral("COMP_APP_FB"),
        QStringLiteral("COMP_APP_IG"),
        QStringLiteral("COMP_APP_SMS"),
        QStringLiteral("ACESSO_QWA"),
        QStringLiteral("ACESSO_QWB"),
        QStringLiteral("CRIA_BKP"),
        QStringLiteral("REST_BKP"),
    };
    return names;
}

// Builds the configuration table from the counter list and fills its three rows. With 17 counters
// that makes 5 leading columns, 34 counter and date columns and 4 switch columns, 43 in all.
void createConfiguration(Db& db)
{
    QStringList cols = {QStringLiteral("CNF_CODIGO INTEGER NOT NULL PRIMARY KEY"),
                        QStringLiteral("CNF_TIPO TEXT"), QStringLiteral("CNF_INSTAL INTEGER"),
                        QStringLiteral("CNF_VERSAO NUMERIC"),
                        QStringLiteral("CNF_DT_ULT_ALT_VERSAO DATETIME")};
    for (const QString& c : counters()) {
        cols << QStringLiteral("CNF_%1 INTEGER NOT NULL DEFAULT 0").arg(c);
        cols << QStringLiteral("CNF_DT_ULT_ALT_%1 DATETIME").arg(c);
    }
    cols << QStringLiteral("CNF_HAB_MRC_SIT INTEGER") << QStringLiteral("CNF_HAB_ASS_SIT INTEGER")
         << QStringLiteral("CNF_DT_ULT_ALT_HAB_MRC DATETIME")
         << QStringLiteral("CNF_DT_ULT_ALT_HAB_ASS DATETIME");
    db.Exec(QStringLiteral("CREATE TABLE QLX_TB_CONF (\n    ") +
            cols.join(QStringLiteral(",\n    ")) + QStringLiteral(");"));

    // Rows 1 and 2 belong to the publisher and carry values of their own, so a statement that
    // forgets "WHERE CNF_CODIGO = 3" shows. Row 3 is the user's: counters at 0, both switches on.
    const QString shipped = QStringLiteral("2024-01-15 10:00:00");
    // What differs between the rows: one number for all counters, one for both switches, and
    // whether their date columns are filled or NULL.
    struct Row {
        int code;
        QString type;
        int counter;
        int switches;
        bool dated;
    };
    const Row rows[] = {{1, QStringLiteral("BD"), 7, 0, false},
                        {2, QStringLiteral("APP"), 9, 0, false},
                        {3, QStringLiteral("USU"), 0, 1, true}};
    for (const Row& r : rows) {
        QStringList names = {QStringLiteral("CNF_CODIGO"), QStringLiteral("CNF_TIPO"),
                             QStringLiteral("CNF_INSTAL"), QStringLiteral("CNF_VERSAO"),
                             QStringLiteral("CNF_DT_ULT_ALT_VERSAO")};
        // The values must follow the order of names, here and in the appends below, because they
        // are paired by position only. The version date is set in every row, whatever r.dated
        // says.
        QVariantList values = {r.code, r.type, 0, 2000, shipped};
        for (const QString& c : counters()) {
            names << QStringLiteral("CNF_") + c << QStringLiteral("CNF_DT_ULT_ALT_") + c;
            // An empty QVariant is bound as NULL. Row 1 thus gets the pair 7, NULL for each
            // counter, and row 3 gets 0 and the fixed date.
            values << r.counter << (r.dated ? QVariant(shipped) : QVariant());
        }
        names << QStringLiteral("CNF_HAB_MRC_SIT") << QStringLiteral("CNF_HAB_ASS_SIT")
              << QStringLiteral("CNF_DT_ULT_ALT_HAB_MRC")
              << QStringLiteral("CNF_DT_ULT_ALT_HAB_ASS");
        values << r.switches << r.switches << (r.dated ? QVariant(shipped) : QVariant())
               << (r.dated ? QVariant(shipped) : QVariant());
        // One placeholder per column name, so the SQL grows with the counter list and needs no
        // edit when a counter is added.
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        Statement insert(
            db, QStringLiteral("INSERT INTO QLX_TB_CONF (%1) VALUES (%2)")
                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        insert.Run(values);
    }
}

// Keeps NULL apart from empty text: an empty string with null false is still stored as text.
QVariant textOrNull(const QString& s, bool null)
{
    return null ? QVariant() : QVariant(s);
}

} // namespace

// Needs a file without these tables and views, and must run before WriteBook, whose statements
// cannot be prepared until the tables exist.
void CreateSchema(Db& db)
{
    // The script holds accented placeholder texts such as 'Prólogo', so it has to be decoded as
    // UTF-8; Exec encodes it the same way again.
    db.Exec(QString::fromUtf8(kBookSchema));
    db.Exec(QString::fromUtf8(kUserSchema));
    createConfiguration(db);
}

// Copies the book table by table. Each block ends by finalizing its statements, so none is left
// open to stop a later Close. The book tables declare no foreign keys, so SQLite does not check
// that codes refer to existing rows; the Book must be consistent already. A repeated key throws
// and ends the writing at that row.
void WriteBook(Db& db, const Book& book)
{
    {
        // These inserts name no columns, so the values rely on the column order in kBookSchema. A
        // column added or moved there must be matched here.
        Statement parts(db, QStringLiteral("INSERT INTO QLX_TB_PARTE VALUES (?, ?, ?)"));
        Statement sections(db, QStringLiteral("INSERT INTO QLX_TB_SECAO VALUES (?, ?, ?, ?)"));
        Statement chapters(db,
                           QStringLiteral("INSERT INTO QLX_TB_CAPITULO VALUES (?, ?, ?, ?, ?)"));
        Statement articles(db,
                           QStringLiteral("INSERT INTO QLX_TB_ARTIGO VALUES (?, ?, ?, ?, ?, ?)"));
        Statement groups(
            db, QStringLiteral("INSERT INTO QLX_TB_PARAGRAFO VALUES (?, ?, ?, ?, ?, ?, ?)"));
        Statement topics(
            db, QStringLiteral("INSERT INTO QLX_TB_TOPICO VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // Indexed by heading level, from 0 for a part to 5 for a topic, in the same order as codes
        // below. The level is not checked, so a heading must stay within 0 to 5.
        Statement* byLevel[] = {&parts, &sections, &chapters, &articles, &groups, &topics};
        for (const Heading& h : book.headings) {
            const int codes[] = {h.loc.par, h.loc.sec, h.loc.cap, h.loc.art, h.loc.prg, h.loc.top};
            // A heading is stored under the codes down to its own level plus two texts, level + 3
            // values in all. A chapter (level 2) at part 1, section 2, chapter 3 gives 1, 2, 3,
            // its HTML and its plain text, filling the five placeholders of its insert.
            QVariantList values;
            for (int i = 0; i <= h.level; ++i)
                values << codes[i];
            // Part, section and chapter headings end their line, as the book writes them:
            // pages set them side by side in line-level labels.
            const bool endsLine = h.level <= 2;
            values << (endsLine ? h.html + QStringLiteral("<br>") : h.html) << PlainText(h.html);
            byLevel[h.level]->Run(values);
        }
    }
    {
        // Titles have one code for the whole book and are not nested in the hierarchy; paragraphs
        // point to them through TIT_CODIGO.
        Statement titles(db, QStringLiteral("INSERT INTO QLX_TB_TITULO VALUES (?, ?, ?)"));
        for (const Title& t : book.titles)
            titles.Run({t.code, t.html, PlainText(t.html)});
    }
    {
        Statement numbers(db,
                          QStringLiteral("INSERT INTO QLX_TB_NUMERO (NUM_CODIGO, NUM_DESCRICAO, "
                                         "NUM_DESC_TEXTO, PAR_CODIGO, SEC_CODIGO, CAP_CODIGO, "
                                         "ART_CODIGO, PRG_CODIGO, TOP_CODIGO, TIT_CODIGO, "
                                         "NUM_INTRODUCAO, NUM_RESUMINDO) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The flag columns hold these letters as text, and 'N' is also their default in the
        // schema.
        const QString yes = QStringLiteral("S");
        const QString no = QStringLiteral("N");
        for (const Paragraph& p : book.paragraphs) {
            // The plain text leaves out the leading "N." of the display text.
            QString plain = PlainText(p.html);
            // The dot is part of the match, so paragraph 2 does not cut into a text that starts
            // with "27.". For number 27, "27. Texto" becomes "Texto"; a text without the lead is
            // stored whole.
            const QString lead = QString::number(p.num) + QLatin1Char('.');
            if (plain.startsWith(lead))
                plain = plain.mid(lead.size()).trimmed();
            // A location code other than 0 needs its heading row. Without one the LEFT JOIN in
            // QLX_VW_DADOS finds nothing, and the view shows NULL for that level instead of a
            // placeholder text.
            numbers.Run({p.num, p.html, plain, p.loc.par, p.loc.sec, p.loc.cap, p.loc.art,
                         p.loc.prg, p.loc.top, p.tit, p.intro ? yes : no, p.summary ? yes : no});
        }
    }
    {
        // Note numbers are unique only within a part, section and chapter, so the same number may
        // come back in another chapter.
        Statement notes(db, QStringLiteral("INSERT INTO QLX_TB_NOTAS VALUES (?, ?, ?, ?, ?, ?)"));
        for (const Note& n : book.notes)
            notes.Run({n.par, n.sec, n.cap, n.num, n.html, PlainText(n.html)});
    }
    {
        Statement themes(db, QStringLiteral("INSERT INTO QLX_TB_TEMA VALUES (?, ?)"));
        for (const Theme& t : book.themes)
            themes.Run({t.code, t.text});
        // Subtheme codes are unique across all themes, not per theme, because the unique index
        // covers STE_CODIGO alone.
        Statement subthemes(db, QStringLiteral("INSERT INTO QLX_TB_SUBTEMA VALUES (?, ?, ?, ?)"));
        // A bare entry keeps only its theme code and has NULL in the other three columns. The
        // unique index allows many such rows, since SQLite treats NULLs as distinct.
        // QLX_VW_TEMA_SUBTEMA leaves them out and lists each theme once with subtheme code 0
        // instead.
        for (const Subtheme& s : book.subthemes)
            subthemes.Run({s.tem, s.bare ? QVariant() : QVariant(s.ste), textOrNull(s.text, s.bare),
                           s.bare ? QVariant() : QVariant(s.parent)});
        // The three codes together are the key, so a paragraph may be linked to many subthemes,
        // but the same link twice throws.
        Statement links(db, QStringLiteral("INSERT INTO QLX_TB_SUBTEMA_NUMERO VALUES (?, ?, ?)"));
        for (const ThemeLink& l : book.themeLinks)
            links.Run({l.tem, l.ste, l.num});
    }
    {
        // Seasons are numbered within a year and days within a season, so each table repeats the
        // codes above it in its key.
        Statement years(db, QStringLiteral("INSERT INTO QLX_TB_ANO_LITURGICO VALUES (?, ?)"));
        for (const LitYear& y : book.years)
            years.Run({y.ano, y.text});
        Statement seasons(db,
                          QStringLiteral("INSERT INTO QLX_TB_TEMPO_LITURGICO VALUES (?, ?, ?)"));
        for (const LitSeason& s : book.seasons)
            seasons.Run({s.ano, s.tmp, s.text});
        Statement days(db, QStringLiteral("INSERT INTO QLX_TB_DIA_LITURGICO VALUES (?, ?, ?, ?)"));
        for (const LitDay& d : book.days)
            days.Run({d.ano, d.tmp, d.dia, d.text});
        // QLX_VW_IND_LITURGICO uses inner joins. A link whose year, season or day row does not
        // exist is stored without an error but never appears in the view.
        Statement links(db, QStringLiteral("INSERT INTO QLX_TB_DIA_NUMERO VALUES (?, ?, ?, ?)"));
        for (const LitLink& l : book.litLinks)
            links.Run({l.ano, l.tmp, l.dia, l.num});
    }
}

} // namespace fidario::demo
