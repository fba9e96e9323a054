#pragma once

#include <cstdint>

namespace assetgen {

// A small seeded generator (splitmix64). Every asset draws from its own fixed seed, so the
// pack is the same on every run and on every machine, whatever order the tasks run in.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint64_t next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uniform in [-1, 1).
    double signedUnit() { return unit() * 2.0 - 1.0; }
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }

private:
    uint64_t _state;
};

}  // namespace assetgen
