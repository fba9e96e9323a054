/*
 * Takes particle systems from property-list text through loading and running to the pixels of a
 * drawn frame. basicNumbers() and plist() build the text, the fixture writes it beside a white
 * dot.png in a temporary folder, and ParticleSystem::create() loads the path. Tests usually change
 * a few keys, let the harness run for some simulated time, then check the config, the particle
 * count or the red pixels. Failure tests put a LogCapture around the load and count its lines. The
 * last test parses from memory and needs no graphics fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Plist.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/particles/ParticlePlist.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/engine/label/GLFixture.h"
#include "tests/support/Deflate.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TiffFixture.h"

namespace engine {
namespace {

// Collects log output for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to replace it before the vectors go away, and a copy of the object would receive
// nothing. Create one right before the call under test, so that earlier messages don't count.
class LogCapture {
public:
    LogCapture() {
        logSetSink([this](LogPriority priority, const std::string& tag, const std::string& text) {
            // The two vectors grow together: priorities[i] belongs to lines[i].
            lines.push_back(tag + ": " + text);
            priorities.push_back(priority);
        });
    }
    ~LogCapture() { logSetSink({}); }
    std::vector<std::string> lines;
    std::vector<LogPriority> priorities;
};

// An opaque white 8×8 picture as PNG bytes.
std::vector<uint8_t> whitePng() {
    // Four bytes of 255 per pixel. White leaves the tint as it is when texture and particle colour
    // are multiplied, which lets the drawing tests look for plain red.
    std::vector<uint8_t> rgba(8 * 8 * 4, 255);
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(rgba.data(), rgba.size(), 8, 8, 4, false);
    std::vector<uint8_t> png;
    image->encodePng(&png, true);
    return png;
}

using engine::test::deflateBytes;

std::string base64(const std::vector<uint8_t>& bytes) {
    return base64Encode(bytes.data(), bytes.size());
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // caller loads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A particle-designer property list: every value written as a <real>, strings as <string>.
std::string plist(const std::map<std::string, float>& numbers, const std::map<std::string, std::string>& strings) {
    // Keys and strings go in unescaped, so they must not hold < or &. Base64 text has neither.
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n";
    for (const auto& [k, v] : numbers) {
        // std::to_string writes plain digits with six decimals and no exponent: 0.25 becomes
        // 0.250000, and 1e30 is written out in full.
        s += "<key>" + k + "</key><real>" + std::to_string(v) + "</real>\n";
    }
    for (const auto& [k, v] : strings) s += "<key>" + k + "</key><string>" + v + "</string>\n";
    return s + "</dict></plist>\n";
}

// The base most tests start from: 40 particles living 2 s give 20 births a second, without an end.
// At speed 0 and with no variances the particles stay where they are born. Green and blue are left
// out, and the pixel checks count on them reading as 0, which makes the particles red.
std::map<std::string, float> basicNumbers() {
    return {{"maxParticles", 40},
            {"particleLifespan", 2},
            {"duration", -1},
            {"emitterType", 0},
            {"speed", 0},
            {"startParticleSize", 12},
            {"finishParticleSize", 12},
            {"startColorRed", 1},
            {"startColorAlpha", 1},
            {"finishColorRed", 1},
            {"finishColorAlpha", 1},
            {"blendFuncSource", 770},
            {"blendFuncDestination", 771},
            {"sourcePositionx", 30},
            {"sourcePositiony", 40}};
}

class ParticleSystemTest : public test::GLFixture {
protected:
    void SetUp() override {
        test::GLFixture::SetUp();
        // A fixed seed makes the variance draws, and so the counts and pixels, repeat from run to
        // run.
        randomSeed(99);
        const std::vector<uint8_t> png = whitePng();
        // Goes in the same folder as the property lists, which name it by bare file name.
        std::ofstream(dir.path() + "dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    void TearDown() override {
        // Textures are dropped before the base TearDown, while the graphics fixture is still up.
        TextureCache::getInstance()->removeAllTextures();
        test::GLFixture::TearDown();
    }

    // Returns the full path, so the call can be nested inside create().
    std::string write(const std::string& name, const std::string& text) {
        writeFile(dir.path() + name, text);
        return dir.path() + name;
    }

    test::TempFolder dir;
};

TEST_F(ParticleSystemTest, ReadsTheDesignerKeys) {
    auto numbers = basicNumbers();
    numbers["emitterType"] = 1;
    numbers["maxRadius"] = 80;
    numbers["minRadius"] = 10;
    numbers["rotatePerSecond"] = 45;
    numbers["angle"] = 30;
    numbers["angleVariance"] = 5;
    numbers["gravityx"] = 3;
    numbers["gravityy"] = -4;
    numbers["tangentialAcceleration"] = 7;
    numbers["radialAccelVariance"] = 2;
    numbers["sourcePositionVariancex"] = 6;
    numbers["rotationEnd"] = 270;
    numbers["startColorVarianceGreen"] = 0.25f;
    numbers["blendFuncDestination"] = 1;
    numbers["positionType"] = 2;
    numbers["duration"] = 1.5f;
    ParticleSystem* ps =
        ParticleSystem::create(write("radius.plist", plist(numbers, {{"textureFileName", "dot.png"}})));
    ASSERT_TRUE(ps);
    const ParticleConfig& c = ps->getConfig();
    EXPECT_EQ(c.mode, ParticleConfig::EmitterMode::Radius);
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.emissionRate, 20);  // maxParticles / particleLifespan
    EXPECT_FLOAT_EQ(c.duration, 1.5f);
    // Particles travel inwards in these files: maxRadius is the start and minRadius the end.
    EXPECT_FLOAT_EQ(c.startRadius, 80);
    EXPECT_FLOAT_EQ(c.endRadius, 10);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 45);
    EXPECT_FLOAT_EQ(c.angle, 30);
    EXPECT_FLOAT_EQ(c.angleVar, 5);
    EXPECT_EQ(c.gravity, Vec2(3, -4));
    EXPECT_FLOAT_EQ(c.tangentialAccel, 7);
    EXPECT_FLOAT_EQ(c.radialAccelVar, 2);
    EXPECT_FLOAT_EQ(c.sourcePositionVar.x, 6);
    EXPECT_FLOAT_EQ(c.endSpin, 270);
    EXPECT_FLOAT_EQ(c.startColorVar.g, 0.25f);
    // Only the destination was changed; together with the source from basicNumbers() it makes the
    // additive pair.
    EXPECT_EQ(c.blendFunc, BlendFunc(BlendFunc::additive()));
    EXPECT_EQ(c.positionType, ParticleConfig::PositionType::Grouped);
    EXPECT_EQ(ps->getPosition(), Vec2(30, 40));  // the source position places the node
    ASSERT_TRUE(ps->getTexture());
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
}

TEST_F(ParticleSystemTest, CountsFollowRateAndLifeInTheRunningScene) {
    ParticleSystem* ps =
        ParticleSystem::create(write("p.plist", plist(basicNumbers(), {{"textureFileName", "dot.png"}})));
    ASSERT_TRUE(ps);
    scene()->addChild(ps);
    harness().run(0.5);
    EXPECT_NEAR(ps->getParticleCount(), 10, 1);  // 20 per second
    harness().run(0.5);
    EXPECT_NEAR(ps->getParticleCount(), 20, 1);
    harness().run(2.0);
    // After 3 s there have been about 60 births, but those older than 2 s are gone: 20 × 2 = 40.
    EXPECT_NEAR(ps->getParticleCount(), 40, 2);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    // Just over one lifespan, so even a particle born in the last frame before the stop has died.
    harness().run(2.1);
    EXPECT_EQ(ps->getParticleCount(), 0);
    ps->resetSystem();
    harness().run(0.5);
    EXPECT_NEAR(ps->getParticleCount(), 10, 1);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesTheFinishedSystemOutOfTheScene) {
    auto numbers = basicNumbers();
    numbers["duration"] = 0.2f;
    numbers["particleLifespan"] = 0.3f;
    // Held by a RefPtr because the system leaves the scene during the test and is still read
    // afterwards.
    RefPtr<ParticleSystem> ps =
        ParticleSystem::create(write("short.plist", plist(numbers, {{"textureFileName", "dot.png"}})));
    ASSERT_TRUE(ps);
    ps->setAutoRemoveOnFinish(true);
    scene()->addChild(ps);
    // Emission ends at 0.2 s and the last particles die near 0.5 s. At 0.25 s the emitter has
    // finished but particles remain, so it must still be in the scene; at 0.75 s both are over.
    harness().run(0.25);
    EXPECT_GT(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), scene());
    harness().run(0.5);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);

    // Without auto-remove it stays, empty.
    RefPtr<ParticleSystem> kept = ParticleSystem::create(dir.path() + "short.plist");
    ASSERT_TRUE(kept);
    scene()->addChild(kept);
    // 0.8 s is well past the 0.5 s at which the last particle dies.
    harness().run(0.8);
    EXPECT_EQ(kept->getParent(), scene());
    EXPECT_EQ(kept->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmbeddedTextureDataInEachPacking) {
    const std::vector<uint8_t> png = whitePng();
    struct Case {
        const char* name;
        std::string data;
    };
    // The second argument follows zlib's window bits: 15 gives a zlib wrapper, and 16 more, 31, a
    // gzip one. The raw case is base64 over the bare PNG, so the loader has to tell packed data
    // from plain.
    const Case cases[] = {
        {"gzip", base64(deflateBytes(png, 31))},
        {"zlib", base64(deflateBytes(png, 15))},
        {"raw", base64(png)},
        // A white 8 × 8 TIFF, gzip'd, in either byte order.
        {"tiff-le", base64(deflateBytes(
                        test::makeTiff(8, 8, std::vector<Color4B>(64, Color4B(255, 255, 255, 255)), false, true), 31))},
        {"tiff-be", base64(deflateBytes(
                        test::makeTiff(8, 8, std::vector<Color4B>(64, Color4B(255, 255, 255, 255)), true, true), 31))},
    };
    for (const Case& c : cases) {
        // The named file does not exist, so the embedded picture is used.
        std::string path =
            write(std::string(c.name) + ".plist",
                  plist(basicNumbers(), {{"textureFileName", "not-there.png"}, {"textureImageData", c.data}}));
        ParticleSystem* ps = ParticleSystem::create(path);
        ASSERT_TRUE(ps) << c.name;
        ASSERT_TRUE(ps->getTexture()) << c.name;
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8) << c.name;
        EXPECT_TRUE(ps->getConfig().textureImageData.empty());  // not kept once decoded
        // The picture is what the particles show: red particles of the file's colour.
        ps->setPosition(128, 128);
        render(ps);
        harness().run(0.2);
        frame();
        auto red = [](const Color4B& p) { return p.r > 200 && p.g < 40 && p.b < 40; };
        // With no speed or variance the few particles lie on top of each other as one 12 × 12
        // square, 144 pixels. The bound of 100 leaves room for its edges.
        EXPECT_GT(countPixels(110, 110, 146, 146, red), 100) << c.name;
    }
}

// A lifespan of 0 with a variance and a short duration: the whole budget leaves at once, each
// particle living its own drawn lifespan (0 to 10 s), and the emitter is done when they are.
TEST_F(ParticleSystemTest, BurstEmitterSendsItsBudgetAtOnce) {
    // The draws run from −10 to 10 s, since the variance reaches both ways from 0.
    auto numbers = basicNumbers();
    numbers["particleLifespan"] = 0;
    numbers["particleLifespanVariance"] = 10;
    numbers["duration"] = 0.05f;
    numbers["maxParticles"] = 200;
    numbers["sourcePositionx"] = 128;
    numbers["sourcePositiony"] = 128;
    numbers["sourcePositionVariancex"] = 60;
    numbers["sourcePositionVariancey"] = 60;
    LogCapture log;
    RefPtr<ParticleSystem> ps =
        ParticleSystem::create(write("burst.plist", plist(numbers, {{"textureFileName", "dot.png"}})));
    ASSERT_TRUE(ps);
    // A lifespan of 0 alone would bring a warning; with a variance some particles do live, so the
    // load has to stay quiet.
    EXPECT_TRUE(log.lines.empty());
    // The usual maxParticles / particleLifespan would divide by zero here, so the rate holds a
    // marker value instead.
    EXPECT_EQ(ps->getConfig().emissionRate, ParticleConfig::kAllAtOnce);
    render(ps);
    // Half the draws are ≤ 0 and die at birth; the others live.
    EXPECT_GT(ps->getParticleCount(), 60);
    EXPECT_LE(ps->getParticleCount(), 200);
    for (const Particle& p : ps->getSimulation().getParticles()) {
        EXPECT_GT(p.timeToLive, 0.0f);
        EXPECT_LE(p.timeToLive, 10.0f);
        // A change spread over a lifespan of 0 would show up here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(p.deltaColor.a) && std::isfinite(p.deltaSize));
    }
    auto red = [](const Color4B& c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    // Some 100 squares of 144 pixels share an area of about 132 × 132 and overlap heavily, so the
    // bound sits far below their sum of 14400.
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, red), 2000);
    // Past the 0.05 s duration, yet short against lifespans of up to 10 s: emission is over and
    // nearly all particles are left.
    harness().run(0.2);
    EXPECT_FALSE(ps->isActive());
    const int afterBurst = ps->getParticleCount();
    EXPECT_GT(afterBurst, 60);
    // At about 5.2 s roughly half of the evenly drawn lifespans have run out.
    harness().run(5.0);
    EXPECT_LT(ps->getParticleCount(), afterBurst);
    EXPECT_GT(ps->getParticleCount(), 0);
    // Now past 10 s, the longest lifespan that can be drawn.
    harness().run(5.0);
    EXPECT_EQ(ps->getParticleCount(), 0);
}

// Files that load but can never show a particle say why, at warning level.
TEST_F(ParticleSystemTest, EmittersThatShowNothingSayWhy) {
    struct Case {
        const char* name;
        float life, lifeVar, duration;
        const char* reason;
    };
    const Case cases[] = {
        {"lifeless.plist", 0, 0, -1, "no particle would live"},
        {"negative.plist", -1, -3, -1, "no particle would live"},
    };
    for (const Case& c : cases) {
        auto numbers = basicNumbers();
        numbers["particleLifespan"] = c.life;
        numbers["particleLifespanVariance"] = c.lifeVar;
        numbers["duration"] = c.duration;
        LogCapture log;
        // The system is still created: a lifeless emitter earns a warning, not a failed load.
        EXPECT_TRUE(ParticleSystem::create(write(c.name, plist(numbers, {{"textureFileName", "dot.png"}}))));
        // An assertion that stops the test, because lines[0] is read next.
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.priorities[0], LogPriority::Warn);
    }
}

TEST_F(ParticleSystemTest, DrawsAllParticlesInOneBatch) {
    auto numbers = basicNumbers();
    numbers["sourcePositionx"] = 128;
    numbers["sourcePositiony"] = 128;
    numbers["sourcePositionVariancex"] = 60;
    numbers["sourcePositionVariancey"] = 60;
    ParticleSystem* ps = ParticleSystem::create(write("draw.plist", plist(numbers, {{"textureFileName", "dot.png"}})));
    ASSERT_TRUE(ps);
    scene()->addChild(ps);
    harness().run(1.0);
    // One second at 20 a second gives about 20 particles, enough for the single draw call below to
    // mean something.
    ASSERT_GT(ps->getParticleCount(), 10);
    frame();
    EXPECT_EQ(lastFrameStats().drawCalls, 1u);
    auto red = [](const Color4B& c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, red), 10 * 12 * 3);
    // Nothing outside the emission square (±60 around the centre, plus half a particle).
    EXPECT_EQ(countPixels(0, 0, 60, kHeight, red), 0);
    EXPECT_EQ(countPixels(197, 0, kWidth, kHeight, red), 0);
}

// Where the ink of a still particle ends up after the emitter or its parent moved.
TEST_F(ParticleSystemTest, PositionTypesKeepParticlesInWorldParentOrEmitter) {
    struct Case {
        ParticleConfig::PositionType type;
        bool moveParent;  // else move the emitter
        int expectedX;
    };
    // The particle is born at x = 50 + 10 = 60. Moving the emitter gives 50 + 140 = 190 and moving
    // the parent 180 + 10 = 190, so 190 means it came along and 60 that it stayed. Free stays both
    // times, Relative follows only the parent, and Grouped follows both.
    const Case cases[] = {
        {ParticleConfig::PositionType::Free, false, 60},     {ParticleConfig::PositionType::Relative, false, 60},
        {ParticleConfig::PositionType::Grouped, false, 190}, {ParticleConfig::PositionType::Free, true, 60},
        {ParticleConfig::PositionType::Relative, true, 190}, {ParticleConfig::PositionType::Grouped, true, 190},
    };
    for (const Case& c : cases) {
        auto numbers = basicNumbers();
        numbers["maxParticles"] = 1;
        numbers["particleLifespan"] = 100;
        // Writes the enum's own number to the file, so the test holds only while the enum values
        // match the file's positionType codes.
        numbers["positionType"] = static_cast<float>(c.type);
        numbers["sourcePositionx"] = 0;
        numbers["sourcePositiony"] = 0;
        ParticleSystem* ps =
            ParticleSystem::create(write("still.plist", plist(numbers, {{"textureFileName", "dot.png"}})));
        ASSERT_TRUE(ps);
        // The file's rate would be 1 / 100 a second, far too slow for a birth in the first frame.
        // At 1000 the particle appears at once, and maxParticles keeps it the only one.
        ps->setEmissionRate(1000);
        RefPtr<Node> parent = Node::create();
        parent->setPosition(50, 128);
        ps->setPosition(10, 0);
        parent->addChild(ps);
        render(parent);  // the particle is born at (60, 128)
        ASSERT_EQ(ps->getParticleCount(), 1);
        if (c.moveParent) {
            parent->setPosition(180, 128);
        } else {
            ps->setPosition(140, 0);
        }
        render(parent);
        int sum = 0, n = 0;
        for (int x = 0; x < kWidth; ++x) {
            // Averaging the lit columns of the row through the particle's centre gives its x
            // position.
            if (pixel(x, 128).r > 200) sum += x, ++n;
        }
        // Also guards the division by n below.
        ASSERT_GT(n, 0);
        EXPECT_NEAR(sum / n, c.expectedX, 2) << int(c.type) << (c.moveParent ? " parent" : " emitter");
    }
}

TEST_F(ParticleSystemTest, BadFilesGiveNoneWithOneLogLine) {
    auto noMax = basicNumbers();
    noMax.erase("maxParticles");
    auto badType = basicNumbers();
    badType["emitterType"] = 5;
    const std::map<std::string, std::string> dot{{"textureFileName", "dot.png"}};
    struct Case {
        const char* name;
        std::string text;  // nullptr-like: empty name means "do not write"
    };
    const Case cases[] = {
        {"not-xml.plist", "this is not a property list"},
        {"array.plist", "<plist version=\"1.0\"><array><real>1</real></array></plist>"},
        {"no-max.plist", plist(noMax, dot)},
        {"bad-type.plist", plist(badType, dot)},
        {"no-texture.plist", plist(basicNumbers(), {})},
        {"missing-texture.plist", plist(basicNumbers(), {{"textureFileName", "absent.png"}})},
        {"bad-base64.plist", plist(basicNumbers(), {{"textureImageData", "@@@not base64@@@"}})},
        {"bad-gzip.plist", plist(basicNumbers(), {{"textureImageData", base64({0x1f, 0x8b, 8, 0, 1, 2, 3})}})},
        {"not-a-picture.plist", plist(basicNumbers(), {{"textureImageData", base64({1, 2, 3, 4, 5})}})},
        {"empty.plist", ""},
    };
    // A file that exists but cannot be decoded, unlike absent.png, which is never written. It is
    // used by the last load of this test.
    writeFile(dir.path() + "broken.png", "not a png");
    for (const Case& c : cases) {
        std::string path = write(c.name, c.text);
        LogCapture log;
        EXPECT_EQ(ParticleSystem::create(path), nullptr) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        // The message has to name the property list, even when the fault lies in its picture.
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        // Relies on LogPriority values rising with severity.
        EXPECT_GE(log.priorities[0], LogPriority::Warn) << c.name;  // seen under TAMVO_LOG="*:W"
    }
    LogCapture log;
    EXPECT_EQ(ParticleSystem::create(dir.path() + "absent.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create(""), nullptr);
    // One line for each of the two failed loads, the empty path included.
    EXPECT_EQ(log.lines.size(), 2u);
    std::string brokenPicture =
        write("broken-picture.plist", plist(basicNumbers(), {{"textureFileName", "broken.png"}}));
    // A fresh capture, so the count covers this load alone.
    LogCapture picture;
    EXPECT_EQ(ParticleSystem::create(brokenPicture), nullptr);
    EXPECT_EQ(picture.lines.size(), 1u);
}

// Modes and blend constants far beyond int read as unknown values instead of going through an
// out-of-range float-to-int conversion (undefined; caught by the fuzz build's sanitizer).
TEST(ParticlePlistTest, ModeAndBlendNumbersBeyondIntReadAsUnknown) {
    auto read = [](const std::map<std::string, float>& numbers, ParticleConfig* out) {
        const std::string text = plist(numbers, {});
        return readParticleConfig(PlistValue::readBytes(text.data(), text.size()), out, nullptr);
    };
    ParticleConfig config;
    // int ends at 2147483647, so 3e9 is just too large and −3e9 just too small; 1e30 does not fit
    // 64 bits either.
    for (float huge : {3e9f, -3e9f, 1e30f}) {
        auto numbers = basicNumbers();
        numbers["emitterType"] = huge;
        // An unknown emitter type refuses the whole file, while an unknown position type or blend
        // factor below falls back to a default and the file still loads.
        EXPECT_FALSE(read(numbers, &config)) << huge;

        numbers = basicNumbers();
        numbers["positionType"] = huge;
        numbers["blendFuncSource"] = huge;
        numbers["blendFuncDestination"] = huge;
        ASSERT_TRUE(read(numbers, &config)) << huge;
        EXPECT_EQ(config.positionType, ParticleConfig::PositionType::Free);
        EXPECT_EQ(config.blendFunc, BlendFunc::alphaNonPremultiplied());
    }
}

}  // namespace
}  // namespace engine
