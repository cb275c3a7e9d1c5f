#pragma once

#include <QString>

#include <optional>

namespace fidario
{

// Whether `path` holds the book: the file exists, is an SQLite database and has the paragraph
// view QLX_VW_DADOS. Looks without changing or creating anything. When the book is not there
// the result is the message that tells the reader why, in Portuguese, with the place where the
// book file must be.
std::optional<QString> BookFileProblem(const QString& path);

} // namespace fidario
