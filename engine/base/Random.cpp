#include "engine/base/Random.h"

#include <cmath>

namespace engine {
namespace {
// The standard distribution may round up to `high` itself (a draw just below 1 scaled by the
// width); the documented range is half-open.
float uniformBelow(float low, float high) {
    float value = std::uniform_real_distribution<float>(low, high)(randomEngine());
    return value < high ? value : std::nextafter(high, low);
}
}  // namespace

std::mt19937& randomEngine() {
    static std::mt19937 engine(5489u);
    return engine;
}

void randomSeed(uint32_t seed) {
    randomEngine().seed(seed);
}

float random01() {
    return uniformBelow(0.0f, 1.0f);
}

float randomMinus1To1() {
    return uniformBelow(-1.0f, 1.0f);
}

int randomInt(int low, int high) {
    if (high <= low) return low;
    return std::uniform_int_distribution<int>(low, high)(randomEngine());
}

float randomFloat(float low, float high) {
    if (high <= low) return low;
    return uniformBelow(low, high);
}

}  // namespace engine
