/*
 * Runs the export tool on temporary books and checks its exit status, standard output and standard
 * error. For the positive cases most tests call the page builders in the test itself, wrap the
 * result as the tool should, and require the two pages to be equal. Status 0 stands for a printed
 * page, 1 for a book that could not be read, and 2 for refused arguments. The builders take their
 * switches from the shared state, so a test that needs a switch sets it before it builds the
 * expected page.
 */
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/content_page.h"
#include "pages/index_pages.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "pages/reader_look.h"
#include "support/book_connections.h"
#include "support/export_tool.h"
#include "support/fakes.h"
#include "support/temp_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::exportTool;
using fidario::test::FakeClock;
using fidario::test::RecordingNotices;
using fidario::test::TempBook;
using fidario::test::ToolRun;

// A page as the view shows it by day: the builder's page with the look every shown page gets.
QString ByDay(const QString& page)
{
    // The second argument selects night reading; the night test calls WithReaderLook with true
    // instead of using this helper.
    return WithReaderLook(page, false);
}

TEST(ExportTool, PrintsIndexPagesAsLoaded)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    // The names are bound by reference, so changes made through state below land in db itself and
    // not in a copy of it.
    auto& [book, state, notices, clock, cnx] = db;
    const QString general = Indice_Geral(cnx, state);
    const QString brief = Indice(state);

    const ToolRun g = exportTool(book.workDir(), {QStringLiteral("index"), QStringLiteral("G")});
    EXPECT_EQ(g.exitCode, 0) << g.err.toStdString();
    // Without --size the index page still passes through ApplyTextSize, with size 1. The order
    // matters too: text size first, reader look around the result.
    EXPECT_EQ(g.out, ByDay(ApplyTextSize(general, QStringLiteral("1"))));

    const ToolRun i = exportTool(book.workDir(), {QStringLiteral("--size"), QStringLiteral("1.3"),
                                                  QStringLiteral("index"), QStringLiteral("I")});
    EXPECT_EQ(i.exitCode, 0) << i.err.toStdString();
    EXPECT_EQ(i.out, ByDay(ApplyTextSize(brief, QStringLiteral("1.3"))));
    // Looks for the literal style as well, because the comparison above would also hold if
    // ApplyTextSize left the page unchanged on both sides.
    EXPECT_TRUE(i.out.contains(QStringLiteral("font-size: 1.3em; text-align: justify;")));
}

// A failed connection is reported twice with different wording: the page says "conectar o banco de
// dados!" and standard error says "conectar ao banco de dados: " with a colon. The page is still
// printed, including its fixed entry "A Doxologia Final", and only the exit status marks it as
// failed.
TEST(ExportTool, DatabaseMessagesGoToStderr)
{
    TempBook empty(TempBook::None); // no db folder
    const ToolRun g = exportTool(empty.workDir(), {QStringLiteral("index"), QStringLiteral("G")});
    EXPECT_EQ(g.exitCode, 1);
    EXPECT_TRUE(g.out.contains(QStringLiteral("Não foi possível conectar o banco de dados!")));
    EXPECT_TRUE(g.out.contains(QStringLiteral("A Doxologia Final")));
    EXPECT_TRUE(g.err.contains(QStringLiteral("Não foi possível conectar ao banco de dados: ")));
}

// The tool only reads the book: a missing file stays missing, an empty one stays empty, and
// a page that carries a failure text gives exit status 1.
TEST(ExportTool, ReadsTheBookWithoutChangingAnyFile)
{
    TempBook work(TempBook::None);
    // With the folder in place, opening the database in a mode that creates files would leave a
    // new one behind, which the exists check below would catch.
    QDir(work.workDir()).mkpath(QStringLiteral("db"));
    const ToolRun missing =
        exportTool(work.workDir(), {QStringLiteral("index"), QStringLiteral("G")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(work.dbPath()));

    // The temporary QFile creates the file and closes it at the end of this statement, leaving
    // zero bytes. SQLite accepts a zero-byte file as an empty database, so connecting works and
    // the query is what fails for want of a table. That is why the page speaks of the "consulta"
    // and standard error stays empty.
    QFile(work.dbPath()).open(QIODevice::WriteOnly);
    for (const QStringList& args : {QStringList{QStringLiteral("index"), QStringLiteral("G")},
                                    QStringList{QStringLiteral("tips")}}) {
        const ToolRun r = exportTool(work.workDir(), args);
        EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Não foi possível realizar a consulta")));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString(); // no notice: the page says it
        // A single write, even of the database header, would make the size differ from 0.
        EXPECT_EQ(QFileInfo(work.dbPath()).size(), 0);
    }

    TempBook book;
    ASSERT_TRUE(book.ok());
    // Takes the whole file before the tool runs. If this open fails the array is empty, and the
    // final comparison with a filled book then fails instead of passing by accident.
    const QByteArray before = [&] {
        QFile f(book.dbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const ToolRun g = exportTool(book.workDir(), {QStringLiteral("index"), QStringLiteral("G")});
    EXPECT_EQ(g.exitCode, 0) << g.err.toStdString();
    QFile after(book.dbPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compares content byte by byte, so a change that kept the size the same would still be
    // noticed.
    EXPECT_EQ(after.readAll(), before);
}

TEST(ExportTool, HelpSizesAndOptions)
{
    TempBook book;
    ASSERT_TRUE(book.ok());
    const ToolRun help = exportTool(book.workDir(), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Uso: fidario-export")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--night")));
    EXPECT_TRUE(help.err.isEmpty());

    struct SizeCase {
        const char* size;
        int exitCode;
    };
    // The limits 0.5 and 5 are themselves accepted, while 0.4 and 5.1, just outside them, are
    // refused. Zero gets the same message as the other refused sizes.
    for (const SizeCase& c : {SizeCase{"0.5", 0}, SizeCase{"5", 0}, SizeCase{"2.5", 0},
                              SizeCase{"0.4", 2}, SizeCase{"5.1", 2}, SizeCase{"0", 2}}) {
        // The size text reaches the style as it was typed: "5" must give "font-size: 5em;" and not
        // "5.0em".
        const ToolRun r =
            exportTool(book.workDir(), {QStringLiteral("--size"), QString::fromLatin1(c.size),
                                        QStringLiteral("index"), QStringLiteral("I")});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.size;
        if (c.exitCode == 2)
            EXPECT_TRUE(
                r.err.startsWith(QStringLiteral("--size needs a positive number such as 1.3")))
                << r.err.toStdString();
        else
            EXPECT_TRUE(r.out.contains(QStringLiteral("font-size: ") + QString::fromLatin1(c.size) +
                                       QStringLiteral("em;")));
    }

    // An unknown option is refused wherever it stands: before the command, between the command and
    // its argument, or last. The message has to name the option, so "--bogus" may not be taken for
    // an index kind or dropped.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--bogus"), QStringLiteral("index"), QStringLiteral("I")},
          QStringList{QStringLiteral("index"), QStringLiteral("--bogus"), QStringLiteral("I")},
          QStringList{QStringLiteral("tips"), QStringLiteral("--bogus")}}) {
        const ToolRun r = exportTool(book.workDir(), args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("unknown option '--bogus'")))
            << r.err.toStdString();
    }
}

// There is no book here on purpose. A run that went on to read it would end with status 1, as
// index G does in the test above, so status 2 with no page shows that the arguments were refused
// first.
TEST(ExportTool, BadArgumentsShowUsage)
{
    TempBook empty(TempBook::None);
    // The first entry is a run with no arguments at all. The last has --size at the end with no
    // value after it, which must be refused even though the command before it is complete.
    const QList<QStringList> bad{
        {},
        {QStringLiteral("index")},
        {QStringLiteral("index"), QStringLiteral("X")},
        {QStringLiteral("index"), QStringLiteral("G"), QStringLiteral("extra")},
        {QStringLiteral("nothing")},
        {QStringLiteral("--size"), QStringLiteral("grande"), QStringLiteral("index"),
         QStringLiteral("I")},
        {QStringLiteral("--size"), QStringLiteral("-1"), QStringLiteral("index"),
         QStringLiteral("I")},
        {QStringLiteral("index"), QStringLiteral("I"), QStringLiteral("--size")},
    };
    for (const QStringList& args : bad) {
        const ToolRun r = exportTool(empty.workDir(), args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("Uso: fidario-export")));
    }
}

// The content and note pages come out as the builders make them right after start-up: the
// switches read from the book (both on in the demo book).
TEST(ExportTool, PrintsContentAndNotePages)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    auto& [book, state, notices, clock, cnx] = db;
    // Both switches must be on before Consulta_Indice is called, or the expected page would be
    // built under other settings than the tool's.
    state.v_hab_marca_texto = state.v_hab_cad_assunto = QStringLiteral("1");
    // Forty digits, the shape that kinds G and T take in these tests; the argument test further
    // down shows that the same key cut to 39 is refused.
    const QString key = QStringLiteral("0000100001000030000000000000000000000000");
    const QString content =
        Consulta_Indice(PageContext{cnx, state, notices, nullptr}, key, ScreenClass::None,
                        QStringLiteral("G"), QString(), QString(), false, false, QString());
    // Makes sure the expected page has the image links. Without this, two pages that both lacked
    // them would compare equal and the test would prove less.
    ASSERT_TRUE(content.contains(QStringLiteral("_link_ima")));
    // The values follow the order of the help text, PAR SEC CAP NOTE: three of four digits and
    // then a note number of three.
    const QString note = ShowNota(cnx, state, QStringLiteral("0000"), QStringLiteral("0000"),
                                  QStringLiteral("0000"), QStringLiteral("001"));

    // The kind letter is accepted in either case and must lead to the same page. The expected page
    // goes straight to ByDay, without the ApplyTextSize step that the index pages need.
    for (const char* kind : {"G", "g"}) {
        const ToolRun g =
            exportTool(book.workDir(), {QStringLiteral("page"), QLatin1String(kind), key});
        EXPECT_EQ(g.exitCode, 0) << g.err.toStdString();
        EXPECT_EQ(g.out, ByDay(content));
    }
    const ToolRun n = exportTool(book.workDir(), {QStringLiteral("note"), QStringLiteral("0000"),
                                                  QStringLiteral("0000"), QStringLiteral("0000"),
                                                  QStringLiteral("001")});
    EXPECT_EQ(n.exitCode, 0) << n.err.toStdString();
    EXPECT_EQ(n.out, ByDay(note));
    // Checks real note text, so that two equal pages without the note would not pass.
    EXPECT_TRUE(n.out.contains(QStringLiteral("Cf. Jo 17, 3.")));

    // Without the book the page is empty and the status says so.
    TempBook empty(TempBook::None);
    // Unlike index G, which prints a page with a failure text, this command prints nothing when
    // the book is missing. The exit status is the only sign checked here.
    const ToolRun none =
        exportTool(empty.workDir(), {QStringLiteral("page"), QStringLiteral("G"), key});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
}

// --night prints a page as night reading shows it, whatever the command; without it the page
// is the day's. Both are in Portuguese, and the backup script is the same bytes either way.
TEST(ExportTool, PrintsPagesInNightReadingOnlyWhenAsked)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    auto& [book, state, notices, clock, cnx] = db;
    // Must use the same size and index kind as cases[0], because the exact comparison after the
    // loop sets one against the other.
    const QString brief = ApplyTextSize(Indice(state), QStringLiteral("1.3"));
    const QString key = QStringLiteral("0000100001000030000000000000000000000000");
    struct Case {
        QStringList args;
        bool night;
    };
    // Pairs the same command with and without --night for an index and a content page. The search
    // has only a night run and is checked by its head alone, not against a built page.
    const Case cases[] = {
        {{"--night", "--size", "1.3", "index", "I"}, true},
        {{"--size", "1.3", "index", "I"}, false},
        {{"--night", "page", "G", key}, true},
        {{"page", "G", key}, false},
        {{"--night", "search", "Deus"}, true},
    };
    for (const Case& c : cases) {
        const std::string what = c.args.join(u' ').toStdString();
        const ToolRun r = exportTool(book.workDir(), c.args);
        EXPECT_EQ(r.exitCode, 0) << what << ": " << r.err.toStdString();
        // Night reading shows in the class on the root element, so the very start of the output
        // tells the two apart. A day page must have the tag with no class at all.
        EXPECT_TRUE(r.out.startsWith(c.night
                                         ? QStringLiteral("<html lang=\"pt\" class=\"noturno\">")
                                         : QStringLiteral("<html lang=\"pt\">")))
            << what << ": " << r.out.left(60).toStdString();
        // The look's style once, in the head, before the page's own styles.
        EXPECT_EQ(r.out.count(ReaderLookStyle()), 1) << what;
        // indexOf gives -1 for text that is absent, which would count as less than any position.
        // The count above rules that out for the style, and a page without a closing head tag
        // fails here.
        EXPECT_LT(r.out.indexOf(ReaderLookStyle()), r.out.indexOf(QLatin1String("</head>")))
            << what;
        // The night rules are part of the one style that day pages carry too; the class on the
        // root element is what makes them apply.
        EXPECT_TRUE(ReaderLookStyle().contains(QLatin1String("html.noturno body")));
    }
    // The loop only looked at the head. This compares one whole night page with the builder's
    // page.
    EXPECT_EQ(exportTool(book.workDir(), cases[0].args).out, WithReaderLook(brief, true));

    const ToolRun day = exportTool(book.workDir(), {QStringLiteral("backup")});
    const ToolRun night =
        exportTool(book.workDir(), {QStringLiteral("--night"), QStringLiteral("backup")});
    EXPECT_EQ(night.exitCode, 0);
    // Two empty outputs would be equal as well, so the day's script has to contain something
    // before the comparison means anything.
    EXPECT_FALSE(day.out.isEmpty());
    EXPECT_EQ(night.out, day.out);
}

// Uses a full book, so a refusal here can only come from the arguments and not from missing data.
TEST(ExportTool, ContentAndNoteArgumentsAreChecked)
{
    TempBook book;
    ASSERT_TRUE(book.ok());
    const QString key = QStringLiteral("0000100001000030000000000000000000000000");
    // Each entry breaks one rule: a missing or extra argument, a kind that is not taken, or a key
    // of the wrong shape. The shape depends on the kind, so the forty-digit key that suits G is
    // refused for A. Note numbers are not padded for the caller: "1" is refused where "001" is
    // accepted, and "00a0" fails although its length is right.
    const QList<QStringList> bad{
        {QStringLiteral("page")},
        {QStringLiteral("page"), QStringLiteral("G")},
        {QStringLiteral("page"), QStringLiteral("X"), key},
        {QStringLiteral("page"), QStringLiteral("P"), key},
        {QStringLiteral("page"), QStringLiteral("GG"), key},
        {QStringLiteral("page"), QStringLiteral("G"), key, QStringLiteral("extra")},
        // Keys go into the page's links: only a key of the kind's shape is taken.
        {QStringLiteral("page"), QStringLiteral("G"),
         key.left(20) + QStringLiteral("\"><img src=x onerror=alert(1)>")},
        {QStringLiteral("page"), QStringLiteral("G"), key.left(39)},
        {QStringLiteral("page"), QStringLiteral("A"), key},
        {QStringLiteral("page"), QStringLiteral("A"), QStringLiteral("00001000x1")},
        {QStringLiteral("page"), QStringLiteral("L"), QStringLiteral("0000100001000")},
        {QStringLiteral("page"), QStringLiteral("T"), QString()},
        {QStringLiteral("note"), QStringLiteral("0000"), QStringLiteral("0000"),
         QStringLiteral("0000")},
        {QStringLiteral("note"), QStringLiteral("0000"), QStringLiteral("0000"),
         QStringLiteral("0000"), QStringLiteral("1")},
        {QStringLiteral("note"), QStringLiteral("000"), QStringLiteral("0000"),
         QStringLiteral("0000"), QStringLiteral("001")},
        {QStringLiteral("note"), QStringLiteral("00a0"), QStringLiteral("0000"),
         QStringLiteral("0000"), QStringLiteral("001")},
        {QStringLiteral("note"), QStringLiteral("0000"), QStringLiteral("0000"),
         QStringLiteral("0000"), QStringLiteral("001"), QStringLiteral("0")},
    };
    for (const QStringList& args : bad) {
        const ToolRun r = exportTool(book.workDir(), args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        // Nothing may reach standard output on a refusal; the usage text goes to standard error,
        // while --help prints it on standard output.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("Uso: fidario-export")));
    }
    const ToolRun help = exportTool(book.workDir(), {QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("page   KIND KEY")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("note   PAR SEC CAP NOTE")));
}

TEST(ExportTool, PrintsReadingsWithTheirMarkers)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    auto& [book, state, notices, clock, cnx] = db;
    state.v_hab_marca_texto = state.v_hab_cad_assunto = QStringLiteral("1");
    const QString key = QStringLiteral("0000100001000030000000000000000000000000");
    const PageContext ctx{cnx, state, notices, nullptr};
    // Built without a marker first, only to find a passage number that really occurs on this page.
    const QString plain = Consulta_Indice(ctx, key, ScreenClass::None, QStringLiteral("T"),
                                          QString(), QString(), false, false, QString());
    const QRegularExpressionMatch first =
        QRegularExpression(QStringLiteral("id=\"id_num(\\d+)\"")).match(plain);
    // Has to stop the test here: without a match captured(1) is an empty string, and the runs
    // below would be made with no number.
    ASSERT_TRUE(first.hasMatch());
    const QString n = first.captured(1);

    // Each marker has its own caption and is tried with one page kind: --int on T and --mark on G.
    // The option also decides which Consulta_Indice argument receives the number.
    struct Case {
        const char* kind;
        const char* option;
        const char* readingKind; // v_ind_cont_leit the page is built under
        const char* caption;
    } cases[] = {{"T", "--int", "T", "Continuar daqui:"}, {"G", "--mark", "G", "Parei aqui:"}};
    for (const Case& c : cases) {
        // Set before the builder call, because the expected page depends on it; the second round
        // replaces the value left by the first.
        state.v_ind_cont_leit = QString::fromLatin1(c.readingKind);
        const bool integral = qstrcmp(c.option, "--int") == 0;
        // Exactly one of the two number arguments is filled. For --mark the first gets n and the
        // second stays empty, and for --int it is the other way round.
        const QString expected = Consulta_Indice(
            ctx, key, ScreenClass::None, QString::fromLatin1(c.kind), integral ? QString() : n,
            integral ? n : QString(), false, false, QString());
        // Confirms that the builder did put the marker in. Otherwise a tool that ignored the
        // option could match an expected page without one.
        ASSERT_TRUE(expected.contains(QString::fromUtf8(c.caption))) << c.caption;
        const ToolRun r =
            exportTool(book.workDir(), {QStringLiteral("page"), QString::fromLatin1(c.kind), key,
                                        QString::fromLatin1(c.option), n});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, ByDay(expected)) << c.option;
    }

    // Refused are an option without its value, a value that is not a number, the number 0, and
    // both markers together even when each is valid by itself.
    for (const QStringList& tail :
         {QStringList{QStringLiteral("--int")},
          QStringList{QStringLiteral("--int"), QStringLiteral("x")},
          QStringList{QStringLiteral("--mark"), QStringLiteral("0")},
          QStringList{QStringLiteral("--int"), n, QStringLiteral("--mark"), n}}) {
        const ToolRun r = exportTool(
            book.workDir(), QStringList{QStringLiteral("page"), QStringLiteral("T"), key} + tail);
        EXPECT_EQ(r.exitCode, 2) << tail.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(ExportTool, PrintsAnalyticAndLiturgicalIndexes)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    auto& [book, state, notices, clock, cnx] = db;
    struct Case {
        QStringList args;
        QString page;
    };
    // Kept in variables because several cases expect the same page, by a given year or by a date.
    const QString year3 = Indice_Liturgico(cnx, state, QStringLiteral("3"));
    const QString year1 = Indice_Liturgico(cnx, state, QStringLiteral("1"));
    // The letter may be typed in lower case: "a" with "b" must give the page built for "B".
    // Leaving the letter out matches the builder's call with an empty string. The --today option
    // is tried both before and after the command.
    const QList<Case> cases{
        {{QStringLiteral("index"), QStringLiteral("A")}, Indice_Analitico(cnx, state, QString())},
        {{QStringLiteral("index"), QStringLiteral("a"), QStringLiteral("b")},
         Indice_Analitico(cnx, state, QStringLiteral("B"))},
        {{QStringLiteral("index"), QStringLiteral("A"), QStringLiteral("Q")},
         Indice_Analitico(cnx, state, QStringLiteral("Q"))},
        {{QStringLiteral("index"), QStringLiteral("L"), QStringLiteral("2")},
         Indice_Liturgico(cnx, state, QStringLiteral("2"))},
        // The day before the first Sunday of Advent 2025 is still in year C; that Sunday
        // starts year A.
        {{QStringLiteral("--today"), QStringLiteral("2025-11-29"), QStringLiteral("index"),
          QStringLiteral("L")},
         year3},
        {{QStringLiteral("index"), QStringLiteral("L"), QStringLiteral("--today"),
          QStringLiteral("2025-11-30")},
         year1},
        // A year given outright wins over the day.
        {{QStringLiteral("--today"), QStringLiteral("2025-11-30"), QStringLiteral("index"),
          QStringLiteral("L"), QStringLiteral("3")},
         year3},
    };
    // If the two years gave the same page, the date cases could not show which year the tool had
    // chosen.
    ASSERT_NE(year1, year3);
    // Index 1 is the page for letter B, so this relies on the order of the list. It must hold a
    // word with B and none of the entry "Criação", which shows that the letter really narrows the
    // index.
    ASSERT_TRUE(cases.at(1).page.contains(QStringLiteral("Baptismo")));
    ASSERT_FALSE(cases.at(1).page.contains(QStringLiteral("Criação")));
    for (const Case& c : cases) {
        const ToolRun r = exportTool(book.workDir(), c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(QLatin1Char(' ')).toStdString() << "\n"
                                 << r.err.toStdString();
        // These indexes pass through the text size step like G and I, with size 1 when no --size
        // is given.
        EXPECT_EQ(r.out, ByDay(ApplyTextSize(c.page, QStringLiteral("1"))))
            << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(ExportTool, RefusesBadLettersYearsAndDates)
{
    TempBook book;
    ASSERT_TRUE(book.ok());
    struct Case {
        QStringList args;
        const char* message; // how stderr begins
    };
    const QString index = QStringLiteral("index");
    const QString a = QStringLiteral("A");
    const QString l = QStringLiteral("L");
    const QString today = QStringLiteral("--today");
    // The year is taken only as a digit from 1 to 3, so "B" is refused although the message
    // mentions the letters. Dates must exist and be written in full as year, month and day:
    // 2025-02-30 is no real day, 2025-2-3 lacks its zeros, and a time after the date is not
    // accepted. The last case ends with --today and no value.
    const QList<Case> cases{
        {{index, a, QStringLiteral("ab")}, "index A: the letter must be one of A to Z"},
        {{index, a, QStringLiteral("é")}, "index A: the letter must be one of A to Z"},
        {{index, a, QStringLiteral("1")}, "index A: the letter must be one of A to Z"},
        {{index, a, QStringLiteral("B"), QStringLiteral("C")}, "index: expected an index kind"},
        {{index, l, QStringLiteral("4")}, "index L: the year must be 1 (A), 2 (B) or 3 (C)"},
        {{index, l, QStringLiteral("0")}, "index L: the year must be 1 (A), 2 (B) or 3 (C)"},
        {{index, l, QStringLiteral("B")}, "index L: the year must be 1 (A), 2 (B) or 3 (C)"},
        {{index, QStringLiteral("I"), QStringLiteral("A")}, "index I: takes no further argument"},
        {{today, QStringLiteral("2025-02-30"), index, l}, "--today needs a real date"},
        {{today, QStringLiteral("2025-13-01"), index, l}, "--today needs a real date"},
        {{today, QStringLiteral("2025-2-3"), index, l}, "--today needs a real date"},
        {{today, QStringLiteral("30/11/2025"), index, l}, "--today needs a real date"},
        {{today, QStringLiteral("2025-11-30T10:00"), index, l}, "--today needs a real date"},
        {{index, l, today}, "--today needs a real date"},
    };
    for (const Case& c : cases) {
        const ToolRun r = exportTool(book.workDir(), c.args);
        const std::string args = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_TRUE(r.out.isEmpty()) << args;
        // Only the beginning of the message is fixed, so text that follows it may change without
        // breaking the test.
        EXPECT_TRUE(r.err.startsWith(QLatin1String(c.message))) << args << "\n"
                                                                << r.err.toStdString();
    }
}
