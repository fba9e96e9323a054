// The tests' scene registrations (a *_test.cpp, so it is linked with the tests).
#include "framework/layout/HZLayerJsonPreload.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace shell_test {

void preloadForSelection() {
    for (const std::string& file : knobs().preloads) HZLayerJsonPreload::getInstance()->asyncPreload(file, nullptr, {});
}

void preloadNothing() {}

namespace {
const PLoader kWelcome(1, &createTestScene<1>, &preloadNothing);
const PLoader kSelection(2, &createTestScene<2>, &preloadForSelection);
const PLoader kGrooming(3, &createTestScene<3>);
const PLoader kStory(4, &createTestScene<4>, &preloadNothing);
// A second registration of a number is ignored.
const PLoader kWelcomeAgain(1, &createTestScene<4>);
}  // namespace

}  // namespace shell_test
