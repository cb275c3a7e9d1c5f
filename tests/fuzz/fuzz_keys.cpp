// The key parsers: entry-key fields, general, analytic and liturgical keys, mark keys under
// every kind, note keys. A key that parses formats back to its own text, and letter case
// matters only where the markers stand.

#include "fuzz_support.h"
#include "pages/link_protocol.h"
#include "core/text_normalisation.h"

#include <array>

using namespace fidario;
using fidario::fuzz::check;
using fidario::fuzz::checkEqual;

namespace
{

// The counterpart of UpperAscii: only A to Z move, by 32, and a letter such as "Ç" stays. Lowering
// by Unicode rules could turn a foreign character into an ASCII one and so change what the parsers
// see.
QString lowerAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

// Tries the text under the four combinations of allowed markers. The case checks come before the
// return to the next round, so they cover refused texts too.
void checkKeyField(const QString& text)
{
    for (const bool zero : {false, true}) {
        for (const bool intro : {false, true}) {
            const auto field = KeyField::parse(text, zero, intro);
            // Only the letters of the markers have a case.
            check(field.has_value() == KeyField::parse(UpperAscii(text), zero, intro).has_value(),
                  "KeyField: upper case changes the verdict", text);
            check(field.has_value() == KeyField::parse(lowerAscii(text), zero, intro).has_value(),
                  "KeyField: lower case changes the verdict", text);
            if (!field)
                continue;
            // The text comes back as it was given: "0000z" keeps its small z although it counts as
            // level zero.
            checkEqual(field->text(), text, "KeyField keeps its text");
            const QString upper = UpperAscii(text);
            check(field->isLevelZero() == (upper == QLatin1String("0000Z")), "KeyField level zero",
                  text);
            check(field->isIntroduction() == (upper == QLatin1String("0000I")),
                  "KeyField introduction", text);
            check(!field->isLevelZero() || zero, "KeyField: 0000Z where it is not allowed", text);
            check(!field->isIntroduction() || intro, "KeyField: 0000I where it is not allowed",
                  text);
            // Asked of the text and not of the value, because a marker has the value 0 as well.
            check(field->isNoCondition() == (text == QLatin1String("00000")),
                  "KeyField no condition", text);
            const bool marker = field->isLevelZero() || field->isIntroduction();
            // "00042" has to give 42. A marker carries no number and gives 0, which is why the way
            // back through KeyField::code is tried for plain digits only.
            check(field->value() == (marker ? 0 : text.toInt()), "KeyField value", text);
            if (!marker)
                check(KeyField::code(field->value()) == *field, "KeyField::code gives it back",
                      text);
        }
    }
}

// For key types that are digits throughout, with parse, format and Length. There is no comparison
// of letter cases, since a text with a letter must not parse at all.
template <typename Key> void checkDigitKey(const QString& text)
{
    const auto key = Key::parse(text);
    if (!key)
        return;
    checkEqual(key->format(), text, "digit key formats back");
    check(text.size() == Key::Length, "digit key length", text);
    // A range test, because QChar::isDigit would also let through the digits of other scripts.
    for (const QChar c : text)
        check(c >= u'0' && c <= u'9', "digit key holds a letter", text);
}

// Refused texts are still compared in both letter cases; the remaining checks need a parsed key.
void checkGeneralKey(const QString& text)
{
    const auto key = GeneralKey::parse(text);
    check(key.has_value() == GeneralKey::parse(UpperAscii(text)).has_value() &&
              key.has_value() == GeneralKey::parse(lowerAscii(text)).has_value(),
          "GeneralKey: letter case changes the verdict", text);
    if (!key)
        return;
    checkEqual(key->format(), text, "GeneralKey formats back");
    // Compares the keys field by field where the line above compares text, so a field lost in
    // parsing but not in formatting would show.
    check(GeneralKey::parse(key->format()) == key, "GeneralKey parses its format", text);
    // The markers stand only where they are allowed.
    for (const KeyField* f : {&key->PAR, &key->SEC, &key->NUM, &key->TIT})
        check(!f->isLevelZero() && !f->isIntroduction(), "GeneralKey: marker in PAR/SEC/NUM/TIT",
              text);
    // These three may hold 0000Z but not 0000I. TOP is in neither loop, so no marker is ruled out
    // there.
    for (const KeyField* f : {&key->CAP, &key->ART, &key->PRG})
        check(!f->isIntroduction(), "GeneralKey: 0000I outside TOP", text);
}

void checkMarkKey(const QString& text)
{
    // Small letters, an empty kind and "X" stand beside the capitals, so each text also meets
    // kinds in the other case and kinds outside the usual letters. Static, as the list is the same
    // for every input.
    static const std::array<QString, 13> kinds{
        QStringLiteral("I"), QStringLiteral("G"), QStringLiteral("A"), QStringLiteral("L"),
        QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("F"),
        QStringLiteral("M"), QStringLiteral("a"), QStringLiteral("l"), QStringLiteral(""),
        QStringLiteral("X")};
    for (const QString& kind : kinds) {
        const auto key = MarkKey::parse(text, kind);
        // Compares the whole results, so two refusals agree and two parsed keys must be equal.
        check(key == MarkKey::parse(text, UpperAscii(kind)), "MarkKey: kind case matters",
              kind + u' ' + text);
        if (!key)
            continue;
        const MarkKeyLayout layout = markKeyLayout(kind);
        // Marks of these two layouts are not addressed by an entry key, so a parsed key here means
        // the kind was ignored.
        check(layout != MarkKeyLayout::SearchText && layout != MarkKeyLayout::NumberOnly,
              "MarkKey parsed for a kind without one", kind + u' ' + text);
        checkEqual(key->format(), text, "MarkKey formats back", kind);
        check(key->number >= 0 && key->number <= 99999, "MarkKey number", text);
        // The entry part must parse by itself under the layout of the kind; a layout that is
        // neither analytic nor liturgical is held to the general one.
        bool entryOk = false;
        if (layout == MarkKeyLayout::Analytic)
            entryOk = AnalyticKey::parse(key->entryKey).has_value();
        else if (layout == MarkKeyLayout::Liturgical)
            entryOk = LiturgicalKey::parse(key->entryKey).has_value();
        else
            entryOk = GeneralKey::parse(key->entryKey).has_value();
        check(entryOk, "MarkKey entry key of the kind's layout", kind + u' ' + text);
    }
}

void checkNoteKey(const QString& text)
{
    const auto key = NoteKey::parse(text);
    if (!key)
        return;
    checkEqual(key->format(), text, "NoteKey formats back");
    check(NoteKey::parse(key->format()) == key, "NoteKey parses its format", text);
}

// Keys built from values, as the page builders make them.
void checkBuiltKeys(const std::uint8_t* data, std::size_t size)
{
    // Reads three bytes, high byte first, and reduces them: 01 86 A1 is 100001, which modulo
    // 100000 gives 1. Bytes past the end are left out, so short input gives smaller numbers and
    // empty input gives 0.
    auto value = [&](std::size_t at, int modulo) {
        std::uint32_t v = 0;
        for (std::size_t i = at; i < at + 3 && i < size; ++i)
            v = (v << 8) | data[i];
        return int(v % std::uint32_t(modulo));
    };
    const GeneralKey chapter =
        GeneralKey::chapter(value(0, 100000), value(3, 100000), value(6, 100000));
    // An empty result is unequal to a key, so a refusal fails here just as a wrong key does.
    check(GeneralKey::parse(chapter.format()) == chapter, "chapter key parses back",
          chapter.format());
    // The offsets go on in steps of three, so each field has bytes of its own. The moduli keep the
    // fields in range: the fourth ends at 999, the last at 99999.
    const NoteKey note{value(9, 10000), value(12, 10000), value(15, 10000), value(18, 1000),
                       value(21, 100000)};
    check(NoteKey::parse(note.format()) == note, "built NoteKey parses back", note.format());
    const KeyField field = KeyField::code(value(24, 100000));
    check(KeyField::parse(field.text()) == field && field.value() == value(24, 100000),
          "KeyField::code parses back", field.text());
}

} // namespace

// Runs every group of checks on each input and keeps no result between calls. The built keys take
// the raw bytes, so they are tested even when the text parses as nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fidario::fuzz::utf8Text(data, size);
    checkKeyField(text);
    checkGeneralKey(text);
    checkDigitKey<AnalyticKey>(text);
    checkDigitKey<LiturgicalKey>(text);
    checkMarkKey(text);
    checkNoteKey(text);
    // The same as UTF-16, where the parsers meet every code unit.
    const QString units = fidario::fuzz::utf16Text(data, size);
    checkGeneralKey(units);
    checkMarkKey(units);
    checkNoteKey(units);
    checkBuiltKeys(data, size);
    return 0;
}
