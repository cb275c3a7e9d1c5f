// The start's look at the book: what it finds wrong, that a lock is never called damage, and
// that looking writes nothing.
#include "core/book_file.h"
#include "core/database.h"
#include "support/book_lock.h"
#include "support/qt_print.h"
#include "support/temp_book.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

using namespace fidario;
using fidario::test::BookLock;
using fidario::test::DamageMiddlePages;
using fidario::test::ExecSql;
using fidario::test::FileDigest;
using fidario::test::QueryValue;
using fidario::test::TempBook;
using Outcome = BookCheck::Outcome;

namespace
{

// Every file of the book's folder with its digest: the book and any journal beside it.
QMap<QString, QString> Folder(const TempBook& book)
{
    // Keyed by file, so comparing two of these maps fails on a changed digest and also on a file
    // that was added or removed, such as a journal the check left behind.
    return fidario::test::FolderDigests(book.dbDir());
}

// A sound book must give Ok together with an empty message. Both sizes are tried because the check
// has to hold for the small data set as well as the full one.
TEST(BookCheck, TheDemoBooksPassAndAreLeftAsTheyWere)
{
    for (const TempBook::Size size : {TempBook::Small, TempBook::Full}) {
        SCOPED_TRACE(size == TempBook::Small ? "small book" : "full book");
        TempBook book(size);
        ASSERT_TRUE(book.ok());
        // Taken once the fixture is ready and before the check, so a difference found afterwards
        // can only come from the check.
        const auto before = Folder(book);
        const BookCheck check = CheckBookFile(book.dbPath());
        EXPECT_EQ(check.outcome, Outcome::Ok) << check.message.toStdString();
        EXPECT_TRUE(check.message.isEmpty());
        EXPECT_EQ(Folder(book), before);
    }
}

// What the check finds wrong, and how it says it: every message names the place of the book,
// and a book that is there but unsound is opened for reading only.
TEST(BookCheck, WhatIsWrongIsSaidAndNothingIsWritten)
{
    // One way to spoil a fresh book. The prepare function does the damage, and said lists
    // fragments that must occur in the message, not its full text, so the wording around them is
    // free.
    struct Case {
        const char* what;
        std::function<void(const TempBook&)> prepare;
        Outcome outcome;
        QStringList said;
    };
    // Turns SQL text into a prepare function. The inner lambda keeps only the pointer, which stays
    // valid because the rows pass string literals.
    const auto sql = [](const char* statements) {
        return
            [statements](const TempBook& b) { ExecSql(b.dbPath(), QString::fromUtf8(statements)); };
    };
    // Two rows each for Missing, NoBook and Damaged, then the Incomplete ones. When a view's table
    // is dropped, the view is what gets reported, with SQLite's own error in parentheses, because
    // the view can no longer be read. The last row drops six tables: the message names four and
    // sums up the others as "e mais 2". Its statements drop the link tables before QLX_TB_ASSUNTO,
    // which they refer to.
    const QList<Case> cases = {
        {"no file",
         [](const TempBook& b) { QFile::remove(b.dbPath()); },
         Outcome::Missing,
         {QStringLiteral("O livro não foi encontrado.")}},
        {"a folder in its place",
         [](const TempBook& b) {
             // The file has to go first, as mkpath cannot make a folder where a file of that name
             // stands.
             QFile::remove(b.dbPath());
             QDir().mkpath(b.dbPath());
         },
         Outcome::Missing,
         {QStringLiteral("no lugar do arquivo há uma pasta.")}},
        {"an empty file",
         [](const TempBook& b) { QFile(b.dbPath()).open(QIODevice::WriteOnly); },
         Outcome::NoBook,
         {QStringLiteral("não contém o livro.")}},
        {"a database without the paragraphs",
         sql("DROP VIEW QLX_VW_DADOS"),
         Outcome::NoBook,
         {QStringLiteral("não contém o livro.")}},
        {"a file that is no database",
         [](const TempBook& b) {
             QFile f(b.dbPath());
             // Truncating removes the old pages beyond the bytes written here. A failed assertion
             // leaves just this lambda, and the loop below still runs its checks.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // These 8192 bytes lack SQLite's file header, which is why its error text is "file is
             // not a database". They are flushed when f is destroyed at the end of the lambda,
             // before the check opens the file.
             f.write(QByteArray(8192, 'x'));
         },
         Outcome::Damaged,
         {QStringLiteral("está danificado (file is not a database)."),
          QStringLiteral("O livro foi aberto apenas para leitura: nada será gravado nele.")}},
        {"pages overwritten in the middle",
         [](const TempBook& b) { ASSERT_TRUE(DamageMiddlePages(b.dbPath())); },
         Outcome::Damaged,
         {QStringLiteral("está danificado ("),
          QStringLiteral("O livro foi aberto apenas para leitura: nada será gravado nele.")}},
        {"no configuration table",
         sql("DROP TABLE QLX_TB_CONF"),
         Outcome::Incomplete,
         {QStringLiteral("não tem a tabela QLX_TB_CONF, de que o programa precisa."),
          QStringLiteral("O livro foi aberto apenas para leitura: nada será gravado nele.")}},
        {"a switch column gone",
         sql("ALTER TABLE QLX_TB_CONF DROP COLUMN CNF_HAB_MRC_SIT"),
         Outcome::Incomplete,
         {QStringLiteral("não tem a coluna CNF_HAB_MRC_SIT da tabela QLX_TB_CONF, de que o "
                         "programa precisa.")}},
        {"a column of a user table renamed",
         sql("ALTER TABLE QLX_TB_MARCADOR_TEXTO RENAME COLUMN MCT_IND TO MCT_TIPO"),
         Outcome::Incomplete,
         {QStringLiteral("não tem a coluna MCT_IND da tabela QLX_TB_MARCADOR_TEXTO,")}},
        {"a view gone",
         sql("DROP VIEW QLX_VW_TEMA_SUBTEMA"),
         Outcome::Incomplete,
         {QStringLiteral("não tem a vista QLX_VW_TEMA_SUBTEMA,")}},
        {"a view's table gone",
         sql("DROP TABLE QLX_TB_DIA_NUMERO"),
         Outcome::Incomplete,
         {QStringLiteral("não tem a vista QLX_VW_IND_LITURGICO (no such table: "
                         "main.QLX_TB_DIA_NUMERO),")}},
        {"a view's column renamed",
         sql("DROP VIEW QLX_VW_IND_LITURGICO; CREATE VIEW QLX_VW_IND_LITURGICO AS SELECT "
             "ANO_CODIGO, ANO_DESCRICAO, TMP_CODIGO, TMP_DESCRICAO, DIA_CODIGO, DIA_DESCRICAO "
             "AS DIA, NUM_CODIGO FROM QLX_TB_DIA_NUMERO JOIN QLX_TB_ANO_LITURGICO USING "
             "(ANO_CODIGO) JOIN QLX_TB_TEMPO_LITURGICO USING (ANO_CODIGO, TMP_CODIGO) JOIN "
             "QLX_TB_DIA_LITURGICO USING (ANO_CODIGO, TMP_CODIGO, DIA_CODIGO)"),
         Outcome::Incomplete,
         {QStringLiteral("não tem a coluna DIA_DESCRICAO da vista QLX_VW_IND_LITURGICO,")}},
        {"the reader's tables gone",
         sql("DROP TABLE QLX_TB_FAV_ASSUNTO; DROP TABLE QLX_TB_MARCADOR_ASSUNTO; DROP TABLE "
             "QLX_TB_FAVORITOS; DROP TABLE QLX_TB_MARCADOR_TEXTO; DROP TABLE QLX_TB_ASSUNTO; "
             "DROP TABLE QLX_TB_CONF"),
         Outcome::Incomplete,
         {QStringLiteral("não tem a tabela QLX_TB_FAVORITOS, a tabela QLX_TB_MARCADOR_TEXTO, a "
                         "tabela QLX_TB_ASSUNTO, a tabela QLX_TB_FAV_ASSUNTO e mais 2, de que o "
                         "programa precisa.")}},
    };
    // A new book for each row, so the damage of one case cannot show up in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempBook book;
        ASSERT_TRUE(book.ok());
        c.prepare(book);
        // The snapshot follows prepare: the damage belongs to the starting state, and only what
        // the check itself writes would count as a change.
        const auto before = Folder(book);
        const BookCheck check = CheckBookFile(book.dbPath());
        EXPECT_EQ(check.outcome, c.outcome) << check.message.toStdString();
        for (const QString& part : c.said)
            EXPECT_TRUE(check.message.contains(part)) << check.message.toStdString();
        // The closing sentence is compared exactly, path in the platform's notation included, and
        // is required even where the file does not exist.
        EXPECT_TRUE(check.message.endsWith(QStringLiteral(" O arquivo do livro deve estar em ") +
                                           QDir::toNativeSeparators(book.dbPath()) +
                                           QLatin1Char('.')))
            << check.message.toStdString();
        // These words belong to the message for a locked book, so finding them here would mean
        // damage was taken for a lock.
        EXPECT_FALSE(check.message.contains(QStringLiteral("em uso")));
        EXPECT_EQ(Folder(book), before);
    }
}

// Another program inside a transaction: told as a book in use, never as damage, and seen again
// as sound the moment it lets go. Readers of the book do not count as a hold.
TEST(BookCheck, ABookInUseIsToldAsSuchNeverAsDamaged)
{
    // BEGIN EXCLUSIVE keeps other connections from reading, while BEGIN IMMEDIATE still lets them
    // read. A check that merely read the book would therefore miss the second kind, yet both must
    // be reported as Locked.
    for (const BookLock::Kind kind : {BookLock::Exclusive, BookLock::Immediate}) {
        SCOPED_TRACE(kind == BookLock::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
        TempBook book;
        ASSERT_TRUE(book.ok());
        BookLock lock(book.dbPath(), kind);
        const BookCheck held = CheckBookFile(book.dbPath());
        EXPECT_EQ(held.outcome, Outcome::Locked) << held.message.toStdString();
        // Unlike the table above, the whole message is compared, since this text has no variable
        // part but the path.
        EXPECT_EQ(held.message, QStringLiteral("O livro (") +
                                    QDir::toNativeSeparators(book.dbPath()) +
                                    QStringLiteral(") está em uso por outro programa. À espera "
                                                   "de que fique livre..."));
        // The lock must be gone before the second check, which follows without a pause: its answer
        // has to come from the file as it now stands.
        lock.Release();
        const BookCheck freed = CheckBookFile(book.dbPath());
        EXPECT_EQ(freed.outcome, Outcome::Ok) << freed.message.toStdString();
    }

    TempBook book;
    ASSERT_TRUE(book.ok());
    Database reader;
    reader.SetPath(book.dbPath());
    reader.SetOpenMode(Database::OpenMode::ReadOnly);
    reader.Open();
    // BEGIN alone takes no lock in SQLite. The SELECT takes the shared one, and the open
    // transaction keeps it until COMMIT, so the check below really runs beside an active reader.
    reader.Exec(QStringLiteral("BEGIN; SELECT COUNT(*) FROM QLX_TB_NUMERO"));
    EXPECT_EQ(CheckBookFile(book.dbPath()).outcome, Outcome::Ok);
    reader.Exec(QStringLiteral("COMMIT"));
}

// A writer that stopped half-way (a crash, a power cut) leaves its journal beside the book.
// Read-only connections cannot use the book until it is rolled back; the check has the engine
// do it, and the book is found sound, as it was before that writer began.
TEST(BookCheck, AJournalLeftHalfWayIsRolledBackNotCalledDamaged)
{
    TempBook book;
    ASSERT_TRUE(book.ok());
    const QString before = FileDigest(book.dbPath());
    // A separate process, because it can be killed in the middle of a transaction. A connection
    // closed in the normal way would roll back and remove its journal. The 300 rows of 4000
    // characters each come to about 1.2 MB, far beyond a cache of one page.
    QProcess writer;
    writer.start(QStringLiteral("sqlite3"), {book.dbPath()});
    ASSERT_TRUE(writer.waitForStarted()) << "the sqlite3 command-line program is missing";
    // A cache of one page makes the writer put its changes into the book before it commits.
    writer.write("PRAGMA cache_size = 1;\n"
                 "BEGIN;\n"
                 "INSERT INTO QLX_TB_ASSUNTO SELECT 1000 + value, hex(randomblob(2000)) "
                 "FROM generate_series(1, 300);\n"
                 "SELECT 'written';\n");
    // The word printed after the INSERT shows that the statement has finished while the
    // transaction is still open. The wait is limited to 30 seconds.
    ASSERT_TRUE(writer.waitForReadyRead(30000));
    ASSERT_TRUE(writer.readAllStandardOutput().contains("written"));
    writer.kill();
    // Once the process has ended, the system has dropped its file locks; otherwise the check could
    // find the book in use.
    ASSERT_TRUE(writer.waitForFinished());
    // This and the next assertion establish the half-written state. Without changed bytes and a
    // journal there would be nothing to roll back, and an Ok would prove little.
    ASSERT_NE(FileDigest(book.dbPath()), before) << "the writer's changes never reached the book";
    ASSERT_TRUE(QFile::exists(book.dbPath() + QStringLiteral("-journal")));

    const BookCheck check = CheckBookFile(book.dbPath());
    EXPECT_EQ(check.outcome, Outcome::Ok) << check.message.toStdString();
    // The writer used codes 1001 to 1300 (1000 + 1 up to 1000 + 300), so a count of zero above
    // 1000 means its rows are gone.
    EXPECT_EQ(QueryValue(book.dbPath(), QStringLiteral("SELECT COUNT(*) AS V FROM QLX_TB_ASSUNTO "
                                                       "WHERE ASS_CODIGO > 1000")),
              QStringLiteral("0"));
}

} // namespace
