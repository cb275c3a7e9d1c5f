#pragma once

#include "rng.h"

#include <QString>
#include <QStringList>

namespace fidario::demo
{

// Generated Portuguese (European spelling: "acção", "baptismo", "direcção") from a fixed
// vocabulary. Every choice goes through the caller's Rng, so a seed fixes the words.
class TextGen
{
public:
    explicit TextGen(Rng& rng) : m_rng(rng) {}

    // One sentence without its final stop, so the caller can put a citation before it.
    QString Clause();
    // A heading-like phrase: "A fé e a esperança", "O desígnio de Deus".
    QString Phrase();
    // The HTML text of a footnote: a Bible, council or Father reference.
    QString NoteHtml();
    // A subtheme of the analytic index ("na liturgia", "e a Igreja").
    QString Subtheme();
    // Nouns for themes, as they read at the start of an index line ("Fé", "Baptismo").
    QStringList ThemeNouns() const;

    static QString Roman(int n);
    static QString Capitalised(const QString& s);

private:
    Rng& m_rng;
};

// Plain words of an HTML text: tags dropped ("<br>" counts as a blank), blanks collapsed.
QString PlainText(const QString& html);

} // namespace fidario::demo
