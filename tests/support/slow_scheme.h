#pragma once

#include <functional>

namespace fidario::test
{

// Resources that come in late, for pages under test: "lento://recurso/NAME" is answered with a
// small image after a delay, and a test can act the moment the answer has gone out (while the
// engine is still finishing the page).
class SlowScheme
{
public:
    // Must run before the QApplication is created, like the program's own page scheme.
    static void Register();
    // Serves the scheme in the default profile, answering after `delayMs`; `afterAnswer`, when
    // set, runs once, from the event loop, right after the next answer.
    static void Serve(int delayMs, std::function<void()> afterAnswer = {});
};

} // namespace fidario::test
