// The full demo book: 2,865 numbered paragraphs in a prologue and four parts, laid out by the
// skeleton (skeleton.cpp) down to the articles; paragraph groups, topics, titles, summaries,
// texts, footnotes and both thematic indexes are generated from the seed.

#include "book.h"
#include "rng.h"
#include "skeleton.h"
#include "text_gen.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace fidario::demo
{

namespace
{

// Paragraph numbers run from 1 to this value, so paragraph n sits at index n - 1 in
// m_book.paragraphs and in m_placed. It is also the upper bound for the random picks of theme,
// liturgy and cross-reference targets.
constexpr int kParagraphs = 2865;

// A title over the inclusive range first..last. Code 0 means "not numbered yet"; titles() replaces
// it once all spans are known.
struct TitleSpan {
    int first;
    int last;
    QString text;
    int code;
};

// Options of a run of paragraphs that has no smaller unit below it.
struct LeafOptions {
    // Lets leaf() invent topics for the run. Topics fixed for the unit are used whatever this
    // says.
    bool topics = false;
    // Lets leaf() mark the last 2 to 5 paragraphs as a summary, provided the run has at least 10.
    // A fixed topic plan brings its own summary length instead.
    bool summary = false;
    bool intro = false;
};

// Walks the skeleton from part down to leaf(), which is where paragraphs get their place, then
// fills in titles, texts and indexes. An instance serves one Build() call: headings, spans and
// index rows are appended and never cleared.
class FullBookBuilder
{
public:
    explicit FullBookBuilder(quint64 seed) : m_rng(seed), m_gen(m_rng) {}

    Book Build();

private:
    void part(const PartPlan& plan);
    void section(const PartPlan& part, const SectionPlan& plan);
    void chapter(const PartPlan& part, const SectionPlan& sec, const ChapterPlan& plan);
    void article(Loc loc, const ArticlePlan& plan, int last);
    void leaf(Loc loc, int first, int last, LeafOptions options);
    void heading(int level, Loc loc, const QString& html);
    void titles();
    void texts();
    QString body(const Paragraph& p, int& noteCounter);
    void themes();
    void liturgy();

    // Splits [first, last] into `parts` runs of at least `minLen`; returns their starts.
    QVector<int> split(int first, int last, int parts, int minLen);
    // Returns distinct paragraph numbers in ascending order.
    QVector<int> someParagraphs(int count);

    // Must stay declared before m_gen: members are initialised in declaration order, and the
    // constructor of m_gen takes m_rng.
    Rng m_rng;
    TextGen m_gen;
    Book m_book;
    // Entry n - 1 is set once leaf() has placed paragraph n; it exposes both overlaps and gaps in
    // the plans.
    QVector<bool> m_placed;
    // Generated spans are collected here by leaf(); titles() adds the fixed ones, sorts them all
    // and assigns codes.
    QVector<TitleSpan> m_spans;
};

// Looks up the topic plan of exactly this unit, or null. All five codes must match, so a plan
// written for an article (prg = 0) is not found for one of its paragraph groups.
const TopicPlan* fixedTopics(const Loc& loc)
{
    for (const TopicPlan& t : FixedTopics())
        if (t.par == loc.par && t.sec == loc.sec && t.cap == loc.cap && t.art == loc.art &&
            t.prg == loc.prg)
            return &t;
    return nullptr;
}

bool hasFixedTitle(int first, int last)
{
    for (const TitlePlan& t : FixedTitles())
        if (t.first <= last && t.last >= first)
            return true;
    return false;
}

// The order of the steps matters. Placing comes first, since titles() needs the spans it collects
// and texts() numbers footnotes by each paragraph's place. The steps also draw from one random
// sequence, so moving or adding a draw changes everything generated after it for the same seed.
Book FullBookBuilder::Build()
{
    m_book.paragraphs.resize(kParagraphs);
    m_placed.fill(false, kParagraphs);
    for (int i = 0; i < kParagraphs; ++i)
        m_book.paragraphs[i].num = i + 1;

    // The prologue is part 0: its paragraphs lie in no part, only in topics.
    leaf(Loc{}, 1, 25, LeafOptions{true, false, false});
    for (const PartPlan& p : Skeleton())
        part(p);
    // leaf() throws when a paragraph is placed twice and this loop when one was never placed;
    // together they guarantee that the plans cover each paragraph exactly once.
    for (int i = 0; i < kParagraphs; ++i)
        if (!m_placed[i])
            throw std::logic_error("paragraph left out of the book: " + std::to_string(i + 1));

    titles();
    texts();
    themes();
    liturgy();
    return m_book;
}

void FullBookBuilder::heading(int level, Loc loc, const QString& html)
{
    m_book.headings.append(Heading{level, loc, html});
}

// Adds the part heading before anything below it, so headings end up in reading order. The plan
// must have at least one section, because first() needs a non-empty list.
void FullBookBuilder::part(const PartPlan& plan)
{
    Loc loc;
    loc.par = plan.par;
    heading(0, loc, PartHeading(plan.par));
    const int firstSection = plan.sections.first().first;
    // Paragraphs ahead of the first section belong to the part itself and keep sec = 0. Only these
    // can carry the intro flag.
    if (plan.first < firstSection)
        leaf(loc, plan.first, firstSection - 1, LeafOptions{false, false, plan.introduction});
    for (const SectionPlan& s : plan.sections)
        section(plan, s);
}

// Same scheme as part(), one level down: at least one chapter is required, and paragraphs ahead of
// the first one stay in the section with cap = 0.
void FullBookBuilder::section(const PartPlan& part, const SectionPlan& plan)
{
    Loc loc;
    loc.par = part.par;
    loc.sec = plan.sec;
    heading(1, loc, SectionHeading(part.par, plan.sec));
    const int firstChapter = plan.chapters.first().first;
    if (plan.first < firstChapter)
        leaf(loc, plan.first, firstChapter - 1, LeafOptions{});
    for (const ChapterPlan& c : plan.chapters)
        chapter(part, plan, c);
}

void FullBookBuilder::chapter(const PartPlan& part, const SectionPlan& sec, const ChapterPlan& plan)
{
    Loc loc;
    loc.par = part.par;
    loc.sec = sec.sec;
    loc.cap = plan.cap;
    // A chapter plan with code 0 stands for paragraphs directly in the section, so it gets no
    // heading.
    if (plan.cap != 0)
        heading(2, loc, ChapterHeading(part.par, sec.sec, plan.cap));
    // Without articles the chapter is a single run, and plan.topics switches on both topics and
    // summary.
    if (plan.articles.isEmpty()) {
        leaf(loc, plan.first, plan.last, LeafOptions{plan.topics, plan.topics, false});
        return;
    }
    if (plan.first < plan.articles.first().first)
        leaf(loc, plan.first, plan.articles.first().first - 1, LeafOptions{});
    for (int i = 0; i < plan.articles.size(); ++i) {
        // An article plan gives only its start; the end comes from the next article or from the
        // chapter. With starts 100 and 130 in a chapter ending at 160, the articles cover 100..129
        // and 130..160.
        const int last = i + 1 < plan.articles.size() ? plan.articles[i + 1].first - 1 : plan.last;
        Loc a = loc;
        // Article codes are positions, starting again at 1 in each chapter.
        a.art = i + 1;
        article(a, plan.articles[i], last);
    }
}

// Places one article, either as a single run or divided into paragraph groups, each of which
// becomes its own leaf with its own topics and summary.
void FullBookBuilder::article(Loc loc, const ArticlePlan& plan, int last)
{
    heading(3, loc, plan.title);
    const int first = plan.first;
    const int len = last - first + 1;

    QVector<int> starts = plan.groupStarts;
    QStringList names = plan.groupTitles;
    // Groups are invented only for long articles with no planned groups and no fixed topics.
    // Dividing an article that has fixed topics would lose them, as its groups carry prg >= 1 and
    // no longer match the plan.
    if (starts.isEmpty() && !fixedTopics(loc) && len >= 50 && m_rng.Chance(40)) {
        const int intro = m_rng.Chance(50) ? m_rng.Between(1, 3) : 0;
        // The minimum of 10 always leaves room for the groups drawn: even 50 paragraphs less 3
        // opening ones leave 47, enough for 4 groups.
        starts = split(first + intro, last, m_rng.Between(2, 4), 10);
    }
    if (starts.isEmpty()) {
        leaf(loc, first, last, LeafOptions{true, true, false});
        return;
    }
    if (first < starts.first())
        leaf(loc, first, starts.first() - 1, LeafOptions{}); // the article's opening paragraphs
    for (int j = 0; j < starts.size(); ++j) {
        Loc g = loc;
        g.prg = j + 1;
        // Groups beyond the planned names, which includes all invented ones, get a generated
        // phrase.
        heading(4, g, j < names.size() ? names[j] : m_gen.Phrase());
        const int groupLast = j + 1 < starts.size() ? starts[j + 1] - 1 : last;
        leaf(g, starts[j], groupLast, LeafOptions{true, true, false});
    }
}

// Places an unbroken run: reserves the summary at its end, chooses topics for the rest, stamps
// each paragraph with its location and flags, and finally lays titles over the topics. Each
// paragraph must pass through here exactly once.
void FullBookBuilder::leaf(Loc loc, int first, int last, LeafOptions options)
{
    const TopicPlan* fixed = fixedTopics(loc);
    const int len = last - first + 1;

    int summary = 0;
    if (fixed)
        summary = fixed->summary;
    else if (options.summary && len >= 10)
        summary = m_rng.Between(2, 5);
    // Last paragraph before the summary. For 101..120 with a summary of 4 this is 116, and bodyLen
    // is 16.
    const int bodyLast = last - summary;
    const int bodyLen = bodyLast - first + 1;

    QVector<int> starts;
    QStringList names;
    if (fixed) {
        starts = fixed->starts;
        names = fixed->titles;
    } else if (options.topics && bodyLen >= 6 && m_rng.Chance(75)) {
        // bodyLen >= 6 keeps the upper bound at 2 or more. A body of 16 allows 2 to 5 topics,
        // since 16 / 3 = 5.
        const int count = m_rng.Between(2, std::min(6, bodyLen / 3));
        // About a third of the time the first paragraph stays ahead of the first topic.
        int intro = m_rng.Chance(35) ? 1 : 0;
        if (bodyLen - intro < 2 * count)
            intro = 0;
        // Splitting stops at bodyLast, so no generated topic starts inside the summary.
        starts = split(first + intro, bodyLast, count, 2);
    }
    QSet<QString> topicTexts; // topics of one unit read differently
    for (int t = 0; t < starts.size(); ++t) {
        Loc top = loc;
        top.top = t + 1;
        QString text = t < names.size() ? names[t] : QString();
        // A planned name is kept if it is non-empty and new in this unit; otherwise phrases are
        // drawn until one is. The check runs on the text before the Roman numeral is added, as
        // numbered copies would otherwise look different.
        while (text.isEmpty() || topicTexts.contains(text))
            text = m_gen.Phrase();
        topicTexts.insert(text);
        if (t >= names.size())
            text = TextGen::Roman(t + 1) + QStringLiteral(". ") + text;
        heading(5, top, TopicHtml(text));
    }

    for (int n = first; n <= last; ++n) {
        Paragraph& p = m_book.paragraphs[n - 1];
        if (m_placed[n - 1])
            throw std::logic_error("paragraph placed twice: " + std::to_string(n));
        m_placed[n - 1] = true;
        p.loc = loc;
        p.intro = options.intro;
        p.summary = n > bodyLast;
        // Starts ascend, so the last one not beyond n wins. With starts 101, 107 and 112,
        // paragraph 109 gets topic 2. Those before the first start keep top = 0, and summary
        // paragraphs fall into the last topic.
        for (int t = 0; t < starts.size(); ++t)
            if (n >= starts[t])
                p.loc.top = t + 1;
    }

    // Titles, inside each topic (or over the whole run when it has none).
    if (hasFixedTitle(first, last))
        return;
    // Inclusive ranges that may receive titles. They end at bodyLast, so summaries get no
    // generated title, nor do paragraphs ahead of the first topic.
    QVector<QPair<int, int>> runs;
    if (starts.isEmpty()) {
        runs.append({first, bodyLast});
    } else {
        for (int t = 0; t < starts.size(); ++t)
            runs.append({starts[t], t + 1 < starts.size() ? starts[t + 1] - 1 : bodyLast});
    }
    for (const auto& [s, e] : runs) {
        const int runLen = e - s + 1;
        if (runLen < 3 || !m_rng.Chance(55))
            continue;
        const int offset = m_rng.Chance(30) ? 1 : 0;
        // Allows about two paragraphs per title, at most 3 titles and at least 1. A run of 7 with
        // offset 1 has (7 - 1) / 2 = 3 as its limit; a run of 3 with offset 1 still gets one.
        const int count = m_rng.Between(1, std::max(1, std::min(3, (runLen - offset) / 2)));
        const QVector<int> spanStarts = split(s + offset, e, count, 1);
        for (int i = 0; i < spanStarts.size(); ++i) {
            // Spans follow each other without gaps up to e; only the paragraph skipped by the
            // offset stays untitled.
            const int spanLast = i + 1 < spanStarts.size() ? spanStarts[i + 1] - 1 : e;
            m_spans.append(TitleSpan{spanStarts[i], spanLast, m_gen.Phrase(), 0});
        }
    }
}

// Lowers the number of parts until each can have minLen, but returns at least one start even for a
// shorter range. split(10, 30, 4, 6) has 21 paragraphs, so 3 parts; the 3 left over are dealt out
// at random, and sizes 7, 6, 8 give starts 10, 17, 23. The first start is always `first`.
QVector<int> FullBookBuilder::split(int first, int last, int parts, int minLen)
{
    const int len = last - first + 1;
    parts = std::max(1, std::min(parts, len / std::max(1, minLen)));
    if (parts == 1)
        return {first};
    QVector<int> sizes(parts, minLen);
    for (int extra = len - parts * minLen; extra > 0; --extra)
        ++sizes[m_rng.Below(parts)];
    QVector<int> starts;
    int at = first;
    for (int s : sizes) {
        starts.append(at);
        at += s;
    }
    return starts;
}

// Numbers all spans in reading order and writes the codes into the paragraphs. Spans must lie
// within 1..kParagraphs because they index the list directly; paragraphs under no span keep tit =
// 0.
void FullBookBuilder::titles()
{
    for (const TitlePlan& t : FixedTitles())
        m_spans.append(TitleSpan{t.first, t.last, t.text, t.code});
    std::stable_sort(m_spans.begin(), m_spans.end(),
                     [](const TitleSpan& a, const TitleSpan& b) { return a.first < b.first; });
    int next = 1;
    for (TitleSpan& span : m_spans) {
        // Fixed titles keep their own code. The rest take the next number that is not reserved, so
        // the two kinds cannot collide.
        if (span.code == 0) {
            while (IsReservedTitleCode(next))
                ++next;
            span.code = next++;
        }
        m_book.titles.append(Title{span.code, span.text});
        for (int n = span.first; n <= span.last; ++n)
            m_book.paragraphs[n - 1].tit = span.code;
    }
}

void FullBookBuilder::texts()
{
    QHash<QString, int> counters; // footnotes are numbered per part, section and chapter
    for (Paragraph& p : m_book.paragraphs) {
        const QString key = QStringLiteral("%1/%2/%3").arg(p.loc.par).arg(p.loc.sec).arg(p.loc.cap);
        // A reference into the hash, raised by body() through its parameter. Nothing may insert
        // into `counters` while it is in use, since that could move the entry.
        int& counter = counters[key];
        const int before = counter;
        p.html = ParagraphHtml(p.num, body(p, counter));
        // Creates one note for each number body() has just cited. If the counter was 4 and is now
        // 6, notes 5 and 6 are added, so every marker in the text has its note.
        for (int n = before + 1; n <= counter; ++n)
            m_book.notes.append(Note{p.loc.par, p.loc.sec, p.loc.cap, n, m_gen.NoteHtml()});
    }
}

// Returns the paragraph's text without number or outer tags, and advances noteCounter by one for
// each footnote marker it writes.
QString FullBookBuilder::body(const Paragraph& p, int& noteCounter)
{
    // Takes the next footnote number and returns its marker, such as " (5)". Calls must therefore
    // follow the order of the text.
    const auto cite = [&noteCounter]() -> QString {
        return QStringLiteral(" (") + QString::number(++noteCounter) + QLatin1Char(')');
    };
    if (p.num == 2336) {
        // The search tips show this paragraph: "Jesus", then "desígnio de Deus", then
        // "coração", in that order.
        const QString first = cite();
        // Both markers are made in statements of their own: inside the concatenation C++ does not
        // fix which operand is evaluated first, so the numbers could come out swapped.
        const QString second = cite();
        return QStringLiteral("Jesus veio restituir a criação à pureza das suas origens") + first +
               QStringLiteral(". Ao explicar o mandamento, revela o desígnio de Deus sobre o "
                              "amor humano: quem olha com desejo desordenado já pecou no seu "
                              "coração") +
               second +
               QStringLiteral(". A castidade acolhe esta palavra com humildade e confiança.");
    }

    // The sum of two draws gives 2 to 6 sentences, with middle lengths more frequent than the
    // extremes.
    int sentences = m_rng.Between(1, 3);
    sentences += m_rng.Between(1, 3);
    const int roll = m_rng.Below(100);
    int notes = roll < 30 ? 0 : roll < 70 ? 1 : roll < 90 ? 2 : 3;
    // Each note goes to a different sentence, so the loop below could not end with more notes than
    // sentences. A roll of 95 asks for 3 notes, but a text of 2 sentences gets 2.
    notes = std::min(notes, sentences);
    QVector<bool> noted(sentences, false);
    for (int placed = 0; placed < notes;) {
        const int at = m_rng.Below(sentences);
        if (!noted[at]) {
            noted[at] = true;
            ++placed;
        }
    }
    const bool crossRef = m_rng.Chance(8);
    // Index of the sentence that opens a second HTML paragraph, or -1, which no index matches.
    // With 5 sentences it is 2, so the third one starts the new paragraph.
    const int splitAt = sentences >= 4 && m_rng.Chance(10) ? sentences / 2 : -1;

    QString out;
    for (int i = 0; i < sentences; ++i) {
        QString s = m_gen.Clause();
        if (i == 0 && m_rng.Chance(3))
            s = QLatin1Char('"') + s + QLatin1Char('"');
        if (noted[i])
            s += cite();
        if (crossRef && i == sentences - 1) {
            // The reference has the same form as a footnote marker; starting at 1000 keeps it at
            // four digits.
            int target = m_rng.Between(1000, kParagraphs);
            // A paragraph must not refer to itself: the target moves on by one, and from the last
            // paragraph it wraps to 1000.
            if (target == p.num)
                target = target == kParagraphs ? 1000 : target + 1;
            s += QStringLiteral(" (") + QString::number(target) + QLatin1Char(')');
        }
        // Closes and reopens the <p> that ParagraphHtml() puts around the body; this break
        // replaces the space between sentences.
        if (i == splitAt)
            out += QStringLiteral("</p><p>");
        else if (i > 0)
            out += QLatin1Char(' ');
        out += s + QLatin1Char('.');
    }
    return out;
}

QVector<int> FullBookBuilder::someParagraphs(int count)
{
    QVector<int> nums;
    // Redraws duplicates, so count must not exceed kParagraphs or the loop would not end. The
    // callers ask for at most 5.
    while (nums.size() < count) {
        const int n = m_rng.Between(1, kParagraphs);
        if (!nums.contains(n))
            nums.append(n);
    }
    std::sort(nums.begin(), nums.end());
    return nums;
}

// A noun inside a phrase keeps its capital when it names a person, a feast or a sacrament.
QString inPhrase(const QString& noun)
{
    static const QSet<QString> proper = {
        QStringLiteral("Abraão"),
        QStringLiteral("Adão"),
        QStringLiteral("Advento"),
        QStringLiteral("Baptismo"),
        QStringLiteral("Bíblia"),
        QStringLiteral("Confirmação"),
        QStringLiteral("Corpo de Cristo"),
        QStringLiteral("Decálogo"),
        QStringLiteral("Desígnio de Deus"),
        QStringLiteral("Deus"),
        QStringLiteral("Espírito Santo"),
        QStringLiteral("Eucaristia"),
        QStringLiteral("Igreja"),
        QStringLiteral("Israel"),
        QStringLiteral("Jerusalém"),
        QStringLiteral("Jesus Cristo"),
        QStringLiteral("Magistério"),
        QStringLiteral("Maria"),
        QStringLiteral("Matrimónio"),
        QStringLiteral("Natal"),
        QStringLiteral("Ordem"),
        QStringLiteral("Palavra de Deus"),
        QStringLiteral("Páscoa"),
        QStringLiteral("Penitência"),
        QStringLiteral("Pentecostes"),
        QStringLiteral("Povo de Deus"),
        QStringLiteral("Reino de Deus"),
        QStringLiteral("Santíssima Trindade"),
        QStringLiteral("Tradição"),
        QStringLiteral("Unção dos Enfermos"),
    };
    if (proper.contains(noun))
        return noun;
    // Only the first letter changes, so "Caridade" becomes "caridade". The lookup above compares
    // the whole noun, so a longer phrase is not protected by containing a listed one.
    return noun.left(1).toLower() + noun.mid(1);
}

// Builds the thematic index: collects texts, shuffles them, then gives each theme either one bare
// row or a small tree of subthemes, with links to random paragraphs.
void FullBookBuilder::themes()
{
    const QStringList nouns = m_gen.ThemeNouns();
    QStringList texts = nouns;
    QSet<QString> seen(nouns.begin(), nouns.end());
    // Themes an index of this kind has: accented capitals (listed under no letter, sorted
    // after "Z"), leading quotes (sorted as if the quotes were not there, one of them next to
    // the same text without quotes), and one text that two themes share.
    const QStringList special = {
        QStringLiteral("Éden"),          QStringLiteral("Êxodo"),
        QStringLiteral("Ódio"),          QStringLiteral("Órfãos e viúvas"),
        QStringLiteral("Ícones"),        QStringLiteral("\"Filioque\""),
        QStringLiteral("\"Pai nosso\""), QStringLiteral("Pai nosso"),
        QStringLiteral("\"Ámen\""),      QStringLiteral("Economia da salvação"),
    };
    for (const QString& s : special) {
        texts.append(s);
        seen.insert(s);
    }
    texts.append(QStringLiteral("Caridade")); // a second theme with the same text
    // Fills the list up to 430 with pairs of the form "A e b". `seen` prevents repeats, but the
    // same two nouns in reverse order count as a new text.
    while (texts.size() < 430) {
        const QString& a = m_rng.Pick(nouns);
        const QString& b = m_rng.Pick(nouns);
        if (a == b)
            continue;
        const QString t = a + QStringLiteral(" e ") + inPhrase(b);
        if (seen.contains(t))
            continue;
        seen.insert(t);
        texts.append(t);
    }
    // Codes are given by position below, so shuffling first keeps them independent of how a text
    // was made.
    m_rng.Shuffle(texts);

    // Runs on across all themes, so a subtheme code is unique in the whole book. It is raised
    // before use, which leaves 0 free for bare themes and for "no parent".
    int ste = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const int tem = i + 1;
        m_book.themes.append(Theme{tem, texts[i]});
        if (m_rng.Chance(4)) {
            // A theme without subthemes: its paragraphs hang on the theme itself.
            Subtheme bare;
            bare.tem = tem;
            bare.bare = true;
            m_book.subthemes.append(bare);
            for (int n : someParagraphs(m_rng.Between(1, 4)))
                m_book.themeLinks.append(ThemeLink{tem, 0, n});
            continue;
        }
        // Subtheme texts are unique within one theme, children included, but may recur in another.
        QSet<QString> used;
        const auto newText = [&]() {
            QString t;
            do {
                t = m_gen.Subtheme();
            } while (used.contains(t));
            used.insert(t);
            return t;
        };
        // Adds one subtheme with 1 to 4 paragraph links and returns its code, which the caller can
        // pass back as the parent of further ones.
        const auto addSubtheme = [&](int parent) {
            const int code = ++ste;
            m_book.subthemes.append(Subtheme{tem, code, newText(), parent, false});
            for (int n : someParagraphs(m_rng.Between(1, 4)))
                m_book.themeLinks.append(ThemeLink{tem, code, n});
            return code;
        };
        int count = m_rng.Between(1, 3);
        count += m_rng.Between(0, 2);
        for (int s = 0; s < count; ++s) {
            const int code = addSubtheme(0);
            // Children are added with the parent's code and get none of their own, so the tree is
            // at most two levels deep.
            if (m_rng.Chance(20)) {
                const int children = m_rng.Between(1, 2);
                for (int c = 0; c < children; ++c)
                    addSubtheme(code);
            }
        }
    }
}

// Lists the seasons and their days once, then repeats them for each of the three years with
// freshly drawn paragraphs.
void FullBookBuilder::liturgy()
{
    // Ordinary Time is split in three runs of Sundays; the last two are consecutive seasons
    // with the same text and different codes.
    struct Season {
        QString text;
        QStringList days;
    };
    // Order matters here: a season's position becomes its code, and the days are numbered in the
    // order listed.
    QVector<Season> seasons;
    {
        Season s{QStringLiteral("Advento"), {}};
        for (int d = 1; d <= 4; ++d)
            s.days << QStringLiteral("%1º Domingo do Advento").arg(d);
        seasons.append(s);
    }
    seasons.append(Season{
        QStringLiteral("Natal"),
        {QStringLiteral("Natal do Senhor"),
         QStringLiteral("Sagrada Família de Jesus, Maria e José"),
         QStringLiteral("Santa Maria, Mãe de Deus"), QStringLiteral("2º Domingo depois do Natal"),
         QStringLiteral("Epifania do Senhor"), QStringLiteral("Baptismo do Senhor")}});
    {
        Season s{QStringLiteral("Tempo Comum"), {}};
        for (int d = 2; d <= 8; ++d)
            s.days << QStringLiteral("%1º Domingo do Tempo Comum").arg(d);
        seasons.append(s);
    }
    {
        Season s{QStringLiteral("Quaresma"), {}};
        for (int d = 1; d <= 5; ++d)
            s.days << QStringLiteral("%1º Domingo da Quaresma").arg(d);
        s.days << QStringLiteral("Domingo de Ramos na Paixão do Senhor");
        seasons.append(s);
    }
    {
        Season s{QStringLiteral("Páscoa"), {QStringLiteral("Domingo de Páscoa")}};
        for (int d = 2; d <= 7; ++d)
            s.days << QStringLiteral("%1º Domingo da Páscoa").arg(d);
        s.days << QStringLiteral("Ascensão do Senhor") << QStringLiteral("Domingo de Pentecostes");
        seasons.append(s);
    }
    {
        Season s{QStringLiteral("Tempo Comum"),
                 {QStringLiteral("Santíssima Trindade"),
                  QStringLiteral("Santíssimo Corpo e Sangue de Cristo")}};
        for (int d = 9; d <= 21; ++d)
            s.days << QStringLiteral("%1º Domingo do Tempo Comum").arg(d);
        seasons.append(s);
    }
    {
        Season s{QStringLiteral("Tempo Comum"), {}};
        for (int d = 22; d <= 33; ++d)
            s.days << QStringLiteral("%1º Domingo do Tempo Comum").arg(d);
        s.days << QStringLiteral("Nosso Senhor Jesus Cristo, Rei do Universo");
        seasons.append(s);
    }

    const QStringList years = {QStringLiteral("Ano A"), QStringLiteral("Ano B"),
                               QStringLiteral("Ano C")};
    for (int y = 0; y < years.size(); ++y) {
        const int ano = y + 1;
        m_book.years.append(LitYear{ano, years[y]});
        // Day numbers continue across the seasons and start again each year. The first three
        // seasons have 4, 6 and 7 days, so the first day of "Quaresma" is 18.
        int dia = 0;
        for (int t = 0; t < seasons.size(); ++t) {
            const int tmp = t + 1;
            m_book.seasons.append(LitSeason{ano, tmp, seasons[t].text});
            for (const QString& day : seasons[t].days) {
                ++dia;
                m_book.days.append(LitDay{ano, tmp, dia, day});
                // Drawn separately for each year, so the same day normally points to different
                // paragraphs in each.
                for (int n : someParagraphs(m_rng.Between(2, 5)))
                    m_book.litLinks.append(LitLink{ano, tmp, dia, n});
            }
        }
    }
}

} // namespace

// Uses a new builder for each call, so no state carries over between books. Throws
// std::logic_error if the skeleton leaves out a paragraph or places one twice.
Book BuildFullBook(quint64 seed)
{
    return FullBookBuilder(seed).Build();
}

} // namespace fidario::demo
