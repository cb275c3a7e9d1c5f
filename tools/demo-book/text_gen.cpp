/*
 * Makes up Portuguese religious text for the demo book: sentences, short phrases, notes and index
 * subthemes, put together from fixed word lists. The lists hold fragments already shaped for the
 * slot they fill, so the methods only join them and set the first capital. The generating methods
 * draw from the shared m_rng, so a result depends on the draws made before it, and changing the
 * number or order of draws shifts the text that follows. PlainText goes the other way and reduces
 * HTML, such as the generated notes, to a single line of words.
 */
#include "text_gen.h"

namespace fidario::demo
{

namespace
{

// Grammatical subjects for Clause. Each is singular and carries its own article where it needs
// one, so that it agrees with the entries of verbs() and with " é ". The article is in lower case
// because the subject may follow an opener; Capitalised raises it when the subject starts the
// sentence. A plural entry would break the agreement.
const QStringList& subjects()
{
    // Built on the first call and kept until the program ends, so handing out a reference is sound
    // and later calls cost nothing. The other static lists here work the same way. The accented
    // literals come out right only if the compiler reads this file as UTF-8. Adding, removing or
    // moving an entry can change which words the same draws select, and with them the generated
    // book.
    static const QStringList words = {
        QStringLiteral("a Igreja"),
        QStringLiteral("o homem"),
        QStringLiteral("Deus"),
        QStringLiteral("Cristo"),
        QStringLiteral("Jesus"),
        QStringLiteral("o Espírito Santo"),
        QStringLiteral("a fé"),
        QStringLiteral("a graça"),
        QStringLiteral("cada fiel"),
        QStringLiteral("a Sagrada Escritura"),
        QStringLiteral("a Tradição"),
        QStringLiteral("o Baptismo"),
        QStringLiteral("a Eucaristia"),
        QStringLiteral("a oração"),
        QStringLiteral("a caridade"),
        QStringLiteral("o Matrimónio"),
        QStringLiteral("a consciência moral"),
        QStringLiteral("a lei nova"),
        QStringLiteral("o povo de Deus"),
        QStringLiteral("a Virgem Maria"),
        QStringLiteral("o Filho de Deus"),
        QStringLiteral("a liturgia"),
        QStringLiteral("a esperança"),
        QStringLiteral("o cristão"),
        QStringLiteral("a comunidade dos crentes"),
        QStringLiteral("o Evangelho"),
        QStringLiteral("a palavra de Deus"),
        QStringLiteral("o sacramento da Penitência"),
        QStringLiteral("a vida moral"),
        QStringLiteral("a família cristã"),
        QStringLiteral("o Senhor"),
        QStringLiteral("o Pai"),
        QStringLiteral("a Confirmação"),
        QStringLiteral("o Magistério da Igreja"),
        QStringLiteral("a pessoa humana"),
        QStringLiteral("a justiça"),
        QStringLiteral("a verdade"),
        QStringLiteral("a liberdade humana"),
        QStringLiteral("a acção litúrgica"),
        QStringLiteral("o acto de fé"),
    };
    return words;
}

// Third person singular verbs that take a direct object with no preposition, so that any of them
// can stand between an entry of subjects() and one of objects(). A verb that needs "a" or "em"
// after it would not fit.
const QStringList& verbs()
{
    static const QStringList words = {
        QStringLiteral("revela"),    QStringLiteral("anuncia"),   QStringLiteral("manifesta"),
        QStringLiteral("santifica"), QStringLiteral("ilumina"),   QStringLiteral("exprime"),
        QStringLiteral("reúne"),     QStringLiteral("fortalece"), QStringLiteral("ensina"),
        QStringLiteral("realiza"),   QStringLiteral("guarda"),    QStringLiteral("transmite"),
        QStringLiteral("purifica"),  QStringLiteral("celebra"),   QStringLiteral("acolhe"),
        QStringLiteral("renova"),    QStringLiteral("confirma"),  QStringLiteral("sustenta"),
        QStringLiteral("orienta"),   QStringLiteral("proclama"),  QStringLiteral("exige"),
        QStringLiteral("supõe"),     QStringLiteral("prepara"),   QStringLiteral("contempla"),
        QStringLiteral("cumpre"),    QStringLiteral("professa"),  QStringLiteral("testemunha"),
    };
    return words;
}

// Noun phrases with their article, in lower case. They serve in more places than the end of a
// clause: Phrase makes a heading-like text from one or two of them, Subtheme puts "e " in front of
// one, and Clause opens a quotation with one. A new entry has to read well in all of these. The
// spelling keeps the silent consonants of the older Portuguese orthography (acção, direcção,
// projecto), as the other lists do.
const QStringList& objects()
{
    static const QStringList words = {
        QStringLiteral("o desígnio de Deus"),
        QStringLiteral("a vida eterna"),
        QStringLiteral("o coração do homem"),
        QStringLiteral("a comunhão dos santos"),
        QStringLiteral("a dignidade da pessoa humana"),
        QStringLiteral("a acção do Espírito Santo"),
        QStringLiteral("o mistério da salvação"),
        QStringLiteral("a verdade revelada"),
        QStringLiteral("o amor de Deus"),
        QStringLiteral("a vocação à santidade"),
        QStringLiteral("o Reino de Deus"),
        QStringLiteral("a unidade da Igreja"),
        QStringLiteral("o acto de fé"),
        QStringLiteral("a recta direcção da consciência"),
        QStringLiteral("a graça baptismal"),
        QStringLiteral("o perdão dos pecados"),
        QStringLiteral("a esperança cristã"),
        QStringLiteral("a obra da criação"),
        QStringLiteral("a nova aliança"),
        QStringLiteral("o dom da fé"),
        QStringLiteral("a lei moral"),
        QStringLiteral("a oração do Senhor"),
        QStringLiteral("o sacrifício de Cristo"),
        QStringLiteral("a bem-aventurança eterna"),
        QStringLiteral("a acção de graças"),
        QStringLiteral("o bem comum"),
        QStringLiteral("a paz"),
        QStringLiteral("a conversão do coração"),
        QStringLiteral("a palavra de vida"),
        QStringLiteral("o sentido da existência"),
        QStringLiteral("a santidade do Matrimónio"),
        QStringLiteral("a missão dos Apóstolos"),
        QStringLiteral("a fidelidade de Deus"),
        QStringLiteral("a misericórdia do Pai"),
        QStringLiteral("a graça do Baptismo"),
        QStringLiteral("a direcção espiritual"),
        QStringLiteral("a secção mais íntima da alma"),
        QStringLiteral("o projecto de Deus"),
        QStringLiteral("a redenção do mundo"),
        QStringLiteral("a caridade fraterna"),
    };
    return words;
}

// Adverbial phrases that close a clause. They begin without a blank and end without punctuation:
// Clause adds the blank in front, and may put a closing quotation mark straight after.
const QStringList& complements()
{
    static const QStringList words = {
        QStringLiteral("em todas as coisas"),
        QStringLiteral("desde o princípio"),
        QStringLiteral("por meio dos sacramentos"),
        QStringLiteral("na plenitude dos tempos"),
        QStringLiteral("segundo as Escrituras"),
        QStringLiteral("para a glória de Deus"),
        QStringLiteral("com a força do Espírito"),
        QStringLiteral("no coração de cada fiel"),
        QStringLiteral("ao longo da história da salvação"),
        QStringLiteral("na vida quotidiana"),
        QStringLiteral("no seio da Igreja"),
        QStringLiteral("de geração em geração"),
        QStringLiteral("com humildade e confiança"),
        QStringLiteral("pela acção do Espírito Santo"),
        QStringLiteral("até ao fim dos tempos"),
        QStringLiteral("na comunhão da Igreja"),
        QStringLiteral("à luz do Evangelho"),
        QStringLiteral("sem cessar"),
        QStringLiteral("de modo eminente"),
        QStringLiteral("como dom gratuito"),
        QStringLiteral("em espírito e verdade"),
        QStringLiteral("na esperança da ressurreição"),
    };
    return words;
}

// Sentence openers. Each brings its own comma and trailing blank, because Clause puts the subject
// directly behind it: "Todavia, " and "a fé ilumina a paz" give "Todavia, a fé ilumina a paz".
const QStringList& openers()
{
    static const QStringList words = {
        QStringLiteral("Por isso, "),        QStringLiteral("Assim, "),
        QStringLiteral("Com efeito, "),      QStringLiteral("Deste modo, "),
        QStringLiteral("Todavia, "),         QStringLiteral("Além disso, "),
        QStringLiteral("Por conseguinte, "), QStringLiteral("Na verdade, "),
        QStringLiteral("Desde sempre, "),    QStringLiteral("Segundo a Tradição, "),
    };
    return words;
}

// What follows " é " in a clause. The entries are nouns without an article, not adjectives, so
// they need not match the gender of the subject: both "O Pai é" and "A graça é" can take "sinal da
// aliança".
const QStringList& predicates()
{
    static const QStringList words = {
        QStringLiteral("fonte e cume de toda a vida cristã"),
        QStringLiteral("dom gratuito de Deus"),
        QStringLiteral("sinal da aliança"),
        QStringLiteral("caminho de santidade"),
        QStringLiteral("obra da Santíssima Trindade"),
        QStringLiteral("resposta do homem a Deus"),
        QStringLiteral("mistério de comunhão"),
        QStringLiteral("fruto do Espírito Santo"),
        QStringLiteral("acto livre e pessoal"),
        QStringLiteral("penhor da glória futura"),
    };
    return words;
}

// Names that follow "Como ensina ", hence the lower-case article in "o Apóstolo" and the singular
// throughout.
const QStringList& authors()
{
    static const QStringList words = {
        QStringLiteral("o Apóstolo"),
        QStringLiteral("Santo Agostinho"),
        QStringLiteral("São Tomás de Aquino"),
        QStringLiteral("Santa Teresa de Jesus"),
        QStringLiteral("São João Crisóstomo"),
        QStringLiteral("o Concílio Vaticano II"),
        QStringLiteral("Santo Ireneu"),
        QStringLiteral("São Gregório Magno"),
        QStringLiteral("Santa Teresa do Menino Jesus"),
    };
    return words;
}

// Bible references; "1 Cor" and the like start with one digit and a blank, never a note.
const QStringList& bibleRefs()
{
    static const QStringList words = {
        QStringLiteral("Jo 3, 16"),  QStringLiteral("Mt 5, 8"),      QStringLiteral("Lc 1, 38"),
        QStringLiteral("Rm 8, 28"),  QStringLiteral("1 Cor 13, 13"), QStringLiteral("Ef 1, 9"),
        QStringLiteral("Gn 1, 27"),  QStringLiteral("Sl 23, 1"),     QStringLiteral("Mc 1, 15"),
        QStringLiteral("Act 2, 42"), QStringLiteral("Hb 11, 1"),     QStringLiteral("1 Jo 4, 8"),
        QStringLiteral("Is 55, 11"), QStringLiteral("Jo 14, 6"),     QStringLiteral("Gl 5, 22"),
        QStringLiteral("Fl 2, 7"),   QStringLiteral("Ex 20, 2"),     QStringLiteral("Dt 6, 5"),
        QStringLiteral("Mt 28, 19"), QStringLiteral("Lc 11, 2"),     QStringLiteral("2 Tm 3, 16"),
    };
    return words;
}

// Patterns for notes that cite a document. Each has %1, and some also have %2; NoteHtml fills them
// in. The <i> tags are meant as markup, so an entry is HTML, not plain text. No entry ends in a
// full stop, since NoteHtml adds one.
const QStringList& documents()
{
    static const QStringList words = {
        QStringLiteral("Concílio Vaticano II, Const. dogm. <i>Lumen gentium</i>, %1"),
        QStringLiteral("Concílio Vaticano II, Const. dogm. <i>Dei Verbum</i>, %1"),
        QStringLiteral("Concílio Vaticano II, Const. past. <i>Gaudium et spes</i>, %1"),
        QStringLiteral("Concílio Vaticano II, Const. <i>Sacrosanctum Concilium</i>, %1"),
        QStringLiteral("Santo Agostinho, <i>Confissões</i>, %1, %2"),
        QStringLiteral("São Tomás de Aquino, <i>Summa theologiae</i>, I-II, q. %1, a. %2"),
        QStringLiteral(
            "Concílio de Trento, Sess. %1.ª, <i>Decreto sobre a justificação</i>, c. %2"),
        QStringLiteral("São João Crisóstomo, <i>Homilias sobre Mateus</i>, %1, %2"),
        QStringLiteral("Santo Ireneu, <i>Contra as heresias</i>, %1, %2"),
        QStringLiteral("<i>Catecismo Romano</i>, %1, %2"),
    };
    return words;
}

// Subthemes that read on from a theme name, such as "Baptismo" followed by "na liturgia", which is
// why they start in lower case.
const QStringList& subthemeWords()
{
    static const QStringList words = {
        QStringLiteral("na Sagrada Escritura"),
        QStringLiteral("na liturgia"),
        QStringLiteral("na vida moral"),
        QStringLiteral("no Antigo Testamento"),
        QStringLiteral("no Novo Testamento"),
        QStringLiteral("na oração"),
        QStringLiteral("na Tradição da Igreja"),
        QStringLiteral("dom de Deus"),
        QStringLiteral("fruto do Espírito"),
        QStringLiteral("sinal da aliança"),
        QStringLiteral("segundo São Paulo"),
        QStringLiteral("nos Padres da Igreja"),
        QStringLiteral("exigências"),
        QStringLiteral("definição"),
        QStringLiteral("efeitos"),
        QStringLiteral("natureza"),
        QStringLiteral("fundamento"),
        QStringLiteral("finalidade"),
        QStringLiteral("celebração"),
        QStringLiteral("ofensas contra"),
        QStringLiteral("ministro"),
        QStringLiteral("necessidade para a salvação"),
        QStringLiteral("e a liberdade"),
        QStringLiteral("e a comunidade humana"),
        QStringLiteral("de Cristo"),
        QStringLiteral("da Virgem Maria"),
        QStringLiteral("dos fiéis leigos"),
        QStringLiteral("e o Reino de Deus"),
    };
    return words;
}

} // namespace

// Raises the first character only and leaves the rest alone, so capitals further on survive: "a
// Sagrada Escritura" becomes "A Sagrada Escritura". A text that already starts with a capital,
// such as "Deus", comes back unchanged. Text that starts with a tag would not be capitalised,
// because its first character is "<"; callers therefore capitalise before they add markup.
QString TextGen::Capitalised(const QString& s)
{
    if (s.isEmpty())
        return s;
    return s.left(1).toUpper() + s.mid(1);
}

// Roman numerals from a table for 1 to 12, and ordinary digits for everything else: 4 reads entry
// 3 and gives "IV", while 13 gives "13" and 0 gives "0".
QString TextGen::Roman(int n)
{
    static const QStringList romans = {
        QStringLiteral("I"),  QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
        QStringLiteral("V"),  QStringLiteral("VI"), QStringLiteral("VII"), QStringLiteral("VIII"),
        QStringLiteral("IX"), QStringLiteral("X"),  QStringLiteral("XI"),  QStringLiteral("XII"),
    };
    // The range test has to come before the lookup, as the index n - 1 is valid only from 1 up to
    // the size of the table. Since the limit is the table's size, adding "XIII" at the end is
    // enough to extend the range.
    return n >= 1 && n <= romans.size() ? romans[n - 1] : QString::number(n);
}

// Every draw is its own statement: the order in which the operands of "+" are evaluated is
// up to the compiler, and the book must not depend on it.
QString TextGen::Clause()
{
    // One draw picks the sentence pattern. The limits below are cumulative and split the values 0
    // to 99 into 55 for a plain statement, 20 for a definition, 15 for a quoted author and 10 for
    // a Bible quotation; a draw of 80 fails the first two tests and gives a quoted author. None of
    // the patterns ends in a full stop, so the caller has to add it. The result may contain <i>
    // tags and is to be treated as HTML.
    const int kind = m_rng.Below(100);
    if (kind < 55) {
        // Subject, verb and object are drawn in reading order, then the optional complement, then
        // the optional opener. The later draws happen only if their chance comes up, so the number
        // of draws differs from one clause to the next.
        const QString subject = m_rng.Pick(subjects());
        const QString verb = m_rng.Pick(verbs());
        const QString object = m_rng.Pick(objects());
        QString s = subject + QLatin1Char(' ') + verb + QLatin1Char(' ') + object;
        if (m_rng.Chance(70))
            s += QLatin1Char(' ') + m_rng.Pick(complements());
        // The opener is drawn last although it stands first. With it, the subject keeps its
        // lower-case article, as it is now in mid-sentence; without it, the subject starts the
        // sentence and is capitalised below.
        if (m_rng.Chance(30))
            return m_rng.Pick(openers()) + s;
        return Capitalised(s);
    }
    if (kind < 75) {
        // Definition pattern, for example "A caridade é dom gratuito de Deus". It has no opener,
        // so the subject is always capitalised.
        const QString subject = m_rng.Pick(subjects());
        const QString predicate = m_rng.Pick(predicates());
        return Capitalised(subject) + QStringLiteral(" é ") + predicate;
    }
    if (kind < 90) {
        const QString author = m_rng.Pick(authors());
        const QString subject = m_rng.Pick(subjects());
        const QString verb = m_rng.Pick(verbs());
        const QString object = m_rng.Pick(objects());
        // The quotation is a sentence of its own inside the quotation marks, so its subject takes
        // a capital even after the colon. This has to be done before the <i> tag is put around it,
        // or Capitalised would meet the "<" instead of the first letter.
        QString quoted = Capitalised(subject) + QLatin1Char(' ') + verb + QLatin1Char(' ') + object;
        if (m_rng.Chance(20))
            quoted = QStringLiteral("<i>") + quoted + QStringLiteral("</i>");
        // Gives, for example, "Como ensina Santo Ireneu: «A graça ilumina a paz»". The tags, if
        // any, lie inside the quotation marks.
        return QStringLiteral("Como ensina ") + author + QStringLiteral(": «") + quoted +
               QStringLiteral("»");
    }
    // Remaining pattern: a quotation without a verb and its Bible reference, as in "«A paz sem
    // cessar» (Rm 8, 28)". The three parts are drawn before the string is joined, to keep the
    // order of draws fixed.
    const QString object = m_rng.Pick(objects());
    const QString complement = m_rng.Pick(complements());
    const QString ref = m_rng.Pick(bibleRefs());
    return QStringLiteral("«") + Capitalised(object) + QLatin1Char(' ') + complement +
           QStringLiteral("» (") + ref + QLatin1Char(')');
}

// A short text without a verb, made of one object or of two joined by " e ": "A lei moral" or "A
// lei moral e o bem comum". Only the first is capitalised, and there is no closing punctuation and
// no markup.
QString TextGen::Phrase()
{
    QString s = Capitalised(m_rng.Pick(objects()));
    if (m_rng.Chance(30))
        s += QStringLiteral(" e ") + m_rng.Pick(objects());
    return s;
}

// One note as a complete HTML paragraph, citing either the Bible or a document. The full stop is
// added here for both kinds, which is why the lists leave it out. A Bible note comes out as
// "<p>Cf. Jo 14, 6.</p>", or the same without "Cf. ".
QString TextGen::NoteHtml()
{
    QString body;
    if (m_rng.Chance(45)) {
        // Only Bible references may get "Cf. ". It is drawn before the reference itself; swapping
        // the two would give other notes from the same state of m_rng.
        if (m_rng.Chance(40))
            body = QStringLiteral("Cf. ");
        body += m_rng.Pick(bibleRefs());
    } else {
        // Both numbers are drawn before the document is known and even when its pattern has no %2,
        // so every document note uses the same sequence of draws.
        const int section = m_rng.Between(1, 99);
        const int item = m_rng.Between(1, 12);
        body = m_rng.Pick(documents());
        // Plain replacement rather than arg(), because some patterns lack %2: replacing a marker
        // that is not there does nothing, while arg() would print a warning about a missing
        // argument. With 17 and 4, "<i>Confissões</i>, %1, %2" becomes "<i>Confissões</i>, 17, 4",
        // and "<i>Dei Verbum</i>, %1" becomes "<i>Dei Verbum</i>, 17".
        body.replace(QStringLiteral("%1"), QString::number(section));
        body.replace(QStringLiteral("%2"), QString::number(item));
    }
    return QStringLiteral("<p>") + body + QStringLiteral(".</p>");
}

// Text for an index entry below a theme: either "e " and an object, as in "e a lei moral", or a
// ready phrase from subthemeWords(). It keeps no record of what it returned before, so a caller
// that needs different subthemes under one theme has to compare them itself.
QString TextGen::Subtheme()
{
    if (m_rng.Chance(25))
        return QStringLiteral("e ") + m_rng.Pick(objects());
    return m_rng.Pick(subthemeWords());
}

// Names for the themes of the index, capitalised and each listed once. It makes no draw, so
// calling it does not disturb the generated text. The list is built anew on each call and belongs
// to the caller, who may reorder or shorten it. Its order is alphabetical by eye, with accents
// ignored (Bênção, Bíblia, Bispos), and not by character code; sort it again where an exact order
// matters.
QStringList TextGen::ThemeNouns() const
{
    return {
        QStringLiteral("Abraão"),
        QStringLiteral("Absolvição"),
        QStringLiteral("Acção de graças"),
        QStringLiteral("Acto de fé"),
        QStringLiteral("Adão"),
        QStringLiteral("Adoração"),
        QStringLiteral("Adultério"),
        QStringLiteral("Advento"),
        QStringLiteral("Aliança"),
        QStringLiteral("Alma"),
        QStringLiteral("Amor"),
        QStringLiteral("Anjos"),
        QStringLiteral("Anunciação"),
        QStringLiteral("Apostolado"),
        QStringLiteral("Apóstolos"),
        QStringLiteral("Ascensão"),
        QStringLiteral("Assembleia litúrgica"),
        QStringLiteral("Autoridade"),
        QStringLiteral("Baptismo"),
        QStringLiteral("Bem comum"),
        QStringLiteral("Bem-aventuranças"),
        QStringLiteral("Bênção"),
        QStringLiteral("Bíblia"),
        QStringLiteral("Bispos"),
        QStringLiteral("Calúnia"),
        QStringLiteral("Caridade"),
        QStringLiteral("Carisma"),
        QStringLiteral("Castidade"),
        QStringLiteral("Catecumenato"),
        QStringLiteral("Catequese"),
        QStringLiteral("Céu"),
        QStringLiteral("Ciência"),
        QStringLiteral("Comunhão"),
        QStringLiteral("Concupiscência"),
        QStringLiteral("Confirmação"),
        QStringLiteral("Consciência"),
        QStringLiteral("Conselhos evangélicos"),
        QStringLiteral("Contemplação"),
        QStringLiteral("Conversão"),
        QStringLiteral("Coração"),
        QStringLiteral("Corpo de Cristo"),
        QStringLiteral("Criação"),
        QStringLiteral("Cruz"),
        QStringLiteral("Culto"),
        QStringLiteral("Decálogo"),
        QStringLiteral("Democracia"),
        QStringLiteral("Desígnio de Deus"),
        QStringLiteral("Deus"),
        QStringLiteral("Diácono"),
        QStringLiteral("Dignidade humana"),
        QStringLiteral("Direcção espiritual"),
        QStringLiteral("Divórcio"),
        QStringLiteral("Domingo"),
        QStringLiteral("Dons do Espírito Santo"),
        QStringLiteral("Educação"),
        QStringLiteral("Encarnação"),
        QStringLiteral("Epiclese"),
        QStringLiteral("Esperança"),
        QStringLiteral("Espírito Santo"),
        QStringLiteral("Estado"),
        QStringLiteral("Eucaristia"),
        QStringLiteral("Evangelização"),
        QStringLiteral("Família"),
        QStringLiteral("Fé"),
        QStringLiteral("Fidelidade"),
        QStringLiteral("Filiação divina"),
        QStringLiteral("Fortaleza"),
        QStringLiteral("Graça"),
        QStringLiteral("Hierarquia"),
        QStringLiteral("Homem"),
        QStringLiteral("Humildade"),
        QStringLiteral("Idolatria"),
        QStringLiteral("Igreja"),
        QStringLiteral("Imagem de Deus"),
        QStringLiteral("Inferno"),
        QStringLiteral("Inspiração"),
        QStringLiteral("Israel"),
        QStringLiteral("Jejum"),
        QStringLiteral("Jerusalém"),
        QStringLiteral("Jesus Cristo"),
        QStringLiteral("Juízo"),
        QStringLiteral("Justiça"),
        QStringLiteral("Justificação"),
        QStringLiteral("Leigos"),
        QStringLiteral("Lei moral"),
        QStringLiteral("Liberdade"),
        QStringLiteral("Liturgia"),
        QStringLiteral("Magistério"),
        QStringLiteral("Maria"),
        QStringLiteral("Martírio"),
        QStringLiteral("Matrimónio"),
        QStringLiteral("Mentira"),
        QStringLiteral("Mérito"),
        QStringLiteral("Milagre"),
        QStringLiteral("Misericórdia"),
        QStringLiteral("Missão"),
        QStringLiteral("Mistério pascal"),
        QStringLiteral("Morte"),
        QStringLiteral("Natal"),
        QStringLiteral("Natureza humana"),
        QStringLiteral("Obediência"),
        QStringLiteral("Oração"),
        QStringLiteral("Ordem"),
        QStringLiteral("Paixão"),
        QStringLiteral("Palavra de Deus"),
        QStringLiteral("Parábolas"),
        QStringLiteral("Paróquia"),
        QStringLiteral("Páscoa"),
        QStringLiteral("Paz"),
        QStringLiteral("Pecado"),
        QStringLiteral("Penitência"),
        QStringLiteral("Pentecostes"),
        QStringLiteral("Perdão"),
        QStringLiteral("Pessoa"),
        QStringLiteral("Pobreza"),
        QStringLiteral("Povo de Deus"),
        QStringLiteral("Presbíteros"),
        QStringLiteral("Profecia"),
        QStringLiteral("Propriedade"),
        QStringLiteral("Prudência"),
        QStringLiteral("Purgatório"),
        QStringLiteral("Razão"),
        QStringLiteral("Reconciliação"),
        QStringLiteral("Redenção"),
        QStringLiteral("Reino de Deus"),
        QStringLiteral("Religião"),
        QStringLiteral("Ressurreição"),
        QStringLiteral("Revelação"),
        QStringLiteral("Sacerdócio"),
        QStringLiteral("Sacramentais"),
        QStringLiteral("Sacramentos"),
        QStringLiteral("Sacrifício"),
        QStringLiteral("Salvação"),
        QStringLiteral("Santidade"),
        QStringLiteral("Santíssima Trindade"),
        QStringLiteral("Santos"),
        QStringLiteral("Saúde"),
        QStringLiteral("Sexualidade"),
        QStringLiteral("Silêncio"),
        QStringLiteral("Sinais"),
        QStringLiteral("Sociedade"),
        QStringLiteral("Solidariedade"),
        QStringLiteral("Temperança"),
        QStringLiteral("Tentação"),
        QStringLiteral("Testemunho"),
        QStringLiteral("Trabalho"),
        QStringLiteral("Tradição"),
        QStringLiteral("Unção dos Enfermos"),
        QStringLiteral("Unidade"),
        QStringLiteral("Verdade"),
        QStringLiteral("Vida"),
        QStringLiteral("Virgindade"),
        QStringLiteral("Virtudes"),
        QStringLiteral("Vocação"),
    };
}

// Strips the tags in one pass, with inTag telling whether the current character lies between "<"
// and ">". For "<p><b>27.</b> O desejo</p>" the paragraph tags each leave a blank, the bold tags
// leave nothing, and the trimmed result is "27. O desejo". Entities are not decoded, so "&amp;"
// stays as written. An empty input gives an empty result.
QString PlainText(const QString& html)
{
    QString out;
    // The input's length is enough: a tag adds at most one blank, and any other character adds
    // just itself.
    out.reserve(html.size());
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        // Inside a tag everything is dropped up to the first ">", even one within an attribute
        // value. If no ">" follows, the rest of the input is dropped. A ">" outside a tag is
        // ordinary text and is copied.
        if (inTag) {
            if (c == QLatin1Char('>'))
                inTag = false;
            continue;
        }
        if (c == QLatin1Char('<')) {
            inTag = true;
            // A line or block break separates words; inline tags such as <i> do not.
            const QString tag = html.mid(i, 4).toLower();
            // Without the blank, "PRIMEIRA PARTE<br>A PROFISSÃO" would run together as "PARTEA".
            // Four characters are enough for the longest prefix tested, and mid() simply returns
            // fewer near the end. Only the start of the tag is compared, in lower case, so "<BR>",
            // "<br/>" and a "<p" with attributes match too, as does any other tag whose name
            // begins with p.
            if (tag.startsWith(QLatin1String("<br")) || tag.startsWith(QLatin1String("<p")) ||
                tag.startsWith(QLatin1String("</p")))
                out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    // Trims both ends and reduces each run of whitespace to one blank. The loop relies on this: it
    // adds a blank for every break without looking at what is already there, so "</p><p>" leaves
    // two, and a leading "<p>" leaves one at the start. Line breaks and tabs in the source text
    // become single blanks as well.
    return out.simplified();
}

} // namespace fidario::demo
