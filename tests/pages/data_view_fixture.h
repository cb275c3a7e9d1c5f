/*
 * Builds a throwaway SQLite book for tests that need exact rows in QLX_VW_DADOS. A test fills
 * DataRow values, passes them to Write, and then opens the file through workDir or dbPath. Write
 * creates the table, inserts the rows in one transaction and closes its connection before it
 * returns. The folder lives only as long as the fixture, so the fixture must outlive whatever
 * reads the book.
 */
#pragma once

#include "core/database.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace fidario::test
{

// One row of the book's data view, as the index builders read it.
struct DataRow {
    int par = 0;
    QString parDesc;
    int sec = 0;
    QString secDesc;
    int cap = 0;
    QString capDesc;
    int art = 0;
    QString artDesc;
    int prg = 0;
    QString prgDesc;
    int top = 0;
    QString topDesc;
    int tit = 0;
    QString titDesc;
    QString intro = QStringLiteral("N");
    int num = 0;
    QString text;
};

// A working folder whose db/qlx_2000.db holds a QLX_VW_DADOS table with hand-written rows.
class DataViewFixture
{
public:
    // SQLite can create a missing file but not a missing folder, so db has to exist before Write
    // opens the path.
    DataViewFixture() { QDir(m_dir.path()).mkpath(QStringLiteral("db")); }

    QString workDir() const { return m_dir.path(); }
    QString dbPath() const { return m_dir.path() + QStringLiteral("/db/qlx_2000.db"); }

    // Call it once per fixture: CREATE TABLE has no IF NOT EXISTS. NUM_DESC_TEXTO is left out of
    // the insert and stays NULL.
    void Write(const std::vector<DataRow>& rows)
    {
        Database db;
        db.SetPath(dbPath());
        db.SetOpenMode(Database::OpenMode::CreateIfMissing);
        db.Open();
        db.Exec(QStringLiteral(
            "CREATE TABLE QLX_VW_DADOS (NUM_CODIGO INTEGER, NUM_DESCRICAO TEXT, "
            "NUM_DESC_TEXTO TEXT, NUM_INTRODUCAO TEXT, NUM_RESUMINDO TEXT, "
            "PAR_CODIGO INTEGER, PAR_DESCRICAO TEXT, SEC_CODIGO INTEGER, SEC_DESCRICAO TEXT, "
            "CAP_CODIGO INTEGER, CAP_DESCRICAO TEXT, ART_CODIGO INTEGER, ART_DESCRICAO TEXT, "
            "PRG_CODIGO INTEGER, PRG_DESCRICAO TEXT, TOP_CODIGO INTEGER, TOP_DESCRICAO TEXT, "
            "TIT_CODIGO INTEGER, TIT_DESCRICAO TEXT)"));
        db.Exec(QStringLiteral("PRAGMA synchronous = OFF; BEGIN"));
        int n = 0;
        for (const DataRow& r : rows) {
            Query q(db);
            q.SetSql(QStringLiteral(
                "INSERT INTO QLX_VW_DADOS (NUM_CODIGO, NUM_DESCRICAO, NUM_INTRODUCAO, "
                "NUM_RESUMINDO, PAR_CODIGO, PAR_DESCRICAO, SEC_CODIGO, SEC_DESCRICAO, CAP_CODIGO, "
                "CAP_DESCRICAO, ART_CODIGO, ART_DESCRICAO, PRG_CODIGO, PRG_DESCRICAO, TOP_CODIGO, "
                "TOP_DESCRICAO, TIT_CODIGO, TIT_DESCRICAO) VALUES (?1, ?2, ?3, 'N', ?4, ?5, ?6, "
                "?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)"));
            // A num of 0 takes the next counter value, and explicit numbers do not move the
            // counter: 0, 7, 0 become 1, 7, 2.
            const QVariantList values{
                r.num ? r.num : ++n, r.text, r.intro,   r.par, r.parDesc, r.sec,
                r.secDesc,           r.cap,  r.capDesc, r.art, r.artDesc, r.prg,
                r.prgDesc,           r.top,  r.topDesc, r.tit, r.titDesc};
            // Placeholders count from 1, so values.at(0) goes to ?1; keep the list in placeholder
            // order.
            for (int i = 0; i < values.size(); ++i)
                q.Bind(i + 1, values.at(i));
            q.ExecSql();
        }
        db.Exec(QStringLiteral("COMMIT"));
        db.Close();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace fidario::test
