#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The shared random engine. Particles, actions with random lengths and the game draw from it,
// so seeding it once makes a whole run repeatable.
std::mt19937& randomEngine();
void randomSeed(uint32_t seed);

// Uniform in [0, 1).
float random01();
// Uniform in [-1, 1).
float randomMinus1To1();
// Uniform integer in [low, high]; `low` when high < low.
int randomInt(int low, int high);
// Uniform in [low, high).
float randomFloat(float low, float high);

}  // namespace engine
