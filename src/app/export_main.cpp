// fidario-export: prints a page exactly as the program would load it, built from the book
// (found as the program finds it). Links the core library only.

#include "annotations/favorites_page.h"
#include "annotations/feature_switches.h"
#include "core/backup.h"
#include "core/book_location.h"
#include "core/connections.h"
#include "core/ports.h"
#include "core/shared_state.h"
#include "pages/content_page.h"
#include "pages/index_pages.h"
#include "pages/link_protocol.h"
#include "pages/notes.h"
#include "pages/page_frame.h"
#include "pages/reader_look.h"
#include "search/search.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace
{

using namespace fidario;

// Messages of the database layer go to stderr.
class PrintingNotices final : public Notices
{
public:
    void Toast(const QString& pMsg, int) override
    {
        print(pMsg);
        ++failures;
    }
    void MessageBox(const QString& text) override
    {
        print(text);
        ++failures;
    }
    bool Question(const QString& text) override
    {
        print(text);
        return false;
    }
    int failures = 0;

private:
    static void print(const QString& text)
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
};

struct Context {
    SharedState state;
    PrintingNotices notices;
    SystemClock clock;
    Connections cnx{state, notices, clock};
    QDate today = QDate::currentDate(); // the day `index L` takes the current year of
};

// A command prints one page to stdout; it returns false (and says why on stderr) when its
// arguments are wrong. `options` are the options of its own it accepts.
struct Command {
    const char* name;
    const char* args;
    const char* help;
    QStringList options;
    std::function<bool(Context&, const QStringList&, QString& page)> run;
};

bool indexPage(Context& ctx, const QStringList& args, QString& page)
{
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "index: expected an index kind and, for A and L, a letter or a "
                             "year\n");
        return false;
    }
    const QString kind = args.first().toUpper();
    const QString filter = args.size() == 2 ? args.at(1) : QString();
    if (kind == QLatin1String("A")) {
        const QString letter = filter.toUpper();
        if (!letter.isEmpty() &&
            (letter.size() != 1 || letter.at(0) < u'A' || letter.at(0) > u'Z')) {
            std::fprintf(stderr, "index A: the letter must be one of A to Z, not '%s'\n",
                         filter.toUtf8().constData());
            return false;
        }
        page = Indice_Analitico(ctx.cnx, ctx.state, letter);
        return true;
    }
    if (kind == QLatin1String("L")) {
        QString year = filter;
        if (args.size() == 1) {
            year = AnoLiturgicoAtual(ctx.today);
        } else if (year != QLatin1String("1") && year != QLatin1String("2") &&
                   year != QLatin1String("3")) {
            std::fprintf(stderr, "index L: the year must be 1 (A), 2 (B) or 3 (C), not '%s'\n",
                         filter.toUtf8().constData());
            return false;
        }
        page = Indice_Liturgico(ctx.cnx, ctx.state, year);
        return true;
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "index %s: takes no further argument\n",
                     args.first().toUtf8().constData());
        return false;
    }
    if (kind == QLatin1String("I")) {
        page = Indice(ctx.state);
    } else if (kind == QLatin1String("G")) {
        page = Indice_Geral(ctx.cnx, ctx.state);
    } else {
        std::fprintf(stderr, "index: unknown index kind '%s' (expected I, G, A or L)\n",
                     args.first().toUtf8().constData());
        return false;
    }
    return true;
}

bool searchTipsPage(Context& ctx, const QStringList& args, QString& page)
{
    if (args.size() > 1 || (args.size() == 1 && args.first() != QLatin1String("--shown"))) {
        std::fprintf(stderr, "tips: the only option is --shown\n");
        return false;
    }
    MontaInicioPesq(ctx.cnx, ctx.state);
    page = args.isEmpty() ? ctx.state.v_inicio_pesq : ctx.state.v_inicio_pesq_vendo_dica;
    return true;
}

bool contentPage(Context& ctx, const QStringList& allArgs, QString& page)
{
    // --int N: the integral reading with "Continuar daqui:" on N; --mark N: a continued
    // reading with "Parei aqui:" on N.
    QStringList args;
    QString integral;
    QString mark;
    for (qsizetype i = 0; i < allArgs.size(); ++i) {
        const QString& a = allArgs.at(i);
        if (a != QLatin1String("--int") && a != QLatin1String("--mark")) {
            args << a;
            continue;
        }
        bool ok = false;
        const int n = i + 1 < allArgs.size() ? allArgs.at(i + 1).toInt(&ok) : 0;
        if (!ok || n <= 0) {
            std::fprintf(stderr, "page: %s needs a paragraph number\n", a.toUtf8().constData());
            return false;
        }
        (a == QLatin1String("--int") ? integral : mark) = QString::number(n);
        ++i;
    }
    if (!integral.isEmpty() && !mark.isEmpty()) {
        std::fprintf(stderr, "page: --int and --mark do not go together\n");
        return false;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "page: expected a kind and a key\n");
        return false;
    }
    const QString kind = args.first().toUpper();
    static const QStringList kinds = {QStringLiteral("I"), QStringLiteral("G"),
                                      QStringLiteral("A"), QStringLiteral("L"),
                                      QStringLiteral("T"), QStringLiteral("S")};
    if (!kinds.contains(kind)) {
        std::fprintf(stderr, "page: unknown kind '%s' (expected I, G, A, L, T or S)\n",
                     args.first().toUtf8().constData());
        return false;
    }
    // The key as the index pages write it for that kind: it goes into the page's links.
    const QString& key = args.at(1);
    const bool keyFits = kind == QLatin1String("A")   ? AnalyticKey::parse(key).has_value()
                         : kind == QLatin1String("L") ? LiturgicalKey::parse(key).has_value()
                                                      : GeneralKey::parse(key).has_value() ||
                                                            MarkKey::parse(key, kind).has_value();
    if (!keyFits) {
        const char* shape = kind == QLatin1String("A")   ? "10 digits (theme, subtheme)"
                            : kind == QLatin1String("L") ? "15 digits (year, season, day)"
                                                         : "40 characters of digits and the "
                                                           "markers 0000Z and 0000I";
        std::fprintf(stderr, "page: '%s' is not a key of kind %s (expected %s)\n",
                     key.left(80).toUtf8().constData(), kind.toUtf8().constData(), shape);
        return false;
    }
    // The switches as the program has them right after start-up.
    const QString switches = GetHabilita_MarcaTexto_Assunto(ctx.cnx, ctx.state);
    if (switches != QLatin1String("Ok")) {
        std::fprintf(stderr, "%s\n", switches.toUtf8().constData());
        ++ctx.notices.failures;
    }
    if (!integral.isEmpty())
        ctx.state.v_ind_cont_leit = QStringLiteral("T");
    else if (!mark.isEmpty()) {
        ctx.state.v_ind_cont_leit = kind;
    }
    page = Consulta_Indice(PageContext{ctx.cnx, ctx.state, ctx.notices, nullptr}, args.at(1),
                           ScreenClass::None, kind, mark, integral, false, false, QString());
    return true;
}

bool digits(const QString& text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool notePage(Context& ctx, const QStringList& args, QString& page)
{
    if (args.size() != 4 || !digits(args.at(0), 4) || !digits(args.at(1), 4) ||
        !digits(args.at(2), 4) || !digits(args.at(3), 3)) {
        std::fprintf(stderr, "note: expected part, section and chapter of four digits and a note "
                             "of three (as in 0001 0002 0003 007)\n");
        return false;
    }
    page = ShowNota(ctx.cnx, ctx.state, args.at(0), args.at(1), args.at(2), args.at(3));
    return true;
}

// The detail screen's subject filter standing on one entry, for `favorites --subject`.
class FilterPosition final : public FavoritesScreen
{
public:
    explicit FilterPosition(int index) : m_index(index) {}
    int AssuntoIndex() const override { return m_index; }
    void LoadAssuntoNow(const QString&) override {}
    void StartTmrLoadAssunto() override {}

private:
    int m_index;
};

bool favoritesPage(Context& ctx, const QStringList& args, QString& page)
{
    QString mode;
    QString text;
    bool byNumber = false;
    std::optional<int> subject;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--text") || a == QLatin1String("--subject")) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "favorites: %s needs a value\n", a.toUtf8().constData());
                return false;
            }
            const QString& value = args.at(++i);
            if (a == QLatin1String("--text")) {
                text = value;
                continue;
            }
            bool ok = false;
            subject = value.toInt(&ok);
            if (!ok) {
                std::fprintf(stderr,
                             "favorites: --subject needs a subject code (-1 all, 0 "
                             "without subject), not '%s'\n",
                             value.toUtf8().constData());
                return false;
            }
        } else if (a == QLatin1String("--number")) {
            byNumber = true;
        } else if (mode.isEmpty()) {
            mode = a.toUpper();
        } else {
            std::fprintf(stderr, "favorites: takes one mode, not '%s' too\n",
                         a.toUtf8().constData());
            return false;
        }
    }
    if (mode != QLatin1String("FAV") && mode != QLatin1String("MCT") &&
        mode != QLatin1String("CLM")) {
        std::fprintf(stderr, "favorites: unknown mode '%s' (expected FAV, MCT or CLM)\n",
                     mode.toUtf8().constData());
        return false;
    }
    if (byNumber && text.isEmpty()) {
        std::fprintf(stderr, "favorites: --number needs --text with the number\n");
        return false;
    }
    if (subject && mode == QLatin1String("CLM")) {
        std::fprintf(stderr, "favorites: CLM lists without a subject filter\n");
        return false;
    }
    const QString switches = GetHabilita_MarcaTexto_Assunto(ctx.cnx, ctx.state);
    if (switches != QLatin1String("Ok")) {
        std::fprintf(stderr, "%s\n", switches.toUtf8().constData());
        ++ctx.notices.failures;
    }

    // The filter entry whose value is the code, in the list the detail screen would show.
    std::optional<FilterPosition> screen;
    if (subject && *subject != -1) {
        std::optional<SubjectFilterList> list;
        try {
            list = Load_Assunto(ctx.cnx, ctx.state, ctx.notices, mode);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ++ctx.notices.failures;
        }
        if (list) {
            qsizetype at = -1;
            QStringList values;
            for (qsizetype i = 0; i < list->entries.size(); ++i) {
                if (list->entries.at(i).value == *subject)
                    at = i;
                values << QString::number(list->entries.at(i).value);
            }
            if (at < 0) {
                std::fprintf(stderr,
                             "favorites: no subject filter entry with the value %d in %s "
                             "(the values are %s)\n",
                             *subject, mode.toUtf8().constData(),
                             values.join(QStringLiteral(", ")).toUtf8().constData());
                return false;
            }
            screen.emplace(static_cast<int>(at));
        }
    }
    page =
        Favoritos(PageContext{ctx.cnx, ctx.state, ctx.notices, nullptr}, text, byNumber, -1, mode,
                  QString(), QString(), ScreenClass::None, QString(), screen ? &*screen : nullptr);
    return true;
}

bool searchPage(Context& ctx, const QStringList& args, QString& page)
{
    QStringList texts;
    bool simple = false, plain = false, number = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--simple"))
            simple = true;
        else if (a == QLatin1String("--plain"))
            plain = true;
        else if (a == QLatin1String("--number"))
            number = true;
        else
            texts << a;
    }
    if (texts.size() != 1) {
        std::fprintf(stderr, "search: expected one search text (quote a text of several words)\n");
        return false;
    }
    if (texts.first().size() > kMaxSearchChars) {
        std::fprintf(stderr, "search: the text has %lld characters; a search takes at most %d\n",
                     static_cast<long long>(texts.first().size()), kMaxSearchChars);
        return false;
    }
    bool isNumber = false;
    texts.first().trimmed().toInt(&isNumber);
    if (number && !isNumber) {
        std::fprintf(stderr, "search: --number needs a paragraph number, not '%s'\n",
                     texts.first().toUtf8().constData());
        return false;
    }
    const QString switches = GetHabilita_MarcaTexto_Assunto(ctx.cnx, ctx.state);
    if (switches != QLatin1String("Ok")) {
        std::fprintf(stderr, "%s\n", switches.toUtf8().constData());
        ++ctx.notices.failures;
    }
    // Contextual search and highlighting are on at start-up.
    ctx.state.v_pesq_cntx = !simple;
    ctx.state.v_realcar = !plain;
    page = Pesquisa(PageContext{ctx.cnx, ctx.state, ctx.notices, nullptr}, texts.first(), number,
                    QString(), QString(), ScreenClass::None);
    if (page.startsWith(kFalhaPesquisa)) {
        std::fprintf(stderr, "%s\n", page.toUtf8().constData());
        ++ctx.notices.failures;
    }
    return true;
}

// The backup script as the writer would save it; `page` holds its text, printed as the same
// bytes (never touched by the text size).
bool backupScript(Context& ctx, const QStringList& args, QString& page)
{
    if (!args.isEmpty()) {
        std::fprintf(stderr, "backup: takes no argument\n");
        return false;
    }
    if (!ctx.cnx.AbreConexao())
        return true; // the connection's failure is on stderr already
    CloseOnExit close(ctx.cnx, QStringLiteral("Backup"));
    try {
        page = QString::fromUtf8(BackupScript(ctx.cnx.FDCons));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Erro[P56]: Não foi possível ler dados para backup (%s)\n", e.what());
        ++ctx.notices.failures;
    }
    return true;
}

// "--book PATH", as given.
QString g_bookArgument;

const std::vector<Command>& commands()
{
    static const std::vector<Command> table{
        {"index",
         "I|G|A [LETTER]|L [YEAR]",
         "uma página de índice: breve (I), geral (G), analítico (A: todos os temas, ou os de "
         "uma letra inicial de A a Z) ou litúrgico (L: ano 1, 2 ou 3 para A, B ou C; por "
         "padrão o atual)",
         {},
         indexPage},
        {"tips",
         "[--shown]",
         "a página de dicas da pesquisa, fechada ou aberta",
         {QStringLiteral("--shown")},
         searchTipsPage},
        {"page",
         "KIND KEY [--int N|--mark N]",
         "os parágrafos da chave de uma entrada; KIND é I, G, A, L, T ou S; --int N: a leitura "
         "integral (T, S) com \"Continuar daqui:\" em N; --mark N: uma leitura continuada com "
         "\"Parei aqui:\" em N",
         {QStringLiteral("--int N"), QStringLiteral("--mark N")},
         contentPage},
        {"note", "PAR SEC CAP NOTE", "a página de uma nota (0001 0002 0003 007)", {}, notePage},
        {"search",
         "TEXT [--simple] [--plain] [--number]",
         "a página de resultados de uma pesquisa, contextual e realçada como no início; "
         "--simple pesquisa só o texto dos parágrafos, --plain não marca os achados, --number "
         "toma TEXT como número de parágrafo",
         {QStringLiteral("--simple"), QStringLiteral("--plain"), QStringLiteral("--number")},
         searchPage},
        {"favorites",
         "FAV|MCT|CLM [--text T [--number]] [--subject CODE]",
         "os favoritos (FAV), as leituras marcadas (MCT) ou as leituras marcadas a continuar "
         "(CLM); --text filtra pelo texto, com --number pelo número do parágrafo; --subject "
         "pelo assunto desse código (-1 todos, 0 sem assunto)",
         {QStringLiteral("--text T"), QStringLiteral("--number"), QStringLiteral("--subject CODE")},
         favoritesPage},
        {"backup",
         "",
         "o arquivo de backup dos dados do leitor (assuntos, favoritos, leituras marcadas, os "
         "seus assuntos, linhas de configuração) tal como \"Criar backup\" o gravaria; nenhum "
         "arquivo é gravado",
         {},
         backupScript},
    };
    return table;
}

void usage(FILE* out)
{
    std::fprintf(out,
                 "Uso: fidario-export [--book CAMINHO] [--size EM] [--night] [--today YYYY-MM-DD] "
                 "COMMAND ARGS...\n"
                 "Imprime uma página como o programa a carregaria, ou o arquivo de backup "
                 "que ele gravaria,\nlendo o livro (aberto só para leitura: a ferramenta "
                 "nunca cria nem altera um arquivo).\n"
                 "A saída é 1 quando a página traz um texto de falha (sem conexão, erro de "
                 "consulta) ou uma falha foi dita em stderr, 2 para argumentos errados.\n\n"
                 "opções:\n"
                 "  --book CAMINHO\n"
                 "              o arquivo do livro\n"
                 "  --size EM   tamanho do texto em em, de 0.5 a 5 (padrão 1)\n"
                 "  --night     a página em leitura noturna (fundo escuro, texto claro)\n"
                 "  --today YYYY-MM-DD\n"
                 "              a data tomada como hoje, para o ano litúrgico atual "
                 "(padrão: hoje)\n"
                 "  --help      este texto\n"
                 "  --version   a versão\n\n"
                 "comandos:\n");
    for (const Command& c : commands())
        std::fprintf(out, "  %-6s %-23s %s\n", c.name, c.args, c.help);
    std::fprintf(out,
                 "\nO livro é procurado nestes lugares, nesta ordem; vale o primeiro que "
                 "existir:\n%s",
                 BookSearchOrderText(BookPlaces::OfThisProcess(g_bookArgument, QDir::currentPath()))
                     .toLocal8Bit()
                     .constData());
}

bool looksLikeOption(const QString& arg)
{
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-')) && !arg.at(1).isDigit();
}

// "YYYY-MM-DD" naming a day of the calendar; anything else is an invalid date.
QDate isoDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

int refuse(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    usage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    Context ctx;
    const int sizeAt = args.indexOf(QStringLiteral("--size"));
    if (sizeAt >= 0) {
        bool ok = false;
        const double size =
            sizeAt + 1 < args.size() ? QLocale::c().toDouble(args.at(sizeAt + 1), &ok) : 0.0;
        if (!ok || !std::isfinite(size) || size < 0.5 || size > 5.0)
            return refuse(QStringLiteral("--size needs a positive number such as 1.3"));
        ctx.state.v_tam_letra_web = size;
        args.remove(sizeAt, 2);
    }
    Tam_letra_web_Para_str(ctx.state, ctx.notices);

    const bool night = args.removeAll(QStringLiteral("--night")) > 0;

    const int todayAt = args.indexOf(QStringLiteral("--today"));
    if (todayAt >= 0) {
        const QDate today = todayAt + 1 < args.size() ? isoDate(args.at(todayAt + 1)) : QDate();
        if (!today.isValid())
            return refuse(QStringLiteral("--today needs a real date written YYYY-MM-DD, such as "
                                         "2025-11-30"));
        ctx.today = today;
        args.remove(todayAt, 2);
    }

    const int bookAt = args.indexOf(QStringLiteral("--book"));
    if (bookAt >= 0) {
        if (bookAt + 1 >= args.size() || args.at(bookAt + 1).isEmpty())
            return refuse(QStringLiteral("--book needs the path of the book's file"));
        g_bookArgument = args.at(bookAt + 1);
        args.remove(bookAt, 2);
    }

    if (args.contains(QStringLiteral("--version"))) {
        std::printf("fidario-export %s\n", FIDARIO_VERSION);
        return 0;
    }
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        usage(stdout);
        return 0;
    }
    if (args.isEmpty()) {
        usage(stderr);
        return 2;
    }

    const QString name = args.takeFirst();
    if (looksLikeOption(name))
        return refuse(QStringLiteral("unknown option '") + name + QLatin1Char('\''));
    for (const Command& c : commands()) {
        if (name != QLatin1String(c.name))
            continue;
        // An option listed as "--name VALUE" takes the next argument as its value.
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& a = args.at(i);
            if (!looksLikeOption(a) || c.options.contains(a))
                continue;
            const QString valued = a + QLatin1Char(' ');
            if (std::none_of(c.options.cbegin(), c.options.cend(),
                             [&](const QString& o) { return o.startsWith(valued); }))
                return refuse(QStringLiteral("unknown option '") + a + QLatin1Char('\''));
            ++i; // its value, whatever it looks like
        }
        ctx.state.v_caminho_app = QDir::currentPath();
        ctx.state.v_const_bd =
            FindBook(BookPlaces::OfThisProcess(g_bookArgument, ctx.state.v_caminho_app));
        ctx.state.v_caminho_db = QFileInfo(ctx.state.v_const_bd).absolutePath();
        ctx.cnx.FDCnx.SetOpenMode(Database::OpenMode::ReadOnly);
        QString page;
        if (!c.run(ctx, args, page)) {
            usage(stderr);
            return 2;
        }
        const bool script = name == QLatin1String("backup");
        // A page as the view shows it: with its look, by day or at night. A failure text or an
        // empty answer is no page, and is printed as it came.
        const bool isPage = !script && QStringView(page).left(1024).contains(QLatin1String("<html"),
                                                                             Qt::CaseInsensitive);
        const QString text = script ? page : ApplyTextSize(page, ctx.state.v_tam_letra_web_str);
        const QByteArray out = (isPage ? WithReaderLook(text, night) : text).toUtf8();
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
        std::fflush(stdout);
        // The page is printed even when the database failed (it then carries the failure
        // text), but the exit status tells.
        return ctx.notices.failures > 0 || (!script && PageCarriesFailure(page)) ? 1 : 0;
    }
    return refuse(QStringLiteral("unknown command '") + name + QLatin1Char('\''));
}
