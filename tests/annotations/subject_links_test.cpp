// Subjects attached to favorites and text marks: the list offered for a paragraph, attaching
// and detaching with their messages, and the lookup of an existing mark.

#include "annotations/annotation_store.h"
#include "annotations/subject_links.h"
#include "core/database.h"
#include "support/book_connections.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by the argument's type, so it has to be in the global namespace
// where QString lives. Failures then show readable text in quotes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::ExecSql;
using fidario::test::RecordingNotifier;

namespace
{

// A mark key of the general index of the small book (reading key + five-digit number).
const QString kMark =
    QStringLiteral("0000100001000010000000000000000000000000") + QStringLiteral("00027");

// Reads through a connection of its own, so it sees what was really committed to the file and not
// what the tested connection may still hold. The statement must name its result column N.
int count(const QString& path, const QString& sqlCount)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(sqlCount);
    q.Open();
    const int n = static_cast<int>(q.FieldAsInteger(QStringLiteral("N")));
    q.Close();
    db.Close();
    return n;
}

// The three subjects are numbered against their alphabetical order: by description they come out
// as 3, 2, 1. A list sorted by code could therefore not pass for one sorted by description.
class SubjectLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExecSql(db.book.dbPath(),
                QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'), (2, 'Caridade'), "
                               "(3, 'Batismo')"));
    }
    QString path() const { return db.book.dbPath(); }
    // Turns the list into plain strings in the order received, with "+" behind an attached
    // subject, so that one comparison checks both the order and the links.
    QStringList order(const SubjectChoices& c) const
    {
        QStringList out;
        for (const SubjectChoice& s : c.subjects)
            out << s.description + (s.attached ? QStringLiteral("+") : QString());
        return out;
    }
    // The arguments follow the field order of SubjectRowData. A favorite leaves out the URL and
    // the kind; a mark gives at least the URL.
    SubjectRowData row(const QString& code, const QString& description, const QString& number,
                       const QString& url = QString(), const QString& kind = QString()) const
    {
        return {code, description, number, url, kind};
    }

    BookConnections db;
    RecordingNotifier notifier;
};

} // namespace

TEST_F(SubjectLinks, TheListPutsAttachedSubjectsFirstAndTellsWhetherTheEntryExists)
{
    // No favorite yet: every subject unattached, by description.
    std::optional<SubjectChoices> c =
        AssuntosDoNumero(db.cnx, QStringLiteral("FAV"), QStringLiteral("00027"), QString());
    // Stops the test here when there is no list, because the lines below dereference the optional.
    ASSERT_TRUE(c);
    EXPECT_EQ(order(*c), (QStringList{QStringLiteral("Batismo"), QStringLiteral("Caridade"),
                                      QStringLiteral("Oração")}));
    EXPECT_EQ(c->entries, 0);
    EXPECT_FALSE(c->subjects.first().entryExists);

    // The link of number 28 is a decoy: Caridade must stay unattached in the list for 27.
    ExecSql(path(), QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (27); "
                                   "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 1), (28, 2)"));
    c = AssuntosDoNumero(db.cnx, QStringLiteral("FAV"), QStringLiteral("27"), QString());
    ASSERT_TRUE(c);
    EXPECT_EQ(order(*c), (QStringList{QStringLiteral("Oração+"), QStringLiteral("Batismo"),
                                      QStringLiteral("Caridade")}));
    EXPECT_EQ(c->entries, 1);
    // The last subject is an unattached one, so entryExists speaks of the favorite itself and not
    // of the link between the two.
    EXPECT_TRUE(c->subjects.last().entryExists);

    // A mark counts only with its own URL, whatever the case it was written in.
    ExecSql(path(), QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (27, '") + kMark +
                        QStringLiteral("', 'I'); INSERT INTO QLX_TB_MARCADOR_ASSUNTO VALUES "
                                       "(27, 3, '") +
                        kMark + QStringLiteral("', 'I'), (27, 2, 'OUTRA', 'I')"));
    c = AssuntosDoNumero(db.cnx, QStringLiteral("MCT"), QStringLiteral("27"), kMark.toLower());
    ASSERT_TRUE(c);
    // Caridade is linked to number 27 as well, but under the URL OUTRA, so it comes back without
    // the plus.
    EXPECT_EQ(order(*c), (QStringList{QStringLiteral("Batismo+"), QStringLiteral("Caridade"),
                                      QStringLiteral("Oração")}));
    EXPECT_EQ(c->entries, 1);
    c = AssuntosDoNumero(db.cnx, QStringLiteral("MCT"), QStringLiteral("27"), QStringLiteral("x"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->entries, 0);
    // Attached subjects come first, so an unattached one at the top means that none is attached.
    EXPECT_FALSE(c->subjects.first().attached);

    // Quotes in a URL are a value like any other.
    c = AssuntosDoNumero(db.cnx, QStringLiteral("MCT"), QStringLiteral("27"),
                         QStringLiteral("x' OR '1'='1"));
    // Pasted into the statement, this text would make the condition true for the mark stored above
    // and entries would be 1. Zero shows that it was compared as a whole.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->entries, 0);
    // A number that cannot be converted is an exception here, not an empty optional, so callers
    // have to be ready for both.
    EXPECT_THROW(
        AssuntosDoNumero(db.cnx, QStringLiteral("FAV"), QStringLiteral("27 OR 1"), QString()),
        std::exception);
}

TEST_F(SubjectLinks, AttachingAndDetachingTellWhatChangedWithTheNumberWithoutZeros)
{
    ExecSql(path(), QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (27)"));
    // The blanks around the description and the zeros before the number are there to be dropped:
    // the messages must read Caridade and 27, and the stored link is looked up by 27.
    const SubjectRowData fav =
        row(QStringLiteral("2"), QStringLiteral(" Caridade "), QStringLiteral("00027"));
    EXPECT_EQ(AtualizaAssunto(db.cnx, db.state, db.notices, &notifier, fav, QStringLiteral("FAV"),
                              QStringLiteral("I"), QString()),
              QStringLiteral("Incluído Assunto \"Caridade\" para o \"Número 27\""));
    EXPECT_EQ(count(path(), QStringLiteral("SELECT COUNT(*) AS N FROM QLX_TB_FAV_ASSUNTO "
                                           "WHERE NUM_CODIGO = 27 AND ASS_CODIGO = 2")),
              1);
    // The text goes two ways, back to the caller and out as a toast, and must be the same in both.
    EXPECT_EQ(db.notices.toasts.last(),
              QStringLiteral("Incluído Assunto \"Caridade\" para o \"Número 27\""));
    // The same link again is the database's uniqueness error.
    EXPECT_THROW(AtualizaAssunto(db.cnx, db.state, db.notices, &notifier, fav,
                                 QStringLiteral("FAV"), QStringLiteral("I"), QString()),
                 std::exception);
    // The refused second attach left the first link in place, so this detach finds one row. The
    // detach after it finds none, which is reported as a message, whereas the repeated attach
    // throws.
    EXPECT_EQ(AtualizaAssunto(db.cnx, db.state, db.notices, &notifier, fav, QStringLiteral("FAV"),
                              QStringLiteral("D"), QString()),
              QStringLiteral("Excluído Assunto \"Caridade\" para o \"Número 27\""));
    EXPECT_EQ(AtualizaAssunto(db.cnx, db.state, db.notices, &notifier, fav, QStringLiteral("FAV"),
                              QStringLiteral("D"), QString()),
              QStringLiteral("Erro: Nenhum registro processado!"));
    // Detaching from a favorite withdraws no system notification; that belongs to marks, as
    // checked further down.
    EXPECT_TRUE(notifier.withdrawn.isEmpty());

    // A mark's link carries its URL upper-cased and its kind; without a kind, the start
    // screen's.
    db.state.v_ind_tela_ini = QStringLiteral("G");
    // Neither this row nor the call below gives a kind, so the 'G' found in the stored link can
    // have come from v_ind_tela_ini alone.
    const SubjectRowData mct =
        row(QStringLiteral("3"), QStringLiteral("Batismo"), QStringLiteral("027"), kMark.toLower());
    EXPECT_EQ(AtualizaAssunto(db.cnx, db.state, db.notices, &notifier, mct, QStringLiteral("MCT"),
                              QStringLiteral("I"), QString()),
              QStringLiteral("Leitura Marcada para o \"Número 27\" com o Assunto \"Batismo\""));
    EXPECT_EQ(count(path(), QStringLiteral("SELECT COUNT(*) AS N FROM QLX_TB_MARCADOR_ASSUNTO "
                                           "WHERE NUM_CODIGO = 27 AND ASS_CODIGO = 3 AND "
                                           "MCT_URL = '") +
                                kMark + QStringLiteral("' AND MCT_IND = 'G'")),
              1);
    // The same row is now detached with the kind given in the call, and it must match the 'G' that
    // was stored by default.
    EXPECT_EQ(AtualizaAssunto(db.cnx, db.state, db.notices, &notifier, mct, QStringLiteral("MCT"),
                              QStringLiteral("D"), QStringLiteral("G")),
              QStringLiteral("Excluído Assunto \"Batismo\" para a Leitura Marcada do \"Número "
                             "27\""));
    // Detaching from a mark also withdraws its notification, by a name that contains the number.
    // The list holds one name, so attaching withdrew nothing.
    EXPECT_EQ(notifier.withdrawn, QStringList{QStringLiteral("APP_QLX_0027_AC_QLX_MCT")});

    // A subject deleted meanwhile cannot be attached (foreign keys are on).
    EXPECT_THROW(
        AtualizaAssunto(db.cnx, db.state, db.notices, &notifier,
                        row(QStringLiteral("9"), QStringLiteral("X"), QStringLiteral("27")),
                        QStringLiteral("FAV"), QStringLiteral("I"), QString()),
        std::exception);
}

TEST_F(SubjectLinks, AnExistingMarkIsFoundByItsUrlNumberAndKind)
{
    ExecSql(path(), QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO VALUES (27, '") + kMark +
                        QStringLiteral("', 'I')"));
    // The first case agrees with the stored mark in URL, number and kind, even with zeros before
    // the number. The second differs in the kind, the third in the number, and the fourth has no
    // URL or kind.
    struct Case {
        QString url, number, kind;
        bool found;
    } cases[] = {
        {kMark.toLower(), QStringLiteral("00027"), QStringLiteral("I"), true},
        {kMark, QStringLiteral("27"), QStringLiteral("G"), false},
        {kMark, QStringLiteral("28"), QStringLiteral("I"), false},
        {QString(), QStringLiteral("27"), QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verifica_Se_Ja_Tem_URL_Desse_Numero(db.cnx, db.notices, c.url, c.number, c.kind),
                  c.found)
            << c.url.toStdString() << ' ' << c.kind.toStdString();
    // Not finding a mark is an ordinary answer and must not disturb the reader with a toast.
    EXPECT_TRUE(db.notices.toasts.isEmpty());

    // A number that is not one is a notice and no mark.
    EXPECT_FALSE(Verifica_Se_Ja_Tem_URL_Desse_Numero(db.cnx, db.notices, kMark,
                                                     QStringLiteral("2x"), QStringLiteral("I")));
    // The size is asserted first because first() on an empty list is undefined.
    ASSERT_EQ(db.notices.toasts.size(), 1);
    // The beginning alone is compared, which leaves the wording of the conversion error free.
    EXPECT_TRUE(db.notices.toasts.first().startsWith(QLatin1String("Erro (Verifica Assunto): ")));
}
