// The subject screen's store: the list, creating and renaming with the duplicate rule, and
// deleting a subject that may still be in use.

#include "annotations/subject_store.h"
#include "support/book_connections.h"

#include <gtest/gtest.h>

#include <ostream>

// Inline, so that the same overload in another test source linked into one program is not a
// duplicate definition.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;

namespace
{

// Gives "code=description" in the order of the list. A missing list and an empty one both come out
// empty here, so tests that must tell them apart call ListaAssuntos themselves.
QStringList Listed(BookConnections& db)
{
    QStringList out;
    const auto subjects = ListaAssuntos(db.cnx);
    if (subjects)
        for (const Subject& s : *subjects)
            out << s.code + QLatin1Char('=') + s.description;
    return out;
}

} // namespace

TEST(SubjectStore, CreatesWithTheNextCodeAndRefusesADescriptionInAnyCase)
{
    BookConnections db;
    // A book without subjects still has a list, with nothing in it; the missing optional is kept
    // for a database that cannot be opened.
    ASSERT_TRUE(ListaAssuntos(db.cnx).has_value());
    EXPECT_TRUE(ListaAssuntos(db.cnx)->isEmpty());

    // With no code and no listed name the save creates a subject. The blanks around the text are
    // dropped, as the list below shows with "1=Oração".
    SubjectSaveResult r = SalvaAssunto(db.cnx, QString(), QString(), QStringLiteral("  Oração "));
    EXPECT_EQ(r.message, QStringLiteral("Assunto incluído!"));
    EXPECT_FALSE(r.keepForm);
    SalvaAssunto(db.cnx, QString(), QString(), QStringLiteral("amor"));
    // Stored as typed, markup and all; listed by description as the database orders it.
    const QString html = QStringLiteral("<b>x</b>'); DROP TABLE QLX_TB_ASSUNTO; --");
    SalvaAssunto(db.cnx, QString(), QString(), html);
    // The order is by character value: "<" before "O" before the small "a". The codes 1, 2 and 3
    // tell the order of creation.
    EXPECT_EQ(Listed(db), (QStringList{QStringLiteral("3=") + html, QStringLiteral("1=Oração"),
                                       QStringLiteral("2=amor")}));

    // typed goes into the save and named is how the refusal must quote it, trimmed but in the
    // letters typed. "ORAÇÃO" needs a comparison that knows accented capitals, which SQLite's
    // built-in case folding, limited to ASCII, does not offer.
    struct Case {
        const char* typed;
        const char* named;
    } duplicates[] = {{"Amor", "Amor"}, {" AMOR ", "AMOR"}, {"ORAÇÃO", "ORAÇÃO"}};
    for (const Case& c : duplicates) {
        r = SalvaAssunto(db.cnx, QString(), QString(), QString::fromUtf8(c.typed));
        EXPECT_EQ(r.message, QStringLiteral("Já existe um assunto \"") +
                                 QString::fromUtf8(c.named) + QStringLiteral("\" cadastrado!"));
        EXPECT_TRUE(r.keepForm);
    }
    // Three refusals, and still the three subjects from before.
    EXPECT_EQ(Listed(db).size(), 3);

    // The code after the highest is taken again once that subject is gone.
    EXPECT_EQ(ExcluiAssunto(db.cnx, db.state, QStringLiteral("3")),
              QStringLiteral("Assunto excluído!"));
    EXPECT_TRUE(db.state.v_exec_fav_na_load_ass);
    SalvaAssunto(db.cnx, QString(), QString(), QStringLiteral("Paz"));
    // With 3 deleted the highest code left is 2, so the new subject gets 2 + 1 = 3.
    EXPECT_TRUE(Listed(db).contains(QStringLiteral("3=Paz")));
}

TEST(SubjectStore, RenamingKeepsItsOwnNameButNotAnotherInAnyCase)
{
    BookConnections db;
    ExecSql(db.book.dbPath(),
            QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'amor'), (2, 'Paz')"));
    // The cases run in order on the same two rows. Saving the unchanged name succeeds, but "Amor"
    // is refused although the row itself is what it collides with, and "paz" collides with subject
    // 2. An unknown code closes the form, since typing again would not help.
    struct Case {
        const char* code;
        const char* listed;
        const char* typed;
        const char* message;
        bool keepForm;
    } cases[] = {
        {"1", "amor", "amor", "Assunto alterado!", false},
        {"1", "amor", "Amor", "Já existe um assunto \"Amor\" cadastrado!", true},
        {"1", "amor", "paz", "Já existe um assunto \"paz\" cadastrado!", true},
        {"9", "x", "Novo", "Registro não localizado para alteração!", false},
        {"1", "amor", " Caridade ", "Assunto alterado!", false},
    };
    for (const Case& c : cases) {
        const SubjectSaveResult r =
            SalvaAssunto(db.cnx, QString::fromUtf8(c.code), QString::fromUtf8(c.listed),
                         QString::fromUtf8(c.typed));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(r.keepForm, c.keepForm) << c.typed;
    }
    // Two of the five saves could leave a mark, and only the last changed a text: "amor" became
    // "Caridade".
    EXPECT_EQ(Listed(db), (QStringList{QStringLiteral("1=Caridade"), QStringLiteral("2=Paz")}));
}

TEST(SubjectStore, ASubjectInUseIsNotDeleted)
{
    BookConnections db;
    // Subject 1 is used by a favorite and subject 2 by a text mark, so both kinds of use are tried
    // on their own.
    ExecSql(db.book.dbPath(),
            QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'), (2, 'Paz'); "
                           "INSERT INTO QLX_TB_FAVORITOS VALUES (27); "
                           "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 1); "
                           "INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES (28, 2, 'X00028', 'I')"));
    for (const char* code : {"1", "2"})
        EXPECT_EQ(ExcluiAssunto(db.cnx, db.state, QString::fromLatin1(code)),
                  QStringLiteral("Este Assunto não pode ser excluído porque está sendo "
                                 "utilizado!"));
    EXPECT_EQ(Listed(db).size(), 2);
    // Refused deletions must not set the flag that a completed one sets.
    EXPECT_FALSE(db.state.v_exec_fav_na_load_ass);
    EXPECT_EQ(ExcluiAssunto(db.cnx, db.state, QStringLiteral("7")),
              QStringLiteral("Registro não localizado para exclusão!"));
    // Read as SQL, this condition would match each subject. It has to be treated as a code that
    // does not exist, with the same message as "7" and no exception.
    EXPECT_EQ(ExcluiAssunto(db.cnx, db.state, QStringLiteral("1 OR 1=1")),
              QStringLiteral("Registro não localizado para exclusão!"));

    // No book: the list is not there and the store says why.
    db.state.v_const_bd = db.book.dbDir() + QStringLiteral("/nenhum.db");
    // No optional at all, unlike the empty list of a new book.
    EXPECT_FALSE(ListaAssuntos(db.cnx).has_value());
    EXPECT_EQ(ExcluiAssunto(db.cnx, db.state, QStringLiteral("2")),
              QStringLiteral("Não foi possível abrir o banco de dados!"));
}
