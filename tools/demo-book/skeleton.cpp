/*
 * Holds the fixed outline of the book as tables built in code, and turns entries of it into
 * headings and HTML snippets. The outline nests parts, sections, chapters and articles, each
 * placed by paragraph numbers; two flat tables add topics and titles that sit at set paragraphs.
 * The heading functions look up their entry through the file-local finders, which walk the one
 * shared outline returned by Skeleton(), and give an empty string when the numbers match nothing.
 * The tables are built on first use and not changed afterwards, so references and pointers into
 * them stay valid until static objects are destroyed at exit.
 */
#include "skeleton.h"

#include "book.h"

namespace fidario::demo
{

namespace
{

// Builds the outline by value, one block per part. The ranges keep rules that an edit has to
// preserve: parts follow each other without a gap from 26 to 2865, the sections of a part are
// contiguous and the last ends with the part, and chapters do the same within a section. A first
// section or chapter may start later than its parent; the paragraphs before it then belong to the
// parent alone. Must not call findPart() or anything built on it, since that would re-enter the
// initialisation of the static in Skeleton(), which is undefined behaviour.
QVector<PartPlan> makeSkeleton()
{
    QVector<PartPlan> parts;

    // Part 1: paragraphs 26–1065.
    {
        // Values are matched to fields by position, and neighbouring numbers have the same type,
        // so two swapped numbers would still compile. The trailing empty list is the part's
        // sections, filled at the end of the block.
        PartPlan p{1, 26, 1065, QStringLiteral("A profissão da fé"), false, {}};
        // Paragraph 26 stands before chapter 1, which starts at 27. Chapters give a first and a
        // last paragraph, articles only a first one, so an article's end has to come from the next
        // start or the chapter's end: in chapter 2 the articles start at 51, 74 and 101, which
        // leaves 51 to 73 for the first and 101 to 141 for the last, with 50 ahead of them all.
        // Chapter 1 has no articles.
        SectionPlan s1{1, 26, 184, QStringLiteral("«Eu creio» – «Nós cremos»"), {}};
        s1.chapters = {
            {1, 27, 49, QStringLiteral("O homem é «capaz» de Deus"), {}, true},
            {2,
             50,
             141,
             QStringLiteral("Deus ao encontro do homem"),
             {{51, QStringLiteral("A revelação de Deus"), {}, {}},
              {74, QStringLiteral("A transmissão da revelação divina"), {}, {}},
              {101, QStringLiteral("A Sagrada Escritura"), {}, {}}},
             true},
            {3,
             142,
             184,
             QStringLiteral("A resposta do homem a Deus"),
             {{144, QStringLiteral("Eu creio"), {}, {}},
              {166, QStringLiteral("Nós cremos"), {}, {}}},
             true},
        };
        // Paragraphs 185 to 197 come before the first chapter. Two articles here are divided
        // further, by a list of first paragraphs and a list of titles that correspond by index, so
        // both must stay equally long: seven entries from 199 and six from 751. The first division
        // may start with its article, as at 199, or later, as at 751 in the article that starts at
        // 748.
        SectionPlan s2{2, 185, 1065, QStringLiteral("A profissão da fé cristã"), {}};
        s2.chapters = {
            {1,
             198,
             421,
             QStringLiteral("Creio em Deus Pai"),
             {{199,
               QStringLiteral("«Creio em Deus Pai todo-poderoso, Criador do céu e da terra»"),
               {199, 232, 268, 279, 325, 355, 385},
               {QStringLiteral("Creio em Deus"), QStringLiteral("O Pai"),
                QStringLiteral("O Todo-poderoso"), QStringLiteral("O Criador"),
                QStringLiteral("O céu e a terra"), QStringLiteral("O homem"),
                QStringLiteral("A queda")}}},
             true},
            {2,
             422,
             682,
             QStringLiteral("Creio em Jesus Cristo, Filho único de Deus"),
             {{422, QStringLiteral("«E em Jesus Cristo, seu único Filho, nosso Senhor»"), {}, {}},
              {456,
               QStringLiteral("«Foi concebido pelo poder do Espírito Santo e nasceu da Virgem "
                              "Maria»"),
               {},
               {}},
              {571,
               QStringLiteral("«Padeceu sob Pôncio Pilatos, foi crucificado, morto e sepultado»"),
               {},
               {}},
              {631,
               QStringLiteral("«Desceu à mansão dos mortos, ressuscitou ao terceiro dia»"),
               {},
               {}},
              {659,
               QStringLiteral("«Subiu aos céus e está sentado à direita de Deus Pai»"),
               {},
               {}},
              {668, QStringLiteral("«Donde há-de vir a julgar os vivos e os mortos»"), {}, {}}},
             true},
            {3,
             683,
             1065,
             QStringLiteral("Creio no Espírito Santo"),
             {{683, QStringLiteral("«Creio no Espírito Santo»"), {}, {}},
              {748,
               QStringLiteral("«Creio na santa Igreja católica»"),
               {751, 781, 811, 871, 946, 963},
               {QStringLiteral("A Igreja no desígnio de Deus"),
                QStringLiteral("A Igreja, povo de Deus, corpo de Cristo, templo do Espírito"),
                QStringLiteral("A Igreja é una, santa, católica e apostólica"),
                QStringLiteral("Os fiéis de Cristo: hierarquia, leigos, vida consagrada"),
                QStringLiteral("A comunhão dos santos"),
                QStringLiteral("Maria, Mãe de Cristo, Mãe da Igreja")}},
              {976, QStringLiteral("«Creio na remissão dos pecados»"), {}, {}},
              {988, QStringLiteral("«Creio na ressurreição da carne»"), {}, {}},
              {1020, QStringLiteral("«Creio na vida eterna»"), {}, {}},
              {1061, QStringLiteral("«Ámen»"), {}, {}}},
             true},
        };
        // Copies both sections, so their chapters must be complete by now; a later change to s1 or
        // s2 would not reach the part. The same holds for p once it is appended.
        p.sections = {s1, s2};
        parts.append(p);
    }

    // Part 2: paragraphs 1066–1690, with an introduction.
    {
        // The flag is true because the first section starts only at 1076. The ten paragraphs from
        // 1066 to 1075 are outside any section, and FixedTitles() covers them without a gap.
        PartPlan p{2, 1066, 1690, QStringLiteral("A celebração do mistério cristão"), true, {}};
        SectionPlan s1{1, 1076, 1209, QStringLiteral("A economia sacramental"), {}};
        s1.chapters = {
            {1,
             1077,
             1134,
             QStringLiteral("O mistério pascal no tempo da Igreja"),
             {{1077, QStringLiteral("A liturgia, obra da Santíssima Trindade"), {}, {}},
              {1113, QStringLiteral("O mistério pascal nos sacramentos da Igreja"), {}, {}}},
             true},
            {2,
             1135,
             1209,
             QStringLiteral("A celebração sacramental do mistério pascal"),
             {{1136, QStringLiteral("Celebrar a liturgia da Igreja"), {}, {}},
              {1200, QStringLiteral("Diversidade litúrgica e unidade do mistério"), {}, {}}},
             true},
        };
        SectionPlan s2{2, 1210, 1690, QStringLiteral("Os sete sacramentos da Igreja"), {}};
        s2.chapters = {
            {1,
             1212,
             1419,
             QStringLiteral("Os sacramentos da iniciação cristã"),
             {{1213, QStringLiteral("O sacramento do Baptismo"), {}, {}},
              {1285, QStringLiteral("O sacramento da Confirmação"), {}, {}},
              {1322, QStringLiteral("O sacramento da Eucaristia"), {}, {}}},
             true},
            {2,
             1420,
             1532,
             QStringLiteral("Os sacramentos de cura"),
             {{1422, QStringLiteral("O sacramento da Penitência e da Reconciliação"), {}, {}},
              {1499, QStringLiteral("A Unção dos Enfermos"), {}, {}}},
             true},
            {3,
             1533,
             1666,
             QStringLiteral("Os sacramentos do serviço da comunhão"),
             {{1536, QStringLiteral("O sacramento da Ordem"), {}, {}},
              {1601, QStringLiteral("O sacramento do Matrimónio"), {}, {}}},
             true},
            {4,
             1667,
             1690,
             QStringLiteral("As outras celebrações litúrgicas"),
             {{1667, QStringLiteral("Os sacramentais"), {}, {}},
              {1680, QStringLiteral("As exéquias cristãs"), {}, {}}},
             true},
        };
        p.sections = {s1, s2};
        parts.append(p);
    }

    // Part 3: paragraphs 1691–2557, with an introduction.
    {
        PartPlan p{3, 1691, 2557, QStringLiteral("A vida em Cristo"), true, {}};
        // Starts at 1699, after the eight introductory paragraphs 1691 to 1698, which have a
        // single row in FixedTitles(). Chapter 4 has no articles, like the first chapter of part
        // 1, yet its closing flag differs, so that flag can't be derived from an empty article
        // list.
        SectionPlan s1{1, 1699, 2055, QStringLiteral("A vocação do homem: a vida no Espírito"), {}};
        s1.chapters = {
            {1,
             1700,
             1876,
             QStringLiteral("A dignidade da pessoa humana"),
             {{1701, QStringLiteral("O homem, imagem de Deus"), {}, {}},
              {1716, QStringLiteral("A nossa vocação à bem-aventurança"), {}, {}},
              {1730, QStringLiteral("A liberdade do homem"), {}, {}},
              {1749, QStringLiteral("A moralidade dos actos humanos"), {}, {}},
              {1762, QStringLiteral("A moralidade das paixões"), {}, {}},
              {1776, QStringLiteral("A consciência moral"), {}, {}},
              {1803, QStringLiteral("As virtudes"), {}, {}},
              {1846, QStringLiteral("O pecado"), {}, {}}},
             true},
            {2,
             1877,
             1948,
             QStringLiteral("A comunidade humana"),
             {{1878, QStringLiteral("A pessoa e a sociedade"), {}, {}},
              {1897, QStringLiteral("A participação na vida social"), {}, {}},
              {1928, QStringLiteral("A justiça social"), {}, {}}},
             true},
            {3,
             1949,
             2051,
             QStringLiteral("A salvação de Deus: a lei e a graça"),
             {{1950, QStringLiteral("A lei moral"), {}, {}},
              {1987, QStringLiteral("Graça e justificação"), {}, {}},
              {2030, QStringLiteral("A Igreja, mãe e mestra"), {}, {}}},
             true},
            {4, 2052, 2055, QStringLiteral("A lei nova e a vida no Espírito"), {}, false},
        };
        // Paragraphs 2056 to 2082 precede chapter 1. Articles carry no number of their own, and
        // FixedTopics() refers to them by position within the chapter, so the title doesn't give
        // the number: «O quarto mandamento» is the first article of chapter 2.
        SectionPlan s2{2, 2056, 2557, QStringLiteral("Os dez mandamentos"), {}};
        s2.chapters = {
            {1,
             2083,
             2195,
             QStringLiteral("«Amarás o Senhor teu Deus com todo o teu coração»"),
             {{2084, QStringLiteral("O primeiro mandamento"), {}, {}},
              {2142, QStringLiteral("O segundo mandamento"), {}, {}},
              {2168, QStringLiteral("O terceiro mandamento"), {}, {}}},
             true},
            {2,
             2196,
             2557,
             QStringLiteral("«Amarás o teu próximo como a ti mesmo»"),
             {{2197, QStringLiteral("O quarto mandamento"), {}, {}},
              {2258, QStringLiteral("O quinto mandamento"), {}, {}},
              {2331, QStringLiteral("O sexto mandamento"), {}, {}},
              {2401, QStringLiteral("O sétimo mandamento"), {}, {}},
              {2464, QStringLiteral("O oitavo mandamento"), {}, {}},
              {2514, QStringLiteral("O nono mandamento"), {}, {}},
              {2534, QStringLiteral("O décimo mandamento"), {}, {}}},
             true},
        };
        p.sections = {s1, s2};
        parts.append(p);
    }

    // Part 4: paragraphs 2558–2865; its second section has articles but no chapters.
    {
        PartPlan p{4, 2558, 2865, QStringLiteral("A oração cristã"), false, {}};
        // Begins at the same paragraph as the part, hence the false flag above. Paragraphs 2558 to
        // 2565 lie in the section but ahead of chapter 1.
        SectionPlan s1{1, 2558, 2758, QStringLiteral("A oração na vida cristã"), {}};
        s1.chapters = {
            {1,
             2566,
             2649,
             QStringLiteral("A revelação da oração"),
             {{2568, QStringLiteral("No Antigo Testamento"), {}, {}},
              {2598, QStringLiteral("Na plenitude dos tempos"), {}, {}},
              {2623, QStringLiteral("No tempo da Igreja"), {}, {}}},
             true},
            {2,
             2650,
             2696,
             QStringLiteral("A tradição da oração"),
             {{2652, QStringLiteral("Nas fontes da oração"), {}, {}},
              {2663, QStringLiteral("O caminho da oração"), {}, {}},
              {2683, QStringLiteral("Guias para a oração"), {}, {}}},
             true},
            {3,
             2697,
             2758,
             QStringLiteral("A vida de oração"),
             {{2700, QStringLiteral("As expressões da oração"), {}, {}},
              {2725, QStringLiteral("O combate da oração"), {}, {}}},
             true},
        };
        SectionPlan s2{2, 2759, 2865, QStringLiteral("A oração do Senhor: «Pai nosso»"), {}};
        s2.chapters = {
            {0,
             2759,
             2865,
             QString(),
             {{2761, QStringLiteral("«O resumo de todo o Evangelho»"), {}, {}},
              {2777, QStringLiteral("«Pai nosso que estais no céu»"), {}, {}},
              {2803, QStringLiteral("Os sete pedidos"), {}, {}}},
             true},
        };
        p.sections = {s1, s2};
        parts.append(p);
    }
    return parts;
}

// Feminine, to agree with PARTE and SECÇÃO. Numbers outside 1 to 4 fall back to digits, so 5 gives
// 5ª; the bounds test runs before the index, so 0 and negative numbers are fine too.
QString ordinalFeminine(int n)
{
    static const QStringList names = {QStringLiteral("PRIMEIRA"), QStringLiteral("SEGUNDA"),
                                      QStringLiteral("TERCEIRA"), QStringLiteral("QUARTA")};
    return n >= 1 && n <= names.size() ? names[n - 1] : QString::number(n) + QStringLiteral("ª");
}

// Masculine counterpart, to agree with CAPÍTULO; 5 gives 5º.
QString ordinalMasculine(int n)
{
    static const QStringList names = {QStringLiteral("PRIMEIRO"), QStringLiteral("SEGUNDO"),
                                      QStringLiteral("TERCEIRO"), QStringLiteral("QUARTO")};
    return n >= 1 && n <= names.size() ? names[n - 1] : QString::number(n) + QStringLiteral("º");
}

// Returns a pointer into the shared outline, or null for an unknown number, including the 0 used
// for text before part 1. Iterating by const reference matters: a copy would leave the pointer
// dangling.
const PartPlan* findPart(int par)
{
    for (const PartPlan& p : Skeleton())
        if (p.par == par)
            return &p;
    return nullptr;
}

// Section numbers restart in each part, so both numbers are needed. An unknown part and an unknown
// section both end in null.
const SectionPlan* findSection(int par, int sec)
{
    if (const PartPlan* p = findPart(par))
        for (const SectionPlan& s : p->sections)
            if (s.sec == sec)
                return &s;
    return nullptr;
}

} // namespace

// The static local is initialised once, on the first call, even when several threads call at the
// same time.
const QVector<PartPlan>& Skeleton()
{
    static const QVector<PartPlan> parts = makeSkeleton();
    return parts;
}

// Each row starts with part, section, chapter and article, then has first paragraphs and titles
// paired by index. The first row has zeros there because its topics, from 1 to 23, come before
// part 1 starts at 26. The article is a 1-based position in the chapter's list: 3, 1, 3, 3 is the
// article starting at 2030, whose first topic begins at 2032. Inserting or reordering articles in
// makeSkeleton() therefore means updating these rows.
const QVector<TopicPlan>& FixedTopics()
{
    static const QVector<TopicPlan> topics = {
        {0,
         0,
         0,
         0,
         0,
         {1, 4, 11, 13, 18, 23},
         {QStringLiteral("I. A vida do homem: conhecer e amar a Deus"),
          QStringLiteral("II. Transmitir a fé: a catequese"),
          QStringLiteral("III. O fim e os destinatários deste catecismo"),
          QStringLiteral("IV. A estrutura deste catecismo"),
          QStringLiteral("V. Indicações práticas para o uso deste catecismo"),
          QStringLiteral("VI. As adaptações necessárias")},
         0},
        {1,
         1,
         3,
         2,
         0,
         {166, 170, 176},
         {QStringLiteral("I. «Olha, Senhor, para a fé da tua Igreja»"),
          QStringLiteral("II. A linguagem da fé"), QStringLiteral("III. Uma só fé")},
         4},
        {3,
         1,
         3,
         3,
         0,
         {2032, 2041, 2047},
         {QStringLiteral("I. Vida moral e Magistério da Igreja"),
          QStringLiteral("II. Os mandamentos da Igreja"),
          QStringLiteral("III. Vida moral e testemunho missionário")},
         3},
        {4,
         2,
         0,
         3,
         0,
         {2807, 2816, 2822, 2828, 2838, 2846, 2850},
         {QStringLiteral("I. «Santificado seja o vosso nome»"),
          QStringLiteral("II. «Venha a nós o vosso reino»"),
          QStringLiteral("III. «Seja feita a vossa vontade, assim na terra como no céu»"),
          QStringLiteral("IV. «O pão nosso de cada dia nos dai hoje»"),
          QStringLiteral("V. «Perdoai-nos as nossas ofensas»"),
          QStringLiteral("VI. «E não nos deixeis cair em tentação»"),
          QStringLiteral("VII. «Mas livrai-nos do mal»")},
         9},
    };
    return topics;
}

// Ranges include both ends, so 1073 to 1073 is a single paragraph. The rows mostly cover text that
// comes before a first section, chapter or article: 2559 to 2565 ends just before chapter 1 at
// 2566, and 2566 to 2567 just before its first article at 2568.
const QVector<TitlePlan>& FixedTitles()
{
    static const QVector<TitlePlan> titles = {
        {1066, 1068, QStringLiteral("Porquê a liturgia?"), 0},
        {1069, 1070, QStringLiteral("O significado da palavra «liturgia»"), 0},
        {1071, 1072, QStringLiteral("A liturgia como fonte de vida"), 0},
        {1073, 1073, QStringLiteral("Oração e liturgia"), 0},
        {1074, 1075, QStringLiteral("Catequese e liturgia"), 0},
        {1691, 1698, QStringLiteral("INTRODUÇÃO"), 0},
        {2559, 2561, QStringLiteral("A oração como dom de Deus"), 0},
        {2562, 2564, QStringLiteral("A oração como aliança"), 0},
        {2565, 2565, QStringLiteral("A oração como comunhão"), 0},
        {2566, 2567, QStringLiteral("O apelo universal à oração"), 350},
        {2855, 2856, QStringLiteral("A Doxologia Final"), 377},
    };
    return titles;
}

// Repeats by hand the two nonzero codes used in FixedTitles(), so a change to either place has to
// be made in both. The 0 in the other rows is not reserved.
bool IsReservedTitleCode(int code)
{
    return code == 350 || code == 377;
}

// Part 1 gives PRIMEIRA PARTE, a line break tag, then A PROFISSÃO DA FÉ. Titles keep mixed case in
// the table and are raised only here; toUpper() also handles accented letters.
QString PartHeading(int par)
{
    const PartPlan* p = findPart(par);
    if (!p)
        return {};
    return ordinalFeminine(par) + QStringLiteral(" PARTE<br>") + p->title.toUpper();
}

QString SectionHeading(int par, int sec)
{
    const SectionPlan* s = findSection(par, sec);
    if (!s)
        return {};
    return ordinalFeminine(sec) + QStringLiteral(" SECÇÃO<br>") + s->title.toUpper();
}

// Chapter numbers restart in each section, so all three numbers are needed: 3, 1, 2 gives CAPÍTULO
// SEGUNDO above A COMUNIDADE HUMANA. Without the test for 0, the untitled chapter of part 4 would
// yield CAPÍTULO 0º with nothing below it.
QString ChapterHeading(int par, int sec, int cap)
{
    if (const SectionPlan* s = findSection(par, sec))
        for (const ChapterPlan& c : s->chapters)
            if (c.cap == cap && cap != 0)
                return QStringLiteral("CAPÍTULO ") + ordinalMasculine(cap) +
                       QStringLiteral("<br>") + c.title.toUpper();
    return {};
}

// The text goes in without escaping, so markup in it takes effect and a literal angle bracket or
// ampersand has to arrive already escaped.
QString TopicHtml(const QString& text)
{
    return QStringLiteral("<p style=\"text-align: left;\"><b>") + text + QStringLiteral("</b></p>");
}

// Number and full stop are bold, the body is not; the body is inserted unescaped, as in
// TopicHtml(). It must not bring its own paragraph tags, since it is wrapped in one here.
QString ParagraphHtml(int num, const QString& body)
{
    return QStringLiteral("<p><b>") + QString::number(num) + QStringLiteral(".</b> ") + body +
           QStringLiteral("</p>");
}

} // namespace fidario::demo
