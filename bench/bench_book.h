#pragma once

#include <QString>

namespace fidario::bench {

// A working folder holding db/qlx_2000.db with the full demo book, written once per run by the
// demo-book generator. Empty when the generator failed.
QString FullBookWorkDir();

} // namespace fidario::bench
