#pragma once

#include <string>

#include "engine/scene/particles/ParticleConfig.h"

namespace engine {

class PlistValue;
class Image;

// Reads the particle-designer keys of a property-list dictionary into `out`. Returns false
// with a one-line reason in `outError` when the value is not a dictionary, has no positive
// "maxParticles", or names an unknown emitter type. Missing keys keep their defaults;
// "sourcePositionx/y" becomes the emitter position, the emission rate is
// maxParticles / particleLifespan; a lifespan of 0 with a positive variance emits all at once
// (ParticleConfig::kAllAtOnce), and 0 with none gives a rate of 0.
bool readParticleConfig(const PlistValue& dictionary, ParticleConfig* out, std::string* outError);

// Why an emitter read from a file can never show a particle; "" when it can.
std::string particleConfigWarning(const ParticleConfig& config);

// Decodes "textureImageData": base64 of a gzip or zlib stream of a picture file, or of the
// picture file itself. Returns an autoreleased image, nullptr (quietly) when it does not
// decode; `outError` receives the reason.
Image* decodeEmbeddedParticleImage(const std::string& base64, std::string* outError);

}  // namespace engine
