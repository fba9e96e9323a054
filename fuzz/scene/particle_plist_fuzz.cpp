// Property list → particle parameters → a short simulated run, and the embedded picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/formats/Plist.h"
#include "engine/scene/particles/ParticlePlist.h"
#include "engine/scene/particles/ParticleSimulation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::logSetSink({});
        setenv("TAMVO_LOG", "*:S", 1);
        engine::logReloadFilter();
        return true;
    }();
    (void)quiet;
    engine::PlistValue plist = engine::PlistValue::readBytes(data, size);
    engine::ParticleConfig config;
    std::string error;
    if (!engine::readParticleConfig(plist, &config, &error)) return 0;

    // Keep each run short: the simulation's cost grows with the particle count, not its risk.
    config.maxParticles = std::min(config.maxParticles, 500);
    // All-at-once emitters stay so: their whole budget is already capped above.
    if (config.emissionRate != engine::ParticleConfig::kAllAtOnce) {
        config.emissionRate = std::min(config.emissionRate, 5000.0f);
    }
    engine::randomSeed(1);
    engine::ParticleSimulation sim(config);
    for (int i = 0; i < 30; ++i) sim.update(1.0f / 30.0f, engine::Vec2(1, 2));
    sim.stop();
    sim.update(0.5f, engine::Vec2());

    if (!config.textureImageData.empty()) {
        engine::decodeEmbeddedParticleImage(config.textureImageData, &error);
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}
