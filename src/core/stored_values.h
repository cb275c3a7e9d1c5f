#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace fidario
{

// What the reader's own rows may hold. Rows come in from outside (a restored backup, the book
// file of an older version, a followed link) and go out into pages and links, so every way in
// checks them here and refuses what no version of the program writes.

// A paragraph number: an integer from 0 to 99999 (keys write it in five digits), stored as a
// number or as the text of one.
std::optional<int> StoredParagraphNumber(const QVariant& value);

// A subject code: an integer, stored as a number or as the text of one.
std::optional<qint64> StoredSubjectCode(const QVariant& value);

// One of the nine kind letters of a reading (I, G, A, L, T, S, P, F, M), in either case.
bool IsStoredKind(QStringView kind);

// The address a marked reading of this kind keeps: for a search ("P") the search text (no
// control characters); for the favorites page ("F") nothing; for the analytic index ("A") 15,
// the liturgical index ("L") 20 and every other kind 45 characters of digits and the level
// markers "Z" and "I". Empty is always accepted: older versions stored marks without one.
bool IsStoredMarkAddress(QStringView address, QStringView kind);

// Why a mark row cannot be stored, in Portuguese ("o tipo de leitura \"X\" não existe"), or
// an empty text when it can. `address` and `kind` may be null (older rows).
QString StoredMarkProblem(const QVariant& number, const QVariant& address, const QVariant& kind);

} // namespace fidario
