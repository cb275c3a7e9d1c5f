#pragma once

#include <QString>
#include <QStringList>

namespace fidario
{

class Query;

// The configuration row: the one row of QLX_TB_CONF the program reads and writes.
namespace config_row
{

inline constexpr int Row = 3;

// The usage counters, by column name.
const QStringList& CounterColumns();

// Raises one counter of the configuration row by one and stamps its date column with NOW().
// Only the known counter columns are accepted (column names cannot be bound parameters);
// any other name throws DbError before a statement is built. Returns the rows changed (0 when
// the configuration row is missing).
int RaiseCounter(Query& query, const QString& counterColumn);

// The date column kept beside a counter ("CNF_Q" -> "CNF_DT_ULT_ALT_Q").
QString DateColumnOf(const QString& counterColumn);

} // namespace config_row
} // namespace fidario
