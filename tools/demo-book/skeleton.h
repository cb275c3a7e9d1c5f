#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace fidario::demo
{

// The book's frame down to the articles: paragraph ranges and headings. Everything below an
// article (paragraph groups, topics, titles, summaries) is generated, except where the plan
// pins it down.

struct ArticlePlan {
    int first = 0;
    QString title;
    QVector<int> groupStarts; // paragraph groups (PRG), when the article has fixed ones
    QStringList groupTitles;
};

struct ChapterPlan {
    int cap = 0; // 0: the section has no chapters, its articles hang directly under it
    int first = 0;
    int last = 0;
    QString title;
    QVector<ArticlePlan> articles; // none: the chapter is one run of paragraphs
    bool topics = true;            // whether a chapter without articles may have topics
};

struct SectionPlan {
    int sec = 0;
    int first = 0;
    int last = 0;
    QString title;
    QVector<ChapterPlan> chapters;
};

struct PartPlan {
    int par = 0;
    int first = 0;
    int last = 0;
    QString title;
    bool introduction = false; // the paragraphs before the first section form an introduction
    QVector<SectionPlan> sections;
};

// Topics fixed for one container (an article or paragraph group, or the prologue).
struct TopicPlan {
    int par, sec, cap, art, prg;
    QVector<int> starts;
    QStringList titles;
    int summary; // number of closing "Resumindo" paragraphs
};

// A title fixed over a run of paragraphs; code 0 takes the next free code.
struct TitlePlan {
    int first;
    int last;
    QString text;
    int code;
};

const QVector<PartPlan>& Skeleton();
const QVector<TopicPlan>& FixedTopics();
const QVector<TitlePlan>& FixedTitles();

// Title codes kept for the fixed titles above; generated titles skip them.
bool IsReservedTitleCode(int code);

} // namespace fidario::demo
