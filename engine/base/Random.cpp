#include "engine/base/Random.h"

namespace engine {

std::mt19937& randomEngine() {
    static std::mt19937 engine(5489u);
    return engine;
}

void randomSeed(uint32_t seed) {
    randomEngine().seed(seed);
}

float random01() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(randomEngine());
}

float randomMinus1To1() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(randomEngine());
}

int randomInt(int low, int high) {
    if (high <= low) return low;
    return std::uniform_int_distribution<int>(low, high)(randomEngine());
}

float randomFloat(float low, float high) {
    if (high <= low) return low;
    return std::uniform_real_distribution<float>(low, high)(randomEngine());
}

}  // namespace engine
