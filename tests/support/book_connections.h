#pragma once

#include "core/connections.h"
#include "core/shared_state.h"
#include "support/fakes.h"
#include "support/temp_book.h"

namespace fidario::test
{

// A working folder with the demo book and the main window's connections on it, notices
// recorded and the clock standing still.
struct BookConnections {
    explicit BookConnections(TempBook::Size size = TempBook::Small) : book(size)
    {
        state.v_const_bd = book.dbPath();
    }
    TempBook book;
    SharedState state;
    RecordingNotices notices;
    FakeClock clock;
    Connections cnx{state, notices, clock};
};

} // namespace fidario::test
