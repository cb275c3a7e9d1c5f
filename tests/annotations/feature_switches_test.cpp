/*
 * Checks how the two annotation switches are read from and stored in QLX_TB_CONF, using a book
 * database and the program state that BookConnections supplies. Each test changes the table
 * directly with ExecSql or through the storing call, then compares the returned message and the
 * two strings in db.state. A read writes into db.state, so values stay there from one call to the
 * next within a test. Failures are expected as message texts, not as exceptions.
 */
#include "annotations/feature_switches.h"
#include "core/database.h"
#include "support/book_connections.h"

#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;

namespace
{

} // namespace

// The switches come from the user's row 3; the publisher's rows 1 and 2 have them off.
TEST(FeatureSwitches, ReadFromTheConfigurationRow)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    EXPECT_EQ(GetHabilita_MarcaTexto_Assunto(db.cnx, db.state), QStringLiteral("Ok"));
    EXPECT_EQ(db.state.v_hab_marca_texto, QStringLiteral("1"));
    EXPECT_EQ(db.state.v_hab_cad_assunto, QStringLiteral("1"));
    EXPECT_TRUE(db.state.v_ajusta_Switch);

    // Clears one column alone: the next read must turn v_hab_marca_texto to "0" and leave
    // v_hab_cad_assunto at "1", which would fail if the two columns were swapped.
    ExecSql(db.book.dbPath(), QStringLiteral("UPDATE QLX_TB_CONF SET CNF_HAB_MRC_SIT = 0 "
                                             "WHERE CNF_CODIGO = 3"));
    EXPECT_EQ(GetHabilita_MarcaTexto_Assunto(db.cnx, db.state), QStringLiteral("Ok"));
    EXPECT_EQ(db.state.v_hab_marca_texto, QStringLiteral("0"));
    EXPECT_EQ(db.state.v_hab_cad_assunto, QStringLiteral("1"));
    // A read must leave the shared connection closed again.
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

TEST(FeatureSwitches, FailuresLeaveTheSwitchesAsTheyWere)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // Neither letter is a value the table holds, so finding both at the end proves that none of
    // the three failures wrote to the state.
    db.state.v_hab_marca_texto = QStringLiteral("x");
    db.state.v_hab_cad_assunto = QStringLiteral("y");

    // The failures go from mild to severe, first no row, then no table, then no file, because each
    // step destroys what the one before it needs.
    ExecSql(db.book.dbPath(), QStringLiteral("DELETE FROM QLX_TB_CONF WHERE CNF_CODIGO = 3"));
    EXPECT_EQ(GetHabilita_MarcaTexto_Assunto(db.cnx, db.state),
              QStringLiteral("Nenhum registro processado!"));

    ExecSql(db.book.dbPath(), QStringLiteral("DROP TABLE QLX_TB_CONF"));
    EXPECT_EQ(GetHabilita_MarcaTexto_Assunto(db.cnx, db.state),
              QStringLiteral("Não foi possível realizar consulta. Erro: no such table: "
                             "QLX_TB_CONF"));

    // SQLite by default creates a file that is missing, so this message also shows that the
    // connection code refuses to start an empty book.
    db.state.v_const_bd = db.book.dbDir() + QStringLiteral("/nada.db");
    EXPECT_EQ(GetHabilita_MarcaTexto_Assunto(db.cnx, db.state),
              QStringLiteral("Não foi possível conectar o banco de dados!"));
    EXPECT_EQ(db.state.v_hab_marca_texto, QStringLiteral("x"));
    EXPECT_EQ(db.state.v_hab_cad_assunto, QStringLiteral("y"));
    EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
}

// Storing a switch changes its own column of row 3 and nothing else; the read gives it back.
TEST(FeatureSwitches, StoredInTheirOwnColumnOfTheUsersRow)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // cod picks the switch and vlr its new value; marks and subjects are what the read must then
    // give. The cases build on one another: from 1/1 they lead to 0/1, 0/0, 1/0 and 1/1. The last
    // one shows that a code such as "x" lands on the subjects column, as "2" does.
    struct Case {
        const char* cod;
        const char* vlr;
        const char* marks;
        const char* subjects;
    };
    for (const Case& c : {Case{"1", "0", "0", "1"}, Case{"2", "0", "0", "0"},
                          Case{"1", "1", "1", "0"}, Case{"x", "1", "1", "1"}}) {
        SCOPED_TRACE(std::string(c.cod) + "=" + c.vlr);
        EXPECT_EQ(
            Atualiza_Hab_CadAssunto_MarcaTexto(db.cnx, QLatin1String(c.cod), QLatin1String(c.vlr)),
            QStringLiteral("Ok"));
        EXPECT_FALSE(db.cnx.FDCnx.IsOpen());
        ASSERT_EQ(GetHabilita_MarcaTexto_Assunto(db.cnx, db.state), QStringLiteral("Ok"));
        EXPECT_EQ(db.state.v_hab_marca_texto, QLatin1String(c.marks));
        EXPECT_EQ(db.state.v_hab_cad_assunto, QLatin1String(c.subjects));
    }
    // The publisher's rows keep their values.
    Database check;
    check.SetPath(db.book.dbPath());
    check.Open();
    Query q(check);
    q.SetSql(QStringLiteral("SELECT COUNT(*) AS N FROM QLX_TB_CONF WHERE CNF_CODIGO <> 3 AND "
                            "(CNF_HAB_MRC_SIT = '1' OR CNF_HAB_ASS_SIT = '1')"));
    q.Open();
    // The last value stored in each column was "1", so an update that forgot its row condition
    // would have left rows 1 and 2 switched on and the count at 2.
    EXPECT_EQ(q.FieldAsInteger(QStringLiteral("N")), 0);
    q.Close();
    // Closed before the table is dropped, since an open read on another connection can lock SQLite
    // against the change.
    check.Close();

    ExecSql(db.book.dbPath(), QStringLiteral("DROP TABLE QLX_TB_CONF"));
    EXPECT_EQ(Atualiza_Hab_CadAssunto_MarcaTexto(db.cnx, QStringLiteral("1"), QStringLiteral("1")),
              QStringLiteral("Não foi possível realizar a procedimento. Erro: no such table: "
                             "QLX_TB_CONF"));
    db.state.v_const_bd = db.book.dbDir() + QStringLiteral("/nada.db");
    EXPECT_EQ(Atualiza_Hab_CadAssunto_MarcaTexto(db.cnx, QStringLiteral("1"), QStringLiteral("1")),
              QStringLiteral("Não foi possível conectar o banco de dados!"));
}
