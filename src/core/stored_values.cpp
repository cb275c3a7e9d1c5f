/*
 * Checks the values of stored rows and refuses those of the wrong form. Paragraph numbers and
 * subject codes pass through one strict integer reader, the first with a range on top. The kind
 * letter decides which form an address must have. The check of a whole mark row runs number, kind
 * and address in that order and tells only the first problem.
 */
#include "core/stored_values.h"

namespace fidario
{

namespace
{

std::optional<qint64> integerOf(const QVariant& value)
{
    // A null that still carries an integer type would otherwise read as 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d != static_cast<double>(static_cast<qint64>(d)))
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Eighteen characters, sign included, always fit 64 bits; longer text is refused unparsed.
        if (text.isEmpty() || text.size() > 18)
            return std::nullopt;
        // Narrower than the conversion below, which would also take "+5".
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (!(c >= u'0' && c <= u'9') && !(i == 0 && c == u'-'))
                return std::nullopt;
        }
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // A lone "-" gets through the loop and is refused here.
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QChar upper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

} // namespace

std::optional<int> StoredParagraphNumber(const QVariant& value)
{
    const auto n = integerOf(value);
    if (!n || *n < 0 || *n > 99999)
        return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<qint64> StoredSubjectCode(const QVariant& value)
{
    return integerOf(value);
}

bool IsStoredKind(QStringView kind)
{
    return kind.size() == 1 && QStringView(u"IGALTSPFM").contains(upper(kind.at(0)));
}

bool IsStoredMarkAddress(QStringView address, QStringView kind)
{
    // Tested before the kind, so an empty address passes even with an unknown kind.
    if (address.isEmpty())
        return true;
    if (!IsStoredKind(kind))
        return false;
    const QChar k = upper(kind.at(0));
    if (k == u'P') {
        for (const QChar c : address) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return false;
        }
        return true;
    }
    if (k == u'F')
        return false;
    const qsizetype length = k == u'A' ? 15 : k == u'L' ? 20 : 45;
    if (address.size() != length)
        return false;
    for (const QChar c : address) {
        // Folding the case first lets "z" and "i" pass as level markers too.
        const QChar u = upper(c);
        if (!(u >= u'0' && u <= u'9') && u != u'Z' && u != u'I')
            return false;
    }
    return true;
}

QString StoredMarkProblem(const QVariant& number, const QVariant& address, const QVariant& kind)
{
    if (!StoredParagraphNumber(number))
        return QStringLiteral("o número de parágrafo \"%1\" não é válido").arg(number.toString());
    const QString k = kind.isNull() ? QString() : kind.toString();
    // Only a null kind is excused: one present but empty fails, as a kind must be exactly one
    // character.
    if (!kind.isNull() && !IsStoredKind(k))
        return QStringLiteral("o tipo de leitura \"%1\" não existe").arg(k);
    // An older row without a kind keeps whatever plain text it has: nothing reads it as a key.
    const QString a = address.isNull() ? QString() : address.toString();
    // An empty kind here was null; checking it as "P" refuses control characters only, whatever
    // the length.
    if (!a.isEmpty() && !IsStoredMarkAddress(a, k.isEmpty() ? QStringLiteral("P") : k))
        return QStringLiteral("o endereço da leitura \"%1\" não é válido").arg(a.left(60));
    return QString();
}

} // namespace fidario
