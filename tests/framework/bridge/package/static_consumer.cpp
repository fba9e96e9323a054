// Links the static core and the harness: one delayed call runs after its delay of game time.
#include <cstdio>

#include "framework/platform/HZUtilsTimer.h"
#include "tests/support/Harness.h"

int main() {
    int runs = 0;
    {
        engine::test::Harness harness;
        if (!harness.ok()) {
            std::fputs("no headless view\n", stderr);
            return 1;
        }
        HZUtilsTimer::delayExecute(0.5f, [&runs](float) { ++runs; });
        harness.run(0.25);
        if (runs != 0) {
            std::fputs("the delayed call ran early\n", stderr);
            return 1;
        }
        harness.run(0.5);
    }
    if (runs != 1) {
        std::fprintf(stderr, "the delayed call ran %d times, not once\n", runs);
        return 1;
    }
    std::puts("static core and harness linked");
    return 0;
}
