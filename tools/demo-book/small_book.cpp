// The small demo book (demo-book --small). Tests state its rows, so this content is fixed:
// change it only together with the tests that read it.
//
// Paragraphs (NUM_DESCRICAO is "<p><b>N.</b> " + text + "</p>", NUM_DESC_TEXTO is the text):
//
//   N     PAR SEC CAP ART PRG TOP  TIT  INTRO RESUM  text
//   1      0   0   0   0   0   1    0   N     N      Deus, infinitamente perfeito e
//                                                    bem-aventurado, chama o homem a conhecê-lo
//                                                    e a amá-lo.
//   2      0   0   0   0   0   1    0   N     N      A Igreja transmite a fé de geração em
//                                                    geração (1).
//   3      0   0   0   0   0   2    0   N     N      "Este livro fala do Baptismo, da Acção de
//                                                    graças, do Matrimónio, da Direcção
//                                                    espiritual e do Acto de fé, secção a
//                                                    secção."
//   27     1   1   1   0   0   0    0   N     N      O desejo de Deus está inscrito no coração
//                                                    do homem.
//   50     1   1   2   0   0   0    0   N     N      Deus revela-se ao homem por palavras e
//                                                    obras.
//   142    1   1   3   0   0   0    0   N     N      Pela revelação, Deus fala aos homens como
//                                                    a amigos.
//   184    1   1   3   2   0   3    0   N     S      «Creio em Deus»: esta é a primeira
//                                                    afirmação da profissão de fé.
//   198    1   2   1   1   1   0    0   N     N      A nossa profissão de fé começa por Deus, o
//                                                    primeiro e o último.
//   422    1   2   2   0   0   0    0   N     N      Jesus Cristo é o Filho único de Deus,
//                                                    nascido de Maria.
//   683    1   2   3   1   0   0    0   N     N      Ninguém pode dizer «Jesus é Senhor» senão
//                                                    pelo Espírito Santo.
//   1066   2   0   0   0   0   0    1   S     N      A Igreja celebra na liturgia o mistério
//                                                    pascal de Cristo.
//   1212   2   2   1   0   0   0    0   N     N      Os sacramentos da iniciação cristã lançam
//                                                    os fundamentos de toda a vida cristã (1),
//                                                    como já se disse (1691).
//   1420   2   2   2   0   0   0    0   N     N      Pelos sacramentos de cura a Igreja
//                                                    continua a obra de Cristo médico.
//   1533   2   2   3   0   0   0    0   N     N      A Ordem e o Matrimónio estão ao serviço da
//                                                    comunhão.
//   1667   2   2   4   0   0   0    0   N     N      A Igreja instituiu os sacramentais para
//                                                    santificar a vida.
//   1691   3   0   0   0   0   0    2   S     N      Cristão, reconhece a tua dignidade.
//   1700   3   1   1   0   0   0    0   N     N      A dignidade da pessoa humana radica na
//                                                    criação à imagem de Deus.
//   1877   3   1   2   0   0   0    0   N     N      A vocação da humanidade é manifestar a
//                                                    imagem de Deus.
//   2051   3   1   3   3   0   3    0   N     N      A infalibilidade do Magistério
//                                                    estende-se a todo o depósito da
//                                                    revelação.
//   2052   3   1   4   0   0   0    0   N     N      A lei nova é a graça do Espírito Santo
//                                                    dada aos fiéis.
//   2336   3   2   2   3   0   0    0   N     N      Jesus ensina que o desígnio de Deus sobre
//                                                    o amor humano se cumpre na pureza do
//                                                    coração.
//   2558   4   1   0   0   0   0    0   N     N      A oração é a elevação da alma a Deus.
//   2566   4   1   1   0   0   0  350   N     N      O homem anda à procura de Deus, e Deus
//                                                    chama cada um ao encontro da oração.
//   2855   4   2   0   3   0   7  377   N     N      A doxologia final retoma os três
//                                                    primeiros pedidos ao Pai.
//
// Headings: the parts 1–4, sections (1,1) (1,2) (2,2) (3,1) (3,2) (4,1) (4,2) and chapters
// (1,1,1–3) (1,2,1–3) (2,2,1–4) (3,1,1–4) (3,2,2) (4,1,1) with the texts of PartHeading,
// SectionHeading and ChapterHeading, each ending in "<br>" (e.g. "PRIMEIRA PARTE<br>A
// PROFISSÃO DA FÉ<br>"); articles
// (1,1,3,2) "Nós cremos", (1,2,1,1) "«Creio em Deus Pai todo-poderoso, Criador do céu e da
// terra»", (1,2,3,1) "«Creio no Espírito Santo»", (3,1,3,3) "A Igreja, mãe e mestra",
// (3,2,2,3) "O sexto mandamento", (4,2,0,3) "Os sete pedidos"; paragraph group (1,2,1,1,1)
// "Creio em Deus"; topics (TopicHtml of the text) (0,0,0,0,0,1) "I. A vida do homem: conhecer
// e amar a Deus", (0,0,0,0,0,2) "II. Transmitir a fé: a catequese", (1,1,3,2,0,3) "III. Uma só
// fé", (3,1,3,3,0,3) "III. Vida moral e testemunho missionário", (4,2,0,3,0,7) "VII. «Mas
// livrai-nos do mal»". Levels with code 0 read "Prólogo" (part), "Sem Secção", "Sem
// Capítulo", "Sem Artigo", "Sem Parágrafo", "Sem Tópico"; title 0 reads "".
//
// Titles: 1 "Porquê a liturgia?", 2 "INTRODUÇÃO", 350 "O apelo universal à oração",
// 377 "A Doxologia Final".
//
// Notes: (0,0,0) 1 "<p>Cf. Jo 17, 3.</p>"; (2,2,1) 1 "<p>Cf. Mt 28, 19.</p>".
//
// Analytic index (theme; subthemes as code "text" [parent] -> paragraphs):
//   1 "Baptismo":           1 "necessidade do Baptismo" [0] -> 1212;
//                           2 "e a fé" [1] -> 2, 1212
//   2 "Éden":               3 "o homem no Éden" [0] -> 27
//   3 "\"Pai nosso\"":      4 "doxologia final" [0] -> 2855
//   4 "Oração":             5 "na vida cristã" [0] -> 2558, 2566
//   5 "Coração":            no subtheme: one QLX_TB_SUBTEMA row with NULL code, text and
//                           parent; QLX_TB_SUBTEMA_NUMERO (5, 0, 2336)
//   6 "Criação":            6 "obra da Santíssima Trindade" [0] -> 198
//
// Liturgical index (year, season, day -> paragraphs):
//   1 "Ano A", 1 "Advento", 1 "1º Domingo do Advento" -> 27, 2558
//   2 "Ano B", 4 "Quaresma", 1 "1º Domingo da Quaresma" -> 1420
//   3 "Ano C", 5 "Páscoa", 1 "Domingo de Páscoa" -> 683, 1212
//
// Every key of the brief index and every fixed entry of the general index selects at least
// one of these paragraphs. The configuration rows and the user tables are the same as in the
// full book (rows 1, 2 and 3; user tables empty).

#include "book.h"

namespace fidario::demo
{

namespace
{

struct SmallParagraph {
    int num;
    Loc loc;
    int tit;
    bool intro;
    bool summary;
    const char* text;
};

const SmallParagraph kParagraphs[] = {
    {1,
     {0, 0, 0, 0, 0, 1},
     0,
     false,
     false,
     "Deus, infinitamente perfeito e bem-aventurado, chama o homem a conhecê-lo e a amá-lo."},
    {2, {0, 0, 0, 0, 0, 1}, 0, false, false, "A Igreja transmite a fé de geração em geração (1)."},
    {3,
     {0, 0, 0, 0, 0, 2},
     0,
     false,
     false,
     "\"Este livro fala do Baptismo, da Acção de graças, do Matrimónio, da Direcção "
     "espiritual e do Acto de fé, secção a secção.\""},
    {27,
     {1, 1, 1, 0, 0, 0},
     0,
     false,
     false,
     "O desejo de Deus está inscrito no coração do homem."},
    {50, {1, 1, 2, 0, 0, 0}, 0, false, false, "Deus revela-se ao homem por palavras e obras."},
    {142,
     {1, 1, 3, 0, 0, 0},
     0,
     false,
     false,
     "Pela revelação, Deus fala aos homens como a amigos."},
    {184,
     {1, 1, 3, 2, 0, 3},
     0,
     false,
     true,
     "«Creio em Deus»: esta é a primeira afirmação da profissão de fé."},
    {198,
     {1, 2, 1, 1, 1, 0},
     0,
     false,
     false,
     "A nossa profissão de fé começa por Deus, o primeiro e o último."},
    {422,
     {1, 2, 2, 0, 0, 0},
     0,
     false,
     false,
     "Jesus Cristo é o Filho único de Deus, nascido de Maria."},
    {683,
     {1, 2, 3, 1, 0, 0},
     0,
     false,
     false,
     "Ninguém pode dizer «Jesus é Senhor» senão pelo Espírito Santo."},
    {1066,
     {2, 0, 0, 0, 0, 0},
     1,
     true,
     false,
     "A Igreja celebra na liturgia o mistério pascal de Cristo."},
    {1212,
     {2, 2, 1, 0, 0, 0},
     0,
     false,
     false,
     "Os sacramentos da iniciação cristã lançam os fundamentos de toda a vida cristã (1), "
     "como já se disse (1691)."},
    {1420,
     {2, 2, 2, 0, 0, 0},
     0,
     false,
     false,
     "Pelos sacramentos de cura a Igreja continua a obra de Cristo médico."},
    {1533,
     {2, 2, 3, 0, 0, 0},
     0,
     false,
     false,
     "A Ordem e o Matrimónio estão ao serviço da comunhão."},
    {1667,
     {2, 2, 4, 0, 0, 0},
     0,
     false,
     false,
     "A Igreja instituiu os sacramentais para santificar a vida."},
    {1691, {3, 0, 0, 0, 0, 0}, 2, true, false, "Cristão, reconhece a tua dignidade."},
    {1700,
     {3, 1, 1, 0, 0, 0},
     0,
     false,
     false,
     "A dignidade da pessoa humana radica na criação à imagem de Deus."},
    {1877,
     {3, 1, 2, 0, 0, 0},
     0,
     false,
     false,
     "A vocação da humanidade é manifestar a imagem de Deus."},
    {2051,
     {3, 1, 3, 3, 0, 3},
     0,
     false,
     false,
     "A infalibilidade do Magistério estende-se a todo o depósito da revelação."},
    {2052,
     {3, 1, 4, 0, 0, 0},
     0,
     false,
     false,
     "A lei nova é a graça do Espírito Santo dada aos fiéis."},
    {2336,
     {3, 2, 2, 3, 0, 0},
     0,
     false,
     false,
     "Jesus ensina que o desígnio de Deus sobre o amor humano se cumpre na pureza do "
     "coração."},
    {2558, {4, 1, 0, 0, 0, 0}, 0, false, false, "A oração é a elevação da alma a Deus."},
    {2566,
     {4, 1, 1, 0, 0, 0},
     350,
     false,
     false,
     "O homem anda à procura de Deus, e Deus chama cada um ao encontro da oração."},
    {2855,
     {4, 2, 0, 3, 0, 7},
     377,
     false,
     false,
     "A doxologia final retoma os três primeiros pedidos ao Pai."},
};

Loc at(int par, int sec = 0, int cap = 0, int art = 0, int prg = 0, int top = 0)
{
    return Loc{par, sec, cap, art, prg, top};
}

} // namespace

Book BuildSmallBook()
{
    Book b;
    const auto s = [](const char* text) { return QString::fromUtf8(text); };

    for (int par = 1; par <= 4; ++par)
        b.headings.append(Heading{0, at(par), PartHeading(par)});
    const QVector<QPair<int, int>> sections = {{1, 1}, {1, 2}, {2, 2}, {3, 1},
                                               {3, 2}, {4, 1}, {4, 2}};
    for (const auto& [par, sec] : sections)
        b.headings.append(Heading{1, at(par, sec), SectionHeading(par, sec)});
    const int chapters[][3] = {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 2, 1}, {1, 2, 2}, {1, 2, 3},
                               {2, 2, 1}, {2, 2, 2}, {2, 2, 3}, {2, 2, 4}, {3, 1, 1}, {3, 1, 2},
                               {3, 1, 3}, {3, 1, 4}, {3, 2, 2}, {4, 1, 1}};
    for (const auto& c : chapters)
        b.headings.append(Heading{2, at(c[0], c[1], c[2]), ChapterHeading(c[0], c[1], c[2])});
    b.headings.append(Heading{3, at(1, 1, 3, 2), s("Nós cremos")});
    b.headings.append(Heading{3, at(1, 2, 1, 1),
                              s("«Creio em Deus Pai todo-poderoso, Criador do céu e da terra»")});
    b.headings.append(Heading{3, at(1, 2, 3, 1), s("«Creio no Espírito Santo»")});
    b.headings.append(Heading{3, at(3, 1, 3, 3), s("A Igreja, mãe e mestra")});
    b.headings.append(Heading{3, at(3, 2, 2, 3), s("O sexto mandamento")});
    b.headings.append(Heading{3, at(4, 2, 0, 3), s("Os sete pedidos")});
    b.headings.append(Heading{4, at(1, 2, 1, 1, 1), s("Creio em Deus")});
    b.headings.append(Heading{5, at(0, 0, 0, 0, 0, 1),
                              TopicHtml(s("I. A vida do homem: conhecer e amar a Deus"))});
    b.headings.append(
        Heading{5, at(0, 0, 0, 0, 0, 2), TopicHtml(s("II. Transmitir a fé: a catequese"))});
    b.headings.append(Heading{5, at(1, 1, 3, 2, 0, 3), TopicHtml(s("III. Uma só fé"))});
    b.headings.append(
        Heading{5, at(3, 1, 3, 3, 0, 3), TopicHtml(s("III. Vida moral e testemunho missionário"))});
    b.headings.append(
        Heading{5, at(4, 2, 0, 3, 0, 7), TopicHtml(s("VII. «Mas livrai-nos do mal»"))});

    b.titles = {{1, s("Porquê a liturgia?")},
                {2, s("INTRODUÇÃO")},
                {350, s("O apelo universal à oração")},
                {377, s("A Doxologia Final")}};

    for (const SmallParagraph& p : kParagraphs)
        b.paragraphs.append(
            Paragraph{p.num, p.loc, p.tit, p.intro, p.summary, ParagraphHtml(p.num, s(p.text))});

    b.notes = {{0, 0, 0, 1, s("<p>Cf. Jo 17, 3.</p>")}, {2, 2, 1, 1, s("<p>Cf. Mt 28, 19.</p>")}};

    b.themes = {{1, s("Baptismo")}, {2, s("Éden")},    {3, s("\"Pai nosso\"")},
                {4, s("Oração")},   {5, s("Coração")}, {6, s("Criação")}};
    b.subthemes = {{1, 1, s("necessidade do Baptismo"), 0, false},
                   {1, 2, s("e a fé"), 1, false},
                   {2, 3, s("o homem no Éden"), 0, false},
                   {3, 4, s("doxologia final"), 0, false},
                   {4, 5, s("na vida cristã"), 0, false},
                   {5, 0, QString(), 0, true},
                   {6, 6, s("obra da Santíssima Trindade"), 0, false}};
    b.themeLinks = {{1, 1, 1212}, {1, 2, 2},    {1, 2, 1212}, {2, 3, 27}, {3, 4, 2855},
                    {4, 5, 2558}, {4, 5, 2566}, {5, 0, 2336}, {6, 6, 198}};

    b.years = {{1, s("Ano A")}, {2, s("Ano B")}, {3, s("Ano C")}};
    b.seasons = {{1, 1, s("Advento")}, {2, 4, s("Quaresma")}, {3, 5, s("Páscoa")}};
    b.days = {{1, 1, 1, s("1º Domingo do Advento")},
              {2, 4, 1, s("1º Domingo da Quaresma")},
              {3, 5, 1, s("Domingo de Páscoa")}};
    b.litLinks = {{1, 1, 1, 27}, {1, 1, 1, 2558}, {2, 4, 1, 1420}, {3, 5, 1, 683}, {3, 5, 1, 1212}};
    return b;
}

} // namespace fidario::demo
