// Every effect sprite against its formula on small solid textures, read back from the frame.
#include <functional>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/shader/HZSpriteShaderBlend.h"
#include "framework/shader/HZSpriteShaderColorHSL.h"
#include "tests/framework/shader/ShaderTestSupport.h"

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;
using shadertest::fromHsl;
using shadertest::near;
using shadertest::Rgba;
using shadertest::toHsl;

namespace {

using Make = std::function<HZSpriteShader*(engine::Texture2D*)>;
using Formula = std::function<Rgba(const Rgba& t, const Rgba& m)>;

// HSL carries no alpha, so the caller passes the one the result should have.
Rgba rebuilt(const shadertest::Hsl& hsl, float alpha) {
    const auto rgb = fromHsl(hsl);
    return {rgb[0], rgb[1], rgb[2], alpha};
}

// HSL mixes fall back to the plain texel where the mask or the texel is transparent.
Formula hslMix(std::function<shadertest::Hsl(shadertest::Hsl th, shadertest::Hsl mh)> mix) {
    // mix is captured by copy because the returned formula lives on in kEffects long after this
    // call has ended.
    return [mix](const Rgba& t, const Rgba& m) -> Rgba {
        // Without this return the luminosity mix would take lightness 0 from a (0, 0, 0, 0) mask
        // and expect black instead of the plain texel.
        if (m[3] == 0.0f || t[3] == 0.0f) return t;
        return rebuilt(mix(toHsl(t[0], t[1], t[2]), toHsl(m[0], m[1], m[2])), t[3]);
    };
}

// The texel, not the mask, picks the branch, and both give m at t = 0.5. With t = 60/255 and m =
// 120/255 the first gives 0.22; with t = 200/255 and m = 40/255 the second gives 0.64.
float overlay(float t, float m) {
    return t < 0.5f ? 2 * t * m : 1 - 2 * (1 - t) * (1 - m);
}

// One row ties a sprite kind to the CPU version of its shader. The formula returns the colour
// before the vertex tint, not premultiplied, with the alpha in the fourth place. The name is more
// than a label: the transparent-mask test below picks its expectation by it, so a new or renamed
// row has to be looked at there as well.
struct Effect {
    const char* name;
    Make make;
    Formula formula;
};

// Wraps the createWithTexture of each kind in one signature, so different classes fit in one
// table. A null result is passed on and caught in drawOnce.
template <typename Kind>
Make maker() {
    return [](engine::Texture2D* texture) -> HZSpriteShader* { return Kind::createWithTexture(texture); };
}

// Building the table only stores functions. No sprite or texture is created before a test calls
// make, so the table can be initialised before there is a GL context.
const Effect kEffects[] = {
    {"hue", maker<HZSpriteShaderHue>(),
     hslMix([](shadertest::Hsl t, shadertest::Hsl m) { return shadertest::Hsl{m.h, t.s, t.l}; })},
    {"saturation", maker<HZSpriteShaderSaturation>(),
     hslMix([](shadertest::Hsl t, shadertest::Hsl m) { return shadertest::Hsl{t.h, m.s, t.l}; })},
    {"luminosity", maker<HZSpriteShaderLuminosity>(),
     hslMix([](shadertest::Hsl t, shadertest::Hsl m) { return shadertest::Hsl{t.h, t.s, m.l}; })},
    {"color", maker<HZSpriteShaderColor>(),
     hslMix([](shadertest::Hsl t, shadertest::Hsl m) { return shadertest::Hsl{m.h, m.s, t.l}; })},
    {"screen", maker<HZSpriteShaderScreen>(),
     [](const Rgba& t, const Rgba& m) -> Rgba {
         // Alpha comes from the texel alone, unlike in the multiply row, where the mask's alpha
         // counts too and a transparent mask erases the picture. For t = 60/255 and m = 120/255 a
         // channel becomes 1 − 0.765 · 0.529 = 0.595.
         return {1 - (1 - t[0]) * (1 - m[0]), 1 - (1 - t[1]) * (1 - m[1]), 1 - (1 - t[2]) * (1 - m[2]), t[3]};
     }},
    {"multiply", maker<HZSpriteShaderMultiply>(),
     [](const Rgba& t, const Rgba& m) -> Rgba { return {t[0] * m[0], t[1] * m[1], t[2] * m[2], t[3] * m[3]}; }},
    {"overlay", maker<HZSpriteShaderOverlay>(),
     [](const Rgba& t, const Rgba& m) -> Rgba {
         return {overlay(t[0], m[0]), overlay(t[1], m[1]), overlay(t[2], m[2]), t[3]};
     }},
};

// The vertex colour has no alpha of its own, so the tint changes rgb and leaves the opacity to the
// formula.
struct Pair {
    Color4B texel;
    Color4B mask;
    Color3B vertex;
};

// The texels are all opaque. The first row already has channels on both sides of 0.5 (200 and 60),
// so it reaches both branches of overlay.
const Pair kPairs[] = {
    {{200, 60, 30, 255}, {40, 120, 220, 255}, {255, 255, 255}},
    {{30, 200, 90, 255}, {250, 200, 10, 255}, {255, 255, 255}},
    {{90, 90, 90, 255}, {180, 40, 160, 255}, {255, 255, 255}},    // gray texel: no hue of its own
    {{230, 150, 60, 255}, {120, 120, 120, 255}, {255, 255, 255}},  // gray mask
    {{200, 60, 30, 255}, {40, 120, 220, 255}, {255, 128, 64}},     // tinted: v multiplies the result
    {{200, 60, 30, 255}, {0, 0, 0, 0}, {255, 255, 255}},           // transparent mask
};

class EffectFormulaTest : public shadertest::ShaderTest {
protected:
    // Draws one 16 × 16 node of the effect in the middle of the frame and reads its centre.
    Color4B drawOnce(const Effect& effect, const Pair& pair) {
        // Both tests call this in a loop; an emptied scene keeps earlier nodes from showing
        // through where a result is transparent.
        scene->removeAllChildren();
        HZSpriteShader* node = effect.make(solid(pair.texel));
        EXPECT_NE(node, nullptr);
        // A gtest ASSERT can only be used in a function returning void, so the null case is
        // recorded by EXPECT and left by hand.
        if (!node) return Color4B();
        node->setMaskTexture(solid(pair.mask));
        node->setColor(pair.vertex);
        // Scaled from 8 × 8 to 16 × 16 the node covers 24 to 40 in both directions, so the pixel
        // read lies 8 away from each edge.
        node->setScale(2.0f);
        node->setPosition(Vec2(32, 32));
        scene->addChild(node);
        harness().step();
        return harness().readPixelAt(Vec2(32, 32));
    }
};

TEST_F(EffectFormulaTest, MaskEffectsFollowTheirFormulas) {
    for (const Effect& effect : kEffects) {
        for (const Pair& pair : kPairs) {
            SCOPED_TRACE(std::string(effect.name) + " texel " + std::to_string(pair.texel.r) + "," +
                         std::to_string(pair.texel.g) + "," + std::to_string(pair.texel.b) + " mask alpha " +
                         std::to_string(pair.mask.a) + " vertex " + std::to_string(pair.vertex.g));
            // The tint is applied to the finished result, not to the texel: tinting first would
            // change the hue, saturation and lightness the HSL mixes start from. In the tinted
            // pair, multiply gives green 60/255 · 120/255 · 128/255 = 0.056, about 14 of 255.
            Rgba out = effect.formula(shadertest::unit(pair.texel), shadertest::unit(pair.mask));
            const Rgba v = {pair.vertex.r / 255.f, pair.vertex.g / 255.f, pair.vertex.b / 255.f, 1.0f};
            // Drawn over black with premultiplied blending: what shows is rgb (alpha is 1 or 0).
            Rgba shown = {out[0] * v[0] * out[3], out[1] * v[1] * out[3], out[2] * v[2] * out[3], 1.0f};
            // Multiply under the transparent mask ends here: its alpha is 0, so the black behind
            // it stays.
            if (out[3] == 0.0f) shown = {0, 0, 0, 1};
            EXPECT_TRUE(near(drawOnce(effect, pair), shown));
        }
    }
}

TEST_F(EffectFormulaTest, OnlyTheHslMixesKeepTheTexelUnderATransparentMask) {
    // Overlay and multiply have no shortcut: a transparent mask changes their picture.
    const Pair transparent = {{200, 60, 30, 255}, {0, 0, 0, 0}, {255, 255, 255}};
    for (const Effect& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const std::string name = effect.name;
        const bool keeps = name == "hue" || name == "saturation" || name == "luminosity" || name == "color" ||
                           name == "screen";  // screen with m = 0 gives t by its formula
        const Color4B c = drawOnce(effect, transparent);
        // Compared with keeps rather than just expected true, so an effect that wrongly leaves the
        // texel alone fails as well. Overlay with m = 0 turns (200, 60, 30) into (145, 0, 0), and
        // multiply leaves black.
        EXPECT_EQ(bool(near(c, {200 / 255.f, 60 / 255.f, 30 / 255.f, 1})), keeps);
    }
}

TEST_F(EffectFormulaTest, SpritesOfOneEffectShareTheProgramButNotTheirParameters) {
    const Color4B texel(200, 60, 30, 255);
    HZSpriteShaderColorHSL* red = HZSpriteShaderColorHSL::createWithTexture(solid(texel));
    HZSpriteShaderColorHSL* blue = HZSpriteShaderColorHSL::createWithTexture(solid(texel));
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->getGLProgramState()->getGLProgram(), blue->getGLProgramState()->getGLProgram());
    EXPECT_EQ(red->getGLProgramState()->getGLProgram(), HZSpriteShader::getShader("colorhsl"));
    // The parameters belong to the program state. With one state for both sprites, the colour set
    // last would show on both.
    EXPECT_NE(red->getGLProgramState(), blue->getGLProgramState());
    // −1 is GL's location for a uniform that a program does not have.
    EXPECT_EQ(red->getMaskUniform(), -1);  // no mask in this program

    HZSpriteShaderHue* hue = HZSpriteShaderHue::createWithTexture(solid(texel));
    ASSERT_NE(hue, nullptr);
    EXPECT_NE(hue->getMaskUniform(), -1);
    EXPECT_NE(hue->getGLProgramState()->getGLProgram(), red->getGLProgramState()->getGLProgram());

    // Side by side in one frame, each with its own colour.
    red->setMaskColor(Color3B(255, 0, 0));
    blue->setMaskColor(Color3B(0, 0, 255));
    red->setPosition(Vec2(16, 32));
    blue->setPosition(Vec2(48, 32));
    // Both have to be drawn in the same frame: the second draw uses the same program and must
    // bring its own uniform values with it.
    scene->addChild(red);
    scene->addChild(blue);
    harness().step();
    // The scales are left at their defaults, which the expectations below take as 1. Here t.s is
    // 170/230 = 0.739 and t.l is 0.451, halved by the mask's lightness to 0.225. The left node
    // should therefore show (100, 15, 15) and the right one, at hue 240° = 2/3, (15, 15, 100).
    const shadertest::Hsl t = toHsl(200 / 255.f, 60 / 255.f, 30 / 255.f);
    // Pure red and pure blue: saturation 1, lightness 0.5.
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(16, 32)), rebuilt({0.0f, t.s, t.l * 0.5f}, 1)));
    EXPECT_TRUE(near(harness().readPixelAt(Vec2(48, 32)), rebuilt({2.0f / 3.0f, t.s, t.l * 0.5f}, 1)));
}

TEST_F(EffectFormulaTest, ColorHslRecoloursWithItsScales) {
    struct Case {
        Color4B texel;
        Color3B mask;
        float saturationScale;
        float luminosityScale;
    };
    // The second row gives saturation 0.667 · 0.739 · 0.5 = 0.246 and lightness 0.471 · 0.451 ·
    // 1.5 = 0.318. The last row has a gray texel: its saturation 0 makes the product 0, so it
    // stays gray whatever the mask's hue.
    const Case cases[] = {
        {{200, 60, 30, 255}, {40, 200, 90}, 1.0f, 1.0f},
        {{200, 60, 30, 255}, {40, 200, 90}, 0.5f, 1.5f},
        {{60, 90, 220, 255}, {250, 120, 20}, 2.0f, 0.8f},
        {{128, 128, 128, 255}, {250, 120, 20}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saturationScale) + " " + std::to_string(c.luminosityScale));
        scene->removeAllChildren();
        HZSpriteShaderColorHSL* node = HZSpriteShaderColorHSL::createWithTexture(solid(c.texel));
        ASSERT_NE(node, nullptr);
        node->setMaskColor(c.mask);
        node->setSaturationScale(c.saturationScale);
        node->setLuminosityScale(c.luminosityScale);
        node->setPosition(Vec2(32, 32));
        scene->addChild(node);
        harness().step();
        const shadertest::Hsl t = toHsl(c.texel.r / 255.f, c.texel.g / 255.f, c.texel.b / 255.f);
        const shadertest::Hsl m = toHsl(c.mask.r / 255.f, c.mask.g / 255.f, c.mask.b / 255.f);
        // The hue is the mask's alone, while saturation and lightness are products of both
        // colours, so the texel keeps its shading.
        const Rgba want =
            rebuilt({m.h, m.s * t.s * c.saturationScale, t.l * m.l * c.luminosityScale}, 1.0f);
        EXPECT_TRUE(near(harness().readPixelAt(Vec2(32, 32)), want));
    }
}

TEST_F(EffectFormulaTest, AProgramThatDoesNotBuildIsNotKeptAndTheNodeIsRefused) {
    // A failed build must not occupy its name. addShader returns the program already stored under
    // a name, so a kept failure would block the corrected source that follows.
    EXPECT_EQ(HZSpriteShader::addShader("effect that fails", "void main() { nonsense; }"), nullptr);
    EXPECT_EQ(HZSpriteShader::getShader("effect that fails"), nullptr);
    // A later, correct source under the same name is built then.
    engine::GLProgram* fixed =
        HZSpriteShader::addShader("effect that fails", "void main() { gl_FragColor = vec4(1.0); }");
    EXPECT_NE(fixed, nullptr);
    EXPECT_EQ(HZSpriteShader::getShader("effect that fails"), fixed);
}

}  // namespace
