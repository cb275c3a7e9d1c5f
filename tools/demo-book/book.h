#pragma once

#include <QString>
#include <QVector>

namespace fidario::demo
{

// Where a numbered paragraph or a heading sits in the book. Each code counts within its
// parent (chapter 1 of section 2 is cap = 1); 0 means "in no unit of that level".
struct Loc {
    int par = 0;
    int sec = 0;
    int cap = 0;
    int art = 0;
    int prg = 0;
    int top = 0;
};

// A heading of one hierarchy level: 0 part, 1 section, 2 chapter, 3 article, 4 paragraph
// group, 5 topic. Only the codes up to its level are meaningful.
struct Heading {
    int level = 0;
    Loc loc;
    QString html;
};

struct Title {
    int code = 0;
    QString html;
};

struct Paragraph {
    int num = 0;
    Loc loc;
    int tit = 0;
    bool intro = false;
    bool summary = false;
    QString html;
};

struct Note {
    int par = 0;
    int sec = 0;
    int cap = 0;
    int num = 0;
    QString html;
};

struct Theme {
    int code = 0;
    QString text;
};

// A subtheme row. `bare` marks the row a theme without subthemes of its own carries: its code,
// text and parent are NULL, and the theme's paragraphs are linked with subtheme code 0.
struct Subtheme {
    int tem = 0;
    int ste = 0;
    QString text;
    int parent = 0;
    bool bare = false;
};

struct ThemeLink {
    int tem = 0;
    int ste = 0;
    int num = 0;
};

struct LitYear {
    int ano = 0;
    QString text;
};

struct LitSeason {
    int ano = 0;
    int tmp = 0;
    QString text;
};

struct LitDay {
    int ano = 0;
    int tmp = 0;
    int dia = 0;
    QString text;
};

struct LitLink {
    int ano = 0;
    int tmp = 0;
    int dia = 0;
    int num = 0;
};

struct Book {
    QVector<Heading> headings;
    QVector<Title> titles;
    QVector<Paragraph> paragraphs;
    QVector<Note> notes;
    QVector<Theme> themes;
    QVector<Subtheme> subthemes;
    QVector<ThemeLink> themeLinks;
    QVector<LitYear> years;
    QVector<LitSeason> seasons;
    QVector<LitDay> days;
    QVector<LitLink> litLinks;
};

Book BuildFullBook(quint64 seed);
Book BuildSmallBook();

// The headings of the parts, sections and chapters; both books use the same texts.
QString PartHeading(int par);
QString SectionHeading(int par, int sec);
QString ChapterHeading(int par, int sec, int cap);
// The markup a topic heading carries: "<p ...><b>" + text + "</b></p>".
QString TopicHtml(const QString& text);
// "<p><b>N.</b> " + body + "</p>".
QString ParagraphHtml(int num, const QString& body);

} // namespace fidario::demo
